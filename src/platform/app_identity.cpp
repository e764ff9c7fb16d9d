/*
 * Decides whether the process counts as the self-check build and derives the app and data folder
 * names from that answer. Resources are found separately, by probing folders relative to the
 * executable. Nothing is cached, so a changed answer shows in the next call.
 */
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

// Keeping the previous value lets instances nest: the value goes -1, 1, 1, then the inner
// destructor puts back 1 and the outer one -1. They must therefore end in reverse order of
// creation.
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

QString resourceFolderFor(const QString &appDir, const QString &buildFolder)
{
    const QString candidates[] = {QDir(appDir).filePath(QStringLiteral("../share/vellory")),
                                  QDir(appDir).filePath(QStringLiteral("resources"))};
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return buildFolder;
}

QString resourceFolder()
{
    const QString build = QStringLiteral(VELLORY_RESOURCE_DIR);
    // applicationDirPath() needs an application object, so without one the build's folder is the
    // answer.
    return QCoreApplication::instance() ? resourceFolderFor(QCoreApplication::applicationDirPath(), build) : build;
}

QString resourcePath(const QString &relative) { return QDir(resourceFolder()).filePath(relative); }

} // namespace vellory
