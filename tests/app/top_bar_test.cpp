#include "app/placeholder.h"
#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/tab_picker.h"
#include "app/top_bar/top_bar.h"
#include "fake_shell_model.h"
#include "ui/design/environment/environment.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include "platform/desktop_settings.h"

#include <QHoverEvent>
#include <QTest>
#include <memory>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Sets the interface scale through the Auto rule (1280 wide: 1, 2560 wide: 1.3).
void useScale(double windowWidth)
{
    InterfaceScale::shared().setWidthForTest(windowWidth);
    InterfaceScale::shared().settle();
}

struct Bar
{
    FakeShellModel model;
    TopBar bar{&model};

    explicit Bar(double scaleWidth = 1280)
    {
        // Process-wide flags other bars left behind.
        TopBar::lastFormGone = true;
        useScale(scaleWidth);
        bar.resize(1280, bar.sizeHint().height());
        bar.show();
    }
    void width(int w) { bar.resize(w, bar.height()); }
    // The bar's width at which the side room equals `side`.
    int widthForSide(int side) const { return 2 * side + bar.groupWidth(); }
};

TEST(TopBar, OffTheSongsScreenOnlyTheLogoShowsAndTakesNoClicks)
{
    const ShellModel::Screen screens[] = {ShellModel::Screen::starting, ShellModel::Screen::welcome,
                                          ShellModel::Screen::greeting, ShellModel::Screen::sorting};
    for (ShellModel::Screen screen : screens) {
        Bar b;
        b.model.screenValue = screen;
        b.model.touch();
        EXPECT_FALSE(b.bar.centred());
        for (QWidget *w : std::initializer_list<QWidget *>{b.bar.homeButton(), b.bar.tabs(), b.bar.cog(),
                                                           b.bar.listeningPill(), b.bar.importButton()})
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(b.bar.logo()->isVisible());
        EXPECT_EQ(b.bar.logo()->toolTip(), QString());
        EXPECT_EQ(b.bar.logo()->accessibleName(), QStringLiteral("Vellory"));
        QTest::mouseClick(b.bar.logo(), Qt::LeftButton);
        EXPECT_TRUE(b.model.calls.isEmpty());
    }
    Bar loading;
    loading.model.loading = true;
    loading.model.touch();
    EXPECT_FALSE(loading.bar.centred());
}

TEST(TopBar, OnTheSongsScreenTheCentreGroupSitsInTheMiddle)
{
    Bar b;
    for (int w : {1280, 1100, 1000}) {
        b.width(w);
        const QRect home = b.bar.homeButton()->geometry();
        const QRect tabs = b.bar.tabs()->geometry();
        const int left = home.left(), right = tabs.right() + 1;
        EXPECT_LE(std::abs((left + right) - w), 1) << w;
        EXPECT_EQ(right - left, b.bar.groupWidth());
    }
    EXPECT_EQ(b.bar.logo()->toolTip(), QStringLiteral("Go Home"));
    EXPECT_EQ(b.bar.logo()->accessibleName(), QStringLiteral("Vellory. Go Home"));
    QTest::mouseClick(b.bar.logo(), Qt::LeftButton);
    EXPECT_EQ(b.model.calls, QStringList{QStringLiteral("showTab")});
}

TEST(TopBar, TrailingGroupStepsThroughItsFourFormsAsTheBarNarrows)
{
    using F = TopBar::TrailingForm;
    Bar b;
    const struct
    {
        F fits;
        F justBelow;
    } steps[] = {{F::full, F::shortPill}, {F::shortPill, F::ring}};
    for (const auto &s : steps) {
        b.width(b.widthForSide(TopBar::trailingWidth(s.fits)));
        EXPECT_EQ(b.bar.trailingForm(), s.fits);
        b.width(b.widthForSide(TopBar::trailingWidth(s.fits) - 1));
        EXPECT_EQ(b.bar.trailingForm(), s.justBelow);
    }
    EXPECT_TRUE(TopBar::lastFormGone);
    // The ring form gives way only when it fits not even beside the tight tabs.
    const int ring = TopBar::trailingWidth(F::ring);
    const int untightGroup = b.bar.groupWidth();
    b.width(2 * ring + untightGroup - 48);
    EXPECT_EQ(b.bar.trailingForm(), F::ring);
    EXPECT_TRUE(b.bar.tight());
    b.width(2 * (ring - 1) + untightGroup - 48);
    EXPECT_EQ(b.bar.trailingForm(), F::ringNoLabel);
    EXPECT_FALSE(TopBar::lastFormGone);
    b.width(1280);
    EXPECT_TRUE(TopBar::lastFormGone);
    // The app-menu button ends 18 × scale before the bar's right edge; the cog stands
    // 6 before it (its square overhangs its 28-point box by 2).
    EXPECT_EQ(b.bar.appMenu()->geometry().right() + 1, 1280 - 18);
    EXPECT_EQ(b.bar.cog()->geometry().right() + 1, 1280 - 18 - 28 - 6 + 2);
}

TEST(TopBar, LogoDropsItsWordmarkWhenTheSideRoomIsShort)
{
    Bar b;
    b.width(1280);
    EXPECT_TRUE(b.bar.logo()->wordmark());
    const int need = 80 + LogoButton::naturalWidth(true) + 14;
    // The trailing group may turn the tabs tight on the way: settle the width on the group as it ends up.
    b.width(b.widthForSide(need - 1));
    b.width(b.widthForSide(need - 1));
    EXPECT_FALSE(b.bar.logo()->wordmark());
    EXPECT_EQ(TopBar::logoFrame.width(), LogoButton::naturalWidth(false));
}

TEST(TopBar, TabsTurnTightWhenTheRingFormWouldNotFit)
{
    Bar b;
    const int ringSide = TopBar::trailingWidth(TopBar::TrailingForm::ring);
    b.width(b.widthForSide(ringSide));
    ASSERT_EQ(b.bar.trailingForm(), TopBar::TrailingForm::ring);
    EXPECT_FALSE(b.bar.tight());
    EXPECT_EQ(b.bar.ringWidth(), double(ringSide));
    const int untightGroup = b.bar.groupWidth();
    b.width(2 * ringSide + untightGroup - 2);
    EXPECT_TRUE(b.bar.tight());
    EXPECT_TRUE(TopBar::lastTight);
    EXPECT_EQ(untightGroup - b.bar.groupWidth(), 48) << "tight narrows the picker by 48 × scale";
    b.width(2 * ringSide + untightGroup);
    EXPECT_FALSE(b.bar.tight()) << "back to untight once the ring form fits beside the untight group";
    EXPECT_TRUE(TopBar::tightEstimateHolds());
}

TEST(TopBar, LastFormBeforeAnyRingMeasureTurnsTabsTightAtOnce)
{
    FakeShellModel model;
    useScale(1280);
    TopBar bar(&model);
    bar.resize(700, 56);
    bar.show();
    EXPECT_EQ(bar.trailingForm(), TopBar::TrailingForm::ringNoLabel);
    EXPECT_FALSE(bar.ringWidth());
    EXPECT_TRUE(bar.tight());
}

TEST(TopBar, TabClicksSwitchPagesAndTheBadgeCounts)
{
    Bar b;
    for (ShellModel::Tab tab : {ShellModel::Tab::songs, ShellModel::Tab::connections, ShellModel::Tab::heard,
                                ShellModel::Tab::all}) {
        QTest::mouseClick(b.bar.tabs()->button(tab), Qt::LeftButton);
        EXPECT_EQ(b.model.tabValue, tab);
        EXPECT_TRUE(b.bar.tabs()->button(tab)->selected());
        EXPECT_FALSE(b.bar.homeButton()->selected());
    }
    QTest::mouseClick(b.bar.homeButton(), Qt::LeftButton);
    EXPECT_EQ(b.model.tabValue, ShellModel::Tab::home);
    EXPECT_TRUE(b.bar.homeButton()->selected());
    QTest::mouseClick(b.bar.homeButton(), Qt::LeftButton);
    EXPECT_EQ(b.model.calls.size(), 6) << "the shown page is asked for again";

    TabButton *connections = b.bar.tabs()->button(ShellModel::Tab::connections);
    const int plain = connections->sizeHint().width();
    EXPECT_EQ(connections->badgeCount(), 0);
    b.model.connections = 12;
    b.model.touch();
    EXPECT_EQ(connections->badgeCount(), 12);
    EXPECT_GT(connections->sizeHint().width(), plain + 6 + 12);
    EXPECT_EQ(connections->toolTip(), QStringLiteral("Old ideas that sound like they belong together"));
}

TEST(TopBar, CogClosesTheMemoScreenBeforeShowingSettings)
{
    Bar b;
    b.model.bigPlayer = true;
    QTest::mouseClick(b.bar.cog(), Qt::LeftButton);
    EXPECT_FALSE(b.model.bigPlayer);
    EXPECT_TRUE(b.model.calls.contains(QStringLiteral("closeMemoStudy")));
}

TEST(TopBar, CogLightsAndTurnsUnderThePointerButNeverTurnsWithMotionReduced)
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
        Bar b;
        SettingsCog *cog = b.bar.cog();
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

TEST(TopBar, HomeWashEasesInUnderThePointerOnlyWhileAnotherPageShows)
{
    const auto hover = [](QWidget *w, QEvent::Type type) {
        const QPointF inside(4, 4);
        QHoverEvent event(type, inside, w->mapToGlobal(inside), inside);
        QCoreApplication::sendEvent(w, &event);
    };
    Bar b;
    b.model.screenValue = ShellModel::Screen::songs;
    b.model.tabValue = ShellModel::Tab::songs;
    b.model.touch();
    HomeButton *home = b.bar.homeButton();
    ASSERT_TRUE(home->isVisible());
    hover(home, QEvent::HoverEnter);
    EXPECT_DOUBLE_EQ(home->wash(), 0) << "it eases in rather than jumping";
    home->finishMotion();
    EXPECT_DOUBLE_EQ(home->wash(), 0.10);
    // Home shown: no wash under the pointer, at once.
    b.model.showTab(ShellModel::Tab::home);
    EXPECT_DOUBLE_EQ(home->wash(), 0);
    b.model.showTab(ShellModel::Tab::all);
    EXPECT_DOUBLE_EQ(home->wash(), 0.10);
    hover(home, QEvent::HoverLeave);
    home->finishMotion();
    EXPECT_DOUBLE_EQ(home->wash(), 0);
}

TEST(TopBar, RendersPaperWithAnInkRuleInLightAndDarkAtTwoScales)
{
    for (double scaleWidth : {1280.0, 2560.0}) {
        for (bool dark : {false, true}) {
            Bar b(scaleWidth);
            setEnvironmentValue(&b.bar, env::darkAppearance, dark);
            const double s = interfaceScale();
            b.bar.resize(1280, b.bar.sizeHint().height());
            EXPECT_EQ(b.bar.height(), int(std::lround(56 * s)));
            const QImage image = b.bar.grab().toImage();
            const QColor paper = Theme::paper.resolve(dark), ink = Theme::ink.resolve(dark);
            EXPECT_EQ(image.pixelColor(40, 4).rgb(), paper.rgb()) << s << dark;
            EXPECT_EQ(image.pixelColor(640, image.height() - 1).rgb(), ink.rgb()) << s << dark;
            // The selected Home button is filled with the accent, not the paper.
            const QRect home = b.bar.homeButton()->geometry();
            const QPoint inFill(home.left() + int(6 * s), home.center().y());
            EXPECT_NE(image.pixelColor(inFill).rgb(), paper.rgb());
        }
    }
    useScale(1280);
}

} // namespace
} // namespace vellory
