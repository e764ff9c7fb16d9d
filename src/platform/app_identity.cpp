#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

namespace vellory {

namespace {

// -1: answer from the bundle identifier; 0 or 1: a test's ActAsSelfCheckBuild answer.
std::atomic<int> g_selfCheckBuildForTests{-1};

} // namespace

QString bundleIdentifier() { return QString::fromLatin1(kBundleIdentifier); }

bool isSelfCheckBuild()
{
    const int acted = g_selfCheckBuildForTests.load();
    return acted >= 0 ? acted == 1 : bundleIdentifier().endsWith(QLatin1String(".selftest"));
}

ActAsSelfCheckBuild::ActAsSelfCheckBuild() : m_before(g_selfCheckBuildForTests.exchange(1)) {}

ActAsSelfCheckBuild::~ActAsSelfCheckBuild() { g_selfCheckBuildForTests.store(m_before); }

QString appFolderName()
{
    return isSelfCheckBuild() ? QStringLiteral("Vellory-selftest") : QStringLiteral("Vellory");
}

QString dataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(appFolderName());
}

QString resourcePath(const QString &relative)
{
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources/") + relative);
        if (QFileInfo::exists(beside))
            return beside;
    }
    return QDir(QStringLiteral(VELLORY_RESOURCE_DIR)).filePath(relative);
}

} // namespace vellory
