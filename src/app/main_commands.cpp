#include "app/main_commands.h"
#include "app/page_guard.h"
#include "model/navigation/navigation_model.h"
#include "ui/building/what_happened_sheet.h"
#include "songs/songs_model.h"
#include "model/tour/tour_state.h"
#include "ui/updates/update_check.h"
#include "model/playing/playing_model.h"
#include "model/windows/windows_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/tidy/tidy_model.h"
#include "songs/big_change_cards.h"
#include "platform/end_signals.h"
#include "platform/logger.h"

#include <QAction>
#include <QDialog>
#include <QHash>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace vellory {
namespace {

using Values = MenuBarState::Values;
using Tab = AppTab;

// Hands undo or redo to the text field being edited.
void textEdit(bool redo)
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        redo ? line->redo() : line->undo();
    else if (auto *text = qobject_cast<QTextEdit *>(focus))
        redo ? text->redo() : text->undo();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        redo ? plain->redo() : plain->undo();
}

bool pagesOpen(const Values &v) { return v.onSongs && !v.blocked; }

// The window the commands live on closes as its close dot closes it.
void closeHostWindow(MainCommands &commands)
{
    if (auto *host = qobject_cast<QWidget *>(commands.parent()))
        QTimer::singleShot(0, host->window(), [window = QPointer<QWidget>(host->window())] {
            if (window)
                window->close();
        });
}

} // namespace

// Every window closes as its close dot would (each saves what it keeps on closing), the main
// window last, and then the app ends. A sheet is put down unanswered first: one that only its
// own buttons close would refuse, and hold the quit up.
void quitApp()
{
    QTimer::singleShot(0, qApp, [] {
        QList<QPointer<QWidget>> windows;
        QPointer<QWidget> main;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowType() == Qt::Sheet && qobject_cast<QDialog *>(window))
                window->hide();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (window->objectName() == QLatin1String("main"))
                main = window;
            else
                windows.append(window);
        }
        windows.append(main);
        for (const QPointer<QWidget> &window : std::as_const(windows))
            if (window)
                window->close();
        QCoreApplication::quit();
    });
}

void quitWhenTheSessionEnds()
{
    onEndSignals([](int signal) {
        appLogger().log("The session asked Vellory to end (SIG%{public}s): quitting", QString::fromLatin1(sigabbrev_np(signal)));
        quitApp();
    });
}

namespace {

template <Tab tab> void go(MainCommands &, AppModel &m) { m.navigation().showTab(tab); }

// One command. `blockedCheck`: the action reads the block afresh and does nothing while
// it holds (the facts may lag one turn). `model`: the action needs the model. A null
// `visible` means always listed.
struct Row
{
    const char *menu; // the menu-bar menu the command sits in: an address, shown nowhere new
    const char *text; // nullptr: a separator
    const char *key;
    bool blockedCheck;
    bool (*enabled)(const Values &);
    void (*run)(MainCommands &, AppModel &);
    bool (*visible)(const Values &) = nullptr;
};

constexpr Row kRows[] = {
    {"Edit", "Undo", "Ctrl+Z", false, [](const Values &v) { return v.typing || (pagesOpen(v) && v.canUndo); },
     [](MainCommands &, AppModel &m) {
         if (isTypingInTextField())
             return textEdit(false);
         if (inputBlocked(m))
             return;
         // The card and the toast that offered this undo go with it.
         m.tidyModel().bigChangeCards().close();
         m.cornerCards().dropToastOfNewestUndo();
         m.songs().undo();
     }},
    {"Edit", "Redo", "Ctrl+Shift+Z", false, [](const Values &v) { return v.typing; }, [](MainCommands &, AppModel &) { textEdit(true); }},
    {"Edit", nullptr, nullptr, false, nullptr, nullptr},
    {"File", "Export…", "Ctrl+E", true, [](const Values &v) { return pagesOpen(v) && v.hasMemos; },
     [](MainCommands &, AppModel &m) { m.playing().askExport(std::nullopt); }},
    {"Vellory", "Settings…", "Ctrl+,", false, [](const Values &) { return true; },
     [](MainCommands &c, AppModel &m) {
         if (m.showingBigPlayer())
             m.navigation().closeMemoScreen();
         emit c.settingsAsked();
     }},
    {"Vellory", nullptr, nullptr, false, nullptr, nullptr},
    {"Song", "New song", "Ctrl+N", true, pagesOpen, [](MainCommands &, AppModel &m) { m.windows().newSongFromMenu(inputBlocked(m)); }},
    {"Song", "Rename", "Ctrl+R", true, [](const Values &v) { return pagesOpen(v) && v.canRename; },
     [](MainCommands &, AppModel &m) { m.windows().renameFromMenu(); }},
    {"Song", "Your songwriting, wrapped", "", true, [](const Values &v) { return pagesOpen(v) && v.hasDoneMoment; },
     [](MainCommands &, AppModel &m) { m.windows().setSheetShowing(AppSheet::wrapped, true); }},
    {"Song", nullptr, nullptr, false, nullptr, nullptr},
    {"Go", "Home", "Ctrl+1", true, pagesOpen, go<Tab::home>},
    {"Go", "Songs", "Ctrl+2", true, pagesOpen, go<Tab::songs>},
    {"Go", "Connections", "Ctrl+3", true, pagesOpen, go<Tab::connections>},
    {"Go", "Sounds", "Ctrl+4", true, pagesOpen, go<Tab::heard>},
    {"Go", "All", "Ctrl+5", true, pagesOpen, go<Tab::all>},
    {"Go", nullptr, nullptr, false, nullptr, nullptr},
    {"Go", "Back to Songs", "Ctrl+[", true, [](const Values &v) { return pagesOpen(v) && v.onSongPage; },
     [](MainCommands &, AppModel &m) { m.backFromSongPage(); }},
    {"Go", nullptr, nullptr, false, nullptr, nullptr},
    {"Help", "Vellory Guide", "Ctrl+?", false, [](const Values &) { return true; },
     [](MainCommands &c, AppModel &) {
         emit c.guideAsked();
     }},
    {"Help", "Take the tour", "", true, [](const Values &v) { return pagesOpen(v) && v.hasMemos; },
     [](MainCommands &, AppModel &m) { m.tour().start(m); }},
    {"Help", "Check for updates…", "", false, [](const Values &) { return true; },
     [](MainCommands &, AppModel &) { QTimer::singleShot(0, qApp, [] { checkForUpdates(true); }); }},
    {"Help", "Send feedback…", "", true, [](const Values &v) { return !v.blocked; },
     [](MainCommands &, AppModel &m) { m.windows().setSheetShowing(AppSheet::feedback, true); }},
    {"Help", "So what just happened?", "", true, [](const Values &v) { return pagesOpen(v) && v.hasDoneMoment; },
     [](MainCommands &, AppModel &m) {
         if (m.windows().recentlyFinishedFirstListen() && !inputBlocked(m)) {
             WhatHappenedSheet::openFromHelp() = true;
             m.windows().setSheetShowing(AppSheet::whatHappened, true);
         }
     },
     [](const Values &v) { return v.helpTiles; }},
    {"Help", nullptr, nullptr, false, nullptr, nullptr},
    // What this desktop's keys do in every window: Ctrl+W as the close dot, Ctrl+Q for the app.
    {"File", "Close window", "Ctrl+W", false, [](const Values &) { return true; },
     [](MainCommands &c, AppModel &) { closeHostWindow(c); }},
    {"Vellory", "Quit", "Ctrl+Q", false, [](const Values &) { return true; }, [](MainCommands &, AppModel &) { quitApp(); }},
};

MainCommands::MoreRows &moreRows()
{
    static MainCommands::MoreRows rows;
    return rows;
}

} // namespace

void MainCommands::setMoreRows(MoreRows rows) { moreRows() = std::move(rows); }

MainCommands::MainCommands(AppModel *model, MenuBarState *bar, QWidget *host)
    : QObject(host), m_model(model), m_bar(bar), m_host(host)
{
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        const Row &row = kRows[i];
        auto *action = new QAction(m_host);
        m_actions.append(action);
        m_rows.append(row.text ? i : -1);
        if (!row.text) {
            action->setSeparator(true);
            continue;
        }
        action->setText(QString::fromUtf8(row.text));
        action->setShortcut(QKeySequence(QString::fromLatin1(row.key)));
        // F1 is this desktop's help key.
        if (qstrcmp(row.text, "Vellory Guide") == 0)
            action->setShortcuts({action->shortcut(), QKeySequence(Qt::Key_F1)});
        // Reached by its shortcut even with no menu bar shown; Quit from every window of the
        // app, a sheet that came up by itself among them.
        action->setShortcutContext(qstrcmp(row.text, "Quit") == 0 ? Qt::ApplicationShortcut : Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, i] {
            const Row &row = kRows[i];
            if (!m_model || (row.blockedCheck && inputBlocked(*m_model)))
                return;
            row.run(*this, *m_model);
        });
        m_host->addAction(action);
        if (qstrcmp(row.text, "All") == 0 && moreRows() && m_model)
            for (QAction *more : moreRows()(*m_model, m_host)) {
                m_actions.append(more);
                m_rows.append(-1);
                m_host->addAction(more);
            }
    }
    connect(m_bar, &MenuBarState::valuesChanged, this, &MainCommands::refresh);
    refresh();
}

QString MainCommands::menuName(const QAction *action) const
{
    const qsizetype at = m_actions.indexOf(action);
    if (at < 0 || m_rows.at(at) < 0)
        return QString();
    return QString::fromUtf8(kRows[m_rows.at(at)].menu);
}

QAction *MainCommands::action(const QString &text) const
{
    for (QAction *a : m_actions)
        if (!a->isSeparator() && a->text() == text)
            return a;
    return nullptr;
}

void MainCommands::refresh()
{
    const Values &v = m_bar->values();
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_rows[i] < 0)
            continue;
        const Row &row = kRows[m_rows[i]];
        m_actions[i]->setEnabled(row.enabled(v));
        if (row.visible)
            m_actions[i]->setVisible(row.visible(v));
    }
}

} // namespace vellory
