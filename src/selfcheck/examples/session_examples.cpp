/*
 * Gathers the sessions' example lists into one table and runs them in number order on the app it
 * is given. installSelfCheckExamples() registers the entry point, and the launch side calls it
 * later with the AppModel. The lists that share ExampleEntry go through runExampleEntries(), which
 * turns an entry into a verdict or a skip.
 */
#include "selfcheck/examples/session_examples.h"

#include "devtools/launch_examples.h"
#include "selfcheck/examples/session15_examples.h"
#include "selfcheck/examples/session16_examples.h"
#include "selfcheck/examples/session17_examples.h"
#include "selfcheck/examples/session20_examples.h"
#include "selfcheck/examples/session18_examples.h"
#include "selfcheck/examples/session19_examples.h"
#include "selfcheck/examples/session26_examples.h"
#include "selfcheck/examples/session22_examples.h"
#include "selfcheck/examples/session24_examples.h"
#include "selfcheck/examples/session23_examples.h"
#include "selfcheck/examples/session27_examples.h"
#include "selfcheck/examples/session25_examples.h"
#include "model/app_model.h"
#include "model/study/study_actions.h"
#include "platform/harness_note.h"
#include "selfcheck/examples/verdict_lines.h"

#include <algorithm>

namespace vellory {

QString skipReason(const ExampleEntry &entry)
{
    // A reason given by the entry wins over the measured flag, so the two fixed texts serve only
    // entries that leave it empty.
    if (!entry.reason.isEmpty())
        return entry.reason;
    return QString::fromLatin1(entry.measured ? kNotBuiltHere : kNothingMeasured);
}

void runExampleEntries(const QString &heading, const QList<ExampleEntry> &examples)
{
    exampleNote(heading);
    for (const ExampleEntry &example : examples) {
        if (example.holds)
            reportSelfTest(example.name, example.holds());
        else
            reportSkipped(example.name, skipReason(example));
    }
}

const QList<SessionExamplesList> &sessionExamplesLists()
{
    // Built once, on the first call, so the reference stays good for callers. The rows need not be
    // in order, as runSessionExamples() sorts them. Session 24's list is made inside its lambda
    // because it needs the hints of the running app.
    static const QList<SessionExamplesList> lists{
        {15, [](AppModel &app) { session15Examples(app); }},
        {16, [](AppModel &) { session16Examples(); }},
        {17, [](AppModel &) { session17Examples(); }},
        {18, [](AppModel &app) { session18Examples(app); }},
        {19, [](AppModel &) { session19Examples(); }},
        {26, [](AppModel &) { runSession26Examples(); }},
        {20, [](AppModel &) { session20Examples(); }},
        {22, [](AppModel &) { Session22Tests::runExamples(); }},
        {23, [](AppModel &app) { Session23Tests::runExamples(app.songs()); }},
        {27, [](AppModel &) { runSession27Examples(); }},
        {24, [](AppModel &app) { runSession24Examples(session24Examples(&app.study().hints())); }},
        {25, [](AppModel &) { runSession25Examples(); }},
    };
    return lists;
}

void runSessionExamples(AppModel &app, const QList<SessionExamplesList> &lists)
{
    // Sorts a copy, since the default argument is the shared constant table. The sort is stable,
    // so two rows with one session number keep their given order; a row with no run function is
    // passed over.
    QList<SessionExamplesList> ordered = lists;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const SessionExamplesList &a, const SessionExamplesList &b) { return a.session < b.session; });
    for (const SessionExamplesList &list : ordered)
        if (list.run)
            list.run(app);
}

void installSelfCheckExamples()
{
    setSessionExamples([](AppModel &app) { runSessionExamples(app); });
}

} // namespace vellory
