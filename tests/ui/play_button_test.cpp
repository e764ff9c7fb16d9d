// The round play/pause button: its faces, texts, hit shape and the turning reels.
#include "design_test_support.h"

#include "platform/clock.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/environment/environment.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QHoverEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <functional>

namespace vellory {
namespace {

using test::DesignTest;
using PlayButtonTest = DesignTest;

// Sends the hover event straight to the widget, so the result does not depend on where the real
// pointer is. sendEvent() delivers before it returns, so the face can be checked on the next line.
// A leave event also carries the centre as its position; the type alone decides.
void hoverPlayButton(QWidget *w, QEvent::Type type)
{
    const QPointF inside(w->width() / 2.0, w->height() / 2.0);
    QHoverEvent event(type, inside, w->mapToGlobal(inside), inside);
    QCoreApplication::sendEvent(w, &event);
}

TEST_F(PlayButtonTest, FaceHelpAndLabelFollowPlayingHoverAndReducedMotion)
{
    // The rule behind the table: a button that is not playing shows play, hovered or not. A
    // playing one shows the reels only without a pointer and without reduced motion, and pause
    // otherwise. Help and label depend on playing alone.
    const struct
    {
        const char *name;
        bool playing;
        bool hover;
        bool reduce;
        PlayButton::Face face;
        const char *help;
        const char *label;
    } cases[] = {
        {"idle", false, false, false, PlayButton::Face::play, "Play this memo", "Play Morning riff"},
        {"idle under the pointer", false, true, false, PlayButton::Face::play, "Play this memo", "Play Morning riff"},
        {"playing", true, false, false, PlayButton::Face::reels, "Pause", "Pause Morning riff"},
        {"playing under the pointer", true, true, false, PlayButton::Face::pause, "Pause", "Pause Morning riff"},
        {"playing with reduced motion", true, false, true, PlayButton::Face::pause, "Pause", "Pause Morning riff"},
        {"playing, reduced motion, pointer", true, true, true, PlayButton::Face::pause, "Pause", "Pause Morning riff"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the button is built, so it starts out with the setting of its case.
        desktop->setReducedMotion(c.reduce);
        QWidget page;
        page.resize(100, 100);
        // The page owns the button and deletes it at the end of each round.
        auto *button = new PlayButton(c.playing, QStringLiteral("Morning riff"), 32, {}, &page);
        button->move(20, 20);
        page.show();
        // The reels can be visible and turning only inside a shown window, so the checks wait
        // until it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // The pointer may rest where an earlier test left it: say where it is.
        hoverPlayButton(button, c.hover ? QEvent::HoverEnter : QEvent::HoverLeave);
        EXPECT_EQ(button->face(), c.face);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.help));
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(c.label));
        const bool reels = c.face == PlayButton::Face::reels;
        EXPECT_EQ(button->reels()->isVisible(), reels);
        EXPECT_EQ(button->reels()->turning(), reels) << "frame work only while the reels show";
        if (c.hover) {
            hoverPlayButton(button, QEvent::HoverLeave);
            // Only a playing button with motion allowed changes back: "playing under the pointer"
            // goes from pause to reels, while "idle under the pointer" keeps play.
            EXPECT_EQ(button->face(), c.playing && !c.reduce ? PlayButton::Face::reels : c.face)
                << "leaving brings the reels back";
        }
    }
}

TEST_F(PlayButtonTest, OnlyTheCallerChangesThePlayingStateAndAClickRunsTheActionOnce)
{
    QWidget page;
    page.resize(100, 100);
    int clicks = 0;
    auto *button = new PlayButton(false, QStringLiteral("Hook"), 32, [&] { ++clicks; }, &page);
    button->move(10, 10);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // (16, 16) is the centre of the 32 point disc.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_DOUBLE_EQ(button->labelOpacity(), 0.75) << "the whole face dims while pressed";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_DOUBLE_EQ(button->labelOpacity(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->face(), PlayButton::Face::play) << "a click alone does not change the face";

    // The click may have left the button hovered. Without this leave, the playing face could be
    // pause instead of the reels.
    hoverPlayButton(button, QEvent::HoverLeave);
    button->setPlaying(true);
    EXPECT_EQ(button->face(), PlayButton::Face::reels);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Pause Hook"));

    // The frame's corners lie outside the disc: they miss.
    for (const QPoint corner : {QPoint(1, 1), QPoint(30, 1), QPoint(1, 30), QPoint(30, 30)}) {
        // Makes one number of the point for the trace: (30, 1) becomes 3001.
        SCOPED_TRACE(corner.x() * 100 + corner.y());
        QTest::mouseClick(button, Qt::LeftButton, {}, corner);
    }
    EXPECT_EQ(clicks, 1);
    // The disc has its centre at (16, 16) and a radius of 16. This point is 14 away and hits,
    // while the corner (1, 1) is about 21 away and misses.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(16, 2));
    EXPECT_EQ(clicks, 2) << "the disc's edge takes the click";
}

TEST_F(PlayButtonTest, ReelsTurnOnceEveryTwoSecondsFromTheWallClockInStep)
{
    const struct
    {
        double seconds;
        double angle;
    } cases[] = {{0, 0}, {0.5, 90}, {1, 180}, {1.5, 270}, {2, 0}, {788'918'400.25, 45}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        // The angle is the time modulo 2 s, times 180 degrees: 1.5 s gives 270 and 2 s starts
        // again at 0. The last case shows that a time of many years keeps its fraction: the whole
        // seconds are even, so 0.25 s is left, which is 45 degrees.
        EXPECT_NEAR(TurningReels::angleAt(c.seconds), c.angle, 1e-6);
    }

    // Two rows playing: the same angle at every moment, and the shared phase survives a hover.
    QWidget page;
    page.resize(200, 100);
    auto *first = new PlayButton(true, QStringLiteral("A"), 32, {}, &page);
    auto *second = new PlayButton(true, QStringLiteral("B"), 26, {}, &page);
    first->move(20, 20);
    second->move(70, 20);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Both buttons must be free of the pointer, or their reels would be hidden behind the pause
    // face.
    hoverPlayButton(first, QEvent::HoverLeave);
    hoverPlayButton(second, QEvent::HoverLeave);
    // 100 s are fifty whole turns, so 0.5 s remains and gives 90 degrees.
    clock.setNow(fromReferenceSeconds(100.5));
    EXPECT_NEAR(first->reels()->angle(), 90, 1e-6);
    EXPECT_NEAR(second->reels()->angle(), 90, 1e-6);
    hoverPlayButton(first, QEvent::HoverEnter);
    // The time moves on while the first button's reels are hidden. Because the angle is worked out
    // from the clock and not added up frame by frame, they come back in step with the second
    // button.
    clock.setNow(fromReferenceSeconds(101.0));
    hoverPlayButton(first, QEvent::HoverLeave);
    EXPECT_NEAR(first->reels()->angle(), 180, 1e-6) << "back at the common angle, not at zero";
    EXPECT_NEAR(second->reels()->angle(), 180, 1e-6);

    // A small disc keeps the same reel size: two reels and their gap are 25 wide, 11 tall.
    EXPECT_EQ(second->reels()->size(), QSize(25, 11));
    useScale(1.2);
    // Sizes are rounded up to whole pixels: 25 * 1.2 is 30, and 11 * 1.2 is 13.2, which becomes
    // 14.
    EXPECT_EQ(first->reels()->size(), QSize(30, 14));

    EXPECT_TRUE(first->reels()->turning());
    // Hiding the page hides the reels with it, and that alone must stop them although the button
    // is still playing.
    page.hide();
    EXPECT_FALSE(first->reels()->turning()) << "nothing turns off screen";
}

TEST_F(PlayButtonTest, BehindADimmingLayerThePointerIsNoHover)
{
    QWidget page;
    page.resize(100, 100);
    auto *button = new PlayButton(true, QStringLiteral("Verse"), 32, {}, &page);
    button->move(20, 20);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The value is set on the page and the button inside it obeys, so a hover event sent directly
    // to the button does not count either.
    setEnvironmentValue(&page, env::behindDim, true);
    hoverPlayButton(button, QEvent::HoverEnter);
    EXPECT_FALSE(button->hovering());
    EXPECT_EQ(button->face(), PlayButton::Face::reels);
    setEnvironmentValue(&page, env::behindDim, false);
}

// The button's own face (not the reels, a child), through its kept picture or drawn directly.
QImage playFaceOverPaper(PlayButton *button, bool dark, bool kept)
{
    QImage image(button->rect().size(), QImage::Format_ARGB32_Premultiplied);
    // Both ways of drawing start on the same paper, so soft edges blend with the same ground and
    // the results can be compared. The dark argument has to match the button's own appearance.
    image.fill(Theme::paper.resolve(dark));
    if (kept) {
        // The empty flags leave out the window background, which would cover the paper, and the
        // children, which would add the reels.
        button->render(&image, {}, {}, {});
    } else {
        QPainter painter(&image);
        button->paintFace(painter);
    }
    return image;
}

// Play, pause and the reels' disc, kept, give the pixels drawn directly.
TEST_F(PlayButtonTest, TheKeptFaceDrawsAsTheDirectDrawing)
{
    for (const double scale : {1.0, 1.2})
        for (const bool dark : {false, true})
            for (const auto &[playing, hover] : {std::pair(false, false), std::pair(true, true), std::pair(true, false)}) {
                SCOPED_TRACE(::testing::Message() << scale << (dark ? " dark " : " light ") << playing << hover);
                useScale(scale);
                // The page is never shown, so no real pointer can reach the button; only the event
                // sent below makes it hovered.
                QWidget page;
                setAppearanceOverride(&page, dark);
                auto *button = new PlayButton(playing, QStringLiteral("Morning riff"), 32 * scale, {}, &page);
                if (hover)
                    hoverPlayButton(button, QEvent::HoverEnter);
                // Only the rounding of blended edges may differ.
                EXPECT_LE(test::worstChannelDifference(playFaceOverPaper(button, dark, true),
                                                  playFaceOverPaper(button, dark, false)),
                          2);
            }
}

// Each change of what the face shows draws it anew; painting again unchanged does not.
TEST_F(PlayButtonTest, TheKeptFaceIsDrawnAnewForEachChange)
{
    QWidget page;
    setAppearanceOverride(&page, false);
    // Declared outside the loop because the changes capture it by reference: each one acts on the
    // button built for its own round.
    PlayButton *button = nullptr;
    const struct
    {
        const char *name;
        std::function<void()> change;
    } changes[] = {
        {"playing", [&] { button->setPlaying(true); }},
        {"hover", [&] {
             // The button has to play first. An idle one shows the same face with and without the
             // pointer, so a hover would have nothing to redraw.
             button->setPlaying(true);
             hoverPlayButton(button, QEvent::HoverEnter);
         }},
        {"appearance", [&] { setAppearanceOverride(&page, true); }},
        {"accent", [&] { Tint::shared().change(AccentChoice::green, 0); }},
        {"scale", [&] { useScale(1.2); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous round changed, so each change is measured from the same light,
        // blue, unscaled start.
        useScale(1.0);
        setAppearanceOverride(&page, false);
        Tint::shared().change(AccentChoice::blue, 0);
        // The first round deletes a null pointer, which does nothing. Later rounds remove the old
        // button, which also takes it out of the page's children.
        delete button;
        button = new PlayButton(false, QStringLiteral("Morning riff"), 32, {}, &page);
        const bool darkAfter = std::string(c.name) == "appearance";
        // The first painting fills the kept picture. The count is read after it, so the second
        // painting shows whether the picture is reused.
        playFaceOverPaper(button, false, true);
        const int drawn = button->faceRedraws();
        playFaceOverPaper(button, false, true);
        EXPECT_EQ(button->faceRedraws(), drawn);
        c.change();
        const QImage after = playFaceOverPaper(button, darkAfter, true);
        EXPECT_GT(button->faceRedraws(), drawn);
        // A higher count alone would not prove that the new look was drawn, so the kept picture is
        // also compared with a direct drawing.
        EXPECT_LE(test::worstChannelDifference(after, playFaceOverPaper(button, darkAfter, false)), 2);
    }
}

} // namespace
} // namespace vellory
