/*
 * Checks the app's commands over the real model: when they are enabled, what they do when
 * triggered or reached by shortcut, and which menu lists them. Facts flow from the model into a
 * MenuBarState, which publishes them when they change, and the commands take their enabled states
 * from there. That recompute runs once per turn of the event loop, so a test changes the model,
 * lets a turn pass and then reads the actions. The MenuBarState tests need only the model, with no
 * window or commands.
 */
#include "app/main_commands.h"
#include "model/memolist/memo_list_model.h"
#include "app/menu_bar_state.h"
#include "app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "model/windows/windows_model.h"
#include "model/playing/playing_model.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The commands on a host window over the real model, on the main pages at Home.
class CommandsTest : public AppUnderTest
{
protected:
    // The commands are made before the bar follows the model, because follow() publishes at once
    // and those first values should find them listening. The host is a kept view, so it goes
    // before the model does.
    void SetUp() override
    {
        AppUnderTest::SetUp();
        onPage(AppTab::home);
        host = &keep(new QWidget);
        host->setObjectName(QStringLiteral("main"));
        commands = new MainCommands(app.get(), &bar, host);
        QObject::connect(commands, &MainCommands::settingsAsked, [this] { ++settingsShown; });
        QObject::connect(commands, &MainCommands::guideAsked, [this] { ++guideOpened; });
        bar.follow(app.get());
    }
    // Lets the once-per-turn recompute run.
    void turn() { QCoreApplication::processEvents(); }
    // Finds the action by the text it shows, so the label must match in full; fromUtf8 carries the
    // "…" that several of them end in.
    bool on(const char *text) const { return commands->action(QString::fromUtf8(text))->isEnabled(); }
    void trigger(const char *text) const { commands->action(QString::fromUtf8(text))->trigger(); }
    qsizetype songCount() const { return app->songs().state().songs.size(); }
    // Twenty memos and a song: the done moment.
    void reachDoneMoment()
    {
        // The ids run from m0 to m19. The new song also opens its page on the Songs tab, which is
        // what makes Rename and Back to Songs available afterwards.
        QStringList ids;
        for (int i = 0; i < 20; ++i)
            ids << QStringLiteral("m%1").arg(i);
        withMemos(ids);
        app->windows().makeNewSong();
    }

    MenuBarState bar;
    QWidget *host = nullptr;
    int settingsShown = 0;
    int guideOpened = 0;
    MainCommands *commands = nullptr;
};

using MenuBarStateTest = AppUnderTest;

TEST_F(MenuBarStateTest, FactsFollowTheModel)
{
    onPage(AppTab::home);
    // Compares the whole set of values, so any other fact that came out true here would fail the
    // test too.
    EXPECT_EQ(MenuBarState::compute(*app), MenuBarState::Values{.onSongs = true});
    app->setShowingSongPage(true);
    EXPECT_FALSE(MenuBarState::compute(*app).onSongPage) << "a song page counts only on the Songs tab";
    app->storeTab(AppTab::songs);
    EXPECT_TRUE(MenuBarState::compute(*app).onSongPage);
    app->navigation().setMenuOpen(true);
    EXPECT_TRUE(MenuBarState::compute(*app).blocked);
}

TEST_F(MenuBarStateTest, PublishesOnlyRealChangesAndStopsWhenTheModelIsGone)
{
    MenuBarState bar;
    int published = 0;
    QObject::connect(&bar, &MenuBarState::valuesChanged, [&] { ++published; });
    onPage(AppTab::home);
    bar.follow(app.get());
    // Following publishes straight away, without waiting for a turn.
    EXPECT_EQ(published, 1);
    // Two searches in one turn touch the model but none of the values, so the recompute finds
    // nothing new to publish.
    app->memoListArea().setSearch(QStringLiteral("blue"));
    app->memoListArea().setSearch(QStringLiteral("moon"));
    QCoreApplication::processEvents();
    EXPECT_EQ(published, 1) << "nothing the commands read changed";
    withMemos({QStringLiteral("m1")});
    QCoreApplication::processEvents();
    EXPECT_EQ(published, 2);
    bar.follow(app.get());
    EXPECT_EQ(published, 2) << "following twice changes nothing";
    // With the model destroyed, update() must leave the last values standing: hasMemos is still
    // true from the memo added above.
    app.reset();
    bar.update();
    EXPECT_TRUE(bar.values().hasMemos);
}

TEST_F(CommandsTest, EnabledStatesFollowTheFacts)
{
    withMemos({QStringLiteral("m1")});
    turn();
    // The commands open to a user on Home with one memo and nothing in the way.
    const char *whileOpen[] = {"Export…", "New song", "Home", "Songs", "Connections", "Sounds", "All", "Take the tour",
                               "Send feedback…", "Settings…", "Vellory Guide", "Check for updates…"};
    for (const char *text : whileOpen)
        EXPECT_TRUE(on(text)) << text;
    for (const char *text : {"Undo", "Redo", "Rename", "Back to Songs", "Your songwriting, wrapped"})
        EXPECT_FALSE(on(text)) << text;

    // The feedback sheet blocks whatever would act on the pages behind it, itself included, while
    // settings, the guide and the update check stay open.
    app->navigation().setShowingFeedback(true);
    turn();
    for (const char *text : {"New song", "Home", "All", "Export…", "Rename", "Take the tour", "Send feedback…",
                             "Your songwriting, wrapped"})
        EXPECT_FALSE(on(text)) << "blocked: " << text;
    for (const char *text : {"Settings…", "Vellory Guide", "Check for updates…"})
        EXPECT_TRUE(on(text)) << "blocked: " << text;

    // A new song's page on the Songs tab, undoable, renamable, with the done moment reached.
    app->navigation().setShowingFeedback(false);
    reachDoneMoment();
    turn();
    for (const char *text : {"Back to Songs", "Undo", "Rename", "Your songwriting, wrapped"})
        EXPECT_TRUE(on(text)) << text;
    // A song change can be undone at this point, yet Redo stays off because no text field has the
    // focus.
    EXPECT_FALSE(on("Redo")) << "redo only while typing";

    // Away from the main pages the page commands and the export go, but feedback can still be
    // sent.
    app->setScreen(Screen::welcome);
    turn();
    EXPECT_FALSE(on("Home"));
    EXPECT_FALSE(on("Export…"));
    EXPECT_TRUE(on("Send feedback…"));
}

TEST_F(CommandsTest, WhatHappenedIsListedOnlyInItsWindow)
{
    // The action exists from the start and is only invisible until its time comes, so the same
    // pointer serves the whole test.
    QAction *item = commands->action(QStringLiteral("So what just happened?"));
    EXPECT_FALSE(item->isVisible());
    // The first full listen ended an hour ago.
    Defaults::shared().setValue(QStringLiteral("firstListenFinishedAt"),
                                double(clock.now().toMSecsSinceEpoch()) / 1000.0 - 3600);
    // Comes after the stored time, so that the recompute set off by these model changes already
    // reads it.
    reachDoneMoment();
    turn();
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(app->windows().sheetShowing(AppSheet::whatHappened));
}

TEST_F(CommandsTest, ActionsCheckTheBlockAgainWhenTheyRun)
{
    withMemos({QStringLiteral("m1")});
    turn();
    // The facts lag one turn: the action's own check stops it.
    app->navigation().setMenuOpen(true);
    // No turn has passed since the menu opened, so the actions still count as enabled. That
    // matters: Qt ignores trigger() on a disabled action, and the check inside the command would
    // never be reached.
    for (const char *text : {"New song", "Export…", "Songs"})
        trigger(text);
    EXPECT_EQ(songCount(), 0);
    EXPECT_FALSE(app->playing().exportOpen());
    EXPECT_EQ(app->tab(), AppTab::home);
    app->navigation().setMenuOpen(false);
    trigger("New song");
    EXPECT_EQ(songCount(), 1);
    trigger("Export…");
    EXPECT_TRUE(app->playing().exportOpen());
}

TEST_F(CommandsTest, SettingsClosesTheMemoScreenFirst)
{
    // The big player is up when settings are asked for; it must be closed and the request still go
    // out, once.
    app->setShowingBigPlayer(true);
    trigger("Settings…");
    EXPECT_FALSE(app->showingBigPlayer());
    EXPECT_EQ(settingsShown, 1);
}

TEST_F(CommandsTest, ShortcutsReachTheirActionsWithNoMenuBar)
{
    host->resize(400, 300);
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    turn();
    const struct
    {
        int key;
        // Home comes last because the test starts there: pressed first, its shortcut would pass
        // without doing anything.
        AppTab tab;
    } pages[] = {{Qt::Key_2, AppTab::songs},
                 {Qt::Key_3, AppTab::connections},
                 {Qt::Key_4, AppTab::heard},
                 {Qt::Key_5, AppTab::all},
                 {Qt::Key_1, AppTab::home}};
    for (const auto &p : pages) {
        QTest::keyClick(host, Qt::Key(p.key), Qt::ControlModifier);
        EXPECT_EQ(app->tab(), p.tab) << p.key;
    }
    QTest::keyClick(host, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settingsShown, 1);
    // Kept for the end, since making a song leaves Home for the song's page.
    QTest::keyClick(host, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(songCount(), 1);
    EXPECT_EQ(app->songs().state().songs.first().name, QStringLiteral("New song"));
    EXPECT_EQ(app->tab(), AppTab::songs) << "its page opens";
    EXPECT_TRUE(app->showingSongPage());
}

TEST_F(CommandsTest, UndoAndRedoActOnTheTextBeingTyped)
{
    auto *field = new QLineEdit(host);
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    turn();
    // Both are on while a field is being typed into, even though there is nothing to redo yet.
    EXPECT_TRUE(on("Undo"));
    EXPECT_TRUE(on("Redo"));
    // Gives the songs an undo step of their own, so Undo has two possible targets and must choose
    // the field. One step clears all of "abc", because QLineEdit joins characters typed in a row.
    app->windows().makeNewSong();
    trigger("Undo");
    EXPECT_EQ(field->text(), QString());
    trigger("Redo");
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_EQ(songCount(), 1) << "the songs' own undo stays untouched";
}

TEST_F(CommandsTest, EveryCommandIsListedUnderItsMenu)
{
    QHash<QString, QStringList> menus;
    // Gathers the texts in the order of actions(), so the lists below check the order within each
    // menu as well as its content.
    for (QAction *action : commands->actions()) {
        if (action->isSeparator())
            continue;
        const QString menu = commands->menuName(action);
        EXPECT_FALSE(menu.isEmpty()) << action->text().toStdString();
        menus[menu] << action->text();
    }
    EXPECT_EQ(menus.value("Edit"), QStringList({"Undo", "Redo"}));
    EXPECT_EQ(menus.value("Song"), QStringList({"New song", "Rename", "Your songwriting, wrapped"}));
    EXPECT_EQ(menus.value("Go"), QStringList({"Home", "Songs", "Connections", "Sounds", "All", "Back to Songs"}));
    EXPECT_EQ(menus.value("Help").value(0), "Vellory Guide");
    EXPECT_TRUE(commands->menuName(nullptr).isEmpty());
}

} // namespace
} // namespace vellory::testing
