/*
 * Ties each check of the session to a launch switch and the claim it has to prove, and picks what
 * a launch runs. installSession25 registers a launch callback together with the switch names. When
 * it is called with a model, session25TableForLaunch picks one table or none, and startSessionOnce
 * gets the one picked. session25FlowList is the one source for both the switch names and the main
 * table, so a row added there reaches both.
 */
#include "selfcheck/session25-part1/session25_flows.h"

#include "app/launch_starters.h"
#include "platform/app_identity.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/session25-part1/demo_check.h"
#include "selfcheck/session25-part1/demo_timing.h"
#include "selfcheck/session25-part1/field_check.h"
#include "selfcheck/session25-part1/memo_screen25_check.h"
#include "selfcheck/session25-part1/playhead_check.h"
#include "selfcheck/session25-part1/songs25_check.h"
#include "selfcheck/session25-part1/sort_press_check.h"
#include "selfcheck/session25-part1/stem_dump.h"
#include "selfcheck/session25-part2/cut_check.h"
#include "selfcheck/session25-part2/hover_probe.h"
#include "selfcheck/session25-part2/menu_bar_check.h"
#include "selfcheck/session25-part2/menu_light_check.h"
#include "selfcheck/session25-part2/sort_button_check.h"
#include "selfcheck/session25-part2/tour_check.h"
#include "selfcheck/session25-part2/update_check_test.h"
#include "selfcheck/session25-part2/waveform_check.h"

namespace vellory {
namespace {

// The values go into SessionRow by position, so their order has to follow that type. The entry may
// be left out here, as measuringRow does, because it needs the finished row's claim before it can
// build its own.
SessionRow s25FlowRow(const char *key, const char *claim, std::function<QCoro::Task<bool>(AppModel &)> entry = {})
{
    return {QStringList{QString::fromLatin1(key)}, QString::fromUtf8(claim), {}, std::move(entry)};
}

// run and claim are taken by value because a coroutine keeps its own copies of such parameters
// while it is suspended; references could outlive the row they came from. Only app is a reference,
// so the model has to last until the run ends. The run's own true or false is dropped, and the
// result is true once the skip is reported.
QCoro::Task<bool> runMeasuring(std::function<QCoro::Task<bool>(AppModel &)> run, QString claim, AppModel &app)
{
    co_await run(app);
    reportSkipped(claim, QString::fromLatin1(kMeasuringRun));
    co_return true;
}

// A run that measures and judges nothing: its report stands, its claim is skipped, never held.
SessionRow measuringRow(const char *key, const char *claim, std::function<QCoro::Task<bool>(AppModel &)> run)
{
    SessionRow row = s25FlowRow(key, claim);
    // The claim is copied into the lambda, so the entry doesn't depend on this local row after it
    // is returned.
    row.entry = [run = std::move(run), text = row.claim](AppModel &app) { return runMeasuring(run, text, app); };
    row.ownLines = true;
    return row;
}

} // namespace

// Builds a fresh list on each call and starts nothing; the checks run only when an entry is
// called. The entries are plain lambdas that pass on the task of the check they call, so they hold
// nothing that has to outlive the call. devSortPressTest is kept out because it runs from a table
// of its own.
QList<SessionRow> session25FlowList()
{
    // The claims repeat limits that the checks themselves hold. The 20 ms for devPlayheadTest, for
    // example, is the number in playheadNote, so a change to one needs the same change in the
    // other.
    return {
        s25FlowRow("devHoverProbe", "song cards, memo rows and buttons light from where the real pointer is, also when "
                                 "they appear under a still pointer",
                   [](AppModel &app) { return session25HoverProbe(app); }),
        s25FlowRow("devWaveTest", "played and unplayed bars are the same shapes at every playhead, zoom and theme; only "
                               "the colour differs",
                   [](AppModel &app) { return session25WaveTest(app); }),
        s25FlowRow("devMenuLightTest", "in the song and memo menus the lit row is always the row under the pointer, at "
                                    "every speed, side menus and the red row included",
                   [](AppModel &app) { return session25MenuLightTest(app); }),
        s25FlowRow("devSortButtonTest",
                "the sort on All and the order on Songs open the app's own menu under the button, ticked, and pick",
                [](AppModel &app) { return session25SortButtonTest(app); }),
        s25FlowRow("devCutTest", "from the memo screen a tab or Home shows its page in one clean cut, and the memo plays "
                              "on in the mini player",
                   [](AppModel &app) { return session25CutTest(app); }),
        s25FlowRow("devFieldTest", "every text field: Return saves, a click outside saves, Escape cancels, Space types a "
                                "space; the custom section field edits like any other",
                   [](AppModel &app) { return session25FieldTest(app); }),
        s25FlowRow("devMenuBarTest", "every item in every menu works when it's on and is off only when it can't apply; "
                                  "Song > New song (Ctrl+N) is always on",
                   [](AppModel &app) { return session25MenuBarTest(app); }),
        s25FlowRow("devPlayheadTest", "with the sliders moved the playhead sits within 20 ms of what is heard",
                   [](AppModel &app) { return session25PlayheadTest(app); }),
        s25FlowRow("devMemoScreen25Test", "the memo screen: back pill, rename from the title, notes, sliding a stretch, "
                                       "hints, Space twice, plain words, fewer tabs",
                   [](AppModel &app) { return session25MemoScreenTest(app); }),
        s25FlowRow("devDemoTest", "Build a demo makes a demo from the best take of each part, in order; its page plays, "
                               "reorders, trims, swaps, adds, removes and exports, every change undone; a memo "
                               "removed takes its blocks",
                   [](AppModel &app) { return session25DemoTest(app); }),
        measuringRow("devDemoTiming", "Build a demo on the 3 biggest songs",
                     [](AppModel &app) { return session25DemoTiming(app); }),
        s25FlowRow("devSongs25Test", "the song page's gear and Finished tag, a glowing gold card, sort inside a song, the "
                                  "Sounds popup, the big change card and the Auto theme",
                   [](AppModel &app) { return session25SongsTest(app); }),
        s25FlowRow("devTourTest", "the tour: Show me around starts it; each stop moves the app, rings its thing and names "
                               "the user's own song and memo in 18 words or fewer; nothing is made; Back, Return and "
                               "Escape; the popups wait; Wrapped after the last stop",
                   [](AppModel &app) { return session25TourTest(app); }),
        s25FlowRow("devUpdateTest", "the update check: once a day at launch with the switch on, a newer version opens its "
                                 "window, Skip this version keeps it quiet, a manual check says You're up to date, "
                                 "failures say nothing, and no test reaches the network",
                   [](AppModel &) { return session25UpdateTest(); }),
        s25FlowRow("devStemDump", "stem dump", [](AppModel &app) { return session25StemDump(app); }),
    };
}

// Collects the names from the rows themselves, so there is no second list to keep in step. Each
// row carries one name at present, but a row with several would add them all.
QStringList session25Switches()
{
    QStringList keys;
    for (const SessionRow &row : session25FlowList())
        keys += row.switches;
    return keys;
}

SessionTable session25Table()
{
    SessionTable table;
    table.name = QStringLiteral("Session 25");
    table.rows = session25FlowList();
    // 1500 seconds are 25 minutes.
    table.listenTimeoutSeconds = 1500;
    table.settleMs = 800;
    table.timeoutNote = QStringLiteral("Session 25 flows: the listen didn't finish");
    table.doneLine = QStringLiteral("Session 25 flows done");
    table.quit = QuitKind::afterFlow;
    return table;
}

// Sets only the name, the single row and when to quit; the timeout, the settling time and the
// closing line keep SessionTable's defaults, unlike in session25Table.
SessionTable session25SortPressTable()
{
    SessionTable table;
    table.name = QStringLiteral("Session 25 sort press");
    table.rows = {s25FlowRow("devSortPressTest", "a first run's Sort button puts the sorting screen up within 100 ms, "
                                              "and the main thread stays free while the library is read and sorted",
                             [](AppModel &app) { return session25SortPressTest(app); })};
    table.quit = QuitKind::afterFlow;
    return table;
}

// The order of the questions decides the outcome. A build that isn't for self-checks gets no
// table, whatever switches are on. The sort press is asked about before the main table, so with
// devSortPressTest and devCutTest both on, only the sort press table comes back. The main table is
// returned only if sessionWanted agrees.
std::optional<SessionTable> session25TableForLaunch()
{
    if (!isSelfCheckBuild())
        return std::nullopt;
    // The sort press needs the launch to itself: nothing else of the session runs with it.
    if (selfCheckSwitchOn(QStringLiteral("devSortPressTest")))
        return session25SortPressTable();
    SessionTable flows = session25Table();
    if (!sessionWanted(flows))
        return std::nullopt;
    return flows;
}

void installSession25Checks(AppModel &app)
{
    // No table means this launch starts nothing from the session.
    if (const std::optional<SessionTable> table = session25TableForLaunch())
        startSessionOnce(app, *table);
}

void installSession25()
{
    // The switch names are worked out now, at registration, while the table is chosen later, when
    // the callback runs. The callback gets a pointer that may be null, so it is checked before it
    // is turned into the reference the checks need.
    attachLaunchRun(
        QStringLiteral("session25"),
        [](AppModel *model) {
            if (model)
                installSession25Checks(*model);
        },
        session25Switches());
}

} // namespace vellory
