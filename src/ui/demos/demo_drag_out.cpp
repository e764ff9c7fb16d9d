#include "ui/demos/demo_drag_out.h"

#include "study/demo_drag.h"
#include "ui/export/drag_image.h"

#include <QDrag>
#include <QPixmap>
#include <QWidget>

namespace vellory {

void startDemoDrag(QWidget *source, std::shared_ptr<DemoDragFile> file, const QString &label)
{
    if (!source || !file)
        return;
    QDrag drag(source);
    drag.setMimeData(new DemoMimeData(std::move(file)));
    const QImage image = dragImage(label, 1, false, source->devicePixelRatioF());
    drag.setPixmap(QPixmap::fromImage(image));
    drag.setHotSpot(QPoint(24, int(image.height() / image.devicePixelRatio() / 2)));
    drag.exec(Qt::CopyAction);
}

} // namespace vellory
