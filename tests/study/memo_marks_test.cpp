// The marks store: the file it writes, saves that change nothing, edits and their undo, and
// files that are damaged in part or whole.
#include "study/memo_marks.h"

#include "songs/songs_fixture.h"
#include "support/reads_as_owner.h"

#include <QDir>
#include <QSignalSpy>
#include <cmath>
#include <random>

namespace vellory {

// Lets a failed comparison print the marks as JSON. It has to stand in the namespace of MarksFile,
// outside the unnamed one, for the test library to find it by argument lookup. The file must be
// one that can be encoded, since the result is used without a check.
void PrintTo(const MarksFile &file, std::ostream *os) { *os << encodeMarksFile(file)->toStdString(); }

namespace {

using namespace vellory::testing;

const QString kFile = QStringLiteral("memomarks.json");

// The number is padded to twelve decimal digits at the end of the id, so ids sort as text in the
// same order as their numbers, which the lookup test relies on.
QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

// The optional fields, end and colour, are left unset.
TimeNote note(int n, double start, const QString &text = QStringLiteral("note"))
{
    return TimeNote{uuid(n), start, std::nullopt, text, std::nullopt};
}

// Leaves colour, note, part and shelf unset; the made time is counted in minutes from the
// fixture's base time, so tests can order snippets by it.
Snippet snippet(int n, const QString &memoID, double start, double end, int madeMinute = 0)
{
    Snippet s;
    s.id = uuid(n);
    s.memoID = memoID;
    s.start = start;
    s.end = end;
    s.name = QStringLiteral("Idea %1").arg(n);
    s.made = minute(madeMinute);
    return s;
}

// A file that uses every kind of record and every optional field.
MarksFile fullFile()
{
    MarksFile f;
    // Sums such as 0.1 + 0.2 and 1/3 + 1 have no short decimal form. They come back equal only if
    // every needed digit is written.
    f.notes[QStringLiteral("m1")] = {TimeNote{uuid(1), 0.1 + 0.2, 1.0 / 3 + 1, QStringLiteral("louder \u00e9 here"),
                                              SongColour::teal},
                                     note(2, 12.5)};
    Snippet s = snippet(3, QStringLiteral("m1"), 30.000000000000004, 35.7);
    s.colour = SongColour::pink;
    s.note = QStringLiteral("keep");
    s.part = QStringLiteral("Chorus");
    s.shelf = QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    s.byBuilder = true;
    f.snippets = {s, snippet(4, QStringLiteral("m2"), 1e-7, 2)};
    // The order lists snippet 4 before snippet 3, the reverse of the snippet list, so mixing up
    // the two orders would show.
    f.order[QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")] = {uuid(4), uuid(3)};
    f.chapters[QStringLiteral("m1")] = {Chapter{0, QStringLiteral("Guitar"), std::nullopt},
                                        Chapter{61.23, QStringLiteral("Talking"), true}};
    // The first block points back to snippet 3 and the second to none, which covers both states of
    // that optional id.
    Demo d{uuid(5), QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"), QStringLiteral("Demo 1"),
           {DemoBlock{uuid(6), QStringLiteral("m1"), 1.5, 9.25, QStringLiteral("Verse"), uuid(3)},
            DemoBlock{uuid(7), QStringLiteral("m2"), 0, 2, QStringLiteral("Chorus"), std::nullopt}},
           minute(5)};
    f.demos = {d};
    return f;
}

class MemoMarksTest : public SongsTest
{
protected:
    // Finds the copies put beside the marks file by their name pattern, whatever date or number
    // they end in.
    QStringList setAside() const
    {
        return QDir(QFileInfo(stateFileLocation(kFile)).path())
            .entryList({QStringLiteral("memomarks.json.unreadable-*")}, QDir::Files);
    }
};

TEST_F(MemoMarksTest, SavedFileReloadsEqualAndRewritesByteForByte)
{
    // The first store is gone before the file is read, so the second can only know what was
    // written to disk.
    const MarksFile full = fullFile();
    {
        MemoMarks marks(clock);
        marks.save(full);
    }
    const QByteArray written = readData(kFile);
    ASSERT_FALSE(written.isEmpty());
    MemoMarks again(clock);
    EXPECT_EQ(again.file(), full);
    // Loading is not a change, so the count starts at 0 even with a full file.
    EXPECT_EQ(again.revision(), 0);
    // Encoding the loaded marks again must give the same bytes: a number or key written in another
    // form would pass the equality check above but fail here.
    EXPECT_EQ(*encodeMarksFile(again.file()), written);
    EXPECT_EQ(MemoMarks::readFile(kFile), full);
    // Absent optional fields are left out, not written as null.
    EXPECT_FALSE(written.contains("null"));
    EXPECT_TRUE(written.contains("\"snippetID\": \"00000000-0000-4000-8000-000000000003\""));
}

// There are two writers: a direct one, and one that goes through a generic JSON document. The
// generic one serves as the reference, and the direct one must match it byte for byte.
TEST(MarksText, IsTheSameBytesAsTheGenericDocument)
{
    MarksFile tricky = fullFile();
    // The key needs escaping as well as the text. The values cover control characters, a character
    // outside the basic plane, a lone surrogate, negative zero and numbers large or small enough
    // for exponents.
    tricky.notes[QStringLiteral("k\u00e9y \"q\" \\ \n")] = {
        TimeNote{uuid(30), 1e-7, 1e21, QString::fromUtf8("tab\there \x01 \x1f \x7f / \u00e9 \u20ac \U0001F3B8 end"),
                 SongColour::purple},
        TimeNote{uuid(31), 123456789.5, 9007199254740993.0, QString(QChar(0xD800)) + QStringLiteral("lone"),
                 std::nullopt},
        TimeNote{uuid(32), -0.0, 0.30000000000000004, QStringLiteral("\b\f\r"), std::nullopt}};
    tricky.order[QStringLiteral("EMPTY")] = {};
    tricky.snippets[1].byBuilder = false;
    // An explicit false for the optional flag has to be written, unlike an unset one, which is
    // left out.
    tricky.chapters[QStringLiteral("m2")] = {Chapter{2.5e-3, QStringLiteral("x"), false}};
    tricky.version = -7;
    const MarksFile files[] = {MarksFile{}, fullFile(), tricky};
    for (const MarksFile &f : files) {
        const std::optional<QByteArray> text = writeMarksText(f);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, *encodeMarksFileGenerically(f));
    }
    // Times of every size and fraction come out as the generic document writes them.
    MarksFile numbers;
    QList<TimeNote> spread;
    // A fixed seed gives the same numbers on each run, so a failing line can be found again.
    std::mt19937_64 random(16);
    for (int i = 0; i < 4000; ++i) {
        // The exponent runs from -20 to 19, and the factor below adds up to one more digit and
        // either sign.
        const double size = std::pow(10.0, double(int(random() % 40)) - 20);
        const double value = size * std::uniform_real_distribution<double>(-10, 10)(random);
        spread.append(TimeNote{uuid(100 + i), value, std::nullopt, QString(), std::nullopt});
    }
    // The fixed values sit close to 0.01 and to 1e15, on both sides of each, where random draws
    // would rarely land. The repeated id does no harm, as the list is only written out.
    for (const double edge : {0.01, -0.01, 0.009999999999999998, 1e15 - 0.5, 1e15 + 0.5, 0.1 + 0.2, 1.0 / 3, 2.5e-3})
        spread.append(TimeNote{uuid(99), edge, std::nullopt, QString(), std::nullopt});
    numbers.notes[QStringLiteral("m")] = spread;
    // The texts are compared line by line so that a failure names the one number that differs and
    // not the whole document. The line counts are checked first because both lists share an index.
    const QList<QByteArray> straight = writeMarksText(numbers)->split('\n');
    const QList<QByteArray> generic = encodeMarksFileGenerically(numbers)->split('\n');
    ASSERT_EQ(straight.size(), generic.size());
    for (qsizetype i = 0; i < straight.size(); ++i)
        ASSERT_EQ(straight[i].toStdString(), generic[i].toStdString()) << "line " << i;

    // JSON has no way to write such a value, so both functions give no text at all instead of a
    // file with one mark missing.
    MarksFile notANumber = fullFile();
    notANumber.snippets[0].end = std::nan("");
    EXPECT_FALSE(writeMarksText(notANumber));
    EXPECT_FALSE(encodeMarksFile(notANumber)) << "never written with a time that is not a number";
}

TEST_F(MemoMarksTest, OnlyASaveThatChangesTheFileWritesAndRaisesTheRevision)
{
    MemoMarks marks(clock);
    QSignalSpy files(&marks, &MemoMarks::fileChanged);
    QSignalSpy revisions(&marks, &MemoMarks::revisionChanged);
    marks.save(MarksFile{});
    EXPECT_FALSE(dataExists(kFile)) << "the empty file equals the start";
    EXPECT_EQ(marks.revision(), 0);

    marks.save(fullFile());
    EXPECT_EQ(marks.revision(), 1);
    EXPECT_EQ(files.count(), 1);
    EXPECT_EQ(revisions.count(), 1);

    // With the file taken away behind the store's back, any write would bring it back. This makes
    // a needless save visible even though its content would be the same.
    QFile::remove(stateFileLocation(kFile));
    marks.save(fullFile());
    EXPECT_FALSE(dataExists(kFile)) << "an equal save must not write";
    EXPECT_EQ(marks.revision(), 1);
    EXPECT_EQ(files.count(), 1);
}

TEST_F(MemoMarksTest, EditPushesOneUndoStepAndNoneWhenNothingChanged)
{
    SongsModel &songs = takeIn({memo(QStringLiteral("m1"), QStringLiteral("One"))});
    MemoMarks marks(clock);
    // An edit that leaves the marks equal returns no token and adds nothing to the undo list, so
    // Undo never appears to do nothing.
    EXPECT_FALSE(marks.edit([](MarksFile &) {}, songs));
    EXPECT_FALSE(songs.canUndo());

    const std::optional<QUuid> token =
        marks.edit([](MarksFile &f) { f.notes[QStringLiteral("m1")].append(note(1, 3)); }, songs);
    ASSERT_TRUE(token);
    EXPECT_TRUE(songs.isLatestUndo(*token));
    EXPECT_EQ(marks.revision(), 1);
    // The undo goes through the songs' undo list but changes the marks, so it is saved like any
    // other change: the revision goes from 1 to 2.
    EXPECT_TRUE(songs.undoIfLatest(*token));
    EXPECT_EQ(marks.file(), MarksFile{}) << "an added note goes, and its empty list with it";
    EXPECT_EQ(marks.revision(), 2);
    EXPECT_EQ(MemoMarks::readFile(kFile), MarksFile{});
}

// Undo does not put the whole old file back. It reverses the records its edit touched within the
// marks as they are now, so later saves to other records survive.
TEST_F(MemoMarksTest, UndoPutsBackOnlyWhatItsEditChanged)
{
    SongsModel &songs = takeIn({memo(QStringLiteral("m1"), QStringLiteral("One"))});
    struct Case
    {
        const char *name;
        std::function<void(MarksFile &)> edit;
        std::function<void(MarksFile &)> laterSave; // a direct save with no undo step of its own
        std::function<void(MarksFile &)> expectedAfterUndo; // applied to the starting file
    };
    const auto addNote = [](MarksFile &f) { f.notes[QStringLiteral("m1")].append(note(9, 40)); };
    const auto renameFirst = [](MarksFile &f) { f.snippets[0].name = QStringLiteral("Renamed"); };
    // Deleting the snippet takes its id out of the list order too. Undo must restore both: first
    // place among the snippets and last place in the order.
    const auto deleteFirst = [](MarksFile &f) {
        f.snippets.removeFirst();
        f.order.first().removeAll(uuid(3));
    };
    const auto addDemo = [](MarksFile &f) {
        f.demos.append(Demo{uuid(20), QStringLiteral("S"), QStringLiteral("Demo 2"),
                            {DemoBlock{uuid(21), QStringLiteral("m1"), 0, 1, QStringLiteral("Verse"), std::nullopt}},
                            minute(9)});
    };
    // In the second row the edit appends note 9 and the later save removes note 1; undo takes away
    // note 9 and leaves note 2 alone. In the last row the name typed later is lost, because that
    // record is the one the edit changed.
    const Case cases[] = {
        {"a later demo save stays", renameFirst, addDemo,
         [&](MarksFile &f) { addDemo(f); }},
        {"a note removed since stays removed", addNote,
         [](MarksFile &f) { f.notes[QStringLiteral("m1")].removeFirst(); },
         [](MarksFile &f) { f.notes[QStringLiteral("m1")].removeFirst(); }},
        {"a deleted snippet comes back in its place", deleteFirst, addDemo,
         [&](MarksFile &f) { addDemo(f); }},
        {"the edited record itself goes back", renameFirst,
         [](MarksFile &f) { f.snippets[0].name = QStringLiteral("Typed again"); }, [](MarksFile &) {}},
    };
    for (const Case &c : cases) {
        MemoMarks marks(clock, QStringLiteral("undo-case.json"));
        // The rows share one file name, so each store first loads what the row before left. This
        // save brings it back to the same start.
        marks.save(fullFile());
        const std::optional<QUuid> token = marks.edit(c.edit, songs);
        ASSERT_TRUE(token) << c.name;
        // The later change is made on a copy and saved directly. It adds no undo step, so the edit
        // is still the latest one when undo is called.
        MarksFile later = marks.file();
        c.laterSave(later);
        marks.save(later);
        songs.undo();
        MarksFile expected = fullFile();
        c.expectedAfterUndo(expected);
        EXPECT_EQ(marks.file(), expected) << c.name;
    }
}

// The direct reader handles only input it fully understands and otherwise gives nothing. The
// generic reader then has the last word, so the result must be the same whichever path was taken.
TEST(MarksText, TheStraightReaderAgreesWithTheGenericOne)
{
    MarksFile escapes = fullFile();
    escapes.notes[QStringLiteral("k\u00e9y \"q\" \\ \n")] = {
        TimeNote{uuid(30), 1e-7, 1e21, QString::fromUtf8("tab\there \x01 \x1f \x7f / \u00e9 \u20ac \U0001F3B8 end"),
                 SongColour::purple},
        TimeNote{uuid(32), -0.0, 0.30000000000000004, QStringLiteral("\b\f\r"), std::nullopt}};
    escapes.order[QStringLiteral("EMPTY")] = {};
    escapes.version = -7;
    // The id is kept with its quotes, ready to be joined into the JSON texts below.
    const QByteArray uuid1 = "\"00000000-0000-4000-8000-000000000001\"";
    struct Case
    {
        const char *name;
        QByteArray json;
        // False does not mean that the file is refused: an unknown key or a key given twice is
        // simply left to the generic parser. A version of 1.0 is whole and is read directly, 1.5
        // is not. An end of 3.05 after a start of 3 is dropped by the direct reader itself, with
        // the note kept.
        bool straight; // read without the generic parser
    } cases[] = {
        {"a written file", *encodeMarksFile(fullFile()), true},
        {"escapes, signs and far numbers", *encodeMarksFile(escapes), true},
        {"empty", "{}", true},
        {"compact, reordered, nulls for optional members, escaped slash and pair",
         R"({"version":2,"notes":{"m\/1":[{"text":"\ud83c\udfb8 \u00e9","start":5E-1,"end":null,"colour":null,"id":)" + uuid1 +
             R"(}]},"chapters":{"m1":[{"label":"A","start":-2,"soft":null}]}})",
         true},
        {"a note's end too close to its start is dropped, the note kept",
         R"({"notes":{"m1":[{"id":)" + uuid1 + R"(,"start":3,"end":3.05,"text":"x"}]}})", true},
        {"a lone surrogate escape", R"({"notes":{"m1":[{"id":)" + uuid1 + R"(,"start":1,"text":"\ud800"}]}})", false},
        {"an unknown key", R"({"later":{"a":1},"version":1})", false},
        {"a key given twice", R"({"version":1,"version":2})", false},
        {"a memo given twice", R"({"notes":{"m1":[],"m1":[]}})", false},
        {"an unknown member", R"({"notes":{"m1":[{"id":)" + uuid1 + R"(,"start":1,"text":"x","mood":1}]}})", false},
        {"a lower-case grey colour", R"({"notes":{"m1":[{"id":)" + uuid1 + R"(,"start":1,"text":"x","colour":"grey"}]}})", false},
        {"a fractional version", R"({"version":1.5})", false},
        {"a version of 1.0", R"({"version":1.0})", true},
        {"a bad UUID", R"({"order":{"S":["0000000-0000-4000-8000-0000000000011"]}})", false},
        {"invalid UTF-8", "{\"notes\":{\"m\xc3\x28\":[]}}", false},
        {"an overlong encoding", "{\"notes\":{\"m\xc0\xaf\":[]}}", false},
        {"a raw control character", "{\"notes\":{\"m\x01\":[]}}", false},
        {"trailing garbage", "{} x", false},
        {"a leading zero", R"({"version":01})", false},
        {"not an object", "[]", false},
        {"not JSON", "nothing", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readMarksText(c.json).has_value(), c.straight);
        const Result<MarksDecoding> quick = decodeMarksFile(c.json);
        const Result<MarksDecoding> generic = decodeMarksFileGenerically(c.json);
        // Both must also agree on failure: text that is not JSON is refused by each of them.
        ASSERT_EQ(bool(quick), bool(generic));
        if (!quick)
            continue;
        EXPECT_EQ(quick->file, generic->file);
        // Comparing the files alone would miss a reader that leaves something out without
        // reporting it, and that report is what has to match here.
        EXPECT_EQ(quick->dropped, generic->dropped);
    }
}

TEST_F(MemoMarksTest, BadRecordsAreLeftOutAndTheRestKept)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        MarksFile expected;
    };
    MarksFile oneSnippet;
    oneSnippet.snippets = {snippet(1, QStringLiteral("m1"), 1, 2)};
    // The made time equals the fixture's minute 0, so this record reads back as exactly the
    // snippet expected above.
    const QByteArray good = R"({"id":"00000000-0000-4000-8000-000000000001","memoID":"m1","start":1,"end":2,
        "name":"Idea 1","made":725760000})";
    // What is left of the damaged notes: the start of -3 is raised to 0, the end of -1 is dropped,
    // the note whose text is a number goes, and so does the memo whose list is plain text.
    MarksFile noteKept;
    noteKept.notes[QStringLiteral("m1")] = {TimeNote{uuid(1), 0, std::nullopt, QStringLiteral("x"), std::nullopt}};
    // The first demo loses the block without an end and keeps the other. The second demo has only
    // such a block, so nothing is left of it and the demo goes too.
    MarksFile demoKept;
    demoKept.demos = {Demo{uuid(5), QStringLiteral("S"), QStringLiteral("Demo 1"),
                           {DemoBlock{uuid(6), QStringLiteral("m1"), 0, 3, QStringLiteral("Verse"), std::nullopt}},
                           minute(0)}};
    // Damage is handled at the smallest level that still makes sense: a field, a block, a record
    // or a whole section. In the last row the version, order and chapters are of the wrong kind,
    // yet the good snippet is still read.
    const Case cases[] = {
        {"a grey snippet", R"({"snippets":[)" + good + R"(,{"id":"00000000-0000-4000-8000-000000000002",
            "memoID":"m1","start":3,"end":4,"name":"x","made":0,"colour":"grey"}]})", oneSnippet},
        {"a snippet ending before it starts", R"({"snippets":[)" + good + R"(,{"id":"00000000-0000-4000-8000-000000000002",
            "memoID":"m1","start":9,"end":4,"name":"x","made":0}]})", oneSnippet},
        {"a note with a text number and a negative start",
         R"({"notes":{"m1":[{"id":"00000000-0000-4000-8000-000000000001","start":-3,"text":"x","end":-1},
            {"id":"00000000-0000-4000-8000-000000000002","start":1,"text":7}],"m2":"no"}})", noteKept},
        {"a block missing its end",
         R"({"demos":[{"id":"00000000-0000-4000-8000-000000000005","songID":"S","name":"Demo 1","made":725760000,
            "blocks":[{"id":"00000000-0000-4000-8000-000000000006","memoID":"m1","start":0,"end":3,"part":"Verse"},
                      {"id":"00000000-0000-4000-8000-000000000007","memoID":"m1","start":4,"part":"Chorus"}]},
            {"id":"00000000-0000-4000-8000-000000000008","songID":"S","name":"Demo 2","made":0,
            "blocks":[{"id":"00000000-0000-4000-8000-000000000009","memoID":"m1","start":4,"part":"Chorus"}]}]})",
         demoKept},
        {"wrong kinds at the top", R"({"version":"two","order":[],"chapters":5,"snippets":[)" + good + "]}", oneSnippet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the folder, so the count of copies below belongs to this row alone.
        QDir(QFileInfo(stateFileLocation(kFile)).path()).removeRecursively();
        writeData(kFile, c.json);
        log.clear();
        {
            // Building the store is enough to set the original aside and write the cleaned file;
            // no save is needed.
            MemoMarks marks(clock);
            EXPECT_EQ(marks.file(), c.expected);
        }
        ASSERT_EQ(setAside().size(), 1) << "the original is kept beside";
        QFile original(QFileInfo(stateFileLocation(kFile)).dir().filePath(setAside().first()));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(original.readAll(), c.json);
        EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("Could not read memomarks.json")));
        // The second store meets the cleaned file, finds nothing to leave out and so makes no
        // further copy.
        MemoMarks again(clock);
        EXPECT_EQ(again.file(), c.expected);
        EXPECT_EQ(setAside().size(), 1) << "set aside once, not at every launch";
    }
}

// A file read in part is kept whole beside its cleaned copy: under the next free name where an
// earlier one took the dated name; where no name is free, it is never written over, by the
// cleaning nor by a later change.
TEST_F(MemoMarksTest, AFileReadInPartIsKeptWholeUnderTheNextFreeNameOrNotWrittenOverAtAll)
{
    const QByteArray partly = R"({"notes":{"m1":[{"id":"00000000-0000-4000-8000-000000000002","start":1,"text":7}]}})";
    // The name is worked out from the same clock the store will use, so the test can occupy it in
    // advance.
    const QString dated = setAsideName(kFile, clock.now());
    writeData(dated, "set aside before");
    writeData(kFile, partly);
    MarksFile cleaned;
    {
        MemoMarks marks(clock);
        cleaned = marks.file();
    }
    EXPECT_EQ(readData(dated), "set aside before");
    EXPECT_EQ(readData(dated + "-2"), partly) << "the original, whole, under the next free name";
    EXPECT_EQ(MemoMarks::readFile(kFile), cleaned) << "the cleaned file in its place";

    // Fills every numbered name from 2 to 1000, including the copy just made, so the store runs
    // out of names to use.
    for (int n = 2; n <= 1000; ++n)
        writeData(dated + "-" + QString::number(n), "set aside before");
    writeData(kFile, partly);
    log.clear();
    {
        MemoMarks marks(clock);
        // This save does change the marks, so it would normally write. With no copy of the
        // original kept, the store must hold back.
        marks.save(fullFile());
    }
    EXPECT_EQ(readData(kFile), partly) << "no name free: written over neither by the cleaning nor by a change";
    // Two lines in all: the refused save must not add a third.
    EXPECT_EQ(log.lines().filter("memomarks.json").size(), 2) << "said once as it was read, once as it was kept: "
                                                                 << log.lines().join("\n").toStdString();
}

TEST_F(MemoMarksTest, ACopySetAsideIsNamedByTheStoresOwnClock)
{
    // Not the fixture's process clock: the one the store was handed.
    ManualClock own(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    writeData(kFile, R"({"notes":{"m1":[{"id":"00000000-0000-4000-8000-000000000002","start":1,"text":7}]}})");
    MemoMarks marks(own);
    EXPECT_EQ(setAside(), QStringList{"memomarks.json.unreadable-2026-01-02T030405Z"});
}

// Not JSON, or refused by its rights (mode 000): either way the file is there, and goes aside
// whole rather than be taken for a missing one and written over.
TEST_F(MemoMarksTest, AFileThatIsNotJsonOrCantBeOpenedIsSetAsideAndTheNextSaveStartsAfresh)
{
    struct Row
    {
        const char *what;
        QByteArray bytes;
        bool refusedByItsRights;
    };
    // The second row holds perfectly good marks that cannot be opened. Treating it as damaged
    // keeps the bytes, whereas treating it as absent would let the next save replace them.
    for (const Row &row : {Row{"not JSON", "{\"notes\": [oops", false}, Row{"refused by its rights", *encodeMarksFile(fullFile()), true}}) {
        SCOPED_TRACE(row.what);
        QDir(QFileInfo(stateFileLocation(kFile)).path()).removeRecursively();
        writeData(kFile, row.bytes);
        // An empty set of permissions takes away reading and writing for everyone, the owner
        // included.
        if (row.refusedByItsRights) {
            ASSERT_TRUE(QFile::setPermissions(stateFileLocation(kFile), QFileDevice::Permissions()));
        }
        {
            const ReadsAsOwner asOwner;
            MemoMarks marks(clock);
            EXPECT_EQ(marks.file(), MarksFile{});
            // The file is moved away and not copied, so nothing stands in its place until the next
            // save.
            EXPECT_FALSE(dataExists(kFile));
            ASSERT_EQ(setAside().size(), 1);
            marks.save(fullFile());
        }
        EXPECT_EQ(MemoMarks::readFile(kFile), fullFile());
        // The save after the fresh start must not set anything aside again.
        ASSERT_EQ(setAside().size(), 1);
        EXPECT_EQ(readData(setAside()[0]), row.bytes) << "whole";
    }
}

// A file from a later version may hold keys this code does not know. They are carried through a
// save, so using an older program does not lose them.
TEST_F(MemoMarksTest, VersionAndUnknownKeysAreWrittenBackAsTheyCame)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        qint64 version;
    };
    const Case cases[] = {
        {"version 3 alone", R"({"version": 3})", 3},
        {"no version", R"({"notes": {}})", 1},
        {"a key from a later version", R"({"version": 2, "tempoMaps": {"m1": [1, 2]}})", 2},
    };
    for (const Case &c : cases) {
        writeData(kFile, c.json);
        MemoMarks marks(clock);
        EXPECT_EQ(marks.file().version, c.version) << c.name;
        // Only a changed file is written, so a note is added to force the rewrite.
        MarksFile changed = marks.file();
        changed.notes[QStringLiteral("m1")] = {note(1, 2)};
        marks.save(changed);
        const QJsonObject written = json::parseDocument(readData(kFile))->toObject();
        const QJsonObject original = json::parseDocument(c.json)->toObject();
        EXPECT_EQ(written.value(QStringLiteral("version")).toInteger(), c.version) << c.name;
        // Each top-level key of the original must come back with its value. The notes are passed
        // over because the test itself changed them.
        for (auto it = original.constBegin(); it != original.constEnd(); ++it)
            if (it.key() != QStringLiteral("notes")) {
                EXPECT_EQ(written.value(it.key()), it.value()) << c.name << " " << it.key().toStdString();
            }
    }
}

TEST_F(MemoMarksTest, LookupsSortAndFilter)
{
    SongsModel &songs = takeIn({memo(QStringLiteral("mine"), QStringLiteral("Mine"), 0, 120.0),
                                memo(QStringLiteral("other"), QStringLiteral("Other"), 1, 33.0),
                                memo(QStringLiteral("gone"), QStringLiteral("Gone"), 2, 60.0)});
    // The memo stays known to the songs but counts as removed, which is a different case from the
    // id "nobody", which was never taken in.
    songs.setRemovedIDs({QStringLiteral("gone")});
    const QUuid song = songID(QStringLiteral("Song"));
    const QUuid otherSong = songID(QStringLiteral("Elsewhere"));
    const QString songText = song.toString(QUuid::WithoutBraces).toUpper();

    MarksFile f;
    f.notes[QStringLiteral("mine")] = {note(9, 5), note(2, 5), note(1, 7), note(3, 1)};
    Snippet onOtherShelf = snippet(1, QStringLiteral("mine"), 10, 20, 1);
    onOtherShelf.shelf = otherSong.toString(QUuid::WithoutBraces).toUpper();
    // This snippet's memo is not among the song's memos; the shelf alone brings it into the song.
    Snippet onThisShelf = snippet(2, QStringLiteral("other"), 30, 35, 2);
    onThisShelf.shelf = songText;
    Snippet ofGone = snippet(3, QStringLiteral("gone"), 1, 2, 3);
    ofGone.shelf = songText;
    // Snippets 4 and 5 both start at 40, and the one listed second was made earlier, so only the
    // made time can put them right.
    f.snippets = {onOtherShelf, onThisShelf, ofGone, snippet(4, QStringLiteral("mine"), 40, 50, 6),
                  snippet(5, QStringLiteral("mine"), 40, 45, 4), snippet(6, QStringLiteral("mine"), 3, 4, 5),
                  snippet(7, QStringLiteral("nobody"), 1, 2, 0)};
    // The order names an id that does not exist and repeats another. The first must be skipped,
    // and the second must not list the snippet twice.
    f.order[songText] = {uuid(5), uuid(99), uuid(2), uuid(5)};
    MemoMarks marks(clock);
    marks.save(f);

    QList<QUuid> ids;
    for (const TimeNote &n : marks.notes(QStringLiteral("mine")))
        ids.append(n.id);
    EXPECT_EQ(ids, (QList<QUuid>{uuid(3), uuid(2), uuid(9), uuid(1)})) << "equal starts by id text";

    ids.clear();
    for (const Snippet &s : marks.snippetsForMemo(QStringLiteral("mine"), 120.0))
        ids.append(s.id);
    EXPECT_EQ(ids, (QList<QUuid>{uuid(6), uuid(1), uuid(5), uuid(4)})) << "by start, then made";

    ids.clear();
    QList<double> ends;
    // Snippets 5 and 2 come from the list order; 6 and 4 follow by made time, minutes 5 and 6.
    // Snippet 1 is left out even though its memo is in the song, because its shelf belongs to the
    // other song.
    for (const Snippet &s : marks.snippetsForSong(song, {QStringLiteral("mine"), QStringLiteral("gone")}, songs)) {
        ids.append(s.id);
        ends.append(s.end);
    }
    EXPECT_EQ(ids, (QList<QUuid>{uuid(5), uuid(2), uuid(6), uuid(4)}))
        << "listed first in list order, then by made; other shelves, removed and unknown memos left out";
    // The snippet runs from 30 to 35, but its memo lasts only 33 s.
    EXPECT_EQ(ends[1], 33) << "cut to its memo's length";
    EXPECT_EQ(marks.snippet(uuid(4))->end, 50);
    EXPECT_FALSE(marks.snippet(uuid(42)));
}

TEST_F(MemoMarksTest, AHugeNoteLoadsWithoutLosingTheOtherMarks)
{
    MarksFile f = fullFile();
    // The text has 52,428,800 characters, so the file is over 50 MB. It has to load whole, neither
    // cut short nor taken for a damaged file that would cost the other marks.
    f.notes[QStringLiteral("big")] = {note(50, 1, QString(50 * 1024 * 1024, QLatin1Char('n')))};
    writeData(kFile, *encodeMarksFile(f));
    MemoMarks marks(clock);
    EXPECT_EQ(marks.file().snippets, f.snippets);
    EXPECT_EQ(marks.file().notes.value(QStringLiteral("big")).first().text.size(), 50 * 1024 * 1024);
}

} // namespace
} // namespace vellory
