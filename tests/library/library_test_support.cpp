/*
 * Builds SQLite databases from SQL text, sets file times and records the state of a folder tree
 * for the library tests. A caller takes folderFingerprint before and after an operation and
 * compares the two maps: an entry added, removed, rewritten or given another mode or time makes
 * them differ.
 */
#include "library_test_support.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace vellory::testing {

bool makeDatabase(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        // sqlite3_open can leave a handle behind even when it fails, so it is closed here too.
        sqlite3_close(db);
        return false;
    }
    char *error = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "makeDatabase: %s\n", error ? error : "?");
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

namespace {

// Bytes' hash (files only), size, mode, modification and change times, links not followed.
QString entryFingerprint(const QString &path)
{
    struct statx st;
    statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st);
    QString hash;
    QFile file(path);
    // The isFile test keeps pipes from being opened, which would block; they and folders get an
    // empty hash.
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
        hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("%1 size=%2 mode=%3 mtime=%4.%5 ctime=%6.%7")
        .arg(hash)
        .arg(st.stx_size)
        .arg(st.stx_mode, 0, 8)
        .arg(st.stx_mtime.tv_sec)
        .arg(st.stx_mtime.tv_nsec)
        .arg(st.stx_ctime.tv_sec)
        .arg(st.stx_ctime.tv_nsec);
}

} // namespace

QMap<QString, QString> folderFingerprint(const QString &folder)
{
    QMap<QString, QString> entries;
    // The folder's own times change when a file is made in it and removed again.
    entries.insert(QStringLiteral("."), entryFingerprint(folder));
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys keep their leading slash, as in "/notes.txt", so none can equal ".".
        entries.insert(path.mid(folder.size()), entryFingerprint(path));
    }
    return entries;
}

bool setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    // ReadWrite keeps the contents; WriteOnly alone would truncate the file.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace vellory::testing
