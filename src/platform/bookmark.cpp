/*
 * Records a location as its absolute path plus the device and inode that stat reports, and later
 * tells whether the path still leads to the same object. create() takes that identity, data() and
 * fromData() carry it through bytes, and resolve() runs stat again and compares. The folder access
 * calls stand apart: they go to one process-wide FolderAccess pointer, guarded by a mutex, and
 * access is granted when it is null.
 */
#include "platform/bookmark.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace vellory {

namespace {

constexpr quint32 kMagic = 0x564c424b; // "VLBK"
constexpr quint8 kVersion = 1;
constexpr qsizetype kMaxData = 64 * 1024;

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

struct FolderAccessInPlace
{
    std::mutex mutex;
    FolderAccess *access = nullptr;
};

FolderAccessInPlace &folderAccessInPlace()
{
    static FolderAccessInPlace in;
    return in;
}

// The lock covers just the read of the pointer, so start() and stop() run outside it and may call
// setFolderAccess() without deadlock.
FolderAccess *currentFolderAccess()
{
    std::lock_guard lock(folderAccessInPlace().mutex);
    return folderAccessInPlace().access;
}

} // namespace

Result<Bookmark> Bookmark::create(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return Result<Bookmark>::fail(QStringLiteral("The location is not an absolute path."));
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Result<Bookmark>::fail(errnoText(errno));
    Bookmark b;
    b.m_path = QDir::cleanPath(path);
    b.m_device = quint64(st.st_dev);
    b.m_inode = quint64(st.st_ino);
    return b;
}

Result<Bookmark> Bookmark::fromData(const QByteArray &data)
{
    const auto malformed = [] { return Result<Bookmark>::fail(QStringLiteral("The bookmark data is not valid.")); };
    if (data.isEmpty() || data.size() > kMaxData)
        return malformed();
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint8 version = 0;
    Bookmark b;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return malformed();
    in >> b.m_path >> b.m_device >> b.m_inode;
    // Requiring the end of the stream turns down valid fields followed by extra bytes.
    if (in.status() != QDataStream::Ok || !in.atEnd() || !QDir::isAbsolutePath(b.m_path))
        return malformed();
    return b;
}

QByteArray Bookmark::data() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    // fromData() reads these fields in this order and with the same stream version, so both must
    // change together.
    out << kMagic << kVersion << m_path << m_device << m_inode;
    return bytes;
}

Result<Bookmark::Resolution> Bookmark::resolve() const
{
    struct stat st;
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return Result<Resolution>::fail(errnoText(errno));
    // Another object at the path is still a success, marked stale: inode 12 saved and 15 found
    // gives stale true.
    return Resolution{m_path, quint64(st.st_dev) != m_device || quint64(st.st_ino) != m_inode};
}

bool startFolderAccess(const QString &path)
{
    FolderAccess *access = currentFolderAccess();
    return access ? access->start(path) : true;
}

void stopFolderAccess(const QString &path)
{
    if (FolderAccess *access = currentFolderAccess())
        access->stop(path);
}

void setFolderAccess(FolderAccess *access)
{
    std::lock_guard lock(folderAccessInPlace().mutex);
    folderAccessInPlace().access = access;
}

} // namespace vellory
