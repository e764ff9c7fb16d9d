#pragma once
#include <QMainWindow>

namespace vellory {

// The one main window. It stays this small until the app shell is built.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace vellory
