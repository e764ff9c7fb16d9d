/*
 * Paints a title and sets a child count line just after it. The count gets its room first and the
 * title is shortened to what is left, so place() depends on both texts, the width and the scale.
 * It runs again whenever one of these changes; all but a plain resize also renew the size hints.
 */
#include "ui/design/controls/page_heading.h"

#include "ui/design/controls/count_line.h"
#include "ui/design/environment/follow_design.h"
#include "ui/design/interaction/accessibility.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// Made anew on each call, so measuring and painting follow the present scale.
QFont titleFont() { return appFont(Face::instrumentSansBold, PageHeading::titleSize()); }

} // namespace

PageHeading::PageHeading(const QString &title, qint64 count, const QString &singular, const QString &plural,
                         QWidget *parent)
    : QWidget(parent), m_title(title), m_count(new CountLine(count, singular, plural, {}, this))
{
    setAccessibleName(title);
    markAsHeading(this);
    followDesign(this);
    connect(&InterfaceScale::shared(), &InterfaceScale::valueChanged, this, [this] {
        updateGeometry();
        place();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    place();
}

double PageHeading::titleSize() { return 30 * interfaceScale(); }
double PageHeading::gap() { return 14 * interfaceScale(); }

void PageHeading::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    place();
    update();
}

void PageHeading::setCount(qint64 count)
{
    m_count->setCount(count);
    updateGeometry();
    // A longer count leaves the title less room, so the count line may have to move as well as
    // grow.
    place();
}

void PageHeading::setCountSuffix(const QString &suffix)
{
    m_count->setSuffix(suffix);
    updateGeometry();
    place();
}

// A heading 400 wide with a gap of 14 and a count of 60 leaves 326 for the title. When the count
// alone fills the width, the room is 0, not negative.
double PageHeading::titleRoom() const { return std::max(0.0, width() - gap() - m_count->sizeHint().width()); }

QString PageHeading::shownTitle() const
{
    return QFontMetricsF(titleFont()).elidedText(m_title, Qt::ElideRight, titleRoom());
}

QSize PageHeading::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    const QSize count = m_count->sizeHint();
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_title) + gap())) + count.width(),
                 int(std::ceil(metrics.height())));
}

QSize PageHeading::minimumSizeHint() const
{
    // The title is left out: it can be shortened, while the gap and the count keep their full
    // width.
    return QSize(int(std::ceil(gap())) + m_count->sizeHint().width(), sizeHint().height());
}

void PageHeading::place()
{
    // The count line sits on the title's baseline, just after the title as drawn.
    const QFontMetricsF title(titleFont());
    const QSize count = m_count->sizeHint();
    const double s = interfaceScale();
    // The taller ascent of the two weights stands for the count line's own. With a title ascent of
    // 29 and a count ascent of 13, the line's top goes to 16, which brings its baseline to 29 too.
    const double countAscent = std::max(QFontMetricsF(appFont(Face::instrumentSansSemiBold, 13 * s)).ascent(),
                                        QFontMetricsF(appFont(Face::instrumentSansRegular, 13 * s)).ascent());
    // Measured from the shortened title, so the count follows what is drawn and not the full
    // text's width.
    const double x = title.horizontalAdvance(shownTitle()) + gap();
    m_count->setGeometry(int(std::lround(x)), int(std::lround(title.ascent() - countAscent)), count.width(), count.height());
}

void PageHeading::resizeEvent(QResizeEvent *) { place(); }

void PageHeading::paintEvent(QPaintEvent *)
{
    const QFont font = titleFont();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Theme::ink.in(this));
    // Drawing at a point takes the y as the baseline, the same one place() aligns the count line
    // to.
    painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), shownTitle());
}

} // namespace vellory
