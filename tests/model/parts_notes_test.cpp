// Parts chosen for memos, grouping by part, and the notes of memos and songs.
#include "model/notes/notes_model.h"
#include "model/parts/parts_model.h"
#include "model_fixture.h"

namespace vellory::testing {
namespace {

using PartsTest = ModelTest;

// Checks chosen parts and written notes through a whole AppModel, both in what the model answers
// and in what reaches parts.json and notes.json. The parts tests choose, rename and undo, then
// compare the overrides, the undo stack and the file. The notes tests edit and move the clock,
// since notes are written half a second after the last edit or at a flush. Loops that leave files
// behind drop the model first and then the data folder. savedParts() reads the file itself and
// takes its value unchecked, so parts.json has to be there.
QMap<QString, QString> savedParts()
{
    return decodeStateJson<QMap<QString, QString>>(readData(QStringLiteral("parts.json"))).value();
}

TEST_F(PartsTest, ATypedPartIsTidiedBeforeItIsStored)
{
    struct Case
    {
        const char *name;
        QString typed;
        // None means that no part is stored and that parts.json is not even made.
        std::optional<QString> stored;
    };
    // The long name has 25 characters. Its first 24 end in the space before the last "a", so
    // trimming after the cut leaves 23.
    const Case cases[] = {
        {"built-in name in any case", QStringLiteral("  pre   CHORUS "), QStringLiteral("Pre chorus")},
        {"cut to 24 characters and trimmed", QStringLiteral("Middle eight and a half a"), QStringLiteral("Middle eight and a half")},
        {"blank changes nothing", QStringLiteral("   "), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = make({memo("a", "Idea")}, sortOf({}, {"a"}));
        m.songParts().setPart(c.typed, {"a"});
        EXPECT_EQ(m.songParts().partOverrides().value("a", QString()), c.stored.value_or(QString()));
        EXPECT_EQ(dataExists(QStringLiteral("parts.json")), c.stored.has_value());
        app.reset();
        // Without this the blank case would find the parts.json of the case before it and fail.
        QDir(dataFolder()).removeRecursively();
    }
}

TEST_F(PartsTest, OneUndoPutsBackEachMemosEarlierPart)
{
    AppModel &m = make({memo("a", "a"), memo("b", "b"), memo("c", "c")}, sortOf({}, {"a", "b", "c"}));
    m.songParts().setPart("Bridge", {"a"});
    const int steps = m.songs().undoStack().size();
    // Memo a goes from Bridge to Verse while b and c had no part, so the single step has to
    // remember a different past for each.
    m.songParts().setPart("Verse", {"a", "b", "c"});
    EXPECT_EQ(m.songs().undoStack().size(), steps + 1);
    m.songParts().setPart("Verse", {"a", "b", "c"}); // all have it already: no step, no write
    EXPECT_EQ(m.songs().undoStack().size(), steps + 1);
    // Read just before the undo, so the one revision counted below is the undo's own.
    const int revision = m.namingRevision();
    m.songs().undo();
    // Memos b and c go back to having no entry, not to an empty one.
    const QMap<QString, QString> expected{{"a", "Bridge"}};
    EXPECT_EQ(m.songParts().partOverrides(), expected);
    // The clock has not moved since the undo: parts are written at once, unlike notes.
    EXPECT_EQ(savedParts(), expected);
    EXPECT_EQ(m.namingRevision(), revision + 1);
}

TEST_F(PartsTest, ARenameThatSpellsAnotherPartTakesOver)
{
    struct Case
    {
        const char *name;
        QString typed;
        bool keepsBridge;
    };
    // The chosen Bridge gives way only to a title that spells a different part. "Bridge take"
    // spells the same one and "Late night" none, so both leave the choice alone.
    const Case cases[] = {
        {"spells Chorus", QStringLiteral("Big chorus"), false},
        {"spells Bridge", QStringLiteral("Bridge take"), true},
        {"spells nothing", QStringLiteral("Late night"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = make({memo("a", "Idea")}, sortOf({}, {"a"}));
        m.songParts().setPart("Bridge", {"a"});
        // A copy from before the rename, because partsFollowRename() is given the memo with its
        // old title.
        const Memo before = m.songs().memos().value("a");
        m.songs().renameMemo("a", c.typed);
        m.songParts().partsFollowRename(before, c.typed);
        EXPECT_EQ(m.songParts().partOverrides().contains("a"), c.keepsBridge);
        // One undo has to bring back the title and the part together, though two calls changed
        // them.
        m.songs().undo();
        EXPECT_EQ(m.songs().memos().value("a").title, "Idea");
        EXPECT_EQ(m.songParts().partOverrides().value("a"), "Bridge");
        app.reset();
        QDir(dataFolder()).removeRecursively();
    }
}

TEST_F(PartsTest, MemosGroupByTheirFirstPart)
{
    struct Case
    {
        const char *name;
        QList<Memo> memos;
        QMap<QString, QString> chosen;
        QStringList sections;
    };
    // In the first row c spells Verse, a spells Chorus, d was given Middle eight and b has
    // nothing, which gives the four sections in that order: built-in parts, the user's own, then
    // the rest. Where nothing is grouped, one section with the id "all" comes back.
    const Case cases[] = {
        {"parts of names and one of the user's own",
         {memo("a", "Chorus"), memo("b", "Idea"), memo("c", "Verse"), memo("d", "Idea 2")},
         {{"d", "Middle eight"}},
         {"Verse", "Chorus", "Middle eight", "Other takes"}},
        {"one spelt part is not grouped", {memo("a", "Chorus"), memo("b", "Idea")}, {}, {"all"}},
        {"one chosen part is", {memo("a", "Chorus"), memo("b", "Idea")}, {{"a", "Chorus"}}, {"Chorus", "Other takes"}},
        {"Other takes is no chosen part", {memo("a", "Chorus"), memo("b", "Verse 2")}, {{"b", "Other takes"}}, {"all"}},
        {"the user's own parts in name order, case set aside",
         {memo("a", "x"), memo("b", "y"), memo("c", "z")},
         {{"a", "apple"}, {"b", "Banana"}},
         {"apple", "Banana", "Other takes"}},
        {"verse then chorus groups under verse", {memo("a", "Verse into chorus"), memo("b", "Chorus")}, {},
         {"Verse", "Chorus"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = make();
        // The model is made without memos, as memosByPart() works on the list it is handed; only
        // the chosen parts come from the model.
        m.songParts().setPartOverrides(c.chosen);
        QStringList ids;
        for (const MemoSection &s : m.songParts().memosByPart(c.memos))
            ids.append(s.id);
        EXPECT_EQ(ids, c.sections);
        app.reset();
    }
}

TEST_F(PartsTest, StarredMemosComeFirstInTheirSection)
{
    AppModel &m = make();
    // The second argument holds the starred ids. No title spells a part, so all three share one
    // section: c moves to the front, and a and b keep their order.
    const QList<MemoSection> sections = m.songParts().memosByPart({memo("a", "x"), memo("b", "y"), memo("c", "z")}, {"c"});
    ASSERT_EQ(sections.size(), 1);
    QStringList order;
    for (const Memo &memo : sections.first().memos)
        order.append(memo.id);
    EXPECT_EQ(order, (QStringList{"c", "a", "b"}));
}

using NotesTest = ModelTest;

TEST_F(NotesTest, ABurstOfEditsIsWrittenOnceHalfASecondAfterTheLast)
{
    AppModel &m = make();
    for (int i = 0; i < 5; ++i) {
        m.notes().setMemoNotes(QStringLiteral("take %1").arg(i), "a");
        // Each edit starts the half second again. The last one falls at 1600 ms and the loop ends
        // at 2000, so the write is due at 2100, after the 100 below. A wait counted from the first
        // edit would have written at 500, in the second round.
        clock.advance(400);
        EXPECT_FALSE(dataExists(QStringLiteral("notes.json")));
    }
    clock.advance(100);
    ASSERT_TRUE(dataExists(QStringLiteral("notes.json")));
    EXPECT_EQ(decodeStateJson<NotesFile>(readData(QStringLiteral("notes.json")))->memos.value("a").notes, "take 4");
}

TEST_F(NotesTest, QuittingOrClosingTheMainWindowFlushes)
{
    struct Case
    {
        const char *name;
        bool quitting;
        QString window;
        bool written;
    };
    const Case cases[] = {
        {"quitting", true, {}, true},
        {"the main window closes", false, QStringLiteral("main-window"), true},
        {"the settings window closes", false, QStringLiteral("settings"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = make();
        m.notes().setMemoNotes("words", "a");
        // Still short of the half second, so a file found below can only come from the flush.
        clock.advance(200);
        // Quitting flushes whatever the window; otherwise only the main window's name does.
        m.notes().flushNotes(c.quitting, c.window);
        EXPECT_EQ(dataExists(QStringLiteral("notes.json")), c.written);
        app.reset();
        QDir(dataFolder()).removeRecursively();
    }
}

TEST_F(NotesTest, ClearingEveryFieldRemovesTheSongsEntry)
{
    AppModel &m = make({memo("a", "a")}, sortOf({song("Summer", {"a"})}));
    m.notes().setSongVibe("warm", songID("Summer"));
    EXPECT_EQ(m.notes().notes().songs.value(songKey(songID("Summer"))).name, "Summer");
    // The vibe was the entry's only text. The name filled in from the song does not keep the entry
    // alive.
    m.notes().setSongVibe(QString(), songID("Summer"));
    EXPECT_TRUE(m.notes().notes().songs.isEmpty());
}

TEST_F(NotesTest, OnlyTheAdoptedOrphanGoes)
{
    // Of two orphans of the name the first in the file's order is adopted.
    const QString gone = std::min(songKey(songID("Old summer")), songKey(songID("Older summer")));
    // The order of the two derived keys cannot be seen from the names, so min and max settle which
    // one comes first in the file.
    const QString other = std::max(songKey(songID("Old summer")), songKey(songID("Older summer")));
    struct Case
    {
        const char *name;
        bool hasOwn;
        QStringList left; // entries after one edit
    };
    const QString own = songKey(songID("Summer"));
    const Case cases[] = {
        // The song shows the first orphan's notes; editing keeps them under its id.
        {"without its own entry", false, {own, other}},
        // The song has its own notes: the orphans of its name belong to nobody here and stay.
        {"with its own entry", true, {own, gone, other}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NotesFile file;
        file.songs.insert(gone, SongNotes{"Summer", "", "first lyrics", ""});
        file.songs.insert(other, SongNotes{"Summer", "", "second lyrics", ""});
        if (c.hasOwn)
            file.songs.insert(own, SongNotes{"Summer", "mine", "", ""});
        // Written before make(), so the model finds the entries when it reads its notes.
        writeState(QStringLiteral("notes.json"), file);
        AppModel &m = make({memo("a", "a")}, sortOf({song("Summer", {"a"})}));
        const SongNotes shown = m.notes().songNotes(songID("Summer"));
        // An entry of its own hides the orphans entirely: the lyrics stay empty and are not filled
        // in from an orphan.
        EXPECT_EQ(shown.lyrics, c.hasOwn ? QString() : QStringLiteral("first lyrics"));
        // Any edit would do; this one leaves the lyrics alone, so the check below shows that they
        // came over from the orphan.
        m.notes().setSongNotes("more", songID("Summer"));
        QStringList left = m.notes().notes().songs.keys();
        QStringList expected = c.left;
        // The rows list own, gone and other by role and not by key, so both lists are sorted
        // before they are compared.
        left.sort();
        expected.sort();
        EXPECT_EQ(left, expected);
        if (!c.hasOwn) {
            EXPECT_EQ(m.notes().notes().songs.value(own).lyrics, "first lyrics");
        }
        app.reset();
        QDir(dataFolder()).removeRecursively();
    }
}

} // namespace
} // namespace vellory::testing
