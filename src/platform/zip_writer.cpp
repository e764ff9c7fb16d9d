/*
 * Packs a folder in two passes, listing it first and writing afterwards. zipFolder() clears the
 * target and removes what a failure leaves, writeZip() lists and sorts the tree, and
 * writeZipEntry() streams one file or folder into the open archive. The first entry that fails
 * ends the whole run.
 */
#include "platform/zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace vellory {
namespace {

struct ZipWriteCloser
{
    void operator()(archive *a) const { archive_write_free(a); }
};

bool writeZipEntry(archive *zip, const QFileInfo &info, const QString &name)
{
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), &archive_entry_free);
    const QByteArray utf8 = name.toUtf8();
    archive_entry_set_pathname_utf8(entry.get(), utf8.constData());
    archive_entry_set_mtime(entry.get(), info.lastModified().toSecsSinceEpoch(), 0);
    if (info.isDir()) {
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        archive_entry_set_perm(entry.get(), 0755);
        return archive_write_header(zip, entry.get()) == ARCHIVE_OK;
    }
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    // The header goes out before the data, so the size is declared up front.
    archive_entry_set_size(entry.get(), file.size());
    if (archive_write_header(zip, entry.get()) != ARCHIVE_OK)
        return false;
    QByteArray block;
    while (!(block = file.read(64 * 1024)).isEmpty()) {
        // A short count means the archive took less than the block, which fails the entry.
        if (archive_write_data(zip, block.constData(), size_t(block.size())) != block.size())
            return false;
    }
    // An empty block ends the loop at the end of the file and on a read error alike; error() tells
    // them apart.
    return file.error() == QFileDevice::NoError;
}

bool writeZip(const QString &folder, const QString &zipPath)
{
    const QFileInfo top(folder);
    if (!top.isDir() || top.isSymLink())
        return false;
    std::unique_ptr<archive, ZipWriteCloser> zip(archive_write_new());
    if (!zip || archive_write_set_format_zip(zip.get()) != ARCHIVE_OK)
        return false;
    const QByteArray path = QFile::encodeName(zipPath);
    if (archive_write_open_filename(zip.get(), path.constData()) != ARCHIVE_OK)
        return false;
    const QString topName = top.fileName();
    if (!writeZipEntry(zip.get(), top, topName + QLatin1Char('/')))
        return false;
    const QDir base(top.absoluteFilePath());
    QStringList names;
    QDirIterator it(base.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        names += base.relativeFilePath(it.filePath());
    }
    // Sorting puts a folder ahead of what it holds: "a" comes before "a/b".
    names.sort();
    for (const QString &relative : names) {
        const QFileInfo info(base.filePath(relative));
        if (info.isSymLink() || !(info.isDir() || info.isFile()))
            continue;
        const QString name = topName + QLatin1Char('/') + relative + (info.isDir() ? QStringLiteral("/") : QString());
        if (!writeZipEntry(zip.get(), info, name))
            return false;
    }
    // Closing writes the zip's central directory, so a write error can still show up here.
    return archive_write_close(zip.get()) == ARCHIVE_OK;
}

} // namespace

bool zipFolder(const QString &folder, const QString &zipPath)
{
    QFile::remove(zipPath);
    if (writeZip(folder, zipPath))
        return true;
    // The writer was freed when writeZip() returned, so the file is closed by now.
    QFile::remove(zipPath);
    return false;
}

} // namespace vellory
