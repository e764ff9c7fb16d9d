/*
 * Checks the card in the app's lower corner: when it hides and returns, what it says, how it moves
 * in and what its buttons do. The card to show is kept in the model, while the host decides
 * whether it may be seen, asking its neighbours about the drag shelf and the tour. Hiding never
 * clears the model's card, which is how it can come back. Most cases use a stand-alone host with
 * switchable neighbours and call follow() after a change; the last test puts the host in the real
 * corner stack, where it has to notice by itself. finishMotion() jumps to the end of a fade, so
 * states can be read without waiting.
 */
#include "app/corner_stack.h"
#include "model/cornercards/corner_cards_model.h"
#include "app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "model/windows/windows_model.h"
#include "model/tour/tour_state.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "platform/desktop_settings.h"
#include "ui/home/corner_card_frame.h"
#include "ui/home/corner_card_host.h"
#include "ui/tidy/tidy_close_button.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"

#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

const CornerCard kDone{CornerCard::Kind::done, 24};

// A host over the real model on the main pages, with a drag shelf and a tour to switch.
class CornerCardHostTest : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        onPage(AppTab::home);
    }
    // Makes a new host on each call, kept until the test ends, with its way in already finished.
    // Tests that watch the motion build the host themselves.
    CornerCardHost &host()
    {
        auto &made = keep(new CornerCardHost(*app, hooks));
        made.finishMotion();
        return made;
    }
    // The window around the host: a shelf and a tour the cases switch, a plain connections card.
    struct Window : CornerCardHost::Neighbours
    {
        // Plain flags that tell nobody when they change, so a test must call follow() after
        // switching one.
        bool dragShelfUp() const override { return shelf; }
        bool tourRunning() const override { return tour; }
        // Puts the count into the object name, where a test can read back what the host passed on.
        QWidget *connectionsCard(int count, QWidget *parent) override
        {
            auto *card = new QWidget(parent);
            card->setObjectName(QStringLiteral("connections %1").arg(count));
            card->setFixedSize(344, 100);
            return card;
        }
        bool shelf = false;
        bool tour = false;
    } hooks;
    // Short names for the flags inside `hooks`. They must stay declared after it, since members
    // are set up in the order they are declared.
    bool &shelf = hooks.shelf;
    bool &tour = hooks.tour;
};

TEST_F(CornerCardHostTest, TheCardHidesWhileSomethingStandsOverItAndComesBackAfter)
{
    app->cornerCards().setCornerCard(kDone);
    CornerCardHost &shown = host();
    ASSERT_TRUE(shown.cardShows());
    ASSERT_NE(qobject_cast<DoneCard *>(shown.card()), nullptr);

    const struct
    {
        const char *name;
        std::function<void(bool)> set;
        bool hides;
    } cases[] = {
        {"the drag shelf", [this](bool on) { shelf = on; }, true},
        {"the tour", [this](bool on) { tour = on; }, true},
        {"a sheet", [this](bool on) { app->navigation().setShowingTidy(on); }, true},
        {"a first-visit intro and its dim", [this](bool on) { app->navigation().setIntroUp(on); }, true},
        {"another screen", [this](bool on) { app->setScreen(on ? Screen::sorting : Screen::songs); }, true},
        {"a toast with an action",
         [this](bool on) {
             // The toast and its action are set and cleared together here; the plain toast below
             // shows that a toast alone doesn't hide the card.
             app->cornerCards().setToast(on ? std::optional<QString>(QStringLiteral("Linked.")) : std::nullopt);
             app->connectionsUI().setToastAction(on ? std::optional<ToastAction>(ToastAction{QUuid::createUuid(),
                                                                                               QStringLiteral("Linked.")})
                                                    : std::nullopt);
         },
         true},
        {"a plain toast",
         [this](bool on) { app->cornerCards().setToast(on ? std::optional<QString>(QStringLiteral("Saved.")) : std::nullopt); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.set(true);
        // Has the host read its surroundings again; finishMotion() then ends the fade, so the
        // hidden state is the final one.
        shown.follow();
        shown.finishMotion();
        EXPECT_EQ(shown.cardShows(), !c.hides);
        EXPECT_EQ(shown.isHidden(), c.hides);
        EXPECT_EQ(app->cornerCards().cornerCard(), kDone) << "hidden, the card stays set";
        c.set(false);
        shown.follow();
        shown.finishMotion();
        EXPECT_TRUE(shown.cardShows());
        EXPECT_FALSE(shown.isHidden());
    }
}

TEST_F(CornerCardHostTest, TheDoneCardReadsItsCountAndShowMeAnswersIt)
{
    // One memo and several are worded differently: 1 gives "Your memo is in.", 24 gives "All 24
    // memos are in."
    for (const auto &[count, heading] : {std::pair{1, "Your memo is in."}, std::pair{24, "All 24 memos are in."}}) {
        app->cornerCards().setCornerCard(CornerCard{CornerCard::Kind::done, count});
        CornerCardHost &shown = host();
        auto *card = qobject_cast<DoneCard *>(shown.card());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->heading()->text(), QString::fromUtf8(heading));
        EXPECT_EQ(card->findChild<TidyCloseButton *>(), nullptr) << "the done card has no close button";
        EXPECT_EQ(card->showMe()->toolTip(), QStringLiteral("See what Vellory found in your memos"));
    }
    // The loop left the card of 24 set, so a fresh host shows it at once. It is given its size and
    // shown so that a real mouse click can land on the button.
    CornerCardHost &shown = keep(new CornerCardHost(*app, hooks));
    shown.resize(shown.sizeHint());
    shown.show();
    auto *card = qobject_cast<DoneCard *>(shown.card());
    QTest::mouseClick(card->showMe(), Qt::LeftButton);
    // The answer does two things: it takes the card out of the model and opens what happened.
    EXPECT_EQ(app->cornerCards().cornerCard(), std::nullopt);
    EXPECT_TRUE(app->navigation().showingWhatHappened());
}

TEST_F(CornerCardHostTest, TheConnectionsCardComesFromItsMaker)
{
    app->cornerCards().setCornerCard(CornerCard{CornerCard::Kind::connections, 5});
    EXPECT_EQ(host().card()->objectName(), QStringLiteral("connections 5"));
}

TEST_F(CornerCardHostTest, ItFadesAndSlidesInUnlessMotionIsReduced)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "motion reduced" : "motion on");
        auto reader = std::make_unique<FixedSettingsReader>();
        reader->setReducedMotion(reduced);
        // Set before the host is made, because the way in starts with the host and goes by the
        // motion setting of that moment.
        DesktopSettings::shared().setReader(std::move(reader));
        // The first round leaves the card set; clearing it makes setting it again a real change in
        // the second.
        app->cornerCards().setCornerCard(std::nullopt);
        app->cornerCards().setCornerCard(kDone);
        CornerCardHost &shown = keep(new CornerCardHost(*app, hooks));
        // At the start of its way in the card is clear and, moving, stands off to the right.
        EXPECT_LT(shown.shown(), 0.5);
        // Reduced motion still fades, but the card stays in place: its offset is zero from the
        // start.
        EXPECT_EQ(shown.slideOffset() > 0, !reduced);
        EXPECT_LT(wholeFade(shown.card()), 1);
        // Moving, it glides on the soft spring (most of the way in the first fifth); reduced,
        // it fades on the short ease-out.
        const QVariantAnimation &way = shown.motion();
        EXPECT_EQ(way.duration(), reduced ? 120 : kSoftSpringMs);
        // Tells the curves apart by their value a fifth of the way in, since both would begin and
        // end alike.
        EXPECT_NEAR(way.easingCurve().valueForProgress(0.2), reduced ? easeOut().valueForProgress(0.2) : softSpringProgress(0.1),
                    1e-6);
        shown.finishMotion();
        EXPECT_EQ(shown.slideOffset(), 0);
        EXPECT_DOUBLE_EQ(wholeFade(shown.card()), 1);
    }
    // The settings are shared by the whole process, so the fixed reader mustn't stay behind for
    // later tests.
    DesktopSettings::shared().setReader(nullptr);
}

TEST_F(CornerCardHostTest, TheFrameHasACloseButtonOnlyWithACloseAction)
{
    int closed = 0;
    CornerCardFrame &with = keep(new CornerCardFrame(QStringLiteral("Not now"), [&closed] { ++closed; }));
    // No label and no action: the frame then makes no close button at all, not a hidden one.
    CornerCardFrame &without = keep(new CornerCardFrame(QString(), nullptr));
    EXPECT_EQ(without.closeButton(), nullptr);
    ASSERT_NE(with.closeButton(), nullptr);
    EXPECT_EQ(with.closeButton()->toolTip(), QStringLiteral("Not now"));
    EXPECT_EQ(with.closeButton()->accessibleName(), QStringLiteral("Close"));
    with.closeButton()->click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(int(with.cardRect().width()), CornerCardFrame::cardWidth(1));
}

TEST_F(CornerCardHostTest, TheCornerStackHoldsTheHost)
{
    // Declared before the stack, so it is destroyed after it. The other way round, the page would
    // delete as its child a stack that lives on the function's own stack.
    QWidget page;
    page.resize(1000, 700);
    CornerStack stack(app.get(), nullptr, &page);
    ASSERT_NE(stack.cornerCardHost(), nullptr);
    app->cornerCards().setCornerCard(kDone);
    stack.cornerCardHost()->finishMotion();
    // isHidden() asks about the host's own state. The page is never shown here, so isVisible()
    // would be false either way.
    EXPECT_FALSE(stack.cornerCardHost()->isHidden());

    // The app's own drag shelf and tour hide the card as they come and bring it back as they go.
    const struct
    {
        const char *name;
        std::function<void(bool)> set;
    } cases[] = {
        {"the drag shelf", [this](bool on) { app->windows().dragShelf().setShowing(on); }},
        {"the tour", [this](bool on) { app->tour().setRunning(on); }},
        {"a toast's action alone",
         [this](bool on) {
             // Going off, only the action is cleared and the toast stays up. The card must return
             // all the same, which shows that the action is what hides it.
             if (on)
                 app->cornerCards().setToast(QStringLiteral("Linked."));
             app->connectionsUI().setToastAction(on ? std::optional<ToastAction>(ToastAction{QUuid::createUuid(),
                                                                                              QStringLiteral("Linked.")})
                                                    : std::nullopt);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.set(true);
        // No follow() here: the host has to hear of the change from the app itself, and only the
        // motion is hurried along.
        stack.cornerCardHost()->finishMotion();
        EXPECT_TRUE(stack.cornerCardHost()->isHidden());
        c.set(false);
        stack.cornerCardHost()->finishMotion();
        EXPECT_FALSE(stack.cornerCardHost()->isHidden());
        EXPECT_EQ(app->cornerCards().cornerCard(), kDone);
    }
}

} // namespace
} // namespace vellory::testing
