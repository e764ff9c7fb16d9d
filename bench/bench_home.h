#pragma once
// Throw-away home folders for a benchmark run, like the tests': data, settings, caches and
// the runtime folder all under `home`, private to the user.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vellory::bench {

inline void usePrivateHome(const QTemporaryDir &home)
{
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = home.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, dir.toLocal8Bit());
    }
}

} // namespace vellory::bench
