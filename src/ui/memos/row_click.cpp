/*
 * Decides when a mouse press on a memo row ends as a click. An application-wide event filter
 * clears the shared claim and raises the press count as a press arrives, before the widget under
 * the pointer gets it. An inner control may then claim the press, and RowPress asks isClick at the
 * release, which refuses a claimed press.
 */
#include "ui/memos/row_click.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>

namespace vellory {

namespace {

constexpr double kRowClickSlack = 4;

int &rowPressCounter()
{
    static int count = 0;
    return count;
}

class RowPressWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A press is seen at each widget it travels through: counted once, at the first.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press != m_last || press->timestamp() != m_lastAt) {
            m_last = press;
            m_lastAt = press->timestamp();
            RowClick::resetPressClaim();
        }
        return false;
    }

private:
    const QMouseEvent *m_last = nullptr;
    quint64 m_lastAt = 0;
};

} // namespace

bool &RowClick::pressClaimed()
{
    static bool claimed = false;
    return claimed;
}

int RowClick::pressCount() { return rowPressCounter(); }

void RowClick::resetPressClaim()
{
    pressClaimed() = false;
    ++rowPressCounter();
}

void RowClick::watchPresses()
{
    static RowPressWatch *watch = nullptr;
    // Without an application object nothing is installed or remembered, so a later call can still
    // install the watch.
    if (watch || !qApp)
        return;
    watch = new RowPressWatch(qApp);
    qApp->installEventFilter(watch);
}

bool RowClick::isClick(QPointF from, QPointF to)
{
    // Each axis is tested alone and 4 itself is too far: a move of 3.5 by 3.5 is a click, a move
    // of 4 by 0 is not.
    return !pressClaimed() && std::abs(to.x() - from.x()) < kRowClickSlack
           && std::abs(to.y() - from.y()) < kRowClickSlack;
}

void RowPress::pressed(const QMouseEvent *event)
{
    m_active = true;
    m_from = event->globalPosition();
    m_count = 1;
}

void RowPress::doublePressed(const QMouseEvent *event)
{
    m_active = true;
    m_from = event->globalPosition();
    m_count = 2;
}

bool RowPress::released(const QMouseEvent *event, const std::function<void(int)> &then)
{
    if (!m_active)
        return false;
    // Cleared before the callback runs, so one press gives at most one click.
    m_active = false;
    if (!RowClick::isClick(m_from, event->globalPosition()))
        return false;
    then(m_count);
    return true;
}

} // namespace vellory
