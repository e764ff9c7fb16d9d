#pragma once
// The hear check's judged lines over what it measured: which song it hears, the song page's
// hear button against its neighbour with the bar that plays it, and the joins of the run;
// and the check itself.
#include "library/memo.h"
#include "playback/hear_as_song.h"
#include "study/demo_audio.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace vellory {

class AppModel;

struct HearNote
{
    QString text;
    bool holds = false;
};

// Of the songs in the list's order, each with its number of parts that have a take: the
// first with the most parts (ties keep the earlier); none for no songs.
std::optional<QUuid> hearSongChoice(const QList<std::pair<QUuid, int>> &partCounts);

struct HearButtonFacts
{
    QRectF hear;           // the song page's hear button (empty when missing)
    QRectF next;           // the help-finish button, else the sort button (empty when missing)
    bool started = false;  // hearing, playing and the hear bar up
    std::optional<int> blockIndex;
    QString songName;
    QString sessionName;   // the name the bar shows (empty when none)
    QString partPlaying;   // "none" when no step is at the block index
    bool barWords = false; // the bar's title and part marks are up
    bool plainBarGone = false;
};
// In the header beside its neighbour (middles within 2 points, 4 to 16 points apart), and it
// plays from the first part through the hear bar named "<song>, as a song".
HearNote hearButtonNote(const HearButtonFacts &facts);

// The run's joins: block starts where blocks of the steps' lengths start, 30 ms crossfades
// (each within 2 ms), no silence at a join over 0.4 s, no part missing. `silences` are the
// quiet runs across each join of the render.
HearNote hearJoinsNote(const DemoAudio::Rendered &render, const std::vector<HearAsSong::Step> &steps,
                       const std::vector<double> &silences);

// The take a part should be heard by, of its memos (oldest first): the newest starred one,
// else the song's best-take pick for the part, else the newest; none for no memos.
std::optional<QString> expectedTakeID(const QList<Memo> &partMemos, const QSet<QString> &starred,
                                      const QHash<QString, QString> &picks, const QString &part);

// Hears the song with the most parts through its page's button, the hear bar and Home's
// card, measuring the run the demo player renders; puts back the stars, the marks file, the
// demo player's silence and the marks' forgetting. False at once without a main window.
QCoro::Task<bool> session27HearTest(AppModel &app);

} // namespace vellory
