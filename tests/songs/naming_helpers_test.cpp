// The helpers the songs model leans on: text order, safe file names, clean title words and
// date patterns, imported memo ids, former song names and per-song naming styles.
#include "songs/import_id.h"
#include "songs/safe_file_name.h"
#include "songs/text_order.h"
#include "songs/tidy_namer.h"
#include "songs_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(TextOrder, CodePointsOfTheComposedTextWithoutLocale)
{
    // Upper-case B is U+0042 and lower-case a is U+0061, so ordering by code point puts Bridge
    // first. A dictionary order would reverse the pair, and lists that break ties by name would
    // change with it.
    EXPECT_LT(compareText("Bridge", "apple"), 0) << "upper case first";
    // The left text spells its last letter as one code point and the right as e plus U+0301, four
    // units against five. Both must be composed before they are compared, or one name could count
    // as two.
    EXPECT_EQ(compareText("caf\u00e9", "cafe\u0301"), 0) << "canonically equivalent";
    EXPECT_TRUE(sameText("caf\u00e9", "cafe\u0301"));
    // Equality composes but does not fold case, so a caller that wants Cafe and cafe to match has
    // to fold them first.
    EXPECT_FALSE(sameText("Cafe", "cafe"));
    // U+1F600 lies above U+FFFD although its first UTF-16 unit lies below.
    EXPECT_LT(compareText("\uFFFD", "\U0001F600"), 0);
    EXPECT_LT(compareText("a", "ab"), 0);
}

TEST(SafeFileName, OneUsableNameForAnyText)
{
    // Two caps limit the result: 120 characters, which plain letters reach first (200 become 120),
    // and 200 bytes of UTF-8, which wider text reaches first. The thumb pair meets the byte cap
    // exactly, 25 times 8 being 200. Slashes, colons and line breaks turn into spaces, runs of
    // spaces shrink to one, and text with nothing left but dots or spaces falls back to Untitled.
    struct Case
    {
        QString in, out;
    } cases[] = {
        {"AC/DC: live", "AC DC live"},
        {"  two\n\nlines \t here ", "two lines here"},
        {"", "Untitled"},
        {". . .", "Untitled"},
        {"..", "Untitled"},
        {"ends in a dot.", "ends in a dot"},
        {QString(200, 'x'), QString(120, 'x')},
        // Hangul syllables are 3 UTF-8 bytes: the 200-byte cap keeps 66 (also under 248 decomposed).
        {QString(120, QChar(0xD55C)), QString(66, QChar(0xD55C))},
        {QString(120, QChar(0x6F22)), QString(66, QChar(0x6F22))},
        // A thumb with a skin tone is one character of 8 bytes: never cut in two.
        {QString("\U0001F44D\U0001F3FD").repeated(60), QString("\U0001F44D\U0001F3FD").repeated(25)},
        {"/", "Untitled"},
        {QString(500, 'a'), QString(120, 'a')},
        // A title with decomposed accents is written composed.
        {QString::fromUtf8("Cafe\xcc\x81 re\xcc\x81ve"), QString::fromUtf8("Caf\xc3\xa9 r\xc3\xa9ve")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(safeFileName(c.in), c.out) << c.in.left(30).toStdString();
}

TEST(TidyNamerWords, CleanTitleWords)
{
    // Words also split at underscores and inner capitals, so ChorusMelody_idea gives three.
    // Repeats are found without regard to case, and dates, tempos and the default recording title
    // drop out. A number's fate depends on the word before it: the 3 after Chorus goes, the 3
    // after Verse stays. An empty list is a valid answer.
    struct Case
    {
        QString title;
        QStringList words;
    } cases[] = {
        {"Velvet Sky Chorus 3", {"Velvet", "Sky", "Chorus"}},
        {"sunny day demo jazzy", {"Sunny", "Day", "Demo", "Jazzy"}},
        {"chorus Chorus 120bpm", {"Chorus"}},
        {"New Recording 12 Mar 2025", {}},
        {"Verse 3 120bpm", {"Verse", "3"}},
        {"New Recording", {}},
        {"ChorusMelody_idea", {"Chorus", "Melody", "Idea"}},
        {"2024-03-05 um riff", {"Riff"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TidyNamer::cleanTitleWords(c.title), c.words) << c.title.toStdString();
}

TEST(TidyNamerWords, DatePatternsMatchOnlyAtWordEdges)
{
    // Gives the positions, counted from 1, of the patterns that match somewhere in the text. The
    // numbers expected below therefore depend on the order of datePatterns(): putting a new
    // pattern in the middle shifts them.
    auto matching = [](const QString &text) {
        QList<int> hits;
        for (int i = 0; i < TidyNamer::datePatterns().size(); ++i)
            if (TidyNamer::datePatterns()[i].match(text).hasMatch())
                hits.append(i + 1);
        return hits;
    };
    EXPECT_TRUE(matching("20260126").contains(3));
    // A run of five digits is no date, nor are the three below, although 2025 alone is read as a
    // year.
    EXPECT_TRUE(matching("12345").isEmpty());
    EXPECT_EQ(matching("2025"), QList<int>{10});
    EXPECT_TRUE(matching("105").isEmpty());
    EXPECT_TRUE(matching("Idea 10:42 PM").contains(5)) << "case-insensitive";
    EXPECT_TRUE(matching("march 5th jam").contains(8));
}

TEST(ImportedMemoIDs, OnlyTheLeadingSourceFolderIsTakenOff)
{
    const QUuid source("{7f1c2a3b-0000-4000-8000-00000000abcd}");
    const QString prefix = "import:7F1C2A3B-0000-4000-8000-00000000ABCD:";
    // The prefix holds the source's UUID in upper case and without braces. Ids are compared as
    // text, so another spelling of the same UUID would no longer match ids made earlier.
    EXPECT_EQ(importIDPrefix(source), prefix);
    EXPECT_EQ(importedMemoID(source, "/music/demos", "/music/demos/song.m4a"), prefix + "/song.m4a");
    // A trailing slash on the folder must not change the id: the rest of the path still begins
    // with a slash, as in the line before.
    EXPECT_EQ(importedMemoID(source, "/music/demos/", "/music/demos/a/b.m4a"), prefix + "/a/b.m4a");
    // The folder's path again deeper down, or as the start of a longer name, stays.
    const QString deep = importedMemoID(source, "/a", "/a/b/a/c.m4a");
    // If each "/a" were taken out, "/a/b/a/c.m4a" would also shrink to "/b/c.m4a", and two
    // different files would share one id.
    const QString shallow = importedMemoID(source, "/a", "/a/b/c.m4a");
    EXPECT_EQ(deep, prefix + "/b/a/c.m4a");
    EXPECT_NE(deep, shallow);
    EXPECT_EQ(importedMemoID(source, "/music", "/music/musical.m4a"), prefix + "/musical.m4a");
    // A file outside the source folder keeps its whole path after the prefix.
    EXPECT_EQ(importedMemoID(source, "/elsewhere", "/music/x.m4a"), prefix + "/music/x.m4a");
}

using SongRenamesTest = SongsTest;

TEST_F(SongRenamesTest, NamesWorthRememberingAndWordRuns)
{
    // The default name is refused in any case, and so are very short names: "a b" fails with three
    // characters including its space, "Ox 2" passes with four. Only the exact default is refused,
    // so "New song two" counts as a real name.
    EXPECT_FALSE(isWorthRemembering("New song"));
    EXPECT_FALSE(isWorthRemembering("NEW SONG"));
    EXPECT_FALSE(isWorthRemembering("Ox"));
    EXPECT_FALSE(isWorthRemembering("a b"));
    EXPECT_TRUE(isWorthRemembering("Ox 2"));
    EXPECT_TRUE(isWorthRemembering("New song two"));

    // The first text's words must appear in the second side by side and in the same order,
    // ignoring case and with underscores as word breaks. An empty first text matches nothing, and
    // a run longer than the text cannot fit.
    EXPECT_TRUE(containsWordRun("Keep Falling", "keep_falling_verse"));
    EXPECT_FALSE(containsWordRun("Keep Falling", "falling keep"));
    EXPECT_FALSE(containsWordRun("", "anything"));
    EXPECT_FALSE(containsWordRun("a b c", "a b"));
}

TEST_F(SongRenamesTest, FormerNamesAreKeptOnceNewestLastAndSaved)
{
    const QUuid id = songID("Song");
    SongRenames &renames = SongRenames::shared();
    renames.remember(id, "Porch Light");
    renames.remember(id, "Harbour");
    // Names are matched without regard to case. The list goes from Porch Light, Harbour to
    // Harbour, porch light: the older spelling leaves its place and the new one goes to the end.
    // The default name that follows is not added.
    renames.remember(id, "porch light");
    renames.remember(id, "New song");
    EXPECT_EQ(renames.formerNames(id), (QStringList{"Harbour", "porch light"}));
    // With the shared object reset, the next shared() has to read the saved names, so the checks
    // below call it again instead of using the reference taken above.
    SongRenames::resetSharedForTesting();
    EXPECT_EQ(SongRenames::shared().formerNames(id), (QStringList{"Harbour", "porch light"}));
    EXPECT_TRUE(SongRenames::shared().formerNames(songID("Other")).isEmpty());
}

using SongNamingTest = SongsTest;

TEST_F(SongNamingTest, OwnStylesAreStoredByRawTextAndSavedOnChange)
{
    const QUuid id = songID("Song");
    SongNaming &naming = SongNaming::shared();
    // The spy is set up before the first call, so the single signal expected below covers all
    // three setStyle calls: clearing a missing entry and repeating the same style both stay
    // silent.
    QSignalSpy revision(&naming, &SongNaming::revisionChanged);
    EXPECT_FALSE(naming.style(id));
    naming.setStyle(std::nullopt, id);
    EXPECT_FALSE(dataExists("songnaming.json")) << "setting none for a song without an entry writes nothing";

    naming.setStyle(NamingScheme::plainWords, id);
    naming.setStyle(NamingScheme::plainWords, id);
    EXPECT_EQ(revision.count(), 1);
    EXPECT_EQ(naming.style(id), NamingScheme::plainWords);
    // Entries are keyed by the song's UUID in upper case without braces, the same form the import
    // ids use.
    const QString key = id.toString(QUuid::WithoutBraces).toUpper();
    const QMap<QString, QString> saved{{key, "plainWords"}};
    using Styles = QMap<QString, QString>;
    EXPECT_EQ(loadStateFile<Styles>("songnaming.json"), saved);

    // A text that names no style reads as none, and setting none clears it.
    const QMap<QString, QString> oldStyle{{key, "songPartTake"}};
    // Writes the file behind the live object's back; only the reset below makes the text get read.
    saveStateFile(oldStyle, "songnaming.json");
    SongNaming::resetSharedForTesting();
    EXPECT_FALSE(SongNaming::shared().style(id));
    // The style already reads as none here, yet the stored text must still go. A check that
    // compared only the readable style would see no change and leave songPartTake in the file.
    SongNaming::shared().setStyle(std::nullopt, id);
    const auto cleared = loadStateFile<Styles>("songnaming.json");
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(cleared->isEmpty());
}

} // namespace
} // namespace vellory::testing
