#pragma once
// The press kit's pictures: the upright captioned stills with the year-in-review ones, and
// the store-page pictures with their card of three. Each step notes how many it wrote.
// Main thread, inside a kit run.
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {
class AppModel;
}

namespace vellory::Session27Kit {

struct PictureRow
{
    QString file;
    QString screen;
    QString caption;
};
// "01_home" … "07_help_me_finish", and the store page's "1_songs" … "4_memo".
const QList<PictureRow> &stillRows();
const QList<PictureRow> &storePageRows();

// "Kit stills: N pictures" (at most 12) into the Stills folder.
QCoro::Task<> makeStills(AppModel &app, QWidget *window);
// "Kit Kiosk: N pictures" (at most 5) into the Kiosk folder.
QCoro::Task<> makeKioskPictures(AppModel &app, QWidget *window);

} // namespace vellory::Session27Kit
