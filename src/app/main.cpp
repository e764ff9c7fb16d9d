#include "app/main_window.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"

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

    vellory::MainWindow window;
    window.show();
    return app.exec();
}
