#include "app/menu_bar_state.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace vellory {

MenuBarState &MenuBarState::shared()
{
    static auto *state = new MenuBarState;
    return *state;
}

MenuBarState::MenuBarState(QObject *parent) : QObject(parent) {}

bool isTypingInTextField()
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return !plain->isReadOnly();
    return false;
}

MenuBarState::Values MenuBarState::compute(const ShellModel &model)
{
    Values v;
    v.onSongs = model.screen() == ShellModel::Screen::songs;
    v.blocked = model.inputBlocked();
    v.hasMemos = model.hasMemos();
    v.canUndo = model.canUndo();
    v.onSongPage = model.tab() == ShellModel::Tab::songs && model.showingSongPage();
    v.hasDoneMoment = model.hasDoneMoment();
    v.helpTiles = model.recentlyFinishedFirstListen();
    v.typing = isTypingInTextField();
    v.canRename = model.canRename();
    return v;
}

void MenuBarState::follow(ShellModel *model)
{
    if (m_following || !model)
        return;
    m_following = true;
    m_model = model;
    connect(model, &ShellModel::changed, this, &MenuBarState::updateSoon);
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
    m_values = next;
    emit valuesChanged();
}

} // namespace vellory
