#pragma once
// The developer tools' examples lists of the launch self-test (exportSelfTest): each logs
// one "Self test. … examples hold: true|false" line. Main thread, inside the library load.
#include <QList>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Link outcome, name style, stem choice reset and wrapped four cards; the four cloud checks;
// the link-flow self-test.
void runLinkAndWrappedExamples(AppModel &app);
// Connection glyph and join words, sure key and tempo, suggestion bars, instant first load,
// parts not whole memos; starts the drop-anywhere examples and, in a self-check build, the
// flow self-tests.
void runLaunchExamples(AppModel &app);

// One launch example: the format of its line ("Self test. … examples hold: %{bool,public}d")
// and its check. A check without a format writes its own lines.
struct ExampleCheck
{
    const char *line = nullptr;
    std::function<bool()> holds;
};

// Runs each check in order on the calling thread and writes its line with the check's answer,
// at the default level.
void writeExampleLines(const QList<ExampleCheck> &checks);

// The lines the launch examples write at once, the link and wrapped ones first; over `app`.
QList<ExampleCheck> linkAndWrappedExamples(AppModel &app);
QList<ExampleCheck> ownLaunchExamples();

// The example checks of the listening, takes, connections, good-bit, naming and import sides,
// in the order they run.
const QList<ExampleCheck> &exampleChecks();
// The checks one after the other: each on a pool thread at low priority, so a click never
// waits on it, its line written, at the default level, once its answer is back on the main
// thread. They change nothing. Started by the launch examples after their other lists.
QCoro::Task<> runExampleChecks(QList<ExampleCheck> checks = exampleChecks());

// The suggestion bars examples over a song's strays and a memo's nearest memos: they hold
// when a stray is found and an entry passes the cut-off exactly when the cut-off is 0.5 or
// more. The cut-off of the examples stays at its launch value, -1.
bool suggestionBarsExamplesHold(double cutoff = -1);

// The first build's listening line, "Still listening: 42 of 241. Things may shuffle a little.",
// and its two examples.
QString stillListeningLine(int done, int total);
bool stillListeningExamplesHold();

// The part of the whole listening progress each stage covers.
struct ListenStageBand
{
    QString stage;
    double from = 0;
    double to = 0;
};
const QList<ListenStageBand> &listenStageBands();
// The listening line holds and the stems band starts before the takes band (a missing stage
// starts at 0).
bool instantFirstLoadExamplesHold(const QList<ListenStageBand> &bands = listenStageBands());

// The self-check sessions' examples lists, which runLaunchExamples runs after its own lines
// and before the flow self-tests. Set once before the app is made; none runs nothing.
using SessionExamples = std::function<void(AppModel &app)>;
void setSessionExamples(SessionExamples lists);

// Starts the drop-anywhere examples off the main thread; their line comes when they end.
void logDropAnywhereExamples();

// "Self test. " + name + " examples hold: " + the answer, the line the log shows.
QString launchExampleLine(const QString &name, bool holds);

} // namespace vellory
