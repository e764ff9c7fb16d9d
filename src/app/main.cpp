#include "export/exporter.h"
#include "ui/export/export_sheet.h"
#include "app/export_sheet_placing.h"
#include "app/main_window.h"
#include "app/root_view.h"
#include "app/top_bar/top_bar.h"
#include "app/app_model_shell.h"
#include "app/launch_starters.h"
#include "app/settings_window.h"
#include "app/window_registry.h"
#include "app/placeholder.h"
#include "model/app_model.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "store/stray_saves.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/fonts.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

namespace {

// The "-firstPaintQuits YES" launch switch: print the time from process start to the
// main window's first painted frame, then quit (the launch benchmark reads it).
class FirstPaintProbe : public QObject
{
public:
    FirstPaintProbe(QWidget *window, qint64 startMs) : QObject(window), m_startMs(startMs) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [start = m_startMs] {
                std::printf("first paint %lld ms\n", QDateTime::currentMSecsSinceEpoch() - start);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }

private:
    qint64 m_startMs;
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    QApplication app(argc, argv);
    QApplication::setApplicationName(vellory::appFolderName());
    QApplication::setOrganizationName(QString());
    QApplication::setApplicationDisplayName(QStringLiteral("Vellory"));
    QApplication::setDesktopFileName(vellory::bundleIdentifier());
    // "-key value" switches on the command line override stored settings for this run.
    vellory::Defaults::shared().setLaunchArguments(QApplication::arguments());
    vellory::prepareDataFolder();

    vellory::registerFonts();
    vellory::applyAppAppearance();

    // The developer tools and the self-check harness attach their runs before this.
    vellory::registerLaunchStarters();
    vellory::AppModelShell model(vellory::AppModel::shared());
    auto &windows = vellory::WindowRegistry::shared();
    windows.declare(QStringLiteral("main"), [&model] { return new vellory::MainWindow(&model); });
    windows.declare(QStringLiteral("settings"), [] { return new vellory::SettingsWindow; });
    windows.declare(QStringLiteral("guide"), [] {
        auto *guide = new vellory::Placeholder(QStringLiteral("GuideWindow"), QSize(980, 680));
        guide->setWindowTitle(QStringLiteral("Vellory Guide"));
        guide->setObjectName(QStringLiteral("guide"));
        guide->resize(980, 680);
        return guide;
    });
    QWidget *main = windows.open(QStringLiteral("main"));
    // The export's folder panel opens over the main window.
    vellory::AppModel::shared().songExporter().chooseFolder = [main](const QString &start) {
        return vellory::chooseExportFolder(main, start);
    };
    // The export sheet comes up over the main window when the export command runs.
    new vellory::ExportSheetPlacing(vellory::AppModel::shared(), main);
    if (vellory::Defaults::shared().boolValue(QStringLiteral("firstPaintQuits")))
        new FirstPaintProbe(static_cast<vellory::MainWindow *>(main)->rootView()->topBar(), startMs);
    return app.exec();
}
