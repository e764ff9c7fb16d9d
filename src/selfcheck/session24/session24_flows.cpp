/*
 * Lists a session's user interface checks as rows, where a row ties launch switches to a sentence
 * saying what must hold and to the coroutine that tests it. session24FlowList is the single
 * source: the switch list and the session table are both derived from it, so a row added there
 * reaches both. installSession24 hands those switches and a callback to the launch starter. When
 * the callback runs with a model, it builds the table and passes it to startSessionOnce, which
 * takes over from there.
 */
#include "selfcheck/session24/session24_flows.h"

#include "app/launch_starters.h"
#include "selfcheck/session24/drop_hint_check.h"
#include "selfcheck/session24/finish_check.h"
#include "selfcheck/session24/menu_timing_check.h"
#include "selfcheck/session24/naming_check.h"
#include "selfcheck/session24/old_computer_check.h"
#include "selfcheck/session24/picker_probe.h"
#include "selfcheck/session24/quiet_check.h"
#include "selfcheck/session24/section_check.h"
#include "selfcheck/session24/song_link_check.h"
#include "selfcheck/session24/sound_check.h"
#include "selfcheck/session24/space_check.h"
#include "selfcheck/session24-memo/memoscreen/memo_screen_check.h"
#include "selfcheck/session24-memo/snippets/snippet_check.h"
#include "selfcheck/session24-memo/timeline/timeline_check.h"
#include "selfcheck/session24-memo/why/why_check.h"
#include "selfcheck/session26/header_check.h"

namespace vellory {
namespace {

// The row's third field stays default constructed. Leaving out entry gives an empty std::function,
// which must not be called; the rows below all pass one. The claim is decoded as UTF-8 into a
// QString of its own, so the pointer isn't kept.
SessionRow checkRow(QStringList keys, const char *claim, std::function<QCoro::Task<bool>(AppModel &)> entry = {})
{
    return {std::move(keys), QString::fromUtf8(claim), {}, std::move(entry)};
}

// Wraps one switch name in a list and forwards to the overload above. A row with several switches
// passes a braced list of QStrings, which can't become a const char pointer and so picks the other
// overload.
SessionRow checkRow(const char *key, const char *claim, std::function<QCoro::Task<bool>(AppModel &)> entry = {})
{
    return checkRow(QStringList{QString::fromLatin1(key)}, claim, std::move(entry));
}

} // namespace

QList<SessionRow> session24FlowList()
{
    // The lambdas capture nothing and aren't coroutines themselves: they hand back the task of the
    // function they call. The list can therefore be built before an AppModel exists, and no lambda
    // has to outlive its task. The model does have to, since it goes in by reference.
    return {
        checkRow("devSpaceTest",
                 "while a text field is being typed into, Space and the player's keys type; a focused song card gets "
                 "Space",
                 [](AppModel &app) { return session24SpaceTest(app); }),
        checkRow("devPickerProbe", "the drop box's picker opens steady",
                 [](AppModel &app) { return session24PickerProbe(app); }),
        // Session 26's header check, run here under this session's own switch.
        checkRow("devSnapTest",
                 "a double click on the top bar takes a snapped or filling window back to its own size, centred",
                 [](AppModel &app) { return session26HeaderTest(app); }),
        checkRow("devDropHintTest", "a memo dragged in over a song goes into that song; elsewhere a small pill, and "
                                    "only the All tab dims",
                 [](AppModel &app) { return session24DropHintTest(app); }),
        checkRow("devMenuTimingTest",
                 "a side menu closes within 100 ms of another row being highlighted, and every menu fade out is halved",
                 [](AppModel &app) { return session24MenuTimingTest(app); }),
        checkRow("devSectionTest", "every label makes its section and undo takes it back; a custom section name is "
                                   "typed in place and behaves like a built in one",
                 [](AppModel &app) { return session24SectionTest(app); }),
        checkRow("devSongLinkTest",
                 "the song name under a memo's title is a link: a click opens the song and doesn't select or play the "
                 "row",
                 [](AppModel &app) { return session24SongLinkTest(app); }),
        checkRow("devQuietTest",
                 "a long memo's silence reads Quiet and its loud stretches don't; chapters saved the old way are made "
                 "again",
                 [](AppModel &app) { return session24QuietTest(app); }),
        checkRow("devSoundTest", "speed, pitch and varispeed each do their own job, together, with loops and "
                                 "scrubbing, and a loop's join never clicks",
                 [](AppModel &app) { return session24SoundTest(app); }),
        checkRow("devMemoScreenTest", "a double click opens the memo screen and Escape goes back to the same place; "
                                      "the info panel has its own button; everything fits 1100 by 700",
                 [](AppModel &app) { return session24MemoScreenTest(app); }),
        checkRow({QStringLiteral("devTimelineTest"), QStringLiteral("devZoomTest"), QStringLiteral("devStretchTest")},
                 "the waveform zooms about the pointer to 5 seconds, scrolls, pages, names its chapters, picks out "
                 "stretches, takes notes and drags a stretch out as a WAV",
                 [](AppModel &app) { return timelineHolds(app); }),
        checkRow("devSnippetTest", "a snippet is made, named, shelved on its song, played, reordered, exported, copied "
                                   "to another song and removed with its memo; the recording is never changed",
                 [](AppModel &app) { return session24SnippetTest(app); }),
        checkRow("devWhyTest", "a click on a diamond says why it is marked, from the reason the finder really had; "
                               "marks from before get theirs without a full listen",
                 [](AppModel &app) { return session24WhyTest(app); }),
        checkRow("devNamingTest",
                 "a song's settings panel opens from its gear and its menu; changing its naming style renames its "
                 "memos at once, with undo; the three styles hold their rules",
                 [](AppModel &app) { return session24NamingTest(app); }),
        checkRow("devFinishTest",
                 "each missing part on a song's page is a button that offers memos for it, with undo; a finished "
                 "song's card turns gold",
                 [](AppModel &app) { return session24FinishTest(app); }),
        checkRow("devOldMacTest", "on a computer that can't split voice from music, Voice only, No voice, lyrics, best "
                                  "takes and hook names are all hidden with no gaps, and Settings says so in one line",
                 [](AppModel &app) { return session24OldComputerTest(app); }),
    };
}

// Flattens the rows' switch lists in row order: fifteen rows give one name and the timeline row
// gives three, 18 in all. Duplicates aren't removed, so a name used in two rows would appear
// twice.
QStringList session24Switches()
{
    QStringList keys;
    // The temporary list lives until the loop ends, so the row references stay valid.
    for (const SessionRow &row : session24FlowList())
        keys += row.switches;
    return keys;
}

SessionTable session24Table()
{
    SessionTable table;
    table.name = QStringLiteral("Session 24");
    table.rows = session24FlowList();
    // This field is in seconds and the next in milliseconds: 1500 is 25 minutes, 800 is under a
    // second.
    table.listenTimeoutSeconds = 1500;
    table.settleMs = 800;
    table.timeoutNote = QStringLiteral("Session 24 flows: the listen didn't finish");
    table.doneLine = QStringLiteral("Session 24 flows done");
    table.quit = QuitKind::afterFlow;
    return table;
}

void installSession24()
{
    // The switches are worked out now, at install time, while the table is built inside the
    // callback. The lambda captures nothing, so it can be kept for as long as the starter needs
    // it.
    attachLaunchRun(
        QStringLiteral("session24"),
        [](AppModel *model) {
            // With a null model no session starts and nothing is reported from here. The test has
            // to come before the dereference.
            if (model)
                startSessionOnce(*model, session24Table());
        },
        session24Switches());
}

} // namespace vellory
