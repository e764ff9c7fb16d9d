#include "app/sheet_window.h"

#include "app/placeholder.h"

#include <QVBoxLayout>

namespace vellory {

SheetWindow::SheetWindow(const QString &name, bool escapeCloses, QWidget *parent)
    : QDialog(parent, Qt::Sheet), m_escapeCloses(escapeCloses)
{
    setObjectName(name);
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new Placeholder(name, QSize(480, 320), this));
}

void SheetWindow::reject()
{
    if (m_escapeCloses)
        QDialog::reject();
}

} // namespace vellory
