/*
 * Checks how notes for songs and memos are kept in notes.json: which song entries count as empty,
 * how an entry is laid out in the file, and what a missing member does to loading. The last two
 * tests work on real files under dataFolder(), through saveStateFile and loadStateFile. The
 * fixture deletes that whole folder around each test, so none sees another's notes.json.
 */
#include "store/notes_file.h"
#include "store/state_file.h"

#include "platform/app_identity.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vellory {
namespace {

const char kSongKey[] = "4F1C2A3B-5D6E-4F70-8A9B-0C1D2E3F4A5B";

class NotesFileTest : public ::testing::Test
{
protected:
    // Cleared here too, since a run that crashed never reached TearDown.
    void SetUp() override { QDir(dataFolder()).removeRecursively(); }
    void TearDown() override { QDir(dataFolder()).removeRecursively(); }
};

TEST_F(NotesFileTest, SongNotesAreEmptyWhenVibeLyricsAndNotesAreEmpty)
{
    struct Case
    {
        SongNotes notes;
        bool empty;
    };
    // A name alone still counts as empty, but a single space in the last member does not: nothing
    // is trimmed.
    const Case cases[] = {
        {SongNotes{}, true},
        {SongNotes{"Verse", "", "", ""}, true},
        {SongNotes{"Verse", "", "", " "}, false},
        {SongNotes{"", "dreamy", "", ""}, false},
        {SongNotes{"", "", "la la", ""}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.notes.isEmpty(), c.empty) << c.notes.name.toStdString() << "|" << c.notes.notes.toStdString();
}

TEST_F(NotesFileTest, WritesEveryMemberOfASongEntryInKeyOrder)
{
    NotesFile file;
    file.songs.insert(kSongKey, SongNotes{"Verse", "", "", ""});
    file.memos.insert("x.m4a", MemoNotes{"take two"});
    saveStateFile(file, "notes.json");

    QFile f(stateFileLocation("notes.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const qsizetype lyrics = bytes.indexOf("\"lyrics\": \"\""), name = bytes.indexOf("\"name\": \"Verse\""),
                    notes = bytes.lastIndexOf("\"notes\": \"\""), vibe = bytes.indexOf("\"vibe\": \"\"");
    // indexOf gives -1 for absent text, so this rising chain from above 0 also proves that all
    // four members were written, empty ones included.
    EXPECT_TRUE(lyrics > 0 && lyrics < name && name < notes && notes < vibe) << bytes.toStdString();
    EXPECT_LT(bytes.indexOf("\"memos\""), bytes.indexOf("\"songs\""));

    EXPECT_EQ(loadStateFile<NotesFile>("notes.json"), file);
}

TEST_F(NotesFileTest, AnEntryMissingAMemberSetsTheWholeFileAside)
{
    // Missing in turn: vibe, songs, memos, and a memo's notes. The first row's memo is complete,
    // yet it isn't loaded either.
    const QByteArray cases[] = {
        R"({"memos": {"x.m4a": {"notes": "keep me"}}, "songs": {"4F1C2A3B-5D6E-4F70-8A9B-0C1D2E3F4A5B": {"name": "A", "lyrics": "", "notes": ""}}})",
        R"({"memos": {"x.m4a": {"notes": "keep me"}}})",
        R"({"songs": {}})",
        R"({"memos": {"x.m4a": {}}, "songs": {}})",
    };
    for (const QByteArray &bytes : cases) {
        QDir(dataFolder()).removeRecursively();
        // QFile::open makes no parent folders.
        QDir().mkpath(dataFolder());
        QFile f(stateFileLocation("notes.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the buffered bytes before the load reads the file.
        f.close();

        // A fresh capture for each row, so the count below is that row's alone.
        LogCapture log;
        EXPECT_FALSE(loadStateFile<NotesFile>("notes.json")) << bytes.toStdString();
        EXPECT_FALSE(QFile::exists(stateFileLocation("notes.json")));
        EXPECT_EQ(log.lines().size(), 1);
    }
}

} // namespace
} // namespace vellory
