/*
 * Clicks and hovers over song links in the live window and judges them by what changed in the app.
 * The test puts the window in a known state, finds a memo whose link mark lies inside the page,
 * and lets clickSongLink compare the player and the link's open counter before and after. The
 * measured values go to the songLink...Note functions, which touch no window and turn numbers into
 * a report line and a verdict. Marks, looked up by name, are how links are found, so old ones are
 * removed before a page is judged by them.
 */
#include "selfcheck/session24/song_link_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/app_services.h"
#include "model/windows/windows_model.h"
#include "model/navigation/navigation_model.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/windows.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/songs/song_link.h"
#include "model/memolist/memo_list_model.h"
#include "model/playing/playing_model.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

QString linkTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The key has to match a mark's name exactly. Kind is "row" for list rows and "bar" for the player
// bar, so a row for memo 7 gives "songlink:row:7".
QString linkMark(const QString &kind, const QString &memoID)
{
    return QStringLiteral("songlink:") + kind + QLatin1Char(':') + memoID;
}

bool rowLinkOnScreen(const QRectF &pageArea, const QString &memoID)
{
    return songLinkMarkOnScreen(markFrame(linkMark(QStringLiteral("row"), memoID)), pageArea);
}

// All three conditions are needed: a selected song alone doesn't show that its page is up, and a
// song page alone could be another song's.
bool songPageShowing(AppModel &app, const QUuid &songID)
{
    return app.tab() == AppTab::songs && app.showingSongPage() && app.songs().selectedSongID() == songID;
}

// Returns a copy of the first memo, in list order, whose row link is fully visible. A negative
// limit searches the whole list; a limit of 40 on a list of 12 looks at 12.
std::optional<Memo> firstOnScreen(const QRectF &pageArea, const QList<Memo> &memos, qsizetype limit = -1)
{
    const qsizetype count = limit < 0 ? memos.size() : std::min(limit, memos.size());
    for (qsizetype i = 0; i < count; ++i)
        if (rowLinkOnScreen(pageArea, memos.at(i).id))
            return memos.at(i);
    return std::nullopt;
}

// The reference parameters aren't copied into the coroutine. Callers must co_await it in the same
// expression, which keeps their temporary strings alive until it finishes.
QCoro::Task<> clickSongLink(const Memo &memo, const QString &place, const QString &kind, AppModel &app,
                            Session24Tests::Checks &checks, QWidget *window)
{
    // For a memo in no song, value() gives a default pair that looks like any other, so membership
    // is asked separately.
    const auto song = app.songs().songByMemo().value(memo.id);
    const bool inSong = app.songs().songByMemo().contains(memo.id);
    const std::optional<QRectF> frame = markFrame(linkMark(kind, memo.id));
    if (!inSong || !frame) {
        checks.note(place + QStringLiteral(": the link for ") + memo.title + QStringLiteral(" is on screen"), false);
        co_return;
    }
    PlayerSeam &player = app.player();
    // Taken before the click. The open counter is a running total, so only its rise says what this
    // click did.
    const std::optional<QString> playingBefore = player.currentID();
    const bool playsBefore = player.playing();
    const qint64 opensBefore = SongLink::openCount();
    co_await click(framePoint(*frame, 0.5, 0.5, window), window);
    SongLinkClick found;
    found.place = place;
    found.songName = song.second;
    found.memoTitle = memo.title;
    found.opened = co_await waitUntil(2, [&app, &song] { return songPageShowing(app, song.first); });
    // Waiting on after the page shows lets late effects, such as a second open or a selection, be
    // counted too.
    co_await pause(300);
    found.opens = SongLink::openCount() - opensBefore;
    found.selected = app.songs().selectedMemoIDs().size();
    found.playingMemoKept = player.currentID() == playingBefore && player.playing() == playsBefore;
    found.panelClosed = !app.detail().has_value();
    const SongLinkNote note = songLinkClickNote(found);
    checks.note(note.text, note.holds);
}

// The widget under the real pointer shows the pointing hand.
bool handUnderPointer()
{
    // widgetAt gives null when the pointer isn't over one of this application's widgets, and that
    // counts as no hand.
    const QWidget *under = QApplication::widgetAt(QCursor::pos());
    return under && under->cursor().shape() == Qt::PointingHandCursor;
}

QCoro::Task<> hoverStep(Session24Tests::Checks &checks, QWidget *window, QRectF pageArea, const QList<Memo> &inSong)
{
    const std::optional<Memo> memo = firstOnScreen(pageArea, inSong);
    if (!memo)
        co_return;
    const std::optional<QRectF> frame = markFrame(linkMark(QStringLiteral("row"), memo->id));
    if (!frame)
        co_return;
    const qint64 hoversBefore = SongLink::hoverCount();
    const QPointF point = framePoint(*frame, 0.5, 0.5, window);
    QElapsedTimer started;
    // The clock starts before the pointer is moved, so the delay includes the move itself.
    started.start();
    warpRealPointer(window, point);
    postMouseEvent(MouseAction::moved, window, point + QPointF(1, 0));
    const bool underlined = co_await waitUntil(1, [&hoversBefore] { return SongLink::hoverCount() > hoversBefore; });
    // Read before the pause below, which would otherwise add to the delay. The wait runs well past
    // the 100 ms limit so that a slow underline is reported with its time.
    const qint64 delay = started.elapsed();
    co_await pause(150);
    saveSnapshot(QStringLiteral("s24-song-link-hover"), false);
    const SongLinkNote note = songLinkHoverNote(underlined, delay, handUnderPointer());
    checks.note(note.text, note.holds);
}

} // namespace

// A partly scrolled link fails. With a page from 100 to 700 down the window, the mark must lie
// between 104 and 696, edges included; sideways there is no margin.
bool songLinkMarkOnScreen(const std::optional<QRectF> &mark, const QRectF &pageArea)
{
    if (!mark)
        return false;
    const QRectF inside = pageArea.adjusted(0, 4, 0, -4);
    return mark->left() >= inside.left() && mark->right() <= inside.right() && mark->top() >= inside.top() &&
           mark->bottom() <= inside.bottom();
}

SongLinkNote songLinkClickNote(const SongLinkClick &click)
{
    const QString text = click.place + QStringLiteral(": a click on ") + click.songName + QStringLiteral(" under ") +
                         click.memoTitle + QStringLiteral(" opens that song (") + linkTrueFalse(click.opened) +
                         QStringLiteral("), once (") + QString::number(click.opens) +
                         QStringLiteral("); the row isn't selected (") + QString::number(click.selected) +
                         QStringLiteral(" selected), nothing starts playing, no panel opens");
    // The text shows no measured value for the last two conditions, so a failed line whose figures
    // look right points to playback or the side panel.
    return {text, click.opened && click.opens == 1 && click.selected == 0 && click.playingMemoKept && click.panelClosed};
}

// With no loose memo there is nothing to prove, so 0 and 0 fails while 3 and 0 holds.
SongLinkNote songLinkLooseNote(qsizetype loose, qsizetype linked)
{
    return {QStringLiteral("a memo in no song has no link (") + QString::number(loose) +
                QStringLiteral(" loose memos, ") + QString::number(linked) + QStringLiteral(" with a link)"),
            loose > 0 && linked == 0};
}

SongLinkNote songLinkHoverNote(bool underlined, qint64 delayMs, bool hand)
{
    return {QStringLiteral("in front, the real pointer over a link: it is underlined ") + QString::number(delayMs) +
                QStringLiteral(" ms after the pointer arrives, and the pointer is the hand (") + linkTrueFalse(hand) +
                QStringLiteral(")"),
            underlined && hand && delayMs <= 100};
}

QCoro::Task<bool> session24SongLinkTest(AppModel &app)
{
    // The pointer turns null if the window is destroyed while the test is suspended.
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    Session24Tests::Checks checks;
    NavigationModel &navigation = app.navigation();
    resizeMainWindow(1280, 820);
    // clickSongLink expects no selection and no panel after the click, not merely no change, so
    // leftovers from earlier use would fail it.
    app.player().unload();
    app.memoListArea().clearTicks();
    app.setDetail(std::nullopt);
    navigation.showTab(AppTab::all);
    co_await pause(900);

    QList<Memo> inSong;
    for (const Memo &memo : app.songs().allMemos())
        if (app.songs().songByMemo().contains(memo.id))
            inSong << memo;

    if (const std::optional<Memo> memo = firstOnScreen(app.windows().outsideDrop().pageArea(), inSong))
        co_await clickSongLink(*memo, QStringLiteral("All"), QStringLiteral("row"), app, checks, window);
    else
        checks.note(QStringLiteral("All: a row in a song is on screen"), false);

    QList<Memo> loose;
    for (const Memo &memo : app.songs().allMemos())
        if (!app.songs().songByMemo().contains(memo.id))
            loose << memo;
    // Old marks go first, then the page is left and shown again, so a mark found afterwards was
    // made by this showing. Without the removal, one left from earlier would count as a link.
    for (const Memo &memo : std::as_const(loose))
        FrameMarks::shared().removeMark(linkMark(QStringLiteral("row"), memo.id));
    navigation.showTab(AppTab::home);
    co_await pause(500);
    navigation.showTab(AppTab::all);
    co_await pause(900);
    const qsizetype linked = std::count_if(loose.cbegin(), loose.cend(), [](const Memo &memo) {
        return markExists(linkMark(QStringLiteral("row"), memo.id));
    });
    const SongLinkNote looseNote = songLinkLooseNote(loose.size(), linked);
    checks.note(looseNote.text, looseNote.holds);

    // Home and All both use the "row" kind, so a position recorded on All could otherwise be taken
    // for a row on Home.
    for (const Memo &memo : app.songs().allMemos())
        FrameMarks::shared().removeMark(linkMark(QStringLiteral("row"), memo.id));
    navigation.showTab(AppTab::home);
    co_await pause(900);
    if (const std::optional<Memo> memo = firstOnScreen(app.windows().outsideDrop().pageArea(), inSong, 40))
        co_await clickSongLink(*memo, QStringLiteral("Home, Latest"), QStringLiteral("row"), app, checks, window);
    else
        checks.add(QStringLiteral("Home, Latest: no memo in a song among the five on screen"));

    navigation.showTab(AppTab::all);
    co_await pause(700);
    if (!inSong.isEmpty()) {
        const Memo first = inSong.first();
        app.playing().play(first);
        co_await waitUntil(2, [&app, &first] { return app.player().currentID() == first.id; });
        // togglePlay would start a paused player, hence the test. Pausing first also means that a
        // click which starts playback shows up as a change.
        if (app.player().playing())
            app.player().togglePlay();
        co_await pause(500);
        co_await clickSongLink(first, QStringLiteral("the player bar"), QStringLiteral("bar"), app, checks, window);
    }

    const QString frontNote =
        QStringLiteral("the underline and the hand under a real pointer are for the front batch (-devSongLinkHover YES)");
    if (!selfCheckSwitchOn(QStringLiteral("devSongLinkHover"))) {
        checks.add(frontNote);
    } else if (!onHarnessDisplay()) {
        // The real pointer moves only on the harness's own display.
        checks.skip(QStringLiteral("the underline and the hand under a real pointer"),
                    QStringLiteral("not on the harness's own display"));
    } else {
        // Plain statements: a co_await inside a condition is miscompiled here.
        const bool inFront = co_await bringToFront(window);
        if (inFront) {
            navigation.showTab(AppTab::all);
            co_await pause(900);
            co_await hoverStep(checks, window, app.windows().outsideDrop().pageArea(), inSong);
        } else {
            checks.add(frontNote);
        }
    }

    app.player().unload();
    navigation.showTab(AppTab::home);
    co_return checks.report(QStringLiteral("Song link test"));
}

} // namespace vellory
