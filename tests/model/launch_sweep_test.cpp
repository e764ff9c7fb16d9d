// What earlier runs left is cleared at launch: database copies, unpacked archives and kept
// settings in the private temporary folder, the writing files of ended splits, and files of
// ours that others could read.
#include "analysis/stems/stem_places.h"
#include "export/file_placing.h"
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
#include <vector>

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
        bool withFile, link, held, stays;
    } cases[] = {
        {"Vellory-" + uuid(), false, false, false, false},        // an empty copy folder
        {"Vellory-" + uuid(), true, false, false, false},         // a copy cut short
        {"Vellory-unzip-" + uuid(), true, false, false, false},
        {"Vellory-" + uuid(), true, false, true, true},           // another window is reading it
        {"Vellory-unzip-" + uuid(), true, false, true, true},     // another window is unpacking
        {"Vellory-share-" + uuid(), true, false, false, true},    // young: another window may share it
        {"Vellory-" + uuid().toLower(), false, false, false, true}, // not a name we give
        {"Vellory-" + uuid(), false, true, false, true},          // a link: its target is never entered
    };
    std::vector<TempFolderHold> holds;
    for (const auto &c : cases) {
        const QString path = root + "/" + c.name;
        if (c.link) {
            ASSERT_TRUE(QFile::link(kept, path));
            continue;
        }
        ASSERT_TRUE(QDir().mkpath(path));
        if (c.withFile)
            ASSERT_TRUE(fixtures::writeTextFile(path + "/CloudRecordings.db"));
        if (c.held) {
            holds.emplace_back(path);
            ASSERT_TRUE(holds.back().holds());
        }
    }
    LaunchSweep::clearTemporaryLeftovers(Clock::shared(), QString());
    holds.clear();
    for (const auto &c : cases) {
        const QFileInfo info(root + "/" + c.name);
        EXPECT_EQ(info.exists() || info.isSymLink(), c.stays) << c.name.toStdString();
        if (c.stays)
            removeTreeNoFollow(info.filePath());
    }
    EXPECT_TRUE(QFile::exists(kept + "/precious.txt"));
}

// A run whose settings folder could not be used kept its settings in the private temporary
// folder. The next launch takes away what earlier runs kept there: never the file this run
// uses, nor one changed since this run began (another window's), nor a link or a name we
// never give.
TEST(LaunchSweep, SettingsThatEarlierRunsKeptInTheTemporaryFolderGo)
{
    const QString root = privateTempRoot();
    const QString kept = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(kept + "/precious.ini"));
    const QString inUse = "Vellory-settings-" + uuid();
    const QString earlier = "Vellory-settings-" + uuid();
    const struct
    {
        QString name;
        bool link, before, stays;
    } cases[] = {
        {earlier, false, true, false},
        {earlier + ".lock", false, true, false},
        {inUse, false, true, true},
        {inUse + ".lock", false, true, true},
        {"Vellory-settings-" + uuid(), false, false, true},
        {"Vellory-settings-" + uuid(), true, true, true},
        {"Vellory-settings-" + uuid().toLower(), false, true, true},
        {"Vellory-settings-notes", false, true, true},
    };
    const QDateTime before = processStartTime().addSecs(-3600);
    for (const auto &c : cases) {
        const QString path = root + "/" + c.name;
        if (c.link) {
            ASSERT_TRUE(QFile::link(kept + "/precious.ini", path));
            continue;
        }
        ASSERT_TRUE(fixtures::writeTextFile(path));
        if (c.before)
            ASSERT_TRUE(setFileDate(path, before));
    }
    LaunchSweep::clearTemporaryLeftovers(Clock::shared(), root + "/" + inUse);
    for (const auto &c : cases) {
        const QFileInfo info(root + "/" + c.name);
        EXPECT_EQ(info.exists() || info.isSymLink(), c.stays) << c.name.toStdString();
        if (c.stays)
            removeTreeNoFollow(info.filePath());
    }
    EXPECT_TRUE(QFile::exists(kept + "/precious.ini"));
}

// A split ended midway leaves its writing files in the memo's stem folder; the next launch
// takes away those of earlier runs and nothing else, never following a link.
TEST(LaunchSweep, WritingFilesOfEndedSplitsGoAndNothingElse)
{
    const QString stems = stemsFolder();
    const QString outside = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(outside + "/voice-writing-0000AAAA.m4a"));
    ASSERT_TRUE(QDir().mkpath(stems + "/A1"));
    const QDateTime launchedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    const struct
    {
        QString name, linkTo;
        bool earlier, stays;
    } cases[] = {
        {"A1/voice-writing-1A2B3C4D.m4a", {}, true, false},
        {"A1/music-writing-1A2B3C4D.m4a", {}, true, false},
        {"A1/music-writing-1A2B3C4D-kept.m4a", {}, true, false},
        {"A1/voice.m4a", {}, true, true},
        {"A1/music-writing-5E6F7A8B.m4a", {}, false, true}, // a split of this run
        {"A1/voice-writing-notes.txt", {}, true, true},     // not a name a split gives
        {"A1/voice-writing-99999999.m4a", outside + "/voice-writing-0000AAAA.m4a", true, true},
        {"B2", outside, true, true},
    };
    for (const auto &c : cases) {
        const QString path = stems + "/" + c.name;
        if (!c.linkTo.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.linkTo, path));
            continue;
        }
        ASSERT_TRUE(fixtures::writeTextFile(path));
        if (c.earlier)
            ASSERT_TRUE(setFileDate(path, launchedAt.addSecs(-7200)));
    }
    ASSERT_TRUE(setFileDate(outside + "/voice-writing-0000AAAA.m4a", launchedAt.addSecs(-7200)));
    LaunchSweep::clearFileLeftovers(launchedAt, fixtures::freshFolder() + "/Vellory.ini");
    for (const auto &c : cases) {
        const QFileInfo info(stems + "/" + c.name);
        EXPECT_EQ(info.exists() || info.isSymLink(), c.stays) << c.name.toStdString();
    }
    EXPECT_TRUE(QFile::exists(outside + "/voice-writing-0000AAAA.m4a")) << "a link's target is never touched";
    removeTreeNoFollow(stems);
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
