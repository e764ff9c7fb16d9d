#include "ui/design/environment/laid_out_frames.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace vellory {

bool layOutBeforeFrame(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool frame = (type == QEvent::UpdateRequest && watched->isWidgetType()
                        && static_cast<QWidget *>(watched)->isWindow())
                       || (type == QEvent::Expose && watched->isWindowType());
    if (!frame)
        return false;
    // Laying out asks for more (a scroll area sizes its content, which lays out its rows), and a
    // request posted while the queue is carried out waits for the next time round: a few rounds
    // go down the nesting of the deepest page.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return false;
}

} // namespace vellory
