// The listening pill: its texts at each size, when it shows, and where a click goes.
#include "ui/design_test_support.h"
#include "model/model_fixture.h"
#include "ui/memos/listening_pill.h"
#include "ui/design/motion/pulse_layers.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QTest>

namespace vellory::testing {
namespace {

// Each test gets a fresh model over a fake listener and a fake player, with a pill built on top by
// the test itself. Progress reaches the pill in two ways: through the shared PillForTest override,
// which shows the pill in whatever phase it is given, or through the fake listener's own fields
// followed by the model's changed signal.
class ListeningPillTest : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    }
    void TearDown() override
    {
        // The override is a shared object that outlives the fixture, so a value left in it would
        // show up in the next test's pill.
        PillForTest::shared().set(std::nullopt);
        app.reset();
        test::DesignTest::TearDown();
    }
    // A total of zero gives a fraction of 0 instead of a division by zero. The fraction is not
    // capped: 300 of 245 gives about 1.22, and the table below uses just that to check that the
    // pill's text stops at 245 of 245.
    static ListenProgress progress(ListenProgress::Phase phase, int done, int total)
    {
        ListenProgress p;
        p.phase = phase;
        p.done = done;
        p.total = total;
        p.fraction = total > 0 ? double(done) / total : 0;
        return p;
    }
    FakeLibrary library;
    std::unique_ptr<AppModel> app;
};

TEST_F(ListeningPillTest, TextsFollowTheSizeAndThePhase)
{
    EXPECT_TRUE(listeningPillTextsSelfCheck());
    ListeningPill pill(*app);
    EXPECT_FALSE(pill.shown()) << "absent while idle";
    // The column line is the full sentence, also expected as the accessible name whatever the
    // size, while shown is what the pill writes at that size: nothing at all for the ring. The
    // Idle row still has a text because the override is set.
    const struct
    {
        ListenProgress progress;
        ListeningPill::Size size;
        QString line, shown;
    } cases[] = {
        {progress(ListenProgress::Phase::Heavy, 139, 245), ListeningPill::Size::full, "Listening 139 of 245", "Listening 139 of 245"},
        {progress(ListenProgress::Phase::Heavy, 139, 245), ListeningPill::Size::shortPill, "Listening 139 of 245", "139 of 245"},
        {progress(ListenProgress::Phase::Heavy, 139, 245), ListeningPill::Size::ring, "Listening 139 of 245", ""},
        {progress(ListenProgress::Phase::Heavy, 245, 245), ListeningPill::Size::full, "Listening 245 of 245", "Listening 245 of 245"},
        {progress(ListenProgress::Phase::Quick, 300, 245), ListeningPill::Size::full, "Listening 245 of 245", "Listening 245 of 245"},
        {progress(ListenProgress::Phase::Done, 245, 245), ListeningPill::Size::shortPill, "All in", "All in"},
        {progress(ListenProgress::Phase::Idle, 3, 9), ListeningPill::Size::full, "Listening 3 of 9", "Listening 3 of 9"},
    };
    for (const auto &c : cases) {
        PillForTest::shared().set(c.progress);
        pill.setSize(c.size);
        EXPECT_TRUE(pill.shown()) << "the test override always shows";
        EXPECT_EQ(pill.line(), c.line);
        EXPECT_EQ(pill.accessibleName(), c.line) << "the same at every size";
        EXPECT_EQ(pill.shownText(), c.shown);
    }
    PillForTest::shared().set(progress(ListenProgress::Phase::Done, 1, 1));
    EXPECT_EQ(pill.toolTip(), QStringLiteral("Every memo has been listened to"));
    // The model is put on another tab first, so that arriving at Home can come from nothing but
    // the click.
    app->storeTab(AppTab::all);
    QTest::mouseClick(&pill, Qt::LeftButton, {}, QPoint(10, pill.height() / 2));
    EXPECT_EQ(app->tab(), AppTab::home) << "a click goes Home";
}

// Without the override the pill follows the run: up while it makes progress, away while it is
// held back for the machine, and up again ("All in") once it is done, held back or not.
TEST_F(ListeningPillTest, ItStepsAsideWhileTheRunIsHeldBack)
{
    ListeningPill pill(*app);
    test::FakeListener &edge = test::fake(app->listener());
    const struct
    {
        ListenProgress::Phase phase;
        bool heldBack;
        bool shown;
    } cases[] = {
        {ListenProgress::Phase::Idle, false, false}, {ListenProgress::Phase::Quick, false, true},
        {ListenProgress::Phase::Heavy, false, true}, {ListenProgress::Phase::Heavy, true, false},
        {ListenProgress::Phase::Done, true, true},   {ListenProgress::Phase::Done, false, true},
    };
    for (const auto &c : cases) {
        // The same 3 of 9 serves each case, so the phase and the held-back flag alone decide
        // whether the pill is up. Writing these fields announces nothing; the pill hears of them
        // through the signal emitted after both are set.
        edge.shownProgress = progress(c.phase, 3, 9);
        edge.heldBack = c.heldBack;
        Q_EMIT app->changed();
        EXPECT_EQ(pill.shown(), c.shown) << int(c.phase) << " held back " << c.heldBack;
    }
}

// The ring slides to each new fraction (at once with Reduce Motion), keeps a sliver at nothing
// done, and gives way to the check at "All in".
TEST_F(ListeningPillTest, TheRingSlidesToEachNewFraction)
{
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "motion reduced" : "motion on");
        desktop->setReducedMotion(reduce);
        ListeningPill pill(*app);
        PillForTest::shared().set(progress(ListenProgress::Phase::Heavy, 0, 245));
        RingLayer *ring = pill.ring();
        ASSERT_TRUE(ring->isVisibleTo(&pill));
        // The fraction handed in is 0, yet the ring draws 0.02.
        EXPECT_DOUBLE_EQ(ring->drawn(), 0.02) << "a sliver shows";
        PillForTest::shared().set(progress(ListenProgress::Phase::Heavy, 139, 245));
        EXPECT_EQ(ring->sliding(), !reduce);
        // shown() already gives the new fraction, 139 / 245 or about 0.567, while the slide is
        // still running, so both rounds expect the same value here.
        EXPECT_DOUBLE_EQ(ring->shown(), 139.0 / 245);
        PillForTest::shared().set(progress(ListenProgress::Phase::Done, 245, 245));
        EXPECT_FALSE(ring->isVisibleTo(&pill)) << "the check stands in its place";
        // Without this the second round's pill would be built while the first round's Done is
        // still in force.
        PillForTest::shared().set(std::nullopt);
    }
}

// The count keeps its width as it ticks over.
TEST_F(ListeningPillTest, TheCountKeepsItsWidth)
{
    ListeningPill pill(*app);
    // Both counts have three digits; in a proportional face 111 would be narrower than 188, so
    // equal widths show that the figures do not use their own.
    PillForTest::shared().set(progress(ListenProgress::Phase::Heavy, 111, 245));
    const int narrow = pill.sizeHint().width();
    PillForTest::shared().set(progress(ListenProgress::Phase::Heavy, 188, 245));
    EXPECT_EQ(pill.sizeHint().width(), narrow);
}

} // namespace
} // namespace vellory::testing
