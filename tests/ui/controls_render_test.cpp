// Real pixels of the controls: light and dark faces, the accent, the hard shadow and
// its offset, the press, and the focus ring that shows only in keyboard mode.
#include "design_test_support.h"

#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/chip.h"
#include "ui/design/environment/environment.h"
#include "ui/design/interaction/input_mode.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <functional>

namespace vellory {
namespace {

using test::countNear;
using test::DesignTest;
using test::near;
using test::render;
using test::savePicture;

// The fixture keeps one page and one button for each test to press, recolour or focus. A test sets
// up the surroundings, calls place(), changes the button's state, then samples a rendered picture
// through facePoint() or at(). Both helpers read the members `page` and `button`, so a second
// button in a test needs its point mapped by hand.
class ControlsRenderTest : public DesignTest
{
protected:
    // A page of one appearance holding one button at (20, 20).
    BrandButton *place(BrandButton::Style style, bool dark, bool compact = false)
    {
        // Replacing the page deletes the one before it together with its child button, so a
        // pointer kept from an earlier place() dangles from here on.
        page = std::make_unique<QWidget>();
        setAppearanceOverride(page.get(), dark);
        page->resize(260, 110);
        button = new BrandButton(QStringLiteral("Sort"), style, compact, page.get());
        button->move(20, 20);
        // The page has no layout, so the button would keep Qt's default child size unless it is
        // given its own. The size is read once here: a scale or setting that affects it must be in
        // force before place().
        button->resize(button->sizeHint());
        return button;
    }

    // A point of the face's padding, clear of the label and the outline.
    QPoint facePoint() const
    {
        // faceRect() is where the face is now, so the sample follows a pressed face as it moves.
        // The point is 8 in from the left edge at mid-height.
        const QRectF face = button->faceRect();
        return button->mapTo(page.get(), QPointF(face.left() + 8, face.center().y()).toPoint());
    }

    // Takes a point in the button's own coordinates, rounds it to a whole pixel and reads it from
    // a picture of the page. It takes one picture pixel per page coordinate, and the point must
    // fall inside the page, as a pixel outside the image has no valid colour.
    QColor at(const QImage &image, QPointF inButton) const
    {
        return image.pixelColor(button->mapTo(page.get(), inButton.toPoint()));
    }

    // The page owns the button through Qt's parent and child tree. `button` is a plain pointer
    // that must not be deleted or outlive the page.
    std::unique_ptr<QWidget> page;
    BrandButton *button = nullptr;
};

TEST_F(ControlsRenderTest, FacesTakeTheirColoursFromTheAppearance)
{
    struct Case
    {
        const char *name;
        BrandButton::Style style;
        bool dark;
        QColor fill;
    };
    // Secondary and danger share one resting fill in each appearance; just the primary face takes
    // the accent. Fixed numbers stand here for the shared fill, so a changed colour token fails
    // the test instead of moving the expectation with it.
    const Case cases[] = {
        {"secondary-light", BrandButton::Style::secondary, false, srgb(0xF5EEDD)},
        {"secondary-dark", BrandButton::Style::secondary, true, srgb(0x151F49)},
        {"danger-light", BrandButton::Style::danger, false, srgb(0xF5EEDD)},
        {"danger-dark", BrandButton::Style::danger, true, srgb(0x151F49)},
        {"primary-light", BrandButton::Style::primary, false, accentColour(false, AccentChoice::blue)},
        {"primary-dark", BrandButton::Style::primary, true, accentColour(true, AccentChoice::blue)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        place(c.style, c.dark);
        const QImage image = render(page.get());
        savePicture(image, QStringLiteral("button-%1.png").arg(QLatin1String(c.name)));
        EXPECT_TRUE(near(image.pixelColor(facePoint()), c.fill)) << image.pixelColor(facePoint()).name().toStdString();
        // The page around it is the appearance's paper.
        EXPECT_TRUE(near(image.pixelColor(5, 5), Theme::paper.resolve(c.dark)));
        // The outline is ink, just inside the face's left edge.
        const QRectF face = button->faceRect();
        EXPECT_TRUE(near(at(image, QPointF(face.left() + 1, face.center().y())), Theme::ink.resolve(c.dark), 40));
    }
}

TEST_F(ControlsRenderTest, PrimaryButtonsWearTheAccentOrTheOverride)
{
    place(BrandButton::Style::primary, false);
    // The accent changes after the button exists, so this also checks that a button already made
    // picks up the new accent at its next drawing.
    Tint::shared().change(AccentChoice::green, 0);
    EXPECT_TRUE(near(render(page.get()).pixelColor(facePoint()), accentColour(false, AccentChoice::green)));

    // Set on the page, not the button: the override must reach down to the child and win over the
    // green that is still the shared accent.
    setAccentOverride(page.get(), QColor(200, 0, 0));
    EXPECT_TRUE(near(render(page.get()).pixelColor(facePoint()), QColor(200, 0, 0)));

    // The override is for primary buttons only.
    auto *secondary = new BrandButton(QStringLiteral("Other"), BrandButton::Style::secondary, false, page.get());
    secondary->move(140, 20);
    secondary->resize(secondary->sizeHint());
    const QImage image = render(page.get());
    // facePoint() would give the first button's point, so the same spot, 8 in from the left at
    // mid-height, is worked out for the second.
    const QPoint inside = secondary->mapTo(page.get(), QPointF(secondary->faceRect().left() + 8, secondary->faceRect().center().y()).toPoint());
    EXPECT_TRUE(near(image.pixelColor(inside), srgb(0xF5EEDD)));
}

TEST_F(ControlsRenderTest, TheHardShadowLiesDepthPointsRightAndDown)
{
    for (double scale : {1.0, 1.3}) {
        for (bool compact : {false, true}) {
            SCOPED_TRACE(scale);
            SCOPED_TRACE(compact);
            // The scale comes before place(), which fixes the button's size from the size hint of
            // that moment.
            useScale(scale);
            place(BrandButton::Style::secondary, true, compact);
            // The depth is 3 for a compact button and 4 otherwise, times the scale: at 1.3 that is
            // 3.9 and 5.2.
            const double d = (compact ? 3 : 4) * scale;
            EXPECT_DOUBLE_EQ(button->depth(), d);
            // QRectF edges are the true edges, so right() and bottom() need no extra 1 as QRect's
            // would. The size checks below allow 1 because a widget has whole-number sizes while
            // the depth may be 5.2.
            const QRectF face = button->restingFaceRect();
            // The frame holds the shadow on the trailing and bottom edges.
            EXPECT_NEAR(button->width(), face.width() + d, 1);
            EXPECT_NEAR(button->height(), face.bottom() + d, 1);
            const QImage image = render(page.get());
            const QColor shadow = Theme::shadowInk.resolve(true);
            // Samples the middle of the shadow's strip: with a depth of 4 that is 2 below the
            // face, centred across it.
            EXPECT_TRUE(near(at(image, {face.center().x(), face.bottom() + d / 2}), shadow));
            EXPECT_TRUE(near(at(image, {face.right() + d / 2, face.center().y()}), shadow));
            // Left of the shadow's own edge (face left + d) the page shows.
            EXPECT_TRUE(near(at(image, {face.left() + d / 2 - 0.5, face.bottom() + d / 2}), Theme::paper.resolve(true)));
        }
    }
}

TEST_F(ControlsRenderTest, APressedFaceSitsExactlyOnItsShadow)
{
    place(BrandButton::Style::secondary, true);
    const QColor shadow = Theme::shadowInk.resolve(true);
    // A resting button must show plenty of shadow pixels first, or finding none after the press
    // would prove nothing.
    EXPECT_GT(countNear(render(page.get()), shadow), 50);
    // setDown() changes the state without emitting pressed(), so the signal is sent by hand to
    // start what a real press starts.
    button->setDown(true);
    emit button->pressed();
    // Brings the press to its end state at once. Without it the face could be measured part of the
    // way down.
    button->finishMotion();
    // The face moves by the depth both ways, which is exactly the shadow's own offset. It
    // therefore covers the shadow completely, and the count below can demand zero.
    EXPECT_EQ(button->faceRect(), button->restingFaceRect().translated(button->depth(), button->depth()));
    const QImage pressed = render(page.get());
    savePicture(pressed, QStringLiteral("button-pressed-dark.png"));
    EXPECT_EQ(countNear(pressed, shadow), 0);
}

TEST_F(ControlsRenderTest, WithoutHardShadowTheButtonKeepsItsPlaceButShowsNone)
{
    place(BrandButton::Style::secondary, true);
    // The hint is taken with the shadow on. It must stay equal once the shadow is off, so that
    // neighbours in a layout do not shift.
    const QSize before = button->sizeHint();
    // The value is set on the page and has to be found by the button beneath it.
    setEnvironmentValue(page.get(), env::withoutHardShadow, true);
    EXPECT_EQ(button->sizeHint(), before);
    EXPECT_EQ(countNear(render(page.get()), Theme::shadowInk.resolve(true)), 0);
}

TEST_F(ControlsRenderTest, UnderReduceMotionAPressDimsInsteadOfSinking)
{
    // Set before the button is made and pressed, so the whole press runs under Reduce Motion.
    desktop->setReducedMotion(true);
    place(BrandButton::Style::primary, false);
    button->setDown(true);
    emit button->pressed();
    button->finishMotion();
    EXPECT_EQ(button->faceRect(), button->restingFaceRect());
    const QColor face = render(page.get()).pixelColor(facePoint());
    // The expected colour is three quarters accent and one quarter paper: the face turns partly
    // see-through where it stands. The 3 leaves room for rounding in the blend.
    EXPECT_TRUE(near(face, mixColours(srgb(0xF5EEDD), accentColour(false, AccentChoice::blue), 0.75), 3));
}

// Reduce Motion stills the sinking, not the danger button's change of colour: it still fades.
TEST_F(ControlsRenderTest, UnderReduceMotionTheDangerColourStillFades)
{
    desktop->setReducedMotion(true);
    place(BrandButton::Style::danger, false);
    button->setDown(true);
    emit button->pressed();
    // This picture has to be taken before finishMotion(): it shows the resting fill still in place
    // after the press. With the danger colour found afterwards, it proves a fade and not a jump.
    EXPECT_TRUE(near(render(page.get()).pixelColor(facePoint()), Theme::buttonFill.resolve(false), 3))
        << "the fade has only begun";
    button->finishMotion();
    EXPECT_TRUE(near(render(page.get()).pixelColor(facePoint()), Theme::danger.resolve(false), 3));
}

TEST_F(ControlsRenderTest, ADisabledButtonDrawsAtFortyPercent)
{
    place(BrandButton::Style::secondary, true);
    button->setEnabled(false);
    const QImage image = render(page.get());
    const QRectF face = button->restingFaceRect();
    // The sample is taken from the shadow's strip, not the face, to show that the dimming covers
    // the shadow as well.
    const QColor shadowSeen = at(image, {face.center().x(), face.bottom() + button->depth() / 2});
    // Forty percent of the shadow's colour over sixty percent of the paper's.
    EXPECT_TRUE(near(shadowSeen, mixColours(Theme::paper.resolve(true), Theme::shadowInk.resolve(true), 0.4), 3));
}

TEST_F(ControlsRenderTest, TheFocusRingShowsOnlyInKeyboardMode)
{
    place(BrandButton::Style::primary, false);
    page->show();
    page->activateWindow();
    // A widget has focus only while its window is active, so the test stops here if activation
    // fails; the ring checks would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    const double s = interfaceScale();
    const QRectF face = button->faceRect();
    // The ring's band runs from 2 to 4 times the scale outside the face, so 3 is its middle, away
    // from the blended edges.
    const QPointF ringPoint(face.center().x(), face.top() - 3 * s); // 2 to 4 points outside the face
    const QColor accent = accentColour(false, AccentChoice::blue);

    // The button already has focus, and was given it as if by Tab, yet no ring shows: the input
    // mode decides, not the reason for the focus. This relies on the shared input mode not being
    // keyboard when the test begins.
    EXPECT_TRUE(near(at(render(page.get()), ringPoint), srgb(0xF5EEDD)));
    // Shift serves as a key that neither moves the focus nor presses the button, so the input mode
    // is what changes.
    QTest::keyClick(page.get(), Qt::Key_Shift);
    EXPECT_TRUE(InputMode::shared().keyboard());
    QImage image = render(page.get());
    savePicture(image, QStringLiteral("button-focus-keyboard.png"));
    EXPECT_TRUE(near(at(image, ringPoint), accent, 40));
    // A click anywhere hides every ring at once, though the focus stays.
    QTest::mouseClick(page.get(), Qt::LeftButton, {}, QPoint(240, 100));
    // A plain QWidget does not take focus from a click, so the button keeps it and the missing
    // ring is due to the mode alone.
    EXPECT_TRUE(button->hasFocus());
    EXPECT_TRUE(near(at(render(page.get()), ringPoint), srgb(0xF5EEDD)));
    // A key brings it back.
    QTest::keyClick(page.get(), Qt::Key_Shift);
    EXPECT_TRUE(near(at(render(page.get()), ringPoint), accent, 40));
    // Without focus there is no ring, keyboard mode or not.
    button->clearFocus();
    // The last input was a key, so keyboard mode is still on and the lost focus is what removes
    // the ring.
    EXPECT_TRUE(near(at(render(page.get()), ringPoint), srgb(0xF5EEDD)));
}

TEST_F(ControlsRenderTest, AFocusRingReachesPastTheEdgesOfItsContainerButNotOutOfAScrollArea)
{
    // A button flush with the top-left corner of a row that has no margins.
    page = std::make_unique<QWidget>();
    setAppearanceOverride(page.get(), false);
    page->resize(260, 200);
    auto *row = new QWidget(page.get());
    auto *layout = new QHBoxLayout(row);
    // With no margins the button touches the row's edges. Qt clips a widget's painting to its own
    // rectangle, so a ring drawn by the button or the row would be cut off here.
    layout->setContentsMargins(0, 0, 0, 0);
    button = new BrandButton(QStringLiteral("Sort"), BrandButton::Style::secondary);
    layout->addWidget(button);
    row->move(20, 20);
    row->resize(row->sizeHint());
    auto *scroll = new QScrollArea(page.get());
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport covers y 100 to 159 of the page, so y 160 is the first line below it.
    scroll->setGeometry(20, 100, 200, 60);
    auto *content = new QWidget;
    // The content is taller than the 60-high viewport, which leaves room for a button that is
    // scrolled out of view.
    content->resize(200, 400);
    auto *hidden = new BrandButton(QStringLiteral("Far"), BrandButton::Style::secondary, false, content);
    hidden->move(0, 70); // flush left, just under the viewport's bottom edge: out of view
    scroll->setWidget(content);
    page->show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    // Turns keyboard mode on directly, with no key event, so the focus changes below are enough to
    // show a ring.
    InputMode::shared().notePress(true);

    const double s = interfaceScale();
    const QRectF face = button->faceRect();
    const QColor accent = accentColour(false, AccentChoice::blue);
    button->setFocus(Qt::TabFocusReason);
    QImage image = render(page.get());
    savePicture(image, QStringLiteral("button-focus-at-edge.png"));
    EXPECT_TRUE(near(at(image, {face.center().x(), face.top() - 3 * s}), accent, 40));
    EXPECT_TRUE(near(at(image, {face.left() - 3 * s, face.center().y()}), accent, 40));
    // On this side the sample lies within the strip the hard shadow takes, so the ring has to show
    // over the shadow too.
    EXPECT_TRUE(near(at(image, {face.right() + 3 * s, face.center().y()}), accent, 40));

    // Calling setFocus() on a child does not scroll a QScrollArea, unlike moving on with Tab, so
    // the button gains focus while still out of view.
    hidden->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(hidden->hasFocus());
    image = render(page.get());
    // The button's top is at 100 + 70 = 170 on the page. If its face starts right there, the
    // ring's middle at scale 1 is at 167, on bare page below the viewport.
    const QPoint above = hidden->mapTo(page.get(), QPointF(hidden->faceRect().center().x(), hidden->faceRect().top() - 3 * s).toPoint());
    ASSERT_GE(above.y(), 160); // below the viewport, where its ring must not float
    EXPECT_TRUE(near(image.pixelColor(above), srgb(0xF5EEDD)));
}

TEST_F(ControlsRenderTest, ChipsLookAsTheirKindAndStateSay)
{
    struct Case
    {
        Chip::Kind kind;
        bool active;
        QColor fill;
    };
    const QColor accent = accentColour(false, AccentChoice::blue);
    // At rest a sound chip has a wash of the accent while part and suggestion chips have the paper
    // colour. The active ones tried here take the full accent.
    const Case cases[] = {{Chip::Kind::sound, false, accentWash(false, AccentChoice::blue)},
                          {Chip::Kind::part, false, srgb(0xF5EEDD)},
                          {Chip::Kind::suggestion, false, srgb(0xF5EEDD)},
                          {Chip::Kind::suggestion, true, accent},
                          {Chip::Kind::part, true, accent}};
    for (const Case &c : cases) {
        // This local page hides the fixture's member of the same name. The chip is declared after
        // it and so is destroyed first, leaving its parent before the parent could delete an
        // object on the stack.
        QWidget page;
        setAppearanceOverride(&page, false);
        Chip chip(QStringLiteral("guitar"), c.kind, c.active, &page);
        chip.resize(chip.sizeHint());
        // The page is cut to the chip's size, so half the picture's height is the middle of the
        // chip.
        page.resize(chip.size());
        const QImage image = render(&page);
        // Inside the capsule, left of the text.
        EXPECT_TRUE(near(image.pixelColor(int(4 * interfaceScale()), image.height() / 2), c.fill));
    }
    // The look is asked for without a widget, and must still give the light appearance's blue
    // accent for label and outline.
    const Chip::Look suggestion = Chip::look(Chip::Kind::suggestion, false, nullptr);
    EXPECT_EQ(suggestion.label, accent);
    EXPECT_EQ(suggestion.outline, accent);
    // A long text grows the chip instead of wrapping.
    Chip shortChip(QStringLiteral("a"), Chip::Kind::part);
    Chip longChip(QStringLiteral("a very long chip label that would wrap elsewhere"), Chip::Kind::part);
    EXPECT_EQ(longChip.sizeHint().height(), shortChip.sizeHint().height());
    EXPECT_GT(longChip.sizeHint().width(), 5 * shortChip.sizeHint().width());
}

TEST_F(ControlsRenderTest, AnOutlineCardsBorderStaysInsideTheCard)
{
    QWidget page;
    setAppearanceOverride(&page, false);
    page.resize(100, 80);
    QWidget card(&page);
    // The card covers x 20 to 79 and y 20 to 59, so row 20 is its first line and row 19 is already
    // page.
    card.setGeometry(20, 20, 60, 40);
    outlineCard(&card, 1.5, 12);
    // Adding the outline must not grow or move the card, since the border has to fit inside the
    // space it had.
    EXPECT_EQ(card.geometry(), QRect(20, 20, 60, 40));
    const QImage image = render(&page);
    // Along the card's top edge, clear of the corners, the border is ink; just outside it, paper.
    EXPECT_TRUE(near(image.pixelColor(50, 20), srgb(0x0E1430), 60));
    EXPECT_TRUE(near(image.pixelColor(50, 19), srgb(0xF5EEDD)));
    // The card's middle still shows the paper: the outline adds a border and no fill.
    EXPECT_TRUE(near(image.pixelColor(50, 40), srgb(0xF5EEDD)));
}

// ---- the kept face --------------------------------------------------------------------

// The button over the page's paper, painted through its kept face or directly.
QImage keptFaceOverPaper(BrandButton *button, bool dark, bool kept)
{
    QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
    // The button leaves parts of its rectangle unpainted, such as the corner left of the shadow.
    // Both ways of drawing need the same backdrop there to be comparable.
    image.fill(Theme::paper.resolve(dark));
    if (kept) {
        // Leaving out DrawWindowBackground keeps Qt from painting a background over the paper.
        // render() goes through the button's normal painting, and so through the kept face.
        button->render(&image, {}, {}, QWidget::DrawChildren);
    } else {
        QPainter painter(&image);
        button->paintUncached(painter);
    }
    return image;
}

void keptFaceHover(BrandButton *button, bool on)
{
    // The old position (-1, -1) is outside the button. The event is sent directly, so no real
    // pointer is needed, and sendEvent() handles it before returning, which lets it live on the
    // stack.
    QHoverEvent hover(on ? QEvent::HoverEnter : QEvent::HoverLeave, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
    QCoreApplication::sendEvent(button, &hover);
}

// Whatever its state, the kept face gives the pixels the button drew directly.
TEST_F(ControlsRenderTest, TheKeptFaceDrawsAsTheDirectDrawingInEveryState)
{
    enum class State { resting, hovered, pressed, disabled };
    const struct
    {
        const char *name;
        BrandButton::Style style;
        bool compact;
        State state;
    } cases[] = {
        {"primary", BrandButton::Style::primary, false, State::resting},
        {"primary-hovered", BrandButton::Style::primary, false, State::hovered},
        {"primary-pressed", BrandButton::Style::primary, false, State::pressed},
        {"secondary-compact", BrandButton::Style::secondary, true, State::resting},
        {"secondary-disabled", BrandButton::Style::secondary, false, State::disabled},
        {"danger-hot", BrandButton::Style::danger, false, State::hovered},
        {"danger-disabled", BrandButton::Style::danger, true, State::disabled},
    };
    // Two scales, two appearances and seven cases give 28 combinations, each with a fresh button.
    for (const double scale : {1.0, 1.2})
        for (const bool dark : {false, true})
            for (const auto &c : cases) {
                SCOPED_TRACE(::testing::Message() << c.name << (dark ? " dark " : " light ") << scale);
                useScale(scale);
                place(c.style, dark, c.compact);
                if (c.state == State::hovered)
                    keptFaceHover(button, true);
                if (c.state == State::pressed) {
                    button->setDown(true);
                    emit button->pressed();
                }
                if (c.state == State::disabled)
                    button->setEnabled(false);
                // The motion must be over before the first picture, or a fade still running could
                // make the pictures differ for a reason other than the way they were drawn.
                button->finishMotion();
                const QImage kept = keptFaceOverPaper(button, dark, true);
                EXPECT_LE(test::worstChannelDifference(kept, keptFaceOverPaper(button, dark, false)), 2) << "only the rounding of blended edges may differ";
                // Painting the kept face a second time must repeat the first picture exactly; the
                // allowance of 2 is for kept against direct drawing.
                EXPECT_EQ(test::worstChannelDifference(kept, keptFaceOverPaper(button, dark, true)), 0);
            }
}

// Each thing the face shows, changed, draws the face anew; painting again unchanged does not.
TEST_F(ControlsRenderTest, TheKeptFaceIsDrawnAnewForEachChangeOfWhatItShows)
{
    // The actions capture `this` and read `button` and `page` when called. The table can therefore
    // be built while `button` is still null, and each action works on the button its own round has
    // placed.
    const struct
    {
        const char *name;
        std::function<void()> change;
    } changes[] = {
        {"text", [this] { button->setText(QStringLiteral("Sort all")); }},
        {"size", [this] { button->resize(button->width() + 10, button->height()); }},
        {"scale", [] { useScale(1.2); }},
        {"appearance", [this] { setAppearanceOverride(page.get(), true); }},
        {"accent", [this] { setAccentOverride(page.get(), QColor(200, 40, 40)); }},
        {"hover", [this] { keptFaceHover(button, true); }},
        {"press", [this] {
             button->setDown(true);
             emit button->pressed();
         }},
        {"enabled", [this] { button->setEnabled(false); }},
        {"leading picture", [this] {
             QPixmap cap(8, 8);
             cap.fill(Qt::red);
             button->setLeadingPicture(cap);
         }},
        {"chevron", [this] { button->setTrailingChevron(true); }},
        {"shadows hidden", [this] { setEnvironmentValue(page.get(), env::withoutHardShadow, true); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        // Undoes the 1.2 that the "scale" entry leaves behind. Overrides and button state need no
        // such reset, as place() makes a new page and button.
        useScale(1.0);
        place(BrandButton::Style::primary, false);
        const QImage before = keptFaceOverPaper(button, false, true);
        // The count is read after the first painting, so that painting's own drawing of the face
        // is not taken for a needless one.
        const int drawn = button->faceRedraws();
        // The picture is thrown away; this painting is there to show that the count stays where it
        // was.
        keptFaceOverPaper(button, false, true);
        EXPECT_EQ(button->faceRedraws(), drawn) << "unchanged, the kept face is painted as it is";
        c.change();
        button->finishMotion();
        const QImage after = keptFaceOverPaper(button, false, true);
        // The backdrop stays light even for the "appearance" entry. The same paper lies under
        // every picture, so a difference comes from the button and not from what is around it.
        EXPECT_LE(test::worstChannelDifference(after, keptFaceOverPaper(button, false, false)), 2);
        // Disabling is let off the redraw check: it may change the picture without the face being
        // drawn anew, but the picture must still differ below.
        if (std::string(c.name) != "enabled") {
            EXPECT_GT(button->faceRedraws(), drawn);
        }
        // For "size" the pictures already differ in width by 10, so there the redraw count above
        // is the check that tells.
        EXPECT_NE(after, before);
    }
}

} // namespace
} // namespace vellory
