// The memo right-click menu and the memo lists' keys over the real app model: which memos a
// menu acts on, which rows it shows where, Ctrl+A and Delete.
#include "app/memo_keys.h"
#include "model/songspage/songs_page_model.h"
#include "model/memolist/memo_list_model.h"
#include "app/memo_menu.h"
#include "app_under_test.h"
#include "model/ticks/memo_ticks.h"
#include "model/relations/relations_model.h"
#include "model/takes/takes_model.h"
#include "songs/songs_model.h"

#include <QKeyEvent>
#include <QWidget>

namespace vellory::testing {
namespace {

// One song, "Night drive", holds n1 and n2, and a, b and c are loose, so a test can compare menus
// for memos inside and outside a song.
class MemoMenuTest : public AppUnderTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        writeState(QStringLiteral("sort.json"), sortOf({song("Night drive", {"n1", "n2"})}, {"a", "b", "c"}));
        make({memo("a", "Alpha", 50), memo("b", "Bravo", 40), memo("c", "Charlie", 30), memo("n1", "Night drive", 20),
              memo("n2", "Night drive 2", 10)});
        onPage(AppTab::all);
    }
    // Dividers become "-", so one list comparison covers both the order of the rows and their
    // grouping.
    static QStringList titles(const BrandMenuItems &items)
    {
        QStringList out;
        for (const BrandMenuItem &item : items)
            out.append(item.isDivider() ? QStringLiteral("-") : item.title);
        return out;
    }
    // The rows under the first row with this title, or an empty list when there is no such row.
    static QStringList submenuTitles(const BrandMenuItems &items, const QString &row)
    {
        for (const BrandMenuItem &item : items)
            if (item.title == row)
                return titles(item.submenuItems());
        return {};
    }
    Memo memoOf(const QString &id) const { return app->songs().memos().value(id); }
};

TEST_F(MemoMenuTest, TheMenuActsOnTheTicksOnlyWhenTheClickedMemoIsTicked)
{
    const struct
    {
        const char *name;
        QSet<QString> ticked;
        QString clicked;
        QSet<QString> targets;
        // Whether the menu has the extra group that comes with several targets, seen below as a
        // second divider.
        bool linkRow;
    } cases[] = {
        {"an unticked memo while three others are ticked", {"a", "b", "c"}, "n1", {"n1"}, false},
        {"one of three ticked memos", {"a", "b", "c"}, "b", {"a", "b", "c"}, true},
        {"the plainly selected memo itself", {"a"}, "a", {"a"}, false},
    };
    for (const auto &c : cases) {
        app->songs().setSelectedMemoIDs(c.ticked);
        // One selected memo is a plain selection, so ticking is on only for the cases with more
        // than one.
        app->memoListArea().setTicking(c.ticked.size() > 1);
        // Right-clicking b while a, b and c are ticked acts on all three; right-clicking n1 then
        // acts on n1 alone and leaves the ticks out of it.
        EXPECT_EQ(memoMenuTargets(*app, memoOf(c.clicked)), c.targets) << c.name;
        const QStringList rows = titles(memoMenuItems(*app, memoOf(c.clicked), std::nullopt, false));
        EXPECT_EQ(rows.count(QStringLiteral("-")), c.linkRow ? 2 : 1) << c.name;
        EXPECT_EQ(rows.last(), QStringLiteral("Remove from Vellory")) << c.name;
    }
}

// The Star row of a memo without the star: "Star" with a plain star, enabled, and it stars
// as one step the user can take back.
TEST_F(MemoMenuTest, TheStarRowOfAMemoWithoutTheStarStarsIt)
{
    ASSERT_FALSE(app->relations().takesModel().hasBestTakeStar("a"));
    // Nothing can be undone yet, so the undo step found at the end can only come from the Star
    // row.
    ASSERT_FALSE(app->songs().canUndo());
    const BrandMenuItems rows = memoMenuItems(*app, memoOf("a"), std::nullopt, false);
    // Star is the second row, after Rename; the size is asserted first because the next line
    // indexes it.
    ASSERT_GT(rows.size(), 1);
    const BrandMenuItem &row = rows[1];
    EXPECT_EQ(row.title, QStringLiteral("Star"));
    EXPECT_FALSE(row.icon.slashed());
    EXPECT_EQ(row.icon, BrandIcon::star(false));
    ASSERT_TRUE(row.selectable());
    // The row's kind is a variant, and std::get throws if the row holds no action; selectable() is
    // asserted before it is run.
    std::get<BrandMenuItem::Action>(row.kind).run();
    EXPECT_TRUE(app->songs().canUndo());
}

TEST_F(MemoMenuTest, ThePartRowShowsOnASongsPageAndMoveToLeavesThatSongOut)
{
    // No song is given here, as on the All page, so there is no Part row and every place is
    // offered under "Move to".
    const BrandMenuItems onAll = memoMenuItems(*app, memoOf("a"), std::nullopt, false);
    EXPECT_EQ(titles(onAll), (QStringList{"Rename", "Star", "Move to", "What fits this?", "-", "Info", "Remove from Vellory"}));
    EXPECT_TRUE(submenuTitles(onAll, "Move to").contains("Night drive"));
    EXPECT_TRUE(submenuTitles(onAll, "Move to").contains("Loose ideas"));

    // The second argument is the song whose page the menu opens on. It brings in the Part row and
    // drops that song from "Move to", where choosing it would change nothing.
    const BrandMenuItems onSong = memoMenuItems(*app, memoOf("n1"), songID("Night drive"), false);
    EXPECT_EQ(titles(onSong).mid(0, 4), (QStringList{"Rename", "Star", "Part", "Move to"}));
    EXPECT_FALSE(submenuTitles(onSong, "Move to").contains("Night drive"));

    // Loose ideas has a page id like a song's but is no song: it gets no Part row, yet it is still
    // left out of its own "Move to".
    const BrandMenuItems onLoose = memoMenuItems(*app, memoOf("a"), SongsModel::looseIdeasID(), false);
    EXPECT_FALSE(titles(onLoose).contains("Part"));
    EXPECT_FALSE(submenuTitles(onLoose, "Move to").contains("Loose ideas"));

    for (const BrandMenuItem &row : onAll)
        if (row.title == QStringLiteral("Remove from Vellory")) {
            EXPECT_TRUE(row.destructive);
            EXPECT_EQ(row.shortcut, QStringLiteral("Delete"));
        }
}

TEST_F(MemoMenuTest, RenameFromAwayOpensTheSongFirst)
{
    // A memo kept in two songs is renamed on the page of the first of them.
    SortState sort = app->songs().state();
    // Appended after "Night drive", so n1 is now in both songs and their order in the list decides
    // which page opens.
    sort.songs.append(Song{QUuid::createUuid(), QStringLiteral("Summer"), {}, {QStringLiteral("n1")}, std::nullopt});
    app->songs().setState(sort);
    // The last argument says the menu is opened away from the memo's own page, which makes Rename
    // go to the song before it starts.
    const BrandMenuItems rows = memoMenuItems(*app, memoOf("n1"), std::nullopt, true);
    std::get<BrandMenuItem::Action>(rows.first().kind).run();
    EXPECT_EQ(app->songs().renamingMemoID(), QStringLiteral("n1"));
    EXPECT_TRUE(app->showingSongPage());
    EXPECT_EQ(app->songs().selectedSongID(), songID("Night drive"));
}

TEST_F(MemoMenuTest, WhatFitsOpensThatMemosListInItsPanel)
{
    for (const BrandMenuItem &row : memoMenuItems(*app, memoOf("a"), std::nullopt, false))
        if (row.title == QStringLiteral("What fits this?"))
            std::get<BrandMenuItem::Action>(row.kind).run();
    // The row does two things: it asks for the matches of this memo and opens the memo's panel,
    // where they are listed.
    EXPECT_EQ(app->relations().whatFitsFor(), QStringLiteral("a"));
    EXPECT_EQ(app->detail(), Detail::memo(QStringLiteral("a")));
}

// Both key checks only answer yes or no and change nothing, so the one selection made below serves
// the whole table.
TEST_F(MemoMenuTest, CtrlAAndCtrlBackspaceAreTheListsOnlyOnTheSongsScreenWithNothingInTheWay)
{
    QWidget main;
    // The key checks know the main window by its object name, so a plain widget with that name is
    // enough here.
    main.setObjectName(QStringLiteral("main"));
    MemoTicks::of(*app).setListOnScreen({"a", "b", "c"});
    app->songs().setSelectedMemoIDs({"a"});
    // Modifiers must match exactly. Delete removes alone or with Ctrl, Backspace only with Ctrl,
    // and an added Shift or Alt turns either check off.
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool selectAll;
        bool remove;
    } cases[] = {
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, true, false},
        {"Ctrl+Shift+A", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, false, false},
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, false, true},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, false, true},
        {"Ctrl+Alt+Delete", Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier, false, false},
        {"Backspace alone", Qt::Key_Backspace, Qt::NoModifier, false, false},
        {"Delete alone", Qt::Key_Delete, Qt::NoModifier, false, true},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, false, false},
    };
    for (const auto &c : cases) {
        const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(isSelectAllKey(key, *app, &main), c.selectAll) << c.name;
        EXPECT_EQ(isRemoveKey(key, *app, &main), c.remove) << c.name;
    }
    // The table has just shown that this key removes, so each refusal below comes from the one
    // condition changed before it.
    const QKeyEvent remove(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier);
    app->setShowingBigPlayer(true);
    EXPECT_FALSE(isRemoveKey(remove, *app, &main)) << "not on the memo screen";
    // Each condition is put back before the next is tried; otherwise the later checks could pass
    // for the wrong reason.
    app->setShowingBigPlayer(false);
    app->songsPage().setRemoveRequest(RemoveRequest{QUuid::createUuid(), {"a"}});
    EXPECT_FALSE(isRemoveKey(remove, *app, &main)) << "not while a removal is asked";
    app->songsPage().setRemoveRequest(std::nullopt);
    // It differs from the first widget only in having no object name.
    QWidget other;
    EXPECT_FALSE(isRemoveKey(remove, *app, &other)) << "only in the main window";
    // Comes last because it empties the selection the earlier checks depend on.
    app->songs().setSelectedMemoIDs({});
    EXPECT_FALSE(isRemoveKey(remove, *app, &main)) << "nothing selected";
}

} // namespace
} // namespace vellory::testing
