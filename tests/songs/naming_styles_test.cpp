// The naming styles, name pieces and the name builder: given a memo, the user sees this
// name in each style.
#include "fake_speller.h"
#include "platform/defaults.h"
#include "songs/name_builder.h"
#include "songs/name_pieces.h"
#include "songs/naming_text.h"
#include "songs/text_order.h"
#include "songs/wild_names.h"

namespace vellory::testing {
namespace {

using namespace TidyNamer;

// The result of fromName is dereferenced unchecked, so pass only names it knows, such as "F
// minor".
MusicalKey key(const char *name) { return *MusicalKey::fromName(QString::fromLatin1(name)); }

TEST(NamingStyles, StoredTextsReadAsStylesAndRemovedOnesAsTheRecommended)
{
    // Text that is unknown, empty or missing falls back to songPartKeyBPM, so the app-wide setting
    // yields a usable style whatever is stored. The per-song setting differs: there songPartTake
    // reads as no style at all.
    const std::pair<std::optional<QString>, NamingScheme> cases[] = {
        {QString("plainWords"), NamingScheme::plainWords},   {QString("lowercase"), NamingScheme::lowercase},
        {QString("songPartKeyBPM"), NamingScheme::songPartKeyBPM}, {QString("songPartTake"), NamingScheme::songPartKeyBPM},
        {QString("songVibeInstruments"), NamingScheme::songPartKeyBPM}, {QString("dateSongPart"), NamingScheme::songPartKeyBPM},
        {QString("nonsense"), NamingScheme::songPartKeyBPM}, {QString(""), NamingScheme::songPartKeyBPM},
        {std::nullopt, NamingScheme::songPartKeyBPM}};
    for (const auto &[stored, scheme] : cases)
        EXPECT_EQ(namingSchemeFromStored(stored), scheme) << stored.value_or("(none)").toStdString();

    // The three lists below are gathered in this order, so a change of order here changes each of
    // them too.
    EXPECT_EQ(allNamingSchemes(), (QList<NamingScheme>{NamingScheme::songPartKeyBPM, NamingScheme::plainWords,
                                                       NamingScheme::lowercase}));
    QStringList titles, examples, separators;
    for (NamingScheme s : allNamingSchemes()) {
        titles << title(s);
        examples << example(s);
        separators << separator(s);
    }
    EXPECT_EQ(titles, (QStringList{"Song_Part_Key_BPM", "Plain words", "Lowercase"}));
    // These examples are also the expected results of the NameBuilder test that names the example
    // memo, so the texts and the builder have to change together. The take number shows as 3 in
    // plain words, as 03 in lowercase and not at all in the first style.
    EXPECT_EQ(examples, (QStringList{"VelvetSky_Chorus_Fmin_92", "Velvet Sky Chorus 3", "velvet-sky-chorus-03"}));
    EXPECT_EQ(separators, (QStringList{"_", " ", "-"}));
}

TEST(NamingStyles, CurrentReadsTheSettingOnEveryCall)
{
    Defaults &defaults = Defaults::shared();
    defaults.setValue("namingScheme", "lowercase");
    EXPECT_EQ(currentNamingScheme(defaults), NamingScheme::lowercase);
    // The value changes without any reset in between, so a cached style would still answer
    // lowercase here.
    defaults.setValue("namingScheme", "songVibeInstruments");
    EXPECT_EQ(currentNamingScheme(defaults), NamingScheme::songPartKeyBPM);
    // Removing the key checks the fallback for a missing setting and also takes this test's value
    // out of the shared Defaults.
    defaults.remove("namingScheme");
    EXPECT_EQ(currentNamingScheme(defaults), NamingScheme::songPartKeyBPM);
}

TEST(NamePieces, RenderInEachStyle)
{
    // In plain words a song keeps the case it was typed in, while a part or an idea gets capitals.
    // The first style raises only each word's first letter, so Fmin keeps its shape, and joins
    // words without a space. Apostrophes drop out everywhere. Upper-casing can lengthen a word,
    // since one sharp s becomes SS, so code must not assume that one letter stays one letter.
    struct Case
    {
        QStringList words;
        Role role;
        QString camel, plain, lower;
    } cases[] = {
        {{"the", "long", "way", "home"}, Role::song, "TheLongWayHome", "the long way home", "the-long-way-home"},
        {{"verse"}, Role::part, "Verse", "Verse", "verse"},
        {{"Fmin"}, Role::key, "Fmin", "Fmin", "fmin"},
        {{"don't", "stop"}, Role::idea, "DontStop", "Dont Stop", "dont-stop"},
        {{"92"}, Role::tempo, "92", "92", "92"},
        {{"\u00dfig"}, Role::idea, "SSig", "SSig", "\u00dfig"}, // the full upper-case mapping
    };
    for (const Case &c : cases) {
        EXPECT_EQ(render(c.words, c.role, NamingScheme::songPartKeyBPM), c.camel);
        EXPECT_EQ(render(c.words, c.role, NamingScheme::plainWords), c.plain);
        EXPECT_EQ(render(c.words, c.role, NamingScheme::lowercase), c.lower);
    }
    // An empty word passes through unchanged, so there may be no first letter to raise.
    EXPECT_EQ(capitalised({"", "a"}), (QStringList{"", "A"}));
    // The separator stands between pieces, while render joins the words inside each one. In
    // lowercase both are hyphens, so the finished name no longer shows where one piece ends.
    EXPECT_EQ(join({{{"velvet", "sky"}, Role::song}, {{"chorus"}, Role::part}}, NamingScheme::lowercase, "-"),
              "velvet-sky-chorus");
}

TEST(NamePieces, TakeNumbersRolesAndDigits)
{
    // Plain words write the number as it is; the other styles pad to at least two digits, so 3
    // becomes 03 while 123 stays whole.
    const std::tuple<qint64, QString, QString> numbers[] = {{3, "3", "03"}, {12, "12", "12"}, {0, "0", "00"}, {123, "123", "123"}};
    for (const auto &[n, plain, other] : numbers) {
        EXPECT_EQ(takeNumberText(n, NamingScheme::plainWords), plain);
        EXPECT_EQ(takeNumberText(n, NamingScheme::lowercase), other);
        EXPECT_EQ(takeNumberText(n, NamingScheme::songPartKeyBPM), other);
    }
    EXPECT_EQ(roleFromRaw(0), Role::song);
    EXPECT_EQ(roleFromRaw(7), Role::tempo);
    // Raw values outside 0 to 7 give no role, so the result has to be checked before use.
    EXPECT_FALSE(roleFromRaw(8));
    EXPECT_FALSE(roleFromRaw(-1));
    // Empty text counts as all digits because no character breaks the rule. A caller that needs an
    // actual number has to test for emptiness itself.
    EXPECT_TRUE(isAllDigits(""));
    EXPECT_TRUE(isAllDigits("\u0663\u0664")); // Arabic-Indic digits are number characters
    EXPECT_FALSE(isAllDigits("2b"));
}

TEST(NamePieces, RepeatsSayingsNumbersAndUsedWords)
{
    // Case is ignored and the first spelling stays. In the idea piece below, the two equal words
    // have another between them and both remain.
    EXPECT_EQ(dropRepeats({{"chorus", "Chorus", "chorus", "idea"}, Role::part}).words, (QStringList{"chorus", "idea"}));
    EXPECT_EQ(dropRepeats({{"idea", "chorus", "idea"}, Role::idea}).words, (QStringList{"idea", "chorus", "idea"}));

    EXPECT_TRUE(isAlreadySaid({"chorus"}, {{{"chorus", "idea"}, Role::idea}}));
    // Words are compared joined together, so velvet and sky are found in velvetsky. Matching is
    // not bound to whole words, as verse inside universe shows, yet pre inside prechorus does not
    // count. Loosening that last case would let a short word vanish from names.
    EXPECT_TRUE(isAlreadySaid({"velvet", "sky"}, {{{"velvetsky"}, Role::song}}));
    EXPECT_FALSE(isAlreadySaid({"pre"}, {{{"prechorus"}, Role::part}}));
    EXPECT_TRUE(isAlreadySaid({"verse"}, {{{"universe"}, Role::idea}}));

    // Only take and part pieces can end in a number here; the 3 of an idea does not count. The
    // last word is read as a signed integer, so -2 passes and 2b fails. Twenty nines exceed the
    // 64-bit range and count as no number, and a piece without words gives false.
    const std::pair<Piece, bool> numbered[] = {{{{"take", "3"}, Role::take}, true},     {{{"verse", "2"}, Role::part}, true},
                                               {{{"idea", "3"}, Role::idea}, false},    {{{"verse", "2b"}, Role::part}, false},
                                               {{{}, Role::part}, false},               {{{"verse", "-2"}, Role::part}, true},
                                               {{{"verse", "99999999999999999999"}, Role::part}, false}};
    for (const auto &[piece, ends] : numbered)
        EXPECT_EQ(endsInNumber(piece), ends) << piece.words.join(' ').toStdString();

    // The set holds words in lower case and is changed by the calls, so the order in which pieces
    // are handed over decides which of them keeps a shared word. Song and key pieces keep their
    // words even if used. An idea loses its used words, and when none are left the result is
    // empty, so it must be checked before it is dereferenced.
    QSet<QString> used{"velvet", "sky"};
    EXPECT_EQ(dropUsedWords({{"Velvet", "Sky", "2"}, Role::idea}, used)->words, QStringList{"2"});
    EXPECT_EQ(dropUsedWords({{"Velvet", "Sky"}, Role::song}, used)->words, (QStringList{"Velvet", "Sky"}));
    EXPECT_FALSE(dropUsedWords({{"velvet"}, Role::idea}, used));
    EXPECT_EQ(dropUsedWords({{"Sky"}, Role::key}, used)->words, QStringList{"Sky"});
    QSet<QString> fresh;
    dropUsedWords({{"Late", "Night", "2"}, Role::idea}, fresh);
    // Late and Night are recorded in lower case, but the 2 is not: a number may appear again in a
    // later piece, such as a take number.
    EXPECT_EQ(fresh, (QSet<QString>{"late", "night"}));
}

TEST(NamePieces, UniqueNamesCountFromTheNameItself)
{
    QSet<QString> used;
    EXPECT_EQ(uniqueName("Keys_Idea", used, NamingScheme::songPartKeyBPM), "Keys_Idea");
    EXPECT_EQ(uniqueName("Keys_Idea", used, NamingScheme::songPartKeyBPM), "Keys_Idea_2");
    // Clashes are found without regard to case, so this third request counts on to 3, yet the name
    // keeps the spelling it was given. The first holder of a name gets no number, and the second
    // gets 2.
    EXPECT_EQ(uniqueName("keys_idea", used, NamingScheme::songPartKeyBPM), "keys_idea_3");
    QSet<QString> styles;
    EXPECT_EQ(uniqueName("Keys Idea", styles, NamingScheme::plainWords), "Keys Idea");
    EXPECT_EQ(uniqueName("Keys Idea", styles, NamingScheme::plainWords), "Keys Idea 2");
    // Both styles share one set here, but "keys idea" and "keys-idea" are different texts, so the
    // lowercase name starts again without a number.
    EXPECT_EQ(uniqueName("keys-idea", styles, NamingScheme::lowercase), "keys-idea");
    EXPECT_EQ(uniqueName("keys-idea", styles, NamingScheme::lowercase), "keys-idea-2");
    // The numbered name is recorded as well, in lower case, so it is not handed out twice.
    EXPECT_TRUE(styles.contains("keys idea 2"));
}

class NameBuilder : public NamingTest
{
};

// Arguments left out stay unset, and {} for the song means no song, which is not the same as an
// empty name. Hook and vibe have no argument; tests that need them set the fields afterwards.
NameInput memo(std::optional<QString> song, QString title, std::optional<QString> part = {},
               std::optional<MusicalKey> k = {}, std::optional<qint64> bpm = {}, QStringList instruments = {},
               std::optional<qint64> number = {})
{
    NameInput in;
    in.song = std::move(song);
    in.title = std::move(title);
    in.part = std::move(part);
    in.key = k;
    in.bpm = bpm;
    in.instruments = std::move(instruments);
    in.number = number;
    return in;
}

TEST_F(NameBuilder, TheExampleMemoInEveryStyleByBothEntryPoints)
{
    NameInput in = memo("Velvet Sky", "New Recording 3", "Chorus", key("F minor"), 92, {"Keys", "Vocals", "Guitar"}, 3);
    // The vibe is tried both set and unset because it must not alter these names. Nor do the three
    // instruments appear, since song and part already say enough. Both entry points have to agree
    // with the style's own example text.
    for (const std::optional<QString> &vibe : {std::optional<QString>("dark"), std::optional<QString>()}) {
        in.vibe = vibe;
        for (NamingScheme s : allNamingSchemes()) {
            EXPECT_EQ(name(in, s), example(s));
            EXPECT_EQ(nameForSongSettings(in, s), example(s));
        }
    }
}

TEST_F(NameBuilder, NamesInTheRecommendedStyle)
{
    // Each row pins one choice. "Wh" is too little for a name, so the instrument and Idea stand
    // in, while "Fern St" is enough and the instrument follows it. Words run together are split,
    // misspellings corrected and unknown text kept whole. Title words that repeat the song add
    // nothing, and the 214 of a default title is no take number. Talking and Not sure do not count
    // as instruments, so with nothing else to use the name is Idea.
    struct Case
    {
        NameInput in;
        QString name;
    } cases[] = {
        {memo({}, "Wh", {}, key("B minor"), 105, {"Keys"}), "Keys_Idea_Bmin_105"},
        {memo({}, "Fern St", {}, key("D minor"), {}, {"Keys"}), "FernSt_Keys_Dmin"},
        {memo("Paper Fox Go", "paper fox go 2", "Verse", key("D minor"), 96, {"Keys"}), "PaperFoxGo_Verse_Dmin_96"},
        {memo({}, "sunnydaydemojazzy"), "SunnyDay_Demo_Jazzy"},
        {memo({}, "Pop_Vocal_Melody_Gmaj_81"), "Pop_VocalMelody_Gmaj_81"},
        {memo({}, "Velvet_Sky_Vocal_Piano_Verse_2_Melody_Abmaj_82"), "VelvetSky_Verse2_Abmaj_82"},
        {memo({}, "zqxvbnorp"), "Zqxvbnorp"},
        {memo({}, "Snappy rhtyhm", {}, key("B minor"), 105), "SnappyRhythm_Bmin_105"},
        {memo("Rain / Fall: Why?", "chorus*idea", "Chorus", key("F minor"), 92), "RainFallWhy_Chorus_Idea_Fmin_92"},
        {memo("Juniper", "New Recording 214", "Chorus", key("F minor"), 92), "Juniper_Chorus_Fmin_92"},
        {memo("Juniper", "Juniper70s_ChorusMelody_V2", "Chorus", key("C major"), 168), "Juniper_ChorusMelody_V2_Cmaj_168"},
        {memo({}, "", {}, {}, {}, {}), "Idea"},
        {memo({}, "New Recording 3", {}, {}, {}, {"Talking", "Not sure"}), "Idea"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(name(c.in, NamingScheme::songPartKeyBPM), c.name) << c.in.title.toStdString();

    // The hook outranks the instrument: the name is the hook's words alone, without Keys, whereas
    // the "Wh" row above had to fall back on Keys_Idea.
    NameInput hooked = memo({}, "New Recording 9", {}, {}, {}, {"Keys"});
    hooked.hook = "hold me closer now";
    EXPECT_EQ(name(hooked, NamingScheme::songPartKeyBPM), "HoldMeCloserNow");
    // Key and tempo typed in the title are recognised and go to the end, although the memo's own
    // fields are unset. Only the ending is pinned, leaving the middle words free.
    EXPECT_TRUE(name(memo({}, "Juniper_70s_Chorus_Melody_V2_Cmaj_168"), NamingScheme::songPartKeyBPM).endsWith("_Cmaj_168"));
}

TEST_F(NameBuilder, ASongAloneInEveryStyle)
{
    // The number field is unset, so the 7 of the default title must not turn into a take. With a
    // single piece no separator may be left over.
    const NameInput in = memo("Juniper", "New Recording 7", {}, {}, {}, {"Talking"});
    EXPECT_EQ(name(in, NamingScheme::songPartKeyBPM), "Juniper");
    EXPECT_EQ(name(in, NamingScheme::plainWords), "Juniper");
    EXPECT_EQ(name(in, NamingScheme::lowercase), "juniper");
}

TEST_F(NameBuilder, AtMostFivePiecesNoneBeginningSmall)
{
    // Song, title, part, key, tempo, instruments, vibe and number together offer more than five
    // pieces, so the builder has to leave some out.
    NameInput in = memo("Velvet Sky", "late night vocal piano verse 2 demo dreamy", "Verse", key("A minor"), 80,
                        {"Keys", "Vocals"}, 4);
    in.vibe = "dark";
    const QString n = name(in, NamingScheme::songPartKeyBPM);
    const QStringList parts = n.split('_', Qt::SkipEmptyParts);
    EXPECT_LE(parts.size(), 5) << n.toStdString();
    // Skipping empty parts in the split means front() has a character to read. A digit is not
    // lower case, so a tempo or number piece passes.
    for (const QString &p : parts)
        EXPECT_FALSE(p.front().isLower()) << n.toStdString();
}

TEST_F(NameBuilder, SongSettingsNamesInTheTwoWordStyles)
{
    // Fills in key, tempo and instrument for each row. None of the expected names shows Fmin, 92
    // or Keys, because the two word styles leave them out.
    const auto settings = [](NameInput in) {
        in.key = key("F minor");
        in.bpm = 92;
        in.instruments = {"Keys"};
        return in;
    };
    // Plain words keep the song exactly as typed, so "the long way home" and "DeLorean II" are not
    // recased, while lowercase folds the whole name. The take number follows the part. Without a
    // part the word Take goes in front, giving May Take 3. Words the title shares with the song
    // appear once: Porch Light is followed only by Late Night Idea.
    struct Case
    {
        NameInput in;
        NamingScheme scheme;
        QString name;
    } cases[] = {
        {settings(memo({}, "sunnydaydemojazzy")), NamingScheme::plainWords, "Sunny Day Demo Jazzy"},
        {settings(memo({}, "sunnydaydemojazzy")), NamingScheme::lowercase, "sunny-day-demo-jazzy"},
        {settings(memo("Porch Light", "porch light late night idea", "Chorus", {}, {}, {}, 2)), NamingScheme::plainWords,
         "Porch Light Late Night Idea Chorus 2"},
        {settings(memo("the long way home", "New Recording", "Verse", {}, {}, {}, 12)), NamingScheme::plainWords,
         "the long way home Verse 12"},
        {settings(memo("DeLorean II", "New Recording", "Bridge", {}, {}, {}, 4)), NamingScheme::plainWords,
         "DeLorean II Bridge 4"},
        {settings(memo("DeLorean II", "New Recording", "Bridge", {}, {}, {}, 4)), NamingScheme::lowercase,
         "delorean-ii-bridge-04"},
        {settings(memo("May", "New Recording", {}, {}, {}, {}, 3)), NamingScheme::plainWords, "May Take 3"},
        {settings(memo("May", "New Recording", {}, {}, {}, {}, 3)), NamingScheme::lowercase, "may-take-03"},
        {settings(memo("PaperFoxGo", "New Recording", "Verse", {}, {}, {}, 2)), NamingScheme::plainWords,
         "PaperFoxGo Verse 2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nameForSongSettings(c.in, c.scheme), c.name) << c.in.title.toStdString();
}

TEST_F(NameBuilder, NamingAgainWithTheNewNameGivesTheSameName)
{
    // A name is fed back in as the title, as happens when a named memo is named again. The second
    // round must recognise its own part and number: May Take 3 must not grow into May Take 3 Take
    // 3. April, June and May are here because a month next to a number could be taken for a date
    // and stripped. Fern St 12 carries 12 in its title and 38 as its number.
    const NameInput inputs[] = {memo("Velvet Sky", "New Recording 3", "Chorus", {}, {}, {}, 3),
                                memo("Porch Light", "verse 2 idea", "Verse", {}, {}, {}, 7),
                                memo("Juniper", "New Recording", "Bridge", {}, {}, {}, 11),
                                memo({}, "Fern St 12", {}, {}, {}, {"Keys"}, 38),
                                memo("Juniper", "riff Fmin", "Verse", {}, {}, {}, 3),
                                memo("April", "New Recording", {}, {}, {}, {}, 3),
                                memo("June", "New Recording", {}, {}, {}, {}, 3),
                                memo("May", "New Recording", {}, {}, {}, {}, 3)};
    for (NamingScheme s : {NamingScheme::plainWords, NamingScheme::lowercase}) {
        // Each input is copied because its title is overwritten below; the second style has to
        // start from the original titles.
        for (NameInput in : inputs) {
            const QString first = nameForSongSettings(in, s);
            in.title = first;
            EXPECT_EQ(nameForSongSettings(in, s), first);
            // The Fern St memo has no song, so holdsSongName must also answer true when there is
            // none to look for.
            EXPECT_TRUE(WildNames::holdsSongName(first, in.song)) << first.toStdString();
            EXPECT_FALSE(naming::holdsDate(first)) << first.toStdString();
        }
    }
}

TEST_F(NameBuilder, NoDatesNoRepeatsAndEachStylesOwnSeparator)
{
    for (NamingScheme s : {NamingScheme::plainWords, NamingScheme::lowercase}) {
        // The titles cover ISO, written-out, compact, slashed and month-with-year dates. None may
        // leave a trace in the name, not even when the date is the whole title.
        for (const char *title : {"2024-03-05 idea", "New Recording 12 Mar 2025", "20260126", "5/3/24 riff", "Jul 2024 bass"}) {
            const QString n = nameForSongSettings(memo("Juniper", title, "Verse", {}, {}, {}, 3), s);
            EXPECT_FALSE(naming::holdsDate(n)) << n.toStdString();
            EXPECT_LE(naming::characterCount(n), 60);
        }
        const QString velvet = nameForSongSettings(memo("Velvet Sky", "velvet sky chorus idea", "Chorus", {}, {}, {}, 3), s);
        // Chorus is both a title word and the part. Lower-casing first makes the count catch a
        // second one in any spelling.
        EXPECT_EQ(velvet.toLower().count("chorus"), 1) << velvet.toStdString();
        EXPECT_FALSE(WildNames::repeatsItself(velvet));
        const QString own = nameForSongSettings(memo("Velvet Sky", "New Recording 3", "Chorus", {}, {}, {"Keys"}, 3), s);
        EXPECT_FALSE(own.contains('_'));
        // Each style is checked for the other's separator: no hyphen in plain words, no space in
        // lowercase.
        EXPECT_FALSE(own.contains(s == NamingScheme::plainWords ? '-' : ' '));
        if (s == NamingScheme::lowercase) {
            EXPECT_EQ(own, own.toLower());
        }
    }
}

TEST_F(NameBuilder, BadTitlesStillGiveAValidName)
{
    // A thousand rounds of eight characters make a title of 8,000 characters, far beyond the limit
    // of 60.
    QString tenThousand;
    for (int i = 0; i < 1000; ++i)
        tenThousand += QStringLiteral("melody%1 ").arg(i % 10);
    // The titles cover no text at all, symbols and emoji, stacked combining marks, right-to-left
    // scripts, control characters, a null character, unpaired surrogates, one endless word and
    // nothing but dates.
    const QString titles[] = {
        "",
        tenThousand,
        QString(2000, QChar(0x263A)) + "\U0001F3B8\U0001F3B9\U0001F600",
        "e\u0301e\u0301e\u0301 cafe\u0301 " + QString(80, QChar(0x0301)),
        "\u05e9\u05d9\u05e8 \u05d7\u05d3\u05e9 \u0623\u063a\u0646\u064a\u0629 \u062c\u062f\u064a\u062f\u0629",
        "verse\x01\x02\x1f chorus\t\n",
        QString("bridge") + QChar(0) + QString("idea"),
        QString("riff") + QChar(0xD800) + QString("hook") + QChar(0xDC00),
        QString(60, QChar(0x0915)) + QString(60, QChar(0x094D)),
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
        "12 March 2024 10:42pm 2026-01-26",
    };
    for (const QString &t : titles) {
        for (NamingScheme s : allNamingSchemes()) {
            // The same text is tried as the song too, because a song name takes its own way into
            // the result. For the first title this gives a song that is set but empty, unlike the
            // unset one beside it.
            for (const std::optional<QString> &song : {std::optional<QString>(), std::optional<QString>(t)}) {
                const QString n = name(memo(song, t, "Verse", key("F minor"), 92, {"Keys"}, 3), s);
                SCOPED_TRACE(t.left(20).toStdString());
                EXPECT_FALSE(n.isEmpty());
                // The limit counts characters as the user sees them, so size() may be larger where
                // accents or emoji take several units.
                EXPECT_LE(naming::characterCount(n), 60);
                EXPECT_FALSE(naming::holdsDate(n)) << n.toStdString();
                // Never cut inside a character: the name's characters are whole ones of its own.
                EXPECT_EQ(characters(n).join(QString()), n);
                for (qsizetype i = 0; i < n.size(); ++i) {
                    if (n[i].isHighSurrogate()) {
                        // The bounds test comes first, so a high surrogate at the very end fails
                        // the check instead of reading past the name.
                        EXPECT_TRUE(i + 1 < n.size() && n[i + 1].isLowSurrogate());
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace vellory::testing
