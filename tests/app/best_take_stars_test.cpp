// The best-take star on Home's rows and the song page's cards, over the app model with the
// real Listener keeping the star lists: its words tell the app's pick from the user's star,
// and a click takes the star away.
#include "analysis/listening/best_take_file.h"
#include "app/root_view.h"
#include "app_under_test.h"
#include "analysis/listening/listener.h"
#include "model/owned_listener.h"
#include "model/relations/relations_model.h"
#include "model/takes/takes_model.h"
#include "support/eventually.h"
#include "ui/home/compact_memo_row.h"
#include "ui/home/home_view.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"
#include "model/parts/parts_model.h"
#include "ui/songpage/song_detail.h"
#include "ui/takes/take_star.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class BestTakeStars : public AppUnderTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        writeState(QStringLiteral("sort.json"), sortOf({song("Night drive", {"n1", "n2"})}, {"a"}));
        // The app's pick of the song's two chorus takes, kept from an earlier listen.
        BestTakeFile kept;
        kept.picks.insert(QStringLiteral("night drive|Chorus"), QStringLiteral("n2"));
        writeState(QString::fromLatin1(BestTakeFile::kFileName), kept);
        nextListener = OwnedListener::forApp(Clock::shared());
        make({memo("a", "Alpha", 5), memo("n1", "Night drive chorus", 10), memo("n2", "Night drive chorus 2", 20)});
        // What the launch's listen reads first.
        static_cast<OwnedListener &>(app->listener()).real().loadKeptFiles();
    }
    TakesModel &takes() const { return app->relations().takesModel(); }
    RootView &showRoot()
    {
        RootView &root = keep(new RootView(app.get()));
        root.resize(1280, 820);
        root.show();
        QCoreApplication::processEvents();
        return root;
    }
    static TakeStar *shownStar(QWidget *in)
    {
        TakeStar *star = in ? in->findChild<TakeStar *>() : nullptr;
        return star && star->isVisibleTo(in) ? star : nullptr;
    }
    CompactMemoRow *homeRow(RootView &root, const QString &id) const
    {
        auto *home = qobject_cast<HomeView *>(root.currentPage());
        for (CompactMemoRow *row : home ? home->latestRows() : QList<CompactMemoRow *>())
            if (row->isVisible() && row->memo().id == id)
                return row;
        return nullptr;
    }
    static MemoCard *songCard(RootView &root, const QString &id)
    {
        auto *page = qobject_cast<SongDetail *>(root.currentPage());
        for (MemoCard *card : page ? page->findChildren<MemoCard *>() : QList<MemoCard *>())
            if (card->isVisible() && card->memo().id == id)
                return card;
        return nullptr;
    }
};

// The words a star reads: the app's pick "Best take" also when the user starred it, a memo
// only the user starred "Starred"; on Home's rows and on the song page's cards alike.
TEST_F(BestTakeStars, TheStarSaysBestTakeForTheAppsPickAndStarredForTheUsersOwn)
{
    ASSERT_TRUE(takes().bestTakeStars().picks.contains("n2")) << "the kept pick stands";
    takes().setStarred(true, {"a", "n2"});
    ASSERT_TRUE(takes().hasBestTakeStar("a"));
    RootView &root = showRoot();
    const struct
    {
        const char *id;
        const char *label;
        const char *help;
    } cases[] = {
        {"n2", "Best take", TakeStar::kPickedHelp},
        {"a", "Starred", TakeStar::kStarredHelp},
    };
    app->setScreen(Screen::songs);
    app->storeTab(AppTab::home);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        CompactMemoRow *row = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (row = homeRow(root, c.id)) && shownStar(row); }));
        EXPECT_EQ(shownStar(row)->accessibleName(), c.label);
        EXPECT_EQ(shownStar(row)->toolTip(), c.help);
    }
    app->openSong(songID("Night drive"), false);
    MemoCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (card = songCard(root, "n2")) && shownStar(card); }));
    EXPECT_EQ(shownStar(card)->accessibleName(), "Best take");
    EXPECT_EQ(shownStar(card)->toolTip(), TakeStar::kPickedHelp);
}

// A click on a Home row's star takes it away: the user's star leaves, the app's pick goes
// into the taken-away list and stays there.
TEST_F(BestTakeStars, AClickOnAHomeRowsStarTakesItAway)
{
    takes().setStarred(true, {"a"});
    RootView &root = showRoot();
    app->setScreen(Screen::songs);
    app->storeTab(AppTab::home);
    for (const char *id : {"a", "n2"}) {
        SCOPED_TRACE(id);
        CompactMemoRow *row = nullptr;
        ASSERT_TRUE(test::eventually([&] { return (row = homeRow(root, id)) && shownStar(row); }));
        QTest::mouseClick(shownStar(row), Qt::LeftButton);
        EXPECT_TRUE(test::eventually([&] { return !takes().hasBestTakeStar(id); }));
        EXPECT_TRUE(test::eventually([&] { return (row = homeRow(root, id)) && !shownStar(row); }));
    }
    EXPECT_TRUE(takes().bestTakeStars().picks.contains("n2")) << "still the app's pick, its star taken away";
}

// The song page: a starred take leads its part, and the user's own part names come in name
// order, case set aside.
TEST_F(BestTakeStars, TheSongPageListsStarredTakesFirstAndOwnPartsInNameOrder)
{
    RootView &root = showRoot();
    app->setScreen(Screen::songs);
    app->openSong(songID("Night drive"), false);
    const auto shownSections = [&] {
        QList<std::pair<QString, QStringList>> out;
        auto *page = qobject_cast<SongDetail *>(root.currentPage());
        auto *list = page ? qobject_cast<MemoList *>(page->memoList()) : nullptr;
        for (const MemoListSection &section : list ? list->sections() : QList<MemoListSection>()) {
            QStringList ids;
            for (const Memo &memo : section.memos)
                ids << memo.id;
            out.append({section.title.value_or(QString()), ids});
        }
        return out;
    };
    using Sections = QList<std::pair<QString, QStringList>>;
    // n1 is the older take; n2 the app's pick.
    EXPECT_TRUE(test::eventually([&] { return shownSections() == Sections{{QString(), {"n2", "n1"}}}; }));
    takes().setStarred(false, {"n2"});
    takes().setStarred(true, {"n1"});
    EXPECT_TRUE(test::eventually([&] { return shownSections() == Sections{{QString(), {"n1", "n2"}}}; }));

    app->songParts().setPart(QStringLiteral("Banana"), {"n2"});
    app->songParts().setPart(QStringLiteral("apple"), {"n1"});
    EXPECT_TRUE(test::eventually([&] { return shownSections() == Sections{{"apple", {"n1"}}, {"Banana", {"n2"}}}; }));
}

} // namespace
} // namespace vellory::testing
