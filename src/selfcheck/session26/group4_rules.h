#pragma once
// The rules the group-4 checks and the arrival check judge by, apart from the app: the
// naming fixtures, the new recordings' prefixes, labels, take numbers and clips, the
// answer-key replays, the markers' reasons, stretches and spacing, the logo survey and the
// contrast of the accents, and what the checks put back. Pure; any thread.
#include "library/memo.h"
#include "model/arrivals/new_memos.h"
#include "ui/design/tokens/readable_colour.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <vector>

namespace vellory {

// ---- naming ---------------------------------------------------------------------------------

// Three hand-typed names in three writings of the song's name: blanks dropped, as written,
// lower case with "-" for each blank.
struct NamingFixtures
{
    QString f1, f2, f3;
};
NamingFixtures namingFixtures(const QString &songName);

// ---- arrivals -------------------------------------------------------------------------------

// The text split at every ","; empty pieces dropped, nothing trimmed.
QStringList newPrefixes(const QString &text);
bool startsWithAny(const QString &id, const QStringList &prefixes);

// A song as the notes name it: "no song", "THE SONG (12 memos)" or "song 3 (5 memos)" by
// its place in `ranked` (ids with their memo counts, most first).
QString songLabel(const std::optional<QUuid> &song, const QList<std::pair<QUuid, int>> &ranked,
                  const std::optional<QUuid> &theSong);
// Songs by memo count, most first; equal counts keep the given order.
QList<std::pair<QUuid, int>> rankedByMemoCount(const QList<std::pair<QUuid, int>> &songs);

// One past the highest take among the names of the same part (a name of that part without
// a number counts as 1), or `from` + 1 when none is.
qint64 nextTakeNumber(const QString &part, const QStringList &names, qint64 from);
// A renamed recording is numbered right with a take of at least `next`, or with none when
// `next` is 1.
bool takeNumberRight(const std::optional<qint64> &take, qint64 next);

// The new recordings recorded at most 360 s before the newest (`dates` oldest first): their
// indexes, and those of the others.
struct ClipSplit
{
    QList<int> clips, others;
};
ClipSplit splitClips(const QList<QDateTime> &dates);

// One connection of a memo already there, as the sound replay sees it.
struct ReplayLink
{
    bool songToSong = false;
    std::optional<QUuid> otherSong; // the other memo's song in the snapshot
    double score = 0;
};
struct ReplayCandidate
{
    QUuid song;
    double score = 0;
};
// The highest-scoring link to a memo in a song; song-to-song links never count, and ties
// keep the earlier link.
std::optional<ReplayCandidate> bestReplayCandidate(const QList<ReplayLink> &links);
// Filed now (at the strong score or above), else only offered.
bool filedBySound(double score);

// The share of `right` in whole percent, halves up; 0 when nothing was counted.
long sharePercent(int right, int wrong);
// Each match as "0.91 wrong", highest score first.
QStringList scoreLines(QList<std::pair<double, bool>> matches);

// The automatic placements within the last hour of memos already there.
int recentPlacementsOfOthers(const QList<std::pair<QString, QDateTime>> &rows, const QStringList &prefixes,
                             const QDateTime &now);

// ---- markers --------------------------------------------------------------------------------

QString markerReasonKey(const QString &text);

// Stretches of 45 s (the last may be shorter) with music in at least 15 of their seconds,
// and how many of them no marker starts in.
struct StretchCount
{
    int music = 0;
    int unmarked = 0;
};
StretchCount countMusicStretches(const std::vector<bool> &musicSeconds, const QList<double> &markerStarts);
// Neighbours of the sorted starts less than 8 s apart.
int closeMarkerPairs(const QList<double> &sortedStarts);
// The most used reason's share holds at 0.4 or under, or anywhere off the copy of the
// recordings; never with no marker.
bool reasonShareHolds(int largest, int total, bool onCopy);
double reasonShare(int largest, int total);

// ---- accent ---------------------------------------------------------------------------------

// A picture's pixels of the art blue's hue, and its brightness steps (tenths) over its
// opaque coloured pixels.
struct LogoSurvey
{
    int blue = 0;
    QSet<int> steps;
};
LogoSurvey logoSurvey(const QImage &image);
// More than 500 blue before, at most one in a hundred of those left, two steps or more.
bool logoKeepsSteps(int blueBefore, int blueAfter, int shades);
// "red: ok", or "red: blue before 812, after 40, shades 1".
QString logoEntry(const QString &accent, int blueBefore, int blueAfter, int shades);

// The contrast note: the lowest ratio with one decimal; it holds at 4.5 or more.
QString contrastNoteText(double lowest);
bool contrastHolds(double lowest);

// ---- putting back ---------------------------------------------------------------------------

// The new marks as kept at the check's start, with the memos that arrived since (and are not
// among the ids the check marked itself) kept as they are now.
NewMemosFile keptWithLaterArrivals(const NewMemosFile &kept, const NewMemosFile &now, const QSet<QString> &markedByCheck);

// The memos the import check brought in, split by where their files lie: inside the
// Imported folder (theirs to remove), and anywhere else (left alone and named).
struct ImportedSplit
{
    QList<Memo> inside, elsewhere;
};
ImportedSplit splitByImportedFolder(const QList<Memo> &memos, const QString &importedFolder);
// The plain note for the memos left alone; empty when there are none.
QString leftAloneNote(const QList<Memo> &elsewhere);

} // namespace vellory
