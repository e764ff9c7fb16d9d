/*
 * Builds the table of session checks, each row pairing a launch switch with the claim it proves
 * and the coroutine that proves it. Rows are grouped by theme in small functions, and the last
 * function joins the groups into one list. Nothing runs while the list is built: a check starts
 * only when a row's function is called with the app model.
 */
#include "selfcheck/session27/flow_list.h"

#include "selfcheck/session27/chip_check.h"
#include "selfcheck/session27/guide_check.h"
#include "selfcheck/session27/help_finish_check.h"
#include "selfcheck/session27/home_check.h"
#include "selfcheck/session27/notes_check.h"
#include "selfcheck/session27/hear_check.h"
#include "selfcheck/session27/import_cancel_check.h"
#include "selfcheck/session27/leftovers_check.h"
#include "selfcheck/session27/looking_check.h"
#include "selfcheck/session27/pick_finish_check.h"
#include "selfcheck/session27/scale_check.h"
#include "selfcheck/session27/skip_relaunch_check.h"
#include "selfcheck/session27/card_close_check.h"
#include "selfcheck/session27/song_info_check.h"
#include "selfcheck/session27/split_playback_check.h"
#include "selfcheck/session27/split_same_check.h"
#include "selfcheck/session27/top_bar_check.h"
#include "selfcheck/session27/tour27_check.h"
#include "selfcheck/session27/story_check.h"

namespace vellory {
namespace {

// The one place where a row is put together, so a change to the row's layout is made here and not
// in each entry. The run function must give a task whose bool is the check's verdict.
SessionRow flowOf(const char *launchSwitch, const char *claim, std::function<QCoro::Task<bool>(AppModel &)> run)
{
    // The switch becomes a list of one, and the third field stays empty for each of these rows.
    // The claim is read as UTF-8, so it may hold characters beyond ASCII, while the switch is read
    // as Latin-1.
    return {{QString::fromLatin1(launchSwitch)}, QString::fromUtf8(claim), {}, std::move(run)};
}

} // namespace

QList<SessionRow> session27SplitFlows()
{
    // The numbers in the claims are written by hand and not taken from the checks, so a limit such
    // as 100 ms has to be changed in both places. The lambdas capture nothing, which lets rows be
    // copied and kept freely; the app model arrives only when a row is run.
    return {
        flowOf("devCardCloseTest",
               "every tour card and both popups close within 100 ms of a real click, Return or Esc, at 3 window "
               "widths, light and dark, with and without a memo playing and listening running",
               [](AppModel &app) { return cardCloseCheck(app); }),
        flowOf("devSplitPlaybackTest",
               "while a 3 minute recording is split: no thread above the default priority does the work, 60 s of "
               "playback has no dropped or late buffer, the main thread answers, clicks hold the next window back "
               "and a cancel is answered within a second",
               [](AppModel &app) { return splitPlaybackCheck(app); }),
        flowOf("devSplitSameTest",
               "what a split makes is the same as before the change, to within the model's own run to run "
               "difference",
               [](AppModel &app) { return splitSameCheck(app); }),
    };
}

QList<SessionRow> session27BuildFlows()
{
    // Two of these claims speak of the time after a relaunch, so they have switches of their own
    // and belong to a later start of the app. The cancel check and its relaunch check are such a
    // pair: the second looks at what the first left behind.
    return {
        flowOf("devSkipAfter", "after a relaunch nothing skipped is tried again",
               [](AppModel &app) { return skipRelaunchCheck(app); }),
        flowOf("devImportCancelTest", "Cancel takes an import out again and leaves the rest as it was",
               [](AppModel &app) { return importCancelCheck(app); }),
        flowOf("devImportCancelAfter", "after a relaunch the cancelled import is still out",
               [](AppModel &app) { return importCancelRelaunchCheck(app); }),
        flowOf("devChipTest", "the Listening chip tells the truth", [](AppModel &app) { return chipCheck(app); }),
    };
}

// A single row and not a list, so the joining function appends it with << where the groups use +=.
SessionRow session27ScaleFlow()
{
    return flowOf("devScaleTest", "one scale for the whole interface: Auto, the setting, and clicks",
                  [](AppModel &app) { return session27ScaleTest(app); });
}

QList<SessionRow> session27ScreenFlows()
{
    // The guide check takes no app model, so its lambda leaves the parameter unnamed but must
    // still accept it to fit the run type. The other rows here pass the model straight on to their
    // check.
    return {
        flowOf("devGuideTest",
               "The guide opens from Help with every section, its search narrows them, each picture is in the app, "
               "and the PDF is A4 with every section's words",
               [](AppModel &) { return session27GuideTest(); }),
        flowOf("devHearTest",
               "Hear it as a song plays a song's parts in song order, each by its best take, through the bar, with "
               "30 ms joins, and saves nothing",
               [](AppModel &app) { return session27HearTest(app); }),
        flowOf("devHelpFinishTest",
               "a song's header has Help me finish with a count; its panel offers loose ideas first, then memos "
               "from other songs, with Add, Undo, Not this one and Show me more",
               [](AppModel &app) { return helpFinishCheck(app); }),
        flowOf("devHome27Test",
               "Home shows one big card for the song to pick up, the songs closest to finished without it, and "
               "what's new since last time beside them or under",
               [](AppModel &app) { return home27Check(app); }),
        flowOf("devSongInfoTest",
               "a song page's info button sits directly left of the gear, the same size, and opens the song's Info "
               "with its facts",
               [](AppModel &app) { return songInfoCheck(app); }),
        flowOf("devNotes27Test",
               "Hide markers hides the diamonds on the big waveform and in the mini player and is kept; a new note "
               "is typed at its flag (Return saves, Esc cancels, empty is dropped); a double click on a flag or a "
               "row edits it in place",
               [](AppModel &app) { return notes27Check(app); }),
        flowOf("devTour27Test",
               "the tour: a glow on the thing's own shape, kept inside the window; every card wholly in the "
               "window; the last card in the middle; Drag it out with its sliding copy",
               [](AppModel &app) { return tour27Check(app); }),
        flowOf("devTopBarTest",
               "the top bar from the smallest window to 1500 points at every scale: nothing clips, squashes or "
               "wraps; the Listening chip goes to its ring, then the tabs tighten",
               [](AppModel &app) { return topBarCheck(app); }),
        flowOf("devLookingTest",
               "while a chosen folder is searched the sheet says it is looking and counts, the question shows only "
               "where there is a choice, and an empty folder says so",
               [](AppModel &app) { return lookingCheck(app); }),
    };
}

QList<SessionRow> session27StoryAndPickFlows()
{
    // Both checks are coroutines of their own. The lambdas only call them and hand back the task,
    // so no lambda has to stay alive while a check is suspended.
    return {
        flowOf("devWrapped27Test",
               "Wrapped's 4 cards save as 1080 by 1920 PNGs with the top 250 and bottom 340 px clear, and with "
               "Hide song names no song is named",
               [](AppModel &app) { return wrappedStoryCheck(app); }),
        flowOf("devPickTest",
               "after the first build a card asks which song to finish first, once: picking one opens it with its "
               "strip and makes it Home's song to pick up; Not now closes it for good",
               [](AppModel &app) { return pickToFinishCheck(app); }),
    };
}

// Its claim covers three unrelated points, but the row has one verdict for all of them.
SessionRow session27LeftoversFlow()
{
    return flowOf("devLeftoversTest",
                  "a song with one memo has its Snippets section; Ctrl+W closes Settings; speed, pitch and "
                  "varispeed are kept on file for the next launch",
                  [](AppModel &app) { return leftoversCheck(app); });
}

// The order of the groups is the order of the rows: 3 split, 4 build, 1 scale, 9 screen, 2 story
// and pick, and 1 leftovers, 20 in all. A row added to a group is picked up here by itself, while
// a new group function must be appended below or its rows won't be in the full list.
QList<SessionRow> session27Flows()
{
    // Starts from the split group's list and grows it; the group functions build a fresh list on
    // each call, so changing this one affects no other caller.
    QList<SessionRow> flows = session27SplitFlows();
    flows += session27BuildFlows();
    flows << session27ScaleFlow();
    flows += session27ScreenFlows();
    flows += session27StoryAndPickFlows();
    flows << session27LeftoversFlow();
    return flows;
}

} // namespace vellory
