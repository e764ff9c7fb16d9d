// The menu button's face: its title, then a bold down chevron drawn 6 points after it,
// the two centred as one row, in light and dark and at larger sizes.
#include "ui/design_test_support.h"

#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/menus/menu_entry.h"

#include <QWidget>
#include <memory>

namespace vellory::test {
namespace {

// The ink of a face, read column by column across its middle band: where the label's ink
// lies, as runs of inked columns.
struct FaceInk
{
    struct Run
    {
        int first, last;
    };
    QList<Run> runs;
    int faceLeft = 0, faceRight = 0;
    int top = 0, bottom = 0;      // the band read
    const QImage *image = nullptr;
    QColor ink, fill;

    bool inked(int x, int y) const
    {
        const QColor c = image->pixelColor(x, y);
        const auto distance = [&c](const QColor &to) {
            return std::abs(c.red() - to.red()) + std::abs(c.green() - to.green()) + std::abs(c.blue() - to.blue());
        };
        return distance(ink) < distance(fill);
    }
    // The inked rows of column x, top to bottom.
    QList<int> rowsAt(int x) const
    {
        QList<int> rows;
        for (int y = top; y <= bottom; ++y)
            if (inked(x, y))
                rows.append(y);
        return rows;
    }
};

FaceInk readFace(const QImage &image, const BrandButton &button, QPoint at, bool dark)
{
    const double s = interfaceScale();
    const QRectF face = button.faceRect().translated(at);
    FaceInk read;
    read.image = &image;
    read.ink = Theme::ink.resolve(dark);
    read.fill = Theme::buttonFill.resolve(dark);
    read.faceLeft = int(face.left());
    read.faceRight = int(face.right());
    // Clear of the outline and its rounded corners.
    read.top = int(face.top() + 4 * s);
    read.bottom = int(face.bottom() - 4 * s);
    for (int x = int(face.left() + 8 * s); x < int(face.right() - 8 * s); ++x) {
        if (read.rowsAt(x).isEmpty())
            continue;
        if (!read.runs.isEmpty() && read.runs.last().last == x - 1)
            read.runs.last().last = x;
        else
            read.runs.append({x, x});
    }
    return read;
}

class BrandMenuButtonTest : public DesignTest
{
};

TEST_F(BrandMenuButtonTest, TheTitleIsFollowedSixPointsOnByABoldDownChevron)
{
    const QString title = QStringLiteral("Sort: Date");
    for (const double scale : {1.0, 1.2})
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (dark ? "dark " : "light ") << scale);
            useScale(scale);
            const double s = scale;
            QWidget page;
            setAppearanceOverride(&page, dark);
            page.resize(400, 140);
            auto *menu = new BrandMenuButton(title, QStringLiteral("Change the order"), [] { return BrandMenuItems{}; },
                                             {}, {}, &page);
            menu->move(20, 20);
            menu->resize(menu->sizeHint());
            // The same title on a plain button of the menu button's kind, for its padding.
            auto *plain = new BrandButton(title, BrandButton::Style::secondary, true, &page);
            plain->move(20, 80);
            plain->resize(plain->sizeHint());
            const QImage image = render(&page);
            savePicture(image, QStringLiteral("menu-button-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));

            // The button's text is its title alone: the chevron is drawn, not typed.
            EXPECT_EQ(menu->text(), title);

            const FaceInk face = readFace(image, *menu, menu->pos(), dark);
            const FaceInk plainFace = readFace(image, *plain, plain->pos(), dark);
            ASSERT_GE(face.runs.size(), 2);
            ASSERT_FALSE(plainFace.runs.isEmpty());
            const FaceInk::Run chevron = face.runs.last();
            const int titleStart = face.runs.first().first;
            const int titleEnd = face.runs.at(face.runs.size() - 2).last;

            // Six points between the title's last stroke and the chevron (give or take the
            // glyph's and the stroke's own edges).
            const int gap = chevron.first - titleEnd - 1;
            EXPECT_GE(gap, 6 * s - 0.5);
            EXPECT_LE(gap, 6 * s + 3);

            // A chevron of the 10-point symbol: wider than tall, pointing down (its lowest ink
            // is in the middle, its ends are higher).
            const int width = chevron.last - chevron.first + 1;
            EXPECT_GE(width, 8 * s - 1);
            EXPECT_LE(width, 10 * s);
            int high = face.bottom, low = face.top;
            for (int x = chevron.first; x <= chevron.last; ++x) {
                const QList<int> rows = face.rowsAt(x);
                high = std::min(high, rows.first());
                low = std::max(low, rows.last());
            }
            const int height = low - high + 1;
            EXPECT_LT(height, width);
            EXPECT_GE(height, 4 * s);
            const int middle = (chevron.first + chevron.last) / 2;
            EXPECT_EQ(face.rowsAt(middle).last(), low);
            EXPECT_GT(face.rowsAt(chevron.first).last(), high - 1);
            EXPECT_LT(face.rowsAt(chevron.first).last(), low - s);
            // Bold: a quarter of the way along, the stroke is two points thick or near it.
            EXPECT_GE(face.rowsAt((chevron.first + middle) / 2).size(), 1.7 * s);
            // Centred on the face's middle line.
            const double faceMiddle = menu->faceRect().translated(menu->pos()).center().y();
            EXPECT_NEAR((high + low + 1) / 2.0, faceMiddle, 1.5);

            // The title and chevron are one row centred in a face that holds them with the
            // button's own padding on either side.
            const int plainMargin = plainFace.runs.first().first - plainFace.faceLeft;
            EXPECT_NEAR(titleStart - face.faceLeft, plainMargin, 1);
            EXPECT_NEAR(face.faceRight - chevron.last, plainMargin, 2.5);
        }
}

} // namespace
} // namespace vellory::test
