#include "app/launch_hooks.h"
#include "app/playback_keys.h"
#include "app/timeline_scroll.h"
#include "app/memo_keys.h"

#include "app/event_hub.h"
#include "app/menu_bar_state.h"
#include "app/not_available.h"
#include "app/page_guard.h"
#include "model/app_model.h"
#include "app/window_registry.h"
#include "export/drag_render.h"
#include "model/navigation/navigation_model.h"
#include "model/windows/windows_model.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "platform/work_pool.h"
#include "store/note_body.h"
#include "ui/design/controls/page_scroll_bar_style.h"
#include "ui/design/interaction/input_mode.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/menu_monitor.h"
#include "ui/settings/settings_symbols.h"
#include "ui/shelves/field_rule.h"
#include "ui/updates/update_check.h"

#include <QMouseEvent>
#include <QPointer>
#include <QThreadPool>
#include <vector>

namespace vellory {
namespace {

// Presses, key presses, wheel turns, pinches and drags with the left button.
bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::NativeGesture:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent *>(event)->buttons() & Qt::LeftButton;
    default:
        return false;
    }
}

struct Starter
{
    QString name;
    LaunchStarter run;
};

std::vector<Starter> &starters()
{
    static std::vector<Starter> list;
    return list;
}

} // namespace

void addLaunchStarter(const QString &name, LaunchStarter starter)
{
    if (starter)
        starters().push_back({name, std::move(starter)});
}

QStringList launchStarterNames()
{
    QStringList names;
    for (const Starter &s : starters())
        names << s.name;
    return names;
}

void clearTempLeftoversSoon()
{
    // The clock is read here: the job may outlive whoever set the shared clock.
    const QString root = privateTempRoot();
    if (root.isEmpty())
        return;
    const QDateTime now = Clock::shared().now();
    workPool().start([root, now] {
        removeOldTempItems(root, {QStringLiteral("Vellory-drag-"), QStringLiteral("Vellory-share-")}, now, 86400);
    });
}

void installAppHooks(AppModel *model)
{
    EventHub &hub = EventHub::shared();
    setWindowOpener([](const QString &id) { WindowRegistry::shared().open(id); });
    static QPointer<AppModel> inputModel;
    inputModel = model;
    // An open app menu sees keys and pointer events before anything else.
    hub.install(QStringLiteral("menus"), menuMonitor);
    BrandMenuController::menuOpenSink = [](bool open) {
        if (!inputModel)
            return;
        inputModel->navigation().setMenuOpen(open);
        // The commands follow at once: a row picked from the closing menu runs right after.
        MenuBarState::shared().update();
    };
    installPageGuard(model);
    installMemoListKeys(model);
    hub.install(QStringLiteral("giveWay"), [](QObject *, QEvent *event) {
        if (inputModel && isUserInput(event))
            inputModel->windows().noteUserInput();
        return false;
    });
    InterfaceScale::shared().start();
    MenuBarState::shared().follow(model);
    startAppearanceWatch();
    // Auto's switch waits, as it does while a mouse button is held, while something is dragged
    // out of the app, while the drag shelf shows, while the user types into a field or into a
    // row of an app menu: the page must not change colour under them. A menu merely open
    // does not hold it.
    static bool appearanceWaitsAdded = false;
    if (!appearanceWaitsAdded) {
        appearanceWaitsAdded = true;
        addAppearanceSwitchWaitCheck([] { return dragOutActive(); });
        addAppearanceSwitchWaitCheck([] { return inputModel && inputModel->windows().dragShelf().showing(); });
        addAppearanceSwitchWaitCheck([] { return isTypingInTextField(); });
        addAppearanceSwitchWaitCheck([] {
            const BrandMenuController *menu = BrandMenuController::current();
            return menu && menu->typingIndex().has_value();
        });
    }
    usePageScrollBars();
    // The Settings sidebar's symbols stand in the app's menus too (Info, Colour, Export).
    registerSettingsSymbols();
    startWindowDressing();
    static bool orderingNoted = false;
    if (!orderingNoted) {
        orderingNoted = true;
        appLogger().info("%{public}s", notAvailableHere(QStringLiteral("First click and window ordering")));
    }
    static bool notesNoted = false;
    if (!notesNoted) {
        notesNoted = true;
        appLogger().info("%{public}s", notAvailableHere(QStringLiteral("Notes from a notes app"),
                                                        QStringLiteral("no notes app keeps notes here; a song's notes "
                                                                       "section stays empty")));
        appLogger().log("Self test. notes parser examples hold: %{bool,public}d", notesParserExamplesHold());
    }
    // A press outside the text field being edited ends its editing, in every window.
    hub.install(QStringLiteral("fieldRule"), [](QObject *watched, QEvent *event) {
        endFieldEditingOnOutsideClick(watched, event);
        return false;
    });
    hub.install(QStringLiteral("keyboardMode"), [](QObject *, QEvent *event) {
        InputMode::shared().noteEvent(event);
        return false;
    });
    // After the keyboard mode (which notes every press) and before the memo lists' own keys.
    installPlaybackKeys(model);
    // Inert until the memo screen shows; there it zooms and moves the timeline.
    installTimelineScroll(model);
    clearTempLeftoversSoon();
    static bool systemTestNoted = false;
    if (!systemTestNoted) {
        systemTestNoted = true;
        appLogger().info("%{public}s", notAvailableHere(QStringLiteral("The update check's system version test"),
                                                        QStringLiteral("releases name another system's lowest version; "
                                                                       "every release counts as runnable here")));
    }
    checkForUpdatesIfDue();
    for (const Starter &starter : starters())
        starter.run(model);
}

} // namespace vellory
