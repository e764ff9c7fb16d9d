// Test entry point: every test program runs with its own throw-away home folders,
// so nothing a test writes can reach the user's data or settings.
#include "platform/app_identity.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

int main(int argc, char **argv)
{
    QTemporaryDir home;
    home.setAutoRemove(true);
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = home.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, dir.toLocal8Bit());
    }
    qputenv("VELLORY_TEST_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
