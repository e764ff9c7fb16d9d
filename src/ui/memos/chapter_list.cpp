/*
 * Paints a memo's chapters as rows in a single widget and offers the same rows to screen readers
 * as separate buttons. setChapters replaces what is shown, and rowRect is the one source of row
 * geometry, so painting, hit testing and the accessible rows agree on where a row lies. A mouse
 * click and an accessible press both end in pick, which hands the index to onPick and leaves the
 * selection as it was. The row being heard is not stored: it is worked out from the player at
 * every paint, so a new one shows only once something repaints the list.
 */
#include "ui/memos/chapter_list.h"

#include "model/app_model.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/memos/row_click.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellory {

namespace {
// Lengths are in unscaled points and are multiplied by chapterScale() where they are used.
constexpr double kChapterRowHeight = 30;
constexpr double kChapterRowGap = 2;
constexpr double kChapterListPad = 6;
constexpr double kChapterListLead = 46;
constexpr double kChapterListBottom = 4;
// In seconds, unlike the lengths above, and never scaled.
constexpr double kChapterEarly = 0.3;
double chapterScale() { return InterfaceScale::shared().value(); }

// One painted row, heard as a button named by where its chapter starts and what it holds;
// selected while the list has it selected; pressing it picks it as a click does.
class ChapterRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ChapterRowAccessible(ChapterList *list, int index) : m_list(list), m_index(index) {}

    // A row object can outlive its list or its chapter: the QPointer turns null when the list is
    // destroyed, and the index falls out of range when the list gets shorter. The methods that
    // read a chapter ask this first.
    bool isValid() const override { return m_list && m_index < m_list->chapters().size(); }
    // A painted row has no QObject behind it, so it has to be registered by hand in
    // ChapterListAccessible::child.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        const Chapter &chapter = m_list->chapters()[m_index];
        return chapterAccessibilityLabel(chapter.label, chapter.start);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = m_list->rowRect(m_index).toAlignedRect();
        // Only the corner is mapped to the screen; the size is carried over as it is.
        return QRect(m_list->mapToGlobal(row.topLeft()), row.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        // Returns before the lines below, which go through m_list and would crash on a destroyed
        // list.
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        st.invisible = !m_list->isVisible();
        st.selectable = true;
        st.selected = m_list->selectedIndex() == m_index;
        return st;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The base class answers null here, and then no assistive tool would find the press
        // action.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            m_list->pick(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<ChapterList> m_list;
    int m_index;
};

// The list holds its rows as elements of their own.
class ChapterListAccessible : public QAccessibleWidget
{
public:
    explicit ChapterListAccessible(ChapterList *list) : QAccessibleWidget(list, QAccessible::List) {}
    ~ChapterListAccessible() override { dropRows(); }

    int childCount() const override { return int(list()->chapters().size()); }
    QAccessibleInterface *child(int i) const override
    {
        const int count = childCount();
        if (i < 0 || i >= count)
            return nullptr;
        auto *self = const_cast<ChapterListAccessible *>(this);
        // Rows are made on first demand and again whenever the count differs. They hold an index
        // and no chapter, so five chapters replaced by five others keep their rows, which read the
        // new labels; going from five to four drops all five and makes four. Row pointers handed
        // out earlier are dead after that.
        if (int(self->m_rows.size()) != count) {
            self->dropRows();
            for (int index = 0; index < count; ++index) {
                auto *row = new ChapterRowAccessible(list(), index);
                // Registering gives the row to Qt's accessibility cache, which owns it from then
                // on, so dropRows deletes by id and never through the pointer.
                self->m_rowIDs.push_back(QAccessible::registerAccessibleInterface(row));
                self->m_rows.push_back(row);
            }
        }
        return m_rows[size_t(i)];
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches only the rows already built, so it answers -1 until child has run.
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // A point in the gap between two rows or in the padding hits no row and gives null.
        const std::optional<int> at = list()->rowAt(QPointF(list()->mapFromGlobal(QPoint(x, y))));
        return at ? child(*at) : nullptr;
    }

private:
    ChapterList *list() const { return static_cast<ChapterList *>(widget()); }
    // By the ids given at registration: at shutdown the cache may have deleted the rows already.
    void dropRows()
    {
        for (QAccessible::Id id : m_rowIDs)
            QAccessible::deleteAccessibleInterface(id);
        m_rowIDs.clear();
        m_rows.clear();
    }

    // Filled and cleared together, so entry i of both vectors belongs to chapter i.
    std::vector<ChapterRowAccessible *> m_rows;
    std::vector<QAccessible::Id> m_rowIDs;
};

QAccessibleInterface *chapterListAccessible(const QString &className, QObject *object)
{
    // Qt offers objects of other classes to this factory too; null lets it go on looking
    // elsewhere. The name must carry the namespace, as the meta-object spells it.
    if (className == QLatin1String("vellory::ChapterList") && object && object->isWidgetType())
        return new ChapterListAccessible(static_cast<ChapterList *>(object));
    return nullptr;
}
} // namespace

ChapterList::ChapterList(AppModel &model, std::function<QString(std::optional<double>)> clockText, QWidget *parent)
    : QWidget(parent), m_model(model), m_clockText(std::move(clockText))
{
    // A static's initialiser runs once, so further lists do not install the factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(chapterListAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    // Without tracking, moves arrive only while a button is held, and the hover wash would not
    // follow the pointer.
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
    // The size hint depends on the number of chapters, so the parent layout has to ask for it
    // again.
    updateGeometry();
    update();
}

std::optional<int> ChapterList::playingIndex(const QList<Chapter> &chapters, bool current, double time)
{
    if (!current)
        return std::nullopt;
    // The scan does not stop at a match, so with starts in ascending order the latest one begun
    // wins. With starts 0, 10 and 20, a time of 9.8 gives row 1, as 10 is below 10.1, while 9.6
    // still gives row 0. A time too far before the first start gives none.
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
    // Three rows at scale 1 take 12 + 90 + 4 + 4 = 110. With no rows the max keeps the gap count
    // from going negative, and 16 is left.
    const double s = chapterScale();
    return (2 * kChapterListPad + count * kChapterRowHeight + std::max(0, count - 1) * kChapterRowGap
            + kChapterListBottom) * s;
}

// Rounded up so that a fraction of a pixel is not cut off the bottom.
QSize ChapterList::sizeHint() const { return QSize(400, int(std::ceil(heightFor(int(m_chapters.size()))))); }

QRectF ChapterList::rowRect(int index) const
{
    const double s = chapterScale();
    const double left = (kChapterListLead + kChapterListPad) * s;
    // At scale 1 row 2 starts at 6 + 2 * 32 = 70 and ends at 100, which leaves the padding of 6
    // above the box's lower edge at 106.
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
    // The lead on the left and the strip at the bottom stay unpainted, outside the card.
    const QRectF box(kChapterListLead * s, 0, width() - kChapterListLead * s, height() - kChapterListBottom * s);
    p.fillPath(continuousRoundedRect(box, 8 * s), Theme::card.in(this));
    strokeInside(p, box, 8 * s, 1.5 * s, Theme::ink.in(this));
    const std::optional<int> playing = playingIndex();
    const QColor wash = Tint::shared().washColour().in(this);
    for (int i = 0; i < m_chapters.size(); ++i) {
        const QRectF row = rowRect(i);
        // An empty optional equals no index, so nothing is lit when nothing is heard. The heard
        // row is tested first and keeps its full wash under the pointer.
        if (playing == i) {
            p.fillPath(continuousRoundedRect(row, 6 * s), wash);
        } else if (m_hovered == i) {
            QColor faint = wash;
            // Taken as a share of the wash's own alpha, so hover stays fainter than the heard row
            // under any tint.
            faint.setAlphaF(wash.alphaF() * 0.45);
            p.fillPath(continuousRoundedRect(row, 6 * s), faint);
        }
        if (m_selected == i)
            strokeInside(p, row, 6 * s, 1.5 * s, Theme::ink.in(this));
        if (m_selected == i && m_showsFocus) {
            p.setPen(QPen(Tint::shared().accentColour().in(this), 2 * s));
            p.setBrush(Qt::NoBrush);
            // The ring stands 3 outside the row, and its radius of 9 is the row's 6 plus that 3,
            // which keeps the corners concentric.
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
        // The 22 taken off the width is the gap of 14 after the time plus an inset of 8 at the
        // right.
        p.drawText(QRectF(time.right() + 14 * s, row.top(), row.right() - time.right() - 22 * s, row.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, m_chapters[i].label);
    }
}

void ChapterList::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<int> now = rowAt(event->position());
    // Repaints only when the pointer crosses into another row or a gap, not at every move.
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
    // A press counts only when it is released on the row where it began: down on row 1 and up on
    // row 2 picks nothing, nor does a press begun in a gap. The list is still used after pick
    // returns, so onPick must leave it alive.
    if (m_pressed && at == m_pressed)
        pick(*at);
    m_pressed.reset();
}

void ChapterList::pick(int index)
{
    // An index out of range or an unset onPick is passed over silently.
    if (index >= 0 && index < m_chapters.size() && onPick)
        onPick(index);
}

} // namespace vellory
