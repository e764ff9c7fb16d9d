/*
 * Classifies windows by visibility, object name, type and flags, reading the widgets' present
 * state on each call.
 */
#include "ui/design/environment/windows.h"

#include <QApplication>
#include <QWidget>

namespace vellory {

QWidget *visibleMainWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName().contains(QLatin1String("main")))
            return window;
    }
    return nullptr;
}

bool isPanel(const QWidget *window)
{
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::Tool:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Drawer:
        return true;
    default:
        return false;
    }
}

bool hasTitleBar(const QWidget *window)
{
    // isWindow() is needed because an ordinary child widget is not a panel either and would
    // otherwise pass.
    return window->isWindow() && !isPanel(window) && !window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

} // namespace vellory
