/*
 * Plays an outside file drag by sending drag events straight to widgets, keeping track of which
 * one was entered and which one accepted. These differ when a parent takes an enter its child
 * ignored. Both are guarded pointers, as a handler may destroy its widget, and both are cleared
 * when the drag leaves or drops.
 */
#include "selfcheck/kit/outside_drag.h"

#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace vellory {
namespace {

QMimeData *outsideDragPayload(const QStringList &files)
{
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    return fakeDragPasteboard(urls);
}

} // namespace

OutsideDragRun::OutsideDragRun(const QStringList &files, QWidget *window)
    : m_window(window), m_info(window, outsideDragPayload(files), QPointF(0, 0))
{
    for (const QString &format : m_info.data()->formats())
        m_types.insert(format);
}

OutsideDragRun::OutsideDragRun(QMimeData *payload, QWidget *window)
    : m_window(window), m_info(window, payload, QPointF(0, 0))
{
    for (const QString &format : m_info.data()->formats())
        m_types.insert(format);
}

void OutsideDragRun::move(QPointF contentPoint)
{
    QWidget *next = nullptr;
    if (m_window) {
        m_info.location = contentPoint;
        next = dropTargetView(m_window, contentPoint, m_window, m_types);
    } else {
        m_info.location = QPointF(0, 0);
    }
    // Compared with the entered widget, not the holder: when a parent holds the drag, comparing
    // with the holder would send a leave and an enter on each move. If nobody took the enter, it
    // is offered again.
    if (next && next == m_entered && m_view) {
        deliverFakeDragEvent(m_view, QEvent::DragMove, m_info);
        return;
    }
    if (m_view)
        deliverFakeDragEvent(m_view, QEvent::DragLeave, m_info);
    m_entered = next;
    m_view = next;
    if (next && !deliverFakeDragEvent(next, QEvent::DragEnter, m_info)) {
        // The climb ends at the window itself, which may take the drag but whose own parent is not
        // asked.
        for (QWidget *up = next->isWindow() ? nullptr : next->parentWidget(); up;
             up = up->isWindow() ? nullptr : up->parentWidget())
            if (up->isEnabled() && up->acceptDrops() && deliverFakeDragEvent(up, QEvent::DragEnter, m_info)) {
                m_view = up;
                break;
            }
    }
    if (m_view)
        deliverFakeDragEvent(m_view, QEvent::DragMove, m_info);
}

void OutsideDragRun::leave()
{
    if (m_view)
        deliverFakeDragEvent(m_view, QEvent::DragLeave, m_info);
    m_view = nullptr;
    m_entered = nullptr;
}

bool OutsideDragRun::drop()
{
    // Kept in a local guard so the run is already reset while handlers run, and a widget destroyed
    // by the last move gets no drop.
    QPointer<QWidget> view = m_view;
    m_view = nullptr;
    m_entered = nullptr;
    if (!view)
        return false;
    if (!deliverFakeDragEvent(view, QEvent::DragMove, m_info)) {
        if (view)
            deliverFakeDragEvent(view, QEvent::DragLeave, m_info);
        return false;
    }
    return view && deliverFakeDragEvent(view, QEvent::Drop, m_info);
}

} // namespace vellory
