/*
 * Runs the memo screen check: it picks a song and memo, silences the real player, works through
 * the first four stages here, then hands the same run to the mark stages and to the hint stages,
 * which write the report. One MemoScreen25Run passes by reference through every stage and gathers
 * the notes, so the order matters. The back pill and title stages each end with the memo screen
 * open again, which is the state the next stage reads. The tabs stage finds the memo that the
 * chapters stage needs and tells whether that stage can run. Clicks land where the screen's frame
 * marks say a control is, and fixed pauses let the screen settle between steps.
 */
#include "selfcheck/session25-part1/memo_screen25_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_player.h"
#include "model/playing/playing_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/study/study_actions.h"
#include "platform/harness_note.h"
#include "playback/player.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session25-part1/memo_screen25_notes.h"
#include "selfcheck/session25-part1/memo_screen25_run.h"
#include "selfcheck/session25-part1/probes.h"
#include "selfcheck/session26/part_d_waits.h"
#include "songs/songs_model.h"
#include "study/memo_study.h"
#include "ui/design/environment/film_director.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace vellory {
namespace {

const char kScreen25NeedsLine[] = "Memo screen 25 test: needs a memo over 15 seconds in a song. Holds: false";

// Null when the model's player is not an OwnedPlayer. Callers must allow for that: the silencing
// then does nothing and the live time falls back to the seam's own.
Player *screen25RealPlayer(AppModel &app)
{
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    return owned ? &owned->real() : nullptr;
}

// The focus widget when it is a text field taking typing.
QWidget *screen25TypingField()
{
    // With no focus widget all three casts give null, so the result is null as well.
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        return focus;
    return nullptr;
}

// Both halves count: the setting must be on and the memo must have chapters. The chapters stage
// relies on this to tell "hidden" from "has none".
bool chaptersShownFor(const Memo &memo, AppModel &app)
{
    return app.study().chapterSetting().on() && !app.listening().chapters(memo).isEmpty();
}

// Reads the back pill's name after opening the memo from each place, then clicks the pill once
// over the song's page. The order of the pages is the order of names that backPillNote expects.
QCoro::Task<> backPillStage(MemoScreen25Run &run)
{
    AppModel &app = run.model;
    BackPillFindings f;
    f.songName = run.song.name;
    for (AppTab page : {AppTab::all, AppTab::heard, AppTab::connections, AppTab::home}) {
        co_await openMemoScreen(run, page, false);
        f.names << app.songsPage().backPlaceName();
    }
    // The tab passed here is not used, since the song's page is opened instead.
    co_await openMemoScreen(run, AppTab::songs, true);
    f.fromSongPage = app.songsPage().backPlaceName();
    const std::optional<QRectF> back = markFrame(QStringLiteral("memoscreen:back"));
    f.markThere = back.has_value();
    if (back && run.window)
        co_await click(screen25WindowPoint(back->center(), run.window), run.window);
    co_await pause(400);
    // Going back means all three: the memo screen gone, the Songs tab chosen and the song's page
    // showing. Without a mark no click is sent, the memo screen stays up and this is false.
    f.wentBack = !app.showingBigPlayer() && app.tab() == AppTab::songs && app.showingSongPage();
    const Screen25Note note = backPillNote(f);
    run.checks.note(note.text, note.holds);
    // The title stage looks for its first title on an open memo screen.
    co_await openMemoScreen(run, AppTab::all, false);
}

// Clicks the title in two places and records what the stored title is afterwards. A missing title
// or an opened field is recorded as words in place of the title, which makes titleNote's
// comparison fail.
QCoro::Task<> titleStage(MemoScreen25Run &run)
{
    AppModel &app = run.model;
    QStringList entries;
    for (const QString place : {QStringLiteral("screen"), QStringLiteral("bar")}) {
        if (place == QLatin1String("bar")) {
            // The mini player's title is wanted next, so the memo is set playing before the memo
            // screen closes.
            co_await playAndWait(run, 1.0);
            app.navigation().closeMemoScreen();
            co_await pause(600);
        }
        const std::optional<QRectF> title = markFrame(QStringLiteral("memotitle:") + place);
        if (!title || !run.window) {
            entries << place + QStringLiteral(": no title");
            continue;
        }
        co_await click(screen25WindowPoint(QPointF(title->left() + 20, title->center().y()), run.window), run.window);
        co_await pause(700);
        if (QWidget *field = screen25TypingField()) {
            // Escape (0x1b) goes to the field's own window, so that the field doesn't stay open
            // into the next place.
            sendKeyPress(53, QString(QChar(0x1b)), field->window());
            entries << place + QStringLiteral(": a field opened");
            continue;
        }
        entries << app.songs().memos().value(run.memo.id).title;
    }
    run.player.unload();
    // If a click did change the title, the memo gets its first title back, so the check leaves the
    // library's name as it found it.
    const auto now = app.songs().memos().constFind(run.memo.id);
    if (now == app.songs().memos().cend() || now->title != run.memo.title)
        app.songs().renameMemo(run.memo.id, run.memo.title);
    const Screen25Note note = titleNote(entries, run.memo.title);
    run.checks.note(note.text, note.holds);
    co_await openMemoScreen(run, AppTab::all, false);
}

// Gives whether stage 4 follows.
QCoro::Task<bool> tabsStage(MemoScreen25Run &run)
{
    AppModel &app = run.model;
    // Asked for in the order Snippets, Notes, Chapters, which is how tabsNote reads the flags by
    // index.
    const QList<std::optional<QRectF>> frames =
        memoTabFrames({QStringLiteral("Snippets"), QStringLiteral("Notes"), QStringLiteral("Chapters")});
    TabFindings f;
    f.present = shownFlags(frames);
    f.chaptersShown = chaptersShownFor(run.memo, app);
    // The tabs are in order when their left edges, taken in the asked order, are already sorted:
    // 10, 80, 150 holds, while 80, 10, 150 does not. A tab that isn't shown doesn't count against
    // the order.
    QList<double> lefts = shownLefts(frames);
    QList<double> sorted = lefts;
    std::sort(sorted.begin(), sorted.end());
    f.inOrder = lefts == sorted;
    f.openTab = studyTabName(run.study.tab());
    const Screen25Note note = tabsNote(f);
    run.checks.note(note.text, note.holds);

    // Searches the whole library, since the memo under test may have no chapters. The result stays
    // in the run for the chapters stage.
    run.chaptersMemo = firstMemoWithChapters(app.songs().allMemos(), app);
    if (!run.chaptersMemo)
        run.checks.add(QStringLiteral("no memo with chapters in this library: the Chapters tab check is left to the copy "
                                      "of the recordings"));
    app.navigation().closeMemoScreen();
    co_await pause(300);
    co_return run.chaptersMemo.has_value();
}

// Needs run.chaptersMemo to be set, as it is read without a test. The caller makes sure of it by
// running this only when tabsStage gave true.
QCoro::Task<> chaptersStage(MemoScreen25Run &run)
{
    AppModel &app = run.model;
    const Memo memo = *run.chaptersMemo;
    app.study().openMemoStudy(memo);
    co_await waitForMemoScreen(app, 2);
    co_await pause(600);
    const bool shown = markExists(QStringLiteral("memotab:Chapters")) && markExists(QStringLiteral("timeline:strip"));
    app.study().chapterSetting().setOn(false);
    co_await pause(500);
    FrameMarks::shared().removeMark(QStringLiteral("memotab:Chapters"));
    FrameMarks::shared().removeMark(QStringLiteral("timeline:strip"));
    co_await pause(300);
    // Off must hide the chapters without losing them: the first half turns false to true through
    // the setting, while the second asks the listening model for the same chapters again.
    const bool hiddenAndKept = !chaptersShownFor(memo, app) && !app.listening().chapters(memo).isEmpty();
    app.study().chapterSetting().setOn(true);
    co_await pause(500);
    const bool back = chaptersShownFor(memo, app);
    const Screen25Note note = chaptersNote(shown, hiddenAndKept, back);
    run.checks.note(note.text, note.holds);
    app.navigation().closeMemoScreen();
    co_await pause(300);
}

// Puts the player's sound back on however the run ends.
struct Screen25Silence
{
    // Made after the memo is picked, so a run that ends early never touches the player. As a local
    // of the test's coroutine it lasts across every wait, until the report is done.
    explicit Screen25Silence(AppModel &app) : player(screen25RealPlayer(app))
    {
        if (player)
            player->silentForTest = true;
    }
    ~Screen25Silence()
    {
        if (player)
            player->silentForTest = false;
    }
    Player *player;
};

} // namespace

QPointF screen25WindowPoint(QPointF markPoint, const QWidget *window)
{
    // framePoint takes a frame, so the point goes in as a rectangle of no size.
    return framePoint(QRectF(markPoint, QSizeF(0, 0)), 0, 0, window);
}

double screen25LiveTime(AppModel &app)
{
    if (Player *real = screen25RealPlayer(app))
        return real->liveTime();
    return app.player().currentTime();
}

QCoro::Task<> playAndWait(MemoScreen25Run &run, double from)
{
    // Running out of the 2 s is not reported here. Callers find out from their own reading of the
    // player or the screen.
    run.model.playing().play(run.memo, from);
    PlayerSeam &player = run.player;
    const auto playing = [&player] { return player.playing(); };
    co_await waitUntil(2, playing);
}

QCoro::Task<> openMemoScreen(MemoScreen25Run &run, AppTab from, bool viaSongPage)
{
    AppModel &app = run.model;
    // Closing first makes each call a fresh opening, which the hint counts and the back pill's
    // name depend on.
    app.navigation().closeMemoScreen();
    co_await pause(200);
    if (viaSongPage)
        app.openSong(run.song.id, true);
    else
        app.navigation().showTab(from);
    co_await pause(500);
    app.study().openMemoStudy(run.memo);
    QElapsedTimer opened;
    opened.start();
    // Polls every 50 ms for at most 2 s, then goes on whether or not the screen came. The last
    // pause gives the marks time to appear.
    while (!app.showingBigPlayer() && opened.elapsed() < 2000)
        co_await pause(50);
    co_await pause(400);
}

QCoro::Task<bool> session25MemoScreenTest(AppModel &app)
{
    const QPointer<QWidget> window = mainWindowForTests();
    // Stays empty without a main window too, so that case ends with the same "needs" line and
    // false.
    std::optional<std::pair<Song, Memo>> pick;
    if (window)
        pick = memoScreen25Pick(app.songs().state().songs,
                                [&app](const QUuid &id) { return app.songs().memosOfSong(id); });
    if (!pick) {
        harnessNote(QString::fromUtf8(kScreen25NeedsLine));
        co_return false;
    }
    const Screen25Silence silence(app);
    // The values follow the member order of MemoScreen25Run. Reading the duration is allowed
    // because memoScreen25Pick gives only memos whose duration is known.
    MemoScreen25Run run{app, window, {}, app.study().study(), app.player(), pick->first, pick->second,
                        *pick->second.duration, std::nullopt};
    co_await backPillStage(run);
    co_await titleStage(run);
    if (co_await tabsStage(run))
        co_await chaptersStage(run);
    co_await memoScreen25MarkStages(run);
    co_return co_await memoScreen25HintStagesAndReport(run);
}

} // namespace vellory
