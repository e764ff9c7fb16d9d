/*
 * Runs one copy-only drag that carries the file as its data, and does nothing without a source
 * widget or a file.
 */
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
    giveDragImage(drag, source, label, 1);
    drag.exec(Qt::CopyAction);
}

} // namespace vellory
