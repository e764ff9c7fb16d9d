#include "devtools/devmode/dev_menu.h"

#include "app/event_hub.h"
#include "devtools/devmode/shot_staging.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "platform/selection_probe.h"
#include "ui/settings/settings_pages.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

QAction *devRow(QWidget *host, const QString &text, std::function<void()> run, const QString &key = {})
{
    auto *action = new QAction(text, host);
    if (!key.isEmpty()) {
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(action, &QAction::triggered, host, std::move(run));
    return action;
}

QAction *devDivider(QWidget *host)
{
    auto *action = new QAction(host);
    action->setSeparator(true);
    return action;
}

} // namespace

QList<QAction *> devToolsRows(AppModel &model, QWidget *host)
{
    if (!Defaults::shared().boolValue(QStringLiteral("devTools")))
        return {};
    QPointer<AppModel> m(&model);
    const auto withModel = [m](void (*run)(AppModel &)) {
        return [m, run] {
            if (m)
                run(*m);
        };
    };
    QList<QAction *> rows{devDivider(host)};
    rows << devRow(host, QStringLiteral("Show Memo Detail"), withModel(showMemoDetail))
         << devRow(host, QStringLiteral("Show Song Detail In Colour (not saved)"), withModel(showSongDetailInColour))
         << devRow(host, QStringLiteral("Show Good Bits On The Playback Bar"), withModel(showGoodBitsOnPlaybackBar))
         << devRow(host, QStringLiteral("Close Detail"), withModel([](AppModel &app) { app.setDetail(std::nullopt); }));
    for (SettingsPage page : allSettingsPages())
        rows << devRow(host, QStringLiteral("Settings: ") + settingsPageTitle(page),
                       [m, page] {
                           Defaults::shared().setValue(QStringLiteral("settingsPage"), storedText(page));
                           // The page shows from its top, also when it was open and scrolled.
                           if (m)
                               m->navigation().setSettingsTopToken(m->navigation().settingsTopToken() + 1);
                       });
    rows << devDivider(host)
         << devRow(host, QStringLiteral("Save Snapshot"), [] { saveSnapshot(std::nullopt, false); },
                   QStringLiteral("Ctrl+Alt+Shift+S"))
         << devRow(host, QStringLiteral("Save Settings Snapshot"), [] { saveSnapshot(std::nullopt, true); })
         << devRow(host, QStringLiteral("Window 1280 x 820"), [] { resizeMainWindow(1280, 820); })
         << devRow(host, QStringLiteral("Window 980 x 640"), [] { resizeMainWindow(980, 640); })
         << devRow(host, QStringLiteral("Light"), [] { applyAppearanceNow(QStringLiteral("light")); })
         << devRow(host, QStringLiteral("Dark"), [] { applyAppearanceNow(QStringLiteral("dark")); });
    return rows;
}

QList<QAction *> devToolsMenuRows(AppModel &model, QWidget *host)
{
    const QList<QAction *> rows = devToolsRows(model, host);
    if (rows.isEmpty())
        return {};
    // Eighteen rows more would make the app menu taller than a laptop screen, and a side
    // menu of more than thirteen rows turns into a song finder: the block is two rows of the
    // app menu, split at its own divider, each opening its part beside. The keys of its rows
    // still work on the window.
    host->addActions(rows);
    qsizetype split = 1;
    while (split < rows.size() && !rows[split]->isSeparator())
        ++split;
    const auto opener = [host](const QString &title, const QList<QAction *> &part) {
        auto *menu = new QMenu(host);
        menu->addActions(part);
        auto *action = new QAction(title, host);
        action->setMenu(menu);
        return action;
    };
    return {devDivider(host), opener(QStringLiteral("Developer: Staging"), rows.mid(1, split - 1)),
            opener(QStringLiteral("Developer: Window"), rows.mid(split + 1))};
}

void installSelectionClickMonitor()
{
    if (!Defaults::shared().boolValue(QStringLiteral("devTools")))
        return;
    // The hub keeps one handler per id, so a second call changes nothing.
    EventHub::shared().install(QStringLiteral("selectionClick"), [](QObject *, QEvent *event) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            markSelectionClick();
        return false;
    });
}

} // namespace vellory
