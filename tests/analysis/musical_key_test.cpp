/*
 * Pins down how a key, held as a pitch class and a minor flag, turns into a name and back, and how
 * keys compare. Names and parser are checked against each other over all 24 keys, and fixed tables
 * pin the spellings, refusals and relative pairs.
 */
#include "analysis/features/musical_key.h"

#include <QSet>
#include <gtest/gtest.h>

using vellory::MusicalKey;

TEST(MusicalKey, NamesUseTheSpellingOfTheirMode)
{
    struct Case
    {
        MusicalKey key;
        const char *name;
    };
    // Spelling depends on the mode as well as the pitch class: 1 is Db in major but C# in minor,
    // and 8 is Ab or G#.
    const Case cases[] = {
        {{0, false}, "C major"},  {{9, true}, "A minor"},   {{1, false}, "Db major"}, {{1, true}, "C# minor"},
        {{8, false}, "Ab major"}, {{8, true}, "G# minor"},  {{6, false}, "F# major"}, {{6, true}, "F# minor"},
        {{10, false}, "Bb major"}, {{10, true}, "Bb minor"}, {{3, true}, "Eb minor"}, {{11, false}, "B major"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.key.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(MusicalKey::fromName(QString::fromLatin1(c.name)), c.key) << c.name;
    }
}

TEST(MusicalKey, EveryKeyNameParsesBackToItself)
{
    for (int pc = 0; pc < 12; ++pc)
        for (bool minor : {false, true})
            EXPECT_EQ(MusicalKey::fromName(MusicalKey{pc, minor}.name()), (MusicalKey{pc, minor}));
}

TEST(MusicalKey, ParserRefusesAnythingButExactNames)
{
    // The first four name real pitches in the spelling their mode does not use, so they are
    // refused, not converted.
    const char *refused[] = {"C# major", "Db minor", "Ab minor", "G# major", "a minor", "A Minor",
                             "A minor key", "A", "", "   ", "H major", "A\tminor", "minor A"};
    for (const char *text : refused)
        EXPECT_FALSE(MusicalKey::fromName(QString::fromLatin1(text)).has_value()) << '"' << text << '"';
    // Extra spaces around and between the words are accepted, though the tab above is not.
    EXPECT_EQ(MusicalKey::fromName(QStringLiteral("  A   minor  ")), (MusicalKey{9, true}));
}

TEST(MusicalKey, SameOrRelative)
{
    // Dereferences without a check, so the table below may hold only names the parser accepts.
    auto k = [](const char *name) { return *MusicalKey::fromName(QString::fromLatin1(name)); };
    struct Case
    {
        const char *a;
        const char *b;
        bool same;
    };
    // A minor key's relative major lies three semitones up: A minor (9) pairs with C major (0),
    // since 9 + 3 wraps to 0. Sharing a tonic is not enough, as C major and C minor show.
    const Case cases[] = {
        {"C major", "A minor", true},  {"A minor", "C major", true},  {"E minor", "G major", true},
        {"Eb major", "C minor", true}, {"F# minor", "A major", true}, {"C major", "C major", true},
        {"C major", "C minor", false}, {"C major", "E minor", false}, {"A minor", "E minor", false},
        {"C major", "G major", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(k(c.a).sameOrRelative(k(c.b)), c.same) << c.a << " / " << c.b;
}

TEST(MusicalKey, EqualityAndHashTakeBothFields)
{
    QSet<MusicalKey> keys;
    for (int pc = 0; pc < 12; ++pc)
        for (bool minor : {false, true})
            keys.insert(MusicalKey{pc, minor});
    // A duplicate, which must leave the count at 24. Equality on the pitch class alone would leave
    // 12.
    keys.insert(MusicalKey{0, false});
    EXPECT_EQ(keys.size(), 24);
}
