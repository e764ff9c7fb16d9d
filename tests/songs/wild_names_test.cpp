// Known words, run-together splitting, wild-name kinds, and styling, judging and mending
// names.
#include "fake_speller.h"
#include "songs/known_words.h"
#include "songs/name_judging.h"

namespace vellory::testing {
namespace {

using namespace WildNames;

class KnownWords : public NamingTest
{
};

TEST_F(KnownWords, RunTogetherWordsSplitByTheCheapestCover)
{
    // nullopt means the word is left whole. A split must cover the entire word with known words,
    // so vocalmeloy, with its unknown tail, fails. chordsand also reads as chords plus and; the
    // costs decide for chord plus sand. Pieces keep the case of the input, and a digit, space,
    // apostrophe or accented letter rules a split out.
    const std::pair<QString, std::optional<QStringList>> cases[] = {
        {"sunnydaydemojazzy", QStringList{"sunny", "day", "demo", "jazzy"}},
        {"PorchLight", QStringList{"Porch", "Light"}},
        {"chordsand", QStringList{"chord", "sand"}},
        {"iamhere", QStringList{"i", "am", "here"}},
        {"vocalmeloy", std::nullopt},
        {"zqxvbnorp", std::nullopt},
        {"Chorus", std::nullopt},
        {"abcd", std::nullopt},
        {"sunnydaydemojazzysunnydaydemojazzysunnydaydemojaz", std::nullopt}, // 49 letters
        {"sunny2day", std::nullopt},
        {"sunny day", std::nullopt},
        {"don'tstop", std::nullopt},
        {"caf\u00e9day", std::nullopt},
    };
    for (const auto &[word, pieces] : cases)
        EXPECT_EQ(splitRunTogether(word), pieces) << word.toStdString();
    // 48 letters still split.
    EXPECT_TRUE(splitRunTogether(QString("sunnyday").repeated(6)));
}

TEST_F(KnownWords, AnEnglishWordIsNeverTakenApart)
{
    // chordsand splits in the test above. Once the checker accepts it as English it stays whole.
    // The word is added before the first question because answers are remembered.
    speller->english.insert("chordsand");
    EXPECT_FALSE(splitRunTogether("chordsand"));
}

TEST_F(KnownWords, KnownAndEnglishWordsAskTheCheckerOnce)
{
    EXPECT_TRUE(isKnownWord("zqx", {}));
    EXPECT_TRUE(isKnownWord("Chorus", {}));
    EXPECT_TRUE(isKnownWord("porchlight", {"porchlight"}));
    EXPECT_TRUE(isKnownWord("mellotron", {})) << "a music word";
    EXPECT_EQ(speller->checks, 0);
    EXPECT_FALSE(isKnownWord("zqxvbnorp", {}));
    EXPECT_EQ(speller->checks, 1);
    // isEnglishWord shares the answer that isKnownWord stored, so the count stays at 1. A stored
    // no counts as an answer too.
    EXPECT_FALSE(isEnglishWord("zqxvbnorp"));
    EXPECT_EQ(speller->checks, 1);
    EXPECT_EQ(SpellMemo::cachedWordCheck("zqxvbnorp"), false);
    speller->english.insert("zqxvbnorp");
    // Without this call the stored no would outlive the change to the speller's word list.
    SpellMemo::forgetAnswers();
    EXPECT_TRUE(isKnownWord("zqxvbnorp", {}));
}

class Kinds : public NamingTest
{
};

TEST_F(Kinds, WildNamesByKind)
{
    // nullopt means the name is not wild. Tidy names joined by underscores pass even with a year
    // or version in them, and an unknown word such as Zorbanite does not make a name wild. Real
    // words do not rescue one either: 12 Mar chorus idea is still a date name.
    const std::pair<QString, std::optional<Kind>> cases[] = {
        {"New Recording 12", Kind::plain},
        {"20260126", Kind::plain},
        {"12_3", Kind::plain},
        {"VelvetSky_Chorus_03", std::nullopt},
        {"PorchLight_Dark_KeysVocals", std::nullopt},
        {"porchlight_chorus_v2", std::nullopt},
        {"PorchLight_Chorus_2026_V2", std::nullopt},
        {"Marlow_VocalMelody_Upbeat", std::nullopt},
        {"Marlow_VocalMelody_Upbeat_V2", std::nullopt},
        {"Harbour70s_Talking", std::nullopt},
        {"Marlow_MemoryLane", std::nullopt},
        {"Fern St 3", Kind::place},
        {"12 Mar chorus idea", Kind::date},
        {"sunnydaydemojazzy", Kind::jumbled},
        {"zqxvbnorp idea", std::nullopt},
        {"Porch Light chorus", std::nullopt},
        {"Petrol Money verse 2", std::nullopt},
        {"walk home chorus", std::nullopt},
        {"FleetwoodMac", std::nullopt},
        {"Zorbanite", std::nullopt},
    };
    for (const auto &[n, k] : cases)
        EXPECT_EQ(kind(n, false, {}), k) << n.toStdString();
    EXPECT_EQ(kind("Juniper 2", true, {}), Kind::place);
    EXPECT_EQ(kindFromRaw("jumbled"), Kind::jumbled);
    EXPECT_FALSE(kindFromRaw("messy"));
    EXPECT_EQ(rawValue(Kind::place), "place");
}

TEST_F(Kinds, SpellFixesCanMakeANameJumbled)
{
    // The inner lambda copies from and to because the splitter is used after oneFix has returned,
    // when references to its parameters would dangle.
    const auto oneFix = [](QString from, QString to) {
        return TidyNamer::fixingSplitter([from, to](const QString &w) -> std::optional<QString> {
            if (w == from)
                return to;
            return std::nullopt;
        });
    };
    // The fix is what makes this name jumbled here: kind finds nothing wild in the same text.
    // kindLooseSplit gets to jumbled without being handed a fix.
    EXPECT_EQ(classify("Snappy rhtyhm", false, {}, oneFix("rhtyhm", "rhythm")), Kind::jumbled);
    EXPECT_FALSE(classify("porchfm chordsand vocalmeloy", false, {}, oneFix("porchfm", "porches")));
    EXPECT_EQ(kindLooseSplit("Snappy rhtyhm", false, {}), Kind::jumbled);
    EXPECT_FALSE(kind("Snappy rhtyhm", false, {}));
}

TEST_F(Kinds, NameTests)
{
    EXPECT_EQ(words("VocalMelody2"), (QStringList{"Vocal", "Melody", "2"}));
    EXPECT_EQ(words("ByeByeBaby"), (QStringList{"Bye", "Bye", "Baby"}));
    EXPECT_EQ(squash("Fern St. #4 \u00e9"), "FernSt4\u00e9");
    // tidyKey ignores separators and a counter at the end, so Fern St 4 equals FernSt. A musical
    // key such as Dmaj is content and keeps two names apart.
    EXPECT_EQ(tidyKey("Fern St 4"), tidyKey("FernSt"));
    EXPECT_NE(tidyKey("Fern St 4"), tidyKey("FernSt_Dmaj"));
    EXPECT_EQ(tidyKey("Juniper 2"), tidyKey("Juniper_3"));
    EXPECT_TRUE(sameSquashed("Harbour70s_Chorus", "Harbour_70sChorus"));
    for (const char *yes : {"porchlight_chorus_v2", "A_1"})
        EXPECT_TRUE(isUnderscoreJoined(yes)) << yes;
    // Underscores must stand singly between pieces: none at either end, none doubled, at least one
    // present, and no spaces in the name.
    for (const char *no : {"_Chorus", "Chorus_", "Porch__Light", "Porch Light_Chorus", "Chorus", "Porch_-x"})
        EXPECT_FALSE(isUnderscoreJoined(no)) << no;

    // A word counts as repeated when it comes back after other words, as in chorus idea chorus.
    // Doubling side by side, as in baby baby or ByeBye, may belong to a title and is allowed, and
    // so are repeated numbers.
    EXPECT_TRUE(repeatsItself("PorchLightChorus_PorchLight_Chorus"));
    EXPECT_FALSE(repeatsItself("ByeByeBaby_Chorus"));
    EXPECT_FALSE(repeatsItself("Chorus_2_2"));
    EXPECT_TRUE(repeatsItself("chorus idea chorus"));
    EXPECT_FALSE(repeatsItself("baby baby"));

    // The name must begin with the song, whatever the case or spacing, and the match must stop at
    // the end of a word, so PorchLightLate does not hold Porch Light. With no song, or one without
    // letters or digits, there is nothing to look for and the answer is true.
    EXPECT_TRUE(holdsSongName("PorchLight_Chorus", QString("Porch Light")));
    EXPECT_FALSE(holdsSongName("PorchLightLate_Chorus", QString("Porch Light")));
    EXPECT_TRUE(holdsSongName("anything", std::nullopt));
    EXPECT_TRUE(holdsSongName("anything", QString("!!")));
    EXPECT_TRUE(holdsSongName("Porch Light Verse 2", QString("Porch Light")));
    EXPECT_TRUE(holdsSongName("porchlight verse", QString("Porch Light")));
    EXPECT_FALSE(holdsSongName("Verse Porch Light", QString("Porch Light")));
}

class Judging : public NamingTest
{
};

NameInput input(std::optional<QString> song, QString title)
{
    NameInput in;
    in.song = std::move(song);
    in.title = std::move(title);
    return in;
}

TEST_F(Judging, TidyTitlesOnlyGetTheStylesMissingPiecesAtTheirEnd)
{
    NameInput in = input({}, "Harbour70s_Chords");
    // MusicalKey holds semitones above C, then whether the key is minor: 4 and false is E major,
    // written Emaj.
    in.key = MusicalKey{4, false};
    in.bpm = 92;
    in.instruments = {"Keys"};
    in.number = 4;
    const std::pair<NamingScheme, QString> cases[] = {{NamingScheme::songPartKeyBPM, "Harbour70s_Chords_Emaj_92"},
                                                      {NamingScheme::plainWords, "Harbour70s_Chords_4"},
                                                      {NamingScheme::lowercase, "Harbour70s_Chords_04"}};
    for (const auto &[scheme, styled] : cases) {
        EXPECT_EQ(styledName(in, scheme), styled);
        // Styling a styled title must change nothing, or a name would grow each time it is styled.
        NameInput again = in;
        again.title = styled;
        EXPECT_EQ(styledName(again, scheme), styled);
    }
    EXPECT_EQ(styledName(input("Porch Light", "PorchLight_Chorus_2026_V2"), NamingScheme::songPartKeyBPM),
              "PorchLight_Chorus_2026_V2");

    NameInput tempo = input({}, "Marlow_Idea_105");
    tempo.number = 2;
    EXPECT_EQ(restyleTidyName(tempo.title, tempo, NamingScheme::plainWords), "Marlow_Idea_105_2");
    // The title already holds a key, so the different one in the input (5 and true, F minor) is
    // not added.
    NameInput keyed = input({}, "Marlow_Bmin");
    keyed.key = MusicalKey{5, true};
    EXPECT_EQ(restyleTidyName(keyed.title, keyed, NamingScheme::songPartKeyBPM), "Marlow_Bmin");
    NameInput part = input({}, "Marlow_Idea");
    part.part = "pre chorus";
    EXPECT_EQ(restyleTidyName(part.title, part, NamingScheme::songPartKeyBPM), "Marlow_Idea_PreChorus");

    // Additions that would pass 60 characters are skipped; a later, shorter one still fits.
    NameInput full = input({}, QString("A").repeated(50) + "_Idea"); // 55 characters
    // _Breakdown would make 55 + 10 = 65 characters, so it is skipped. _Cmaj makes 55 + 5 = 60,
    // exactly the limit, and goes in.
    full.part = "Breakdown";
    full.key = MusicalKey{0, false};
    EXPECT_EQ(restyleTidyName(full.title, full, NamingScheme::songPartKeyBPM), full.title + "_Cmaj");
}

TEST_F(Judging, OffersAndScores)
{
    // Extra words in the first name decide. Something and Else are not in the passed set, so the
    // answer is no; fmin and 92 are in it, so the answer is yes. Extra words in the second name do
    // not stop it.
    EXPECT_FALSE(isWorthOffering("Idea_Something_Else", "Idea", {}));
    EXPECT_TRUE(isWorthOffering("Idea_Fmin_92", "Idea", {"fmin", "92"}));
    EXPECT_TRUE(isWorthOffering("Idea", "Idea_Something_Else", {}));

    NameInput porch = input("Porch Light", "New Recording 5");
    porch.part = "Chorus";
    porch.key = MusicalKey{2, true};
    porch.bpm = 96;
    EXPECT_TRUE(wouldOffer(porch.title, "PorchLight_Chorus_Dmin_96", porch, std::nullopt));
    EXPECT_FALSE(wouldOffer("PorchLight_Chorus", "PorchLight_Chorus", porch, std::nullopt)) << "no change";
    EXPECT_FALSE(wouldOffer("Harbour70s_Chorus", "Harbour_70sChorus", porch, std::nullopt)) << "an underscore moved";
    EXPECT_FALSE(wouldOffer("Fern St 4", "FernSt", input({}, "Fern St 4"), std::nullopt)) << "a counter lost";
    EXPECT_FALSE(wouldOffer("PorchLight_Chorus", "PorchLightChorus_PorchLight_Chorus", porch, std::nullopt));
    EXPECT_FALSE(wouldOffer("New Recording 5", "Chorus_Dmin_96", porch, std::nullopt)) << "the song is lost";

    NameInput scored = porch;
    scored.hook = "hold me closer";
    scored.vibe = "dark";
    scored.instruments = {"Keys", "Talking", "Vocals"};
    EXPECT_EQ(offerScore("New Recording 5", "PorchLight_Chorus_Hold_Dark_Keys_Vocals_Dmin_96", scored, Kind::plain),
              30 + 20 + 15 + 10 + 10 + 4 + 4 + 4);
    // PorchLight is in the old name already, so the part is the only piece gained. Date and
    // jumbled names score alike, 32 each.
    EXPECT_EQ(offerScore("PorchLight 5", "PorchLight_Chorus", scored, Kind::date), 20 + 12);
    EXPECT_EQ(offerScore("PorchLight 5", "PorchLight_Chorus", scored, Kind::jumbled), 20 + 12);
    EXPECT_EQ(offerScore("PorchLight_Chorus", "PorchLight_Chorus", scored, std::nullopt), 0);
    EXPECT_TRUE(isGained(QString("Dmin"), "porchlightdmin", "porchlight"));
    EXPECT_FALSE(isGained(QString(""), "porchlight", ""));
    EXPECT_FALSE(isGained(std::nullopt, "porchlight", ""));

    NameInput words = porch;
    words.number = 3;
    EXPECT_EQ(styleWords(words, NamingScheme::plainWords), (QStringList{"porchlight", "chorus", "dmin", "96", "3"}));
    EXPECT_EQ(styleWords(words, std::nullopt), (QStringList{"porchlight", "chorus", "dmin", "96"}));
}

TEST_F(Judging, MendingAndRenamingSongPieces)
{
    // mendRepeats keeps the first mention and drops later pieces that it covers: Light goes
    // because PorchLight holds it, and both PorchLight and Chorus go after PorchLightChorus.
    // Doubling inside one piece, as in ByeByeBaby, stays.
    const std::pair<QString, QString> mends[] = {
        {"PorchLight_Light_Melody", "PorchLight_Melody"},
        {"PorchLightChorus_PorchLight_Chorus_V2", "PorchLightChorus_V2"},
        {"ByeByeBaby_Chorus", "ByeByeBaby_Chorus"},
        {"Marlow_Chorus_Fmin_92", "Marlow_Chorus_Fmin_92"},
        {"Chorus_Idea_Chorus", "Chorus_Idea"},
    };
    for (const auto &[from, to] : mends)
        EXPECT_EQ(mendRepeats(from), to) << from.toStdString();
    // The first piece is swapped only when it is the old song's name, and the rest stays as it is.
    // A new name without letters or digits would leave an empty piece, so the text is then kept
    // unchanged.
    EXPECT_EQ(renameSongPiece("PorchLight_Fmin_92", "Porch Light", "Harbour Lights"), "HarbourLights_Fmin_92");
    EXPECT_EQ(renameSongPiece("Marlow_Fmin_92", "Porch Light", "Harbour Lights"), "Marlow_Fmin_92");
    EXPECT_EQ(renameSongPiece("", "Porch Light", "Harbour"), "");
    EXPECT_EQ(renameSongPiece("PorchLight_Fmin", "Porch Light", "!!"), "PorchLight_Fmin");
}

} // namespace
} // namespace vellory::testing
