/*
 * Pins the numbers and texts that come out of comparing two memos: the score and its measures, the
 * moments, the chord and date phrases, and the self-check example line. Small builders make a bare
 * side, a chord loop or a lyric section, and each test puts on a Side only the parts it needs
 * before it calls compare. Defaults and the TZ variable belong to the whole process, so the tests
 * that change them clear or restore them before they end.
 */
#include "analysis/connections/connection_engine.h"
#include "analysis/connections/pair_table.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>

namespace vellory {
namespace {

using ConnectionEngine::compare;
using ConnectionEngine::PairScore;
using ConnectionEngine::Side;

const std::vector<MelodyNote> kTune = {{62, 0.3}, {64, 0.3}, {66, 0.6}, {64, 0.3}, {62, 0.3}, {69, 0.9},
                                       {67, 0.3}, {66, 0.3}, {64, 0.6}, {62, 0.3}, {61, 0.3}, {62, 0.9},
                                       {66, 0.3}, {69, 0.6}, {71, 0.3}, {69, 0.3}, {66, 0.6}, {64, 1.0}};

// Four rounds of one progression, 16 chords. A chord is twice its root's semitones above C, plus
// one when minor: 19 is 2 x 9 + 1, A minor, and 14 is 2 x 7, G major. The numerals expected in
// ChordReason follow from this.
std::vector<int> loop()
{
    std::vector<int> out;
    for (int r = 0; r < 4; ++r)
        out.insert(out.end(), {19, 10, 0, 14});
    return out;
}

Side side(const QString &id, std::optional<const char *> key = {}, std::optional<int> bpm = {})
{
    Side s;
    s.id = id;
    if (key)
        s.key = MusicalKey::fromName(QString::fromLatin1(*key));
    s.bpm = bpm;
    return s;
}

// Sections sharing `shared` words, weight 1 each, sung at `moment`.
std::vector<SectionMatch::Section> sung(int shared, double weight, double moment)
{
    SectionMatch::Section s{0, 10, moment, {}};
    // A word shared by both sides adds weight x weight to the words measure, so a caller sets the
    // total with sqrt(total / count): three words at sqrt(0.37 / 3) give 0.37.
    for (int k = 0; k < shared; ++k)
        s.words.insert(QStringLiteral("word%1").arg(k), weight);
    return {s};
}

// The expected scores follow one sum: the leading measure counts 0.9, with chords first cut to
// 0.85 of their value, and a matching key and a matching tempo add 0.075 each. Full chords with
// the same tempo give 0.9 x 0.85 + 0.075 = 0.84.
TEST(Compare, TableOfMeasures)
{
    const Side bare = side("a");
    Side tuneA = side("a"), tuneB = side("b");
    tuneA.features = MemoFeatures{kTune, std::nullopt};
    tuneB.features = MemoFeatures{kTune, std::nullopt};
    Side both = tuneA, both2 = tuneB;
    both.features->chords = loop();
    both2.features->chords = loop();
    Side chordsA = side("a", {}, 100), chordsB = side("b", {}, 100);
    chordsA.features = MemoFeatures{std::nullopt, loop()};
    chordsB.features = MemoFeatures{std::nullopt, loop()};
    Side stemmed = tuneA;
    // Present but empty, and on one side only: the comparison has to use the feature notes of both
    // sides, or melody would not be 1 in that row.
    stemmed.melody = std::vector<PitchNote>{};

    struct Case
    {
        const char *name;
        Side a, b;
        // With an empty gate a measure is still reported but adds nothing to the score. With quick
        // set as well it is not worked out at all, so melody reads 0 where the slow row reads 1.
        std::optional<double> melodyGate, chordsGate;
        bool quick;
        double score, melody, chords;
        bool keyAndTempo;
    } cases[] = {
        {"nothing but ids", bare, side("b"), 0.0, 0.0, false, 0, 0, 0, false},
        {"relative key and same tempo", side("a", "C major", 100), side("b", "A minor", 100), {}, {}, false, 0.15, 0, 0, true},
        {"same key, one tempo missing", side("a", "C major", 100), side("b", "C major"), {}, {}, false, 0.075, 0, 0, false},
        {"tempo at or below zero is no tempo", side("a", {}, 0), side("b", {}, 0), {}, {}, false, 0, 0, 0, false},
        {"melody without its gate does not count", tuneA, tuneB, {}, {}, false, 0, 1, 0, false},
        {"melody with its gate", tuneA, tuneB, 0.5, 0.5, false, 0.9, 1, 0, false},
        {"melody and chords both count", both, both2, 0.5, 0.5, false, 1.0, 1, 1, false},
        {"chords alone, same tempo", chordsA, chordsB, {}, 0.5, false, 0.84, 0, 1, false},
        {"quick skips a measure that cannot count", tuneA, tuneB, {}, {}, true, 0, 0, 0, false},
        {"pitch-model notes on one side only: feature notes", stemmed, tuneB, 0.5, {}, false, 0.9, 1, 0, false},
    };
    for (const Case &c : cases) {
        const PairScore s = compare(c.a, c.b, c.melodyGate, c.chordsGate, c.quick);
        EXPECT_NEAR(s.score, c.score, 1e-9) << c.name;
        EXPECT_NEAR(s.melody, c.melody, 1e-9) << c.name;
        EXPECT_NEAR(s.chords, c.chords, 1e-9) << c.name;
        EXPECT_EQ(s.keyAndTempo, c.keyAndTempo) << c.name;
    }
}

TEST(Compare, MomentsGoWithTheWordsWhenTheyWin)
{
    Side a = side("a", {}, 100), b = side("b", {}, 100);
    a.features = MemoFeatures{std::nullopt, loop()};
    std::vector<int> partial = {19, 10, 0, 14, 19, 10, 3, 7, 3}; // chords about 0.6
    b.features = MemoFeatures{std::nullopt, partial};
    const double chords = compare(a, b, {}, 0.0, false).chords;
    // A zero here would make the first words value below -0.01, and its square root would be NaN.
    ASSERT_GT(chords, 0);
    // Chords count at 0.85, so the two values lie just either side of the tie. With chords at 0.6
    // the tie is at 0.51: words of 0.50 lose and bring no moments, words of 0.52 win and bring
    // both.
    for (double words : {0.85 * chords - 0.01, 0.85 * chords + 0.01}) {
        a.sections = sung(3, std::sqrt(words / 3), 12.5);
        b.sections = sung(3, std::sqrt(words / 3), 40);
        const PairScore s = compare(a, b, {}, 0.0, false);
        EXPECT_NEAR(s.words, words, 1e-9);
        EXPECT_EQ(s.momentA.has_value(), words >= 0.85 * chords) << words;
        if (s.momentA) {
            EXPECT_EQ(*s.momentA, 12.5);
            EXPECT_EQ(*s.momentB, 40);
        }
    }
    // Two shared words are not enough.
    a.sections = sung(2, 1, 1);
    b.sections = sung(2, 1, 1);
    // At weight 1 the two words would sum to 2, so it is their number that makes this 0, not their
    // weight.
    EXPECT_EQ(compare(a, b, {}, {}, false).words, 0);
}

TEST(Compare, LabelsAreSharedOnesAndNeverScore)
{
    Side a = side("a"), b = side("b");
    a.labels = {"Humming", "Guitar"};
    b.labels = {"Humming"};
    const PairScore s = compare(a, b, 0.0, 0.0, false);
    EXPECT_EQ(s.labels, QSet<QString>{"Humming"});
    EXPECT_EQ(s.score, 0);
}

TEST(Compare, WordOrderLiftOnlyWhenSwitchedOn)
{
    Side a = side("a"), b = side("b");
    a.sections = sung(3, std::sqrt(0.37 / 3), 0); // words 0.37: score 0.333
    b.sections = sung(3, std::sqrt(0.37 / 3), 0);
    a.spoken = QStringList{"paper", "fox", "runs", "home"};
    b.spoken = QStringList{"the", "paper", "fox", "runs"};
    // The lift is the self-check build's alone, and only with its switch on; the table of all
    // pairs, which the connections run reads, gets the lifted score too.
    struct Case
    {
        const char *name;
        bool selfCheckBuild;
        bool switchOn;
        double score;
    } cases[] = {
        {"an everyday build with the switch set", false, true, 0.333},
        {"the self-check build, switch off", true, false, 0.333},
        {"the self-check build, switch on", true, true, 0.356},
    };
    // Shared by all rows. The last two differ only in the switch, so a score kept from the row
    // before would come back as 0.333 and fail.
    PairTableCache cache;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ActAsSelfCheckBuild> acting;
        if (c.selfCheckBuild)
            acting.emplace();
        Defaults::shared().resetForTests();
        if (c.switchOn)
            Defaults::shared().setLaunchArguments({"vellory", "-evalWithWordOrder", "YES"});
        EXPECT_NEAR(compare(a, b, {}, {}, false).score, c.score, 1e-9);
        EXPECT_NEAR(cache.run({{"a", a}, {"b", b}}, TableGate{}, 1).value(MemoPair{"a", "b"}).score, c.score, 1e-9);
        Defaults::shared().setLaunchArguments({});
    }
    Defaults::shared().resetForTests();
}

// With a key the text lists distinct chords by first appearance and stops at four: {0, 0, 14, 0,
// 10, 19, 5} gives I V IV vi and leaves out 5. Without a key it lists the root steps by the
// shorter way round: 0 to 14 is up 7 semitones, so down 5, while a step of exactly 6 reads as up.
// A lone chord has no step, hence the empty brackets.
TEST(ChordReason, TableOfTexts)
{
    const auto key = [](const char *name) { return MusicalKey::fromName(QString::fromLatin1(name)); };
    struct Case
    {
        std::vector<int> chords;
        std::optional<MusicalKey> key;
        QString text;
    } cases[] = {
        {{19, 10, 0, 14}, key("C major"), "Same chords (vi IV I V)"},
        {{19, 10, 0, 14}, key("A minor"), "Same chords (i VI III VII)"},
        {{19, 10, 0, 14}, {}, "Same chords (down 4, down 5, down 5)"},
        {{0, 0, 14, 0, 10, 19, 5}, key("C major"), "Same chords (I V IV vi)"},
        {{0, 1}, {}, "Same chords (up 0)"},
        {{0, 12}, {}, "Same chords (up 6)"},
        {{0, 14}, {}, "Same chords (down 5)"},
        {{}, {}, "Same chords ()"},
        {{}, key("C major"), "Same chords ()"},
        {{7}, {}, "Same chords ()"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConnectionEngine::chordReason(c.chords, c.key), c.text);
}

class LocalZone
{
public:
    explicit LocalZone(const char *zone) : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Changing the variable alone can leave the C library on the zone it has already loaded;
        // tzset makes it read TZ again.
        tzset();
    }
    ~LocalZone()
    {
        // A null array means TZ was not set at all, which is not the same as set but empty, so it
        // is removed instead of written back.
        if (m_old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

TEST(DatePhrase, TableOfDatesInLocalTime)
{
    // Has to stand before the first call of at(), whose local times take their offset from TZ.
    const LocalZone zone("Australia/Sydney");
    auto at = [](int y, int mo, int d, int h) { return QDateTime(QDate(y, mo, d), QTime(h, 0)); };
    // Days are full days by the local clock, not changes of date: 1 May 23:00 to 3 May 09:00
    // touches three dates but holds one full day. Months take over once a whole one fits, so 20
    // January to 19 February stays 30 days while 5 January to 5 February is a month. Years are
    // named only when they differ.
    struct Case
    {
        QDateTime a, b;
        QString when;
        int months;
    } cases[] = {
        {at(2024, 5, 1, 10), at(2024, 5, 1, 18), "Recorded the same day", 0},
        {at(2024, 5, 1, 23), at(2024, 5, 2, 9), "Recorded the same day", 0}, // across midnight, under a day
        {at(2024, 5, 1, 23), at(2024, 5, 2, 22), "Recorded the same day", 0},
        {at(2024, 5, 1, 23), at(2024, 5, 3, 9), "Recorded a day apart", 0},
        {at(2024, 5, 1, 10), at(2024, 5, 2, 10), "Recorded a day apart", 0},
        {at(2024, 5, 1, 10), at(2024, 5, 18, 10), "Recorded 17 days apart", 0},
        {at(2024, 4, 6, 23), at(2024, 4, 7, 1), "Recorded the same day", 0}, // the night clocks go back
        {at(2024, 4, 6, 12), at(2024, 4, 7, 12), "Recorded a day apart", 0}, // 25 hours, one calendar day
        {at(2024, 1, 20, 12), at(2024, 2, 19, 12), "Recorded 30 days apart", 0},
        {at(2024, 3, 3, 12), at(2024, 5, 20, 12), "Recorded 2 months apart (March and May)", 2},
        {at(2023, 11, 10, 12), at(2024, 1, 20, 12), "Recorded 2 months apart (November 2023 and January 2024)", 2},
        {at(2024, 1, 5, 12), at(2024, 2, 5, 12), "Recorded a month apart (January and February)", 1},
    };
    for (const Case &c : cases) {
        const ConnectionEngine::DatePhrase there = ConnectionEngine::datePhrase(c.a, c.b);
        const ConnectionEngine::DatePhrase back = ConnectionEngine::datePhrase(c.b, c.a);
        EXPECT_EQ(there.when, c.when);
        EXPECT_EQ(there.monthsApart, c.months) << c.when.toStdString();
        EXPECT_EQ(there, back);
    }
    EXPECT_EQ(ConnectionEngine::datePhrase(std::nullopt, at(2024, 1, 1, 1)), ConnectionEngine::DatePhrase{});
}

TEST(ConnectionExamples, SynthesisedTakesConnectAndOthersDoNot)
{
    QString line;
    // The line is compared whole, so a scoring change that moves one printed figure shows up here.
    EXPECT_TRUE(ConnectionEngine::examplesHold(&line));
    EXPECT_EQ(line, "Connection example: notes 18/18/10, melody 0.90 vs other 0.00, chords 16/16/10 0.84 vs other 0.07");
}

} // namespace
} // namespace vellory
