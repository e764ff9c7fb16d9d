/*
 * Turns signals from the model and the application's focus into one snapshot of flags. The signals
 * go to updateSoon, which queues a single zero-delay timer; that runs update, which compares a
 * fresh snapshot with the kept one. Until follow has been given a model, update returns at once.
 */
#include "app/menu_bar_state.h"
#include "app/page_guard.h"
#include "model/windows/windows_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace vellory {

MenuBarState &MenuBarState::shared()
{
    // Never deleted, so no destructor runs at exit after the application object has gone.
    static auto *state = new MenuBarState;
    return *state;
}

MenuBarState::MenuBarState(QObject *parent) : QObject(parent) {}

bool isTypingInTextField()
{
    // With no focus widget the casts all give null and the answer is false. A read-only field is
    // not typing either.
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return !plain->isReadOnly();
    return false;
}

MenuBarState::Values MenuBarState::compute(const AppModel &model)
{
    Values v;
    v.onSongs = model.screen() == Screen::songs;
    v.blocked = inputBlocked(model);
    v.hasMemos = model.windows().hasMemos();
    v.canUndo = model.windows().canUndo();
    v.onSongPage = model.tab() == AppTab::songs && model.showingSongPage();
    v.hasDoneMoment = model.windows().hasDoneMoment();
    v.helpTiles = model.windows().recentlyFinishedFirstListen();
    v.typing = isTypingInTextField();
    v.canRename = model.windows().renameTarget().has_value();
    return v;
}

void MenuBarState::follow(AppModel *model)
{
    // A null model leaves the present one followed.
    if (!model || model == m_model)
        return;
    // A model made anew (a new app in the same process) is followed in place of the old one.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    connect(model, &AppModel::changed, this, &MenuBarState::updateSoon);
    // The application signals below are connected once only; a change of model just refreshes the
    // values, so none linger from the old one.
    if (m_following) {
        update();
        return;
    }
    m_following = true;
    // Typing starts and ends with the focus; window activation can change it too.
    connect(qApp, &QApplication::focusChanged, this, &MenuBarState::updateSoon);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MenuBarState::updateSoon);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MenuBarState::updateSoon);
    update();
}

void MenuBarState::updateSoon()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so a change made by a valuesChanged handler queues another
        // pass.
        m_pending = false;
        update();
    });
}

void MenuBarState::update()
{
    if (!m_model)
        return;
    const Values next = compute(*m_model);
    if (next == m_values)
        return;
    // Stored before the signal, so handlers reading values() get the new ones.
    m_values = next;
    emit valuesChanged();
}

} // namespace vellory
