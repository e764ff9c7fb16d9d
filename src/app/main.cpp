#include "app/main_window.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "ui/design/interaction/input_mode.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(vellory::appFolderName());
    QApplication::setOrganizationName(QString());
    QApplication::setApplicationDisplayName(QStringLiteral("Vellory"));
    QApplication::setDesktopFileName(vellory::bundleIdentifier());
    // "-key value" switches on the command line override stored settings for this run.
    vellory::Defaults::shared().setLaunchArguments(QApplication::arguments());

    vellory::registerFonts();

    vellory::MainWindow window;
    vellory::applyAppAppearance();
    window.show();
    // The design system's watches: the interface scale, Auto appearance, window
    // backgrounds and the keyboard mode.
    vellory::InterfaceScale::shared().start();
    vellory::startAppearanceWatch();
    vellory::startWindowDressing();
    vellory::InputMode::shared().installMonitor();
    return app.exec();
}
