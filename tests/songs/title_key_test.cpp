// The title rules: words, leading keys, take words, trimming, shared names, and the sorter.
#include "songs/name_words.h"
#include "songs/song_sorter.h"
#include "songs/sort_examples.h"
#include "songs/title_key.h"
#include "songs_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(TitleKeys, NameWordsSplitAsTheRulesSay)
{
    // A join is cut where a small letter meets a capital and where a letter meets a digit, but not
    // where a digit meets a letter: "Take12Final" gives "take" and "12final", and "70s" stays
    // whole. A run of capitals is not cut, so "ABCDemo" is one word. Hyphens and apostrophes stay
    // inside a word and are shed at its edges.
    struct Case
    {
        QString title;
        QStringList words;
    } cases[] = {
        {"PorchLight_Beat_VocalMelody", {"porch", "light", "beat", "vocal", "melody"}},
        {"ABCDemo", {"abcdemo"}},
        {"Take12Final", {"take", "12final"}},
        {"70s", {"70s"}},
        {"V2", {"v", "2"}},
        {"iPhone idea", {"i", "phone", "idea"}},
        {"Chorus__Riff", {"chorus", "riff"}},
        {"--Intro!!", {"intro"}},
        {"#1", {"1"}},
        {"!!!", {}},
        {"", {}},
        {"Thought You'd Notice", {"thought", "you'd", "notice"}},
        {"pre-chorus", {"pre-chorus"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nameWords(c.title), c.words) << c.title.toStdString();
}

TEST(TitleKeys, LeadWordTakesTheFirstWordOrASmallWordAndTheNext)
{
    // The key decides which titles the sorter puts together. A small word such as "the", "my" or
    // "new" is too common to be a key, so it takes the next word along: "The Long Way" gives "the
    // long". "The" alone has no next word and gives no key, and neither does the recorder's
    // default title.
    struct Case
    {
        QString title;
        std::optional<QString> key;
    } cases[] = {
        {"New Recording 12", std::nullopt}, {"New Song 3", "new song"},   {"The", std::nullopt},
        {"Voice Memo 14", "voice memo"},     {"2024 jam", "2024"},        {"Porch Light 2", "porch"},
        {"!!!", std::nullopt},               {"The Long Way", "the long"}, {"my song idea", "my song"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(leadWord(nameWords(c.title)), c.key) << c.title.toStdString();
}

TEST(TitleKeys, EditDistanceCountsOneSwapOfNeighboursAsOneStep)
{
    // Swapped neighbours cost one step, so "meldoy" is 1 from "melody" and not 2. A swapped pair
    // is not edited again afterwards: "ca" to "abc" costs 3, where swapping and then inserting
    // between the two letters would cost 2.
    struct Case
    {
        QString a, b;
        int distance;
    } cases[] = {
        {"vocalmeldoy", "vocalmelody", 1}, {"", "abc", 3}, {"abc", "", 3}, {"melodie", "melody", 2},
        {"kitten", "sitting", 3},          {"ca", "abc", 3}, {"same", "same", 0},
        {"cafe\u0301", "caf\u00e9", 0}, // canonically the same text
    };
    for (const Case &c : cases)
        EXPECT_EQ(editDistance(c.a, c.b), c.distance) << c.a.toStdString() << " / " << c.b.toStdString();
}

TEST(TitleKeys, TakeWordsAllowTyposOnlyInTheLongerWords)
{
    // "vocls" is one step from "vocals" and still counts. "melodie" is two steps from "melody" and
    // does not. Short words must match exactly, so "beats", "riffs" and "takes" fail though they
    // are one letter longer than common words.
    struct Case
    {
        QString word;
        bool take;
    } cases[] = {
        {"vocals", true}, {"vocls", true},  {"melodie", false}, {"chord", true},  {"beats", false},
        {"riffs", false}, {"demo", true},   {"vocalmeldoy", true}, {"song", false}, {"takes", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isTakeWord(c.word), c.take) << c.word.toStdString();
}

TEST(TitleKeys, TrimmingDropsCountersVersionMarksAndTakeWordsFromTheEnd)
{
    // Words go from the end while they say nothing about the song. In {"demo", "song", "v", "2"}
    // the 2 goes first, which lets the "v" before it go as a version mark, and "song" ends the
    // trimming. The last word left stays whatever it is, as {"take", "2"} and {"2"} show.
    struct Case
    {
        QStringList in, out;
    } cases[] = {
        {{"demo", "song", "v", "2"}, {"demo", "song"}},
        {{"take", "2"}, {"take"}},
        {{"untitled", "vocal", "melody"}, {"untitled", "vocal"}},
        {{"porch", "light", "v"}, {"porch", "light", "v"}}, // no number dropped just before
        {{"spare", "key", "instrumental", "v", "1"}, {"spare", "key", "instrumental"}},
        {{}, {}},
        {{"2"}, {"2"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trimTrailingWords(c.in), c.out) << c.in.join(' ').toStdString();
}

TEST(TitleKeys, TitleWordsTakeTheFirstPieceWhenItHoldsEnoughWords)
{
    // The piece before the first underscore, "SpareKey", holds two words and stands for the title.
    // "Untitled" holds one, which is too few, so the whole title is read. A title without
    // underscores is read whole too, counter included.
    EXPECT_EQ(titleWords("SpareKey_Instrumental_V1"), (QStringList{"spare", "key"}));
    EXPECT_EQ(titleWords("Untitled_Vocal_Melody"), (QStringList{"untitled", "vocal", "melody"}));
    EXPECT_EQ(titleWords("Porch Light 2"), (QStringList{"porch", "light", "2"}));
}

TEST(TitleKeys, SharedNamesOfTitles)
{
    // Separators matter as well as words: "Harbour_VocalMelody_Upbeat" gives "Harbour", while the
    // spaced "Harbour upbeat melody" loses just its last word. The Juniper titles agree on their
    // first word and then part at "70s" and "vocal". Titles that differ in the first word share no
    // name and give an empty string, as an empty list does.
    struct Case
    {
        QStringList titles;
        QString common;
    } cases[] = {
        {{"SpareKey_Instrumental_V1", "SpareKey_Instrumental_V2"}, "Spare Key"},
        {{"Soft Gold Motel Beat Vocalmelody"}, "Soft Gold Motel"},
        {{"Thought You'd Notice Vocalmeldoy"}, "Thought You'd Notice"},
        {{"PorchLight_Beat_VocalMelody", "PorchLight_Beat_VocalMelody_V2"}, "Porch Light"},
        {{"Harbour_VocalMelody_Upbeat", "Harbour_VocalMelody_Upbeat_V2"}, "Harbour"},
        {{"Harbour upbeat melody", "Harbour upbeat melody 2"}, "Harbour Upbeat"},
        {{"Juniper70s_Talking", "Juniper70s_VocalHum", "Juniper_VocalScat_Melody"}, "Juniper"},
        {{"Blue sky", "Red sky"}, ""},
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(commonNameKey(c.titles), c.common) << c.titles.join(" | ").toStdString();

    // This reads past the first piece and keeps "Vocal Melody Upbeat", which commonNameKey leaves
    // out for the same titles.
    EXPECT_EQ(wholeTitleNameKey({"Harbour_VocalMelody_Upbeat", "Harbour_VocalMelody_Upbeat_V2"}),
              "Harbour Vocal Melody Upbeat");
    const QStringList untitled{"Untitled_Vocal_Melody", "Untitled_Vocal_Melody_V2"};
    // "Untitled" is no use as a name by itself, so here commonNameKey gives the whole-title
    // answer.
    EXPECT_EQ(commonNameKey(untitled), wholeTitleNameKey(untitled));
    // The shared words stop at the first difference, here 2 against 3, so the counters drop out
    // without any trimming.
    EXPECT_EQ(commonLeadingWords({"Porch Light 2", "Porch Light 3"}), "Porch Light");
    EXPECT_EQ(titleCased({"\u00dfe", "you'd"}), "SSe You'd") << "full upper-casing of the first character";
}

// Ids are the positions in the list, so an expected "4" below means the fifth title given.
SortState groupTitles(const QStringList &titles)
{
    QList<SongSorter::Input> inputs;
    for (qsizetype i = 0; i < titles.size(); ++i)
        inputs.append({QString::number(i), titles[i]});
    return SongSorter::group(inputs);
}

TEST(SongSorterGroup, TheFourteenTitleExamples)
{
    const SortState result = groupTitles({"Juniper", "Juniper 2", "Juniper 3",                         // 0-2
                                          "Harbour_BridgeMelody", "Harbour70s_ChorusMelody",            // 3, 4
                                          "Harbour70s_ChorusMelody_V2",                                 // 5
                                          "Marlow upbeat melody", "Marlow upbeat melody 2",             // 6, 7
                                          "Paper Fox Go", "The Long Way", "The Long Way 2", "The",      // 8-11
                                          "Velvet_Vocalmelody", "Velvet_Vocalmelody 2"});               // 12, 13
    // Collected by name into sets, so this test does not depend on the order of songs or of memos
    // within a song; the tests after it check the memo order.
    QMap<QString, QSet<QString>> songs;
    for (const Song &s : result.songs) {
        songs.insert(s.name, QSet<QString>(s.memoIDs.cbegin(), s.memoIDs.cend()));
        EXPECT_EQ(s.keys.size(), 1);
        EXPECT_FALSE(s.keepEmpty.has_value());
    }
    // "Harbour70s" is cut before its digits, so 4 and 5 share the key "harbour" with 3. "Paper Fox
    // Go" is alone with its key and makes no song, and "The" has no key at all.
    const QMap<QString, QSet<QString>> expected{{"Juniper", {"0", "1", "2"}},
                                                {"Harbour", {"3", "4", "5"}},
                                                {"Marlow Upbeat", {"6", "7"}},
                                                {"The Long Way", {"9", "10"}},
                                                {"Velvet", {"12", "13"}}};
    EXPECT_EQ(songs, expected);
    EXPECT_EQ(result.looseIDs, (QStringList{"11", "8"})) << "the keyless title first, then the lone key";
    EXPECT_EQ(result.rulesVersion, 3);
    EXPECT_FALSE(result.notThis.has_value());
}

TEST(SongSorterGroup, FirstPieceExample)
{
    const SortState result = groupTitles({"Harbour_VocalMelody_Upbeat", "Harbour_VocalMelody_Upbeat_V2"});
    ASSERT_EQ(result.songs.size(), 1);
    EXPECT_EQ(result.songs[0].name, "Harbour");
    // Here the order counts: a song lists its memos as they came in.
    EXPECT_EQ(result.songs[0].memoIDs, (QStringList{"0", "1"}));
}

TEST(SongSorterGroup, LooseOrderAndSmallGroups)
{
    // One title is not enough for a song, even when it has a key; the second "Demo" below makes
    // the group.
    EXPECT_TRUE(groupTitles({"Demo 1"}).songs.isEmpty());
    EXPECT_EQ(groupTitles({"Demo 1"}).looseIDs, QStringList{"0"});

    const SortState two = groupTitles({"Demo 1", "Demo 2"});
    ASSERT_EQ(two.songs.size(), 1);
    EXPECT_EQ(two.songs[0].name, "Demo");
    EXPECT_EQ(two.songs[0].keys, QStringList{"demo"});

    // Keyless memos first, then lone key holders in the order their keys first appeared.
    const SortState mixed = groupTitles({"Zebra", "New Recording 1", "Apple", "Zebra 2", "Mango", "!!!"});
    // "New Recording 1" and "!!!" have no key, which puts 1 and 5 first. Zebra has two holders and
    // becomes a song, so Apple and Mango are left as lone keys 2 and 4.
    EXPECT_EQ(mixed.looseIDs, (QStringList{"1", "5", "2", "4"}));
    ASSERT_EQ(mixed.songs.size(), 1);
    EXPECT_EQ(mixed.songs[0].memoIDs, (QStringList{"0", "3"}));

    const SortState empty = groupTitles({});
    EXPECT_TRUE(empty.songs.isEmpty());
    EXPECT_TRUE(empty.looseIDs.isEmpty());
    EXPECT_EQ(empty.rulesVersion, 3);

    const SortState mine = groupTitles({"my song idea", "my song take 2"});
    ASSERT_EQ(mine.songs.size(), 1);
    // "my" is a small word, so both titles get the key "my song". The name stops there because
    // "idea" and "take" differ.
    EXPECT_EQ(mine.songs[0].name, "My Song");
}

TEST(SongSorterGroup, TheLaunchExampleSetsHold)
{
    // Both functions answer with one yes or no and do not say which title failed; the tests above
    // give that detail for the cases they share.
    EXPECT_TRUE(firstPieceExamplesHold());
    EXPECT_TRUE(sortExamplesHold());
}

} // namespace
} // namespace vellory::testing
