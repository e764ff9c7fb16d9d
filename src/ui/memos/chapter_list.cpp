#include "ui/memos/chapter_list.h"

#include "model/app_model.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/memos/row_click.h"

#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {
constexpr double kChapterRowHeight = 30;
constexpr double kChapterRowGap = 2;
constexpr double kChapterListPad = 6;
constexpr double kChapterListLead = 46;
constexpr double kChapterListBottom = 4;
constexpr double kChapterEarly = 0.3;
double chapterScale() { return InterfaceScale::shared().value(); }
} // namespace

ChapterList::ChapterList(AppModel &model, std::function<QString(std::optional<double>)> clockText, QWidget *parent)
    : QWidget(parent), m_model(model), m_clockText(std::move(clockText))
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void ChapterList::setChapters(const Memo &memo, const QList<Chapter> &chapters, std::optional<int> selectedIndex,
                              bool showsFocus)
{
    m_memo = memo;
    m_chapters = chapters;
    m_selected = selectedIndex;
    m_showsFocus = showsFocus;
    updateGeometry();
    update();
}

std::optional<int> ChapterList::playingIndex(const QList<Chapter> &chapters, bool current, double time)
{
    if (!current)
        return std::nullopt;
    std::optional<int> found;
    for (int i = 0; i < chapters.size(); ++i)
        if (chapters[i].start <= time + kChapterEarly)
            found = i;
    return found;
}

std::optional<int> ChapterList::playingIndex() const
{
    const PlayerSeam &player = m_model.player();
    return playingIndex(m_chapters, player.currentID() == m_memo.id, player.currentTime());
}

double ChapterList::heightFor(int count)
{
    const double s = chapterScale();
    return (2 * kChapterListPad + count * kChapterRowHeight + std::max(0, count - 1) * kChapterRowGap
            + kChapterListBottom) * s;
}

QSize ChapterList::sizeHint() const { return QSize(400, int(std::ceil(heightFor(int(m_chapters.size()))))); }

QRectF ChapterList::rowRect(int index) const
{
    const double s = chapterScale();
    const double left = (kChapterListLead + kChapterListPad) * s;
    return QRectF(left, (kChapterListPad + index * (kChapterRowHeight + kChapterRowGap)) * s,
                  width() - left - kChapterListPad * s, kChapterRowHeight * s);
}

std::optional<int> ChapterList::rowAt(QPointF at) const
{
    for (int i = 0; i < m_chapters.size(); ++i)
        if (rowRect(i).contains(at))
            return i;
    return std::nullopt;
}

void ChapterList::paintEvent(QPaintEvent *)
{
    const double s = chapterScale();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(kChapterListLead * s, 0, width() - kChapterListLead * s, height() - kChapterListBottom * s);
    p.fillPath(continuousRoundedRect(box, 8 * s), Theme::card.in(this));
    strokeInside(p, box, 8 * s, 1.5 * s, Theme::ink.in(this));
    const std::optional<int> playing = playingIndex();
    const QColor wash = Tint::shared().washColour().in(this);
    for (int i = 0; i < m_chapters.size(); ++i) {
        const QRectF row = rowRect(i);
        if (playing == i) {
            p.fillPath(continuousRoundedRect(row, 6 * s), wash);
        } else if (m_hovered == i) {
            QColor faint = wash;
            faint.setAlphaF(wash.alphaF() * 0.45);
            p.fillPath(continuousRoundedRect(row, 6 * s), faint);
        }
        if (m_selected == i)
            strokeInside(p, row, 6 * s, 1.5 * s, Theme::ink.in(this));
        if (m_selected == i && m_showsFocus) {
            p.setPen(QPen(Tint::shared().accentColour().in(this), 2 * s));
            p.setBrush(Qt::NoBrush);
            p.drawPath(continuousRoundedRect(row.adjusted(-3 * s, -3 * s, 3 * s, 3 * s), 9 * s));
        }
        const QRectF time(row.left() + 8 * s, row.top(), 62 * s, row.height());
        QFont timeFont = appFont(Face::instrumentSansSemiBold, 13 * s);
        p.setFont(timeFont);
        p.setPen(Tint::shared().accentColour().in(this));
        // The start times stand in a column, their figures in cells of equal width.
        const QString start = m_clockText ? m_clockText(m_chapters[i].start) : QString::number(m_chapters[i].start);
        const QFontMetricsF timeMetrics(timeFont);
        drawTabular(p,
                        QPointF(time.right() - tabularAdvance(timeMetrics, start),
                                time.center().y() + (timeMetrics.ascent() - timeMetrics.descent()) / 2),
                        start);
        p.setFont(appFont(Face::instrumentSansMedium, 13 * s));
        p.setPen(Theme::ink.in(this));
        p.drawText(QRectF(time.right() + 14 * s, row.top(), row.right() - time.right() - 22 * s, row.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, m_chapters[i].label);
    }
}

void ChapterList::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<int> now = rowAt(event->position());
    if (now != m_hovered) {
        m_hovered = now;
        update();
    }
}

void ChapterList::leaveEvent(QEvent *)
{
    m_hovered.reset();
    update();
}

void ChapterList::mousePressEvent(QMouseEvent *event)
{
    RowClick::claimPress();
    m_pressed = rowAt(event->position());
    event->accept();
}

void ChapterList::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const std::optional<int> at = rowAt(event->position());
    if (m_pressed && at == m_pressed && onPick)
        onPick(*at);
    m_pressed.reset();
}

} // namespace vellory
