#pragma once
// The figures the building screen works out at every redraw, the memo wall's layout and
// looks, and its wording: plain functions over values already in memory.
#include "analysis/listening/listen_progress.h"
#include "songs/song_colour.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

// The heard count before it is limited by the memo total: the run's `done` when it counts
// no library, else the library less the memos the heavy pass still has to do.
int heardOfLibrary(const ListenProgress &progress);
// The overall fraction: a tenth for the quick pass, nine tenths for the memos heard.
double overallFraction(const ListenProgress &progress);
// Phase done and every heavy memo done (or none to do).
bool listenFinished(const ListenProgress &progress);

struct BuildingInputs
{
    int memoCount = 0;         // memos in the library that can be heard (not damaged)
    bool firstRunLoading = false;
    int scanCount = 0;         // the folder scan's count
    bool buildDone = false;
    ListenProgress progress;   // the published copy
    bool quickFinished = false;
    int connectionChecks = 0;
    bool splitsAvailable = false;
    double secondsOnScreen = 0;        // since sortingStarted
    std::optional<double> startedAt;   // the fraction when the screen first showed
};

struct BuildingFigures
{
    int total = 0;
    double fraction = 0;
    int heard = 0;
    int step = 0; // the step in progress; 5 when every step is done
    std::optional<double> secondsLeft;
};

BuildingFigures buildingFigures(const BuildingInputs &in);

// The time-left line, or "Everything's in." / "Working out how long…". While saves fail the
// line that told of it stands in their place: the build is not all in.
QString timeLine(const BuildingFigures &figures, bool buildDone, const std::optional<QString> &saveTrouble = std::nullopt);
// "Welcome back. Carrying on from <heard> of <total>.".
QString welcomeBackText(int heard, int total);

struct BuildingStep
{
    int index = 0;
    QString name;
};
// 0 to 4, without "Splitting voice from music" when stems cannot be made.
QList<BuildingStep> buildingSteps(bool splitsAvailable);

// ---- the memo wall ----------------------------------------------------------------------
struct WallLayout
{
    int columns = 1;
    int rows = 1;
    int perSquare = 1;
    int squares = 0;
    bool operator==(const WallLayout &) const = default;
};
// At most 12 rows of 10-point squares on a 13-point pitch; `width` in logical pixels.
WallLayout wallLayout(int count, double width, double scale = 1);
// The wall's height for a layout: 13 x rows - 3 points.
double wallHeight(const WallLayout &layout, double scale = 1);

struct WallLook
{
    enum class Kind { song, waiting, hearing, heard, nothing };
    Kind kind = Kind::waiting;
    SongColour colour = SongColour::blue; // for `song`
    bool operator==(const WallLook &) const = default;
    static WallLook of(Kind kind) { return {kind, SongColour::blue}; }
};
// One look per square of `perSquare` memos (the last takes what is left), in wall order.
QList<WallLook> wallLooks(const QStringList &memoIDs, const QSet<QString> &hearing, const QSet<QString> &heard,
                          int perSquare, const QHash<QString, QString> &junkReasons,
                          const QHash<QString, SongColour> &songColours);
// The fill of a song's square: opaque, the same in light and dark.
QString wallSongFill(SongColour colour);

// The self-check over the examples of the wall, the wording and the progress arithmetic.
bool buildingScreenExamplesHold();

} // namespace vellory
