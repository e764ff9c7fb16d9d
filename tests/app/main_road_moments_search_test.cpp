// The memo screen on the main road: a memo opened for the first time has its moments searched
// once the screen stands whole, with its fade or, with less motion, without one.
#include "songwriters_road.h"

#include "model/relations/relations_model.h"
#include "model/takes/takes_moments.h"
#include "platform/desktop_settings.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace main_road_moments_search_test {

// Runs one user path twice, by the bool parameter. SetUp puts a settings reader holding that
// answer into the shared DesktopSettings before the test calls launch, and TearDown takes it out
// after the base class has finished. The test picks a card on All, opens it with Return and
// follows the memo's id through the app's MomentStore, from no record to a record with no search
// running.
class MainRoadMomentsSearch : public SongwritersRoad, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SongwritersRoad::SetUp();
        auto reader = std::make_unique<FixedSettingsReader>();
        reader->setReducedMotion(GetParam());
        DesktopSettings::shared().setReader(std::move(reader));
    }
    void TearDown() override
    {
        SongwritersRoad::TearDown();
        // The settings object outlives the fixture, so a reader left in it would carry this run's
        // motion answer into later tests.
        DesktopSettings::shared().setReader(nullptr);
    }
    AllMemosView *allPage() const { return qobject_cast<AllMemosView *>(root()->currentPage()); }
};

TEST_P(MainRoadMomentsSearch, AMemoOpenedOnTheMemoScreenHasItsMomentsSearchedOnceTheScreenStandsWhole)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    ASSERT_TRUE(test::eventually([&] { return allPage() && !allPage()->list()->builtCards().isEmpty(); }));
    MemoCard *card = allPage()->list()->builtCards().first();
    const QString id = card->memo().id;
    MomentStore &store = app->relations().momentStore();
    // Without this, a record kept from before would satisfy the wait below though opening the memo
    // had searched nothing.
    ASSERT_FALSE(store.records().contains(id)) << "never opened before";

    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
    QTest::keyClick(allPage()->list(), Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); })) << "the memo screen opens";
    // Both halves are needed: searching is also false before a search has begun, and only the
    // record tells that one has ended.
    EXPECT_TRUE(test::eventually([&] { return store.records().contains(id) && !store.searching(id); }))
        << "its moments are searched and kept once the screen stands whole";
    EXPECT_EQ(app->relations().searchesWaitingForScreen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motion, MainRoadMomentsSearch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "LessMotion" : "WithMotion"; });

} // namespace main_road_moments_search_test
} // namespace vellory::testing
