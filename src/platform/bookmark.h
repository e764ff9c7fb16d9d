#pragma once
// Bookmarks of folders the user picked. Linux has no sandbox, so a bookmark is the folder's
// absolute path plus its device and inode, which tell when the path now names another folder.
#include "platform/result.h"

#include <QByteArray>
#include <QString>

namespace vellory {

class Bookmark
{
public:
    // A bookmark of an existing file or folder at an absolute path.
    static Result<Bookmark> create(const QString &path);
    // Reads bytes made by data(); fails on anything else (empty bytes included).
    static Result<Bookmark> fromData(const QByteArray &data);

    QByteArray data() const;
    QString path() const { return m_path; }

    struct Resolution
    {
        QString path;
        bool stale = false; // the path now names another file or folder than the one bookmarked
    };
    // Fails when nothing exists at the path any more.
    Result<Resolution> resolve() const;

private:
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

// Access to a bookmarked location: always granted here, and stopping does nothing.
bool startFolderAccess(const QString &path);
void stopFolderAccess(const QString &path);

// Other answers for the two calls above, which tests put in place.
class FolderAccess
{
public:
    virtual ~FolderAccess() = default;
    virtual bool start(const QString &path) = 0;
    virtual void stop(const QString &path) = 0;
};
// Sends the two calls to `access` until it is replaced; nullptr restores the answers above.
void setFolderAccess(FolderAccess *access);

} // namespace vellory
