#pragma once
// The demo check: on the user's library, a song's best takes found and built into a demo, the
// demo's sound measured at its joins, its page played, edited and undone, the demo exported
// into a private temporary folder, a stretch's menu, a memo removed and back, the demo deleted
// and back, and a song with too few parts; then the check's own steps undone and "Demo test"
// reported. The notes are built here from what the check read, so they can be tested alone.
// Main thread.
#include "analysis/listening/good_bit_finder.h"
#include "songs/naming_scheme.h"
#include "study/demo_audio.h"
#include "study/marks_file.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace vellory {

class AppModel;

QCoro::Task<bool> session25DemoTest(AppModel &app);

// The line written when no song has two memos.
inline constexpr char kDemoNoSongLine[] = "Demo test: no song with two memos. Holds: false";

struct DemoNote
{
    QString text;
    bool holds = false;
};

// ---- the song -------------------------------------------------------------------------------

struct DemoSongChoice
{
    qsizetype index = -1;     // among the songs in their order
    bool needsLabels = false; // its two oldest memos get "Verse" and "Chorus"
};
// Per song in order, its memo count and its part names' count: the first song of two memos or
// more with two part names, else the first with two memos (labelled); none without one.
std::optional<DemoSongChoice> chooseDemoSong(const QList<qsizetype> &memoCounts, const QList<qsizetype> &partCounts);

// ---- best takes and the build ---------------------------------------------------------------------

// The snippet ids of the blocks that have one, in block order.
QList<QUuid> blockSnippetIDs(const QList<DemoBlock> &blocks);
// The snippet covers its memo's best good bit (the highest score, the first on ties) when that
// bit is 1 s or longer, else exactly the memo's audible stretch.
bool snippetCoversBestBit(const Snippet &snippet, const std::vector<GoodBit> &bits,
                          std::pair<double, double> audible);
// The same read from the app: false when the snippet's memo is not in the library.
bool matchesBestBit(const Snippet &snippet, AppModel &app);

DemoNote findTakesNote(const QList<Snippet> &found, const QStringList &planParts,
                       const std::optional<QString> &message, qsizetype demosAdded);
DemoNote bestBitsNote(const QList<bool> &matches);

struct DemoBuildFindings
{
    QString songName;
    QSet<QString> partsBefore;
    bool sectionShown = false;
    bool started = false;
    double seconds = 0;
    QList<Snippet> shelf; // at the press
    Demo demo;            // the new one
    qsizetype demoCount = 0;
    QString toast;
};
DemoNote demoBuildNote(const DemoBuildFindings &f);
// The failing note when the build made no demo.
QString noDemoText(const QString &songName, qsizetype shelfCount, const std::optional<QString> &message);
DemoNote buildAgainNote(qsizetype demosNow, qsizetype demoCount, const std::optional<QString> &message,
                        const QString &demoName);

// ---- the sound ------------------------------------------------------------------------------

// The root mean square of samples [from, from + count) clipped to the list; 0 when empty.
double windowRMS(const std::vector<float> &samples, qint64 from, qint64 count);
// windowRMS over 48 samples at each position from `from` up to `to` (not included) by `by`.
QList<double> stepRMS(const std::vector<float> &samples, qint64 from, qint64 to, qint64 by);
// "quiet" when the sound either side of the join is under 0.005, else its quietest ms against
// that sound as a whole percent ("12%").
QString joinEntry(const std::vector<float> &left, qint64 position);

struct DemoSoundFindings
{
    qint64 samples = 0;    // left channel
    qint64 difference = 0; // from the blocks end to end less 1440 samples a join
    int joins = 0;
    QStringList entries;
};
DemoSoundFindings measureDemoJoins(const DemoAudio::Rendered &rendered, const QList<DemoBlock> &blocks);
DemoNote demoSoundNote(const DemoSoundFindings &f, qsizetype blockCount, double expectedSeconds);

// ---- the page -------------------------------------------------------------------------------

struct DemoClickFindings
{
    int elapsedMs = 0;
    double time = 0;
    QList<double> blockLengths;
    QString hit; // "none" when nothing was hit
    std::optional<int> block;
    bool playing = false;
    std::optional<QRectF> mark;
    double windowWidth = 0;
    double windowHeight = 0;
    int sheets = 0;
    bool dimmed = false;
};
QString clickDetails(const DemoClickFindings &f);
DemoNote demoPlayNote(bool pageFlag, bool playFlag, bool clickFlag, const QString &details);

// The page's edits in the order run: a move and a removal need two blocks, a swap another take
// of the first block's part, an added snippet one on the shelf.
enum class DemoEdit { move, trim, swap, remove, add, rename };
QList<DemoEdit> demoEditsToRun(qsizetype blocks, bool otherTake, bool shelfHasSnippets);
QString demoEditTitle(DemoEdit edit);

// One edit's entry: "renamed: done, undone", "not " before what did not happen.
QString editResult(const QString &title, bool done, bool undone);
DemoNote editsNote(const QStringList &results);
// The memo length the trim aims past: the memo's duration, else the block's end.
double trimMemoLength(std::optional<double> duration, double blockEnd);
// The trimmed block starts at (start + 0.43) in tenths and ends at most at the memo's length.
bool trimLanded(const Demo &demo, const QUuid &blockID, double firstStart, double memoLength);

struct DemoExportFindings
{
    std::optional<QString> file; // the written file's name
    double seconds = 0;
    NamingScheme style = NamingScheme::songPartKeyBPM;
    QStringList styleNames;
    bool refused = false;
    double expectedSeconds = 0;
    qsizetype demoCount = 0;
};
// The three styles' names for a demo of "Velvet Sky" numbered 1.
QStringList demoStyleNames();
DemoNote exportNote(const DemoExportFindings &f);

DemoNote stretchMenuNote(const QStringList &titles);
DemoNote removeMemoNote(bool out, bool back);
DemoNote deleteDemoNote(qsizetype snippetCount, bool gone, bool kept, bool back);
DemoNote fewerPartsNote(const std::optional<QString> &message);

} // namespace vellory
