#include "app/main_window.h"

namespace vellory {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vellory"));
    resize(1280, 820);
}

} // namespace vellory
