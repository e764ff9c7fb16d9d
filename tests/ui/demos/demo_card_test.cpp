// The demo card under the pointer: it rises 2 × s over a deeper shadow that stays where the
// card rests, its contents ride along, and it settles back when the pointer leaves.
#include "ui/demos/demo_card.h"

#include "study/demo_records.h"
#include "ui/demos/demo_strip.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/song_colours.h"

#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design_test_support.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHoverEvent>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Adds nothing of its own: the inherited SetUp and TearDown reset the shared clock, settings,
// scale and appearance around each test.
class DemoCardTest : public test::DesignTest
{
};

// Delivers the hover straight to the card and returns once it is handled, so no real pointer is
// moved. Enter and leave use the same point, so the card must go by the event's type and not by
// its position.
void hoverCard(QWidget *card, QEvent::Type type)
{
    const QPointF inside(20, 20);
    QHoverEvent event(type, inside, card->mapToGlobal(inside), inside);
    QCoreApplication::sendEvent(card, &event);
}

TEST_F(DemoCardTest, HoverRaisesTheCardOverItsShadow)
{
    const Demo demo{QUuid::createUuid(), QStringLiteral("S"), QStringLiteral("Demo 1"),
                    {DemoBlock{QUuid::createUuid(), QStringLiteral("m"), 0, 10, QStringLiteral("Verse"), std::nullopt}},
                    QDateTime::currentDateTimeUtc()};
    for (double scale : {1.0, 1.2}) {
        useScale(scale);
        const double s = interfaceScale();
        DemoCard card(demo);
        // No parent lays the card out, so it takes its hinted size here, before anything is
        // measured.
        card.resize(card.sizeHint());
        card.show();
        EXPECT_NEAR(card.restingFaceRect().width(), 270 * s, 1.0) << "the card is 270 wide, its shadow beside it";
        // Taken before the hover: the later checks compare the raised face with it, and the
        // shadow's place must still equal it.
        const QRectF resting = card.faceRect();
        const QLabel *name = card.findChild<QLabel *>();
        EXPECT_GE(name->x(), card.playButtonRect().right() + int(10 * s)) << "10 between the play button and the name";
        // At scale 1.2 the padding is 14.4 while the button sits on whole pixels, hence the slack
        // of 1.5.
        EXPECT_GE(card.playButtonRect().top(), resting.top() + 12 * s - 1.5) << "the button sits inside the padding";
        const QRect button = card.playButtonRect();
        int plays = 0;
        QObject::connect(&card, &DemoCard::playToggled, [&] { ++plays; });

        hoverCard(&card, QEvent::HoverEnter);
        ASSERT_TRUE(card.hovering());
        // Jumps to the end of the animation; without it the rise would be somewhere between 0 and
        // 2 × s.
        card.finishMotion();
        EXPECT_NEAR(card.rise(), 2 * s, 1e-9);
        EXPECT_NEAR(card.faceRect().top(), resting.top() - 2 * s, 1e-9);
        EXPECT_EQ(card.restingFaceRect(), resting) << "the shadow stays in the card's place";
        // Applies the moved contents now; a layout otherwise waits for the event loop, which does
        // not run here, and the button would still report its old place.
        card.layout()->activate();
        // The face moves by fractions, the contents by whole pixels: at scale 1.2 the face rises
        // 2.4 and the button round(2.4) = 2.
        EXPECT_EQ(card.playButtonRect().top(), button.top() - int(std::round(2 * s))) << "contents ride with the face";
        QTest::mouseClick(&card, Qt::LeftButton, {}, card.playButtonRect().center());
        EXPECT_EQ(plays, 1) << "the raised play button still plays";
        const QImage raised = test::render(&card);
        test::savePicture(raised, QStringLiteral("demo-card-hover-%1.png").arg(scale, 0, 'f', 1));
        // The deeper shadow shows under the trailing edge.
        const QColor shadow = Theme::shadowInk.resolve(false);
        // The image is measured in device pixels, so the offset is multiplied by the ratio: at
        // scale 1.2 and ratio 1 this reads the pixel int(2.4) = 2 in from the right edge, halfway
        // down.
        EXPECT_TRUE(test::near(raised.pixelColor(raised.width() - int(2 * s * raised.devicePixelRatio()),
                                                 raised.height() / 2),
                               shadow, 8));

        hoverCard(&card, QEvent::HoverLeave);
        EXPECT_FALSE(card.hovering());
        card.finishMotion();
        EXPECT_EQ(card.rise(), 0);
    }
}

TEST_F(DemoCardTest, ScreenReadersHearOneButtonThatOpensAndPlays)
{
    // Two parts of 10 and 20 seconds, so the spoken length must be their sum, 0:30, and both part
    // names must follow in order.
    const Demo demo{QUuid::createUuid(), QStringLiteral("S"), QStringLiteral("Demo 1"),
                    {DemoBlock{QUuid::createUuid(), QStringLiteral("m"), 0, 10, QStringLiteral("Verse"), std::nullopt},
                     DemoBlock{QUuid::createUuid(), QStringLiteral("m"), 0, 20, QStringLiteral("Chorus"), std::nullopt}},
                    QDateTime::currentDateTimeUtc()};
    DemoCard card(demo);
    int opens = 0, plays = 0;
    QObject::connect(&card, &DemoCard::opened, [&] { ++opens; });
    QObject::connect(&card, &DemoCard::playToggled, [&] { ++plays; });
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&card);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->childCount(), 0) << "its labels are not read one by one";
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Demo 1, 0:30, Verse, Chorus"));
    QAccessibleActionInterface *actions = face->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->actionNames(), (QStringList{QAccessibleActionInterface::pressAction(), "Play"}));
    // The same action interface is asked again, so its names must follow the card's state and not
    // be fixed when it is first made.
    card.setPlaying(true);
    EXPECT_EQ(actions->actionNames().last(), QStringLiteral("Pause"));
    // Done by its new name: an action still listening for "Play" alone would leave the count at 0.
    actions->doAction(QStringLiteral("Pause"));
    card.startRenaming();
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(opens, 1) << "the default action opens the demo even while renaming";
}

// A part's name reads on its segment: the ink drawn stands out from the segment's colour at least
// as well as text must (4.5 : 1), where dark ink reads and where light ink does.
TEST_F(DemoCardTest, PartNamesOnTheStripReadOnTheirSegments)
{
    struct Case
    {
        const char *part;
        SongColour colour;
    };
    const Case cases[] = {
        {"Hook", SongColour::yellow},
        {"Verse", SongColour::blue},
        {"Bridge", SongColour::orange},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        // Guards the measurement below: if the part took another colour, the contrast would be
        // worked out against a fill that is not on the strip.
        ASSERT_EQ(partColour(QString::fromLatin1(c.part)), c.colour);
        DemoStrip strip({DemoBlock{QUuid::createUuid(), QStringLiteral("m"), 0, 10, QString::fromLatin1(c.part), std::nullopt}});
        strip.resize(strip.sizeHint());
        const QImage picture = test::render(&strip);
        const QColor fill = songColour(c.colour);
        // 1 is the lowest contrast there is, so a strip that draws no name stays near it and
        // fails.
        double best = 1;
        // The best pixel counts, as the edges of letters blend into the fill and only solid
        // strokes show the true ink. Pixels that are not fully opaque are skipped, since what lies
        // behind them would change the colour seen.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y).alpha() == 255)
                    best = std::max(best, contrastRatio(picture.pixelColor(x, y), fill));
        EXPECT_GE(best, 4.5) << "the name's ink against its segment";
    }
}

} // namespace
} // namespace vellory
