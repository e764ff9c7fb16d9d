// What earlier runs left is cleared at launch: database copies and unpacked archives in the
// private temporary folder, and files of ours that others could read.
#include "fixtures/audio_fixtures.h"
#include "model/launch_sweep.h"
#include "platform/clock.h"
#include "platform/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vellory {
namespace {

int modeOf(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

TEST(LaunchSweep, CopiesAndUnpackingsOfAnEndedRunGoAndNothingElse)
{
    const QString root = privateTempRoot();
    const QString kept = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(kept + "/precious.txt"));
    const struct
    {
        QString name;
        bool withFile, link, stays;
    } cases[] = {
        {"Vellory-" + uuid(), false, false, false},        // an empty copy folder
        {"Vellory-" + uuid(), true, false, false},         // a copy cut short
        {"Vellory-unzip-" + uuid(), true, false, false},
        {"Vellory-share-" + uuid(), true, false, true},    // young: another window may share it
        {"Vellory-" + uuid().toLower(), false, false, true}, // not a name we give
        {"Vellory-" + uuid(), false, true, true},          // a link: its target is never entered
    };
    for (const auto &c : cases) {
        const QString path = root + "/" + c.name;
        if (c.link) {
            ASSERT_TRUE(QFile::link(kept, path));
            continue;
        }
        ASSERT_TRUE(QDir().mkpath(path));
        if (c.withFile)
            ASSERT_TRUE(fixtures::writeTextFile(path + "/CloudRecordings.db"));
    }
    LaunchSweep::clearTemporaryLeftovers(Clock::shared());
    for (const auto &c : cases) {
        const QFileInfo info(root + "/" + c.name);
        EXPECT_EQ(info.exists() || info.isSymLink(), c.stays) << c.name.toStdString();
        if (c.stays)
            removeTreeNoFollow(info.filePath());
    }
    EXPECT_TRUE(QFile::exists(kept + "/precious.txt"));
}

TEST(LaunchSweep, FilesAndFoldersOfOursBecomeTheOwnersAloneWithoutFollowingLinks)
{
    const QString data = fixtures::freshFolder(), outside = fixtures::freshFolder();
    ASSERT_TRUE(QDir().mkpath(data + "/stems/A1"));
    ASSERT_TRUE(QDir().mkpath(data + "/eval"));
    ASSERT_TRUE(fixtures::writeTextFile(data + "/stems/A1/voice.m4a"));
    ASSERT_TRUE(fixtures::writeTextFile(data + "/eval/listens.txt"));
    ASSERT_TRUE(fixtures::writeTextFile(data + "/sort.json"));
    ASSERT_TRUE(fixtures::writeTextFile(outside + "/theirs.txt"));
    ASSERT_TRUE(QFile::link(outside, data + "/eval/elsewhere"));
    ASSERT_TRUE(QFile::link(outside + "/theirs.txt", data + "/stems/theirs.txt"));
    for (const QString &p : {data, data + "/stems", data + "/stems/A1", data + "/eval", outside})
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0755), 0);
    for (const QString &p : {data + "/stems/A1/voice.m4a", data + "/eval/listens.txt", data + "/sort.json", outside + "/theirs.txt"})
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data + "/sort.json").constData(), 0600), 0);

    EXPECT_EQ(LaunchSweep::makeTreePrivate(data), 6);
    for (const QString &p : {data, data + "/stems", data + "/stems/A1", data + "/eval"})
        EXPECT_EQ(modeOf(p), 0700) << p.toStdString();
    for (const QString &p : {data + "/stems/A1/voice.m4a", data + "/eval/listens.txt", data + "/sort.json"})
        EXPECT_EQ(modeOf(p), 0600) << p.toStdString();
    EXPECT_EQ(modeOf(outside), 0755) << "a link's target is never touched";
    EXPECT_EQ(modeOf(outside + "/theirs.txt"), 0644);
    EXPECT_EQ(LaunchSweep::makeTreePrivate(data), 0) << "nothing left to mend";
    EXPECT_EQ(LaunchSweep::makeTreePrivate(data + "/missing"), 0);
}

} // namespace
} // namespace vellory
