// The wait for the first listen on a model over a fake library and a hand-driven clock:
// the timeout, the first-run answers it gives, and the settle a connections check breaks.
#include "devtools/film/film_run.h"
#include "model/relations/relations_model.h"
#include "library/recently_deleted.h"
#include "model/connections/connections_model.h"
#include "model/model_fixture.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "support/eventually.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Holds the outcome of one wait. An empty `result` means it is still running, which keeps "not
// yet" apart from an answer of false.
class FirstListen : public ModelTest
{
protected:
    void start(AppModel &model, double timeout)
    {
        // The lambda captures nothing: the closure is gone once this statement ends, while the
        // coroutine may still be suspended. Parameters live in the coroutine's own frame, and
        // `out` refers to a member of the fixture.
        [](std::optional<bool> &out, AppModel &m, double t) -> QCoro::Task<> {
            out = co_await waitForFirstListen(m, t);
        }(result, model, timeout);
    }
    // Inside, heard, connections worked out: only the settle is left.
    AppModel &heardModel()
    {
        AppModel &model = make({memo("a", "Porch Light 1")});
        model.setScreen(Screen::songs);
        model.relations().setConnectionsReady(true);
        Defaults::shared().setValue(QStringLiteral("firstListenFinished"), true);
        return model;
    }
    std::optional<bool> result;
};

TEST_F(FirstListen, ATimeoutOfZeroGivesFalseAtOnceAndAnswersNothing)
{
    AppModel &model = make({memo("a", "Porch Light 1")});
    model.recentlyDeleted().setShowingLooksEmpty(true);
    // With no time to wait, the coroutine must finish before `start` returns; the clock is never
    // moved here.
    start(model, 0);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_TRUE(model.recentlyDeleted().showingLooksEmpty());
}

TEST_F(FirstListen, TheLooksEmptySheetIsAnsweredByTakingTheDeletedMemosIn)
{
    AppModel &model = make({memo("a", "Porch Light 1")});
    model.recentlyDeleted().setShowingLooksEmpty(true);
    start(model, 3);
    EXPECT_FALSE(model.recentlyDeleted().showingLooksEmpty());
    EXPECT_TRUE(Defaults::shared().boolValue(QString::fromLatin1(RecentlyDeleted::kIncludeKey)))
        << "dig for gold, not the sheet's Not now";
    // Five seconds on the fake clock pass the three second timeout, so the wait has to end, and
    // with false.
    clock.advance(5000);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result) << "never inside and heard here";
}

TEST_F(FirstListen, TheRecentlyDeletedQuestionIsAnsweredYes)
{
    AppModel &model = make({memo("a", "Porch Light 1")});
    model.recentlyDeleted().setShowingRecentlyDeleted(true);
    start(model, 1);
    EXPECT_FALSE(model.recentlyDeleted().showingRecentlyDeleted());
    EXPECT_TRUE(Defaults::shared().boolValue(QString::fromLatin1(RecentlyDeleted::kIncludeKey)));
    // Goes past the one second timeout, so the wait is not left suspended with references into a
    // fixture about to be torn down.
    clock.advance(2000);
}

TEST_F(FirstListen, AHeardLibraryIsReadyAfterTheTwoSecondSettle)
{
    AppModel &model = heardModel();
    start(model, 60);
    // The limit is checked from both sides: at 1999 ms there is no result yet, and one more
    // millisecond brings it.
    clock.advance(1999);
    EXPECT_FALSE(result);
    clock.advance(1);
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
}

TEST_F(FirstListen, AConnectionsCheckDuringTheSettleBreaksIt)
{
    AppModel &model = heardModel();
    start(model, 60);
    model.relations().connections().checkConnections(); // counted at once; it ends once the loop runs
    ASSERT_EQ(model.relations().connections().connectionChecks(), 1);
    clock.advance(2000);
    EXPECT_FALSE(result) << "the check began during the settle";
    ASSERT_TRUE(test::eventually([&] { return model.relations().connections().connectionChecks() == 0; }));
    // The settle starts over after the check, so time already spent does not count and a whole
    // 2000 ms is needed again. The 500 ms before it are slack for the wait to notice that the
    // check has ended.
    clock.advance(500 + 2000);
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
}

} // namespace
} // namespace vellory::testing
