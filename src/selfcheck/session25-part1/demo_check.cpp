/*
 * Builds a demo from one of the library's own songs, then plays, edits, exports, removes from and
 * deletes it, and takes its own changes back. session25DemoTest runs the steps one after another,
 * passing a single DemoRun that holds both the state found at the start and the demo that was
 * built. A step makes its change through the app's models, waits, reads the result back and hands
 * the readings to a note function that words the verdict. Edits are undone within their own step,
 * so later steps can go on using the demo as it was built. demoCheckPutBack must run on each way
 * out once a song has been chosen.
 */
#include "selfcheck/session25-part1/demo_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/parts/parts_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/navigation/navigation_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/study/demo_actions.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "model/takes/goodbits_model.h"
#include "model/windows/windows_model.h"
#include "platform/audio/audio_file.h"
#include "platform/clock.h"
#include "platform/harness_note.h"
#include "platform/temp_folder.h"
#include "playback/waveform_overview.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/session25-part1/demo_timing.h"
#include "selfcheck/session26/part_d_waits.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "study/demo_edits.h"
#include "study/demo_player.h"
#include "study/demo_records.h"
#include "study/demo_takes.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/timeline/timeline_geometry.h"

#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

const QString kDemoTitle = QStringLiteral("Demo test");

// The form used for the keys of the marks file's order and for the section's mark name: no braces,
// capitals, so {0a1b...} becomes 0A1B.... A key in another form would simply not be found.
QString demoCheckSongKey(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The messages are copied into a local first, so the iterator stays good until the value has been
// copied out. No entry gives nullopt, which is different from an empty message.
std::optional<QString> demoCheckMessage(AppModel &app, const QUuid &songID)
{
    const DemoMessages messages = app.demoActions().builds().message();
    const auto at = messages.constFind(songID);
    return at == messages.cend() ? std::nullopt : std::optional(*at);
}

// What the check keeps from step to step.
struct DemoRun
{
    // The undo floor is taken as the run is constructed. A DemoRun therefore has to exist before
    // the check changes anything, or demoCheckPutBack would leave that change in place.
    explicit DemoRun(AppModel &model) : app(model), floor(model.songs()) {}
    AppModel &app;
    Session24Tests::Checks checks;
    QPointer<QWidget> window;
    UndoFloor floor;
    Song song;
    // Empty unless the chosen song needed labels; demoCheckPutBack looks at these memos only.
    QStringList labelled;
    QMap<QString, std::optional<QString>> partsBeforeLabels; // the labelled memos' parts by hand
    // The IDs of the demos that were there at the start, used to tell them from the check's own
    // when putting back and to count new ones.
    QSet<QUuid> demosBefore;
    QList<Snippet> shelfBefore;
    // nullopt means the song had no order entry at all, which is not the same as an entry with an
    // empty list.
    std::optional<QList<QUuid>> orderBefore;
    QList<Snippet> found;
    // The demo as it was right after the build. It doesn't follow later edits, which works because
    // those are undone before it is used again.
    Demo demo;
    qsizetype demoCount = 0;
    // Set while the page is opened and reported only in demoCheckClickSecond, together with the
    // playing and the click.
    bool pageFlag = false;
};

// Undoes the newest step only when it came after `before`: an edit that saved nothing leaves
// the user's own steps alone.
void demoCheckUndoOwn(SongsModel &songs, const UndoFloor &before)
{
    if (!before.reached(songs))
        songs.undo();
}

// The check's own steps undone back to where it began, then anything of its own still in the
// marks file (should the history have dropped a step) taken out, its messages cleared and the
// two memos it labelled put back.
void demoCheckPutBack(DemoRun &run)
{
    AppModel &app = run.app;
    // The undo comes first and does most of the work; what follows compares against its result and
    // touches only what is still different.
    run.floor.undoToFloor(app.songs());
    MemoMarks &marks = app.study().marks();
    QSet<QUuid> shelf;
    for (const Snippet &s : run.shelfBefore)
        shelf.insert(s.id);
    const MarksFile left =
        demoTimingPutBack(marks.file(), run.song.id, run.demosBefore, shelf, run.found, run.orderBefore);
    // Saved only when something really has to change, so a complete undo causes no further write
    // of the marks.
    if (!(left == marks.file()))
        marks.save(left);
    app.demoActions().builds().setMessage(run.song.id, std::nullopt);
    QSet<QString> stillLabelled;
    for (const QString &id : run.labelled) {
        const auto now = app.songParts().partOverrides().constFind(id);
        const std::optional<QString> part =
            now == app.songParts().partOverrides().cend() ? std::nullopt : std::optional(*now);
        // A memo that had no part by hand was stored as nullopt, so a missing override counts as
        // put back. When the undo restored both memos the set stays empty and no part is set.
        if (part != run.partsBeforeLabels.value(id))
            stillLabelled.insert(id);
    }
    if (!stillLabelled.isEmpty())
        app.songParts().setPart(QStringLiteral("Other takes"), stillLabelled);
}

// ---- the first half: the song, the takes, the build, the sound, the page -----------------------

std::optional<Song> demoCheckPickSong(DemoRun &run)
{
    AppModel &app = run.app;
    SongsModel &songs = app.songs();
    const QList<Song> all = songs.state().songs;
    QList<qsizetype> memoCounts;
    QList<qsizetype> partCounts;
    // Both lists get one entry per song, also for songs that can't be used, because the chosen
    // index is applied to `all` afterwards. A song with fewer than two memos gets 0 parts without
    // being asked for them.
    for (const Song &song : all) {
        memoCounts << songs.memosOfSong(song.id).size();
        partCounts << (memoCounts.last() >= 2 ? app.demoActions().demoParts(song.id).size() : 0);
    }
    const std::optional<DemoSongChoice> choice = chooseDemoSong(memoCounts, partCounts);
    if (!choice)
        return std::nullopt;
    const Song song = all.at(choice->index);
    if (choice->needsLabels) {
        const QList<Memo> memos = songs.memosOfSong(song.id);
        // The parts are stored before the first setPart; read later, they would already be the
        // check's own labels. at(0) and at(1) need the chosen song to hold at least two memos.
        for (qsizetype i = 0; i < 2; ++i) {
            const auto part = app.songParts().partOverrides().constFind(memos.at(i).id);
            run.partsBeforeLabels.insert(memos.at(i).id, part == app.songParts().partOverrides().cend() ? std::nullopt
                                                                                           : std::optional(*part));
        }
        app.songParts().setPart(QStringLiteral("Verse"), {memos.at(0).id});
        app.songParts().setPart(QStringLiteral("Chorus"), {memos.at(1).id});
        run.labelled = {memos.at(0).id, memos.at(1).id};
    }
    return song;
}

// Fills the song's empty shelf and keeps what was found in run.found, so that demoCheckPutBack can
// tell these snippets from others. Without a plan, the list of expected parts is simply empty.
QCoro::Task<> demoCheckFindTakes(DemoRun &run, const std::optional<DemoTakePlan> &plan)
{
    AppModel &app = run.app;
    DemoActions &demos = app.demoActions();
    const QUuid songID = run.song.id;
    demos.findDemoTakes(songID);
    const std::function<bool()> idle = [&demos, &songID] { return !demos.builds().isBusy(songID); };
    co_await waitUntil(120, idle, &app);
    run.found = app.study().snippetsForSong(songID);
    QStringList planParts;
    if (plan)
        for (const std::pair<QString, DemoTake> &entry : *plan)
            planParts << entry.first;
    // The last argument is the number of demos that appeared meanwhile: 2 now and 2 at the start
    // gives 0.
    const DemoNote found = findTakesNote(run.found, planParts, demoCheckMessage(app, songID),
                                         demos.demos(songID).size() - run.demosBefore.size());
    run.checks.note(found.text, found.holds);
    QList<bool> matches;
    for (const Snippet &s : run.found)
        matches << matchesBestBit(s, app);
    const DemoNote bits = bestBitsNote(matches);
    run.checks.note(bits.text, bits.holds);
}

// Gives whether a new demo was made (run.demo and run.demoCount are then set).
QCoro::Task<bool> demoCheckBuild(DemoRun &run, bool sectionShown, const QSet<QString> &partsBefore)
{
    AppModel &app = run.app;
    DemoActions &demos = app.demoActions();
    const QUuid songID = run.song.id;
    const qsizetype before = run.demosBefore.size();
    // Read before the build, so the note can set the new demo beside the snippets it had to work
    // with.
    const QList<Snippet> shelf = app.study().snippetsForSong(songID);
    const qint64 start = Clock::shared().elapsedMs();
    demos.buildDemo(songID);
    // The wait has two stages. If the idle test came first, it could pass before the build had
    // even begun; the count is looked at too, for a build that is over before the first look.
    const std::function<bool()> seen = [&demos, &songID, before] {
        return demos.builds().isBusy(songID) || demos.demos(songID).size() > before;
    };
    const bool started = co_await waitUntil(3, seen, &app);
    const std::function<bool()> idle = [&demos, &songID] { return !demos.builds().isBusy(songID); };
    co_await waitUntil(120, idle, &app);
    // Measured from before the call, so it covers the start as well as the build itself.
    const double seconds = double(Clock::shared().elapsedMs() - start) / 1000.0;
    const QList<Demo> after = demos.demos(songID);
    // Exactly one more is required: with 2 demos before, both 2 and 4 count as a failure, and the
    // message on show goes into the note.
    if (after.size() != before + 1) {
        run.checks.note(noDemoText(run.song.name, shelf.size(), demoCheckMessage(app, songID)), false);
        co_return false;
    }
    // Relies on a new demo being added at the end of the song's list.
    run.demo = after.last();
    run.demoCount = after.size();
    DemoBuildFindings f;
    f.songName = run.song.name;
    f.partsBefore = partsBefore;
    f.sectionShown = sectionShown;
    f.started = started;
    f.seconds = seconds;
    f.shelf = shelf;
    f.demo = run.demo;
    f.demoCount = run.demoCount;
    const QStringList &history = app.cornerCards().toastHistory();
    // The newest entry of the history comes first, as the toast itself may have left the screen
    // during the wait. The one on show is used only when the history is empty.
    f.toast = !history.isEmpty() ? history.last() : app.cornerCards().toast().value_or(QString());
    const DemoNote built = demoBuildNote(f);
    run.checks.note(built.text, built.holds);

    // A second build with nothing changed. The note gets the count now and the count after the
    // first build, so an extra copy would show as 2 against 1.
    demos.buildDemo(songID);
    co_await pause(300, &app);
    const DemoNote again =
        buildAgainNote(demos.demos(songID).size(), run.demoCount, demoCheckMessage(app, songID), run.demo.name);
    run.checks.note(again.text, again.holds);
    co_return true;
}

QCoro::Task<> demoCheckSound(DemoRun &run)
{
    QCoro::Task<std::optional<DemoAudio::Rendered>> rendering = run.app.demoActions().renderDemo(run.demo);
    const std::optional<DemoAudio::Rendered> rendered = co_await std::move(rendering);
    // No sound is recorded as a failure and ends only this step; the page, the edits and the
    // export still run.
    if (!rendered) {
        run.checks.note(QStringLiteral("the demo's sound was made"), false);
        co_return;
    }
    const DemoNote sound = demoSoundNote(measureDemoJoins(*rendered, run.demo.blocks), run.demo.blocks.size(),
                                         DemoAudio::expectedLength(run.demo).seconds);
    run.checks.note(sound.text, sound.holds);
}

QCoro::Task<> demoCheckOpenAndPlay(DemoRun &run)
{
    AppModel &app = run.app;
    app.openDemo(run.demo.id);
    co_await pause(900, &app);
    // Being on the right page isn't enough: the page and its first block must also have put their
    // marks on screen.
    run.pageFlag = app.currentPage() == PageKey::demo(run.demo.id) && markExists(QStringLiteral("demo:page")) &&
                   markExists(QStringLiteral("demo:block:0"));
    DemoPlayer &player = app.demoActions().player();
    // Set before play, otherwise the demo would be heard. demoCheckClickSecond turns it off again,
    // so these two steps belong together, in this order.
    player.silentForTest = true;
    player.play(run.demo, 0);
    // Playing begins once the player's render is back: that is the play's own wait.
    const std::function<bool()> begun = [&player] { return player.isPlaying(); };
    co_await waitUntil(20, begun, &app);
    // Lets the playhead move on: demoCheckClickSecond asks for more than 0.3 s as proof that time
    // is running and not merely that the player says so.
    co_await pause(700, &app);
}

// ---- the second half: the page, export, the menu, removal, delete, too few parts ------------

QCoro::Task<> demoCheckClickSecond(DemoRun &run)
{
    AppModel &app = run.app;
    DemoPlayer &player = app.demoActions().player();
    // Read before the click, which would move the playhead and hide whether the first play ever
    // got going.
    const bool playFlag = player.isPlaying() && player.time() > 0.3;
    // Stays true for a demo with a single block, where there is no second block to click.
    bool clickFlag = true;
    DemoClickFindings f;
    const std::optional<QRectF> mark = markFrame(QStringLiteral("demo:block:1"));
    const auto onSecond = [&player] { return player.currentBlockIndex() == 1 && player.isPlaying(); };
    // Without a mark there is nowhere to click, so the step holds only if playing has reached the
    // second block by itself.
    if (run.demo.blocks.size() >= 2 && !mark) {
        clickFlag = onSecond();
    } else if (run.demo.blocks.size() >= 2 && run.window) {
        co_await floatToFront(run.window);
        QCoro::Task<double> clicking = click(framePoint(*mark, 0.5, 0.5, run.window), run.window);
        co_await std::move(clicking);
        const qint64 from = Clock::shared().elapsedMs();
        // Up to 60 looks with 50 ms between them, so about 3 s at the longest. Once the second
        // block is playing, the remaining passes go by without a pause, and elapsedMs stays close
        // to the time it took.
        for (int pass = 0; pass < 60; ++pass)
            if (!onSecond())
                co_await pause(50, &app);
        f.elapsedMs = int(Clock::shared().elapsedMs() - from);
        clickFlag = onSecond();
    } else if (run.demo.blocks.size() >= 2) {
        clickFlag = false;
    }
    // The details are gathered before stop(), which would change the time, the block and the
    // playing state they describe.
    f.time = player.time();
    for (const DemoBlock &block : run.demo.blocks)
        f.blockLengths << block.end - block.start;
    f.hit = QStringLiteral("none");
    if (mark && run.window)
        if (QWidget *hit = run.window->childAt(mark->center().toPoint()))
            f.hit = QString::fromLatin1(hit->metaObject()->className());
    f.block = player.currentBlockIndex();
    f.playing = player.isPlaying();
    f.mark = mark;
    if (run.window) {
        f.windowWidth = run.window->frameGeometry().width();
        f.windowHeight = run.window->frameGeometry().height();
        // Dialogs on show are counted because one lying over the page could have taken the click.
        for (const QDialog *dialog : run.window->findChildren<QDialog *>())
            f.sheets += dialog->isVisible() ? 1 : 0;
    }
    f.dimmed = app.windows().pageCovered();
    // Stopped first and only then allowed to sound again, so nothing is heard in between.
    player.stop();
    player.silentForTest = false;
    if (run.window)
        windowLevelNormal(run.window);
    const DemoNote note = demoPlayNote(run.pageFlag, playFlag, clickFlag, clickDetails(f));
    run.checks.note(note.text, note.holds);
}

// One edit on the page, its test, and its undo.
struct DemoEditStep
{
    QString title;
    std::function<void()> edit;
    std::function<bool(const Demo &)> done;
};

// Runs one edit and takes it straight back. The first reading decides whether the edit landed, the
// second whether the undo restored the demo.
QCoro::Task<QString> demoCheckRunEdit(DemoRun &run, const DemoEditStep &step)
{
    AppModel &app = run.app;
    DemoActions &demos = app.demoActions();
    const std::optional<Demo> before = demos.demo(run.demo.id);
    // Taken right before the edit, so the undo below can tell a step made by this edit from an
    // older one.
    const UndoFloor own(app.songs());
    step.edit();
    co_await pause(150, &app);
    const std::optional<Demo> read = demos.demo(run.demo.id);
    // When the demo can't be read, the test gets an empty one with a fresh ID, so step.done has no
    // missing demo to deal with.
    Demo empty;
    empty.id = QUuid::createUuid();
    const bool done = step.done(read ? *read : empty);
    demoCheckUndoOwn(app.songs(), own);
    co_await pause(150, &app);
    // Compares the whole record, so an undo that restores the edited field but disturbs another
    // still counts as failed.
    const bool undone = demos.demo(run.demo.id) == before;
    co_return editResult(step.title, done, undone);
}

// The edit and its test for one of the page's edits.
DemoEditStep demoCheckEditStep(DemoEdit kind, DemoEdits &edits, const Demo &demo, const std::optional<DemoTake> &take,
                               const std::optional<Snippet> &added, double memoLength)
{
    const QUuid demoID = demo.id;
    const DemoBlock first = demo.blocks.first();
    const qsizetype blocks = demo.blocks.size();
    // A null ID when there is a single block. The remove step has no target then, which is why
    // demoEditsToRun is told the number of blocks.
    const QUuid second = blocks >= 2 ? demo.blocks.at(1).id : QUuid();
    DemoEditStep step;
    step.title = demoEditTitle(kind);
    switch (kind) {
    case DemoEdit::move:
        // The target is the number of blocks, one past the last index: with A, B, C it is 3, and
        // the expected order is B, C, A.
        step.edit = [&edits, first, demoID, blocks] { edits.moveBlock(first.id, demoID, int(blocks)); };
        step.done = [first](const Demo &d) { return !d.blocks.isEmpty() && d.blocks.last().id == first.id; };
        break;
    case DemoEdit::trim:
        // The end asked for lies 5 s past the memo on purpose. For a block starting at 2.0 s in a
        // 30 s memo it asks for 2.43 to 35, and trimLanded gets the length to judge where the
        // edges came to rest.
        step.edit = [&edits, first, demoID, memoLength] {
            edits.trimBlock(first.id, demoID, first.start + 0.43, memoLength + 5);
        };
        step.done = [first, memoLength](const Demo &d) { return trimLanded(d, first.id, first.start, memoLength); };
        break;
    case DemoEdit::swap:
        // `take` is read without a test, so this kind may run only when there is one. The block is
        // looked up by its own ID, which has to survive the swap while its memo changes.
        step.edit = [&edits, first, demoID, take] { edits.swapTake(*take, first.id, demoID); };
        step.done = [first, take](const Demo &d) {
            for (const DemoBlock &b : d.blocks)
                if (b.id == first.id)
                    return b.memoID == take->memoID;
            return false;
        };
        break;
    case DemoEdit::remove:
        step.edit = [&edits, demoID, second] { edits.removeBlock(second, demoID); };
        step.done = [second](const Demo &d) {
            return std::none_of(d.blocks.cbegin(), d.blocks.cend(), [&](const DemoBlock &b) { return b.id == second; });
        };
        break;
    case DemoEdit::add:
        step.edit = [&edits, demoID, added] { edits.addSnippet(*added, demoID); };
        // The count is needed as well as the snippet: the demo's last block may already come from
        // the same snippet, and then the first test would hold without an edit.
        step.done = [added, blocks](const Demo &d) {
            return !d.blocks.isEmpty() && d.blocks.last().snippetID == added->id && d.blocks.size() == blocks + 1;
        };
        break;
    case DemoEdit::rename:
        step.edit = [&edits, demoID] { edits.renameDemo(demoID, QStringLiteral("Rough one")); };
        step.done = [](const Demo &d) { return d.name == QLatin1String("Rough one"); };
        break;
    }
    return step;
}

QCoro::Task<> demoCheckEdits(DemoRun &run)
{
    AppModel &app = run.app;
    DemoActions &demos = app.demoActions();
    const DemoBlock first = run.demo.blocks.first();
    const auto memo = app.songs().memos().constFind(first.memoID);
    // The block's own end is handed over as well, for a memo that is missing or has no duration.
    const double length =
        trimMemoLength(memo == app.songs().memos().cend() ? std::nullopt : memo->duration, first.end);
    QList<DemoTake> others = demos.demoTakes(first.part, run.song.id);
    // Takes from the block's own memo are left out, because the swap is judged by the memo ID and
    // would seem to succeed without a change.
    others.removeIf([&first](const DemoTake &t) { return t.memoID == first.memoID; });
    const std::optional<DemoTake> take = others.isEmpty() ? std::nullopt : std::optional(others.first());
    const QList<Snippet> snippets = app.study().snippetsForSong(run.song.id);
    const std::optional<Snippet> added = snippets.isEmpty() ? std::nullopt : std::optional(snippets.first());
    QStringList results;
    for (DemoEdit kind : demoEditsToRun(run.demo.blocks.size(), take.has_value(), added.has_value())) {
        // Each step is built from run.demo as first built, which is right only because
        // demoCheckRunEdit undid the edit before it.
        const DemoEditStep step = demoCheckEditStep(kind, demos.edits(), run.demo, take, added, length);
        QCoro::Task<QString> running = demoCheckRunEdit(run, step);
        results << co_await std::move(running);
    }
    const DemoNote note = editsNote(results);
    run.checks.note(note.text, note.holds);
}

QCoro::Task<> demoCheckExport(DemoRun &run)
{
    AppModel &app = run.app;
    DemoExportFindings f;
    // A fresh private folder, removed with everything in it; never a folder of the user's.
    if (const Result<QString> folder = makeTempFolder(QStringLiteral("s25-demo-"))) {
        // The file is named and measured before the folder goes. If the folder, the export or the
        // probe fails, the findings keep their starting values and the note is still written.
        QCoro::Task<std::optional<QString>> exporting = app.demoActions().exportDemo(run.demo, run.song.id, *folder);
        const std::optional<QString> written = co_await std::move(exporting);
        if (written) {
            f.file = QFileInfo(*written).fileName();
            if (const Result<audio::AudioInfo> info = audio::probe(*written))
                f.seconds = info->duration;
        }
        removeTreeNoFollow(*folder);
    }
    // The refusal writes nothing: it only says no.
    f.refused = app.folder() ? refuseIfReadFolder(app, *app.folder()) : true;
    // The song's own naming style comes first; the app's current scheme applies only when it has
    // none.
    f.style = SongNaming::shared().style(run.song.id).value_or(currentNamingScheme(app.defaults()));
    f.styleNames = demoStyleNames();
    f.expectedSeconds = DemoAudio::expectedLength(run.demo).seconds;
    f.demoCount = run.demoCount;
    const DemoNote note = exportNote(f);
    run.checks.note(note.text, note.holds);
}

QCoro::Task<> demoCheckStretchMenu(DemoRun &run, const Memo &memo)
{
    AppModel &app = run.app;
    MemoStudy &study = app.study().study();
    app.study().openMemoStudy(memo);
    co_await waitForMemoScreen(app, 2);
    // The length is kept at 2 s or more so the selection has some width, and a missing or zero
    // duration counts as 4. A 1.2 s memo gives 2; a 40 s one keeps 40 and is selected from 10 to
    // 30.
    const double L = memo.duration && *memo.duration > 0 ? std::max(*memo.duration, 2.0) : 4.0;
    study.setSelection(TimeRange{0.25 * L, 0.75 * L});
    co_await pause(300, &app);
    QCoro::Task<std::optional<QRectF>> looking = waitForMark(QStringLiteral("timeline"), 3);
    const std::optional<QRectF> timeline = co_await std::move(looking);
    QStringList titles;
    if (timeline && run.window) {
        const double s = InterfaceScale::shared().value();
        // Aims at the middle of the selection, L / 2. Downwards it is 18 scaled units plus half of
        // whatever the timeline has beyond timelineHeight(0, s): at scale 1 with 20 to spare, 18 +
        // 10 = 28 below the top.
        const QPointF point(timeline->left() + study.x(L / 2, timeline->width()),
                            timeline->top() + 18 * s + (timeline->height() - timelineHeight(0, s)) / 2);
        QCoro::Task<QStringList> menu =
            rightClickMenuTitles(windowPointFromWidgetPoint(run.window, point), run.window);
        titles = co_await std::move(menu);
    }
    // The menu may still be open after its titles were read, so it is closed before the selection
    // and the memo screen are.
    if (BrandMenuController *open = BrandMenuController::current())
        open->close(false, QString());
    co_await pause(150, &app);
    const DemoNote note = stretchMenuNote(titles);
    run.checks.note(note.text, note.holds);
    study.setSelection(std::nullopt);
    if (app.showingBigPlayer())
        app.navigation().closeMemoScreen();
    co_await pause(300, &app);
}

// Removes the demo's first memo from the app and looks for blocks of it in the demo, then undoes
// that and looks again.
QCoro::Task<> demoCheckRemoveMemo(DemoRun &run, const QString &memoID)
{
    AppModel &app = run.app;
    DemoActions &demos = app.demoActions();
    const UndoFloor own(app.songs());
    app.songsPage().removeFromApp({memoID});
    co_await pause(300, &app);
    // A demo that can't be read counts as not having the memo, so the second reading proves both
    // that the demo is there and that the memo's block is back.
    const auto hasMemo = [&memoID](const std::optional<Demo> &d) {
        return d && std::any_of(d->blocks.cbegin(), d->blocks.cend(),
                                [&](const DemoBlock &b) { return b.memoID == memoID; });
    };
    const bool out = !hasMemo(demos.demo(run.demo.id));
    demoCheckUndoOwn(app.songs(), own);
    co_await pause(400, &app);
    const bool back = hasMemo(demos.demo(run.demo.id));
    const DemoNote note = removeMemoNote(out, back);
    run.checks.note(note.text, note.holds);
    app.backFromSongPage();
    co_await pause(300, &app);
}

QCoro::Task<> demoCheckDelete(DemoRun &run)
{
    AppModel &app = run.app;
    DemoActions &demos = app.demoActions();
    // Gives the IDs in shelf order, so comparing two lists also notices snippets that changed
    // places.
    const auto shelfIDs = [&app, &run] {
        QList<QUuid> ids;
        for (const Snippet &s : app.study().snippetsForSong(run.song.id))
            ids << s.id;
        return ids;
    };
    const QList<QUuid> before = shelfIDs();
    const UndoFloor own(app.songs());
    demos.edits().deleteDemo(run.demo.id);
    co_await pause(300, &app);
    // Both readings come before the undo: the demo must be gone while the shelf is untouched.
    // Afterwards only the demo's return is checked.
    const bool gone = !demos.demo(run.demo.id);
    const bool kept = shelfIDs() == before;
    demoCheckUndoOwn(app.songs(), own);
    co_await pause(300, &app);
    const bool back = demos.demo(run.demo.id).has_value();
    const DemoNote note = deleteDemoNote(before.size(), gone, kept, back);
    run.checks.note(note.text, note.holds);
}

QCoro::Task<> demoCheckFewerParts(DemoRun &run)
{
    AppModel &app = run.app;
    DemoActions &demos = app.demoActions();
    SongsModel &songs = app.songs();
    std::optional<QUuid> other;
    // Looks for another song with two memos or more, no take plan and an empty shelf, so the
    // search for takes can be expected to end in a message. If the library has none, the step ends
    // without a note.
    for (const Song &song : songs.state().songs)
        if (song.id != run.song.id && songs.memosOfSong(song.id).size() >= 2 && !demos.demoTakePlan(song.id) &&
            app.study().snippetsForSong(song.id).isEmpty()) {
            other = song.id;
            break;
        }
    if (!other)
        co_return;
    const QUuid songID = *other;
    demos.findDemoTakes(songID);
    const std::function<bool()> idle = [&demos, &songID] { return !demos.builds().isBusy(songID); };
    co_await waitUntil(60, idle, &app);
    const DemoNote note = fewerPartsNote(demoCheckMessage(app, songID));
    run.checks.note(note.text, note.holds);
    // demoCheckPutBack clears the message of the chosen song only, so this one has to be cleared
    // here.
    demos.builds().setMessage(songID, std::nullopt);
}

} // namespace

bool matchesBestBit(const Snippet &snippet, AppModel &app)
{
    // A snippet whose memo has gone matches nothing, so it counts as a miss in the best bits note.
    const auto memo = app.songs().memos().constFind(snippet.memoID);
    if (memo == app.songs().memos().cend())
        return false;
    return snippetCoversBestBit(snippet, app.goodBitsModel().goodBits(*memo),
                                DemoTakes::audibleRange(memo->duration, readWaveformFile(memo->id)));
}

QCoro::Task<bool> session25DemoTest(AppModel &model)
{
    // Built first, so that its undo floor lies below the labels demoCheckPickSong may add.
    DemoRun run(model);
    AppModel &app = model;
    run.checks.note(QStringLiteral("the order a demo plays its parts in (examples)"), demoOrderExamplesHold());
    run.window = mainWindowForTests();
    if (!run.window)
        co_return false;
    const std::optional<Song> song = demoCheckPickSong(run);
    if (!song) {
        harnessNote(QString::fromLatin1(kDemoNoSongLine));
        co_return false;
    }
    run.song = *song;
    const QUuid songID = song->id;
    DemoActions &demos = app.demoActions();
    const QSet<QString> partsBefore = demos.demoParts(songID);
    // The state at the start is recorded before takes are found or a demo is built;
    // demoCheckPutBack treats what isn't recorded here as the check's own.
    for (const Demo &d : demos.demos(songID))
        run.demosBefore.insert(d.id);
    run.shelfBefore = app.study().snippetsForSong(songID);
    const MarksFile &marksNow = app.study().marks().file();
    const QString key = demoCheckSongKey(songID);
    if (marksNow.order.contains(key))
        run.orderBefore = marksNow.order.value(key);

    app.openSong(songID, true);
    co_await pause(800, &app);
    // Read before takes are found, so it tells how the page looked with the shelf as it was.
    const bool sectionShown = markExists(QStringLiteral("snippets:section:") + key);
    const std::optional<DemoTakePlan> plan = demos.demoTakePlan(songID);
    // Takes are looked for only when the shelf is empty. Otherwise the demo is built from the
    // snippets already there, run.found stays empty, and the two take notes are left out.
    if (run.shelfBefore.isEmpty())
        co_await demoCheckFindTakes(run, plan);

    const bool built = co_await demoCheckBuild(run, sectionShown, partsBefore);
    // The later steps read run.demo and its first block, so without a demo the check puts things
    // back and reports what it has.
    if (!built) {
        demoCheckPutBack(run);
        co_return run.checks.report(kDemoTitle);
    }
    co_await demoCheckSound(run);
    co_await demoCheckOpenAndPlay(run);

    co_await demoCheckClickSecond(run);
    co_await demoCheckEdits(run);
    co_await demoCheckExport(run);
    const QString firstMemo = run.demo.blocks.first().memoID;
    const auto memo = app.songs().memos().constFind(firstMemo);
    if (memo != app.songs().memos().cend()) {
        // A copy, because the iterator may not stay good while the steps below wait and the models
        // change.
        const Memo found = *memo;
        app.navigation().showTab(AppTab::all);
        co_await pause(300, &app);
        co_await demoCheckStretchMenu(run, found);
    }
    // Removing the memo comes before deleting, since it needs the demo in place; the delete step
    // then relies on that removal having been undone.
    co_await demoCheckRemoveMemo(run, firstMemo);
    co_await demoCheckDelete(run);
    co_await demoCheckFewerParts(run);

    // Put back before the report, so the library is restored whatever the verdict turns out to be.
    demoCheckPutBack(run);
    app.navigation().showTab(AppTab::home);
    co_return run.checks.report(kDemoTitle);
}

} // namespace vellory
