/*
 * Builds the rows that tie this group's six checks to their switches. Each row holds a key, a
 * claim and a function that takes the AppModel and returns the check's task, so making the list
 * starts no check. The caller gets the rows in the order written here.
 */
#include "selfcheck/session26/group1_flows.h"

#include "selfcheck/session26/click_sound_check.h"
#include "selfcheck/session26/dead_behind_check.h"
#include "selfcheck/session26/demo_press_check.h"
#include "selfcheck/session26/new_song_escape_check.h"
#include "selfcheck/session26/real_menu_test.h"
#include "selfcheck/session26/remove_split_check.h"

namespace vellory {
namespace {

// `entry` may be left out, which gives an empty std::function; calling that throws, so a row made
// without one must be tested before it is run. The six rows below all pass one.
SessionRow group1Row(const char *key, const QString &claim, std::function<QCoro::Task<bool>(AppModel &)> entry = {})
{
    // Filled by position: the key as a list of one, the claim, an empty third field, then the
    // entry, moved in to spare a copy.
    return {{QString::fromLatin1(key)}, claim, {}, std::move(entry)};
}

} // namespace

QList<SessionRow> session26Group1Flows()
{
    // The lambdas capture nothing and simply hand on the task, so no state of theirs has to live
    // while a check is suspended.
    return {
        group1Row("devMenuRealTest", realMenuClaim(), [](AppModel &app) { return session26RealMenuTest(app); }),
        group1Row("devClickSoundTest",
                  QStringLiteral("50 starts and 200 seeks on 5 memos, with pauses, loop jumps and stops, and a demo: no "
                                 "step in what comes out is bigger than the sound's own around it"),
                  [](AppModel &app) { return session26ClickSoundTest(app); }),
        group1Row("devDemoPressTest",
                  QStringLiteral("Build a demo pressed 20 times in 2 s: one build at a time, one card at most, a song "
                                 "that can't says so at once"),
                  [](AppModel &app) { return session26DemoPressTest(app); }),
        group1Row("devNewSongEscTest",
                  QStringLiteral("Escape on a new song never used removes it without a trace; one with a memo or a name "
                                 "stays"),
                  [](AppModel &app) { return session26NewSongEscTest(app); }),
        group1Row("devRemoveSplitTest",
                  QStringLiteral("a split is taken back by Ctrl+Z and by Remove split, the user's and the listen's, from "
                                 "a block or the line between two"),
                  [](AppModel &app) { return session26RemoveSplitTest(app); }),
        group1Row("devDeadBehindTest",
                  QStringLiteral("nothing behind a sheet, Settings, the update window, a picker, a popover or the "
                                 "Connections and Sounds popups reacts to moves, clicks, scrolls, right clicks, drags or "
                                 "shortcuts"),
                  [](AppModel &app) { return session26DeadBehindTest(app); }),
    };
}

} // namespace vellory
