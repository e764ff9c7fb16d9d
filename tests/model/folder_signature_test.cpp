// The safety net's folder signature: what changes it and what leaves it alone.
#include "model/app_services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace vellory {
namespace {

// The date is set in a second opening, after the bytes are written and the file closed, because
// writing would move the date to the present. A failed ASSERT leaves only this helper, not the
// test that called it.
void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Goes through the system call because QFile cannot open a folder to set its date. Fractions of a
// second are dropped.
bool setFolderTime(const QString &path, const QDateTime &modified)
{
    const qint64 ms = modified.toMSecsSinceEpoch();
    const timespec times[2] = {{time_t(ms / 1000), 0}, {time_t(ms / 1000), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

TEST(FolderSignature, CountTotalAndLatestDateOfTheEntriesDirectlyInside)
{
    const QDateTime day(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC);
    struct Case
    {
        const char *name;
        std::function<void(const QString &folder)> change;
        bool changes;
    };
    // The added files are a minute older than a.m4a, so the latest date stays put and only the
    // count or the total can show them. The empty hidden file changes the count alone.
    const Case cases[] = {
        {"a file added", [&](const QString &f) { writeFile(f + "/b.m4a", "bb", day.addSecs(-60)); }, true},
        {"a hidden file added", [&](const QString &f) { writeFile(f + "/.b", "", day.addSecs(-60)); }, true},
        {"a file resized", [&](const QString &f) { writeFile(f + "/a.m4a", "aaaa", day); }, true},
        {"a newer date", [&](const QString &f) { writeFile(f + "/a.m4a", "aaa", day.addSecs(1)); }, true},
        {"same size, no newer date", [&](const QString &f) { writeFile(f + "/a.m4a", "zzz", day); }, false},
        {"a file two folders down",
         [&](const QString &f) { writeFile(f + "/sub/inner/deep.m4a", "deep", day.addSecs(3600)); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path();
        writeFile(folder + "/a.m4a", "aaa", day);
        ASSERT_TRUE(QDir(folder).mkpath("sub/inner"));
        // The subfolder's own date stays older than the file's.
        ASSERT_TRUE(setFolderTime(folder + "/sub", day.addSecs(-120)));
        const QString before = folderSignature({folder});
        c.change(folder);
        EXPECT_EQ(folderSignature({folder}) != before, c.changes) << before.toStdString();
    }
}

TEST(FolderSignature, OnePartPerFolderInOrder)
{
    QTemporaryDir dir;
    const QDateTime day(QDate(2001, 1, 1), QTime(0, 0, 10), Qt::UTC);
    writeFile(dir.path() + "/a", "12345", day);
    // 10 seconds after the reference date; a folder that cannot be listed counts as empty.
    EXPECT_EQ(folderSignature({dir.path(), dir.path() + "/missing"}), "1/5/10|0/0/-63114076800");
}

} // namespace
} // namespace vellory
