/*
 * Makes sure a real home Trash folder exists, then leaves the move itself to Qt.
 */
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vellory {

bool moveToTrash(const QString &path)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;
    const QString trash = data + QStringLiteral("/Trash");
    const QFileInfo place(trash);
    if (place.exists() && !place.isDir())
        return false;
    if (!place.exists()) {
        if (!QDir().mkpath(trash))
            return false;
        // Owner-only access is set just on a folder made here; one found in place keeps its own
        // permissions.
        QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFile::moveToTrash(path);
}

} // namespace vellory
