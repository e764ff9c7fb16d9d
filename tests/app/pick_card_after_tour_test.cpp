// The pick-to-finish card owed while the guided tour runs comes up once the tour ends, over
// the root view and the real app model, with nothing else changing.
#include "app/root_view.h"
#include "app_under_test.h"
#include "model/finish/finish_model.h"
#include "model/tour/tour_state.h"
#include "study/pick_to_finish.h"
#include "support/eventually.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// What the app's wiring answers for the card: the tour's own flag.
class TourWindows final : public FinishWindows
{
public:
    explicit TourWindows(AppModel &model) : m_model(model) {}
    bool inputBlocked() const override { return false; }
    bool tourRunning() const override { return m_model.tour().running(); }

private:
    AppModel &m_model;
};

class PickCardAfterTour : public AppUnderTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Defaults::shared().setValue(QString::fromLatin1(kPickToFinishDueKey), true);
        writeState(QStringLiteral("sort.json"), sortOf({song("Night drive", {"n1"}), song("Summer", {"s1"})}));
        make({memo("n1", "Night drive", 10), memo("s1", "Summer", 20)});
        windows = std::make_unique<TourWindows>(*app);
        app->finish().setWindows(windows.get());
    }
    void TearDown() override
    {
        app->finish().pickToFinish().setShowing(false);
        app->finish().setWindows(nullptr);
        AppUnderTest::TearDown();
    }
    std::unique_ptr<TourWindows> windows;
};

TEST_F(PickCardAfterTour, TheCardHeldBackByTheTourShowsWhenTheTourEnds)
{
    onPage(AppTab::songs);
    app->tour().setRunning(true);
    RootView &root = keep(new RootView(app.get()));
    root.resize(1280, 820);
    root.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(app->finish().pickToFinishDue()) << "held back while the tour runs";
    clock.advance(2000);
    ASSERT_FALSE(app->finish().pickToFinish().showing());

    // "Skip tour": the run ends.
    app->tour().setRunning(false);
    EXPECT_TRUE(test::eventually([&] {
        clock.advance(100);
        return app->finish().pickToFinish().showing();
    }));
}

} // namespace
} // namespace vellory::testing
