#include "app/main_commands.h"
#include "app/menu_bar_state.h"
#include "fake_shell_model.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vellory {
namespace {

struct Commands
{
    FakeShellModel model;
    MenuBarState bar;
    QWidget host;
    int settingsShown = 0;
    int guideOpened = 0;
    MainCommands *commands;

    Commands()
    {
        host.setObjectName(QStringLiteral("main"));
        commands = new MainCommands(&model, &bar,
                                    {[this] { ++settingsShown; }, [this] { ++guideOpened; }}, &host);
        bar.follow(&model);
    }
    // Lets the once-per-turn recompute run.
    void turn()
    {
        model.touch();
        QCoreApplication::processEvents();
    }
    bool on(const char *text) const { return commands->action(QString::fromUtf8(text))->isEnabled(); }
};

TEST(MenuBarState, FactsFollowTheModel)
{
    FakeShellModel model;
    EXPECT_EQ(MenuBarState::compute(model), MenuBarState::Values{.onSongs = true});
    model.tabValue = ShellModel::Tab::home;
    model.songPage = true;
    EXPECT_FALSE(MenuBarState::compute(model).onSongPage) << "a song page counts only on the Songs tab";
    model.tabValue = ShellModel::Tab::songs;
    EXPECT_TRUE(MenuBarState::compute(model).onSongPage);
    model.blocked = true;
    EXPECT_TRUE(MenuBarState::compute(model).blocked);
}

TEST(MenuBarState, PublishesOnlyRealChangesAndStopsWhenTheModelIsGone)
{
    MenuBarState bar;
    int published = 0;
    QObject::connect(&bar, &MenuBarState::valuesChanged, [&] { ++published; });
    auto *model = new FakeShellModel;
    bar.follow(model);
    EXPECT_EQ(published, 1);
    model->touch();
    model->touch();
    QCoreApplication::processEvents();
    EXPECT_EQ(published, 1) << "nothing changed";
    model->memos = true;
    model->touch();
    QCoreApplication::processEvents();
    EXPECT_EQ(published, 2);
    bar.follow(model);
    EXPECT_EQ(published, 2) << "following twice changes nothing";
    delete model;
    bar.update();
    EXPECT_TRUE(bar.values().hasMemos);
}

TEST(MainCommands, EnabledStatesFollowTheFacts)
{
    Commands c;
    c.model.memos = true;
    c.turn();
    const char *whileOpen[] = {"Export…", "New song", "Home", "Songs", "Connections", "Sounds", "All", "Take the tour",
                               "Send feedback…", "Settings…", "Vellory Guide", "Check for updates…"};
    for (const char *text : whileOpen)
        EXPECT_TRUE(c.on(text)) << text;
    for (const char *text : {"Undo", "Redo", "Rename", "Back to Songs", "Your songwriting, wrapped"})
        EXPECT_FALSE(c.on(text)) << text;

    c.model.covered = true;
    c.turn();
    for (const char *text : {"New song", "Home", "All", "Export…", "Rename", "Take the tour", "Send feedback…",
                             "Your songwriting, wrapped"})
        EXPECT_FALSE(c.on(text)) << "blocked: " << text;
    for (const char *text : {"Settings…", "Vellory Guide", "Check for updates…"})
        EXPECT_TRUE(c.on(text)) << "blocked: " << text;

    c.model.covered = false;
    c.model.tabValue = ShellModel::Tab::songs;
    c.model.songPage = true;
    c.model.undoable = true;
    c.model.renameTarget = true;
    c.model.doneMoment = true;
    c.turn();
    for (const char *text : {"Back to Songs", "Undo", "Rename", "Your songwriting, wrapped"})
        EXPECT_TRUE(c.on(text)) << text;
    EXPECT_FALSE(c.on("Redo")) << "redo only while typing";

    c.model.screenValue = ShellModel::Screen::welcome;
    c.turn();
    EXPECT_FALSE(c.on("Home"));
    EXPECT_FALSE(c.on("Export…"));
    EXPECT_TRUE(c.on("Send feedback…"));
}

TEST(MainCommands, WhatHappenedIsListedOnlyInItsWindow)
{
    Commands c;
    QAction *item = c.commands->action(QStringLiteral("So what just happened?"));
    EXPECT_FALSE(item->isVisible());
    c.model.firstListen = true;
    c.model.doneMoment = true;
    c.turn();
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(c.model.sheetShowing(ShellModel::Sheet::whatHappened));
}

TEST(MainCommands, ActionsCheckTheBlockAgainWhenTheyRun)
{
    Commands c;
    c.model.memos = true;
    c.turn();
    // The facts lag one turn: the action's own check stops it.
    c.model.blocked = true;
    for (const char *text : {"New song", "Export…", "Songs"})
        c.commands->action(QString::fromUtf8(text))->trigger();
    EXPECT_TRUE(c.model.calls.isEmpty()) << c.model.calls.join(',').toStdString();
    c.model.blocked = false;
    c.commands->action(QStringLiteral("New song"))->trigger();
    c.commands->action(QStringLiteral("Export…"))->trigger();
    EXPECT_EQ(c.model.calls, (QStringList{QStringLiteral("newSongFromMenu"), QStringLiteral("askExport")}));
}

TEST(MainCommands, SettingsClosesTheMemoScreenFirst)
{
    Commands c;
    c.model.bigPlayer = true;
    c.commands->action(QStringLiteral("Settings…"))->trigger();
    EXPECT_FALSE(c.model.bigPlayer);
    EXPECT_EQ(c.model.calls, (QStringList{QStringLiteral("setShowingBigPlayer"), QStringLiteral("closeMemoStudy")}));
    EXPECT_EQ(c.settingsShown, 1);
}

TEST(MainCommands, ShortcutsReachTheirActionsWithNoMenuBar)
{
    Commands c;
    c.host.resize(400, 300);
    c.host.show();
    c.host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c.host));
    c.turn();
    const struct
    {
        int key;
        ShellModel::Tab tab;
    } pages[] = {{Qt::Key_2, ShellModel::Tab::songs},
                 {Qt::Key_3, ShellModel::Tab::connections},
                 {Qt::Key_4, ShellModel::Tab::heard},
                 {Qt::Key_5, ShellModel::Tab::all},
                 {Qt::Key_1, ShellModel::Tab::home}};
    for (const auto &p : pages) {
        QTest::keyClick(&c.host, Qt::Key(p.key), Qt::ControlModifier);
        EXPECT_EQ(c.model.tabValue, p.tab) << p.key;
    }
    QTest::keyClick(&c.host, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(c.settingsShown, 1);
    QTest::keyClick(&c.host, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(c.model.calls.contains(QStringLiteral("newSongFromMenu")));
}

TEST(MainCommands, UndoAndRedoActOnTheTextBeingTyped)
{
    Commands c;
    auto *field = new QLineEdit(&c.host);
    c.host.show();
    c.host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c.host));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    c.turn();
    EXPECT_TRUE(c.on("Undo"));
    EXPECT_TRUE(c.on("Redo"));
    c.commands->action(QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(field->text(), QString());
    c.commands->action(QStringLiteral("Redo"))->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_FALSE(c.model.calls.contains(QStringLiteral("undo")));
}

} // namespace
} // namespace vellory
