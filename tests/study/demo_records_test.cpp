// Saved demos as the library lets them play, their default names and file names, the proposed
// part order, and memos leaving the app.
#include "study/demo_records.h"

#include "songs/songs_fixture.h"

namespace vellory {
namespace {

using namespace vellory::testing;

QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }
// Writes an id without braces and in capitals, the form in which these demos hold their song's id.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

DemoBlock block(int n, const QString &memoID, double start, double end, const QString &part = QStringLiteral("Verse"))
{
    return DemoBlock{uuid(n), memoID, start, end, part, std::nullopt};
}

// The number sets both the id and the time, so demos with different numbers differ in both.
Demo demo(int n, const QUuid &song, const QString &name, QList<DemoBlock> blocks)
{
    return Demo{uuid(n), idText(song), name, std::move(blocks), minute(n)};
}

// take counts from 0, so 1 marks the second time a part's own take is used and is written as a 2
// after the name.
QStringList slotNames(const QList<DemoOrder::Slot> &proposed)
{
    QStringList out;
    for (const DemoOrder::Slot &s : proposed)
        out.append(s.take == 1 ? s.part + QStringLiteral(" 2") : s.part);
    return out;
}

TEST(DemoOrderTest, ProposedOrders)
{
    struct Case
    {
        QStringList parts;
        bool secondVerse;
        QString order;
    };
    // Chorus comes back after a second verse and after a bridge. A second verse needs a Verse to
    // repeat, so Chorus and Bridge alone give only Chorus, Bridge, Chorus. Other names go before
    // Outro, sorted without regard to case and with numbers by value, so part 9 precedes Part 10.
    // The names are matched exactly: verse in small letters counts as an other name.
    const Case cases[] = {
        {{"Intro", "Verse", "Pre chorus", "Chorus", "Bridge", "Outro", "Middle eight", "Hook"}, true,
         "Intro, Verse, Pre chorus, Chorus, Verse 2, Chorus, Bridge, Chorus, Hook, Middle eight, Outro"},
        {{"Verse", "Chorus"}, false, "Verse, Chorus"},
        {{"Verse", "Chorus"}, true, "Verse, Chorus, Verse 2, Chorus"},
        {{"Chorus", "Bridge"}, true, "Chorus, Bridge, Chorus"},
        {{"Chorus", "verse"}, false, "Chorus, verse"},
        {{"Part 10", "part 9", "Bridge"}, false, "Bridge, part 9, Part 10"},
        {{}, true, ""},
    };
    for (const Case &c : cases) {
        // A set keeps no order, so the result cannot depend on the order in which the parts were
        // listed.
        const QSet<QString> parts(c.parts.begin(), c.parts.end());
        EXPECT_EQ(slotNames(DemoOrder::slotsFor(parts, c.secondVerse)).join(QStringLiteral(", ")), c.order)
            << c.parts.join(u',').toStdString();
    }
}

TEST(DemoPartColourTest, NamedPartsAndOthersByTheirCodePoints)
{
    struct Case
    {
        const char *part;
        SongColour colour;
    };
    // "Hook": 72 + 111 + 111 + 107 = 401, mod 4 = 1; "verse": 553, mod 4 = 1; "Coda": 375, mod 4 = 3.
    const Case cases[] = {{"Verse", SongColour::blue},   {"Chorus", SongColour::red},      {"Bridge", SongColour::orange},
                          {"Outro", SongColour::green},  {"Intro", SongColour::teal},      {"Pre chorus", SongColour::purple},
                          {"Hook", SongColour::yellow},  {"verse", SongColour::yellow}, {"Coda", SongColour::purple},      {"", SongColour::pink}};
    for (const Case &c : cases)
        EXPECT_EQ(partColour(QString::fromUtf8(c.part)), c.colour) << c.part;
    // Width follows length only between limits: 3 s still gets 150, and 100 s gets no more than
    // 420.
    EXPECT_EQ(demoTileWidth(block(1, "m", 0, 3), 1), 150);
    EXPECT_EQ(demoTileWidth(block(1, "m", 0, 20), 2), 400);
    EXPECT_EQ(demoTileWidth(block(1, "m", 0, 100), 1), 420);
}

class DemoLibraryTest : public SongsTest
{
protected:
    // Three memos, one for each situation: ten has a length to clip against, open has none, and
    // out is the one a test can take away.
    SongsModel &library()
    {
        return takeIn({memo(QStringLiteral("ten"), QStringLiteral("Velvet Sky verse"), 0, 10.0),
                       memo(QStringLiteral("open"), QStringLiteral("Velvet Sky chorus"), 1, std::nullopt),
                       memo(QStringLiteral("out"), QStringLiteral("Velvet Sky bridge"), 2, 30.0)},
                      sort({song(QStringLiteral("Velvet Sky"), {QStringLiteral("ten"), QStringLiteral("open"),
                                                                QStringLiteral("out")})}));
    }
};

TEST_F(DemoLibraryTest, BlocksFollowTheLibrary)
{
    SongsModel &songs = library();
    songs.setRemovedIDs({QStringLiteral("out")});
    struct Case
    {
        const char *name;
        DemoBlock block;
        std::optional<DemoBlock> shown;
    };
    // Times are checked only against a known length, so even 50 to -3 passes for open. For the 10
    // s memo a start of 9.85 leaves 0.15 s and stays, while 9.9 leaves only a tenth and goes.
    const Case cases[] = {
        {"a memo without a length keeps any times", block(1, "open", 50, -3), block(1, "open", 50, -3)},
        {"an end past the memo is clipped", block(2, "ten", 9.85, 12), block(2, "ten", 9.85, 10)},
        {"a start in the last tenth is left out", block(3, "ten", 9.9, 10), std::nullopt},
        {"a start past the end is left out", block(4, "ten", 11, 12), std::nullopt},
        {"a memo not in the library is left out", block(5, "gone", 0, 1), std::nullopt},
        {"a memo taken out of the app is left out", block(6, "out", 0, 1), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The demo has this one block only, so leaving it out leaves nothing to play and the whole
        // demo comes back empty.
        const Demo d = demo(1, songID(QStringLiteral("Velvet Sky")), QStringLiteral("Demo 1"), {c.block});
        const std::optional<Demo> shown = DemoLibrary::upToDate(d, songs);
        if (c.shown) {
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->blocks, QList<DemoBlock>{*c.shown});
        } else {
            EXPECT_FALSE(shown);
        }
    }
}

TEST_F(DemoLibraryTest, ListingFindingAndNaming)
{
    SongsModel &songs = library();
    const QUuid sky = songID(QStringLiteral("Velvet Sky"));
    const QUuid other = songID(QStringLiteral("Other"));
    MarksFile file;
    // Mixes a demo whose memo is gone, a name without a number, a demo of another song and an id
    // used twice. The list keeps the saved order and shows both demos with the shared id, while a
    // search by id stops at the first.
    file.demos = {demo(1, sky, QStringLiteral("Demo 2"), {block(1, "ten", 0, 5)}),
                  demo(2, sky, QStringLiteral("Demo 10"), {block(2, "gone", 0, 5)}),
                  demo(3, sky, QStringLiteral("Demo x"), {block(3, "ten", 1, 5)}),
                  demo(4, other, QStringLiteral("Demo 40"), {block(4, "ten", 0, 5)}),
                  demo(1, sky, QStringLiteral("Same id, later"), {block(5, "ten", 0, 5)})};

    QStringList names;
    for (const Demo &d : DemoLibrary::demosForSong(file, sky, songs))
        names.append(d.name);
    EXPECT_EQ(names, (QStringList{"Demo 2", "Demo x", "Same id, later"})) << "nothing left of Demo 10";
    EXPECT_EQ(DemoLibrary::demoWithID(file, uuid(1), songs)->name, QStringLiteral("Demo 2")) << "the first of an id";
    EXPECT_FALSE(DemoLibrary::demoWithID(file, uuid(2), songs));

    // The highest number saved for this song is 10, on the demo that cannot be played, so the next
    // is 11. Demo 40 belongs to another song and does not count.
    EXPECT_EQ(DemoLibrary::nextDemoName(file, sky), QStringLiteral("Demo 11")) << "saved names count, playable or not";
    EXPECT_EQ(DemoLibrary::nextDemoName(MarksFile{}, sky), QStringLiteral("Demo 1"));
    EXPECT_EQ(DemoLibrary::nextDemoName(file, songID(QStringLiteral("Third"))), QStringLiteral("Demo 1"));

    // Stored names may carry numbers past any machine integer; the next is still one more.
    const struct
    {
        const char *saved;
        const char *next;
    } big[] = {
        {"Demo 9223372036854775807", "Demo 9223372036854775808"},
        {"Demo 99999999999999999999999", "Demo 100000000000000000000000"},
        {"Demo 0009", "Demo 13"},
        {"Demo 000000000000000000000000000020", "Demo 21"},
    };
    for (const auto &c : big) {
        MarksFile one;
        one.demos = {demo(1, sky, QString::fromLatin1(c.saved), {block(1, "ten", 0, 5)}),
                     demo(2, sky, QStringLiteral("Demo 12"), {block(2, "ten", 0, 5)})};
        EXPECT_EQ(DemoLibrary::nextDemoName(one, sky), QString::fromLatin1(c.next)) << c.saved;
    }

    struct Case
    {
        NamingScheme scheme;
        QUuid demo;
        const char *ending;
    };
    // The number is the demo's place among those the library shows. Demo 10 is hidden, so uuid(3)
    // is second and not third. An id that is not found gets 1. Each scheme writes the number its
    // own way.
    const Case cases[] = {
        {NamingScheme::plainWords, uuid(3), " 2"},
        {NamingScheme::songPartKeyBPM, uuid(3), "_02"},
        {NamingScheme::lowercase, uuid(3), "-02"},
        {NamingScheme::plainWords, uuid(77), " 1"},
    };
    for (const Case &c : cases) {
        const QString name = DemoLibrary::demoFileName(file, c.demo, sky, songs, c.scheme);
        EXPECT_TRUE(name.endsWith(QString::fromUtf8(c.ending))) << name.toStdString();
        // A slash would turn the name into a path with a folder in it.
        EXPECT_FALSE(name.contains(u'/'));
    }
}

// Works on the saved file alone and hands back a changed copy, or nothing when no block uses the
// memo, so the caller can tell whether there is anything to save.
TEST_F(DemoLibraryTest, MemosLeavingTheAppTakeTheirBlocksOut)
{
    const QUuid sky = songID(QStringLiteral("Velvet Sky"));
    MarksFile file;
    file.demos = {demo(1, sky, QStringLiteral("Demo 1"), {block(1, "ten", 0, 5)}),
                  demo(2, sky, QStringLiteral("Demo 2"), {block(2, "ten", 0, 5), block(3, "open", 0, 5)})};
    EXPECT_FALSE(DemoLibrary::withoutMemos(file, {QStringLiteral("out")})) << "no demo uses it: nothing to save";
    // Removing ten empties the first demo, which is dropped, and takes one of two blocks from the
    // second, which stays with the block from open.
    const std::optional<MarksFile> after = DemoLibrary::withoutMemos(file, {QStringLiteral("ten")});
    ASSERT_TRUE(after);
    ASSERT_EQ(after->demos.size(), 1) << "the one-block demo goes";
    EXPECT_EQ(after->demos[0].blocks, QList<DemoBlock>{block(3, "open", 0, 5)});
}

} // namespace
} // namespace vellory
