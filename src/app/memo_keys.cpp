/*
 * Two tests decide whether a key press belongs to the memo list, and one hub filter acts on the
 * answer. The filter finds the window the event reached, asks the select-all test first and the
 * remove test second, then ticks the list or hands the selected ids to the songs page. The tests
 * take the event, model and window as arguments, so they can also be asked without the filter.
 */
#include "app/memo_keys.h"

#include "app/event_hub.h"
#include "app/menu_bar_state.h"
#include "app/page_guard.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/ticks/memo_ticks.h"
#include "model/windows/windows_model.h"
#include "songs/songs_model.h"
#include "ui/memos/row_click.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/snippets/snippet_card.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vellory {

namespace {

// Of Shift, Ctrl, Alt and Meta exactly Ctrl (the keypad flag does not count).
bool memoKeysOnlyCtrl(const QKeyEvent &event)
{
    // Ctrl+Shift+A keeps two bits after this mask and fails the comparison, where a plain test for
    // the Ctrl bit would let it through.
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == Qt::ControlModifier;
}

bool memoKeysMainWindow(const QWidget *window)
{
    return window && window->objectName().contains(QLatin1String("main"));
}

QWidget *memoKeysWindowOf(QObject *watched)
{
    if (auto *w = qobject_cast<QWidget *>(watched))
        return w->window();
    // A native window is no widget, so it is matched to the top-level widget whose handle it is.
    // No match gives null, and then both key tests fail.
    if (auto *window = qobject_cast<QWindow *>(watched))
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
    return nullptr;
}

} // namespace

bool isSelectAllKey(const QKeyEvent &event, const AppModel &model, const QWidget *window)
{
    // MemoTicks::of takes a non-const model, hence the cast. It stands last, so the list is looked
    // up only for a Ctrl+A that passed every other condition.
    return model.screen() == Screen::songs && !inputBlocked(model) && memoKeysMainWindow(window) && !model.windows().sheetUp()
           && !isTypingInTextField() && !BrandMenuController::current() && !model.showingBigPlayer()
           && memoKeysOnlyCtrl(event) && event.key() == Qt::Key_A
           && !MemoTicks::of(const_cast<AppModel &>(model)).listOnScreen().isEmpty();
}

bool isRemoveKey(const QKeyEvent &event, const AppModel &model, const QWidget *window)
{
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Delete alone is this desktop's key for it; a focused snippet card takes it for itself.
    const bool plainDelete = event.key() == Qt::Key_Delete && held == Qt::NoModifier
                             && !qobject_cast<SnippetCard *>(QApplication::focusWidget());
    // Shift+Delete and Backspace alone match neither form. A focused snippet card takes only the
    // plain Delete; Ctrl+Delete still counts. While a remove request is open the test fails, so a
    // repeated key starts no second one.
    return (plainDelete || ((event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete) && memoKeysOnlyCtrl(event)))
           && model.screen() == Screen::songs && !inputBlocked(model) && !model.showingBigPlayer()
           && !model.songs().selectedMemoIDs().isEmpty() && !model.songsPage().removeRequest() && memoKeysMainWindow(window)
           && !model.windows().sheetUp() && !isTypingInTextField();
}

void installMemoListKeys(AppModel *model)
{
    // The filter reads this static instead of a captured pointer: it goes quiet when the model is
    // destroyed and serves the newest model after another call.
    static QPointer<AppModel> keysModel;
    keysModel = model;
    EventHub &hub = EventHub::shared();
    // Every mouse press clears the rows' press claim.
    RowClick::watchPresses();
    hub.install(QStringLiteral("memoListKeys"), [](QObject *watched, QEvent *event) {
        if (!keysModel || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        QWidget *window = memoKeysWindowOf(watched);
        const bool selectAll = isSelectAllKey(*key, *keysModel, window);
        const bool remove = !selectAll && isRemoveKey(*key, *keysModel, window);
        if (!selectAll && !remove)
            return false;
        // Ours: no shortcut takes it; the press is handled where it first lands and goes no further.
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting makes Qt deliver the key as an ordinary KeyPress next, and that event does
            // the work; acting here as well would do it twice.
            event->accept();
            return false;
        }
        if (selectAll)
            MemoTicks::of(*keysModel).tickAllOnScreen();
        else
            keysModel->songsPage().removeOrAsk(keysModel->songs().selectedMemoIDs());
        return true;
    });
}

} // namespace vellory
