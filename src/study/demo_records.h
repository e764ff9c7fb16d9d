#pragma once
// The read side of saved demos: takes, the proposed order of a song's parts, bringing a saved
// demo up to date with the library, the default name of a new demo, the file name of its WAV
// copy, and what memos leaving the app take out of demos. Pure over the marks file and the
// songs model; main thread (the songs model lives there).
#include "songs/naming_scheme.h"
#include "songs/song_colour.h"
#include "study/marks_file.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

namespace vellory {

class SongsModel;

// One candidate take for a part. Never saved.
struct DemoTake
{
    QString memoID;
    double lower = 0; // the stretch, seconds
    double upper = 0;
    std::optional<QUuid> snippetID;
    bool fits = false;
    bool pick = false;
    double score = 0;
    bool operator==(const DemoTake &) const = default;
};

namespace DemoOrder {

struct Slot
{
    QString part;
    int take = 0; // 0: the part's first take, 1: its second
    bool operator==(const Slot &) const = default;
};

// The proposed play order of the parts that have takes (names compared exactly). ("slots"
// is a word Qt keeps for itself.)
QList<Slot> slotsFor(const QSet<QString> &parts, bool secondVerse);

} // namespace DemoOrder

// The proposed orders of four fixed part sets, with and without a second verse.
bool demoOrderExamplesHold();

// The song colour a part is drawn in: the six named parts have their own, any other name one
// of four by the sum of its code points.
SongColour partColour(const QString &part);
// A block tile's width at scale `scale`: 10 points a second, from 150 to 420 points.
double demoTileWidth(const DemoBlock &block, double scale);

namespace DemoLibrary {

// The demo as the library lets it play now: blocks of memos gone or taken out left out,
// blocks clipped to their memo's length, those starting in its last 0.1 s left out. Nothing
// when no block is left.
std::optional<Demo> upToDate(const Demo &demo, const SongsModel &songs);
// The song's saved demos, oldest first, brought up to date; those with nothing left are left out.
QList<Demo> demosForSong(const MarksFile &file, const QUuid &songID, const SongsModel &songs);
// The first saved demo with the id, brought up to date.
std::optional<Demo> demoWithID(const MarksFile &file, const QUuid &demoID, const SongsModel &songs);
// "Demo N", one past the largest "Demo <number>" the song has saved.
QString nextDemoName(const MarksFile &file, const QUuid &songID);
// A demo's base name with its number in `scheme`: "_01", " 1" or "-01".
QString demoFileName(const QString &base, qint64 number, NamingScheme scheme);
// The WAV copy's file name without extension: the song's name with the title "Demo" in
// `scheme`, numbered by the demo's place among the song's demos (1 when not among them).
QString demoFileName(const MarksFile &file, const QUuid &demoID, const QUuid &songID, const SongsModel &songs,
                     NamingScheme scheme);
// The file with every block of these memos taken out (demos left empty removed); nothing
// when no block uses them.
std::optional<MarksFile> withoutMemos(const MarksFile &file, const QSet<QString> &memoIDs);

} // namespace DemoLibrary

} // namespace vellory
