// The response probe copies the probe memo's tick and the tab only when it paints, and
// nothing at all while the response test is off; the main window is found for the checks.
#include "app/response_probe.h"
#include "app/window_registry.h"
#include "app/app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "app/response_probe_state.h"

#include <QTest>

namespace vellory::testing {
namespace {

// The response test switch, the probe memo ID and the recorded values are shared across the whole
// process, so each test has to leave them as it found them or the next one would read its
// leftovers.
class ResponseProbeTest : public AppUnderTest
{
protected:
    void TearDown() override
    {
        setResponseTestOnForTests(-1);
        ResponseProbeState::shared().setMemoID(std::nullopt);
        responseProbeValues() = {};
        AppUnderTest::TearDown();
    }
    // Handling one event can post another, so several passes let showing, layout and model changes
    // settle first. repaint() then paints before it returns, so the recorded values can be read
    // straight after. Needs place() first, as probe is null until then.
    void paintNow()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        probe->repaint();
    }
    void place()
    {
        host = &keep(new QWidget);
        host->resize(40, 40);
        probe = new ResponseProbe(&model(), host);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
    }
    QWidget *host = nullptr;
    ResponseProbe *probe = nullptr;
};

TEST_F(ResponseProbeTest, OffItWritesNothing)
{
    withMemos({"m1"});
    onPage(AppTab::songs);
    place();
    // With a probe memo named, an empty tick below can only come from the test being off, not from
    // having no memo to look at.
    ResponseProbeState::shared().setMemoID(QStringLiteral("m1"));
    paintNow();
    EXPECT_EQ(responseProbeValues().tab, std::nullopt);
    EXPECT_EQ(responseProbeValues().ticked, std::nullopt);
    EXPECT_EQ(responseProbeValues().starShown, std::nullopt);
}

TEST_F(ResponseProbeTest, OnItCopiesWhatItDrewAndOnlyWhenItDraws)
{
    setResponseTestOnForTests(1);
    withMemos({"m1", "m2"});
    onPage(AppTab::songs);
    place();
    paintNow();
    EXPECT_EQ(responseProbeValues().tab, AppTab::songs);
    EXPECT_EQ(responseProbeValues().ticked, std::nullopt) << "no probe memo yet";
    EXPECT_EQ(responseProbeValues().starShown, std::nullopt);

    ResponseProbeState::shared().setMemoID(QStringLiteral("m1"));
    model().navigation().showTab(AppTab::all);
    model().songs().setSelectedMemoIDs({QStringLiteral("m1")});
    // No events run between the three changes above and these checks, so nothing has been painted
    // and the values of the last paint still stand.
    EXPECT_EQ(responseProbeValues().ticked, std::nullopt) << "not drawn yet";
    EXPECT_EQ(responseProbeValues().tab, AppTab::songs) << "not drawn yet";
    paintNow();
    EXPECT_EQ(responseProbeValues().ticked, true);
    EXPECT_EQ(responseProbeValues().starShown, false);
    EXPECT_EQ(responseProbeValues().tab, AppTab::all);

    // The probe must not disturb the window it sits in: it takes no focus, lets the mouse through
    // and covers one pixel.
    EXPECT_EQ(probe->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(probe->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(probe->size(), QSize(1, 1));
}

TEST_F(ResponseProbeTest, TheMainWindowForChecksIsTheVisibleOneNamedMain)
{
    // The registry is shared, so it is emptied before the test, for the null check to hold, and
    // again afterwards.
    WindowRegistry &windows = WindowRegistry::shared();
    windows.reset();
    EXPECT_EQ(mainWindowForTests(), nullptr);
    windows.declare(QStringLiteral("main"), [] { return new QWidget; });
    windows.declare(QStringLiteral("settings"), [] { return new QWidget; });
    // Settings opens first, so a lookup that simply took the first open window would return the
    // wrong one.
    QWidget *settings = windows.open(QStringLiteral("settings"));
    QWidget *main = windows.open(QStringLiteral("main"));
    EXPECT_EQ(mainWindowForTests(), main);
    main->hide();
    EXPECT_EQ(mainWindowForTests(), main) << "hidden, it is still the registry's main window";
    EXPECT_NE(mainWindowForTests(), settings);
    windows.reset();
}

} // namespace
} // namespace vellory::testing
