#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/tab_picker.h"
#include "app/top_bar/top_bar.h"
#include "app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "ui/design/environment/environment.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/shown_fade.h"
#include "ui/memos/listening_pill.h"

#include "platform/desktop_settings.h"
#include "model/relations/relations_model.h"

#include <QHoverEvent>
#include <QTest>
#include <QVariantAnimation>
#include "support/eventually.h"
#include <memory>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Sets the interface scale through the Auto rule (1280 wide: 1, 2560 wide: 1.3).
void useScale(double windowWidth)
{
    InterfaceScale::shared().setWidthForTest(windowWidth);
    InterfaceScale::shared().settle();
}

// A top bar over the real model on the main pages, Home showing.
class TopBarTest : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        onPage(AppTab::home);
    }
    // A shown bar 1280 wide at the scale of a window `scaleWidth` wide.
    TopBar &bar(double scaleWidth = 1280)
    {
        // Process-wide flags other bars left behind.
        TopBar::lastFormGone = true;
        useScale(scaleWidth);
        TopBar &b = keep(new TopBar(app.get()));
        b.resize(1280, b.sizeHint().height());
        b.show();
        return b;
    }
    // The bar's width at which the side room equals `side`.
    static int widthForSide(const TopBar &b, int side) { return 2 * side + b.groupWidth(); }
    static void width(TopBar &b, int w) { b.resize(w, b.height()); }
};

TEST_F(TopBarTest, OffTheSongsScreenOnlyTheLogoShowsAndTakesNoClicks)
{
    TopBar &bar = this->bar();
    app->storeTab(AppTab::songs);
    for (Screen screen : {Screen::starting, Screen::welcome, Screen::greeting, Screen::sorting}) {
        app->setScreen(screen);
        EXPECT_FALSE(bar.centred());
        for (QWidget *w : std::initializer_list<QWidget *>{bar.homeButton(), bar.tabs(), bar.cog(),
                                                           bar.listeningPill(), bar.importButton()})
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(bar.logo()->isVisible());
        EXPECT_EQ(bar.logo()->toolTip(), QString());
        EXPECT_EQ(bar.logo()->accessibleName(), QStringLiteral("Vellory"));
        QTest::mouseClick(bar.logo(), Qt::LeftButton);
        EXPECT_EQ(app->tab(), AppTab::songs) << "the logo goes nowhere";
    }
    app->setScreen(Screen::songs);
    EXPECT_TRUE(bar.centred());
    app->setIsLoadingSongs(true);
    EXPECT_FALSE(bar.centred());
}

TEST_F(TopBarTest, OnTheSongsScreenTheCentreGroupSitsInTheMiddle)
{
    TopBar &b = bar();
    for (int w : {1280, 1100, 1000}) {
        width(b, w);
        const QRect home = b.homeButton()->geometry();
        const QRect tabs = b.tabs()->geometry();
        const int left = home.left(), right = tabs.right() + 1;
        EXPECT_LE(std::abs((left + right) - w), 1) << w;
        EXPECT_EQ(right - left, b.groupWidth());
    }
    EXPECT_EQ(b.logo()->toolTip(), QStringLiteral("Go Home"));
    EXPECT_EQ(b.logo()->accessibleName(), QStringLiteral("Vellory. Go Home"));
    app->storeTab(AppTab::all);
    QTest::mouseClick(b.logo(), Qt::LeftButton);
    EXPECT_EQ(app->tab(), AppTab::home);
}

TEST_F(TopBarTest, TrailingGroupStepsThroughItsFourFormsAsTheBarNarrows)
{
    using F = TopBar::TrailingForm;
    TopBar &b = bar();
    const struct
    {
        F fits;
        F justBelow;
    } steps[] = {{F::full, F::shortPill}, {F::shortPill, F::ring}};
    for (const auto &s : steps) {
        width(b, widthForSide(b, TopBar::trailingWidth(s.fits)));
        EXPECT_EQ(b.trailingForm(), s.fits);
        width(b, widthForSide(b, TopBar::trailingWidth(s.fits) - 1));
        EXPECT_EQ(b.trailingForm(), s.justBelow);
    }
    EXPECT_TRUE(TopBar::lastFormGone);
    // The ring form gives way only when it fits not even beside the tight tabs.
    const int ring = TopBar::trailingWidth(F::ring);
    const int untightGroup = b.groupWidth();
    width(b, 2 * ring + untightGroup - 48);
    EXPECT_EQ(b.trailingForm(), F::ring);
    EXPECT_TRUE(b.tight());
    width(b, 2 * (ring - 1) + untightGroup - 48);
    EXPECT_EQ(b.trailingForm(), F::ringNoLabel);
    EXPECT_FALSE(TopBar::lastFormGone);
    width(b, 1280);
    EXPECT_TRUE(TopBar::lastFormGone);
    // The app-menu button ends 18 × scale before the bar's right edge; the cog stands
    // 6 before it (its square overhangs its 28-point box by 2).
    EXPECT_EQ(b.appMenu()->geometry().right() + 1, 1280 - 18);
    EXPECT_EQ(b.cog()->geometry().right() + 1, 1280 - 18 - 28 - 6 + 2);
}

TEST_F(TopBarTest, LogoDropsItsWordmarkWhenTheSideRoomIsShort)
{
    TopBar &b = bar();
    width(b, 1280);
    EXPECT_TRUE(b.logo()->wordmark());
    const int need = 80 + LogoButton::naturalWidth(true) + 14;
    // The trailing group may turn the tabs tight on the way: settle the width on the group as it ends up.
    width(b, widthForSide(b, need - 1));
    width(b, widthForSide(b, need - 1));
    EXPECT_FALSE(b.logo()->wordmark());
    EXPECT_EQ(TopBar::logoFrame.width(), LogoButton::naturalWidth(false));
}

TEST_F(TopBarTest, TabsTurnTightWhenTheRingFormWouldNotFit)
{
    TopBar &b = bar();
    const int ringSide = TopBar::trailingWidth(TopBar::TrailingForm::ring);
    width(b, widthForSide(b, ringSide));
    ASSERT_EQ(b.trailingForm(), TopBar::TrailingForm::ring);
    EXPECT_FALSE(b.tight());
    EXPECT_EQ(b.ringWidth(), double(ringSide));
    const int untightGroup = b.groupWidth();
    width(b, 2 * ringSide + untightGroup - 2);
    EXPECT_TRUE(b.tight());
    EXPECT_TRUE(TopBar::lastTight);
    EXPECT_EQ(untightGroup - b.groupWidth(), 48) << "tight narrows the picker by 48 × scale";
    width(b, 2 * ringSide + untightGroup);
    EXPECT_FALSE(b.tight()) << "back to untight once the ring form fits beside the untight group";
    EXPECT_TRUE(TopBar::tightEstimateHolds());
}

// The tight rule on its own numbers (a 200 point ring form beside a 500 point group), and the
// launch examples of it at every scale Auto gives.
TEST(TopBarTightRule, TheRingFormsRoomDecides)
{
    const struct
    {
        const char *name;
        double width, group;
        bool tight;
        double scale;
        bool expected;
    } cases[] = {
        {"room 250", 1000, 500, false, 1, false},
        {"room 190", 880, 500, false, 1, true},
        {"tight, an exact fit once untight", 900, 452, true, 1, false},
        {"tight, one point short", 898, 452, true, 1, true},
        {"a larger scale asks for 250", 990, 500, false, 1.25, true},
        {"a group wider than the bar", 400, 500, false, 1, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TopBar::tabsTight(c.width, c.group, 200, c.tight, c.scale), c.expected) << c.name;
    for (const double width : {1280.0, 1800.0, 2000.0, 2300.0, 2560.0}) {
        useScale(width);
        EXPECT_TRUE(topBarFitExamplesHold()) << interfaceScale();
    }
    useScale(1280);
}

TEST_F(TopBarTest, LastFormBeforeAnyRingMeasureTurnsTabsTightAtOnce)
{
    useScale(1280);
    TopBar bar(app.get());
    bar.resize(700, 56);
    bar.show();
    EXPECT_EQ(bar.trailingForm(), TopBar::TrailingForm::ringNoLabel);
    EXPECT_FALSE(bar.ringWidth());
    EXPECT_TRUE(bar.tight());
}

TEST_F(TopBarTest, TabClicksSwitchPagesAndTheBadgeCounts)
{
    TopBar &b = bar();
    for (AppTab tab : {AppTab::songs, AppTab::connections, AppTab::heard, AppTab::all}) {
        QTest::mouseClick(b.tabs()->button(tab), Qt::LeftButton);
        EXPECT_EQ(app->tab(), tab);
        EXPECT_TRUE(b.tabs()->button(tab)->selected());
        EXPECT_FALSE(b.homeButton()->selected());
    }
    QTest::mouseClick(b.homeButton(), Qt::LeftButton);
    EXPECT_EQ(app->tab(), AppTab::home);
    EXPECT_TRUE(b.homeButton()->selected());
    // Songs asked for again while a song page shows goes back to the songs.
    QTest::mouseClick(b.tabs()->button(AppTab::songs), Qt::LeftButton);
    app->setShowingSongPage(true);
    QTest::mouseClick(b.tabs()->button(AppTab::songs), Qt::LeftButton);
    EXPECT_FALSE(app->showingSongPage()) << "the shown page is asked for again";

    TabButton *connections = b.tabs()->button(AppTab::connections);
    const int plain = connections->sizeHint().width();
    EXPECT_EQ(connections->badgeCount(), 0);
    // Twelve pairs of loose memos whose sung words match, and one pair of memos not in the library.
    QStringList ids;
    ConnectionsFile file;
    for (int i = 0; i < 13; ++i) {
        Connection c{QStringLiteral("c%1").arg(i), Connection::memoToMemo, QStringLiteral("a%1").arg(i),
                     QStringLiteral("b%1").arg(i)};
        c.origin = Connection::lyric;
        file.connections.append(c);
        if (i < 12)
            ids << c.memoA << c.memoB;
    }
    withMemos(ids);
    app->relations().setConnectionsFile(file);
    EXPECT_EQ(connections->badgeCount(), 0) << "none shown before the connections are ready";
    app->relations().setConnectionsReady(true);
    EXPECT_EQ(connections->badgeCount(), 12) << "only the connections that still hold are counted";
    EXPECT_GT(connections->sizeHint().width(), plain + 6 + 12);
    // Both memos of a pair filed into one song: that connection is no longer shown, nor counted.
    ASSERT_TRUE(app->songs().makeSong({QStringLiteral("a0"), QStringLiteral("b0")}));
    EXPECT_EQ(connections->badgeCount(), 11);
    EXPECT_EQ(connections->toolTip(), QStringLiteral("Old ideas that sound like they belong together"));
}

TEST_F(TopBarTest, CogClosesTheMemoScreenBeforeShowingSettings)
{
    TopBar &b = bar();
    app->setShowingBigPlayer(true);
    QTest::mouseClick(b.cog(), Qt::LeftButton);
    EXPECT_FALSE(app->showingBigPlayer());
}

TEST_F(TopBarTest, CogLightsAndTurnsUnderThePointerButNeverTurnsWithMotionReduced)
{
    const auto hover = [](QWidget *w, QEvent::Type type) {
        const QPointF inside(4, 4);
        QHoverEvent event(type, inside, w->mapToGlobal(inside), inside);
        QCoreApplication::sendEvent(w, &event);
    };
    for (bool reduced : {false, true}) {
        auto reader = std::make_unique<FixedSettingsReader>();
        reader->setReducedMotion(reduced);
        DesktopSettings::shared().setReader(std::move(reader));
        TopBar &b = bar();
        SettingsCog *cog = b.cog();
        hover(cog, QEvent::HoverEnter);
        cog->finishMotion();
        EXPECT_DOUBLE_EQ(cog->backdrop(), 0.12) << reduced;
        EXPECT_DOUBLE_EQ(cog->turn(), reduced ? 0 : 30) << reduced;
        hover(cog, QEvent::HoverLeave);
        cog->finishMotion();
        EXPECT_DOUBLE_EQ(cog->backdrop(), 0) << reduced;
        EXPECT_DOUBLE_EQ(cog->turn(), 0) << reduced;
    }
    DesktopSettings::shared().setReader(nullptr);
}

// The listening pill fades in as a run starts and out where it stood as it ends, easing out
// over 0.3 s; with Reduce Motion it comes and goes at once.
TEST_F(TopBarTest, TheListeningPillFadesAsItComesAndGoes)
{
    ListenProgress running;
    running.phase = ListenProgress::Phase::Quick;
    running.done = 3;
    running.total = 9;
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "motion reduced" : "motion on");
        auto reader = std::make_unique<FixedSettingsReader>();
        reader->setReducedMotion(reduced);
        DesktopSettings::shared().setReader(std::move(reader));
        TopBar &b = bar();
        auto *pill = qobject_cast<ListeningPill *>(b.listeningPill());
        ASSERT_TRUE(pill);
        const auto ghosts = [&] { return b.findChildren<FadingGhost *>(Qt::FindDirectChildrenOnly); };
        EXPECT_FALSE(pill->isVisible()) << "idle";

        PillForTest::shared().set(running);
        EXPECT_TRUE(pill->isVisible());
        const auto *in = runningControlFade(pill);
        if (reduced) {
            EXPECT_FALSE(in);
            EXPECT_DOUBLE_EQ(pill->labelOpacity(), 1.0) << "in at once";
        } else {
            ASSERT_TRUE(in) << "it fades in";
            EXPECT_EQ(in->duration(), 300);
            EXPECT_EQ(in->easingCurve(), easeOut());
            EXPECT_LT(pill->labelOpacity(), 1.0);
        }
        EXPECT_TRUE(test::eventually([&] { return pill->labelOpacity() == 1.0; }, 2000));

        PillForTest::shared().set(std::nullopt);
        EXPECT_FALSE(pill->isVisible()) << "gone from the bar at once";
        if (reduced) {
            EXPECT_TRUE(ghosts().isEmpty());
        } else {
            ASSERT_EQ(ghosts().size(), 1) << "its picture fades where it stood";
            const auto *out = ghosts().first()->findChild<QVariantAnimation *>();
            ASSERT_TRUE(out);
            EXPECT_EQ(out->duration(), 300);
        }
        EXPECT_TRUE(test::eventually([&] { return ghosts().isEmpty(); }, 2000));
    }
    DesktopSettings::shared().setReader(nullptr);
}

TEST_F(TopBarTest, HomeWashEasesInUnderThePointerOnlyWhileAnotherPageShows)
{
    const auto hover = [](QWidget *w, QEvent::Type type) {
        const QPointF inside(4, 4);
        QHoverEvent event(type, inside, w->mapToGlobal(inside), inside);
        QCoreApplication::sendEvent(w, &event);
    };
    TopBar &b = bar();
    app->storeTab(AppTab::songs);
    HomeButton *home = b.homeButton();
    ASSERT_TRUE(home->isVisible());
    hover(home, QEvent::HoverEnter);
    EXPECT_DOUBLE_EQ(home->wash(), 0) << "it eases in rather than jumping";
    home->finishMotion();
    EXPECT_DOUBLE_EQ(home->wash(), 0.10);
    // Home shown: no wash under the pointer, at once.
    app->navigation().showTab(AppTab::home);
    EXPECT_DOUBLE_EQ(home->wash(), 0);
    app->navigation().showTab(AppTab::all);
    EXPECT_DOUBLE_EQ(home->wash(), 0.10);
    hover(home, QEvent::HoverLeave);
    home->finishMotion();
    EXPECT_DOUBLE_EQ(home->wash(), 0);
}

// A tab under the pointer eases into its hover look (the accent wash and full ink) and back out.
TEST_F(TopBarTest, ATabsHoverLookEasesInAndOut)
{
    const auto hover = [](QWidget *w, QEvent::Type type) {
        const QPointF inside(4, 4);
        QHoverEvent event(type, inside, w->mapToGlobal(inside), inside);
        QCoreApplication::sendEvent(w, &event);
    };
    TopBar &b = bar();
    app->storeTab(AppTab::songs);
    TabButton *all = b.tabs()->button(AppTab::all);
    ASSERT_TRUE(all->isVisible());
    hover(all, QEvent::HoverEnter);
    ASSERT_TRUE(all->hovering());
    EXPECT_DOUBLE_EQ(all->hoverShown(), 0) << "it eases in rather than jumping";
    all->finishMotion();
    EXPECT_DOUBLE_EQ(all->hoverShown(), 1);
    hover(all, QEvent::HoverLeave);
    EXPECT_DOUBLE_EQ(all->hoverShown(), 1) << "and eases out";
    all->finishMotion();
    EXPECT_DOUBLE_EQ(all->hoverShown(), 0);
}

TEST_F(TopBarTest, RendersPaperWithAnInkRuleInLightAndDarkAtTwoScales)
{
    for (double scaleWidth : {1280.0, 2560.0}) {
        for (bool dark : {false, true}) {
            TopBar &b = bar(scaleWidth);
            setEnvironmentValue(&b, env::darkAppearance, dark);
            const double s = interfaceScale();
            b.resize(1280, b.sizeHint().height());
            EXPECT_EQ(b.height(), int(std::lround(56 * s)));
            const QImage image = b.grab().toImage();
            const QColor paper = Theme::paper.resolve(dark), ink = Theme::ink.resolve(dark);
            EXPECT_EQ(image.pixelColor(40, 4).rgb(), paper.rgb()) << s << dark;
            EXPECT_EQ(image.pixelColor(640, image.height() - 1).rgb(), ink.rgb()) << s << dark;
            // The selected Home button is filled with the accent, not the paper.
            const QRect home = b.homeButton()->geometry();
            const QPoint inFill(home.left() + int(6 * s), home.center().y());
            EXPECT_NE(image.pixelColor(inFill).rgb(), paper.rgb());
        }
    }
    useScale(1280);
}

} // namespace
} // namespace vellory::testing
