#pragma once
// The self-check sessions' examples lists: pure rules on made-up data, run in every build
// when exportSelfTest is set, by the launch examples runner after its own lines.
#include <QList>
#include <QString>
#include <functional>

namespace vellory {

class AppModel;

// One example of a session's list: what it shows, written into its line, and its check.
struct ExampleEntry
{
    QString name;
    // None: the check is not in this build, or (measured false) there is nothing to check.
    std::function<bool()> holds;
    bool measured = true;
    // With no check: why it cannot be judged here, when neither of the above says it.
    QString reason;
};

// The skip line's reason of an entry with no check.
QString skipReason(const ExampleEntry &entry);

// Writes the heading, then one verdict line for each entry: its check's result, or a skip
// line saying whether the check is not built or there is nothing to measure.
void runExampleEntries(const QString &heading, const QList<ExampleEntry> &examples);

struct SessionExamplesList
{
    int session = 0;
    std::function<void(AppModel &app)> run;
};

// Every session's list; a session's examples add their row here.
const QList<SessionExamplesList> &sessionExamplesLists();

// Runs the lists in session order (15 to 20, then 22 to 27), whatever order they are
// given in. Main thread, inside the library load.
void runSessionExamples(AppModel &app, const QList<SessionExamplesList> &lists = sessionExamplesLists());

// Hands runSessionExamples to the launch examples runner; both executables call it after
// installDevTools(), before the app is made.
void installSelfCheckExamples();

} // namespace vellory
