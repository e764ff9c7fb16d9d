/*
 * Finds one top-level window, has it painted with the windows lying over it, and writes the result
 * as a numbered or named PNG. saveSnapshot takes its window from snapshotTarget, its pixels from
 * windowPicture and its number from a counter kept in the defaults. resizeMainWindow finds its
 * window through the same helper that snapshotTarget falls back on, so both mean the same main
 * window as long as one is visible.
 */
#include "devtools/snapshots.h"

#include "devtools/window_picture.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "ui/design/tokens/appearance.h"
#include "ui/menus/brand_menu_panel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace vellory {
namespace {

bool snapshotVisible(const QWidget *window) { return window->isVisible() && !window->geometry().isEmpty(); }

// The match is case-sensitive: "mainWindow" counts, "MainWindow" does not.
bool isSnapshotMain(const QWidget *window) { return window->objectName().contains(QLatin1String("main")); }

QWidget *firstVisibleMain()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (isSnapshotMain(window) && snapshotVisible(window))
            return window;
    return nullptr;
}

} // namespace

QString snapshotsFolder() { return QDir(dataFolder()).filePath(QStringLiteral("Snapshots")); }

QString snapshotFileName(const std::optional<QString> &name, int counter, bool dark, bool settings, int width)
{
    // A given name ignores the counter, look and width, so a second snapshot under the same name
    // replaces the first. Unnamed, counter 7 in the light look at width 1280 gives
    // "007-light-1280.png".
    if (name)
        return *name + QStringLiteral(".png");
    return QString::asprintf("%03d", counter) + (dark ? QStringLiteral("-dark-") : QStringLiteral("-light-")) +
           (settings ? QStringLiteral("settings") : QString::number(width)) + QStringLiteral(".png");
}

QWidget *snapshotTarget(bool settings)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    // A request for the Settings window has no fallback: when none is visible the answer is null,
    // not some other window.
    if (settings) {
        for (QWidget *window : windows)
            if (snapshotVisible(window) && window->objectName().contains(QLatin1String("settings"), Qt::CaseInsensitive))
                return window;
        return nullptr;
    }
    // The active window is only a starting point. An open brand menu is dropped here so that the
    // main window gets pictured instead of the menu.
    QWidget *anchor = QApplication::activeWindow();
    if (anchor && qobject_cast<BrandMenuPanel *>(anchor))
        anchor = nullptr;
    // A sheet pictures its parent with itself over it.
    if (anchor && qobject_cast<QDialog *>(anchor) && anchor->parentWidget())
        anchor = anchor->parentWidget()->window();
    // A hidden or zero-sized anchor falls through to the main window, then to the first visible
    // window that is not a brand menu.
    if (anchor && snapshotVisible(anchor))
        return anchor;
    if (QWidget *main = firstVisibleMain())
        return main;
    for (QWidget *window : windows)
        if (snapshotVisible(window) && !qobject_cast<BrandMenuPanel *>(window))
            return window;
    return nullptr;
}

std::optional<QString> saveSnapshot(const std::optional<QString> &name, bool settings)
{
    QWidget *target = snapshotTarget(settings);
    if (!target)
        return std::nullopt;
    const qreal ratio = target->devicePixelRatioF();
    const QImage picture = windowPicture(target, windowsOver(target), ratio);
    if (picture.isNull())
        return std::nullopt;
    const QString folder = snapshotsFolder();
    if (!QDir().mkpath(folder)) {
        appLogger().error("Snapshot failed: %{public}s", QStringLiteral("could not make the folder %1").arg(folder));
        return std::nullopt;
    }
    Defaults &defaults = Defaults::shared();
    // The number is taken once the picture and the folder exist, but before the write. A failed
    // write therefore leaves a gap in the numbering, and named snapshots use up a number too.
    const int counter = int(defaults.integerValue(QStringLiteral("snapshotCounter"))) + 1;
    defaults.setValue(QStringLiteral("snapshotCounter"), counter);
    const QString file = snapshotFileName(name, counter, appearanceIsDarkNow(), settings, target->width());
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed encode or
    // write leaves an earlier file of that name as it was.
    QSaveFile out(QDir(folder).filePath(file));
    if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "PNG") || !out.commit()) {
        appLogger().error("Snapshot failed: %{public}s", out.errorString());
        return std::nullopt;
    }
    appLogger().log("Snapshot saved: %{public}s", file);
    return out.fileName();
}

void resizeMainWindow(double width, double height)
{
    QWidget *main = firstVisibleMain();
    if (!main)
        main = QApplication::activeWindow();
    if (!main)
        return;
    main->resize(int(width), int(height));
    // Where the desktop places windows itself, the size is all we can set.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    if (const QScreen *screen = main->screen()) {
        // The frame rectangle includes the title bar and borders, and move() also places the
        // frame's corner, so the window is centred as it is seen.
        QRect frame = main->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        main->move(frame.topLeft());
    }
}

} // namespace vellory
