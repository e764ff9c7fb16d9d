#include "app/page_guard.h"

#include "app/event_hub.h"
#include "app/settings_window.h"
#include "app/shell_model.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

QPointer<ShellModel> g_model;

bool isPointerEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool inMainWindow(QObject *watched)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window()->objectName().contains(QStringLiteral("main"));
}

// The window that covers the main one: a modal dialog over it, else a shown Settings window.
QWidget *coveringWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return shownSettingsWindow();
}

} // namespace

bool pageGuardDrops(const ShellModel *model, QObject *watched, QEvent *event)
{
    if (!model || !model->pageCovered() || !isPointerEvent(event->type()) || !inMainWindow(watched))
        return false;
    if (event->type() == QEvent::MouseButtonPress)
        if (QWidget *cover = coveringWindow(); cover && cover->window() != static_cast<QWidget *>(watched)->window()) {
            cover->raise();
            cover->activateWindow();
        }
    return true;
}

void installPageGuard(ShellModel *model)
{
    g_model = model;
    EventHub::shared().install(QStringLiteral("pageGuard"),
                               [](QObject *watched, QEvent *event) { return pageGuardDrops(g_model, watched, event); });
}

} // namespace vellory
