#include "export/file_placing.h"
#include "export/write_guard.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/tool_runner.h"
#include "platform/temp_folder.h"
#include "store/state_file.h"
#include "support/exec_kept_descriptors.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vellory;

TEST(WriteGuard, ExamplesHold)
{
    EXPECT_TRUE(writeGuardExamplesHold());
    EXPECT_TRUE(tempLeftoverExamplesHold());
}

TEST(WriteGuard, RealFoldersLinksAndSiblingsAreJudgedByWhereTheyLead)
{
    const QString home = fixtures::freshFolder();
    const QString rec = home + "/Recordings", demos = home + "/Demos";
    QDir().mkpath(rec + "/sub");
    QDir().mkpath(demos);
    QDir().mkpath(home + "/Demos 2");
    ASSERT_TRUE(QFile::link(rec, home + "/link"));
    const QStringList read{rec, demos + "/"};

    const struct
    {
        QString location;
        bool inside, overlaps;
    } cases[] = {
        {rec, true, true},
        {rec + "/sub", true, true},
        {rec + "/sub/not yet.wav", true, true},
        {home + "/link", true, true},
        {home + "/link/Vellory Songs/Velvet Sky", true, true},
        {home + "/Demos 2/idea.wav", false, false},
        {home + "/Demos 2/../Demos/idea.wav", true, true},
        {home, false, true},
        {home + "/Music/Vellory Songs", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isInsideAny(c.location, read), c.inside) << c.location.toStdString();
        EXPECT_EQ(overlapsAny(c.location, read), c.overlaps) << c.location.toStdString();
    }
    EXPECT_FALSE(isInsideAny(rec, {}));
}

// A program started while the guard walks up from a folder it would write into (the app starts
// some, to show a folder or write a mail) keeps none of the walk's descriptors.
TEST(WriteGuard, AProgramStartedDuringTheWalkUpKeepsNoneOfItsDescriptors)
{
    const QString home = fixtures::freshFolder();
    QDir().mkpath(home + "/Recordings");
    QDir().mkpath(home + "/Music/Vellory Songs/Velvet Sky");
    const int dirfd = ::open(QFile::encodeName(home + "/Music/Vellory Songs/Velvet Sky").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirfd, 0);
    {
        const vellory::testing::ExecKeptDescriptors watch;
        EXPECT_FALSE(folderLiesInAny(dirfd, {home + "/Recordings"}));
        EXPECT_GT(watch.looks(), 0) << "the walk was looked at";
        EXPECT_EQ(watch.kept(), std::set<int>()) << "a program started then would keep these descriptors";
    }
    ::close(dirfd);
}

TEST(WriteGuard, LeftoversOlderThanADayGoWithoutFollowingLinks)
{
    const QString folder = fixtures::freshFolder();
    const QString kept = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(kept + "/precious.txt"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct
    {
        QString name;
        qint64 age;
        bool link, stays;
    } cases[] = {
        {"Vellory-drag-A", 86401, false, false}, {"Vellory-share-B", 172800, false, false},
        {"Vellory-drag-C", 86400, false, true},  {"Vellory-drag-D", 10, false, true},
        {"Other", 172800, false, true},          {"Vellory-drag-link", 172800, true, false},
    };
    int expected = 0;
    for (const auto &c : cases) {
        const QString path = folder + "/" + c.name;
        if (c.link) {
            ASSERT_TRUE(QFile::link(kept, path));
        } else {
            ASSERT_TRUE(QDir().mkpath(path + "/inner"));
        }
        if (c.link) // the link's own date, not its target's
            ASSERT_TRUE(fixtures::runTool("touch", {"-h", "-d", "@" + QString::number(now.addSecs(-c.age).toSecsSinceEpoch()), path}));
        else
            ASSERT_TRUE(setFileDate(path, now.addSecs(-c.age)));
        expected += c.stays ? 0 : 1;
    }
    EXPECT_EQ(clearTempLeftovers(folder, now), expected);
    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo(folder + "/" + c.name).exists() || QFileInfo(folder + "/" + c.name).isSymLink(), c.stays)
            << c.name.toStdString();
    EXPECT_TRUE(QFile::exists(kept + "/precious.txt"));
    EXPECT_EQ(clearTempLeftovers(folder + "/missing", now), 0);
}

// Part files a killed export left: ours (our names, plain files we own) that no write holds go
// at launch from every folder exports wrote to, however new, and at once from a folder written
// to again; a part a write holds stays however old, and anything else, links included, stays.
TEST(WriteGuard, PartsNoWriteHoldsGoAtLaunchAndAtTheNextWriteWithoutFollowingLinks)
{
    QFile::remove(stateFileLocation("exportfolders.json"));
    const QString songs = fixtures::freshFolder(), elsewhere = fixtures::freshFolder(), kept = fixtures::freshFolder();
    const QString linked = fixtures::freshFolder() + "/linked", gone = fixtures::freshFolder() + "/gone";
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    ASSERT_TRUE(fixtures::writeTextFile(kept + "/precious.txt"));
    const int songsFd = ::open(QFile::encodeName(songs).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(songsFd, 0);
    // Being written by this run, dated as an export dates its part before the rename.
    Result<HeldPart> held = HeldPart::makeIn(OpenFolder{songsFd, songs}, QStringLiteral("m4a-"));
    ASSERT_TRUE(held) << held.error().toStdString();
    ASSERT_TRUE(setFileDateAt(songsFd, held->name(), QDateTime::currentDateTimeUtc().addDays(-30)));
    const auto part = [](const char *kind) {
        return QStringLiteral(".Vellory-%1-%2.part").arg(QLatin1String(kind), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    };
    const struct
    {
        QString folder, name;
        bool link, stays;
    } cases[] = {
        {songs, part("wav"), false, false},  {songs, part("join"), false, false},
        {songs, QFile::decodeName(held->name()), false, true},
        {songs, ".Vellory-wav-x.part", false, true}, {songs, "take.wav.part", false, true},
        {songs, part("copy"), true, true},   {elsewhere, part("demo"), false, true},
    };
    for (const auto &c : cases) {
        const QString path = c.folder + "/" + c.name;
        if (c.link)
            ASSERT_TRUE(QFile::link(kept + "/precious.txt", path));
        else if (!QFileInfo::exists(path))
            ASSERT_TRUE(fixtures::writeTextFile(path));
    }
    for (const QString &folder : {gone, linked, songs})
        rememberPartFolder(folder);
    EXPECT_EQ(rememberedPartFolders(), (QStringList{songs, linked, gone}));

    EXPECT_EQ(removeLeftoverParts(), 2);
    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo(c.folder + "/" + c.name).exists() || QFileInfo(c.folder + "/" + c.name).isSymLink(), c.stays)
            << c.name.toStdString();
    EXPECT_TRUE(QFile::exists(kept + "/precious.txt"));
    EXPECT_EQ(rememberedPartFolders(), QStringList{gone}) << "a folder not here today is looked at next time";

    // Writing into a folder again takes away at once a part no write holds, the one let go too.
    const QString heldName = QFile::decodeName(held->name());
    held = Result<HeldPart>(HeldPart());
    const QString again = songs + "/" + part("wav");
    ASSERT_TRUE(fixtures::writeTextFile(again));
    const Result<HeldPart> next = HeldPart::makeIn(OpenFolder{songsFd, songs}, QStringLiteral("wav-"));
    ASSERT_TRUE(next);
    EXPECT_FALSE(QFileInfo::exists(again));
    EXPECT_FALSE(QFileInfo::exists(songs + "/" + heldName));
    EXPECT_TRUE(QFileInfo::exists(songs + "/" + QFile::decodeName(next->name())));
    EXPECT_TRUE(next->name().startsWith(".Vellory-wav-"));
    EXPECT_EQ(rememberedPartFolders().first(), songs);
    ::close(songsFd);
    QFile::remove(stateFileLocation("exportfolders.json"));
}

// A check's scratch folder: the part files written under it are never remembered, while a
// folder beside it whose name only begins the same is; the scratch goes whole with its holder,
// and a folder of that name is remembered again once it is no check's.
TEST(WriteGuard, AChecksScratchIsNeverRememberedAndGoesWhole)
{
    QFile::remove(stateFileLocation("exportfolders.json"));
    const auto writePartIn = [](const QString &folder) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool made = bool(HeldPart::makeIn(OpenFolder{fd, folder}, QStringLiteral("wav-")));
        ::close(fd);
        return made;
    };
    QString scratchPath, beside;
    {
        const ScratchFolder scratch(QStringLiteral("VelloryScratchTest-"));
        ASSERT_FALSE(scratch.path().isEmpty());
        scratchPath = scratch.path();
        beside = scratchPath + "-beside";
        for (const QString &folder : {scratchPath, scratchPath + "/Vellory Songs/Porch Light", beside}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            EXPECT_TRUE(writePartIn(folder)) << folder.toStdString();
        }
        EXPECT_EQ(rememberedPartFolders(), QStringList{beside});
    }
    EXPECT_FALSE(QFileInfo::exists(scratchPath)) << "the scratch goes whole";
    ASSERT_TRUE(QDir().mkpath(scratchPath));
    EXPECT_TRUE(writePartIn(scratchPath));
    EXPECT_EQ(rememberedPartFolders(), (QStringList{scratchPath, beside}));
    removeTreeNoFollow(scratchPath);
    removeTreeNoFollow(beside);
    QFile::remove(stateFileLocation("exportfolders.json"));
}
