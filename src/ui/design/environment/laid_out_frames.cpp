#include "ui/design/environment/laid_out_frames.h"

#include "ui/design/interaction/stood_over.h"

#include <QCoreApplication>
#include <algorithm>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace vellory {

namespace {

// Watches one window's update requests, the events on which it draws a frame, and goes after
// the frames it was asked for.
class FrameLayouts : public QObject
{
public:
    FrameLayouts(QWidget *window, QWidget *view, int frames) : QObject(window), m_view(view), m_frames(frames)
    {
        setObjectName(QStringLiteral("FrameLayouts"));
        window->installEventFilter(this);
    }
    void more(QWidget *view, int frames)
    {
        m_view = view;
        m_frames = std::max(m_frames, frames);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only frames that show the view: one out of sight or under a full-window screen waits.
        if (event->type() != QEvent::UpdateRequest || !m_view || !m_view->isVisible() || isStoodOver(m_view))
            return false;
        // Laying out asks for more (a scroll area sizes its content, which lays out its rows),
        // and a request posted while the queue is carried out waits for the next round.
        constexpr int kRounds = 4;
        for (int round = 0; round < kRounds; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (--m_frames <= 0)
            deleteLater();
        return false;
    }

private:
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
