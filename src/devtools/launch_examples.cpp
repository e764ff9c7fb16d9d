/*
 * Runs the self-checks at launch and logs a verdict for each. A check is a log line paired with a
 * function: writeExampleLines runs a list straight away on the calling thread, while
 * runExampleChecks sends its list to the work pool one by one. runLinkAndWrappedExamples and
 * runLaunchExamples are the entry points that need the app model. The session's own lists must be
 * set before runLaunchExamples is called, because it reads them just once.
 */
#include "devtools/launch_examples.h"

#include "analysis/connections/connection_engine.h"
#include "analysis/connections/link_rules.h"
#include "analysis/connections/lyric_match.h"
#include "analysis/connections/stray_features.h"
#include "analysis/connections/strays.h"
#include "analysis/features/audio_analysis_examples.h"
#include "analysis/features/chords.h"
#include "analysis/features/judged_analysis.h"
#include "analysis/features/melody_match.h"
#include "analysis/goodbits/describe_query.h"
#include "analysis/goodbits/good_bit_rules.h"
#include "analysis/goodbits/suggestions.h"
#include "analysis/listening/junk_profile.h"
#include "analysis/listening/song_hooks.h"
#include "analysis/stems/chapters.h"
#include "analysis/takes/section_match.h"
#include "analysis/takes/take_pick.h"
#include "devtools/flows/flow_self_tests.h"
#include "devtools/flows/link_flow.h"
#include "model/import/cloud_service.h"
#include "model/import/drop_files.h"
#include "model/import/import_duplicates.h"
#include "model/pool_job.h"
#include "platform/app_identity.h"
#include "model/app_model.h"
#include "model/app_model_wrapped.h"
#include "model/wrapped/wrapped_stats.h"
#include "platform/logger.h"
#include "platform/work_pool.h"
#include "playback/player.h"
#include "songs/naming_examples.h"

#include <QThread>
#include <QThreadPool>
#include <QUuid>

namespace vellory {
namespace {

// Fits the engine's check, which also hands back a text, to the plain form the list takes. That
// text is logged just before the verdict.
bool connectionExamplesHold()
{
    QString line;
    const bool holds = ConnectionEngine::examplesHold(&line);
    appLogger().log("%{public}s", line);
    return holds;
}

SessionExamples &sessionExamples()
{
    static SessionExamples lists;
    return lists;
}

} // namespace

// The order the checks run in; the chapter rules are the load's own, first.
const QList<ExampleCheck> &exampleChecks()
{
    // Built on the first call and kept, so the reference stays good. A line needs exactly one bool
    // placeholder; nullptr marks a check that writes its own lines.
    static const QList<ExampleCheck> checks{
        {"Self test. chapter examples hold: %{bool,public}d", Chapters::chapterExamplesSelfCheck},
        {"Self test. connection examples hold: %{bool,public}d", connectionExamplesHold},
        {"Self test. melody matching examples hold: %{bool,public}d", melodySelfCheck},
        {"Self test. chord detection examples hold: %{bool,public}d", chordSelfCheck},
        {"Self test. hook line examples hold: %{bool,public}d", HookFinder::selfCheck},
        {"Self test. best take examples hold: %{bool,public}d", bestTakeSelfCheck},
        {"Self test. describe search examples hold: %{bool,public}d", DescribeQuery::examplesHold},
        {"Self test. lyric match examples hold: %{bool,public}d", lyricMatchSelfCheck},
        {"Self test. duplicate examples hold: %{bool,public}d", duplicateExamplesHold},
        {"Self test. good bit examples hold: %{bool,public}d", GoodBitRules::soundExamplesHold},
        {"Self test. analysis examples hold: %{bool,public}d", audioAnalysisSelfCheck},
        {"Self test. junk examples hold: %{bool,public}d", JunkProfile::examplesHold},
        {"Self test. suggestion examples hold: %{bool,public}d", Suggestions::examplesHold},
        // The rename and naming lines.
        {nullptr, reportNamingExamples},
    };
    return checks;
}

void writeExampleLines(const QList<ExampleCheck> &checks)
{
    for (const ExampleCheck &check : checks) {
        // The check runs before its line is looked at, because one without a line must still do
        // its work.
        const bool held = check.holds();
        if (check.line)
            appLogger().log(check.line, held);
    }
}

void setSessionExamples(SessionExamples lists) { sessionExamples() = std::move(lists); }

QString stillListeningLine(int done, int total)
{
    return QStringLiteral("Still listening: %1 of %2. Things may shuffle a little.").arg(done).arg(total);
}

bool stillListeningExamplesHold()
{
    return stillListeningLine(42, 241) == QLatin1String("Still listening: 42 of 241. Things may shuffle a little.") &&
           stillListeningLine(241, 241) == QLatin1String("Still listening: 241 of 241. Things may shuffle a little.");
}

// Splits the range 0 to 1 among the stages. Each band starts where the one before ends, and the
// widths differ widely: stems takes 0.61, keys 0.01. Changing one edge means changing its
// neighbour too.
const QList<ListenStageBand> &listenStageBands()
{
    static const QList<ListenStageBand> bands{
        {QStringLiteral("labels"), 0, 0.06},    {QStringLiteral("chapters"), 0.06, 0.07}, {QStringLiteral("stems"), 0.07, 0.68},
        {QStringLiteral("heard"), 0.68, 0.86},  {QStringLiteral("keys"), 0.86, 0.87},     {QStringLiteral("features"), 0.87, 0.88},
        {QStringLiteral("melody"), 0.88, 0.94}, {QStringLiteral("lyrics"), 0.94, 0.98},   {QStringLiteral("takes"), 0.98, 1.0},
    };
    return bands;
}

// A stage that isn't in the list counts as starting at 0. With the bands above 0.07 < 0.98 holds,
// while a list without "takes" fails.
bool instantFirstLoadExamplesHold(const QList<ListenStageBand> &bands)
{
    const auto lower = [&bands](const QString &stage) {
        for (const ListenStageBand &band : bands)
            if (band.stage == stage)
                return band.from;
        return 0.0;
    };
    return stillListeningExamplesHold() && lower(QStringLiteral("stems")) < lower(QStringLiteral("takes"));
}

void logDropAnywhereExamples()
{
    // The examples write and read files of their own: off the main thread, at low priority.
    workPool().start([] {
        // Pool threads are used again for other jobs, so the old priority goes back at the end.
        // Otherwise later work on this thread would run at low priority as well.
        const QThread::Priority kept = QThread::currentThread()->priority();
        QThread::currentThread()->setPriority(QThread::LowPriority);
        appLogger().log("Self test. drop anywhere examples hold: %{bool,public}d", DropFiles::examplesHold());
        QThread::currentThread()->setPriority(kept);
    });
}

// Takes the list by value so that it lives in the coroutine while it is suspended; a reference to
// a caller's temporary would be gone by then. Each check is awaited before the next starts, so the
// lines come in list order and no two of these checks run at once.
QCoro::Task<> runExampleChecks(QList<ExampleCheck> checks)
{
    for (const ExampleCheck &check : checks) {
        // The job gets its own copy of the function, so what it calls doesn't hang on the loop's
        // reference.
        const std::function<bool()> holds = check.holds;
        auto job = poolJob([holds] {
            QThread *thread = QThread::currentThread();
            const QThread::Priority kept = thread->priority();
            thread->setPriority(QThread::LowPriority);
            const bool held = holds();
            thread->setPriority(kept);
            return held;
        });
        const bool held = co_await job;
        if (check.line)
            appLogger().log(check.line, held);
    }
}

QString launchExampleLine(const QString &name, bool holds)
{
    return QStringLiteral("Self test. ") + name + QStringLiteral(" examples hold: ") +
           (holds ? QStringLiteral("true") : QStringLiteral("false"));
}

// Checks two things: that a loose memo lying among a song's memos is found as a stray, and that
// the cutoff lets a neighbour through exactly when it should. The first must hold whatever the
// cutoff is.
bool suggestionBarsExamplesHold(double cutoff)
{
    // The song's memos fan out from (1, 0) to (1, 0.3), and x at (1, 0.05) points between a and b,
    // so the search has to give something.
    const StrayFeatures vectors{{"a", {1, 0}}, {"b", {1, 0.1}}, {"c", {1, 0.2}}, {"d", {1, 0.3}}, {"x", {1, 0.05}}};
    const QUuid song = QUuid::createUuid();
    const QHash<QString, QUuid> songOf{{"a", song}, {"b", song}, {"c", song}, {"d", song}};
    if (findStrays(vectors, songOf, {QStringLiteral("x")}, {}, 0.08, false).isEmpty())
        return false;
    const QList<std::pair<QString, double>> ranking = rankMemosNear(QStringLiteral("a"), {{"a", {0}}, {"b", {0.5}}});
    bool passed = false;
    // Looks at the first five at most, and at fewer when the ranking is shorter.
    for (qsizetype i = 0; i < std::min<qsizetype>(5, ranking.size()); ++i)
        passed = passed || ranking[i].second <= cutoff;
    // Expects b at 0.5 from a, so the outcome follows the cutoff: 0.5 must let it through and 0.4
    // must not. If a itself were ranked at 0, the 0.4 case would fail.
    return passed == (cutoff >= 0.5);
}

// One of the checks keeps a reference to app, so the list must not outlive the model.
QList<ExampleCheck> linkAndWrappedExamples(AppModel &app)
{
    return {
        {"Self test. link outcome examples hold: %{bool,public}d", linkRulesSelfCheck},
        {"Self test. name style examples hold: %{bool,public}d", nameStyleExamplesHold},
        // Moving from memo "a" to memo "b" starts "b" on its whole recording; loading "b" again keeps the choice.
        {"Self test. stem choice reset examples hold: %{bool,public}d",
         [] {
             return Player::resetsStemChoice(QStringLiteral("a"), QStringLiteral("b"))
                 && !Player::resetsStemChoice(QStringLiteral("b"), QStringLiteral("b"))
                 && Player::resetsStemChoice(std::nullopt, QStringLiteral("b"));
         }},
        {"Self test. wrapped four cards examples hold: %{bool,public}d",
         [&app] {
             // Built from the app's own library, so this check depends on what is loaded when it
             // runs, not only on fixed examples.
             const QList<WrappedStats::Card> cards = wrappedStats(app, std::nullopt).cards();
             QStringList texts;
             for (const WrappedStats::Card &card : cards)
                 texts << card.joinedText();
             return wrappedExamples() && cards.size() == 4 && !texts.join(QStringLiteral(" | ")).contains(QStringLiteral("0 finished"));
         }},
    };
}

void runLinkAndWrappedExamples(AppModel &app)
{
    writeExampleLines(linkAndWrappedExamples(app));
    for (CloudService::Kind kind : {CloudService::googleDrive, CloudService::dropbox, CloudService::iCloud, CloudService::oneDrive})
        CloudService{kind}.findPlace(); // logs its own "Cloud check" line
    // The result is dropped because the test writes its own lines, and false can also mean that
    // its switches were off.
    linkFlowSelfTest(app);
}

// The two lambdas are there because the functions they call take an argument with a default, which
// a plain function pointer would lose.
QList<ExampleCheck> ownLaunchExamples()
{
    return {
        {"Self test. connection glyph and join words examples hold: %{bool,public}d", linkRulesSelfCheck},
        {"Self test. sure key and tempo examples hold: %{bool,public}d", judgedAnalysisSelfCheck},
        {"Self test. suggestion bars examples hold: %{bool,public}d", [] { return suggestionBarsExamplesHold(); }},
        {"Self test. instant first load examples hold: %{bool,public}d", [] { return instantFirstLoadExamplesHold(); }},
        {"Self test. parts not whole memos examples hold: %{bool,public}d", sectionMatchSelfCheck},
    };
}

// The quick list runs to its end first. The drop examples are only queued, so their line can come
// at any later point, even between those of the steps below.
void runLaunchExamples(AppModel &app)
{
    writeExampleLines(ownLaunchExamples());
    logDropAnywhereExamples();
    // With no session lists set the function is empty, and calling it would throw.
    if (const SessionExamples &lists = sessionExamples())
        lists(app);
    // A QCoro task starts when it is called and goes on after its object is dropped. This
    // therefore returns at the first wait, and the flow tests carry on while the app runs, so app
    // must stay alive until they end.
    if (isSelfCheckBuild())
        runFlowSelfTests(app);
}

} // namespace vellory
