// Reading titles: word lists, chunks, camel case, the two splitters and the title pieces.
#include "fake_speller.h"
#include "songs/title_pieces.h"

namespace vellory::testing {
namespace {

using namespace TidyNamer;

TEST(NamingWordLists, SizesRolesAndLookups)
{
    // The sizes are pinned, so adding or removing a word in a list means changing its count here
    // too.
    EXPECT_EQ(fillerWords().size(), 11);
    EXPECT_EQ(musicWords().size(), 46);
    EXPECT_EQ(streetWords().size(), 37);
    EXPECT_EQ(partWords().size(), 15);
    EXPECT_EQ(takeWords().size(), 20);
    EXPECT_EQ(vibeWords().size(), 46);
    EXPECT_EQ(soundWords().size(), 61);
    // The four role lists may not overlap: a word in two of them would have two possible roles,
    // and the result would hang on which list is asked first.
    const QList<const QSet<QString> *> roles{&partWords(), &takeWords(), &vibeWords(), &soundWords()};
    for (qsizetype i = 0; i < roles.size(); ++i)
        for (qsizetype j = i + 1; j < roles.size(); ++j)
            EXPECT_FALSE(roles[i]->intersects(*roles[j])) << i << " " << j;
    // The sets hold lower-case words and compare exactly, so a caller has to lower a title word
    // before looking it up.
    EXPECT_TRUE(soundWords().contains(QString("Keys").toLower()));
    EXPECT_TRUE(fillerWords().contains(QString("UM").toLower()));
    EXPECT_TRUE(partWords().contains("riff"));
    EXPECT_TRUE(takeWords().contains("loop"));
    EXPECT_TRUE(vibeWords().contains("lofi"));
}

TEST(NamingWordLists, DatePatternsMatchAndMiss)
{
    // True when one of the patterns is found; the patterns are tried in turn and the first hit
    // ends the search.
    const auto any = [](const QString &t) {
        for (const QRegularExpression &p : datePatterns())
            if (p.match(t).hasMatch())
                return true;
        return false;
    };
    for (const char *date : {"2024-03-05", "5/3/24", "20260126", "261103", "10:42 pm", "3pm", "March 5th", "5 Mar 2025",
                             "Jul 2024", "05.11.2023", "2026 11 03", "1999", "sep 12", "12th september, 2024"})
        EXPECT_TRUE(any(date)) << date;
    // Near misses that must stay in a title: five digits, where six or eight make a date, "maybe",
    // which starts like a month, and 2100, which has four digits but is not taken as a year.
    for (const char *none : {"12345", "105", "V2", "70s", "Verse 3", "maybe 5", "2100"})
        EXPECT_FALSE(any(none)) << none;
}

TEST(TitleWords, Chunks)
{
    // The recorder's default words and any date go before the title is cut, so "New Recording 12
    // Mar 2025" leaves nothing. "Recording" without "New" stays. A curly apostrophe becomes a
    // straight one and wrapping quotes are shed, but a combining accent is left as typed and not
    // composed.
    struct Case
    {
        QString title;
        QStringList chunks;
    } cases[] = {
        {"New Recording 214", {"214"}},
        {"New Recording 12 Mar 2025", {}},
        {"2024-03-05 idea", {"idea"}},
        {"Idea 10:42 pm", {"Idea"}},
        {"3pm melody", {"melody"}},
        {"Recording 05.11.2023", {"Recording"}},
        {"Keys_Idea_Bmin_105", {"Keys", "Idea", "Bmin", "105"}},
        {"don\u2019t stop", {"don't", "stop"}},
        {"'wrapped title'", {"wrapped", "title"}},
        {"C#min riff", {"C#min", "riff"}},
        {"", {}},
        {"-- !! ..", {}},
        {"cafe\u0301/na\u00efve", {"cafe\u0301", "na\u00efve"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titleChunks(c.title), c.chunks) << c.title.toStdString();
}

TEST(TitleWords, CamelCase)
{
    // A single small letter before a capital is not enough for a cut, which keeps "iPhone" whole,
    // and one letter before a digit keeps "V2" whole.
    const std::pair<QString, QString> cases[] = {{"ChorusMelody", "Chorus Melody"}, {"BPM120", "BPM 120"},
                                                 {"iPhone", "iPhone"},             {"V2", "V2"},
                                                 {"Groove70s", "Groove 70s"},      {"2ndVerse", "2nd Verse"},
                                                 {"70sChorus", "70s Chorus"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(spaceOutCamelCase(in), out);
    // Where each join counts: two small letters before a capital, three letters before a
    // digit (any script's decimal digit, also beyond the first 65,536 code points), a digit
    // and at most two small letters before a capitalised word; each join read once.
    const std::pair<QString, QString> joins[] = {
        {"abCD", "ab CD"},       {"aB", "aB"},           {"1abCd", "1ab Cd"},       {"1abcDe", "1abc De"},
        {"12Ab", "12 Ab"},       {"ab1", "ab1"},         {"abc\u0663", "abc \u0663"}, {"\u0663Ab", "\u0663 Ab"},
        {QString::fromUcs4(U"abc\U0001D7D9"), QString::fromUcs4(U"abc \U0001D7D9")},
        {QString::fromUcs4(U"\U0001D7D9aBc"), QString::fromUcs4(U"\U0001D7D9a Bc")},
        {"\u00C0bcD", "\u00C0bc D"}, {"abcDEF1", "abc DEF 1"}, {"xyZw9Ab", "xy Zw9 Ab"}, {"a1bC2dEf", "a1bC2d Ef"},
        {"iPhone12Pro", "iPhone 12 Pro"}, {"9aaAa", "9aa Aa"}, {"tEsT", "tEsT"},  {"abCdEf", "ab CdEf"},
    };
    // In "xyZw9Ab" the cut after "xy" uses up those letters, so just "Zw" stands before the 9, one
    // letter short of a cut there; the 9 then parts from the capitalised "Ab". In "abCdEf" the
    // single "d" before "E" is too few for a second cut. The two digits beyond 65,536 are
    // surrogate pairs, so they must be read as whole code points.
    for (const auto &[in, out] : joins)
        EXPECT_EQ(spaceOutCamelCase(in), out) << in.toStdString();
}

// Adds nothing of its own; it runs the reading tests with the set-up of NamingTest under a name
// that fits them.
class TitleReading : public NamingTest
{
};

// A title of one long run gives the words a short one would, however long it is.
TEST_F(TitleReading, LongRunsGiveTheWordsOfShortOnes)
{
    // Runs this long show up a pattern or a recursion whose cost or depth grows badly with the
    // length of the title.
    const QString letters(100000, QLatin1Char('a'));
    EXPECT_EQ(titleChunks(letters), QStringList{letters});
    EXPECT_EQ(chunkWords(letters, {}, false), QStringList{letters});
    EXPECT_EQ(cleanTitleWords(letters, {}).size(), 1);

    const QString joined = QStringLiteral("VerseChorus2Bridge").repeated(20000);
    // Each repeat ends in a space in the expected text, and chopped(1) takes off the one after the
    // last "Bridge".
    EXPECT_EQ(spaceOutCamelCase(joined), QStringLiteral("Verse Chorus 2 Bridge ").repeated(20000).chopped(1));
    const QStringList words = chunkWords(joined, {}, false);
    // Four words from each of 20000 repeats make 80000; asserted before the first and last words
    // are read.
    ASSERT_EQ(words.size(), 80000);
    EXPECT_EQ(words.mid(0, 4), (QStringList{"Verse", "Chorus", "2", "Bridge"}));
    EXPECT_EQ(words.last(), QStringLiteral("Bridge"));
}

TEST_F(TitleReading, ChunkWordsPlainAndFixing)
{
    // The second argument holds the keep-words and the third says that the chunk came from a
    // hyphenated word. Tempi and filler words are dropped here, while a key such as "Bmin" passes
    // through. A joined lower-case word is split into known words even without capitals to guide
    // it.
    EXPECT_EQ(chunkWords("ChorusMelody", {}, false), (QStringList{"Chorus", "Melody"}));
    EXPECT_EQ(chunkWords("120bpm", {}, false), QStringList{});
    EXPECT_EQ(chunkWords("um", {}, false), QStringList{});
    EXPECT_EQ(chunkWords("Bmin", {}, false), QStringList{"Bmin"});
    EXPECT_EQ(chunkWords("porchlight", {}, false), (QStringList{"porch", "light"}));
    EXPECT_EQ(chunkWords("porchlight", {"porchlight"}, false), QStringList{"porchlight"}) << "a keep-word stays whole";
    EXPECT_EQ(chunkWords("PorchLight", {}, false), (QStringList{"Porch", "Light"}));
    EXPECT_EQ(chunkWords("Iamhere", {}, false), QStringList{"Iamhere"}) << "capitalised: short pieces not accepted";
    EXPECT_EQ(chunkWords("iamhere", {}, true), QStringList{"iamhere"}) << "hyphenated: short pieces not accepted";
    // Being hyphenated does not forbid a split; it asks for longer pieces, which these four are.
    EXPECT_EQ(chunkWords("sunnydaydemojazzy", {}, true), (QStringList{"sunny", "day", "demo", "jazzy"}));

    // Answers "zzz" for everything but the one typo, so a word that should not reach the speller
    // shows up as "zzz" in the result.
    const Speller fix = [](const QString &w) -> std::optional<QString> {
        if (w == "rhtyhm")
            return QString("rhythm");
        return QString("zzz");
    };
    EXPECT_EQ(chunkWordsFixingSpelling("rhtyhm", {}, false, fix), QStringList{"rhythm"});
    EXPECT_EQ(chunkWordsFixingSpelling("Snappy", {}, false, fix), QStringList{"Snappy"}) << "capitalised";
    EXPECT_EQ(chunkWordsFixingSpelling("riff", {}, false, fix), QStringList{"riff"}) << "a music word";
    EXPECT_EQ(chunkWordsFixingSpelling("rnb", {}, false, fix), QStringList{"rnb"}) << "three characters";
    EXPECT_EQ(chunkWordsFixingSpelling("rhtyhm", {}, true, fix), QStringList{"rhtyhm"}) << "hyphenated";
    EXPECT_EQ(chunkWordsFixingSpelling("rhtyhm", {"rhtyhm"}, false, fix), QStringList{"rhtyhm"}) << "a keep-word";
    EXPECT_EQ(chunkWordsFixingSpelling("w0rld", {}, false, fix), QStringList{"w0rld"}) << "not all letters";
    // A correction must be one word; an answer with a space in it is dropped and the typed word
    // stays.
    const Speller twoWords = [](const QString &) -> std::optional<QString> { return QString("some thing"); };
    EXPECT_EQ(chunkWordsFixingSpelling("somthing", {}, false, twoWords), QStringList{"somthing"});
    // An answer that differs in case alone is no correction, so the typed form is kept.
    const Speller sameWord = [](const QString &w) -> std::optional<QString> { return w.toUpper(); };
    EXPECT_EQ(chunkWordsFixingSpelling("gloop", {}, false, sameWord), QStringList{"gloop"});
    const Speller toFiller = [](const QString &) -> std::optional<QString> { return QString("umm"); };
    EXPECT_EQ(chunkWordsFixingSpelling("ummm", {}, false, toFiller), QStringList{}) << "filler after the fix";
}

TEST_F(TitleReading, SmallWordTests)
{
    // The letters are counted over all the words together: "a", "b" and "c" make three, while
    // digits add nothing.
    EXPECT_FALSE(hasThreeLetters({"Wh"}));
    EXPECT_TRUE(hasThreeLetters({"a", "b", "c"}));
    EXPECT_FALSE(hasThreeLetters({"214"}));
    EXPECT_TRUE(looksLikeStreet(titleChunks("Fern St")));
    // A street needs a name before its street word, has that word at the end and runs to fewer
    // than five words. "St" alone, a title ending in "Demo" and the five-word title each break one
    // of these.
    EXPECT_FALSE(looksLikeStreet({"St"}));
    EXPECT_FALSE(looksLikeStreet({"Main", "Street", "Demo"}));
    EXPECT_FALSE(looksLikeStreet({"a", "b", "c", "d", "rd"}));
    EXPECT_EQ(soundWord({"Talking", "Piano"}), QString("Piano"));
    EXPECT_FALSE(soundWord({"Not sure"}));
    EXPECT_FALSE(soundWord({}));
    // A word with a digit anywhere in it goes, so "70s" is dropped along with "2".
    EXPECT_EQ(wordsWithoutDigits({"Verse", "2", "70s"}), QStringList{"Verse"});
    // The tonic counts semitones up from C = 0. Its spelling depends on the mode as well: 1 is
    // "Db" in major and "C#" in minor, and 8 is "Ab" in major and "G#" in minor.
    const std::tuple<int, bool, QString> keys[] = {{11, true, "Bmin"}, {0, false, "Cmaj"}, {1, false, "Dbmaj"},
                                                   {1, true, "C#min"}, {8, false, "Abmaj"}, {8, true, "G#min"},
                                                   {10, true, "Bbmin"}, {6, false, "F#maj"}};
    for (const auto &[tonic, minor, word] : keys)
        EXPECT_EQ(keyWord(tonic, minor), word);
}

TEST_F(TitleReading, CleanTitleWords)
{
    // A counter at the end of the title is dropped. In the next title the 3 is followed by the
    // tempo, so it stays even though the tempo itself is left out.
    EXPECT_EQ(cleanTitleWords("Velvet Sky Chorus 3"), (QStringList{"Velvet", "Sky", "Chorus"}));
    EXPECT_EQ(cleanTitleWords("Verse 3 120bpm"), (QStringList{"Verse", "3"}));
}

QString shown(const QList<Piece> &pieces)
{
    // Indexed by the number of the role, so the order must match the role enum: a role added or
    // moved there has to be added or moved here.
    static const char *roles[] = {"song", "idea", "part", "take", "vibe", "sound", "key", "tempo"};
    QStringList out;
    for (const Piece &p : pieces)
        out.append(QString::fromLatin1(roles[int(p.role)]) + " [" + p.words.join(", ") + "]");
    return out.join("; ");
}

TEST_F(TitleReading, TitlePieces)
{
    // Underscores let a chunk stand alone, so "Demo_120" has a tempo, while the 120 in "Demo 120"
    // is dropped as a counter. 300 is the highest tempo taken; 301 is dropped. A leading zero
    // matters too: "Verse_03" makes the 03 a take, but "Verse_3" keeps the 3 with its part. "Am"
    // is a key between underscores and an ordinary word between spaces. A repeated word is given
    // once, ignoring case.
    const std::pair<QString, QString> cases[] = {
        {"New Recording 214", ""},
        {"", ""},
        {"Keys_Idea_Bmin_105", "sound [Keys]; idea [Idea]; key [Bmin]; tempo [105]"},
        {"velvet-sky-chorus-03", "idea [velvet, sky]; part [chorus, 03]"},
        {"Fern St", "idea [Fern, St]"},
        {"Verse_03", "part [Verse]; take [03]"},
        {"Verse 03", "part [Verse, 03]"},
        {"Verse_3", "part [Verse, 3]"},
        {"Take_05", "take [Take]; take [05]"},
        {"Demo_120", "take [Demo]; tempo [120]"},
        {"Demo 120", "take [Demo]"},
        {"Demo_300", "take [Demo]; tempo [300]"},
        {"Demo_301", "take [Demo]"},
        {"Idea_Am_90", "idea [Idea]; key [Am]; tempo [90]"},
        {"Idea Am 90", "idea [Idea, Am]"},
        {"Song_A_Verse", "idea [Song, A]; part [Verse]"},
        {"Chorus 2 Bridge", "part [Chorus, 2]; part [Bridge]"},
        {"Chorus chorus", "part [Chorus]"},
        {"ChorusMelody", "part [Chorus, Melody]"},
        {"Verse2", "part [Verse, 2]"},
        {"ChorusMelody2", "idea [Chorus, Melody, 2]"},
        {"LateNightPiano", "idea [Late, Night]; sound [Piano]"},
        {"Riff V12", "part [Riff]; take [V12]"},
        {"Recording 05.11.2023", ""},
        {"2024-03-05 idea", "idea [idea]"},
    };
    for (const auto &[title, pieces] : cases)
        EXPECT_EQ(shown(readTitle(title, {})), pieces) << title.toStdString();
    // The splitter is an argument: the call above uses the default one, and this one corrects
    // spelling. "Snappy" is capitalised and so left alone, while "rhtyhm" is corrected.
    EXPECT_EQ(shown(readTitle("Snappy rhtyhm", {}, fixingSplitter())),
              "idea [Snappy, rhythm]");
}

TEST_F(TitleReading, IdeaWordsLeaveOutDefaultsCountersKeysAndTempi)
{
    EXPECT_EQ(ideaWords("New Recording 214", {}), QStringList{});
    EXPECT_EQ(ideaWords("Keys_Idea_Bmin_105", {}), (QStringList{"Keys", "Idea"}));
    EXPECT_EQ(ideaWords("Verse 3 Cmaj 120bpm", {}), QStringList{"Verse"});
    // Without the keep-word "porchlight" would be split into "porch" and "light"; the closing 2
    // goes as a counter either way.
    EXPECT_EQ(ideaWords("porchlight 2", {"porchlight"}), QStringList{"porchlight"});
}

} // namespace
} // namespace vellory::testing
