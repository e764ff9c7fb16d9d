/*
 * Resizes the main window, clicks and types its way through the All tab and the memo screen, and
 * turns what it reads back into claims that each carry a true or false. The coroutine at the end
 * does the clicking, waiting and measuring, while the small functions before it hold the sums and
 * the wording of the claims. Two different rows are found by trial clicks: the second one serves
 * for selecting, opening, closing and the info panel, the first for playback. The steps lean on
 * the state left by the step before, so their order matters. One put-back object holds the
 * window's old frame and has to be told to restore it before each return.
 */
#include "selfcheck/session24-memo/memoscreen/memo_screen_check.h"

#include "app/memo_menu.h"
#include "app/playback_keys.h"
#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_player.h"
#include "model/study/study_actions.h"
#include "model/ticks/memo_ticks.h"
#include "platform/harness_note.h"
#include "playback/player.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/scrolling.h"
#include "songs/songs_model.h"
#include "study/memo_study.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/memo/memo_screen_layout.h"
#include "ui/memos/memo_card_parts.h"
#include "ui/menus/brand_menu_controller.h"
#include "model/tour/tour_state.h"
#include "model/playing/playing_model.h"
#include "model/windows/windows_model.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

QString screenTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
// Cuts toward zero instead of rounding, so 699.9 reads as 699. A claim's text can therefore show
// two equal numbers while the comparison behind it, made on the uncut values, fails.
QString screenWhole(double value) { return QString::number(qint64(std::trunc(value))); }

// A clicked row: its memo and the checks' window point it was clicked at.
struct ClickedRow
{
    Memo memo;
    // Later steps click this point again, so it is good only while the list's scroll offset and
    // the window's frame stay as they were when the row was found.
    QPointF point;
};

// The real player behind the model's seam, when there is one.
Player *realPlayerOf(AppModel &app)
{
    // The cast gives null when the seam holds another kind of player, so callers must test the
    // result before using it.
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    return owned ? &owned->real() : nullptr;
}

// What the run set up and puts back at every ending.
class MemoScreenPutBack
{
public:
    // Reads the window's frame at construction, so the object has to be made before the first
    // setGeometry; made later, it would save the test's own frame. The window must not be null
    // here. No destructor restores anything: a new early return in the test has to call putBack()
    // itself.
    MemoScreenPutBack(AppModel &app, QWidget *window) : m_app(app), m_window(window), m_saved(window->geometry())
    {
        if (Player *player = realPlayerOf(app))
            player->silentForTest = true;
        keysWithoutKeyWindow() = true;
    }
    // Sets both test switches to false outright, whatever they were before the run, and unloads
    // the player even when the window is already gone.
    void putBack()
    {
        if (Player *player = realPlayerOf(m_app))
            player->silentForTest = false;
        keysWithoutKeyWindow() = false;
        m_app.player().unload();
        if (m_window) {
            m_window->setGeometry(m_saved);
            m_window->update();
        }
    }

private:
    AppModel &m_app;
    // Clears itself if the widget is destroyed during one of the test's waits, and putBack() then
    // leaves the frame alone.
    QPointer<QWidget> m_window;
    QRect m_saved;
};

QPointF contentToWindow(double x, double y, const QWidget *window)
{
    // The point goes in as a rectangle without size, so row clicks go through the same framePoint
    // conversion as the clicks on button marks.
    return framePoint(QRectF(x, y, 0, 0), 0, 0, window);
}

// A list that has gone away reads as offset 0, so callers can pass a cleared pointer.
double listOffset(const QAbstractScrollArea *list) { return list ? list->verticalScrollBar()->value() : 0.0; }

QString windowsText()
{
    // Widgets without an object name appear under their class name: a visible unnamed QMenu gives
    // ["QMenu"].
    QStringList names;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            names << (top->objectName().isEmpty() ? QString::fromLatin1(top->metaObject()->className())
                                                  : top->objectName());
    QStringList quoted;
    for (const QString &name : std::as_const(names))
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Worded as the claim that failed, followed in brackets by the state at that moment: selection,
// ticking, covering sheets, menu, tour and open windows. That shows from the report line alone
// what was going on when the clicks did not select two rows.
QString rowDiagnostic(AppModel &app, const QRectF &listFrame, double column, const QList<Memo> &memos)
{
    // Counts how many of the listed memos have an "i" mark registered; 0 means the click column
    // came from the list's right edge instead of a mark.
    const qsizetype infoMarks = std::count_if(memos.cbegin(), memos.cend(), [](const Memo &memo) {
        return markExists(QStringLiteral("info:") + memo.id);
    });
    return QStringLiteral("two rows of the All tab could be clicked (the list is at ") + rectDebugText(listFrame) +
           QStringLiteral(", the click ") + screenWhole(column) + QStringLiteral(" across, ") +
           QString::number(app.songs().selectedMemoIDs().size()) + QStringLiteral(" selected, ticking ") +
           screenTrueFalse(app.memoListArea().ticking()) + QStringLiteral(", dimmed ") +
           screenTrueFalse(app.windows().pageCovered()) + QStringLiteral(", sheet asked ") + screenTrueFalse(app.windows().sheetUp()) +
           QStringLiteral(", in front ") + screenTrueFalse(app.navigation().windowInFront()) +
           QStringLiteral(", intro ") + screenTrueFalse(app.navigation().introUp()) + QStringLiteral(", menu ") +
           screenTrueFalse(app.navigation().menuOpen()) + QStringLiteral(", tour ") +
           screenTrueFalse(app.tour().running()) + QStringLiteral(", windows ") + windowsText() +
           QStringLiteral(", info marks ") + QString::number(infoMarks) + QLatin1Char(')');
}

void memoScreenClearTicks(AppModel &app)
{
    // Ticks and panel go together because the claims that follow a click expect one selected row
    // and no open detail.
    app.memoListArea().clearTicks();
    app.setDetail(std::nullopt);
}

// Up to four clicks down the list from `fraction` of its height until one selects a row.
QCoro::Task<std::optional<ClickedRow>> memoScreenFindRow(AppModel &app, QWidget *window, QRectF listFrame, double column,
                                               double fraction)
{
    // The window can be destroyed while the coroutine is suspended, hence the guarded pointer and
    // the test after the pause. The list frame is taken by value, so the coroutine keeps its own
    // copy across the waits.
    QPointer<QWidget> w = window;
    for (int attempt = 0; attempt < kMemoScreenRowTries; ++attempt) {
        // Each try starts from a cleared list, so a tick or panel left by the try before does not
        // carry over into this one.
        memoScreenClearTicks(app);
        co_await pause(150);
        if (!w)
            co_return std::nullopt;
        const QPointF point = contentToWindow(column, memoScreenRowY(listFrame, fraction, attempt), w);
        co_await click(point, w);
        co_await pause(300);
        // This reference is taken after the last wait of the try and is not held across another
        // one.
        const QSet<QString> &selected = app.songs().selectedMemoIDs();
        // A click that selects nothing, or more than one row, moves on to the next try. The
        // contains() test keeps value() from handing back a default-made memo for an unknown id.
        if (selected.size() == 1 && app.songs().memos().contains(*selected.cbegin()))
            co_return ClickedRow{app.songs().memos().value(*selected.cbegin()), point};
    }
    co_return std::nullopt;
}

// With no panel open the detail is empty and compares unequal, so the answer is false.
bool infoPanelOf(AppModel &app, const QString &memoID) { return app.detail() == Detail::memo(memoID); }

} // namespace

QStringList marksOutside(const QStringList &ids, const QRectF &frame, const MarkLookup &look)
{
    QStringList out;
    for (const QString &id : ids) {
        // An empty lookup falls back to the registry; a caller that passes its own can run the
        // comparison on made-up frames.
        const std::optional<QRectF> mark = look ? look(id) : markFrame(id);
        // The leading test keeps a missing mark from being dereferenced; the next condition lists
        // it anyway. With a frame ending at 700, a mark ending at 700.5 still fits and one ending
        // at 700.6 is listed.
        const bool pokesOut = mark && (mark->bottom() > frame.bottom() + 0.5 || mark->top() < frame.top() - 0.5 ||
                                       mark->right() > frame.right() + 0.5);
        if (!mark || pokesOut)
            out << id;
    }
    return out;
}

QString memoScreenRectText(const QRectF &rect)
{
    return screenWhole(rect.x()) + QStringLiteral(", ") + screenWhole(rect.y()) + QStringLiteral(", ") +
           screenWhole(rect.width()) + QStringLiteral(" by ") + screenWhole(rect.height());
}

QString rectDebugText(const QRectF &rect)
{
    const auto one = [](double value) { return QString::number(value, 'f', 1); };
    return QLatin1Char('(') + one(rect.x()) + QStringLiteral(", ") + one(rect.y()) + QStringLiteral(", ") +
           one(rect.width()) + QStringLiteral(", ") + one(rect.height()) + QLatin1Char(')');
}

QRectF memoScreenCheckFrame(const QRectF &area)
{
    const QPointF middle = area.center();
    // On an area of 1920 by 1040 at the origin the middle is 960, 520 and the frame starts at 410,
    // 170. Nothing is clamped: an area 1024 wide gives a left edge of -38.
    return QRectF(middle.x() - 550, middle.y() - 350, 1100, 700);
}

double memoScreenListScroll(double documentHeight, double contentHeight)
{
    // A document of 2000 in a view of 600 scrolls by 140, one of 650 by 50. One of 500 would give
    // -100, which the inner max turns into 0.
    return std::min(140.0, std::max(0.0, documentHeight - contentHeight));
}

double memoScreenClickColumn(const std::optional<QRectF> &firstInfo, const QRectF &listFrame)
{
    // With an "i" starting at 1000 the column is 976. Without one, a list ending at 1080 gives
    // 1080 - 80 - 24, also 976.
    return (firstInfo ? firstInfo->left() : listFrame.right() - 80) - 24;
}

double memoScreenRowY(const QRectF &listFrame, double fraction, int attempt)
{
    // For a list starting at 100 and 500 high, fraction 0.62 gives 410, and the following tries
    // give 426, 442 and 458. The small steps move a click off a gap or heading without leaving
    // that part of the list.
    return listFrame.top() + fraction * listFrame.height() + 16.0 * attempt;
}

MemoScreenNote memoScreenLayoutNote(const QRectF &screen, const QRectF &right, const QRectF &timeline, double wave,
                                    double scale)
{
    const QString text = QStringLiteral("at 1100 by 700 the screen is ") + screenWhole(screen.width()) +
                         QStringLiteral(" by ") + screenWhole(screen.height()) + QStringLiteral(": the waveform is ") +
                         screenWhole(wave) +
                         QStringLiteral(" high, and the right column (Loop to Heard) ends at ") +
                         screenWhole(right.bottom()) + QStringLiteral(", inside the window's ") +
                         screenWhole(screen.bottom());
    // The text speaks only of the bottom edge, but three more rules must hold: the right column is
    // at most 300 points high times the interface scale (375 at 1.25), the timeline starts below
    // the screen's top, and the wave is at least 100. The half point absorbs fractional layout.
    const bool holds = right.bottom() <= screen.bottom() + 0.5 && right.height() <= 300 * scale + 0.5 &&
                       timeline.top() > screen.top() && wave >= 100;
    return {text, holds};
}

// These strings must match the ids under which the marks are registered; a renamed mark shows up
// as missing.
QStringList memoScreenNeededMarks(bool chaptersShown)
{
    QStringList names;
    if (chaptersShown)
        names << QStringLiteral("memotab:Chapters");
    names << QStringLiteral("memotab:Notes") << QStringLiteral("memotab:Snippets") << QStringLiteral("slider:speed")
          << QStringLiteral("slider:pitch") << QStringLiteral("slider:varispeed") << QStringLiteral("zoom:out")
          << QStringLiteral("zoom:in") << QStringLiteral("zoom:fit") << QStringLiteral("memoscreen:play")
          << QStringLiteral("memoscreen:close");
    return names;
}

MemoScreenNote memoScreenMissingNote(const QStringList &missing)
{
    QStringList quoted;
    for (const QString &name : missing)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    // The text is the same claim either way; when it holds, the brackets are simply empty, as in
    // "(missing: [])".
    return {QStringLiteral("the tabs, the three sliders, Reset all, the zoom buttons, play and close are all on "
                           "screen (missing: [") +
                quoted.join(QStringLiteral(", ")) + QStringLiteral("])"),
            missing.isEmpty()};
}

MemoScreenNote memoScreenOrderNote(const QRectF &timeline, const QRectF &play, const QRectF &tabs,
                                   const QRectF &sliders)
{
    // Stacked pieces may overlap by one point: a timeline ending at 400 passes with play buttons
    // starting at 399. The sliders get no such allowance and must start strictly below the play
    // buttons.
    return {QStringLiteral("waveform on top, then the play buttons, then the tabs on the left and the sliders on the "
                           "right"),
            timeline.bottom() <= play.top() + 1 && play.bottom() <= tabs.top() + 1 && sliders.left() > tabs.left() &&
                sliders.top() > play.bottom()};
}

// A difference of exactly 1 already fails. Scroll bar values are whole numbers, so for them this
// means the very same offset.
bool memoScreenOffsetKept(double now, double before) { return std::abs(now - before) < 1; }

MemoScreenNote memoScreenEscapeNote(const MemoScreenBack &back)
{
    // All five conditions must hold for one verdict; the two offsets are printed so that a jump of
    // the list can be told from the other failures.
    return {QStringLiteral("Escape goes back to the same place: the All tab, the list where it was (") +
                screenWhole(back.offsetNow) + QStringLiteral(" for ") + screenWhole(back.offsetBefore) +
                QStringLiteral("), the row still selected, and the memo put away (no player bar)"),
            back.went && back.onAll && memoScreenOffsetKept(back.offsetNow, back.offsetBefore) && back.rowSelected &&
                back.unloaded};
}

MemoScreenNote memoScreenInfoNote(bool panelOfRow, bool screenAsked, int pressesBefore, int pressesNow)
{
    // Exactly one press has to be counted: going from 3 to 4 passes, while 3 to 5 or no press at
    // all fails even if the panel is open.
    return {QStringLiteral("the \"i\" at the right end of the selected row opens the info panel (clicked ") +
                QString::number(pressesNow - pressesBefore) + QStringLiteral(" time), and nothing else opens"),
            panelOfRow && !screenAsked && pressesNow == pressesBefore + 1};
}

QCoro::Task<bool> session24MemoScreenTest(AppModel &app)
{
    const QPointer<QWidget> window = mainWindowForTests();
    // Nothing has been changed yet, so there is nothing to put back on this return.
    if (!window)
        co_return false;
    const QString title = QStringLiteral("Memo screen test");
    Session24Tests::Checks checks;
    MemoScreenPutBack putBack(app, window);
    const QScreen *screen = window->screen();
    const QRectF area = screen ? QRectF(screen->availableGeometry()) : QRectF(window->geometry());
    // Asked for once here and once more after the All tab is up; the area was measured before, so
    // both requests are for the same frame.
    window->setGeometry(memoScreenCheckFrame(area).toRect());
    window->update();

    app.navigation().showTab(AppTab::all);
    co_await pause(1200);
    // The page shown before may have held the window wider than asked: the frame again, now
    // that the All page sets the least size.
    if (window) {
        window->setGeometry(memoScreenCheckFrame(area).toRect());
        window->update();
    }

    QList<Memo> memos;
    // Takes the rows in the order the list shows them and skips ids the songs model does not know.
    for (const QString &id : MemoTicks::of(app).listOnScreen())
        if (app.songs().memos().contains(id))
            memos << app.songs().memos().value(id);
    QPointer<QAbstractScrollArea> list = window ? pageScrollView(window) : nullptr;
    // At least six memos are needed. Too few rows, no list or no window all end in the same
    // harness line, without any claims.
    if (memos.size() <= 5 || !list || !window) {
        harnessNote(QStringLiteral("Memo screen test: the All tab has no list. Holds: false"));
        putBack.putBack();
        co_return false;
    }

    QScrollBar *bar = list->verticalScrollBar();
    const double contentHeight = list->viewport()->height();
    // The bar's maximum plus the viewport's height is the document's height, so the scroll comes
    // out as 140 or the bar's maximum, whichever is less. Starting away from the top gives the
    // later offset comparisons something to notice, since a list thrown back to 0 would differ.
    bar->setValue(int(memoScreenListScroll(bar->maximum() + contentHeight, contentHeight)));
    co_await pause(500);
    if (!list || !window) {
        putBack.putBack();
        co_return checks.report(title);
    }

    // Measured after the resize and the scroll, because the row clicks and the click column are
    // worked out from it.
    const QRectF listFrame = visibleFrame(list, window);
    std::optional<QRectF> firstInfo;
    // Takes the first listed memo that has an "i" mark; rows without one are passed over, and with
    // none at all the column falls back to the list's edge.
    for (const Memo &memo : std::as_const(memos))
        if ((firstInfo = markFrame(QStringLiteral("info:") + memo.id)))
            break;
    const double column = memoScreenClickColumn(firstInfo, listFrame);

    // Row A is looked for first and row B last, so B is the one left selected for the claims that
    // follow. Over four tries a search moves down by 48 points, so the two searches stay apart in
    // a list higher than about 185 points (0.26 of its height).
    const std::optional<ClickedRow> rowA = co_await memoScreenFindRow(app, window, listFrame, column, 0.62);
    std::optional<ClickedRow> rowB;
    if (rowA)
        rowB = co_await memoScreenFindRow(app, window, listFrame, column, 0.36);
    // Both searches landing on the same memo counts as a failure too, since the playback step
    // needs a different memo from the one opened before.
    if (!rowA || !rowB || rowB->memo.id == rowA->memo.id || !window || !list) {
        checks.note(rowDiagnostic(app, listFrame, column, memos), false);
        putBack.putBack();
        co_return checks.report(title);
    }
    const Memo memoA = rowA->memo;
    const Memo memoB = rowB->memo;
    const QSet<QString> onlyB{memoB.id};
    PlayerSeam &player = app.player();

    // A single click.
    const double scrollBefore = listOffset(list);
    // No new click is made here: this judges the state left by the click that found row B. It has
    // to come before the next click, which opens the memo screen.
    checks.note(QStringLiteral("a single click selects the row and opens nothing"),
                app.songs().selectedMemoIDs() == onlyB && !app.showingBigPlayer() && !app.detail().has_value() &&
                    !player.currentID().has_value());

    // The double click.
    co_await clickAndSettle(rowB->point, window);
    const auto screenUp = [&app] { return app.windows().bigPlayerOnScreen; };
    const auto screenDown = [&app] { return !app.windows().bigPlayerOnScreen; };
    // The result is kept instead of returning on failure, so the remaining claims are still
    // reported.
    const bool opened = co_await waitUntil(2, screenUp);
    const std::optional<Memo> loaded = app.playing().playingMemo();
    checks.note(QStringLiteral("a double click on a row opens the memo screen on that memo, loaded and not playing"),
                opened && app.showingBigPlayer() && loaded && loaded->id == memoB.id && !player.playing() &&
                    app.study().study().memoID() == memoB.id);

    // The layout at 1100 by 700.
    saveSnapshot(QStringLiteral("s24-memo-screen-1100x700"), false);
    const std::optional<QRectF> s = markFrame(QStringLiteral("memoscreen"));
    const std::optional<QRectF> r = markFrame(QStringLiteral("memoscreen:right"));
    const std::optional<QRectF> t = markFrame(QStringLiteral("timeline"));
    const double scale = InterfaceScale::shared().value();
    // Without one of these frames the measurements below have nothing to work on, so a single
    // failed claim replaces them and the run goes on to Escape.
    if (!s || !r || !t) {
        checks.note(QStringLiteral("the memo screen's pieces are on screen"), false);
    } else {
        // The wave's height is worked out with the layout's own functions from the measured screen
        // height and the memo's tab content; it is not read from a mark.
        const double tabs = memoTabsHeight(app.study().study().tabContent(), s->height(), scale);
        const double wave = memoScreenSplit(s->height(), tabs, scale).wave;
        const MemoScreenNote layout = memoScreenLayoutNote(*s, *r, *t, wave, scale);
        checks.note(layout.text, layout.holds);
        // The Chapters tab is asked for only when the setting is on and this memo has chapters;
        // otherwise its absence would be reported as a missing piece.
        const bool chaptersShown = app.study().chapterSetting().on() && !app.listening().chapters(memoB).isEmpty();
        const MemoScreenNote missing = memoScreenMissingNote(marksOutside(memoScreenNeededMarks(chaptersShown), *s));
        checks.note(missing.text, missing.holds);
        const std::optional<QRectF> n = markFrame(QStringLiteral("memotab:Snippets"));
        const std::optional<QRectF> l = markFrame(QStringLiteral("slider:speed"));
        const std::optional<QRectF> p = markFrame(QStringLiteral("memoscreen:play"));
        // Skipping the order claim hides nothing, because these three marks are in the needed list
        // and a missing one has already failed there. The Snippets tab stands for the tabs and the
        // speed slider for the sliders.
        if (n && l && p) {
            const MemoScreenNote order = memoScreenOrderNote(*t, *p, *n, *l);
            checks.note(order.text, order.holds);
        }
    }
    checks.note(QStringLiteral("the layout's own sums hold"), memoScreenLayoutExamplesHold(scale));

    // Escape.
    co_await typeKey(53, QString(QChar(0x1b)), Qt::NoModifier, window);
    MemoScreenBack back;
    back.went = co_await waitUntil(2, screenDown);
    // The list's offset, the selection and the player are read only after this further wait, so
    // they are given time to settle once the screen has gone.
    co_await pause(300);
    back.onAll = app.tab() == AppTab::all;
    back.offsetNow = listOffset(list);
    back.offsetBefore = scrollBefore;
    back.rowSelected = app.songs().selectedMemoIDs() == onlyB;
    back.unloaded = !player.currentID().has_value();
    const MemoScreenNote escape = memoScreenEscapeNote(back);
    checks.note(escape.text, escape.holds);

    // The close button.
    co_await clickAndSettle(rowB->point, window);
    const bool closeUp = co_await waitUntil(2, screenUp);
    // With no close mark nothing is clicked, and a screen that is up then stays up and fails the
    // claim. If the screen never opened, the wait for it to go succeeds at once, which is why
    // closeUp is part of the claim as well.
    if (const std::optional<QRectF> close = markFrame(QStringLiteral("memoscreen:close")); close && window)
        co_await click(framePoint(*close, 0.5, 0.5, window), window);
    const bool closeWent = co_await waitUntil(2, screenDown);
    checks.note(QStringLiteral("the close button goes back the same way"),
                closeUp && closeWent && app.tab() == AppTab::all &&
                    memoScreenOffsetKept(listOffset(list), scrollBefore));

    // A playing memo plays on.
    app.playing().play(memoA);
    Player *real = realPlayerOf(app);
    // Playback counts as started only once the time has passed 0.05, not merely when the player
    // says it is playing. The time comes from the real player where there is one, else from the
    // seam.
    const auto playingA = [&player, real] {
        return player.playing() && (real ? real->liveTime() : player.currentTime()) > 0.05;
    };
    // The outcome is not kept: if playback never starts, playingOn below comes out false and fails
    // the claim.
    co_await waitUntil(3, playingA);
    co_await clickAndSettle(rowA->point, window);
    const bool playUp = co_await waitUntil(2, screenUp);
    // Read while the memo screen should be up; the claim reads the same two facts again after
    // Escape, so a stop at either moment is noticed.
    const bool playingOn = player.playing() && player.currentID() == memoA.id;
    co_await typeKey(53, QString(QChar(0x1b)), Qt::NoModifier, window);
    const bool playWent = co_await waitUntil(2, screenDown);
    checks.note(QStringLiteral("a memo that is playing plays on when its screen opens (") +
                    screenTrueFalse(playingOn) + QStringLiteral(") and after it closes, in the player bar"),
                playingOn && playUp && playWent && player.playing() && player.currentID() == memoA.id);
    // Stops memo A so that the info panel steps begin with nothing loaded.
    player.unload();
    co_await pause(300);

    // The row's "i".
    memoScreenClearTicks(app);
    co_await pause(150);
    // Selects row B again after the clearing, since the claim is about the "i" of a selected row;
    // its mark is looked up only afterwards.
    co_await click(rowB->point, window);
    co_await pause(250);
    // The counter is a running total, so it is read right before the click and only the difference
    // is judged.
    const int pressesBefore = InfoButton::presses();
    const std::optional<QRectF> info = markFrame(QStringLiteral("info:") + memoB.id);
    if (info && window)
        co_await click(framePoint(*info, 0.5, 0.5, window), window);
    co_await pause(350);
    // Adds the position as plain information without a verdict; "nowhere" explains a failure of
    // the next claim.
    checks.add(QStringLiteral("the selected row's \"i\" is at ") + (info ? memoScreenRectText(*info) : QStringLiteral("nowhere")));
    const MemoScreenNote infoNote =
        memoScreenInfoNote(infoPanelOf(app, memoB.id), app.showingBigPlayer(), pressesBefore, InfoButton::presses());
    checks.note(infoNote.text, infoNote.holds);
    saveSnapshot(QStringLiteral("s24-row-info-button"), false);

    // Ctrl+I twice.
    co_await typeKey(34, QStringLiteral("i"), Qt::ControlModifier, window);
    const bool closed = !app.detail().has_value();
    co_await typeKey(34, QStringLiteral("i"), Qt::ControlModifier, window);
    checks.note(QStringLiteral("Ctrl+I closes it (") + screenTrueFalse(closed) + QStringLiteral(") and opens it again"),
                closed && infoPanelOf(app, memoB.id));

    // The right-click menu's Info row.
    app.setDetail(std::nullopt);
    bool picked = false;
    if (window) {
        const QPointF at = window->mapToGlobal(widgetPointFromWindowPoint(window, rowB->point));
        // The menu is opened by a direct call at the row's global position instead of a simulated
        // right click. The guarded pointer covers the menu going away by itself.
        QPointer<BrandMenuController> menu =
            BrandMenuController::open(memoMenuItems(app, memoB, std::nullopt, false), window, std::nullopt, at);
        // A menu that did not open and a menu without the Info title both leave this empty and end
        // in the same failed claim.
        const std::optional<int> row = menu ? menu->indexOfTitle(QStringLiteral("Info"), false) : std::nullopt;
        if (menu && row) {
            menu->setSimulatedPointer(true);
            menu->pick(*row, false);
            picked = true;
        }
    }
    if (picked) {
        co_await pause(300);
        checks.note(QStringLiteral("the right click menu has an Info row, and it opens the panel"),
                    infoPanelOf(app, memoB.id));
    } else {
        checks.note(QStringLiteral("the right click menu has an Info row"), false);
    }

    // Closes a menu that is still up, so it does not outlive the run.
    if (BrandMenuController *open = BrandMenuController::current())
        open->close(false, QString());
    memoScreenClearTicks(app);
    if (list)
        list->verticalScrollBar()->setValue(0);
    // The verdict is taken before the put-back, and the stored value is returned after it.
    const bool holds = checks.report(title);
    putBack.putBack();
    co_return holds;
}

} // namespace vellory
