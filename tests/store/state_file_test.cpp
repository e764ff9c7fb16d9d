#include "store/state_file.h"
#include "store/stray_saves.h"

#include "fixtures/audio_fixtures.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "support/reads_as_owner.h"
#include "support/refused_rename_flag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory {
namespace {

struct Entry
{
    QString title;
    std::optional<double> length;
    bool operator==(const Entry &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("title", &Entry::title), json::member("length", &Entry::length));
    }
};
using EntryMap = QMap<QString, Entry>;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class StateFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(dataFolder()).removeRecursively();
        Clock::setShared(&clock);
    }
    void TearDown() override
    {
        Clock::setShared(nullptr);
        QDir(dataFolder()).removeRecursively();
    }
    QStringList dataFolderEntries() const
    {
        return QDir(dataFolder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    ManualClock clock; // 2025-03-07 14:05:09 UTC
    LogCapture log;
};

TEST_F(StateFile, EveryFileIsNamedInTheFolderOfTheSortFile)
{
    EXPECT_EQ(QFileInfo(sortFileLocation()).fileName(), "sort.json");
    EXPECT_EQ(QFileInfo(sortFileLocation()).path(), dataFolder());
    EXPECT_EQ(stateFileLocation("eval/lyricmatches.json"), dataFolder() + "/eval/lyricmatches.json");
    EXPECT_FALSE(QFileInfo::exists(dataFolder())) << "finding a location creates nothing";
}

TEST_F(StateFile, FirstLaunchLoadsNothingSilentlyAndTheFirstSaveMakesTheFolders)
{
    EXPECT_FALSE(loadStateFile<EntryMap>("names.json"));
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
    EXPECT_TRUE(log.lines().isEmpty());

    saveStateFile(QStringList{"one"}, "eval/lyricmatches.json");
    EXPECT_TRUE(QFileInfo(dataFolder() + "/eval").isDir());
    EXPECT_EQ(loadStateFile<QStringList>("eval/lyricmatches.json"), QStringList{"one"});
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(StateFile, SavesReplaceTheWholeFileAndLeaveNoTemporaryFiles)
{
    EntryMap first = {{"a", Entry{"First", 1.5}}, {"b", Entry{"Second", std::nullopt}}};
    saveStateFile(first, "names.json");
    saveStateFile(EntryMap{{"c", Entry{"Third", 2}}}, "names.json");
    EXPECT_EQ(dataFolderEntries(), QStringList{"names.json"});
    EXPECT_EQ(loadStateFile<EntryMap>("names.json"), (EntryMap{{"c", Entry{"Third", 2}}}));
}

TEST_F(StateFile, UndecodableFilesAreSetAsideAndLogged)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"zero bytes", ""},
        {"not JSON", "{\"a\": {\"title\": "},
        {"a required member missing", "{\"a\": {\"length\": 2}}"},
        {"a value of the wrong kind", "{\"a\": {\"title\": 7}}"},
        {"a list where a map belongs", "[]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder()).removeRecursively();
        log.clear();
        writeAll(stateFileLocation("names.json"), c.bytes);

        EXPECT_FALSE(loadStateFile<EntryMap>("names.json"));
        const QString aside = "names.json.unreadable-2025-03-07T140509Z";
        EXPECT_EQ(dataFolderEntries(), QStringList{aside});
        EXPECT_EQ(readAll(dataFolder() + "/" + aside), c.bytes) << "set aside whole, never changed";
        ASSERT_EQ(log.entries().size(), 1);
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.lines()[0].startsWith("Could not read names.json, set aside as " + aside + ": "))
            << log.lines()[0].toStdString();
    }
}

TEST_F(StateFile, AFileWithAnExtraMemberLoads)
{
    writeAll(stateFileLocation("names.json"), R"({"a": {"title": "Verse", "colour": "red"}})");
    EXPECT_EQ(loadStateFile<EntryMap>("names.json"), (EntryMap{{"a", Entry{"Verse", std::nullopt}}}));
    EXPECT_TRUE(log.lines().isEmpty());
}

// A file that fails while an earlier one of the same second holds its set-aside name goes aside
// under the next free name, and the save after it writes a new file: every undecodable file is
// kept whole, none written over.
TEST_F(StateFile, AFileWhoseSetAsideNameIsTakenGoesToTheNextFreeNameBeforeTheNextSave)
{
    const QString location = stateFileLocation("eval/scores.json");
    const QString aside = "scores.json.unreadable-2025-03-07T140509Z";
    const QStringList names{aside, aside + "-2", aside + "-3"};
    for (int i = 0; i < names.size(); ++i) {
        writeAll(location, "garbage " + QByteArray::number(i + 1));
        EXPECT_FALSE(loadStateFile<EntryMap>("eval/scores.json"));
    }
    const EntryMap saved{{"a", Entry{"Saved", 1}}};
    ASSERT_TRUE(saveStateFile(saved, "eval/scores.json").ok());

    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(readAll(dataFolder() + "/eval/" + names[i]), "garbage " + QByteArray::number(i + 1)) << names[i].toStdString();
    EXPECT_EQ(loadStateFile<EntryMap>("eval/scores.json"), saved);
    ASSERT_EQ(log.lines().size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_TRUE(log.lines()[i].startsWith("Could not read scores.json, set aside as " + names[i] + ": ")) << log.lines()[i].toStdString();

    clock.advance(1000);
    writeAll(location, "garbage 4");
    EXPECT_FALSE(loadStateFile<EntryMap>("eval/scores.json"));
    EXPECT_EQ(readAll(dataFolder() + "/eval/scores.json.unreadable-2025-03-07T140510Z"), "garbage 4") << "a new second, its own name";
}

TEST_F(StateFile, SetAsideStampsAreUtcWithoutSeparatorsInTheTime)
{
    const QDateTime late(QDate(2025, 12, 31), QTime(23, 59, 59, 999), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(setAsideName("notes.json", late), "notes.json.unreadable-2025-12-31T225959Z");
}

TEST_F(StateFile, AFailedSaveLeavesThePreviousFileAndLogsTheNameAsPassed)
{
    EXPECT_TRUE(saveStateFile(EntryMap{{"a", Entry{"Kept", 1}}}, "names.json").ok());
    const QByteArray before = readAll(stateFileLocation("names.json"));

    EXPECT_FALSE(saveStateFile(EntryMap{{"a", Entry{"Lost", std::numeric_limits<double>::quiet_NaN()}}}, "names.json"));
    EXPECT_EQ(readAll(stateFileLocation("names.json")), before);
    EXPECT_EQ(dataFolderEntries(), QStringList{"names.json"});

    // A file where the subfolder belongs: the folder cannot be made.
    writeAll(dataFolder() + "/eval", "not a folder");
    EXPECT_FALSE(saveStateFile(QStringList{"x"}, "eval/lyricmatches.json"));

    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0].toStdString(), R"(Could not save names.json: "a".length: the number is not finite)");
    EXPECT_TRUE(log.lines()[1].startsWith("Could not save eval/lyricmatches.json: ")) << log.lines()[1].toStdString();
    EXPECT_EQ(log.entries()[1].level, LogLevel::Error);
}

TEST_F(StateFile, AFolderInPlaceOfTheFileIsAFailedReadNotASetAside)
{
    QDir().mkpath(stateFileLocation("names.json"));
    EXPECT_FALSE(loadStateFile<EntryMap>("names.json"));
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(QFileInfo(stateFileLocation("names.json")).isDir());
}

// A save finds a folder at its file's place (chords.json made by hand, say): the folder is set
// aside whole under a dated name, as an unreadable file is, and the save is done; a second
// folder in the same second goes aside under the next free name, never over the first.
TEST_F(StateFile, AFolderInPlaceOfTheFileIsSetAsideWhenTheFileIsSaved)
{
    const QString location = stateFileLocation("chords.json");
    writeAll(location + "/inside.txt", "kept");
    EXPECT_TRUE(saveStateFile(QStringList{"Am", "F"}, "chords.json").ok());
    EXPECT_EQ(loadStateFile<QStringList>("chords.json"), (QStringList{"Am", "F"}));
    const QString aside = "chords.json.unreadable-2025-03-07T140509Z";
    EXPECT_EQ(dataFolderEntries(), (QStringList{"chords.json", aside}));
    EXPECT_EQ(readAll(dataFolder() + "/" + aside + "/inside.txt"), "kept") << "set aside whole";
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.lines()[0].startsWith("Could not read chords.json, set aside as " + aside + ": "))
        << log.lines()[0].toStdString();

    QFile::remove(location);
    writeAll(location + "/inside.txt", "kept too");
    EXPECT_TRUE(saveStateFile(QStringList{"C"}, "chords.json").ok());
    EXPECT_EQ(loadStateFile<QStringList>("chords.json"), QStringList{"C"});
    EXPECT_EQ(readAll(dataFolder() + "/" + aside + "/inside.txt"), "kept") << "never over the earlier one";
    EXPECT_EQ(readAll(dataFolder() + "/" + aside + "-2/inside.txt"), "kept too");
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// A pipe (or any other non-file) under a state file's name is a failed read at once: opening
// a pipe for reading would otherwise wait for a writer that never comes.
TEST_F(StateFile, APipeInPlaceOfTheFileIsAFailedReadThatNeverWaits)
{
    QDir().mkpath(dataFolder());
    const QString location = stateFileLocation("names.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(location).constData(), 0600), 0);
    auto load = std::async(std::launch::async, [] { return loadStateFile<EntryMap>("names.json").has_value(); });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Free the blocked open so the test program can end, then fail.
        QFile writer(location);
        writer.open(QIODevice::WriteOnly);
        writer.close();
        load.wait();
        FAIL() << "the load waited on the pipe";
    }
    EXPECT_FALSE(load.get());
    EXPECT_TRUE(log.lines().isEmpty());
    struct stat st {};
    ::lstat(QFile::encodeName(location).constData(), &st);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left in place, not set aside";
}

// Notes, lyrics and names are the user's own: nobody else on the machine may read them.
// A save of what the file already holds writes nothing (its file stays, time and all); one of
// other bytes, or over the same bytes readable by others, writes it.
TEST_F(StateFile, ASaveOfWhatTheFileHoldsWritesNothing)
{
    const auto identity = [](const QString &path) {
        struct stat st;
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return std::pair(st.st_ino, st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1'000'000'000LL);
    };
    const QString location = stateFileLocation("names.json");
    const EntryMap value{{"a", Entry{"A", 1}}};
    ASSERT_TRUE(saveStateFile(value, "names.json").ok());
    const auto first = identity(location);
    EXPECT_TRUE(saveStateFile(value, "names.json").ok());
    EXPECT_EQ(identity(location), first) << "the same bytes: nothing written";
    EXPECT_TRUE(saveStateFile(EntryMap{{"a", Entry{"A", 2}}}, "names.json").ok());
    EXPECT_NE(identity(location).first, first.first) << "other bytes: written";
    ASSERT_TRUE(saveStateFile(value, "names.json").ok());
    ::chmod(QFile::encodeName(location).constData(), 0644);
    const auto open = identity(location);
    EXPECT_TRUE(saveStateFile(value, "names.json").ok());
    EXPECT_NE(identity(location).first, open.first) << "readable by others: written private";
    EXPECT_EQ(modeOf(location), 0600u);
    EXPECT_EQ(loadStateFile<EntryMap>("names.json"), value);
}

TEST_F(StateFile, TheDataFolderAndStateFilesArePrivate)
{
    const mode_t oldMask = ::umask(022);
    saveStateFile(QStringList{"one"}, "eval/lyricmatches.json");
    EXPECT_EQ(modeOf(dataFolder()), 0700u);
    EXPECT_EQ(modeOf(dataFolder() + "/eval"), 0700u);
    EXPECT_EQ(modeOf(stateFileLocation("eval/lyricmatches.json")), 0600u);

    // A file made readable by an earlier version is private once saved again.
    writeAll(stateFileLocation("names.json"), "{}");
    ::chmod(QFile::encodeName(stateFileLocation("names.json")).constData(), 0644);
    saveStateFile(EntryMap{{"a", Entry{"A", 1}}}, "names.json");
    EXPECT_EQ(modeOf(stateFileLocation("names.json")), 0600u);

    // A data folder left open by an earlier version is closed at launch.
    ::chmod(QFile::encodeName(dataFolder()).constData(), 0755);
    prepareDataFolder();
    EXPECT_EQ(modeOf(dataFolder()), 0700u);
    ::umask(oldMask);
}

TEST_F(StateFile, LaunchPreparationMakesNoDataFolder)
{
    prepareDataFolder();
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

// A save killed between writing its copy and renaming it leaves "<name>.XXXXXX"; the launch
// clears exactly those, in the data folder and one folder down, and never follows a link.
TEST_F(StateFile, LaunchClearsCopiesLeftByKilledSavesAndNothingElse)
{
    saveStateFile(QStringList{"kept"}, "names.json");
    saveStateFile(QStringList{"kept"}, "eval/lyricmatches.json");
    const QString outside = QDir::temp().filePath("vellory-state-file-test-outside.json.Ab12Cd");
    writeAll(outside, "outside");
    struct Item
    {
        const char *name;
        bool stray;
    };
    const Item items[] = {
        {"names.json.Ab12Cd", true},
        {"sort.json.zzzzzz", true},
        {"eval/lyricmatches.json.Q9q9Q9", true},
        {"names.json.unreadable-2025-03-07T140509Z", false}, // a set-aside file is the user's to keep
        {"names.json.Ab12C", false},
        {"notes.txt.Ab12Cd", false},
        {"names.json", false},
        {"eval/deeper/names.json.Ab12Cd", false},
    };
    for (const Item &item : items)
        if (item.name != QLatin1String("names.json"))
            writeAll(dataFolder() + "/" + item.name, "partial");
    QDir().mkpath(dataFolder() + "/folder.json.Ab12Cd");
    ASSERT_TRUE(QFile::link(outside, dataFolder() + "/labels.json.Lnk123"));

    EXPECT_EQ(removeStraySaveCopies(dataFolder()), 3);
    for (const Item &item : items)
        EXPECT_EQ(QFileInfo::exists(dataFolder() + "/" + item.name), !item.stray) << item.name;
    EXPECT_TRUE(QFileInfo(dataFolder() + "/folder.json.Ab12Cd").isDir());
    EXPECT_TRUE(QFileInfo(dataFolder() + "/labels.json.Lnk123").isSymLink());
    EXPECT_EQ(readAll(outside), "outside") << "a link's target is never touched";
    EXPECT_EQ(loadStateFile<QStringList>("names.json"), QStringList{"kept"});
    QFile::remove(outside);
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

// What a run saves meanwhile, and what it had saved before the trouble.
const EntryMap kSaved{{"a", Entry{"Kept", 1}}};
const EntryMap kLater{{"b", Entry{"Later", 2}}};

// A small file system of its own at the data folder, where this process may mount one.
bool mountSmallDisk(const QString &folder, const char *options)
{
    QDir().mkpath(folder);
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) == 0;
}

class DataFolderTrouble : public StateFile
{
protected:
    void TearDown() override
    {
        onFirstSaveTrouble({});
        if (mounted)
            ::umount2(QFile::encodeName(dataFolder()).constData(), MNT_DETACH);
        QFile::setPermissions(dataFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        StateFile::TearDown();
    }
    // Counts what the user would be told.
    void listen()
    {
        onFirstSaveTrouble([this](const SaveTrouble &trouble) {
            told.push_back(trouble);
        });
    }

    bool mounted = false;
    std::vector<SaveTrouble> told;
};

// Something other than a folder at the data folder's path is set aside at launch (kept whole
// under its dated name) and the saves go on into a new folder: nothing to tell.
TEST_F(DataFolderTrouble, AFileOrAPipeAtTheDataFolderIsSetAsideAndSavesGoOn)
{
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a file");
        QDir(dataFolder()).removeRecursively();
        QFile::remove(dataFolder());
        QDir().mkpath(QFileInfo(dataFolder()).path());
        if (pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(dataFolder()).constData(), 0600), 0);
        else
            writeAll(dataFolder(), "someone's notes");
        listen();
        prepareDataFolder();
        const QString aside = QFileInfo(dataFolder()).path() + "/" + setAsideName("Vellory", clock.now());
        const QString asideName = QFileInfo(aside).fileName();
        EXPECT_TRUE(QFileInfo(aside).exists()) << "set aside under its dated name";
        if (!pipe) {
            EXPECT_EQ(readAll(aside), "someone's notes") << "kept whole";
        }
        const QStringList lines = log.lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
            return line.startsWith("Could not read Vellory, set aside as " + asideName + ": ");
        }));
        EXPECT_TRUE(saveStateFile(kSaved, "names.json").ok());
        EXPECT_EQ(loadStateFile<EntryMap>("names.json"), kSaved);
        EXPECT_TRUE(told.empty());
        QFile::remove(aside);
    }
}

// Something other than a folder where a folder of ours belongs in the data folder would fail
// every save or split there for good: it is set aside at launch, a folder or a link to one stays.
TEST_F(DataFolderTrouble, AFileOrAPipeAtAFolderOfOursIsSetAsideAtLaunch)
{
    const QString elsewhere = QDir(QFileInfo(dataFolder()).path()).filePath("elsewhere");
    QDir().mkpath(elsewhere);
    enum class Put { file, pipe, brokenLink, folder, linkToFolder };
    const struct
    {
        const char *name;
        Put put;
        bool setAside;
    } cases[] = {
        {"stems", Put::pipe, true}, // the report's case
        {"waveforms", Put::file, true},
        {"eval", Put::pipe, true},
        {"peaks", Put::brokenLink, true},
        {"stems", Put::folder, false},
        {"eval", Put::linkToFolder, false},
        {"Imported", Put::file, true},
        {"Imported", Put::brokenLink, true},
        // The user moved it and left a link: its memos are read through it (the report's case).
        {"Imported", Put::linkToFolder, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(c.put)));
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        log.clear();
        const QString at = dataFolder() + "/" + c.name;
        const QByteArray path = QFile::encodeName(at);
        switch (c.put) {
        case Put::file: writeAll(at, "x"); break;
        case Put::pipe: ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); break;
        case Put::brokenLink: ASSERT_TRUE(QFile::link(elsewhere + "/gone", at)); break;
        case Put::folder: QDir().mkpath(at); break;
        case Put::linkToFolder: ASSERT_TRUE(QFile::link(elsewhere, at)); break;
        }
        prepareDataFolder();
        const QString asideName = setAsideName(c.name, clock.now());
        EXPECT_EQ(QFileInfo(dataFolder() + "/" + asideName).exists() || QFileInfo(dataFolder() + "/" + asideName).isSymLink(),
                  c.setAside);
        const QStringList lines = log.lines();
        EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                              [&](const QString &line) {
                                  return line.startsWith(QString("Could not read %1, set aside as %2: ").arg(c.name, asideName));
                              }),
                  c.setAside);
        if (c.name == QLatin1String("eval")) {
            EXPECT_TRUE(saveStateFile(kSaved, "eval/lyricmatches.json").ok()) << "saves there go on";
        }
        EXPECT_TRUE(QFileInfo(elsewhere).isDir()) << "where a link leads is never touched";
    }
}

// The data folder, or a folder of ours in it, that leads into a folder the app reads is never
// written through: a link standing in a folder of ours is set aside and the saves go on into a
// new folder, with nothing to tell; one that cannot be set aside without changing the read
// folder stays, every save there is refused and the user is told once. The read folder is left
// as it was; our own real folder inside an imported one is no trouble at all.
TEST_F(DataFolderTrouble, ADataFolderThatLeadsIntoTheRecordingsIsRefused)
{
    const QString base = QFileInfo(dataFolder()).path();
    const QString recordings = fixtures::freshFolder() + "/Recordings";
    const QString unrelated = fixtures::freshFolder() + "/Vellory data";
    enum class Link { dataFolder, stems, eval, dataFolderElsewhere, dataFolderInside, homeImported };
    const struct
    {
        const char *name;
        Link link;
        const char *item;  // what is refused, "" for nothing
        bool setAside;
        bool saved;        // a state file is saved after
    } cases[] = {
        {"the data folder a link to the recordings (the report's case)", Link::dataFolder, "Vellory", true, true},
        {"stems a link to the recordings", Link::stems, "stems", true, true},
        {"eval a link into the recordings", Link::eval, "eval", true, true},
        {"the data folder a link elsewhere", Link::dataFolderElsewhere, "", false, true},
        {"the data folder inside the recordings", Link::dataFolderInside, "Vellory", false, false},
        {"the home folder imported", Link::homeImported, "", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dataFolder());
        QDir(dataFolder()).removeRecursively();
        QDir(recordings).removeRecursively();
        QDir().mkpath(recordings);
        writeAll(recordings + "/20250301 101500.m4a", "a memo");
        QDir().mkpath(recordings + "/Sub");
        const QStringList before = fixtures::folderSnapshot(recordings);
        told.clear();
        log.clear();
        QString readFolder = recordings;
        switch (c.link) {
        case Link::dataFolder: ASSERT_TRUE(QFile::link(recordings, dataFolder())); break;
        case Link::stems:
            QDir().mkpath(dataFolder());
            ASSERT_TRUE(QFile::link(recordings, dataFolder() + "/stems"));
            break;
        case Link::eval:
            QDir().mkpath(dataFolder());
            ASSERT_TRUE(QFile::link(recordings + "/Sub", dataFolder() + "/eval"));
            break;
        case Link::dataFolderElsewhere:
            QDir().mkpath(unrelated);
            ASSERT_TRUE(QFile::link(unrelated, dataFolder()));
            break;
        case Link::dataFolderInside: readFolder = base; break; // the user's data home is read
        case Link::homeImported: readFolder = qEnvironmentVariable("VELLORY_TEST_HOME"); break;
        }
        listen();
        const QString ledTo = QFileInfo(dataFolder()).canonicalFilePath();
        const std::optional<DataFolderSetAside> dataAside =
            c.link == Link::homeImported ? noteFoldersRead({}, {readFolder}) : noteFoldersRead({readFolder});
        const QString item = c.item == QLatin1String("Vellory") ? QFileInfo(dataFolder()).fileName() : QString(c.item);
        const QString asideName = setAsideName(item, clock.now());
        // The data folder set aside is told back, for the first screen to say where the old
        // library is; the log says what was done and why, and that nothing was read.
        EXPECT_EQ(dataAside.has_value(), c.link == Link::dataFolder);
        if (dataAside) {
            EXPECT_EQ(dataAside->asideName, asideName);
            EXPECT_EQ(dataAside->place, base);
            EXPECT_EQ(dataAside->ledTo, ledTo);
            EXPECT_TRUE(dataAside->intoRecordings);
        }
        if (c.setAside) {
            EXPECT_TRUE(log.lines().contains(QStringLiteral("Set aside %1 as %2: it leads into a folder the app reads").arg(item, asideName)))
                << log.lines().join('\n').toStdString();
        }
        for (const QString &line : log.lines())
            EXPECT_FALSE(line.startsWith(QLatin1String("Could not read "))) << "nothing was read: " << line.toStdString();
        const bool asideThere = QFileInfo(QFileInfo(dataFolder()).path() + "/" + asideName).isSymLink()
                                || QFileInfo(dataFolder() + "/" + asideName).isSymLink();
        EXPECT_EQ(asideThere, c.setAside);
        EXPECT_EQ(saveStateFile(kSaved, "names.json").ok(), c.saved);
        EXPECT_EQ(saveStateFile(kSaved, "eval/lyricmatches.json").ok(), c.saved);
        const QStringList lines = log.lines();
        EXPECT_EQ(std::any_of(lines.begin(), lines.end(), [](const QString &line) { return line.startsWith("Not writing into "); }),
                  *c.item && !c.setAside);
        if (*c.item && !c.setAside) {
            ASSERT_EQ(told.size(), 1u) << "told once";
            EXPECT_EQ(told[0].failure.kind, ErrorKind::noPermission);
        } else {
            EXPECT_TRUE(told.empty()) << "a link set aside is mended: nothing to tell";
        }
        if (c.link != Link::dataFolderInside) {
            EXPECT_EQ(fixtures::folderSnapshot(recordings), before) << "nothing written into the recordings";
        } else {
            EXPECT_FALSE(QFileInfo::exists(stateFileLocation("names.json")));
        }
        setFoldersRead({});
        onFirstSaveTrouble({});
        for (const QString &aside : {base + "/" + asideName, dataFolder() + "/" + asideName})
            QFile::remove(aside);
    }
    QFile::remove(dataFolder());
}

// The Imported folder is read itself, as the dropped files' source. A link there that leads
// into another folder the app reads is set aside (and logged), so no drop is copied into the
// user's folder; one that leads only to itself stays, as a real Imported folder does.
TEST_F(DataFolderTrouble, AnImportedFolderThatLeadsIntoAnotherFolderReadIsSetAside)
{
    const QString user = fixtures::freshFolder();
    const QString imported = dataFolder() + "/Imported";
    enum class Put { linkToRead, linkInsideRead, linkElsewhere, folder };
    const struct
    {
        const char *name;
        Put put;
        bool setAside;
    } cases[] = {
        {"a link to the recordings", Put::linkToRead, true},
        {"a link into an imported folder", Put::linkInsideRead, true},
        {"a link to a folder nothing else reads", Put::linkElsewhere, false},
        {"a real folder", Put::folder, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        QDir().mkpath(user + "/Recordings/Sub");
        QDir().mkpath(user + "/Copy");
        writeAll(user + "/Recordings/20250301 101500.m4a", "a memo");
        const QStringList before = fixtures::folderSnapshot(user);
        switch (c.put) {
        case Put::linkToRead: ASSERT_TRUE(QFile::link(user + "/Recordings", imported)); break;
        case Put::linkInsideRead: ASSERT_TRUE(QFile::link(user + "/Recordings/Sub", imported)); break;
        case Put::linkElsewhere: ASSERT_TRUE(QFile::link(user + "/Copy", imported)); break;
        case Put::folder: QDir().mkpath(imported); break;
        }
        told.clear();
        log.clear();
        listen();
        noteFoldersRead({user + "/Recordings"}, {imported});
        const QString aside = dataFolder() + "/" + setAsideName("Imported", clock.now());
        EXPECT_EQ(QFileInfo(aside).isSymLink(), c.setAside);
        EXPECT_EQ(QFileInfo(imported).exists() || QFileInfo(imported).isSymLink(), !c.setAside);
        EXPECT_TRUE(told.empty()) << "a link set aside is mended: nothing to tell";
        EXPECT_EQ(fixtures::folderSnapshot(user), before) << "nothing of the user's changed";
        setFoldersRead({});
        onFirstSaveTrouble({});
    }
}

// An import folder may hold our data folder (the home folder does): our own real folder there
// is ours, the import passes it by, so its saves go on. A write that leads (through a link) into
// the Recordings folder, into an imported folder outside ours or into one imported from inside
// ours is refused, and nothing is written there.
TEST_F(StateFile, OurRealDataFolderInsideAnImportFolderIsOursAndNothingElseThereIs)
{
    const QString home = qEnvironmentVariable("VELLORY_TEST_HOME");
    const QString base = QFileInfo(dataFolder()).path();
    ASSERT_TRUE(dataFolder().startsWith(home + "/")) << "the home folder holds the data folder";
    const QString beside = base + "/Other", music = home + "/Music", recordings = home + "/Recordings";
    enum class Link { none, evalBeside, dataFolderIntoMusic, dataFolderIntoHome, evalIntoRecordings, evalIntoImported, toOurs };
    const QString ours = base + "/Vellory link";
    const struct
    {
        const char *name;
        QStringList recordings;
        QStringList imported;
        Link link;
        bool saved;     // names.json in the data folder
        bool evalSaved; // eval/lyricmatches.json, through eval where it is a link
    } cases[] = {
        {"the home folder imported (the report's case)", {}, {home}, Link::none, true, true},
        {"an import folder beside the data folder", {}, {beside}, Link::none, true, true},
        {"eval a link into the import folder beside ours", {}, {beside}, Link::evalBeside, true, false},
        // A data folder that is a link is ours where it leads.
        {"the data folder a link to an imported folder", {}, {music}, Link::dataFolderIntoMusic, true, true},
        {"the data folder a link elsewhere in the imported home", {}, {home}, Link::dataFolderIntoHome, true, true},
        {"the Recordings folder holds the data folder", {home}, {}, Link::none, false, false},
        {"eval a link into the Recordings folder, the home imported", {recordings}, {home}, Link::evalIntoRecordings, true,
         false},
        {"eval a link into the dropped files' folder, the home imported", {}, {home, dataFolder() + "/Imported"},
         Link::evalIntoImported, true, false},
        // The import passes our folder by, even as the folder imported (an earlier version kept such a source).
        {"our data folder itself imported (the report's case)", {}, {dataFolder()}, Link::none, true, true},
        {"a link to our data folder imported", {}, {ours}, Link::toOurs, true, true},
        {"our data folder imported, eval a link into the dropped files' folder", {}, {dataFolder(), dataFolder() + "/Imported"},
         Link::evalIntoImported, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dataFolder());
        QDir(dataFolder()).removeRecursively();
        for (const QString &folder : {beside, music, recordings, home + "/elsewhere"}) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
        switch (c.link) {
        case Link::none: break;
        case Link::evalBeside:
            QDir().mkpath(dataFolder());
            ASSERT_TRUE(QFile::link(beside, dataFolder() + "/eval"));
            break;
        case Link::dataFolderIntoMusic: ASSERT_TRUE(QFile::link(music, dataFolder())); break;
        case Link::dataFolderIntoHome: ASSERT_TRUE(QFile::link(home + "/elsewhere", dataFolder())); break;
        case Link::evalIntoRecordings:
            QDir().mkpath(dataFolder());
            ASSERT_TRUE(QFile::link(recordings, dataFolder() + "/eval"));
            break;
        case Link::evalIntoImported:
            QDir().mkpath(dataFolder() + "/Imported");
            ASSERT_TRUE(QFile::link(dataFolder() + "/Imported", dataFolder() + "/eval"));
            break;
        case Link::toOurs:
            QDir().mkpath(dataFolder());
            QFile::remove(ours);
            ASSERT_TRUE(QFile::link(dataFolder(), ours));
            break;
        }
        setFoldersRead(c.recordings, c.imported);
        EXPECT_EQ(saveStateFile(kSaved, "names.json").ok(), c.saved);
        EXPECT_EQ(saveStateFile(kSaved, "eval/lyricmatches.json").ok(), c.evalSaved);
        EXPECT_EQ(QFileInfo::exists(stateFileLocation("names.json")), c.saved) << "nothing written through a link";
        EXPECT_EQ(QFileInfo::exists(stateFileLocation("eval/lyricmatches.json")), c.evalSaved);
        setFoldersRead({});
    }
    QFile::remove(dataFolder());
    QFile::remove(ours);
    for (const QString &folder : {beside, music, recordings, home + "/elsewhere"})
        QDir(folder).removeRecursively();
}

// The data folder moved elsewhere, a link left in its place: it is ours where it leads, so an
// import folder that holds that place takes nothing of it at launch and the saves go on there.
// One that leads into the Recordings folder, where nothing is ever written, is set aside.
TEST_F(DataFolderTrouble, ALinkedDataFolderIsOursWhereItLeadsButNeverInTheRecordings)
{
    const QString disk = fixtures::freshFolder() + "/Other disk";
    const QString home = qEnvironmentVariable("VELLORY_TEST_HOME");
    const QString asideName = setAsideName(QFileInfo(dataFolder()).fileName(), clock.now());
    const QString aside = QFileInfo(dataFolder()).path() + "/" + asideName;
    const struct
    {
        const char *name;
        QString leadsTo;
        QString through; // a link on the way, or empty
        QStringList recordings;
        QStringList imported;
        bool setAside;
    } cases[] = {
        {"into an import folder (the report's case)", disk + "/Vellory", {}, {home + "/Recordings"}, {disk}, false},
        {"into the imported home through a second link", home + "/Moved/Vellory", home + "/Shortcut", {}, {home}, false},
        {"into the Recordings folder an import folder holds", disk + "/Recordings/Vellory", {}, {disk + "/Recordings"}, {disk},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dataFolder());
        QDir(dataFolder()).removeRecursively();
        QDir(disk).removeRecursively();
        QFile::remove(c.through);
        ASSERT_TRUE(QDir().mkpath(c.leadsTo));
        if (c.through.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.leadsTo, dataFolder()));
        } else {
            ASSERT_TRUE(QFile::link(c.leadsTo, c.through));
            ASSERT_TRUE(QFile::link(c.through, dataFolder()));
        }
        ASSERT_TRUE(saveStateFile(kSaved, "names.json").ok()) << "the last version's library";
        told.clear();
        log.clear();
        listen();
        prepareDataFolder();
        noteFoldersRead(c.recordings, c.imported);
        const QStringList lines = log.lines();
        EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                              [](const QString &line) { return line.startsWith("Set aside Vellory as "); }),
                  c.setAside)
            << lines.join('\n').toStdString();
        EXPECT_EQ(QFileInfo(aside).isSymLink(), c.setAside);
        EXPECT_EQ(loadStateFile<EntryMap>("names.json").has_value(), !c.setAside) << "the library is read where it leads";
        EXPECT_TRUE(saveStateFile(kLater, "names.json").ok()) << "the saves go on";
        EXPECT_EQ(readAll(c.leadsTo + "/names.json").contains("Later"), !c.setAside) << "into the folder it leads to";
        EXPECT_TRUE(told.empty()) << "nothing to tell";
        setFoldersRead({});
        onFirstSaveTrouble({});
        QFile::remove(aside);
        QFile::remove(c.through);
        QDir(c.leadsTo).removeRecursively();
    }
    QFile::remove(dataFolder());
    QDir(dataFolder()).removeRecursively();
    QDir(disk).removeRecursively();
    QDir(home + "/Moved").removeRecursively();
}

// An undecodable file in a data folder that can't be written stays where it is, and the log says
// it could not be set aside, and why.
TEST_F(DataFolderTrouble, AnUndecodableFileThatCantBeSetAsideIsLoggedAsLeftInPlace)
{
    mounted = mountSmallDisk(dataFolder(), "size=64k,mode=0700");
    if (!mounted && ::geteuid() == 0)
        GTEST_SKIP() << "no small disk can be mounted here, and the owner may write anywhere";
    writeAll(stateFileLocation("sort.json"), "{\"songs\": ");
    if (mounted)
        ASSERT_EQ(::mount(nullptr, QFile::encodeName(dataFolder()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    else
        QFile::setPermissions(dataFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    EXPECT_FALSE(loadStateFile<EntryMap>("sort.json"));
    EXPECT_EQ(dataFolderEntries(), QStringList{"sort.json"});
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    const QString why = mounted ? "Read-only file system" : "Permission denied";
    EXPECT_TRUE(log.lines()[0].startsWith("Could not read sort.json, and could not set it aside as "
                                          "sort.json.unreadable-2025-03-07T140509Z (" + why + "): "))
        << log.lines()[0].toStdString();
}

// Where an undecodable file can't be set aside (the folder refuses to rename it and keep what is
// there), no save writes over it: each is held back, said once in the log and told once; once it
// can be set aside, the next save sets it aside first and saves.
TEST_F(DataFolderTrouble, NoSaveWritesOverAFileThatCouldNotBeReadNorSetAside)
{
    const QByteArray usersBytes = "{\"connections\": [the user's";
    writeAll(stateFileLocation("connections.json"), usersBytes);
    listen();
    {
        const testing::RefusedRenameFlag refused(EPERM);
        EXPECT_FALSE(loadStateFile<EntryMap>("connections.json"));
        for (int save = 0; save < 3; ++save) {
            const Status saved = saveStateFile(kLater, "connections.json");
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.kind(), ErrorKind::heldBack);
        }
        EXPECT_EQ(readAll(stateFileLocation("connections.json")), usersBytes) << "never written over";
        EXPECT_EQ(dataFolderEntries(), QStringList{"connections.json"});
        const QString aside = "connections.json.unreadable-2025-03-07T140509Z";
        ASSERT_EQ(log.lines().size(), 2) << log.lines().join("\n").toStdString();
        EXPECT_TRUE(log.lines()[0].startsWith("Could not read connections.json, and could not set it aside as " + aside +
                                              " (Operation not permitted): "))
            << log.lines()[0].toStdString();
        EXPECT_EQ(log.lines()[1], "Could not save connections.json: connections.json could not be read and can't be set aside "
                                  "(Operation not permitted), so nothing is saved over it");
        ASSERT_EQ(told.size(), 1u) << "told once";
        EXPECT_EQ(told[0].failure.kind, ErrorKind::heldBack);
    }
    log.clear();
    ASSERT_TRUE(saveStateFile(kLater, "connections.json").ok());
    const QString aside = "connections.json.unreadable-2025-03-07T140509Z";
    EXPECT_EQ(readAll(dataFolder() + "/" + aside), usersBytes) << "set aside whole before the save";
    EXPECT_EQ(loadStateFile<EntryMap>("connections.json"), kLater);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith("Could not read connections.json, set aside as " + aside + ": ")) << log.lines()[0].toStdString();
}

// A file that is there but can't be opened (its rights refuse it: mode 000, or root's own
// file after a restore made as root) is never taken for a missing one: it goes aside whole as
// an undecodable file does, said in one line, and the next save writes a new file; where it
// can't go aside, every save over it is held back, said once and told once. A missing file
// is the default without a word.
TEST_F(DataFolderTrouble, AFileThatIsThereButCantBeReadIsNeverWrittenOver)
{
    const QByteArray usersBytes = R"({"a": {"title": "Lyrics the user wrote"}})";
    const QString aside = "notes.json.unreadable-2025-03-07T140509Z";
    const QString location = stateFileLocation("notes.json");
    struct Row
    {
        const char *what;
        bool renamesRefused;
    };
    for (const Row &row : {Row{"the folder lets it go aside", false}, Row{"nor can it be set aside", true}}) {
        SCOPED_TRACE(row.what);
        QDir(dataFolder()).removeRecursively();
        log.clear();
        told.clear();
        listen();
        writeAll(location, usersBytes);
        ASSERT_EQ(::chmod(QFile::encodeName(location).constData(), 0), 0);
        {
            const testing::ReadsAsOwner asOwner;
            std::optional<testing::RefusedRenameFlag> refused;
            if (row.renamesRefused)
                refused.emplace(EPERM);
            EXPECT_FALSE(loadStateFile<EntryMap>("notes.json"));
            EXPECT_GE(asOwner.refused(), 1) << "the file was refused as its owner would be";
            for (int save = 0; save < 3; ++save) {
                const Status saved = saveStateFile(kLater, "notes.json");
                EXPECT_EQ(saved.ok(), !row.renamesRefused);
                EXPECT_TRUE(saved.ok() || saved.kind() == ErrorKind::heldBack) << saved.error().toStdString();
            }
        }
        if (!row.renamesRefused) {
            EXPECT_EQ(dataFolderEntries(), (QStringList{"notes.json", aside}));
            EXPECT_EQ(readAll(dataFolder() + "/" + aside), usersBytes) << "set aside whole";
            EXPECT_EQ(loadStateFile<EntryMap>("notes.json"), kLater) << "the save wrote a new file";
            ASSERT_EQ(log.lines().size(), 1) << log.lines().join("\n").toStdString();
            EXPECT_EQ(log.lines()[0], "Could not read notes.json, set aside as " + aside + ": cannot open notes.json: Permission denied");
            EXPECT_TRUE(told.empty());
            continue;
        }
        EXPECT_EQ(dataFolderEntries(), QStringList{"notes.json"});
        EXPECT_EQ(readAll(location), usersBytes) << "never written over";
        ASSERT_EQ(log.lines().size(), 2) << log.lines().join("\n").toStdString();
        EXPECT_EQ(log.lines()[0], "Could not read notes.json, and could not set it aside as " + aside +
                                      " (Operation not permitted): cannot open notes.json: Permission denied");
        EXPECT_EQ(log.lines()[1], "Could not save notes.json: notes.json could not be read and can't be set aside "
                                  "(Operation not permitted), so nothing is saved over it");
        ASSERT_EQ(told.size(), 1u) << "told once";
        EXPECT_EQ(told[0].failure.kind, ErrorKind::heldBack);
        // Once it can go aside, the next save puts it there first.
        ASSERT_TRUE(saveStateFile(kLater, "notes.json").ok());
        EXPECT_EQ(readAll(dataFolder() + "/" + aside), usersBytes);
    }

    QDir(dataFolder()).removeRecursively();
    log.clear();
    const testing::ReadsAsOwner asOwner;
    EXPECT_FALSE(loadStateFile<EntryMap>("notes.json"));
    EXPECT_TRUE(log.lines().isEmpty()) << "a missing file is said nowhere";
    EXPECT_FALSE(QFileInfo::exists(dataFolder())) << "nor is anything made for it";
}

// A read that fails for a cause that isn't the file's (no descriptor free, no memory, an
// interrupted open, the disk's error) says nothing about the file: it stays where it is, whole,
// said once; every save over it is held back, said once and told once, until a read of it goes
// through, and then the saves go on. Only its own rights refusing it send it aside.
TEST_F(DataFolderTrouble, AReadThatFailsForACauseNotTheFilesLeavesItInPlaceAndHoldsItsSavesUntilItReads)
{
    using At = testing::FailingReads::At;
    const QByteArray usersBytes = *encodeStateJson(kSaved);
    const QString location = stateFileLocation("sort.json");
    const QString aside = "sort.json.unreadable-2025-03-07T140509Z";
    struct Row
    {
        int error;
        At at;
        const char *why; // as the log says it
        bool refused;    // by the file's own rights
    };
    const Row rows[] = {
        {EMFILE, At::open, "cannot open sort.json: Too many open files", false},
        {ENFILE, At::open, "cannot open sort.json: Too many open files in system", false},
        {ENOMEM, At::open, "cannot open sort.json: Cannot allocate memory", false},
        {EINTR, At::open, "cannot open sort.json: Interrupted system call", false},
        {EIO, At::read, "cannot read sort.json: Input/output error", false},
        {EACCES, At::open, "cannot open sort.json: Permission denied", true},
        {EPERM, At::open, "cannot open sort.json: Operation not permitted", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        QDir(dataFolder()).removeRecursively();
        log.clear();
        told.clear();
        listen();
        writeAll(location, usersBytes);
        {
            const testing::FailingReads failing(row.error, "sort.json", row.at);
            EXPECT_FALSE(loadStateFile<EntryMap>("sort.json"));
            EXPECT_EQ(failing.failed(), 2) << "read once more before it is given up";
            // Read again while the cause lasts (the next launch step, a retry): not said again.
            EXPECT_FALSE(loadStateFile<EntryMap>("sort.json"));
            for (int save = 0; save < 3; ++save) {
                const Status saved = saveStateFile(kLater, "sort.json");
                EXPECT_EQ(saved.ok(), row.refused) << (saved.ok() ? "saved" : saved.error().toStdString());
                if (!saved.ok())
                    EXPECT_EQ(saved.kind(), ErrorKind::heldBack);
            }
        }
        if (row.refused) {
            EXPECT_EQ(dataFolderEntries(), (QStringList{"sort.json", aside}));
            EXPECT_EQ(readAll(dataFolder() + "/" + aside), usersBytes) << "set aside whole";
            EXPECT_EQ(log.lines(), QStringList{"Could not read sort.json, set aside as " + aside + ": " + row.why});
            EXPECT_TRUE(told.empty());
            continue;
        }
        EXPECT_EQ(dataFolderEntries(), QStringList{"sort.json"}) << "left where it is";
        EXPECT_EQ(readAll(location), usersBytes) << "never written over";
        EXPECT_EQ(log.lines(), (QStringList{"Could not read sort.json, left in place: " + QString(row.why),
                                            "Could not save sort.json: sort.json could not be read (" + QString(row.why) +
                                                "), so nothing is saved over it until it reads"}));
        ASSERT_EQ(told.size(), 1u) << "told once";
        EXPECT_EQ(told[0].failure.kind, ErrorKind::heldBack);
        // The cause passed, but nothing has read the file yet: what is saved would still write
        // over what the user had.
        const Status stillHeld = saveStateFile(kLater, "sort.json");
        EXPECT_TRUE(!stillHeld.ok() && stillHeld.kind() == ErrorKind::heldBack);
        EXPECT_EQ(readAll(location), usersBytes);
        EXPECT_EQ(loadStateFile<EntryMap>("sort.json"), kSaved) << "read where it stood";
        EXPECT_TRUE(saveStateFile(kLater, "sort.json").ok()) << "the hold ends once it reads";
        EXPECT_EQ(loadStateFile<EntryMap>("sort.json"), kLater);
        EXPECT_EQ(dataFolderEntries(), QStringList{"sort.json"});
        EXPECT_EQ(log.lines().size(), 2) << log.lines().join("\n").toStdString();
    }
}

// A read that fails once (a save of ours put the file in place between the open and the look,
// its rights were mended meanwhile, a descriptor was free again, the disk answered) is made once
// more before the file is taken for one that can't be read: the file reads, where it stands, and
// nothing is said or held.
TEST_F(DataFolderTrouble, AFileWhoseFirstReadFailsIsReadOnceMoreBeforeItIsGivenUp)
{
    using At = testing::FailingReads::At;
    struct Row
    {
        const char *what;
        int error;
        At at;
    };
    const Row rows[] = {
        {"not there at the open, there at the look", ENOENT, At::open},
        {"refused by its rights at first", EACCES, At::open},
        {"no descriptor free at first", EMFILE, At::open},
        {"the disk's error at first", EIO, At::read},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(dataFolder()).removeRecursively();
        log.clear();
        told.clear();
        listen();
        writeAll(stateFileLocation("names.json"), *encodeStateJson(kSaved));
        {
            const testing::FailingReads failing(row.error, "names.json", row.at, 1);
            EXPECT_EQ(loadStateFile<EntryMap>("names.json"), kSaved);
            EXPECT_EQ(failing.failed(), 1);
        }
        EXPECT_EQ(dataFolderEntries(), QStringList{"names.json"});
        EXPECT_TRUE(saveStateFile(kLater, "names.json").ok()) << "nothing held";
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
        EXPECT_TRUE(told.empty());
    }
}

// A file held because it could be neither read nor set aside is held as the file it was: a
// good file the user puts back at its place (another file there) is read, and saved over as
// any file is, never set aside nor held.
TEST_F(DataFolderTrouble, AGoodFilePutBackWhereAHeldOneStoodIsSavedOverAsAnyFile)
{
    writeAll(stateFileLocation("names.json"), "{\"a\": ");
    listen();
    {
        const testing::RefusedRenameFlag refused(EPERM);
        EXPECT_FALSE(loadStateFile<EntryMap>("names.json"));
        // Made beside it, then put in its place: another file where the held one stood.
        writeAll(stateFileLocation("names.json.new"), *encodeStateJson(kSaved));
        ASSERT_EQ(::rename(QFile::encodeName(stateFileLocation("names.json.new")).constData(),
                           QFile::encodeName(stateFileLocation("names.json")).constData()),
                  0);
        EXPECT_EQ(loadStateFile<EntryMap>("names.json"), kSaved);
        const Status saved = saveStateFile(kLater, "names.json");
        EXPECT_TRUE(saved.ok()) << saved.error().toStdString();
    }
    EXPECT_TRUE(saveStateFile(kLater, "names.json").ok());
    EXPECT_EQ(loadStateFile<EntryMap>("names.json"), kLater);
    EXPECT_EQ(dataFolderEntries(), QStringList{"names.json"}) << "the good file was never set aside";
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join("\n").toStdString();
}

// An owner may name its file's place in another spelling ("./" or "//" in it): the file held
// under one is the file the save of its name meets.
TEST_F(DataFolderTrouble, AFileHeldUnderAnySpellingOfItsPlaceHoldsTheSaveOfItsName)
{
    const QByteArray usersBytes = "{\"a\": [the user's";
    for (const QString &spelling : {dataFolder() + "/./links.json", dataFolder() + "//links.json"}) {
        SCOPED_TRACE(spelling.toStdString());
        writeAll(stateFileLocation("links.json"), usersBytes);
        {
            const testing::RefusedRenameFlag refused(EPERM);
            EXPECT_FALSE(decodeStateFile<EntryMap>(usersBytes, spelling));
            const Status saved = saveStateFile(kLater, "links.json");
            EXPECT_TRUE(!saved.ok() && saved.kind() == ErrorKind::heldBack)
                << (saved.ok() ? "saved over it" : saved.error().toStdString());
            EXPECT_EQ(readAll(stateFileLocation("links.json")), usersBytes);
        }
        // Free again: the save sets it aside first, and the next row starts from nothing held.
        ASSERT_TRUE(saveStateFile(kLater, "links.json").ok());
        QDir(dataFolder()).removeRecursively();
    }
}

// Saves into a folder that can't be written, or onto a full disk, fail: the user is told
// once however many fail, and what was saved before stays as it was.
TEST_F(DataFolderTrouble, AReadOnlyOrFullDataFolderIsToldOnceAndLosesNothing)
{
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "a full disk" : "a read-only folder");
        if (mounted)
            ::umount2(QFile::encodeName(dataFolder()).constData(), MNT_DETACH);
        QFile::setPermissions(dataFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(dataFolder()).removeRecursively();
        told.clear();
        mounted = mountSmallDisk(dataFolder(), "size=64k,mode=0700");
        if (!mounted && (full || ::geteuid() == 0))
            GTEST_SKIP() << "no small disk can be mounted here, and the owner may write anywhere";
        ASSERT_TRUE(saveStateFile(kSaved, "names.json").ok());
        const QByteArray before = readAll(stateFileLocation("names.json"));
        if (full) {
            QFile filler(dataFolder() + "/filler");
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        } else if (mounted) {
            ASSERT_EQ(::mount(nullptr, QFile::encodeName(dataFolder()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
        } else {
            QFile::setPermissions(dataFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        listen();
        for (const char *name : {"names.json", "sort.json", "names.json"})
            EXPECT_FALSE(saveStateFile(kLater, name).ok()) << name;
        ASSERT_EQ(told.size(), 1u) << "told once";
        EXPECT_EQ(told[0].name, "names.json");
        EXPECT_EQ(told[0].failure.kind, full ? ErrorKind::noSpace : mounted ? ErrorKind::readOnly : ErrorKind::noPermission);
        EXPECT_EQ(readAll(stateFileLocation("names.json")), before) << "nothing already saved is lost";
        EXPECT_FALSE(QFileInfo::exists(stateFileLocation("sort.json")));
        const QStringList left = dataFolderEntries();
        EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const QString &n) { return n.startsWith("names.json."); }))
            << "no half-written copy left: " << left.join(", ").toStdString();
    }
}

} // namespace
} // namespace vellory
