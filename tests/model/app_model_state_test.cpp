// Construction from the state files and defaults, and the observation rule of the fields.
#include "model/notes/notes_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/parts/parts_model.h"
#include "model_fixture.h"
#include "model/relations/relations_model.h"
#include "support/reads_as_owner.h"

#include <sys/stat.h>

namespace vellory::testing {
namespace {

using StateTest = ModelTest;

TEST_F(StateTest, WithNoStateFilesEverythingStartsEmpty)
{
    AppModel &m = make();
    EXPECT_EQ(m.screen(), Screen::starting);
    EXPECT_EQ(m.screenHistory(), QList<Screen>{Screen::starting});
    // With no file to read, the empty values already carry the version numbers that the loader
    // accepts.
    EXPECT_EQ(m.relations().connectionsFile().version, 5);
    EXPECT_TRUE(m.relations().connectionsFile().connections.isEmpty());
    // Settled is optional: no value at all is a different state from an empty list.
    EXPECT_FALSE(m.relations().connectionsFile().settled.has_value());
    EXPECT_EQ(m.recentlyDeleted().rescued().version, 1);
    EXPECT_EQ(m.progress().version, 1);
    EXPECT_TRUE(m.weekCardDue());
    EXPECT_TRUE(m.notes().notes().memos.isEmpty() && m.notes().notes().songs.isEmpty());
    EXPECT_TRUE(m.songParts().partOverrides().isEmpty());
    EXPECT_TRUE(m.songsPage().songStyles().isEmpty());
    EXPECT_EQ(m.memoListArea().memoSort(), MemoSort::date);
    EXPECT_FALSE(m.memoListArea().memoSortFlipped());
    EXPECT_EQ(m.songsPage().songSort(), SongSort::recent);
    // Construction writes nothing.
    EXPECT_FALSE(QDir(dataFolder()).exists() && !QDir(dataFolder()).isEmpty(QDir::Files));
}

TEST_F(StateTest, ConnectionsOfAnotherVersionKeepOnlyTheAnswers)
{
    // Written before make(), because state is read while the model is built. The version 4 file
    // holds a connection, a settled list and two answers; after loading, the version reads 5 and
    // only the two answers remain, in their order.
    writeData(QStringLiteral("connections.json"),
              R"({"version": 4, "connections": [{"bad": 1}], "settled": ["a"], "notTheSame": ["x|a|b", "y|c|d"]})");
    AppModel &m = make();
    EXPECT_EQ(m.relations().connectionsFile().version, 5);
    EXPECT_TRUE(m.relations().connectionsFile().connections.isEmpty());
    EXPECT_FALSE(m.relations().connectionsFile().settled.has_value());
    EXPECT_EQ(m.relations().connectionsFile().notTheSame, (QStringList{"x|a|b", "y|c|d"}));
}

TEST_F(StateTest, ProgressVersionAndThisWeeksCard)
{
    struct Case
    {
        const char *name;
        int version;
        bool thisWeek;
        bool due;
        int finished;
    };
    // A file of version 2 is dropped whole: its finished song is gone, and the card is due
    // although the week matches. With version 1 the song is kept, and the card is due only when
    // the stored week differs from the current one.
    const Case cases[] = {
        {"another version reads empty", 2, true, true, 0},
        {"this week's card was shown", 1, true, false, 1},
        {"last week's card", 1, false, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgressFile file;
        file.version = c.version;
        file.finished = {FinishedSong{QStringLiteral("A"), QStringLiteral("Song"), minute(0)}};
        // The week key comes from the fixture's clock, the same one the model runs on, so the
        // result does not hang on the day the test is run.
        file.weekShown = c.thisWeek ? isoWeekKey(clock.now()) : QStringLiteral("1999-W01");
        writeState(QStringLiteral("progress.json"), file);
        AppModel &m = make();
        EXPECT_EQ(m.weekCardDue(), c.due);
        EXPECT_EQ(m.progress().finished.size(), c.finished);
        // The model goes before the next case writes its file, so that case is judged by a freshly
        // loaded state.
        app.reset();
    }
}

TEST_F(StateTest, AnUndecodableStateFileIsSetAsideAndReadAsEmpty)
{
    writeData(QStringLiteral("parts.json"), "{not json");
    AppModel &m = make();
    EXPECT_TRUE(m.songParts().partOverrides().isEmpty());
    EXPECT_FALSE(dataExists(QStringLiteral("parts.json")));
    // The ending of the new name depends on the time of loading, so the file is looked for by
    // pattern.
    const QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("parts.json.unreadable-*")});
    EXPECT_EQ(aside.size(), 1);
}

// State files the user can't open (mode 000, or root's own after a copy made as root) are
// there all the same: each goes aside whole, one line each, and the saves that follow (a
// note) write new files beside them, never over them.
TEST_F(StateTest, StateFilesThatAreThereButCantBeReadAreSetAsideWholeNotWrittenOver)
{
    ConnectionsFile connections;
    connections.notTheSame = {QStringLiteral("x|a|b")};
    NotesFile notes;
    notes.memos.insert(QStringLiteral("a"), MemoNotes{QStringLiteral("Lyrics the user wrote")});
    ProgressFile progress;
    progress.finished = {FinishedSong{QStringLiteral("A"), QStringLiteral("Song"), minute(0)}};
    // The encoded bytes are kept next to the names, so that the files set aside can later be
    // compared with exactly what was written.
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("connections.json"), *encodeStateJson(connections)},
        {QStringLiteral("notes.json"), *encodeStateJson(notes)},
        {QStringLiteral("progress.json"), *encodeStateJson(progress)},
        {QStringLiteral("parts.json"), *encodeStateJson(QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("Verse")}})},
    };
    for (const auto &[name, bytes] : files) {
        writeData(name, bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(stateFileLocation(name)).constData(), 0), 0);
    }
    // Taken before the model loads and before the clock moves on, since the set-aside names are
    // worked out from the time of loading. Reading the clock after the advance below would give
    // names that match no file.
    const QDateTime loaded = clock.now();
    {
        // A process running as root can open files of mode 000, which would hide the failure this
        // test is about. The guard therefore lives through both the loading and the later save.
        const ReadsAsOwner asOwner;
        AppModel &m = make();
        EXPECT_TRUE(m.relations().connectionsFile().notTheSame.isEmpty());
        EXPECT_TRUE(m.notes().notes().memos.isEmpty());
        // The note goes to memo b, while the unreadable file held one for memo a, so the two files
        // can be told apart afterwards.
        m.notes().setMemoNotes(QStringLiteral("new words"), QStringLiteral("b"));
        clock.advance(200);
        m.notes().flushNotes(true, {});
    }
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString aside = setAsideName(name, loaded);
        EXPECT_EQ(readData(aside), bytes) << "set aside whole";
        // Both places marked %1 take the file's name. For notes.json the line starts "Could not
        // read notes.json, set aside as" and ends "cannot open notes.json: Permission denied", and
        // it must appear exactly once.
        EXPECT_EQ(log.lines().count(QStringLiteral("Could not read %1, set aside as %2: cannot open %1: Permission denied").arg(name, aside)),
                  1)
            << log.lines().join("\n").toStdString();
    }
    const Result<NotesFile> written = decodeStateJson<NotesFile>(readData(QStringLiteral("notes.json")));
    ASSERT_TRUE(written);
    // Only b is there: the old note is not merged into the new file, but stays in the one set
    // aside.
    EXPECT_EQ(written->memos.keys(), QStringList{"b"}) << "the new note in a new file";
}

TEST_F(StateTest, SortOrdersComeFromTheirStoredTexts)
{
    struct Case
    {
        const char *songSort;
        const char *memoSort;
        SongSort song;
        MemoSort memo;
    };
    // Stored texts are matched exactly, capitals included. "A to Z" gives the name order, but "a
    // to z" is unknown and falls back to recent, as "Nope" falls back to date; these are the same
    // orders a first run starts with.
    const Case cases[] = {
        {"A to Z", "Key", SongSort::name, MemoSort::key},
        {"a to z", "Nope", SongSort::recent, MemoSort::date},
        {"Closest to done", "Length", SongSort::closest, MemoSort::length},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.songSort);
        // Set before make(), because the model picks up its sort orders while it is built.
        Defaults::shared().setValue(QStringLiteral("songSort"), QString::fromUtf8(c.songSort));
        Defaults::shared().setValue(QStringLiteral("memoSort"), QString::fromUtf8(c.memoSort));
        AppModel &m = make();
        EXPECT_EQ(m.songsPage().songSort(), c.song);
        EXPECT_EQ(m.memoListArea().memoSort(), c.memo);
        app.reset();
    }
}

TEST_F(StateTest, AnEqualValueTellsNoOne)
{
    AppModel &m = make();
    struct Case
    {
        const char *name;
        std::function<void()> set;
        QObject *on; // the model, or the area that owns the field
        const char *signal;
        // How many times the signal must be sent by this one set.
        int told;
    };
    // The cases share one model and run in order, so some rest on the one before: the second panel
    // for "a" is silent only because the first has already opened it. Not all fields compare
    // values. Setting equal connections still tells once, and so does an empty note for a memo
    // that has none, since that note is changed in place.
    const Case cases[] = {
        {"ticking to its own value", [&] { m.memoListArea().setTicking(false); }, &m.memoListArea(), SIGNAL(tickingChanged()), 0},
        {"ticking on", [&] { m.memoListArea().setTicking(true); }, &m.memoListArea(), SIGNAL(tickingChanged()), 1},
        {"an equal set of filters", [&] { m.memoListArea().setActiveFilters({}); }, &m.memoListArea(), SIGNAL(activeFiltersChanged()), 0},
        {"a side panel", [&] { m.setDetail(Detail::memo("a")); }, &m, SIGNAL(detailChanged()), 1},
        {"the same side panel", [&] { m.setDetail(Detail::memo("a")); }, &m, SIGNAL(detailChanged()), 0},
        {"another memo's panel", [&] { m.setDetail(Detail::memo("b")); }, &m, SIGNAL(detailChanged()), 1},
        {"an equal notes file", [&] { m.notes().setNotes(m.notes().notes()); }, &m.notes(), SIGNAL(notesChanged()), 0},
        {"a memo note changed in place", [&] { m.notes().setMemoNotes(QString(), "nobody"); }, &m.notes(), SIGNAL(notesChanged()), 1},
        {"the same connections", [&] { m.relations().setConnectionsFile(m.relations().connectionsFile()); }, &m.relations(), SIGNAL(connectionsFileChanged()), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case starts from zero, so signals from earlier cases are not counted.
        QSignalSpy spy(c.on, c.signal);
        c.set();
        EXPECT_EQ(spy.count(), c.told);
    }
}

TEST_F(StateTest, AfterSetActionsRunOnEverySet)
{
    AppModel &m = make();
    m.setScreen(Screen::welcome);
    m.setScreen(Screen::greeting);
    // The screen is set to greeting twice but enters the history once, so the history records
    // changes of screen and not calls.
    m.setScreen(Screen::greeting);
    EXPECT_EQ(m.screenHistory(), (QList<Screen>{Screen::starting, Screen::welcome, Screen::greeting}));

    m.setImportOnly(true);
    m.songs().setVoiceMemosUnread(false);
    // The flag is already true, yet setting it again turns voiceMemosUnread back on after the line
    // above cleared it. The action that follows a set must not be skipped for an equal value.
    m.setImportOnly(true);
    EXPECT_TRUE(m.songs().voiceMemosUnread());

    // The revision counts sets, not differences: putting the same file back twice raises it by 2.
    const int revision = m.relations().connectionsRevision();
    m.relations().setConnectionsFile(m.relations().connectionsFile());
    m.relations().setConnectionsFile(m.relations().connectionsFile());
    EXPECT_EQ(m.relations().connectionsRevision(), revision + 2);

    // A chosen order reaches Defaults as soon as it is set, in the same kind of text that is read
    // back when a model is built.
    m.memoListArea().setMemoSort(MemoSort::tempo);
    m.memoListArea().setMemoSortFlipped(true);
    EXPECT_EQ(Defaults::shared().stringValue("memoSort"), "Tempo");
    EXPECT_TRUE(Defaults::shared().boolValue("memoSortFlipped"));

    // Unlike the screens, a repeated toast enters the history again, so the same message shown
    // twice is recorded twice. Clearing the toast adds nothing.
    m.cornerCards().setToast(QStringLiteral("Hi"));
    m.cornerCards().setToast(QStringLiteral("Hi"));
    m.cornerCards().setToast(std::nullopt);
    EXPECT_EQ(m.cornerCards().toastHistory(), (QStringList{"Hi", "Hi"}));
}

TEST_F(StateTest, EnumerationsRoundTripTheirStoredTexts)
{
    // Goes through the full lists, so a new tab or sort order that is listed but cannot be read
    // back from its text fails here.
    for (AppTab tab : allAppTabs())
        EXPECT_EQ(appTabFromStoredText(storedText(tab)), tab);
    for (MemoSort sort : allMemoSorts())
        EXPECT_EQ(memoSortFromStoredText(storedText(sort)), sort);
    // The stored text differs from the enumerator's name. It is what saved settings hold, so
    // changing it would leave earlier choices unreadable.
    EXPECT_EQ(storedText(AppTab::heard), "Sounds");
    // Reading is strict about capitals, and an unknown text gives no value instead of a default;
    // falling back is left to the caller.
    EXPECT_FALSE(appTabFromStoredText("sounds").has_value());
}

} // namespace
} // namespace vellory::testing
