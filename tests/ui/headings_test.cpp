// Count lines, pixel headings and the empty-page line.
#include "design_test_support.h"

#include "ui/design/controls/count_line.h"
#include "ui/design/controls/decoration_overlay.h"
#include "ui/design/controls/empty_page_line.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <functional>
#include <string_view>
#include <numbers>

namespace vellory {
namespace {

using test::DesignTest;
using test::near;
using test::render;

using HeadingsTest = DesignTest;

TEST_F(HeadingsTest, CountLinesPickTheNounByCountAndAppendTheSuffixDirectly)
{
    struct Case
    {
        qint64 count;
        const char *noun;
    };
    const Case cases[] = {{0, "memos left"}, {1, "memo left"}, {2, "memos left"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        CountLine line(c.count, QStringLiteral("memo"), QStringLiteral("memos"), QStringLiteral(" left"));
        EXPECT_EQ(line.noun(), QString::fromLatin1(c.noun));
        EXPECT_EQ(line.accessibleName(), QString::number(c.count) + QLatin1Char(' ') + QString::fromLatin1(c.noun));
    }
    // Digits of equal width: a count of 11 is as wide as a count of 88.
    CountLine ones(11, QStringLiteral("x"), QStringLiteral("x"));
    CountLine eights(88, QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_EQ(ones.sizeHint().width(), eights.sizeHint().width());
}

TEST_F(HeadingsTest, PixelHeadingCopiesRingItAtTwoDistances)
{
    const QList<QPointF> offsets = PixelHeading::copyOffsets(40);
    ASSERT_EQ(offsets.size(), 24);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(std::hypot(offsets[i].x(), offsets[i].y()), i < 16 ? 1.04 : 0.52, 1e-9);
    }
    EXPECT_NEAR(offsets[0].x(), 1.04, 1e-9);                          // the first copy to the right
    EXPECT_NEAR(std::atan2(offsets[16].y(), offsets[16].x()), std::numbers::pi / 8, 1e-9); // the inner ring starts at 22.5°
}

// The heading keeps its drawing between paints: the picture is the one its copies draw
// straight onto the same ground, at both pixel ratios, and a new text or colour draws anew.
// Laying the kept picture over the ground rounds by at most 2 of 255 in a channel.
TEST_F(HeadingsTest, AKeptPixelHeadingDrawsTheSamePicture)
{
    QWidget ground;
    ground.setAutoFillBackground(true);
    ground.resize(420, 60);
    auto *heading = new PixelHeading(QStringLiteral("What are we writing?"), 30, &ground);
    heading->resize(heading->sizeHint());
    const auto picture = [&ground](qreal ratio) {
        QImage image(ground.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        ground.render(&image);
        return image;
    };
    const auto direct = [&ground, heading](qreal ratio, const QString &text, const QColor &colour) {
        QImage image(ground.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(ground.palette().color(ground.backgroundRole()));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF metrics(appFont(Face::dotoExtraBold, heading->size()));
        PixelHeading::paint(painter, QPointF(0, metrics.ascent()), text, heading->size(), colour);
        return image;
    };
    const auto largestGap = [](const QImage &a, const QImage &b) {
        int gap = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                gap = std::max({gap, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            }
        return gap;
    };
    const QColor ink = Theme::ink.in(heading);
    for (qreal ratio : {1.0, 2.0}) {
        const QImage first = picture(ratio);
        EXPECT_EQ(picture(ratio), first) << ratio << ": the kept drawing is the first one";
        EXPECT_LE(largestGap(first, direct(ratio, heading->text(), ink)), 2) << ratio;
    }
    heading->setText(QStringLiteral("Here's everything."));
    heading->setColour(QColor(Qt::red));
    EXPECT_LE(largestGap(picture(2), direct(2, QStringLiteral("Here's everything."), Qt::red)), 2);
}

// The heading as drawn straight by its copies onto a clear picture of the widget's size.
QImage pixelHeadingDirect(const PixelHeading &heading, const QColor &colour)
{
    QImage image(heading.rect().size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, heading.size()));
    PixelHeading::paint(painter, QPointF(0, metrics.ascent()), heading.text(), heading.size(), colour);
    return image;
}

// The heading painted by itself onto a clear picture, its kept face when it lands on whole pixels.
QImage pixelHeadingPainted(PixelHeading &heading)
{
    QImage image(heading.rect().size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    heading.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Headings share their kept faces: in either appearance and at either interface scale, the
// kept face, first drawn and then copied, is the drawing its copies make straight.
TEST_F(HeadingsTest, AKeptPixelHeadingFaceIsItsDirectDrawingInEachLookAndScale)
{
    for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.2}) {
            SCOPED_TRACE(::testing::Message() << "dark " << dark << ", scale " << scale);
            useScale(scale);
            QWidget ground;
            setAppearanceOverride(&ground, dark);
            auto *heading = new PixelHeading(QStringLiteral("Bright guitar"), 28 * interfaceScale(), &ground);
            heading->resize(heading->sizeHint());
            const QImage direct = pixelHeadingDirect(*heading, Theme::ink.in(heading));
            const QImage first = pixelHeadingPainted(*heading);
            EXPECT_EQ(test::worstChannelDifference(first, direct), 0);
            auto *twin = new PixelHeading(heading->text(), heading->size(), &ground);
            twin->resize(heading->rect().size());
            EXPECT_EQ(test::worstChannelDifference(pixelHeadingPainted(*twin), direct), 0) << "a heading alike copies the kept face";
        }
}

// Whatever changes the heading's look draws it anew, though a face for the old look is kept:
// its text, its colour, the appearance behind its ink, and (for another heading) its size.
TEST_F(HeadingsTest, AnyChangeToAPixelHeadingsLookDrawsItAnew)
{
    struct Case
    {
        const char *change;
        std::function<PixelHeading *(PixelHeading *, QWidget &)> apply; // returns the heading to look at
    };
    const Case cases[] = {
        {"text", [](PixelHeading *h, QWidget &) { h->setText(QStringLiteral("Pianp")); return h; }},
        {"colour", [](PixelHeading *h, QWidget &) { h->setColour(QColor(200, 0, 0)); return h; }},
        {"appearance", [](PixelHeading *h, QWidget &ground) { setAppearanceOverride(&ground, true); return h; }},
        {"size", [](PixelHeading *h, QWidget &ground) { return new PixelHeading(h->text(), 28.5, &ground); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        QWidget ground;
        setAppearanceOverride(&ground, false);
        auto *heading = new PixelHeading(QStringLiteral("Piano"), 28, &ground);
        heading->resize(160, 50); // one widget size throughout: only the look tells the faces apart
        pixelHeadingPainted(*heading);
        PixelHeading *changed = c.apply(heading, ground);
        changed->resize(heading->rect().size());
        const QColor colour = std::string_view(c.change) == "colour" ? QColor(200, 0, 0) : Theme::ink.in(changed);
        EXPECT_EQ(test::worstChannelDifference(pixelHeadingPainted(*changed), pixelHeadingDirect(*changed, colour)), 0);
    }
}

// A page's empty line raises itself over siblings added later, but never over a layer kept
// above decorations (an intro card and its dim), whichever of them came first.
TEST_F(HeadingsTest, AnEmptyPageLineStaysUnderALayerKeptAboveDecorations)
{
    QWidget page;
    page.resize(600, 400);
    auto topWidget = [&] {
        QWidget *top = nullptr;
        for (QObject *child : page.children())
            if (child->isWidgetType())
                top = static_cast<QWidget *>(child);
        return top;
    };
    EmptyPageLine *line = EmptyPageLine::attach(&page, QStringLiteral("Nothing here."), 15, BodyWeight::medium, 0.6);
    auto *cover = new QWidget(&page);
    DecorationOverlay::keepAboveDecorations(cover);
    EXPECT_EQ(topWidget(), cover);
    new QWidget(&page); // a card added later
    QCoreApplication::processEvents();
    page.resize(640, 420); // the page grows: the line places itself again
    QCoreApplication::processEvents();
    EXPECT_EQ(topWidget(), cover);
    QWidget *lineBeforeCover = nullptr;
    for (QObject *child : page.children())
        if (child == line || child == cover) {
            lineBeforeCover = static_cast<QWidget *>(child);
            break;
        }
    EXPECT_EQ(lineBeforeCover, line) << "the line stays over the cards, under the cover";
}

TEST_F(HeadingsTest, AnEmptyPageLineCentresWrappedTextNoWiderThanTheColumn)
{
    QWidget page;
    setAppearanceOverride(&page, false);
    page.resize(900, 400);
    EmptyPageLine *line = EmptyPageLine::attach(&page, std::nullopt, 15, BodyWeight::medium, 0.6);
    EXPECT_TRUE(line->textRect().isEmpty());
    // The frame mark is the text's frame, and there only while there is a text.
    const auto marked = [&]() -> const QWidget * {
        for (const QWidget *child : line->findChildren<QWidget *>())
            if (child->property(filmMarkProperty()).toString() == "empty:line")
                return child;
        return nullptr;
    };
    ASSERT_NE(marked(), nullptr);
    page.show();
    EXPECT_FALSE(marked()->isVisible()) << "no text, no mark";
    const QImage untouched = render(&page);
    EXPECT_EQ(test::countNear(untouched, Theme::paper.resolve(false), 0), 900 * 400);

    const QString text = QStringLiteral("Nothing here yet. When memos arrive they gather on this page, song by song, "
                                        "and the ones that belong nowhere wait in Loose ideas.");
    EmptyPageLine::attach(&page, text, 15, BodyWeight::medium, 0.6);
    const QRectF rect = line->textRect();
    EXPECT_LE(rect.width(), 560);
    EXPECT_GT(rect.height(), 30); // wrapped onto several lines
    EXPECT_NEAR(rect.center().x(), 450, 1);
    EXPECT_NEAR(rect.center().y(), 200, 1);
    EXPECT_TRUE(marked()->isVisible());
    EXPECT_EQ(QRectF(marked()->geometry()), rect.toAlignedRect());
    // On a narrow page the padding of 28 each side holds.
    page.resize(300, 400);
    EXPECT_LE(line->textRect().width(), 300 - 56);
    EXPECT_EQ(QRectF(marked()->geometry()), line->textRect().toAlignedRect()) << "the mark follows the text";
    EmptyPageLine::attach(&page, std::nullopt, 15, BodyWeight::medium, 0.6);
    EXPECT_FALSE(marked()->isVisible()) << "the text gone, the mark goes";
}

} // namespace
} // namespace vellory
