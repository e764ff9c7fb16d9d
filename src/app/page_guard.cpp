#include "app/page_guard.h"

#include "app/event_hub.h"
#include "app/settings_window.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/windows/windows_model.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/environment/environment.h"
#include "ui/design/motion/whole_fade.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vellory {
namespace {

QPointer<AppModel> g_model;
QPointer<QWidget> g_heldModal;
qint64 g_swallowed = 0;
qint64 g_fronted = 0;
bool g_syncPending = false;
const char kPopoverProperty[] = "vellory.popover";

bool isPointerEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool isPress(QEvent::Type type) { return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick; }

// A right click on a covered window stays where it is; only a left press calls the cover forward.
bool isLeftPress(const QEvent *event)
{
    return isPress(event->type()) && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
}

bool isLeftPressOrRelease(const QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    return static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
}

bool named(const QWidget *window, const char *part)
{
    return window && window->objectName().contains(QLatin1String(part));
}

QWidget *modalWindow()
{
    // A window held as the modal one stands in for a picker that is never shown.
    if (g_heldModal)
        return g_heldModal;
    // A self-check may ask for a window to be treated as the modal one (the hover gate too).
    if (QWidget *held = hoverHolds().heldFrontWindow; held && held->isVisible())
        return held;
    return QApplication::activeModalWidget();
}

QWidget *firstMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (named(w, "main"))
            return w;
    return nullptr;
}

// A visible window standing over `window` as its child: a sheet (window-modal) or a popover.
// A sheet held under while it goes covers nothing.
QWidget *childWindow(const QWidget *window, bool popover)
{
    if (!window)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || heldUnder(w) || !w->parentWidget() || w->parentWidget()->window() != window)
            continue;
        if (popover ? w->property(kPopoverProperty).toBool()
                    : (w->windowType() == Qt::Sheet || w->windowModality() == Qt::WindowModal))
            return w;
    }
    return nullptr;
}

bool hasChildWindow(const QWidget *window, bool popover) { return childWindow(window, popover) != nullptr; }

bool settingsIsCovered(const QWidget *settings, bool updateWindowUp)
{
    if (hasChildWindow(settings, false) || updateWindowUp)
        return true;
    if (QWidget *modal = modalWindow(); modal && modal != settings)
        return true;
    return hasChildWindow(settings, true);
}

// In a self-check build the covering window comes forward only with devGuardFront.
bool mayBringForward()
{
    if (!isSelfCheckBuild())
        return true;
    return Defaults::shared().boolValue(QStringLiteral("devGuardFront"));
}

void bringForward(QWidget *window)
{
    window->raise();
    window->activateWindow();
}

bool drop()
{
    ++g_swallowed;
    return true;
}

// A press behind a sheet leaves the keyboard with the sheet, so its keys (Esc, Return) still
// answer it; the platform's own activation of the clicked window comes first.
bool dropUnderSheet(QWidget *window, QEvent *event)
{
    if (isLeftPress(event) && mayBringForward())
        if (QWidget *sheet = childWindow(window, false))
            QTimer::singleShot(0, sheet, [sheet] { bringForward(sheet); });
    return drop();
}

void syncSoon()
{
    if (g_syncPending)
        return;
    g_syncPending = true;
    QTimer::singleShot(0, qApp, [] {
        g_syncPending = false;
        syncGuardFlags();
    });
}

bool changesWindows(QEvent::Type type)
{
    switch (type) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::WindowStateChange:
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isGuardedWindow(const QWidget *window)
{
    return window && (named(window, "main") || named(window, "settings") || window->objectName() == QLatin1String("updates"));
}

QWidget *shownUpdateWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("updates") && w->isVisible() && !w->isMinimized())
            return w;
    return nullptr;
}

void setHeldModalWindow(QWidget *window)
{
    g_heldModal = window;
    syncGuardFlags();
}
void markPopover(QWidget *popup) { popup->setProperty(kPopoverProperty, true); }

IntroPopup &introPopup()
{
    static IntroPopup popup;
    return popup;
}

bool inputBlocked(const AppModel &model)
{
    return model.windows().pageCovered() || model.navigation().introUp() || introPopup().up || model.navigation().menuOpen();
}

qint64 guardSwallowCount() { return g_swallowed; }
qint64 guardFrontCount() { return g_fronted; }

void syncGuardFlags()
{
    if (!g_model)
        return;
    QWidget *main = firstMainWindow();
    QWidget *update = shownUpdateWindow();
    QWidget *settings = shownSettingsWindow();
    g_model->navigation().setWindowInFront(update || settings || modalWindow());
    g_model->navigation().setPopoverUp(hasChildWindow(main, true));
    g_model->navigation().setSettingsBehind(settings && settingsIsCovered(settings, update != nullptr));
    g_model->navigation().setSheetAttached(hasChildWindow(main, false));
    const bool settingsBehind = g_model->navigation().settingsBehind();
    // The Settings content ignores the pointer and stays quiet while something covers it.
    if (QWidget *settingsRoot = settingsWindow()) {
        setEnvironmentValue(settingsRoot, env::behindDim, settingsBehind);
        for (QWidget *child : settingsRoot->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setAttribute(Qt::WA_TransparentForMouseEvents, settingsBehind);
    }
}

bool sheetHoldsKey(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    QWidget *window = widget ? widget->window() : nullptr;
    if (!isGuardedWindow(window) || !hasChildWindow(window, false))
        return false;
    // An accepted ask keeps the window's shortcuts from running the key.
    if (type == QEvent::ShortcutOverride)
        event->accept();
    return true;
}

bool pageGuardDrops(AppModel *model, QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!isPointerEvent(type))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    QWidget *window = widget ? widget->window() : nullptr;

    // 1. A modal window takes the pointer from every guarded window.
    if (QWidget *modal = modalWindow()) {
        if (!window)
            return false;
        const QWidget *sheetParent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        if (window != modal && (isGuardedWindow(window) || isGuardedWindow(sheetParent)))
            return drop();
    } else if (!window) {
        return false;
    }
    // 1b. A popover takes the pointer while it is up; outside it only a left press or release
    // passes (the press closes it), the rest stays off the page under it.
    if (window->property(kPopoverProperty).toBool()) {
        auto *point = dynamic_cast<QSinglePointEvent *>(event);
        if (!point || window->rect().contains(widget->mapTo(window, point->position()).toPoint()))
            return false;
        return isLeftPressOrRelease(event) ? false : drop();
    }
    QWidget *update = shownUpdateWindow();
    // 2. Settings under the update window.
    if (named(window, "settings") && update) {
        if (isLeftPress(event) && mayBringForward())
            bringForward(update);
        return drop();
    }
    // 3. A sheet on another guarded window.
    if (isGuardedWindow(window) && !named(window, "main") && hasChildWindow(window, false))
        return dropUnderSheet(window, event);
    // 4. Only the main window is guarded further.
    if (!model || !named(window, "main"))
        return false;
    // 5. A sheet flag left behind by a missed close.
    if (model->navigation().sheetAttached() && !model->windows().sheetUp() && !hasChildWindow(window, false))
        model->navigation().setSheetAttached(false);
    // 6. The app's own sheets and attached ones.
    if (model->windows().sheetUp() || model->navigation().sheetAttached())
        return dropUnderSheet(window, event);
    // 7. A covering window comes forward on a press.
    QWidget *cover = update ? update : shownSettingsWindow();
    if (cover) {
        if (isLeftPress(event)) {
            if (mayBringForward())
                bringForward(cover);
            ++g_fronted;
        }
        return drop();
    }
    // 8. Under a popover only left presses and releases pass (they close it).
    if (model->navigation().popoverUp())
        return isLeftPressOrRelease(event) ? false : drop();
    // 9. The connections intro popup keeps the rest of the page still.
    const IntroPopup &intro = introPopup();
    if (intro.up) {
        bool inside = false;
        if (auto *point = dynamic_cast<QSinglePointEvent *>(event); point && intro.frame.width() > 0)
            inside = intro.frame.contains(widget->mapTo(window, point->position()));
        if (!inside) {
            if (isPress(type) && intro.outsideClick)
                intro.outsideClick();
            return drop();
        }
    }
    return false;
}

void installPageGuard(AppModel *model)
{
    g_model = model;
    EventHub::shared().install(QStringLiteral("pageGuard"), [](QObject *watched, QEvent *event) {
        if (changesWindows(event->type()) && static_cast<QWidget *>(watched)->isWindow())
            syncSoon();
        return pageGuardDrops(g_model, watched, event) || sheetHoldsKey(watched, event);
    });
    syncGuardFlags();
}

} // namespace vellory
