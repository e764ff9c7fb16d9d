/*
 * Opens the import sheet twice from the Settings window and once from the main window, and notes
 * where it lies, whether it reports a way back and what its closing leaves behind. The stored
 * settings page and the scroll offset are fixed first, then compared after each close on Settings.
 * Outcomes gather in `notes` and `holds`, which make one result line at the end. Model and windows
 * are held by QPointer, since other code runs during the pauses and may destroy them.
 */
#include "selfcheck/sessions18and19/settings_import_check.h"

#include "app/settings_window.h"
#include "app/window_registry.h"
#include "devtools/diagnostics/scroll_views.h"
#include "model/app_model.h"
#include "model/import/import_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/session22/popups_check.h"
#include "ui/import/import_sheet.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace vellory {
namespace {

// -1 stands for no scroll area, so a page without one compares equal before and after.
double scrollY(const QAbstractScrollArea *area) { return area ? double(area->verticalScrollBar()->value()) : -1; }

void raiseWindow(QWidget *window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

} // namespace

QCoro::Task<bool> settingsImportTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    const QString pageKey = QStringLiteral("settingsPage");
    // Stored before the window is shown; the same value must still be there after each close.
    Defaults::shared().setValue(pageKey, QStringLiteral("importing"));
    showSettingsWindow();
    co_await pause(1200);
    QPointer<QWidget> settings = settingsWindowForTests();
    if (!settings || !app) {
        harnessNote(QStringLiteral("Settings import test: Settings didn't open"));
        co_return false;
    }
    raiseWindow(settings);
    const QList<QAbstractScrollArea *> areas = scrollViews(settings);
    QPointer<QAbstractScrollArea> area = areas.isEmpty() ? nullptr : areas.first();
    if (area)
        area->verticalScrollBar()->setValue(30);
    co_await pause(300);
    // Read back instead of assumed to be 30, because a scroll bar clamps to its range: a page with
    // only 12 to scroll gives 12, and 12 is then what must come back.
    const double y0 = scrollY(area);
    QStringList notes;
    bool holds = true;
    std::optional<bool> &lastFromSettings = ImportSheet::readings().openedFromSettings;

    for (const QString &way : {QStringLiteral("back"), QStringLiteral("Esc")}) {
        if (!app || !settings)
            co_return false;
        // Emptied before each opening so an earlier answer can't count. An empty optional equals
        // neither true nor false, so a sheet that reports nothing fails.
        lastFromSettings.reset();
        app->importModel().setImportInSettings(true);
        co_await pause(900);
        if (!app || !settings)
            co_return false;
        noteOutcome(way + QStringLiteral(": opens on the Settings window"),
                    attachedSheet(settings) != nullptr && attachedSheet(mainWindowForTests()) == nullptr, notes, holds);
        noteOutcome(QStringLiteral("with the back button"), lastFromSettings == true, notes, holds);
        if (way == QLatin1String("back")) {
            app->importModel().closeImport();
        } else if (QPointer<QWidget> sheet = attachedSheet(settings)) {
            // Esc goes to the sheet itself, raised first; the pointer is tested again because the
            // sheet may go during the pause.
            raiseWindow(sheet);
            co_await pause(200);
            if (sheet)
                postKeyPress(53, QStringLiteral("\x1b"), sheet);
        }
        co_await pause(900);
        if (!app)
            co_return false;
        // If the scroll area was destroyed meanwhile, its side becomes -1 and no longer matches a
        // y0 of 30, so a rebuilt page counts as a failure.
        const bool back = settingsWindowForTests() && settings && !attachedSheet(settings) && settings->isVisible() &&
                          Defaults::shared().stringValue(pageKey) == QLatin1String("importing") &&
                          (area ? scrollY(area) : -1) == y0;
        noteOutcome(QStringLiteral("then Settings is there, on Import, scrolled where it was"), back, notes, holds);
    }

    QPointer<QWidget> main = mainWindowForTests();
    raiseWindow(main);
    lastFromSettings.reset();
    app->importModel().setShowingImport(true);
    co_await pause(900);
    if (!app)
        co_return false;
    noteOutcome(QStringLiteral("from the main window: on the main window"), attachedSheet(main) != nullptr, notes, holds);
    noteOutcome(QStringLiteral("no back button"), lastFromSettings == false, notes, holds);
    app->importModel().closeImport();
    co_await pause(700);
    noteOutcome(QStringLiteral("closes"), main && attachedSheet(main) == nullptr, notes, holds);
    if (settings)
        settings->close();
    harnessNote(resultLine(QStringLiteral("Settings import test"), notes, holds));
    co_return holds;
}

} // namespace vellory
