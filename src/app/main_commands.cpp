#include "app/main_commands.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vellory {
namespace {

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

const QString kUndo = QStringLiteral("Undo");
const QString kRedo = QStringLiteral("Redo");
const QString kExport = QStringLiteral("Export…");
const QString kSettings = QStringLiteral("Settings…");
const QString kNewSong = QStringLiteral("New song");
const QString kRename = QStringLiteral("Rename");
const QString kWrapped = QStringLiteral("Your songwriting, wrapped");
const QString kBack = QStringLiteral("Back to Songs");
const QString kGuide = QStringLiteral("Vellory Guide");
const QString kTour = QStringLiteral("Take the tour");
const QString kUpdates = QStringLiteral("Check for updates…");
const QString kFeedback = QStringLiteral("Send feedback…");
const QString kWhatHappened = QStringLiteral("So what just happened?");

struct Page
{
    const char *text;
    ShellModel::Tab tab;
    Qt::Key key;
};
constexpr Page kPages[] = {{"Home", ShellModel::Tab::home, Qt::Key_1},
                           {"Songs", ShellModel::Tab::songs, Qt::Key_2},
                           {"Connections", ShellModel::Tab::connections, Qt::Key_3},
                           {"Sounds", ShellModel::Tab::heard, Qt::Key_4},
                           {"All", ShellModel::Tab::all, Qt::Key_5}};

} // namespace

MainCommands::MainCommands(ShellModel *model, MenuBarState *bar, Hooks hooks, QWidget *host)
    : QObject(host), m_model(model), m_bar(bar), m_hooks(std::move(hooks)), m_host(host)
{
    add(kUndo, QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
        if (isTypingInTextField())
            return textEdit(false);
        if (!m_model || m_model->inputBlocked())
            return;
        m_model->undo();
    });
    add(kRedo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [] { textEdit(true); });
    separator();
    add(kExport, QKeySequence(Qt::CTRL | Qt::Key_E), unblocked([this] { m_model->askExport(); }));
    add(kSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma), [this] {
        if (m_model && m_model->showingBigPlayer()) {
            m_model->setShowingBigPlayer(false);
            m_model->closeMemoStudy();
        }
        if (m_hooks.showSettings)
            m_hooks.showSettings();
    });
    separator();
    add(kNewSong, QKeySequence(Qt::CTRL | Qt::Key_N), unblocked([this] { m_model->newSongFromMenu(); }));
    add(kRename, QKeySequence(Qt::CTRL | Qt::Key_R), unblocked([this] { m_model->renameFromMenu(); }));
    add(kWrapped, {}, unblocked([this] { m_model->setSheetShowing(ShellModel::Sheet::wrapped, true); }));
    separator();
    for (const Page &page : kPages) {
        const ShellModel::Tab tab = page.tab;
        add(QString::fromUtf8(page.text), QKeySequence(Qt::CTRL | page.key), unblocked([this, tab] { m_model->showTab(tab); }));
    }
    add(kBack, QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), unblocked([this] { m_model->backFromSongPage(); }));
    separator();
    add(kGuide, QKeySequence(QStringLiteral("Ctrl+?")), [this] {
        if (m_hooks.openGuide)
            m_hooks.openGuide();
    });
    add(kTour, {}, unblocked([this] { m_model->startTour(); }));
    add(kUpdates, {}, [this] {
        if (m_model)
            m_model->checkForUpdates();
    });
    add(kFeedback, {}, unblocked([this] { m_model->setSheetShowing(ShellModel::Sheet::feedback, true); }));
    add(kWhatHappened, {}, unblocked([this] {
        if (m_model->recentlyFinishedFirstListen())
            m_model->setSheetShowing(ShellModel::Sheet::whatHappened, true);
    }));

    connect(m_bar, &MenuBarState::valuesChanged, this, &MainCommands::refresh);
    refresh();
}

QAction *MainCommands::add(const QString &text, const QKeySequence &key, std::function<void()> run)
{
    auto *action = new QAction(text, m_host);
    action->setShortcut(key);
    // Reached by its shortcut even with no menu bar shown.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_host->addAction(action);
    m_actions.append(action);
    return action;
}

void MainCommands::separator()
{
    auto *line = new QAction(m_host);
    line->setSeparator(true);
    m_actions.append(line);
}

std::function<void()> MainCommands::unblocked(std::function<void()> run)
{
    return [this, run = std::move(run)] {
        if (m_model && !m_model->inputBlocked())
            run();
    };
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
    const MenuBarState::Values &v = m_bar->values();
    const bool open = v.onSongs && !v.blocked;
    action(kUndo)->setEnabled(v.typing || (v.onSongs && v.canUndo && !v.blocked));
    action(kRedo)->setEnabled(v.typing);
    action(kExport)->setEnabled(open && v.hasMemos);
    action(kNewSong)->setEnabled(open);
    action(kRename)->setEnabled(open && v.canRename);
    action(kWrapped)->setEnabled(open && v.hasDoneMoment);
    for (const Page &page : kPages)
        action(QString::fromUtf8(page.text))->setEnabled(open);
    action(kBack)->setEnabled(open && v.onSongPage);
    action(kTour)->setEnabled(open && v.hasMemos);
    action(kFeedback)->setEnabled(!v.blocked);
    QAction *whatHappened = action(kWhatHappened);
    whatHappened->setVisible(v.helpTiles);
    whatHappened->setEnabled(open && v.hasDoneMoment);
}

} // namespace vellory
