/*
 * Paints the four wrapped cards, and a story picture with one card on it, in a fixed space of 360
 * by 640 points that is scaled to the requested size. A card draws its background, header and
 * footer first, and the height left between them goes to the painter of one face. That painter
 * builds lists of items, each a height measured beforehand and a function that draws at a given y,
 * and wrStackFace spreads them over the area. Time enters as a moment handed down to the easing
 * functions; without one they return the final state, so still pictures and animation share the
 * same code. The delays and durations in the faces are repeated in wrappedFaceSettles and have to
 * change together with it.
 */
#include "ui/wrapped/wrapped_art.h"

#include "platform/maker_addresses.h"
#include "songs/musical_key.h"
#include "ui/design/art/logo_image.h"
#include "ui/design/art/picture.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/theme.h"
#include "ui/panels/flow_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>

namespace vellory {

namespace {

constexpr double wrKCardW = 360;
// With the inset of 28 on both sides the content is 304 wide and 584 high. The sizes below are in
// these units, not in pixels of the target.
constexpr double wrKCardH = 640;
constexpr double wrKCardInset = 28;

// Replaces the alpha of the colour; it does not multiply the one already there.
QColor wrWithAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// Ease-out over `duration` seconds after `delay`: 0 before, 1 after; the final state without a moment.
double wrappedEase(WrappedMoment moment, double delay, double duration)
{
    if (!moment)
        return 1;
    const double t = std::clamp((*moment - delay) / duration, 0.0, 1.0);
    // Cubic ease-out, fast at first: halfway through the duration, t = 0.5 gives 1 - 0.125 =
    // 0.875.
    return 1 - std::pow(1 - t, 3);
}

// A damped spring settling on 1 from 0, `response` seconds a swing.
double wrappedSpring(WrappedMoment moment, double delay, double response, double damping)
{
    if (!moment)
        return 1;
    const double t = *moment - delay;
    // Before the start t is negative and the exponential below would grow instead of decay, so the
    // value is held at 0.
    if (t <= 0)
        return 0;
    const double omega = 2 * M_PI / response;
    const double decay = damping * omega;
    // The cosine turns negative on the way, which takes the value above 1 for a while. Callers
    // clamp it for opacity but let positions and scales overshoot. The inner maximum keeps the
    // root real for a damping above 1.
    const double value = 1 - std::exp(-decay * t) * std::cos(omega * std::sqrt(std::max(0.0, 1 - damping * damping)) * t);
    // After four swings the value is cut to exactly 1. With a damping of 0.72 the rest is then
    // about e to the power of -18, so no jump shows. wrappedFaceSettles counts on the same four
    // swings.
    return t > response * 4 ? 1 : value;
}

double wrLineHeight(const QFont &font) { return QFontMetricsF(font).height(); }

// One line of text from `topLeft`, shrunk down to `minScale` to fit `width`.
double wrDrawOneLine(QPainter &p, const QPointF &topLeft, double width, const QString &text, Face face, double size,
                   const QColor &colour, double minScale = 1.0)
{
    QFont font = appFont(face, size);
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // With the default minScale of 1 the size stays as it is, and a line that is too long is only
    // elided below. With 0.5, a text twice as wide as the space would be halved.
    if (natural > width && natural > 0)
        font = appFont(face, size * std::max(minScale, width / natural));
    const QFontMetricsF metrics(font);
    p.setFont(font);
    p.setPen(colour);
    // drawText takes the baseline, so the ascent is added to let callers place text by its top
    // edge.
    p.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()),
               metrics.elidedText(text, Qt::ElideRight, width));
    return metrics.height();
}

// Wrapped text within `width`, all its lines; returns the height it took.
double wrMeasureWrapped(const QString &text, const QFont &font, double width, int maxLines = 0)
{
    const QFontMetricsF metrics(font);
    // The box is a million high, so only the width limits the wrapping and the full height comes
    // back.
    QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
    double h = box.height();
    // 0 means no limit. Otherwise the height is capped, which callers use to reserve room for a
    // number of lines.
    if (maxLines > 0)
        h = std::min(h, maxLines * metrics.lineSpacing());
    return h;
}

// Only the left, top and width of the area count; its height is ignored, which is why callers pass
// 1e4. maxLines bounds the height returned, not the lines painted. The measuring is shared with
// wrMeasureWrapped, so an item measured with the same font and width takes the height it reserved.
double wrDrawWrapped(QPainter &p, const QRectF &area, const QString &text, Face face, double size, const QColor &colour,
                   Qt::Alignment align = Qt::AlignLeft, int maxLines = 0)
{
    const QFont font = appFont(face, size);
    const double h = wrMeasureWrapped(text, font, area.width(), maxLines);
    p.setFont(font);
    p.setPen(colour);
    // Measured without the card's scale, the lines can come out a little wider on screen than
    // here: the text is never clipped at the measured box.
    p.drawText(QRectF(area.left(), area.top(), area.width(), h),
               int(align) | int(Qt::AlignTop) | int(Qt::TextWordWrap) | int(Qt::TextDontClip), text);
    return h;
}

// Returns the line height of the same font that wrLineHeight measures for the faces, so a heading
// fills the slot reserved for it.
double wrDrawPixel(QPainter &p, const QPointF &topLeft, const QString &text, double size, const QColor &colour,
                   bool equalDigits = false)
{
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, size));
    PixelHeading::paint(p, QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text, size, colour, equalDigits);
    return metrics.height();
}

// A pixel heading wrapped at word gaps onto at most `maxLines` lines, shrunk so each fits.
double wrDrawPixelLines(QPainter &p, const QRectF &area, const QString &text, double size, const QColor &colour,
                      int maxLines)
{
    const QFont font = appFont(Face::dotoExtraBold, size);
    const QFontMetricsF metrics(font);
    QStringList lines;
    QString current;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString tried = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // A line is closed only while fewer than maxLines - 1 are done. With three lines allowed,
        // two can be closed and the third takes the remaining words, however long. A single word
        // wider than the area is not split.
        if (!current.isEmpty() && metrics.horizontalAdvance(tried) > area.width() && int(lines.size()) < maxLines - 1) {
            lines << current;
            current = word;
        } else {
            current = tried;
        }
    }
    // An empty text still gives one empty line, so the height returned is that of a line and not
    // 0.
    if (!current.isEmpty() || lines.isEmpty())
        lines << current;
    double y = area.top();
    for (const QString &line : lines) {
        // Lines are fitted one by one, so a long one can come out smaller than its neighbours, and
        // y advances by the height of the fitted size.
        const double fitted = PixelHeading::sizeToFit(line, size, area.width(), 0.5);
        y += wrDrawPixel(p, QPointF(area.left(), y), line, fitted, colour);
    }
    return y - area.top();
}

// Estimates the height for wrDrawPixelLines from the total advance alone, without looking at word
// gaps or shrinking: an advance of 700 in a width of 304 is 2.3 widths and reserves three lines.
// The drawn height can differ from it.
double wrPixelLinesHeight(const QString &text, double size, double width, int maxLines)
{
    const QFontMetricsF metrics(appFont(Face::dotoExtraBold, size));
    const int natural = int(std::ceil(metrics.horizontalAdvance(text) / std::max(1.0, width)));
    return std::clamp(natural, 1, maxLines) * metrics.height();
}

// ---- pieces of the faces ---------------------------------------------------------------

void wrDrawMiniCassette(QPainter &p, const QPointF &topLeft)
{
    // wrDrawCassetteStack repeats this size of 46 by 30 in its row width, its steps and its
    // half-size offsets, so a change here has to be made there too.
    const QRectF body(topLeft, QSizeF(46, 30));
    p.fillPath(continuousRoundedRect(body, 5), wrappedCream());
    strokeInside(p, body, 5, 1.5, wrappedNavy());
    const QRectF window(body.left() + 5, body.top() + 5, body.width() - 10, 15);
    p.fillPath(continuousRoundedRect(window, 3), wrappedWash());
    p.setPen(Qt::NoPen);
    p.setBrush(wrappedNavy());
    const QPointF centre = window.center();
    p.drawEllipse(QPointF(centre.x() - 6, centre.y()), 4.5, 4.5);
    p.drawEllipse(QPointF(centre.x() + 6, centre.y()), 4.5, 4.5);
}

// Two rows of 30 with a gap of 4, which makes 64.
constexpr double wrKStackH = 30 * 2 + 4;

void wrDrawCassetteStack(QPainter &p, const QRectF &area, WrappedMoment moment)
{
    // Six cassettes and five gaps make 296, so in a face 304 wide the row starts 4 points in.
    const double rowW = 6 * 46 + 5 * 4;
    const double left = area.left() + (area.width() - rowW) / 2;
    for (int d = 0; d < 12; ++d) {
        // The first six fill the lower row, 34 points down, and the next six the row above. As the
        // delay grows with d, the lower row starts falling first.
        const int row = d / 6; // 0: the lower row
        const int column = d % 6;
        // The last cassette, d = 11, starts at 0.66 s; wrappedFaceSettles begins its sum for this
        // face with that number.
        const double drop = wrappedSpring(moment, 0.06 * d, 0.45, 0.72);
        const QPointF place(left + column * 50, area.top() + (row == 0 ? 34 : 0));
        p.save();
        p.setOpacity(std::clamp(drop, 0.0, 1.0));
        // The origin moves to the centre of the cassette's place so that the tilt turns it about
        // its middle. It starts 420 points higher, and while the spring is above 1 it dips
        // slightly below its place.
        p.translate(place + QPointF(23, 15 - 420 * (1 - drop)));
        // A fixed tilt from -5 to 5 degrees that looks irregular but is the same in each frame: d
        // = 0, 1, 2, 3 give -5, 2, -2, 5.
        p.rotate(((d * 7) % 11) - 5);
        wrDrawMiniCassette(p, QPointF(-23, -15));
        p.restore();
    }
}

// The picture of the favourite-song face: the resource robot when there is one, else ours.
void wrDrawRobotPicture(QPainter &p, const QRectF &box)
{
    p.save();
    QPainterPath clip = continuousRoundedRect(box, 14);
    // This replaces the clip of the card until the restore below, so the picture is bounded by its
    // own rounded box alone.
    p.setClipPath(clip);
    p.fillRect(box, wrappedCream());
    if (const auto picture = resourcePicture(QStringLiteral("Robot")); picture && !picture->representations.isEmpty()) {
        // The horizontal scale of the painter tells how many device pixels a point covers, and the
        // picture's representation is chosen by it, with 1 as the least.
        const double ratio = std::max(1.0, p.transform().m11());
        if (const QImage *image = picture->bestFor(ratio))
            p.drawImage(box, *image);
    } else {
        // The drawn robot uses a grid of 400 units; in a box 118 wide one unit is 0.295 points.
        // The origin moves as well, so box must not be used again before the restore.
        const double u = box.width() / 400;
        p.translate(box.topLeft());
        p.scale(u, u);
        p.setPen(QPen(wrappedNavy(), 8));
        p.setBrush(posterAccent());
        p.drawRoundedRect(QRectF(100, 120, 200, 170), 28, 28);
        p.drawLine(QPointF(200, 120), QPointF(200, 78));
        p.setBrush(wrappedCream());
        p.drawEllipse(QPointF(200, 70), 14, 14);
        p.drawEllipse(QPointF(155, 195), 24, 24);
        p.drawEllipse(QPointF(245, 195), 24, 24);
        p.drawLine(QPointF(160, 250), QPointF(240, 250));
        p.setBrush(posterAccent());
        p.drawRoundedRect(QRectF(140, 300, 120, 60), 14, 14);
    }
    p.restore();
    // Drawn after the restore, in card units and outside the rounded clip of the picture.
    strokeInside(p, box, 14, 2, wrappedNavy());
}

// Fits the logo into the box with its proportions kept and places it by the alignment flags, left
// and top when none is set. Without a picture nothing is drawn.
void wrDrawLogo(QPainter &p, const QRectF &fit, Qt::Alignment align)
{
    const auto picture = LogoImage::tinted(QStringLiteral("LogoLarge"));
    if (!picture || picture->representations.isEmpty())
        return;
    const QSizeF size = picture->size.scaled(fit.size(), Qt::KeepAspectRatio);
    const double x = align.testFlag(Qt::AlignRight)     ? fit.right() - size.width()
                     : align.testFlag(Qt::AlignHCenter) ? fit.center().x() - size.width() / 2
                                                        : fit.left();
    const double y = align.testFlag(Qt::AlignBottom) ? fit.bottom() - size.height() : fit.top();
    // Device pixels per point of the picture's own size: a logo 160 wide drawn at 80 on a card
    // scaled three times needs 3 * 80 / 160 = 1.5.
    const double ratio = std::max(1.0, p.transform().m11() * size.width() / picture->size.width());
    if (const QImage *image = picture->bestFor(ratio)) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(x, y), size), *image);
        p.restore();
    }
}

// A face's items stacked: `top` after a flexible space of at least `topMin`, `bottom`
// after one of at least `bottomMin`; what is left over is shared by the two spaces.
struct wrFaceItem
{
    // Includes the gap that belongs to the item. An item with a gap above it adds the gap here and
    // again to y in its draw function; the two numbers must agree.
    double height;
    // Most of these functions hold references to locals of the face painter, so they must run
    // before it returns, as they do in wrStackFace.
    std::function<void(double y)> draw;
};

void wrStackFace(const QRectF &area, double topMin, const QList<wrFaceItem> &top, double bottomMin,
               const QList<wrFaceItem> &bottom)
{
    double topH = 0, bottomH = 0;
    for (const wrFaceItem &item : top)
        topH += item.height;
    for (const wrFaceItem &item : bottom)
        bottomH += item.height;
    // For example, an area of 500 with 200 of top items, 100 of bottom items and least spaces of
    // 18 and 10 leaves 172, so each space gains 86 and the last item ends at the area's bottom.
    // When there is no room, the spare is 0 and the items run on below the area.
    const double spare = std::max(0.0, area.height() - topH - bottomH - topMin - bottomMin) / 2;
    double y = area.top() + topMin + spare;
    for (const wrFaceItem &item : top) {
        item.draw(y);
        y += item.height;
    }
    y += bottomMin + spare;
    for (const wrFaceItem &item : bottom) {
        item.draw(y);
        y += item.height;
    }
}

void wrDrawMemosFace(QPainter &p, const QRectF &area, const WrappedStats &stats, WrappedMoment moment)
{
    const QColor cream = wrappedCream();
    const double shown = wrappedEase(moment, 0, 0.9);
    // The number counts up from 0 to the full total during the first 0.9 s.
    const QString count = QString::number(std::llround(double(stats.memos) * shown));
    // The size comes from the final number, not from the one shown, so the digits do not change
    // size while counting up.
    const double countSize =
        PixelHeading::sizeToFit(QString::number(stats.memos), stats.memos >= 10000 ? 72 : 96, area.width(), 0.5, true);
    // This needs at least one card in the list; first() must not be called on an empty one.
    const QString line = stats.cards().first().line;
    const QFont title = appFont(Face::instrumentSansBold, 19);
    const QFont lineFont = appFont(Face::instrumentSansSemiBold, 20);
    const double countH = wrLineHeight(appFont(Face::dotoExtraBold, countSize));
    wrStackFace(area, 18,
              {{wrLineHeight(title),
                [&](double y) { wrDrawOneLine(p, {area.left(), y}, area.width(), QStringLiteral("Your songwriting, wrapped."), Face::instrumentSansBold, 19, cream); }},
               {6 + countH, [&](double y) { wrDrawPixel(p, {area.left(), y + 6}, count, countSize, cream, true); }},
               {wrMeasureWrapped(line, lineFont, area.width()),
                [&](double y) { wrDrawWrapped(p, {area.left(), y, area.width(), 1e4}, line, Face::instrumentSansSemiBold, 20, cream); }}},
              10, {{wrKStackH + 14, [&](double y) { wrDrawCassetteStack(p, {area.left(), y, area.width(), wrKStackH}, moment); }}});
}

void wrDrawTile(QPainter &p, const QPointF &topLeft, double width, const QString &value, const QString &label,
              double reveal)
{
    const QColor cream = wrappedCream();
    // A value of up to four characters starts at 64 and a longer one at 48, before it is fitted to
    // the tile. tileHeight in wrDrawSoundFace uses the same rule.
    const double size = PixelHeading::sizeToFit(value, value.size() < 5 ? 64 : 48, width, 0.5);
    const double valueH = wrLineHeight(appFont(Face::dotoExtraBold, size));
    p.save();
    // Folded away about its top edge until shown: drawn squashed towards that edge.
    p.setOpacity(p.opacity() * std::clamp(reveal, 0.0, 1.0));
    // Moving to the tile's corner before scaling puts y = 0 at its top edge, the edge it unfolds
    // from.
    p.translate(topLeft);
    // A vertical scale of 0 would make the transform impossible to invert, so a tiny height is
    // kept.
    p.scale(1, std::max(0.001, reveal));
    wrDrawPixel(p, {0, 0}, value, size, cream);
    wrDrawOneLine(p, {0, valueH + 2}, width, label, Face::instrumentSansSemiBold, 14, wrWithAlpha(cream, 0.7));
    p.restore();
}

// Adds 14 points to the left and right of the text and 6 above and below it. The font must stay
// the one wrDrawSoundFace draws the chips with, or the texts no longer fit.
QList<QSizeF> wrChipSizes(const QStringList &sounds)
{
    const QFontMetricsF metrics(appFont(Face::instrumentSansSemiBold, 16));
    QList<QSizeF> sizes;
    for (const QString &sound : sounds)
        sizes << QSizeF(metrics.horizontalAdvance(sound) + 28, metrics.height() + 12);
    return sizes;
}

void wrDrawSoundFace(QPainter &p, const QRectF &area, const WrappedStats &stats, WrappedMoment moment)
{
    const QColor cream = wrappedCream();
    const QString key = stats.favouriteKey ? wrappedShortKeyName(*stats.favouriteKey) : QStringLiteral("–");
    const QString tempo = stats.favouriteTempo ? QString::number(*stats.favouriteTempo) : QStringLiteral("–");
    // Two tiles with 18 between them: 143 each in a face 304 wide.
    const double tileW = (area.width() - 18) / 2;
    const auto tileHeight = [&](const QString &value) {
        // Takes the size before fitting, so both tiles reserve a full line, and the row takes the
        // taller of the two.
        return wrLineHeight(appFont(Face::dotoExtraBold, value.size() < 5 ? 64 : 48)) + 2 +
               wrLineHeight(appFont(Face::instrumentSansSemiBold, 14));
    };
    QList<wrFaceItem> top{
        {wrLineHeight(appFont(Face::instrumentSansBold, 19)),
         [&](double y) { wrDrawOneLine(p, {area.left(), y}, area.width(), QStringLiteral("Your sound"), Face::instrumentSansBold, 19, cream); }},
        {14 + std::max(tileHeight(key), tileHeight(tempo)), [&](double y) {
             wrDrawTile(p, {area.left(), y + 14}, tileW, key, QStringLiteral("favourite key"), wrappedEase(moment, 0, 0.35));
             wrDrawTile(p, {area.left() + tileW + 18, y + 14}, tileW, tempo, QStringLiteral("bpm"), wrappedEase(moment, 0.15, 0.35));
         }}};
    if (!stats.topSounds.isEmpty()) {
        top << wrFaceItem{26 + wrLineHeight(appFont(Face::instrumentSansSemiBold, 14)), [&](double y) {
                            wrDrawOneLine(p, {area.left(), y + 26}, area.width(), QStringLiteral("Heard most"),
                                        Face::instrumentSansSemiBold, 14, wrWithAlpha(cream, 0.7));
                        }};
        const QList<QSizeF> sizes = wrChipSizes(stats.topSounds);
        const QSizeF flow = FlowLayout::measure(sizes, area.width(), 8);
        // sizes and flow are copied into the function because they end with this block, while
        // wrStackFace calls the function later. The other names it uses belong to the whole face
        // and can be references.
        top << wrFaceItem{8 + flow.height(), [&, sizes, flow](double y) {
                            // The width and the spacing of 8 must match the measuring above, or
                            // the chips take another height than the item reserved.
                            const QList<QRectF> places = FlowLayout::place(sizes, QRectF(area.left(), y + 8, area.width(), flow.height()), 8);
                            for (int i = 0; i < int(places.size()); ++i) {
                                // Chips pop up one after another, 0.08 s apart from 0.5 s on, the
                                // same numbers that wrappedFaceSettles adds up.
                                const double grow = wrappedSpring(moment, 0.5 + 0.08 * i, 0.35, 0.55);
                                const QRectF chip = places[i];
                                p.save();
                                p.setOpacity(p.opacity() * std::clamp(grow, 0.0, 1.0));
                                p.translate(chip.center());
                                // A chip grows from a fifth of its size about its centre, and
                                // swells a little past full size while the spring is above 1.
                                const double k = 0.2 + 0.8 * grow;
                                p.scale(k, k);
                                const QRectF local(-chip.width() / 2, -chip.height() / 2, chip.width(), chip.height());
                                p.setPen(Qt::NoPen);
                                p.setBrush(wrappedWash());
                                p.drawRoundedRect(local, local.height() / 2, local.height() / 2);
                                p.setPen(wrappedNavy());
                                p.setFont(appFont(Face::instrumentSansSemiBold, 16));
                                p.drawText(local, Qt::AlignCenter, stats.topSounds[i]);
                                p.restore();
                            }
                        }};
    }
    QList<wrFaceItem> bottom;
    if (stats.busiestMonth) {
        const QString line = QStringLiteral("Busiest month: ") + *stats.busiestMonth + QStringLiteral(".");
        // The 16 points stay free below the line, as it is drawn at y itself. Without a busiest
        // month the list is empty and the spare height is still split in two.
        bottom << wrFaceItem{wrMeasureWrapped(line, appFont(Face::instrumentSansSemiBold, 20), area.width()) + 16,
                           [&, line](double y) { wrDrawWrapped(p, {area.left(), y, area.width(), 1e4}, line, Face::instrumentSansSemiBold, 20, cream); }};
    }
    wrStackFace(area, 18, top, 16, bottom);
}

void wrDrawSongsFace(QPainter &p, const QRectF &area, const WrappedStats &stats, WrappedMoment moment)
{
    const QColor navy = wrappedNavy();
    const QString big = stats.songsOnTheGo > 0 || stats.songsFinished > 0 ? stats.onTheGoText() : QStringLiteral("No songs yet");
    // Runs from 0.2 s to 0.9 s, the moment at which wrappedFaceSettles lets this face rest.
    const double filled = wrappedEase(moment, 0.2, 0.7);
    const QFont nameFont = appFont(Face::instrumentSansSemiBold, 15);
    const double barH = wrLineHeight(nameFont) + 5 + 12;
    QList<wrFaceItem> top{
        {wrLineHeight(appFont(Face::instrumentSansBold, 19)),
         [&](double y) { wrDrawOneLine(p, {area.left(), y}, area.width(), QStringLiteral("Your songs"), Face::instrumentSansBold, 19, navy); }},
        {10 + wrPixelLinesHeight(big, 44, area.width(), 3),
         [&](double y) { wrDrawPixelLines(p, {area.left(), y + 10, area.width(), 1e4}, big, 44, posterAccent(), 3); }}};
    if (!stats.closest.isEmpty()) {
        // Gaps of 14 lie only between the bars: three bars take three heights and 28 points.
        const double barsH = int(stats.closest.size()) * barH + (int(stats.closest.size()) - 1) * 14;
        top << wrFaceItem{24 + barsH, [&](double y) {
                            double at = y + 24;
                            for (const WrappedStats::SongBar &bar : stats.closest) {
                                wrDrawOneLine(p, {area.left(), at}, area.width(), bar.name, Face::instrumentSansSemiBold, 15, navy);
                                const QRectF track(area.left(), at + wrLineHeight(nameFont) + 5, area.width(), 12);
                                p.setPen(Qt::NoPen);
                                p.setBrush(wrWithAlpha(navy, 0.12));
                                p.drawRoundedRect(track, 6, 6);
                                // At half the fraction and full time a track of 304 is filled for
                                // 152. A bar at zero, or one that has not started yet, keeps a
                                // stub of 10 points.
                                const double w = std::max(10.0, track.width() * std::clamp(bar.fraction, 0.0, 1.0) * filled);
                                p.setBrush(posterAccent());
                                p.drawRoundedRect(QRectF(track.left(), track.top(), w, 12), 6, 6);
                                // The outline comes last so that it lies over the fill.
                                strokeInside(p, track, 6, 1.5, navy);
                                at += barH + 14;
                            }
                        }};
    }
    QList<wrFaceItem> bottom;
    const QString line = stats.songsLine();
    if (!line.isEmpty())
        bottom << wrFaceItem{wrMeasureWrapped(line, appFont(Face::instrumentSansSemiBold, 20), area.width()) + 16,
                           [&, line](double y) { wrDrawWrapped(p, {area.left(), y, area.width(), 1e4}, line, Face::instrumentSansSemiBold, 20, navy); }};
    wrStackFace(area, 18, top, 16, bottom);
}

void wrDrawFavouriteFace(QPainter &p, const QRectF &area, const WrappedStats &stats, WrappedMoment moment,
                         WrappedMoment typing)
{
    const QColor navy = wrappedNavy();
    const QString song = stats.mostRecorded.value_or(QStringLiteral("–"));
    const double songSize = song.size() < 11 ? 52 : 38;
    const QString line = wrappedFavouriteLine(stats);
    const QString heading = QStringLiteral("The one you keep coming back to");
    const QFont headingFont = appFont(Face::instrumentSansBold, 19);
    const QFont lineFont = appFont(Face::instrumentSansSemiBold, 22);
    // Without a moment the whole line is shown, even if a typing time is given. With a moment but
    // no typing time, the typing follows the moment of the face.
    const int typed = wrappedTypedCount(line, moment ? (typing ? typing : moment) : std::nullopt);
    QList<wrFaceItem> top{
        {wrMeasureWrapped(heading, headingFont, area.width()),
         [&](double y) { wrDrawWrapped(p, {area.left(), y, area.width(), 1e4}, heading, Face::instrumentSansBold, 19, navy); }},
        {10 + wrPixelLinesHeight(song, songSize, area.width(), 3),
         [&](double y) { wrDrawPixelLines(p, {area.left(), y + 10, area.width(), 1e4}, song, songSize, navy, 3); }}};
    // The height is measured from the whole line and only the typed part is drawn, so the items
    // around it stay still while characters arrive.
    if (!line.isEmpty())
        top << wrFaceItem{14 + wrMeasureWrapped(line, lineFont, area.width()), [&](double y) {
                            wrDrawWrapped(p, {area.left(), y + 14, area.width(), 1e4}, line.left(typed),
                                        Face::instrumentSansSemiBold, 22, posterAccent());
                        }};
    // The picture reaches 36 points below the face, into the card's margin.
    // 3 down before the bob, swinging to 3 up and back, 1.1 s each way.
    const double bob = moment ? 3 * std::cos(*moment * M_PI / 1.1) : 0;
    // The item reserves 82 points for a picture 118 high, so its lower part lies beside the
    // product word in the footer. That corner is free because this card shows no logo.
    wrStackFace(area, 18, top, 0, {{118 - 36, [&](double y) {
                                      wrDrawRobotPicture(p, QRectF(area.right() - 118, y + bob, 118, 118));
                                  }}});
}

} // namespace

QColor wrappedCream() { return QColor(245, 238, 221); }
QColor wrappedNavy() { return QColor(14, 20, 48); }

// Without a choice given, the stored one is read on each call, so a new accent shows at the next
// painting.
QColor posterAccent(std::optional<AccentChoice> accent)
{
    switch (accent.value_or(storedAccentChoice())) {
    case AccentChoice::blue: return QColor(35, 64, 255);
    case AccentChoice::red: return QColor(215, 38, 61);
    case AccentChoice::orange: return QColor(194, 94, 0);
    case AccentChoice::green: return QColor(23, 130, 74);
    case AccentChoice::pink: return QColor(194, 24, 91);
    case AccentChoice::purple: return QColor(106, 44, 224);
    }
    // Reached only by a value that matches no case; it gives the same colour as blue.
    return QColor(35, 64, 255);
}

QColor wrappedWash() { return accentWash(false, storedAccentChoice()); }

QColor wrappedCardBackground(int index)
{
    switch (index) {
    case 0: return posterAccent();
    case 1: return wrappedNavy();
    case 2: return wrappedCream();
    default: return wrappedWash();
    }
}

// Colours the counter and the comparison line of the header. The faces and the product word pick
// their own colours, so a new background has to be checked against those as well.
QColor wrappedCardInk(int index)
{
    switch (index) {
    case 0: return wrappedCream();
    case 1: return wrappedWash();
    default: return posterAccent();
    }
}

// Card 1 is navy itself, so it stands on cream; the others stand on navy.
QColor wrappedStoryBackground(int index) { return index == 1 ? wrappedCream() : wrappedNavy(); }

// A name that cannot be parsed comes back unchanged. Major and minor have separate note tables, so
// one pitch can be spelled differently in the two; a minor key on A gives "Amin".
QString wrappedShortKeyName(const QString &key)
{
    const std::optional<MusicalKey> parsed = MusicalKey::fromName(key);
    if (!parsed)
        return key;
    const char *note = parsed->isMinor ? minorNoteNames[parsed->pitchClass] : majorNoteNames[parsed->pitchClass];
    return QString::fromLatin1(note) + (parsed->isMinor ? QStringLiteral("min") : QStringLiteral("maj"));
}

std::optional<double> wrappedFaceSettles(const WrappedStats &stats, int index)
{
    switch (index) {
    // The last cassette starts at 0.66 s and needs four swings of 0.45 s, so the face rests at
    // 2.46 s.
    case 0: return 0.66 + 0.45 * 4;
    // With three sounds this is 0.5 + 0.24 + 1.4 = 2.14 s, slightly after the last chip, which
    // starts at 0.66 s, has come to rest at 2.06 s.
    case 1: return 0.5 + 0.08 * double(stats.topSounds.size()) + 0.35 * 4;
    case 2: return 0.9;
    // The picture on the last face goes on bobbing, so there is no time at which it rests.
    default: return std::nullopt;
    }
}

QString wrappedFavouriteLine(const WrappedStats &stats) { return stats.mostRecorded ? stats.sinceLine() : QString(); }

int wrappedTypedCount(const QString &line, WrappedMoment typing)
{
    // Half a second before the first character, then one every 0.03 s.
    if (!typing)
        return int(line.size());
    // At 0.6 s this is 0.1 / 0.03 rounded down, three characters; a line of 20 is complete after
    // about 1.1 s. Before half a second the result is negative and becomes 0.
    return std::clamp(int(std::floor((*typing - 0.5) / 0.03)), 0, int(line.size()));
}

void drawWrappedCard(QPainter &painter, const QSizeF &size, const WrappedStats &stats, int index, bool fullBleed,
                     WrappedMoment moment, WrappedMoment typing)
{
    // An index out of range draws the last card, so the counter, the colours and the face below
    // agree on one value.
    if (index < 0 || index > 3)
        index = 3;
    QPainter &p = painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The two directions scale separately, so a size that is not in the proportion 9 to 16
    // stretches the card.
    p.scale(size.width() / wrKCardW, size.height() / wrKCardH);
    const QRectF card(0, 0, wrKCardW, wrKCardH);
    const double radius = fullBleed ? 0 : 22;
    const QPainterPath outline = continuousRoundedRect(card, radius);
    p.setClipPath(outline);
    p.fillRect(card, wrappedCardBackground(index));

    const QRectF inner = card.adjusted(wrKCardInset, wrKCardInset, -wrKCardInset, -wrKCardInset);
    const QColor ink = wrappedCardInk(index);
    // Header: the counter, and the comparison line at the trailing edge.
    // The counter's digits are of equal width, so it stands still from card to card.
    const QFont counterFont = appFont(Face::instrumentSansSemiBold, 13);
    const QFontMetricsF counterMetrics(counterFont);
    const QString counter = QString::number(index + 1) + QStringLiteral("/4");
    const double counterW = tabularAdvance(counterMetrics, counter);
    double headerH = wrLineHeight(counterFont);
    p.setFont(counterFont);
    p.setPen(ink);
    drawTabular(p, QPointF(inner.left(), inner.top() + counterMetrics.ascent()), counter);
    if (const std::optional<QString> compare = stats.compareLine(index)) {
        const QRectF lineArea(inner.left() + counterW + 10, inner.top(), inner.width() - counterW - 10, 1e4);
        double lineSize = 14;
        // At most two lines, shrinking to three quarters to fit them.
        while (lineSize > 14 * 0.75 &&
               wrMeasureWrapped(*compare, appFont(Face::instrumentSansSemiBold, lineSize), lineArea.width()) >
                   2 * QFontMetricsF(appFont(Face::instrumentSansSemiBold, lineSize)).lineSpacing() + 0.5)
            lineSize -= 0.25;
        // This draws the line as well as measuring it. The taller of the counter and the line
        // decides where the face begins.
        headerH = std::max(headerH, wrDrawWrapped(p, lineArea, *compare, Face::instrumentSansSemiBold, lineSize, ink,
                                                Qt::AlignRight, 2));
    }
    // Footer: the product word, and the logo on the sound and songs cards.
    const QFont word = appFont(Face::instrumentSansBold, 18);
    const bool logo = index == 1 || index == 2;
    // 58 is the height of the logo's box below; without a logo the footer is as high as the word.
    const double footerH = logo ? 58 : wrLineHeight(word);
    {
        QFont spaced = word;
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, -0.7);
        const QFontMetricsF metrics(spaced);
        p.setFont(spaced);
        p.setPen(index == 0 || index == 1 ? wrappedCream() : wrappedNavy());
        p.drawText(QPointF(inner.left(), inner.bottom() - metrics.descent()), QStringLiteral("vellory"));
        if (logo)
            wrDrawLogo(p, QRectF(inner.right() - 80, inner.bottom() - 58, 80, 58), Qt::AlignRight | Qt::AlignBottom);
    }
    const QRectF face(inner.left(), inner.top() + headerH, inner.width(), inner.height() - headerH - footerH);
    switch (index) {
    case 0: wrDrawMemosFace(p, face, stats, moment); break;
    case 1: wrDrawSoundFace(p, face, stats, moment); break;
    case 2: wrDrawSongsFace(p, face, stats, moment); break;
    default: wrDrawFavouriteFace(p, face, stats, moment, typing); break;
    }
    // The border is drawn with the clip off so that the clip's edge does not cut into it. The
    // restore below brings back the caller's clip.
    p.setClipping(false);
    if (!fullBleed)
        strokeInside(p, card, radius, 3, wrappedNavy());
    p.restore();
}

void drawWrappedStory(QPainter &painter, const QSizeF &size, const WrappedStats &stats, int index)
{
    QPainter &p = painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size.width() / wrKCardW, size.height() / wrKCardH);
    p.fillRect(QRectF(0, 0, wrKCardW, wrKCardH), wrappedStoryBackground(index));
    // The card takes about 0.64 of the story, some 230 by 409 points, and is centred from left to
    // right.
    const double k = 307.0 / 480.0;
    const QSizeF cardSize(wrKCardW * k, wrKCardH * k);
    const double top = 250.0 / 3;
    p.save();
    p.translate((wrKCardW - cardSize.width()) / 2, top);
    // The scale of the card multiplies with that of the story, so the card is laid out as at full
    // size, just smaller.
    drawWrappedCard(p, cardSize, stats, index, false);
    p.restore();
    // The brand line: the logo, and the maker's domain when the build names one.
    const double lineTop = top + cardSize.height() + 12;
    const QString domain = MakerAddresses::shared().webDomain;
    const QFont domainFont = appFont(Face::instrumentSansBold, 13);
    const auto logo = LogoImage::tinted(QStringLiteral("LogoLarge"));
    // The width the logo has at a height of 18, or 0 when there is none.
    const double logoW = logo ? logo->size.width() * 18 / logo->size.height() : 0;
    const double domainW = domain.isEmpty() ? 0 : QFontMetricsF(domainFont).horizontalAdvance(domain);
    // The gap of 7 counts only with a domain; without one the logo alone is centred.
    const double lineW = logoW + (domain.isEmpty() ? 0 : 7 + domainW);
    const double left = (wrKCardW - lineW) / 2;
    wrDrawLogo(p, QRectF(left, lineTop + 2, logoW, 18), Qt::AlignLeft);
    if (!domain.isEmpty()) {
        p.setFont(domainFont);
        p.setPen(index == 1 ? wrappedNavy() : wrappedCream());
        // Two spare points of width keep rounding from cutting the end of the domain.
        p.drawText(QRectF(left + logoW + 7, lineTop, domainW + 2, 22), Qt::AlignLeft | Qt::AlignVCenter, domain);
    }
    p.restore();
}

QString wrappedCardAccessibleText(const WrappedStats &stats, int index)
{
    const QList<WrappedStats::Card> cards = stats.cards();
    // An index out of range adds no card text here, whereas drawWrappedCard falls back to the last
    // card.
    QString text = QStringLiteral("Card ") + QString::number(index + 1) + QStringLiteral(" of 4. ") +
                   (index >= 0 && index < int(cards.size()) ? cards[index].joinedText() : QString());
    if (const std::optional<QString> compare = stats.compareLine(index))
        text += QLatin1Char(' ') + *compare;
    return text;
}

// Tells whether the rows from `from` up to but not including `to` have one colour. The pixels must
// be packed at four bytes each, with no padding at the end of a row. An empty range counts as one
// colour.
bool rowsAreOneColour(int from, int to, const uchar *pixels, int width)
{
    if (from >= to || width <= 0)
        return true;
    const uchar *reference = pixels + qsizetype(from) * width * 4;
    // The index is widened before multiplying, so large images do not overflow an int. Pixels are
    // compared with the first one and not with their neighbours, so a slow gradient does not pass
    // step by step.
    for (qsizetype i = qsizetype(from) * width; i < qsizetype(to) * width; ++i) {
        const uchar *px = pixels + i * 4;
        // The fourth byte is ignored. A difference of 2 in a channel passes and 3 does not: 100
        // and 102 match, 100 and 103 do not.
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(px[c]) - int(reference[c])) > 2)
                return false;
    }
    return true;
}

} // namespace vellory
