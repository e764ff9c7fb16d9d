// The shared row pool of long lists, and drawings kept as pictures: a kept picture must
// follow what it shows.
#include "design_test_support.h"

#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/wrapped_text.h"
#include "ui/design/interaction/view_pool.h"
#include "ui/design/tokens/fonts.h"

#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

using test::DesignTest;
using test::render;

using CachedDrawingTest = DesignTest;

// Counts the pixels near `colour`.
int cachedDrawingPixelsOf(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test::near(image.pixelColor(x, y), colour, 40) ? 1 : 0;
    return n;
}

TEST_F(CachedDrawingTest, APoolReusesTheViewsOfRowsThatLeftAndDropsThoseBeyondItsSpares)
{
    QWidget host;
    QStringList told;
    ViewPool<int> pool(ViewPool<int>::Rules{[](QWidget *w) { return w->property("reusable").toBool(); },
                                            [&](QWidget *w) { told << w->objectName(); }, 1});
    int made = 0;
    const auto make = [&](bool reusable) {
        return [&, reusable] {
            auto *w = new QWidget(&host);
            w->setObjectName(QString::number(made++));
            w->setProperty("reusable", reusable);
            return w;
        };
    };
    const auto show = [&](int row, bool reusable) {
        QWidget *w = pool.viewFor(row, [](QWidget *) {}, make(reusable));
        w->show();
        return w;
    };
    host.show();
    const QPointer<QWidget> a = show(1, true);
    const QPointer<QWidget> b = show(2, true);
    const QPointer<QWidget> c = show(3, true);
    const QPointer<QWidget> fixed = show(4, false);
    EXPECT_EQ(show(1, true), a.data()) << "a row keeps its view";

    // Rows 1 to 4 leave and 5 comes in: it takes a view that left without it ever hiding.
    pool.keepOnly({5});
    EXPECT_EQ(told.size(), 4) << "every view that left is told";
    EXPECT_TRUE(fixed.isNull()) << "a view that cannot show another row is deleted";
    QWidget *reused = pool.viewFor(5, [](QWidget *) {}, make(true));
    EXPECT_TRUE(reused == a.data() || reused == b.data() || reused == c.data());
    EXPECT_FALSE(reused->isHidden());
    EXPECT_EQ(made, 4) << "no view made";
    // Of the two left over, one waits hidden (the limit) and the other goes.
    pool.settle();
    EXPECT_EQ(pool.spareCount(), 1);
    int alive = 0;
    for (const QPointer<QWidget> &w : {a, b, c})
        alive += (w && w.data() != reused) ? 1 : 0;
    EXPECT_EQ(alive, 1);
    // Without a way to point a view at a row, one is made even with spares waiting.
    pool.viewFor(6, {}, make(true));
    EXPECT_EQ(made, 5);
    EXPECT_EQ(pool.shown().size(), 2);
}

TEST_F(CachedDrawingTest, KeptTextPicturesFollowTheirWidthAndColour)
{
    const QFont font = appFont(Face::instrumentSansSemiBold, 14);
    WrappedText text(QStringLiteral("Same melody, same chords, and recorded seven months apart"), font);
    EXPECT_GT(text.heightForWidth(120), text.heightForWidth(800)) << "a narrow width wraps onto more lines";
    text.resize(800, text.heightForWidth(800));
    text.setColour(QColor(200, 0, 0));
    EXPECT_GT(cachedDrawingPixelsOf(render(&text), QColor(200, 0, 0)), 20);
    text.setColour(QColor(0, 0, 200));
    const QImage blue = render(&text);
    EXPECT_EQ(cachedDrawingPixelsOf(blue, QColor(200, 0, 0)), 0) << "the old colour's picture is not reused";
    EXPECT_GT(cachedDrawingPixelsOf(blue, QColor(0, 0, 200)), 20);
    // Narrower, the words that went onto a second line still show.
    text.resize(120, text.heightForWidth(120));
    const QImage narrow = render(&text);
    int lowest = 0;
    for (int y = 0; y < narrow.height(); ++y)
        for (int x = 0; x < narrow.width(); ++x)
            if (test::near(narrow.pixelColor(x, y), QColor(0, 0, 200), 40))
                lowest = y;
    EXPECT_GT(lowest, text.heightForWidth(800));

    PixelHeading heading(QStringLiteral("Piano"), 28);
    heading.resize(heading.sizeHint());
    heading.setColour(QColor(200, 0, 0));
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
    render(&text);
    text.setText(QStringLiteral("A day apart"));
    WrappedText fresh(QStringLiteral("A day apart"), font);
    fresh.setColour(QColor(0, 0, 200));
    EXPECT_EQ(text.heightForWidth(120), fresh.heightForWidth(120));
    EXPECT_EQ(WrappedText::heightFor(QStringLiteral("A day apart"), font, 120), fresh.heightForWidth(120));
    EXPECT_EQ(text.accessibleName(), QStringLiteral("A day apart"));
    text.resize(120, text.heightForWidth(120));
    fresh.resize(text.size());
    EXPECT_EQ(render(&text), render(&fresh)) << "no words of the old text are left in its picture";
}

} // namespace
} // namespace vellory
