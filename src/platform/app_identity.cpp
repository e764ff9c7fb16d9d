#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vellory {

QString bundleIdentifier() { return QString::fromLatin1(kBundleIdentifier); }

bool isSelfCheckBuild() { return bundleIdentifier().endsWith(QLatin1String(".selftest")); }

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
