// NameWords: the case-keeping split, re-casing for a naming style, swapping a song's name in
// a title, and finding the song a title names.
#include "songs/name_words.h"
#include "songs_fixture.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(NameWordsSplit, WordsKeepTheirCharactersAndCase)
{
    struct Case
    {
        QString name;
        QStringList words;
    } cases[] = {
        {"Harbour_Verse_MelodyChords_2", {"Harbour", "Verse", "Melody", "Chords", "2"}},
        {"Harbour70s  idea__V2", {"Harbour", "70s", "idea", "V2"}},
        {"14MapleAve 3rd take iPhone DnB", {"14", "Maple", "Ave", "3rd", "take", "iPhone", "DnB"}},
        {"Caf\u00e9Chorus\U0001F525Id\u00e9e", {"Caf\u00e9", "Chorus", "\U0001F525", "Id\u00e9e"}},
        {"ChorusV2 don't stop (demo) 70sVibe", {"Chorus", "V2", "don't", "stop", "(demo)", "70s", "Vibe"}},
        {"92bpm 2D idea#3 +3 ABCDEfgh", {"92", "bpm", "2D", "idea#3", "+3", "ABCDEfgh"}},
        {"Cafe\u0301Chorus", {"Cafe\u0301", "Chorus"}}, // an accent that follows its letter stays with it
        {"", {}},
        {"_ - \u2013\u2014 ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NameWords::words(c.name), c.words) << c.name.toStdString();
}

TEST(NameWordsSplit, KindsOfCharacters)
{
    using NameWords::Kind;
    EXPECT_EQ(NameWords::kindOf("\U0001F525"), Kind::sign);
    EXPECT_EQ(NameWords::kindOf("\u00a9"), Kind::sign) << "an other symbol";
    EXPECT_EQ(NameWords::kindOf("#"), Kind::mark) << "a keycap base below U+2000";
    EXPECT_EQ(NameWords::kindOf("'"), Kind::mark);
    EXPECT_EQ(NameWords::kindOf("\u0663"), Kind::digit) << "any numeric character";
    EXPECT_EQ(NameWords::kindOf("\u00c9"), Kind::upper);
    EXPECT_EQ(NameWords::kindOf("\u00e9"), Kind::lower);
}

TEST(NameWordsRestyle, EveryStyleOfTheTable)
{
    struct Case
    {
        QString name, lowercase, plainWords, songPartKeyBPM;
    } cases[] = {
        {"Harbour_Verse_MelodyChords_2", "harbour-verse-melody-chords-2", "Harbour Verse Melody Chords 2",
         "Harbour_Verse_MelodyChords_2"},
        {"harbour-verse-melody-chords-2", "harbour-verse-melody-chords-2", "harbour verse melody chords 2",
         "Harbour_Verse_Melody_Chords_2"},
        {"harbourVerseIdea", "harbour-verse-idea", "harbour Verse Idea", "HarbourVerseIdea"},
        {"Harbour70sChorus", "harbour-70s-chorus", "Harbour 70s Chorus", "Harbour70sChorus"},
        {"Take V2 final", "take-v2-final", "Take V2 final", "Take_V2_Final"},
        {"idea__double__underscore", "idea-double-underscore", "idea double underscore", "Idea_Double_Underscore"},
        {"\U0001F525 chorus idea", "\U0001F525-chorus-idea", "\U0001F525 chorus idea", "\U0001F525_Chorus_Idea"},
        {"Caf\u00e9 del Mar d\u00e9mo", "caf\u00e9-del-mar-d\u00e9mo", "Caf\u00e9 del Mar d\u00e9mo",
         "Caf\u00e9_Del_Mar_D\u00e9mo"},
        {"New Recording 12", "new-recording-12", "New Recording 12", "New_Recording_12"},
        {"14MapleAve3", "14-maple-ave-3", "14 Maple Ave 3", "14MapleAve3"},
        {"verse2-take3", "verse-2-take-3", "verse 2 take 3", "Verse2_Take3"},
        {"HARBOUR MOOD", "harbour-mood", "HARBOUR MOOD", "HARBOUR_MOOD"},
        {"harbour-mood-chorus-03", "harbour-mood-chorus-03", "harbour mood chorus 03", "Harbour_Mood_Chorus_03"},
        {"Harbour_VocalMelody_Upbeat", "harbour-vocal-melody-upbeat", "Harbour Vocal Melody Upbeat",
         "Harbour_VocalMelody_Upbeat"},
        {"a", "a", "a", "A"},
        {"  spaced   out  ", "spaced-out", "spaced out", "Spaced_Out"},
        {"Don't Stop (demo)", "don't-stop-(demo)", "Don't Stop (demo)", "Don't_Stop_(demo)"},
        {"ChorusV2_idea#3", "chorus-v2-idea#3", "Chorus V2 idea#3", "ChorusV2_Idea#3"},
        {"3rd take 2x faster 70sVibe", "3rd-take-2x-faster-70s-vibe", "3rd take 2x faster 70s Vibe",
         "3rd_Take_2x_Faster_70sVibe"},
        {"\u00c9lan_\u00dcn\u00efcode\u2013dash\u2014test", "\u00e9lan-\u00fcn\u00efcode-dash-test",
         "\u00c9lan \u00dcn\u00efcode dash test", "\u00c9lan_\u00dcn\u00efcode_Dash_Test"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NameWords::restyle(c.name, NamingScheme::lowercase), c.lowercase) << c.name.toStdString();
        EXPECT_EQ(NameWords::restyle(c.name, NamingScheme::plainWords), c.plainWords) << c.name.toStdString();
        EXPECT_EQ(NameWords::restyle(c.name, NamingScheme::songPartKeyBPM), c.songPartKeyBPM) << c.name.toStdString();
    }
}

TEST(NameWordsSwap, TheOldSongNameGivesWayToTheNew)
{
    struct Case
    {
        QString title, oldName;
        std::optional<QString> result;
    } cases[] = {
        {"Harbour70s_Verse_2", "Harbour 70s", "KeepFalling_Verse_2"},
        {"Harbour_70s_Chorus", "Harbour 70s", "Keep_Falling_Chorus"},
        {"harbour-70s-bridge-idea", "Harbour 70s", "keep-falling-bridge-idea"},
        {"Idea for Harbour 70s take 3", "Harbour 70s", "Idea for Keep Falling take 3"},
        {"HARBOUR 70S TAKE", "Harbour 70s", "KEEP FALLING TAKE"},
        {"Maple St 2", "Harbour 70s", std::nullopt},
        {"Harbour_Verse_2", "Harbour", "Keep_Falling_Verse_2"},
        {"Harbour", "Harbour", "Keep Falling"},
        {"Keep Falling 2", "Keep Falling", std::nullopt}, // nothing would change
        {"Harbour 2", "", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NameWords::swapSongName(c.title, c.oldName, "Keep Falling"), c.result) << c.title.toStdString();
}

TEST(NameWordsSongInTitle, TheLongestSongNameAtTheStartWins)
{
    const QUuid porch = songID("Porch"), porchLight = songID("Porch Light"), other = songID("Other");
    const QList<std::pair<QUuid, QString>> songs{
        {porch, "Porch"}, {porchLight, "Porch Light"}, {songID("New song"), "New song"}, {songID("Ox"), "Ox"}};
    struct Case
    {
        QString title;
        std::optional<QUuid> song;
    } cases[] = {
        {"Porch Light 2", porchLight},
        {"porch_take", porch},
        {"New Song 3", std::nullopt}, // "New song" never matches
        {"Ox 2", std::nullopt},       // too short a name
        {"Fern St", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NameWords::songInTitle(c.title, songs), c.song) << c.title.toStdString();

    const QList<std::pair<QUuid, QString>> tie{{porch, "Porch"}, {other, "porch"}};
    EXPECT_EQ(NameWords::songInTitle("Porch 2", tie), std::nullopt) << "two songs tie for the longest";
}

} // namespace
} // namespace vellory::testing

namespace vellory::testing {
namespace {

TEST(NameWordsTake, BaseAndTakeNumber)
{
    struct Case
    {
        QString name;
        QString base;
        std::optional<qint64> take;
    } cases[] = {
        {"KeepFalling_VocalMelody_05", "keep falling vocal melody", 5},
        {"keep-falling-vocal-melody-6", "keep falling vocal melody", 6},
        {"KeepFalling_Verse_Dmin_92bpm", "keep falling verse", std::nullopt},
        {"Keep Falling Bridge", "keep falling bridge", std::nullopt},
        {"7", "7", std::nullopt},
        {"Chorus 2024", "chorus 2024", std::nullopt},
        {"Verse F#m Bbmaj Am 3", "verse", 3},
        {"Verse 92 bpm 2", "verse", 2},
        {"slow bpm 4", "slow", 4}, // a tempo word after a word that is no number leaves it
        {"Take12Final", "take 12 final", std::nullopt},
        {"Take12", "take", 12},
        {"Chorus +3", "chorus", 3},
        {"Chorus -3", "chorus", 3}, // the hyphen separates
        {"Chorus \u0663", "chorus \u0663", std::nullopt}, // only the digits 0 to 9 make a take
        {"\U0001F525 chorus 2", "\U0001F525 chorus", 2},
        {"\u30b5\u30d3 2", "\u30b5\u30d3", 2},
        {"Cafe\u0301 2", "cafe\u0301", 2},
        {"Verse 99999999999999999999", "verse 99999999999999999999", std::nullopt},
        {"\U0001F525\U0001F3B8", "\U0001F525\U0001F3B8", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const NameWords::Take t = NameWords::parseTake(c.name);
        EXPECT_EQ(t.base, c.base);
        EXPECT_EQ(t.number, c.take);
    }
}

TEST(NameWordsTake, OddTitlesGiveNoTakeAndNoCrash)
{
    const QString lone = QString(QChar(0xD800)) + QStringLiteral(" 3") + QChar(0xDC00);
    EXPECT_FALSE(NameWords::parseTake(lone).number.has_value());
    const QString huge = QString(10'000, QLatin1Char('a')) + QStringLiteral(" 2");
    EXPECT_EQ(NameWords::parseTake(huge).number, 2);
}

TEST(NameWordsTake, TitleKeyDropsTheCounter)
{
    struct Case
    {
        QString title;
        std::optional<QString> key;
    } cases[] = {
        {"Idea 4", "idea"},
        {"New Recording 12", "new recording"},
        {"Idea4", "idea4"},
        {"idea_4", std::nullopt},
        {" 12", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dropTrailingNumber(c.title), c.key) << c.title.toStdString();
}

} // namespace
} // namespace vellory::testing
