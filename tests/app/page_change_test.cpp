// Page changes in the root view over the real app model: the memos Select All would tick
// belong to the page shown, and each tab's pages are counted while they stand shown.
#include "app/root_view.h"
#include "app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "model/ticks/memo_ticks.h"
#include "model/windows/windows_model.h"
#include "support/eventually.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class PageChange : public AppUnderTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        writeState(QStringLiteral("sort.json"), sortOf({song("Night drive", {"n1", "n2"})}, {"a"}));
        make({memo("a", "Alpha", 5), memo("n1", "Night drive", 10), memo("n2", "Night drive 2", 20)});
    }
    RootView &showRoot(AppTab tab)
    {
        RootView &root = keep(new RootView(app.get()));
        root.resize(1280, 820);
        onPage(tab);
        root.show();
        QCoreApplication::processEvents();
        return root;
    }
    const QStringList &listOnScreen() const { return MemoTicks::of(*app).listOnScreen(); }
    // The tabs whose pages stand counted as shown, each with its count, once the page
    // change's fade on the hand-driven clock has had its time.
    QHash<AppTab, int> counted()
    {
        clock.advance(50);
        QHash<AppTab, int> out;
        const QHash<AppTab, int> &counts = app->windows().pagesOnScreen;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() != 0)
                out.insert(it.key(), it.value());
        return out;
    }
};

// Leaving a song page for the songs grid leaves no memos for Select All to tick; going back
// to the song's page gives its memos again.
TEST_F(PageChange, TheMemosOnScreenAreThoseOfThePageShown)
{
    RootView &root = showRoot(AppTab::songs);
    app->openSong(songID("Night drive"), false);
    ASSERT_TRUE(test::eventually([&] { return listOnScreen() == QStringList{"n1", "n2"} || listOnScreen() == QStringList{"n2", "n1"}; }))
        << listOnScreen().join(',').toStdString();
    app->setShowingSongPage(false);
    EXPECT_TRUE(test::eventually([&] {
        clock.advance(50);
        return app->currentPage() == PageKey::songsGrid() && root.currentPage() && root.currentPage()->isVisible();
    }));
    EXPECT_TRUE(listOnScreen().isEmpty()) << listOnScreen().join(',').toStdString();
    app->navigation().showTab(AppTab::all);
    EXPECT_TRUE(test::eventually([&] { return listOnScreen().size() == 3; })) << listOnScreen().join(',').toStdString();
}

// Each move leaves exactly the page shown counted once, its tab's song pages under Songs.
TEST_F(PageChange, EachTabsPagesAreCountedWhileTheyStandShown)
{
    showRoot(AppTab::home);
    EXPECT_TRUE(test::eventually([&] { return counted() == QHash<AppTab, int>{{AppTab::home, 1}}; }));
    const struct
    {
        const char *name;
        std::function<void(AppModel &)> move;
        AppTab shown;
    } moves[] = {
        {"the songs grid", [](AppModel &m) { m.navigation().showTab(AppTab::songs); }, AppTab::songs},
        {"a song's page", [](AppModel &m) { m.openSong(songID("Night drive"), false); }, AppTab::songs},
        {"every memo", [](AppModel &m) { m.navigation().showTab(AppTab::all); }, AppTab::all},
        {"home again", [](AppModel &m) { m.navigation().showTab(AppTab::home); }, AppTab::home},
    };
    for (const auto &move : moves) {
        move.move(*app);
        EXPECT_TRUE(test::eventually([&] { return counted() == QHash<AppTab, int>{{move.shown, 1}}; })) << move.name;
    }
}

} // namespace
} // namespace vellory::testing
