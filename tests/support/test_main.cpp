// Test entry point: every test program runs with its own throw-away home folders,
// so nothing a test writes can reach the user's data or settings.
#include "platform/app_identity.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace {

// A desktop's runtime folder is in memory, on another file system than the data folder: where
// the machine has one such (/dev/shm), the runtime folder goes there, so that what moves out of
// our temporary folder crosses file systems as it does for a user. Gone when the program ends.
std::unique_ptr<QTemporaryDir> runtimeOnAnotherFileSystem(const QString &home)
{
    const char *memory = "/dev/shm";
    struct stat homeStat, memoryStat;
    if (::stat(QFile::encodeName(home).constData(), &homeStat) != 0 || ::stat(memory, &memoryStat) != 0
        || !S_ISDIR(memoryStat.st_mode) || memoryStat.st_dev == homeStat.st_dev || ::access(memory, W_OK | X_OK) != 0)
        return nullptr;
    auto runtime = std::make_unique<QTemporaryDir>(QString::fromLatin1(memory) + QStringLiteral("/vellory-tests-XXXXXX"));
    if (!runtime->isValid())
        return nullptr;
    runtime->setAutoRemove(true);
    return runtime;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    home.setAutoRemove(true);
    const std::unique_ptr<QTemporaryDir> runtime = runtimeOnAnotherFileSystem(home.path());
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const bool apart = runtime && qstrcmp(name, "XDG_RUNTIME_DIR") == 0;
        const QString dir = (apart ? runtime->path() : home.path()) + QLatin1Char('/') + QString::fromLatin1(name).toLower();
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
