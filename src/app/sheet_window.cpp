#include "app/sheet_window.h"

#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"

#include "ui/design/motion/whole_fade.h"

#include <QTimer>
#include <QVBoxLayout>

namespace vellory {

SheetWindow::SheetWindow(const QString &name, QWidget *content, bool escapeCloses, QWidget *parent)
    : QDialog(parent, Qt::Sheet), m_escapeCloses(escapeCloses)
{
    setObjectName(name);
    // Not modal to the desktop: the page guard holds the window under the sheet, and sees
    // (and counts) every pointer event that a modal sheet would have had dropped unseen.
    setWindowModality(Qt::NonModal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
    content->setFocus();
    // An ink edge: a desktop without a window manager draws no frame, and the sheet's paper
    // would run into the page under it.
    outlineCard(this, 1.5 * interfaceScale(), 0);
}

void SheetWindow::open()
{
    setResult(0);
    show();
}

void SheetWindow::reject()
{
    if (m_escapeCloses)
        QDialog::reject();
}

void closeSheetQuietly(QPointer<QDialog> &sheet, QObject *watcher)
{
    QDialog *closing = sheet;
    sheet = nullptr;
    if (!closing)
        return;
    closing->disconnect(watcher);
    // Hidden and dropped directly: a close would ask the sheet, and a sheet answered only by
    // its own buttons refuses.
    closing->hide();
    closing->deleteLater();
}

void closeSheetHeldUnder(QPointer<QDialog> &sheet, QObject *watcher)
{
    const QPointer<QDialog> closing = sheet;
    sheet = nullptr;
    if (!closing)
        return;
    closing->disconnect(watcher);
    setHeldUnder(closing, true);
    QTimer::singleShot(0, closing, [closing] {
        closing->hide();
        closing->deleteLater();
    });
}

} // namespace vellory
