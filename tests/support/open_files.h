#pragma once
// Whether this process holds a file open, read from its descriptors in /proc.
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace vellory::test {

inline bool openHere(const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == wanted)
            return true;
    return false;
}

} // namespace vellory::test
