/*
 * Remembers the Recordings folder between runs: a folder path becomes a bookmark, its bytes are
 * kept in the shared Defaults under one key, and resolving turns those bytes back into a path. The
 * tests compare the stored bytes and the exact log lines, so the wording of the messages is part
 * of what is checked. Defaults belong to the whole process, so the fixture resets them before and
 * after a test. A fake for folder access counts starts and stops, which shows that access taken is
 * given back.
 */
#include "library/recordings_folder.h"

#include "fixtures/audio_fixtures.h"
#include "library_test_support.h"
#include "platform/bookmark.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "support/fake_folder_access.h"

#include <QDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace vellory {
namespace {

class RecordingsFolder : public ::testing::Test
{
protected:
    void SetUp() override { Defaults::shared().resetForTests(); }
    void TearDown() override { Defaults::shared().resetForTests(); }
    QByteArray stored() const { return Defaults::shared().dataValue(kRecordingsFolderBookmarkKey); }

    QString folder = fixtures::freshFolder();
    LogCapture log;
};

TEST_F(RecordingsFolder, DefaultsToVoiceMemosUnderTheRealHomeFolder)
{
    const QByteArray home = qgetenv("HOME");
    // HOME points at a false place while the default is worked out, so the path can match only if
    // it comes from the user's password entry. The old value goes back before the check, so a
    // failed expectation leaves no false HOME for later tests.
    qputenv("HOME", "/nowhere/sandbox");
    const QString place = defaultRecordingsFolder();
    qputenv("HOME", home);
    EXPECT_EQ(place.toStdString(), std::string(getpwuid(getuid())->pw_dir)
                                       + "/Library/Group Containers/group.com.apple.VoiceMemos.shared/Recordings");
}

TEST_F(RecordingsFolder, WithoutABookmarkNothingResolvesAndNothingIsLogged)
{
    EXPECT_FALSE(hasRecordingsBookmark());
    EXPECT_FALSE(resolveRecordingsBookmark());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(RecordingsFolder, SavesAndReopensTheFolder)
{
    const auto saved = saveRecordingsBookmark(folder);
    ASSERT_TRUE(saved) << saved.error().toStdString();
    EXPECT_EQ(stored(), *saved);
    EXPECT_EQ(log.lines(), QStringList{QString("Saved read only bookmark (%1 bytes)").arg(saved->size())});
    EXPECT_TRUE(hasRecordingsBookmark());

    log.clear();
    EXPECT_EQ(resolveRecordingsBookmark(), folder);
    EXPECT_EQ(log.lines(), QStringList{"Resolved saved bookmark, stale: false"});
}

TEST_F(RecordingsFolder, AFolderThatCannotBeBookmarkedStoresNothing)
{
    saveRecordingsBookmark(folder);
    const QByteArray before = stored();
    log.clear();
    // A missing folder and a relative path both fail before anything is stored or logged, so the
    // bookmark saved earlier stays byte for byte.
    EXPECT_FALSE(saveRecordingsBookmark(folder + "/missing"));
    EXPECT_FALSE(saveRecordingsBookmark("relative/path"));
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(RecordingsFolder, DataThatDoesNotResolveIsLoggedAndKept)
{
    // The bookmark is made while its folder exists and the folder is removed afterwards, which
    // gives well-formed data with nothing left at its path.
    const auto bookmarkOfGone = [&] {
        const QString gone = fixtures::freshFolder();
        const QByteArray data = Bookmark::create(gone)->data();
        QDir(gone).removeRecursively();
        return data;
    };
    const QByteArray cases[] = {QByteArray(), QByteArray("not a bookmark"), bookmarkOfGone()};
    for (const QByteArray &data : cases) {
        Defaults::shared().setValue(kRecordingsFolderBookmarkKey, data);
        log.clear();
        EXPECT_TRUE(hasRecordingsBookmark()) << "zero bytes count as a bookmark too";
        EXPECT_FALSE(resolveRecordingsBookmark());
        // Asserted rather than expected, because the lines below index the first log entry.
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines()[0].startsWith("Could not resolve bookmark: ")) << log.lines()[0].toStdString();
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        EXPECT_EQ(stored(), data) << "the data stays for the app model to decide";
    }
}

TEST_F(RecordingsFolder, AStaleBookmarkIsSavedAgain)
{
    saveRecordingsBookmark(folder);
    const QByteArray old = stored();
    // Another folder now stands at the same path.
    const QString other = fixtures::freshFolder();
    // The rename needs the path free, so the old folder goes first. The other folder was made
    // while this one still stood, so it is a different directory and the saved bookmark turns
    // stale.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().rename(other, folder));

    // Made after the first save, so the counts below cover the resolve alone, including its saving
    // of the renewed bookmark.
    test::FakeFolderAccess access;
    log.clear();
    EXPECT_EQ(resolveRecordingsBookmark(), folder);
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0], "Resolved saved bookmark, stale: true");
    EXPECT_EQ(log.lines()[1], QString("Saved read only bookmark (%1 bytes)").arg(stored().size()));
    EXPECT_NE(stored(), old);
    EXPECT_EQ(access.starts(), 1);
    EXPECT_EQ(access.stops(), 1);

    log.clear();
    EXPECT_EQ(resolveRecordingsBookmark(), folder);
    EXPECT_EQ(log.lines(), QStringList{"Resolved saved bookmark, stale: false"});
}

TEST_F(RecordingsFolder, AnAccessScopeStopsOnlyWhatItStarted)
{
    for (const bool answer : {true, false}) {
        test::FakeFolderAccess access;
        access.grant = answer;
        log.clear();
        {
            // The inner block ends the scope's life, so the stop can be counted after its
            // destructor. When access is refused the count stays 0, yet the start is still logged.
            FolderAccessScope scope(folder);
            EXPECT_EQ(scope.started(), answer);
            EXPECT_EQ(access.stops(), 0);
        }
        EXPECT_EQ(access.stops(), answer ? 1 : 0);
        EXPECT_EQ(log.lines(), QStringList{QString("startFolderAccess: %1").arg(answer ? "true" : "false")});
    }
}

TEST_F(RecordingsFolder, BookmarkDataRoundTripsAndRejectsOtherBytes)
{
    // The slash at the end is dropped: the path read back equals the folder without it.
    const Bookmark b = *Bookmark::create(folder + "/");
    EXPECT_EQ(b.path(), folder);
    const auto back = Bookmark::fromData(b.data());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path(), folder);
    EXPECT_FALSE(back->resolve()->stale);

    // One byte less, one byte more, and a changed first byte are all refused, so data must match
    // in length as well as in its opening.
    QByteArray cut = b.data();
    cut.chop(1);
    QByteArray longer = b.data() + "x";
    for (const QByteArray &bad : {QByteArray(), cut, longer, QByteArray(b.data()).replace(0, 1, "X")})
        EXPECT_FALSE(Bookmark::fromData(bad));
}

} // namespace
} // namespace vellory
