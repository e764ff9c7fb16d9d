// The shared row pool of long lists, and drawings kept as pictures: a kept picture must
// follow what it shows.
#include "design_test_support.h"

#include "ui/design/art/kept_picture.h"
#include "ui/design/controls/kept_scroll_bar.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/wrapped_text.h"
#include "ui/design/interaction/view_pool.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/theme.h"

#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace vellory {
namespace {

using test::DesignTest;
using test::render;

using CachedDrawingTest = DesignTest;

// Counts the pixels near `colour`.
int cachedDrawingPixelsOf(const QImage &image, const QColor &colour)
{
    // The tolerance of 40 lets slightly softened pixels count, yet the reds and blues compared
    // below are 200 apart in two channels, so one is not taken for the other.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test::near(image.pixelColor(x, y), colour, 40) ? 1 : 0;
    return n;
}

// The test follows views through the pool in the order a list uses it: viewFor gives a row its
// view, keepOnly lets rows go, viewFor hands a freed view to a new row, and settle trims what is
// left over.
TEST_F(CachedDrawingTest, APoolReusesTheViewsOfRowsThatLeftAndDropsThoseBeyondItsSpares)
{
    QWidget host;
    QStringList told;
    // The rules are given by position: whether a view may be pointed at another row, what to call
    // when a view leaves its row, and how many spare views may stay after settle.
    ViewPool<int> pool(ViewPool<int>::Rules{[](QWidget *w) { return w->property("reusable").toBool(); },
                                            [&](QWidget *w) { told << w->objectName(); }, 1});
    // Counts the views the factory made and also names them, so an unchanged count later proves
    // that a view was reused.
    int made = 0;
    const auto make = [&](bool reusable) {
        // The flag is captured by value because this inner function is called after make has
        // returned, when a reference to the parameter would dangle.
        return [&, reusable] {
            auto *w = new QWidget(&host);
            w->setObjectName(QString::number(made++));
            w->setProperty("reusable", reusable);
            return w;
        };
    };
    const auto show = [&](int row, bool reusable) {
        // The empty-bodied function still counts as a way to point a view at a row. Passing {}
        // instead, as for row 6 below, turns reuse off.
        QWidget *w = pool.viewFor(row, [](QWidget *) {}, make(reusable));
        w->show();
        return w;
    };
    host.show();
    // A QPointer becomes null when its widget is deleted, so the checks below can ask which views
    // survived without touching freed memory.
    const QPointer<QWidget> a = show(1, true);
    const QPointer<QWidget> b = show(2, true);
    const QPointer<QWidget> c = show(3, true);
    const QPointer<QWidget> fixed = show(4, false);
    EXPECT_EQ(show(1, true), a.data()) << "a row keeps its view";

    // Rows 1 to 4 leave and 5 comes in: it takes a view that left without it ever hiding.
    pool.keepOnly({5});
    // The count is 4, not 3: the view that cannot be reused is told before it goes as well.
    EXPECT_EQ(told.size(), 4) << "every view that left is told";
    EXPECT_TRUE(fixed.isNull()) << "a view that cannot show another row is deleted";
    // Three views could serve row 5, and which one the pool picks is left open, so the next check
    // accepts each of them.
    QWidget *reused = pool.viewFor(5, [](QWidget *) {}, make(true));
    EXPECT_TRUE(reused == a.data() || reused == b.data() || reused == c.data());
    // Reusing a view that was never hidden avoids a hide and show while scrolling, so views that
    // left must stay unhidden until settle.
    EXPECT_FALSE(reused->isHidden());
    EXPECT_EQ(made, 4) << "no view made";
    // Of the two left over, one waits hidden (the limit) and the other goes.
    pool.settle();
    EXPECT_EQ(pool.spareCount(), 1);
    // Counts the survivors among the three reusable views, leaving out the one now showing row 5.
    // The null test comes first because one of them has been deleted.
    int alive = 0;
    for (const QPointer<QWidget> &w : {a, b, c})
        alive += (w && w.data() != reused) ? 1 : 0;
    EXPECT_EQ(alive, 1);
    // Without a way to point a view at a row, one is made even with spares waiting.
    pool.viewFor(6, {}, make(true));
    EXPECT_EQ(made, 5);
    // Rows 5 and 6 are shown; the waiting spare is not counted among them.
    EXPECT_EQ(pool.shown().size(), 2);
}

TEST_F(CachedDrawingTest, KeptTextPicturesFollowTheirWidthAndColour)
{
    const QFont font = appFont(Face::instrumentSansSemiBold, 14);
    WrappedText text(QStringLiteral("Same melody, same chords, and recorded seven months apart"), font);
    EXPECT_GT(text.heightForWidth(120), text.heightForWidth(800)) << "a narrow width wraps onto more lines";
    // The height must be asked for at the new width before resizing, since the kept picture is
    // made for the widget's size.
    text.resize(800, text.heightForWidth(800));
    text.setColour(QColor(200, 0, 0));
    // This first render also puts a red picture in store, which the blue render below must not
    // bring back.
    EXPECT_GT(cachedDrawingPixelsOf(render(&text), QColor(200, 0, 0)), 20);
    text.setColour(QColor(0, 0, 200));
    const QImage blue = render(&text);
    EXPECT_EQ(cachedDrawingPixelsOf(blue, QColor(200, 0, 0)), 0) << "the old colour's picture is not reused";
    EXPECT_GT(cachedDrawingPixelsOf(blue, QColor(0, 0, 200)), 20);
    // Narrower, the words that went onto a second line still show.
    text.resize(120, text.heightForWidth(120));
    const QImage narrow = render(&text);
    // Rows are scanned downwards, so the last match written here is the lowest row that has ink.
    int lowest = 0;
    for (int y = 0; y < narrow.height(); ++y)
        for (int x = 0; x < narrow.width(); ++x)
            if (test::near(narrow.pixelColor(x, y), QColor(0, 0, 200), 40))
                lowest = y;
    // Ink lower than the height the text needs at 800 wide must belong to a further line, so a
    // picture kept from the wide size would fail here.
    EXPECT_GT(lowest, text.heightForWidth(800));

    PixelHeading heading(QStringLiteral("Piano"), 28);
    heading.resize(heading.sizeHint());
    heading.setColour(QColor(200, 0, 0));
    // The heading keeps its own picture, so it is taken through the same red-then-blue change as
    // the wrapped text.
    EXPECT_GT(cachedDrawingPixelsOf(render(&heading), QColor(200, 0, 0)), 20);
    heading.setColour(QColor(0, 0, 200));
    EXPECT_EQ(cachedDrawingPixelsOf(render(&heading), QColor(200, 0, 0)), 0) << "a heading in a new colour is drawn anew";
}

// A reused row points its text at another one: the kept picture and heights must follow, as
// a text made afresh would show it.
TEST_F(CachedDrawingTest, AKeptTextPictureFollowsANewText)
{
    const QFont font = appFont(Face::instrumentSansSemiBold, 14);
    WrappedText text(QStringLiteral("Same melody, same chords, and recorded seven months apart"), font);
    text.setColour(QColor(0, 0, 200));
    text.resize(120, text.heightForWidth(120));
    // Rendered for its effect alone: it makes the picture and heights of the old text, which
    // setText then has to drop.
    render(&text);
    text.setText(QStringLiteral("A day apart"));
    WrappedText fresh(QStringLiteral("A day apart"), font);
    fresh.setColour(QColor(0, 0, 200));
    EXPECT_EQ(text.heightForWidth(120), fresh.heightForWidth(120));
    // The static heightFor has to agree with the widget, since a caller may size a row before it
    // has a widget to ask.
    EXPECT_EQ(WrappedText::heightFor(QStringLiteral("A day apart"), font, 120), fresh.heightForWidth(120));
    EXPECT_EQ(text.accessibleName(), QStringLiteral("A day apart"));
    text.resize(120, text.heightForWidth(120));
    // Both need one size, because images of different sizes are never equal whatever they show.
    fresh.resize(text.size());
    EXPECT_EQ(render(&text), render(&fresh)) << "no words of the old text are left in its picture";
}

// The kept pictures must draw the bar exactly as the style does, wherever the handle is.
TEST(KeptScrollBarPictures, DrawTheBarAsThePlainOneAtEveryPlace)
{
    KeptScrollBar kept;
    QScrollBar plain(Qt::Vertical);
    // The cast gives both list elements one pointer type; without it the loop's type could not be
    // deduced from two different classes.
    for (QScrollBar *bar : {static_cast<QScrollBar *>(&kept), &plain}) {
        bar->setRange(0, 2000);
        bar->setPageStep(700);
        bar->resize(bar->sizeHint().width(), 700);
    }
    const auto picture = [](QScrollBar &bar) {
        QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        bar.render(&painter);
        return image;
    };
    // The values cover both ends, one step away from each, and the middle. Going back to 300 after
    // 2000 checks that the end's picture is not left standing in the middle.
    for (const int value : {0, 1, 640, 1999, 2000, 300}) {
        SCOPED_TRACE(value);
        kept.setValue(value);
        plain.setValue(value);
        // A difference of 2 in a channel leaves room for rounding when a kept picture is blended
        // instead of drawn directly.
        EXPECT_LE(test::worstChannelDifference(picture(kept), picture(plain)), 2);
    }
    // Taken after the loop has visited both ends and the middle, so the pictures for a handle in
    // the middle exist already.
    const int made = kept.redraws();
    kept.setValue(500);
    picture(kept);
    kept.setValue(900);
    picture(kept);
    EXPECT_EQ(kept.redraws(), made) << "moving the handle in the middle draws nothing anew";
}


// A kept picture is drawn again only when what it shows changes: its key or the widget's size.
TEST_F(CachedDrawingTest, AKeptPictureIsDrawnAgainOnlyForANewKeyOrSize)
{
    QWidget widget;
    widget.resize(40, 20);
    KeptPicture kept;
    QColor drawn;
    // Returns the colour at (5, 5), inside the 10 by 10 square. The colour passed in shows there
    // only if the drawing function really ran, which tells a kept picture from a new one.
    const auto paintWith = [&](const QString &key, const QColor &colour) {
        QImage into(widget.size(), QImage::Format_ARGB32_Premultiplied);
        into.fill(Qt::white);
        QPainter painter(&into);
        kept.paint(painter, &widget, key, [&](QPainter &p) { p.fillRect(QRect(0, 0, 10, 10), colour); });
        return into.pixelColor(5, 5);
    };
    drawn = paintWith(QStringLiteral("red"), Qt::red);
    EXPECT_EQ(drawn, QColor(Qt::red));
    // Blue is offered under the key "red". The answer stays red because the key, not the drawing
    // function, decides whether to draw again.
    EXPECT_EQ(paintWith(QStringLiteral("red"), Qt::blue), QColor(Qt::red)) << "the same key paints the kept picture";
    EXPECT_EQ(kept.redraws(), 1);
    EXPECT_EQ(paintWith(QStringLiteral("blue"), Qt::blue), QColor(Qt::blue));
    widget.resize(50, 20);
    paintWith(QStringLiteral("blue"), Qt::blue);
    // The three drawings are "red", "blue", and "blue" again at 50 wide; the repeated "red" added
    // none.
    EXPECT_EQ(kept.redraws(), 3) << "a new size draws anew";
}

// A picture painted with its opaque middle copied apart gives exactly the pixels of the whole
// picture, at any whole-pixel place and pixel ratio; what it cannot copy it blends as before.
TEST_F(CachedDrawingTest, ASplitPictureGivesExactlyThePixelsOfTheWhole)
{
    // Neighbouring pixels differ in each channel's formula, so a picture that lands one pixel off
    // or is blended differently changes the result.
    const auto background = [](QSize size, double ratio) {
        QImage image(size * int(ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
        return image;
    };
    const auto card = [](double ratio, const QColor &fill) {
        QPixmap picture(QSize(120, 60) * int(ratio));
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel edges give the card soft, partly transparent borders that must be
        // blended, around a middle that can be copied.
        const QRectF face(2.5, 1.5, 110, 52);
        p.fillPath(continuousRoundedRect(face, 9), fill);
        strokeInside(p, face, 9, 1.5, QColor(20, 20, 20));
        p.setFont(appFont(Face::instrumentSansSemiBold, 13));
        p.setPen(QColor(20, 20, 20));
        p.drawText(QPointF(14, 32), QStringLiteral("Night drive"));
        return picture;
    };
    const struct
    {
        const char *name;
        double ratio;
        QColor fill;
        QPointF at;
        double opacity;
        // Whether coversCore should say yes for this place, opacity and fill.
        bool copiesCore;
    } cases[] = {
        {"at the origin", 1, QColor(250, 240, 220), {0, 0}, 1, true},
        {"moved by whole pixels", 1, QColor(250, 240, 220), {7, 3}, 1, true},
        {"at pixel ratio 2", 2, QColor(250, 240, 220), {3, 2}, 1, true},
        {"a see-through fill has no opaque middle", 1, QColor(250, 240, 220, 200), {4, 4}, 1, false},
        {"half opacity blends it whole", 1, QColor(250, 240, 220), {4, 4}, 0.5, false},
        {"between pixels blends it whole", 1, QColor(250, 240, 220), {4.5, 4}, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPixmap picture = card(c.ratio, c.fill);
        SplitPicture split;
        // The area offered as the core runs from 12 to 102 across and 4 to 50 down, inside the
        // card's face of 2.5 to 112.5 and 1.5 to 53.5, so it stays clear of the outline.
        split.set(picture, QRectF(12, 4, 90, 46));
        EXPECT_EQ(!split.core().isEmpty(), c.fill.alpha() == 255);
        // A shadow under the card, drawn outside the core only when the core covers it.
        QPixmap shadow(picture.size());
        shadow.setDevicePixelRatio(c.ratio);
        shadow.fill(QColor(0, 0, 0, 90));
        QImage expected = background(QSize(140, 80), c.ratio);
        // Copied before anything is painted, so both ways start from the same pixels.
        QImage actual = expected.copy();
        {
            // The reference way: shadow and card each blended whole. The block ends the painter
            // before the images are compared.
            QPainter p(&expected);
            p.setOpacity(c.opacity);
            p.drawPixmap(c.at, shadow);
            p.drawPixmap(c.at, picture);
        }
        {
            QPainter p(&actual);
            p.setOpacity(c.opacity);
            // Asked after the opacity is set, because the answer depends on the painter's state as
            // well as the place.
            EXPECT_EQ(split.coversCore(p, c.at), c.copiesCore);
            if (split.coversCore(p, c.at)) {
                SplitPicture around;
                // Cuts the core out of the shadow. An opaque core painted on top would hide that
                // part anyway, so leaving it out must not change a pixel.
                around.setAround(shadow, split.core());
                around.paintAround(p, c.at);
            } else {
                p.drawPixmap(c.at, shadow);
            }
            split.paint(p, c.at);
        }
        // Equality is exact here, with no tolerance: copying opaque pixels involves no rounding.
        EXPECT_TRUE(actual == expected);
    }
}

} // namespace
} // namespace vellory
