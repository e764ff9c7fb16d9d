/*
 * Pins down how the tempo and key heard in one recording become a judged value with a confidence,
 * and how other recordings of the same song sway it. Halved, heard and doubled tempos are first
 * scored alone, then judged against the song's tempos, and keys get the same treatment. Whole
 * result maps with song groups follow, where votes are gathered before judging. The last test
 * turns judged values back into results, with and without hiding doubtful ones. Expected
 * confidences are written as the raw sum inside logistic(), so the weights stay readable.
 */
#include "analysis/features/judged_analysis.h"

#include <cmath>
#include <gtest/gtest.h>

using vellory::AnalysisResult;
using vellory::HeardAnalysis;
using vellory::JudgedAnalysis;
using vellory::MusicalKey;

namespace {

// Maps a sum of evidence to a confidence between 0 and 1: 0 gives 0.5, and -1, where both tempo
// and key start before evidence, gives about 0.27.
double logistic(double x)
{
    return 1 / (1 + std::exp(-x));
}

// The defaults leave the key out, so tempo tests pass only the first four values. The key's
// confidence and clarity are separate: clarity enters the judged sum, while confidence decides
// whether the key may vote for others.
HeardAnalysis heard(std::optional<double> bpm, double tc, double half, double dbl,
                    std::optional<QString> key = {}, double kc = 0.1, double clarity = 0.5)
{
    HeardAnalysis h;
    h.bpm = bpm;
    h.tempoConfidence = tc;
    h.strengthHalf = half;
    h.strengthDouble = dbl;
    h.key = key;
    h.keyConfidence = kc;
    h.keyClarity = clarity;
    return h;
}

AnalysisResult withHeard(const HeardAnalysis &h, bool waits = false)
{
    AnalysisResult r;
    r.heard = h;
    if (waits)
        r.tempoWaitsForStems = true;
    return r;
}

} // namespace

TEST(JudgedAnalysis, SelfCheckHolds)
{
    EXPECT_TRUE(vellory::judgedAnalysisSelfCheck());
}

// An option needs both a tempo in range and some strength. At 30 only the doubled 60 fits; at 250
// the heard tempo and 500 are too fast, leaving 125. The comparison is exact and includes the
// order, slowest first.
TEST(JudgedAnalysis, TempoOptionsStayWithin40To240WithStrength)
{
    struct Case
    {
        const char *name;
        HeardAnalysis h;
        std::vector<std::pair<double, double>> options;
    };
    const Case cases[] = {
        {"all three", heard(100, 2, 1, 0.5), {{50, 1}, {100, 2}, {200, 0.5}}},
        {"30 with double strength", heard(30, 2, 0, 2), {{60, 2}}},
        {"250 only halved", heard(250, 2, 1.5, 1), {{125, 1.5}}},
        {"no strengths", heard(100, 0, 0, 0), {}},
        {"no bpm", heard({}, 2, 1, 1), {}},
        {"zero bpm", heard(0, 2, 1, 1), {}},
    };
    for (const Case &c : cases) {
        std::vector<std::pair<double, double>> got;
        for (const auto &o : JudgedAnalysis::tempoOptions(c.h))
            got.emplace_back(o.bpm, o.strength);
        EXPECT_EQ(got, c.options) << c.name;
    }
}

// The score is the log of the strength, floored at 0.01: 0.005 scores log(0.01), about -4.605, so
// a tiny strength can't sink without limit. Strength 1 scores 0, which leaves the penalty of 3 and
// the bonus of 1 bare in the other rows.
TEST(JudgedAnalysis, TempoScorePenalisesOctavesOutsideAndRewardsTheSong)
{
    using O = JudgedAnalysis::TempoOption;
    EXPECT_DOUBLE_EQ(JudgedAnalysis::tempoScore(O{100, 2}, {}), std::log(2));
    EXPECT_DOUBLE_EQ(JudgedAnalysis::tempoScore(O{100, 0.005}, {}), -4.605170185988091);
    EXPECT_DOUBLE_EQ(JudgedAnalysis::tempoScore(O{35, 1}, {}), -3);
    EXPECT_DOUBLE_EQ(JudgedAnalysis::tempoScore(O{280, 1}, {}), -3);
    EXPECT_DOUBLE_EQ(JudgedAnalysis::tempoScore(O{105, 1}, 100), 1) << "5 % away gets the bonus";
    EXPECT_DOUBLE_EQ(JudgedAnalysis::tempoScore(O{107, 1}, 100), 0) << "7 % away does not";
}

TEST(JudgedAnalysis, TempoFollowsEvidenceAndTheSong)
{
    // 168 heard, half strongly present, no song: judged 84 with confidence from the heard confidence
    const auto alone = JudgedAnalysis::judgeTempo(heard(168, 2.0, 2.4, 0), {});
    ASSERT_TRUE(alone);
    // The half wins on strength 2.4 against 2.0, yet the confidence comes from the heard 2.0: 0.8
    // * log(2) - 1 is about -0.45, or 0.39.
    EXPECT_DOUBLE_EQ(alone->first, 84);
    EXPECT_NEAR(alone->second, logistic(0.8 * std::log(2.0) - 1), 1e-12);

    const auto song = JudgedAnalysis::judgeTempo(heard(168, 2.2, 2.0, 0), {84, 85, 83});
    ASSERT_TRUE(song);
    // Here the half is the weaker, 2.0 against 2.2, and the song's bonus lifts it from 0.69 to
    // 1.69, past 0.79. Full agreement then adds 3.3 to the confidence sum, giving about 0.95.
    EXPECT_DOUBLE_EQ(song->first, 84);
    EXPECT_NEAR(song->second, logistic(0.8 * std::log(2.2) - 1 + 3.3), 1e-12);

    // equal scores keep the slower option first, for the judging and for the memo's own vote
    const auto tie = JudgedAnalysis::judgeTempo(heard(140, 1, 1, 0), {});
    ASSERT_TRUE(tie);
    EXPECT_DOUBLE_EQ(tie->first, 70);
    EXPECT_EQ(JudgedAnalysis::bestTempo(heard(140, 1, 1, 0)), 70);

    // Votes from the song can't stand in for a tempo that was never heard.
    EXPECT_FALSE(JudgedAnalysis::judgeTempo(heard({}, 0, 0, 0), {84}));
}

TEST(JudgedAnalysis, KeyConfidenceRisesAndFallsWithTheSong)
{
    const auto h = heard({}, 0, 0, 0, QStringLiteral("C major"), 0.1, 0.8);
    struct Case
    {
        const char *name;
        std::vector<MusicalKey> others;
        double x;
    };
    const Case cases[] = {
        {"no votes", {}, 0.8 - 1},
        {"unrelated key", {{2, false}}, 0.8 - 1 - 3},
        {"relative key agrees", {{9, true}}, 0.8 - 1 + 3},
        {"half agree", {{0, false}, {6, false}}, 0.8 - 1 + 1.5},
    };
    for (const Case &c : cases) {
        const auto k = JudgedAnalysis::judgeKey(h, c.others);
        ASSERT_TRUE(k) << c.name;
        EXPECT_EQ(k->first, (MusicalKey{0, false})) << "the key is always the memo's own";
        EXPECT_NEAR(k->second, logistic(c.x), 1e-12) << c.name;
    }
    // Key text that can't be parsed gives no judgement, just like a missing key.
    EXPECT_FALSE(JudgedAnalysis::judgeKey(heard({}, 0, 0, 0, QStringLiteral("H major")), {}));
    EXPECT_FALSE(JudgedAnalysis::judgeKey(heard({}, 0, 0, 0), {}));
}

TEST(JudgedAnalysis, JudgeGathersVotesPerSong)
{
    QMap<QString, AnalysisResult> results;
    results["a"] = withHeard(heard(168, 2.2, 2.0, 0, QStringLiteral("C major"), 0.1, 0.5));
    results["b"] = withHeard(heard(84, 2.0, 0, 0, QStringLiteral("A minor"), 0.1, 0.5));
    results["c"] = withHeard(heard(85, 2.0, 0, 0, QStringLiteral("F# major"), 0.004, 0.5)); // key vote too weak
    results["d"] = withHeard(heard(140, 3.0, 0, 0), true);                                 // waits: no tempo vote
    AnalysisResult byHand;
    byHand.bpm = 100;
    byHand.key = QStringLiteral("D minor");
    results["hand"] = byHand;
    AnalysisResult badText;
    badText.key = QStringLiteral("not a key");
    results["bad"] = badText;

    const std::vector<QStringList> groups = {{"a", "b", "c", "d", "ghost"}, {"hand"}};
    const auto judged = JudgedAnalysis::judge(results, groups);
    // Entries follow the results, not the groups: "bad" is in no group and still gets one.
    EXPECT_EQ(judged.keys(), (QList<QString>{"a", "b", "bad", "c", "d", "hand"})) << "ghost only in groups: no entry";

    const JudgedAnalysis a = judged["a"];
    EXPECT_EQ(a.bpm, 84);
    EXPECT_NEAR(a.bpmConfidence, logistic(0.8 * std::log(2.2) - 1 + 3.3 * 2 / 2), 1e-12) << "b and c vote; d waits";
    EXPECT_EQ(a.key, (MusicalKey{0, false}));
    EXPECT_NEAR(a.keyConfidence, logistic(0.5 - 1 + 3.0), 1e-12) << "only b's key votes, and it is relative";

    const JudgedAnalysis d = judged["d"];
    EXPECT_EQ(d.bpm, 140);
    EXPECT_EQ(d.bpmConfidence, 0) << "waiting for stems: judged but not trusted";

    // Without heard evidence the stored values stand as they are, at confidence 1, and no scoring
    // takes place.
    EXPECT_EQ(judged["hand"], (JudgedAnalysis{100, 1, MusicalKey{2, true}, 1}));
    EXPECT_EQ(judged["bad"], (JudgedAnalysis{{}, 0, {}, 1})) << "text that does not parse is still confidence 1";

    const auto shown = JudgedAnalysis::shownResult(judged["hand"]);
    EXPECT_EQ(shown.key, QStringLiteral("D minor"));
    EXPECT_EQ(shown.bpm, 100);
    EXPECT_FALSE(shown.heard || shown.original || shown.stems || shown.tempoWaitsForStems);
}

// Had the first group counted alone, y's matching key would give logistic(2.5), about 0.92; with
// both groups voting it would be logistic(1), about 0.73. The expected value is about 0.03.
TEST(JudgedAnalysis, AnIdInTwoGroupsBelongsToTheLaterOne)
{
    QMap<QString, AnalysisResult> results;
    results["x"] = withHeard(heard(100, 2, 0, 0, QStringLiteral("C major")));
    results["y"] = withHeard(heard(100, 2, 0, 0, QStringLiteral("C major")));
    results["z"] = withHeard(heard(100, 2, 0, 0, QStringLiteral("E major")));
    const auto judged = JudgedAnalysis::judge(results, {{"x", "y"}, {"x", "z"}});
    // x's song is the second: only z votes, in an unrelated key
    EXPECT_NEAR(judged["x"].keyConfidence, logistic(0.5 - 1 - 3), 1e-12);
}

// Tempo and key are hidden separately by confidence: 0.39 and 0.5 are too low to show, 0.67 and
// 0.58 are enough. The plain result keeps both whatever their confidence.
TEST(JudgedAnalysis, ShownAndPlainResults)
{
    const JudgedAnalysis unsure{84, 0.39, MusicalKey{9, true}, 0.5};
    const auto shown = JudgedAnalysis::shownResult(unsure);
    EXPECT_FALSE(shown.bpm);
    EXPECT_FALSE(shown.key);
    const auto plain = JudgedAnalysis::plainResult(unsure);
    EXPECT_EQ(plain.bpm, 84);
    EXPECT_EQ(plain.key, QStringLiteral("A minor"));

    const JudgedAnalysis edges{90, 0.67, MusicalKey{0, false}, 0.58};
    EXPECT_EQ(JudgedAnalysis::shownResult(edges).summary(), QStringLiteral("C major, 90 bpm"));
}
