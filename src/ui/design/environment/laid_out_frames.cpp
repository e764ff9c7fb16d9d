#include "ui/design/environment/laid_out_frames.h"

#include "ui/design/interaction/stood_over.h"

#include <QCoreApplication>
#include <algorithm>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vellory {

namespace {

// Watches one window's update requests, the events on which it draws a frame, and goes after
// the frames it was asked for.
class FrameLayouts : public QObject
{
public:
    FrameLayouts(QWidget *window, QWidget *view, int frames)
        : QObject(window), m_window(window), m_view(view), m_frames(frames)
    {
        setObjectName(QStringLiteral("FrameLayouts"));
        window->installEventFilter(this);
        watchExposes();
    }
    void more(QWidget *view, int frames)
    {
        m_view = view;
        m_frames = std::max(m_frames, frames);
        watchExposes();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A frame is drawn on an update request, and at once when the desktop shows the window
        // (its first frame after a launch, or after it was covered or minimised).
        const bool frame = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
        // Only frames that show the view: one out of sight or under a full-window screen waits.
        if (!frame || !m_view || !m_view->isVisible() || isStoodOver(m_view))
            return false;
        // Laying out asks for more (a scroll area sizes its content, which lays out its rows),
        // and a request posted while the queue is carried out waits for the next round.
        constexpr int kRounds = 4;
        for (int round = 0; round < kRounds; ++round) {
            runQueuedCalls();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        if (--m_frames <= 0)
            deleteLater();
        return false;
    }

private:
    // What the view and its widgets queued for themselves: a refresh asked soon, and the showing
    // of a widget put into a layout (one still waiting would be missing from the frame, and its
    // showing asks for a layout of its own).
    void runQueuedCalls()
    {
        QCoreApplication::sendPostedEvents(m_view, QEvent::MetaCall);
        for (QWidget *child : m_view->findChildren<QWidget *>())
            QCoreApplication::sendPostedEvents(child, QEvent::MetaCall);
    }

    // The desktop's showing of the window comes to its window handle, made with the window.
    void watchExposes()
    {
        QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
        if (!handle || handle == m_handle)
            return;
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        handle->installEventFilter(this);
    }

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    QPointer<QWidget> m_view;
    int m_frames;
};

} // namespace

void layOutBeforeNextFrames(QWidget *view, int frames)
{
    QWidget *window = view ? view->window() : nullptr;
    if (!window || frames <= 0)
        return;
    for (QObject *child : window->children())
        if (auto *watching = dynamic_cast<FrameLayouts *>(child)) {
            watching->more(view, frames);
            return;
        }
    new FrameLayouts(window, view, frames);
}

} // namespace vellory
