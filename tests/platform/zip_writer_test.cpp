// Writing a zip of one folder: read back by our own reader, the folder comes out whole
// under its own name, nested folders and all, and a link inside it is never followed.
#include "platform/zip_reader.h"
#include "platform/zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Only files are listed, so an empty folder never shows up here. Cutting root.size() + 1
// characters drops the root and its slash, and the sort is needed because QDirIterator promises no
// order.
QStringList filesUnder(const QString &root)
{
    QStringList paths;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next().mid(root.size() + 1));
    paths.sort();
    return paths;
}

void writeFile(const QString &path, const QByteArray &content)
{
    // QFile creates no parent folders, so without this a nested path would fail to open.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed assertion returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ZipWriter, ANestedFolderComesBackWholeUnderItsOwnName)
{
    QTemporaryDir root, out, secret;
    const QString top = root.filePath("My memos");
    writeFile(top + "/zip test 1 a.wav", QByteArray(70000, 'a'));
    writeFile(top + "/Old ones/zip test 1 b.wav", "b");
    writeFile(top + "/Old ones/2019/broken 1.m4a", "this only looks like one");
    writeFile(top + "/notes.txt", "not a recording");
    QDir().mkpath(top + "/Empty");
    writeFile(secret.filePath("key.txt"), "secret");
    // The target lies outside the zipped folder, so following the link would bring key.txt into
    // the list of unpacked files.
    ASSERT_TRUE(QFile::link(secret.path(), top + "/elsewhere"));
    const QString zip = root.filePath("My memos.zip");
    // The archive path is already taken by bytes that are no zip, so the unpacking below succeeds
    // only if they are replaced.
    writeFile(zip, "an older archive in the way");

    ASSERT_TRUE(zipFolder(top, zip));
    const ZipResult unpacked = unpackZip(zip, out.path());
    ASSERT_TRUE(unpacked.ok) << unpacked.error.toStdString();
    EXPECT_EQ(filesUnder(out.path()),
              QStringList({"My memos/Old ones/2019/broken 1.m4a", "My memos/Old ones/zip test 1 b.wav",
                           "My memos/notes.txt", "My memos/zip test 1 a.wav"}))
        << "the link is left out, not followed";
    // Needs its own check, as the file list above cannot show a folder without files.
    EXPECT_TRUE(QFileInfo(out.filePath("My memos/Empty")).isDir());
    EXPECT_EQ(readFile(out.filePath("My memos/zip test 1 a.wav")), QByteArray(70000, 'a'));
    EXPECT_EQ(readFile(out.filePath("My memos/Old ones/2019/broken 1.m4a")), "this only looks like one");
}

TEST(ZipWriter, AFolderThatIsNotThereMakesNoArchive)
{
    QTemporaryDir root;
    const QString zip = root.filePath("none.zip");
    EXPECT_FALSE(zipFolder(root.filePath("missing"), zip));
    EXPECT_FALSE(QFileInfo::exists(zip));
    // Here the source exists but the target's parent does not: the call reports failure.
    EXPECT_FALSE(zipFolder(root.path(), root.filePath("no such folder/out.zip")));
}

} // namespace
} // namespace vellory
