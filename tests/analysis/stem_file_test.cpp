/*
 * Tests how finished stems are kept on disk: the folder each memo's stems get, the stems.json
 * records about them, and the questions asked of both, such as whether a split is current, must be
 * heard again or failed on this system. Records and stem files are set up separately, because some
 * answers depend on both and on file times. The fixture's tests work in the places the code under
 * test names itself, so each starts and ends by clearing them. The last test needs no files and
 * checks which errors count as storage trouble.
 */
#include "analysis/stems/stem_file.h"
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "platform/logger.h"
#include "store/state_file.h"

#include "fixtures/audio_fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cerrno>
#include <utime.h>

namespace vellory {
namespace {

// The expected folder name for an id that cannot be used as it stands: the SHA-256 of its UTF-8
// bytes as 64 lowercase hex digits.
QString sha(const QString &id)
{
    return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Sets a file's modification time to a number of seconds before now, creating the file and its
// folders when missing. An existing file keeps its content, so a test can call this again to move
// only its time.
void touch(const QString &path, qint64 secondsAgo)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFile::exists(path)) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stem");
    }
    // The file was closed at the end of the block above, before its time is set; bytes still
    // buffered would otherwise be written later and bring the time back to now.
    const time_t when = time(nullptr) - secondsAgo;
    const utimbuf times{when, when};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

class StemFileTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Static and callable at any time, so the table tests also run it between cases to keep one
    // case's files from deciding the next.
    static void clear()
    {
        QDir(stemsFolder()).removeRecursively();
        QDir data(QFileInfo(stateFileLocation("stems.json")).absolutePath());
        for (const QString &name : data.entryList({"stems.json*"}, QDir::Files))
            data.remove(name); // set-aside copies too: two in one second would share a name
    }
    static void writeStems(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(stateFileLocation("stems.json")).absolutePath());
        QFile f(stateFileLocation("stems.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A successful record of the current model. The values match those in the JSON of the version
    // 1 test, which compares whole records.
    static StemRecord made(double seconds)
    {
        StemRecord r;
        r.model = kStemModelID;
        r.seconds = seconds;
        r.loudness = -23.1;
        r.noiseFloor = -61.8;
        r.clipped = 0.0004;
        return r;
    }
    // Both stem files of a memo, written `secondsAgo`.
    static void makeStems(const QString &id, qint64 secondsAgo = 60)
    {
        touch(stemVoiceURL(id), secondsAgo);
        touch(stemMusicURL(id), secondsAgo);
    }
};

TEST_F(StemFileTest, FolderNames)
{
    const QString uuid = "5A0B2E1C-3D4F-4A6B-8C9D-0E1F2A3B4C5D";
    const QString id200 = QString(200, QLatin1Char('a'));
    const QString multiByte = QString(100, QChar(0x00E9)); // é: 200 bytes in UTF-8
    struct Case
    {
        const char *name;
        QString id;
        QString folder;
    };
    // The limit counts UTF-8 bytes, not characters: 100 two-byte letters are 200 bytes and stay,
    // one more makes 202 and is hashed.
    const Case cases[] = {
        {"a Voice Memos id", uuid, uuid},
        {"an import id holds a colon", "import:" + uuid + ":a.m4a", sha("import:" + uuid + ":a.m4a")},
        {"slash", "a/b", sha("a/b")},
        {"backslash", "a\\b", sha("a\\b")},
        {"200 bytes", id200, id200},
        {"201 bytes", id200 + "a", sha(id200 + "a")},
        {"200 bytes of two-byte letters", multiByte, multiByte},
        {"202 bytes of two-byte letters", multiByte + QChar(0x00E9), sha(multiByte + QChar(0x00E9))},
        {"dot", ".", sha(".")},
        {"dot dot", "..", sha("..")},
        {"empty", "", sha("")},
        {"a NUL character", QString("a") + QChar(0) + "b", sha(QString("a") + QChar(0) + "b")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stemFolderName(c.id), c.folder) << c.name;
        // No id kept as it stands is 64 characters long here (they have 36, 200 and 100), so a
        // length of 64 marks a hashed name. A new case with a plain 64-character id would break
        // this check.
        EXPECT_EQ(stemFolderName(c.id).size() == 64, c.folder != c.id) << c.name;
    }
    EXPECT_EQ(stemVoiceURL(uuid), stemsFolder() + "/" + uuid + "/voice.m4a");
    EXPECT_EQ(stemMusicURL(".."), stemsFolder() + "/" + sha("..") + "/music.m4a");
    EXPECT_EQ(QFileInfo(stemsFolder()).absolutePath(), QFileInfo(sortFileLocation()).absolutePath());
}

// An old folder is moved only when a single id in the list can claim it and its new name is free.
TEST_F(StemFileTest, OldFoldersMoveToTheirCurrentNames)
{
    auto oldFolder = [](const QString &name) { return stemsFolder() + "/" + name; };
    auto make = [&](const QString &name) { touch(oldFolder(name) + "/voice.m4a", 10); };
    make("a_b");        // a/b and a:b both had this name
    make("c_d");        // only c/d had it
    make("e_f");        // e/f had it, but its new folder is there already
    touch(stemFolder("e/f") + "/voice.m4a", 10);
    // This puts a file in the parent of the stems folder. Taking .. for a memo's old folder would
    // move that parent, which the last check of the test rules out.
    make("..");         // never a real memo folder
    make("g");          // a plain id keeps its name

    // Both a/b and a:b have to be in the list, as their clash shows only when both ids are known.
    // The last id has no folder at all, which must not disturb the others.
    renameOldStemFolders({"a/b", "a:b", "c/d", "e/f", "..", "g", "never/split"});

    EXPECT_TRUE(QFile::exists(oldFolder("a_b/voice.m4a"))) << "shared old name: left alone";
    EXPECT_FALSE(QFile::exists(stemFolder("a/b")));
    EXPECT_FALSE(QFile::exists(oldFolder("c_d")));
    EXPECT_TRUE(QFile::exists(stemVoiceURL("c/d")));
    EXPECT_TRUE(QFile::exists(oldFolder("e_f"))) << "nothing is replaced";
    EXPECT_TRUE(QFile::exists(oldFolder("g/voice.m4a")));
    EXPECT_TRUE(QDir(stemsFolder()).exists());
}

TEST_F(StemFileTest, LoadingKeepsVersionOneAndRenamesItsFolders)
{
    // Must be there before the load, because loadStemFile() itself moves the old folders of the
    // ids it reads: x_y goes to the hashed name of x/y.
    touch(stemsFolder() + "/x_y/voice.m4a", 10);
    writeStems(R"({"version": 1, "memos": {
        "x/y": {"model": "dsp-voice-music-1", "seconds": 95.4, "loudness": -23.1, "noiseFloor": -61.8,
                "clipped": 0.0004, "heard": 3, "shown": ["Vocals", "Guitar"]},
        "other": {"model": "dsp-voice-music-1", "seconds": 0, "failed": true, "system": null}}})");
    const StemFile file = loadStemFile();
    ASSERT_EQ(file.memos.size(), 2);
    StemRecord heard = made(95.4);
    heard.heard = 3;
    heard.shown = QStringList{"Vocals", "Guitar"};
    EXPECT_EQ(file.memos["x/y"], heard);
    EXPECT_EQ(file.memos["other"].failed, true);
    EXPECT_FALSE(file.memos["other"].system.has_value()) << "null reads as absent";
    EXPECT_TRUE(QFile::exists(stemVoiceURL("x/y")));

    // Saved back: absent fields are left out, never null.
    saveStateFile(file, "stems.json");
    QFile saved(stateFileLocation("stems.json"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_FALSE(bytes.contains("null"));
    EXPECT_FALSE(bytes.contains("\"system\""));
    EXPECT_EQ(loadStemFile(), file);
}

TEST_F(StemFileTest, OtherVersionsAndBrokenFilesStartEmpty)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool setAside;
    };
    // Version 2 gives an empty start but the file stays where it is; a file without a version,
    // with an incomplete record or with no JSON in it is moved aside. The test sees this by
    // stems.json being gone.
    const Case cases[] = {
        {"version 2", R"({"version": 2, "memos": {"a": {"model": "m", "seconds": 1}}})", false},
        {"no version", R"({"memos": {}})", true},
        {"a record without seconds", R"({"version": 1, "memos": {"a": {"model": "m"}}})", true},
        {"not JSON", "stems", true},
    };
    for (const Case &c : cases) {
        clear();
        writeStems(c.bytes);
        LogCapture log;
        const StemFile file = loadStemFile();
        EXPECT_EQ(file, StemFile{}) << c.name;
        EXPECT_EQ(file.version, 1) << c.name;
        EXPECT_EQ(QFile::exists(stateFileLocation("stems.json")), !c.setAside) << c.name;
    }
    clear();
    EXPECT_EQ(loadStemFile(), StemFile{}) << "no file at all";
}

TEST_F(StemFileTest, DoneAndCurrent)
{
    const QString folder = fixtures::freshFolder();
    const QString older = folder + "/older.m4a", newer = folder + "/newer.m4a";
    touch(older, 3600);
    touch(newer, 0);
    StemRecord failed = made(0);
    failed.failed = true;
    StemRecord otherModel = made(10);
    otherModel.model = "another-model-1";
    struct Case
    {
        const char *name;
        std::optional<StemRecord> record;
        bool files;
        std::optional<double> duration;
        QString recording;
        bool current;
    };
    // The two recordings lie on either side of the stems: 3600 s and 0 s old against 60 s. A split
    // is outdated only when two signs agree, a newer recording and a length off by more than a
    // tolerance: 10.6 against 10.0 fails with the newer recording, while 10.2 passes.
    const Case cases[] = {
        {"made, files there", made(10), true, 10.0, older, true},
        {"no record", std::nullopt, true, 10.0, older, false},
        {"another model", otherModel, true, 10.0, older, false},
        {"failed", failed, true, 10.0, older, false},
        {"files missing", made(10), false, 10.0, older, false},
        {"0.6 s longer but the recording is older", made(10.6), true, 10.0, older, true},
        {"0.6 s longer and the recording is newer", made(10.6), true, 10.0, newer, false},
        {"a newer recording of the same length", made(10.2), true, 10.0, newer, true},
        {"seconds 0 are never outdated", made(0), true, 10.0, newer, true},
        {"no known duration", made(10.6), true, std::nullopt, newer, true},
    };
    for (const Case &c : cases) {
        clear();
        StemFile file;
        if (c.record)
            file.memos.insert("memo", *c.record);
        if (c.files)
            makeStems("memo", 60);
        EXPECT_EQ(splitIsDoneAndCurrent(file, "memo", c.duration, c.recording), c.current) << c.name;
    }
}

// The voice stem's time stands for both: 200 s old against a recording of 100 s is outdated, 50 s
// old is not, though the music stem is then 500 s old. With the voice stem or the recording
// missing, the answer is no.
TEST_F(StemFileTest, OutdatedLooksAtTheVoiceStemOnly)
{
    const QString folder = fixtures::freshFolder();
    const QString recording = folder + "/take.m4a";
    touch(recording, 100);
    EXPECT_FALSE(stemsAreOutdated("memo", recording)) << "no voice stem";
    touch(stemVoiceURL("memo"), 200);
    EXPECT_TRUE(stemsAreOutdated("memo", recording));
    touch(stemVoiceURL("memo"), 50);
    touch(stemMusicURL("memo"), 500);
    EXPECT_FALSE(stemsAreOutdated("memo", recording));
    EXPECT_FALSE(stemsAreOutdated("memo", folder + "/missing.m4a"));
}

TEST_F(StemFileTest, FailedHereAndHearingAgain)
{
    // A failure record names the model and the system it happened on. The failure counts only
    // while neither is known to have changed; another model or another system lets the split be
    // tried again.
    StemRecord here = stemFailureRecord();
    EXPECT_EQ(here.model, kStemModelID);
    EXPECT_EQ(here.system, runningSystemVersion());
    EXPECT_EQ(here.seconds, 0);
    StemRecord noSystem = here;
    noSystem.system.reset();
    StemRecord updated = here;
    updated.system = "an older system";
    StemRecord otherModel = here;
    otherModel.model = "another-model-1";
    EXPECT_TRUE(splitFailedHere(here));
    EXPECT_TRUE(splitFailedHere(noSystem)) << "no system counts as this one";
    EXPECT_FALSE(splitFailedHere(updated)) << "tried again after a system update";
    EXPECT_FALSE(splitFailedHere(otherModel));
    EXPECT_FALSE(splitFailedHere(made(10)));

    // 3 has to equal the number of the current listening rules, and 2 stands for an older one.
    // When that number goes up, these values must follow.
    StemRecord heard = made(10);
    heard.heard = 3;
    StemRecord heardOlder = made(10);
    heardOlder.heard = 2;
    struct Case
    {
        const char *name;
        std::optional<StemRecord> record;
        bool planned;
        bool again;
        bool hear;
    };
    // Only the fourth row needs no hearing: the record is current and neither flag is set. Either
    // flag alone overrules a current record.
    const Case cases[] = {
        {"no record", std::nullopt, false, false, true},
        {"never heard", made(10), false, false, true},
        {"heard under older rules", heardOlder, false, false, true},
        {"heard now", heard, false, false, false},
        {"heard, split again", heard, true, false, true},
        {"heard, hearing again asked for", heard, false, true, true},
    };
    for (const Case &c : cases) {
        StemFile file;
        if (c.record)
            file.memos.insert("memo", *c.record);
        EXPECT_EQ(stemsMustBeHeard(file, "memo", c.planned, c.again), c.hear) << c.name;
    }
    EXPECT_FALSE(hearStemsAgainIsOn()) << "not a self-check build";
    EXPECT_EQ(computeUnits("devStemUnits"), ComputeUnits::all) << "not a self-check build";
}

// The check looks past the outermost error into those it wraps: readFailed alone is no storage
// trouble, but readFailed over ENOSPC is, and so is EROFS two wraps down.
TEST(DiskTrouble, StorageProblemsAreToldApartFromOtherFailures)
{
    using K = ErrorKind;
    const auto of = [](ErrorKind kind) { return Failure::of(kind); };
    struct Case
    {
        const char *name;
        Failure error;
        bool diskTrouble;
    };
    const Case cases[] = {
        {"out of space", of(K::noSpace), true},
        {"no write permission", of(K::noPermission), true},
        {"read-only volume", of(K::readOnly), true},
        {"write failed", of(K::writeFailed), true},
        {"no space left", Failure::fromErrno(ENOSPC), true},
        {"quota exceeded", Failure::fromErrno(EDQUOT), true},
        {"read-only file system", Failure::fromErrno(EROFS), true},
        {"permission denied", Failure::fromErrno(EACCES), true},
        {"a corrupt recording", of(K::noAudio), false},
        {"an unreadable recording", of(K::readFailed), false},
        {"no model", of(K::unsupported), false},
        {"a missing output", of(K::missingValue), false},
        {"no such file", Failure::fromErrno(ENOENT), false},
        {"operation not permitted", Failure::fromErrno(EPERM), false},
        {"another failure", Failure{"gave up"}, false},
        {"cancelled", Failure::cancellation(), false},
        {"a read error over no space left", of(K::readFailed).wrapping(Failure::fromErrno(ENOSPC)), true},
        {"two wraps down", Failure{"gave up"}.wrapping(of(K::readFailed).wrapping(Failure::fromErrno(EROFS))), true},
        {"a read error over a corrupt file", of(K::readFailed).wrapping(of(K::noAudio)), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isDiskTrouble(c.error), c.diskTrouble) << c.name;
}

} // namespace
} // namespace vellory
