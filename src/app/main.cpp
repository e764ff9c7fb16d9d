#include "app/main_window.h"
#include "platform/app_identity.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(vellory::appFolderName());
    QApplication::setOrganizationName(QString());
    QApplication::setApplicationDisplayName(QStringLiteral("Vellory"));
    QApplication::setDesktopFileName(vellory::bundleIdentifier());

    vellory::MainWindow window;
    window.show();
    return app.exec();
}
