/*
 * Weighs each memo's heard key and tempo against the votes of the other memos in its song and
 * turns the outcome into confidences from 0 to 1. judge works in two passes: the first collects
 * tempo and key votes from the memos with usable estimates, the second scores each memo against
 * its song through judgeTempo and judgeKey. Votes come from a memo's own estimates, never from
 * judged values, so no memo's outcome feeds into another's. shownResult and plainResult then turn
 * a judged entry into a result, with or without confidence thresholds.
 */
#include "analysis/features/judged_analysis.h"

#include "platform/dsp/stats.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// Terms of a sum that logistic maps to a confidence, where a sum of 0 gives 0.5. Tempo confidence
// 2.0 without votes gives 0.8 × ln 2 − 1 ≈ −0.45, a confidence of about 0.39.
constexpr double kTempoIntercept = -1.0;
constexpr double kTempoPerLogConfidence = 0.8;
constexpr double kTempoPerAgreeing = 3.3;
constexpr double kKeyIntercept = -1.0;
constexpr double kKeyPerClarity = 1.0;
constexpr double kKeyPerAgreeing = 3.0;
// Used in place of the agreeing share when the song has key votes but none match: one match in
// four adds 0.75, no match takes away 3. Tempo has no such penalty.
constexpr double kKeyNoneAgree = -3.0;
constexpr double kAgreeTolerance = 0.06;
constexpr double kShowKey = 0.58;
constexpr double kShowTempo = 0.67;

double logistic(double x)
{
    return 1.0 / (1.0 + std::exp(-x));
}

bool agrees(double tempo, double with)
{
    // The difference is relative to the second argument, so order matters near the limit: 106.2
    // does not agree with 100, yet 100 agrees with 106.2.
    return std::fabs(tempo / with - 1.0) <= kAgreeTolerance;
}

} // namespace

std::vector<JudgedAnalysis::TempoOption> JudgedAnalysis::tempoOptions(const HeardAnalysis &h)
{
    std::vector<TempoOption> out;
    if (!h.bpm || !(*h.bpm > 0) || !std::isfinite(*h.bpm))
        return out;
    const double b = *h.bpm;
    auto inRange = [](double v) { return v >= 40 && v <= 240; };
    // Options go in from slowest to fastest. bestTempo and judgeTempo both keep the earlier one on
    // equal scores, so this order makes the slower tempo win a tie.
    if (inRange(b / 2) && h.strengthHalf > 0)
        out.push_back({b / 2, h.strengthHalf});
    if (inRange(b) && h.tempoConfidence > 0)
        out.push_back({b, h.tempoConfidence});
    if (inRange(2 * b) && h.strengthDouble > 0)
        out.push_back({2 * b, h.strengthDouble});
    return out;
}

double JudgedAnalysis::tempoScore(const TempoOption &option, std::optional<double> songMedian)
{
    // On a log scale the song's bonus of 1 makes up for a strength about 2.7 times smaller. The
    // floor stops a tiny strength from pulling the score below about −4.6.
    double s = option.strength <= 0.01 ? std::log(0.01) : std::log(option.strength);
    const double b = option.bpm;
    // Each octave outside 70 … 140 bpm costs 3.
    if (b < 70)
        s -= 3 * std::log2(70 / b);
    if (b > 140)
        s -= 3 * std::log2(b / 140);
    if (songMedian && agrees(b, *songMedian))
        s += 1;
    return s;
}

std::optional<double> JudgedAnalysis::bestTempo(const HeardAnalysis &heard)
{
    const auto options = tempoOptions(heard);
    if (options.empty())
        return std::nullopt;
    const TempoOption *best = &options.front();
    // Scored without a song median, because these votes are what the median is made from. Heard
    // 168 at strength 2.0 scores about −0.10 and its half, 84 at 2.4, about 0.88, so the vote is
    // 84.
    double bestScore = tempoScore(*best, std::nullopt);
    for (const TempoOption &o : options) {
        const double s = tempoScore(o, std::nullopt);
        if (s > bestScore) {
            best = &o;
            bestScore = s;
        }
    }
    return best->bpm;
}

std::optional<std::pair<double, double>> JudgedAnalysis::judgeTempo(const HeardAnalysis &h,
                                                                    const std::vector<double> &T)
{
    auto options = tempoOptions(h);
    if (options.empty())
        return std::nullopt;
    const std::optional<double> M = dsp::median(T);
    std::stable_sort(options.begin(), options.end(), [&](const TempoOption &a, const TempoOption &b) {
        return tempoScore(a, M) > tempoScore(b, M);
    });
    const double best = options.front().bpm;
    int agree = 0;
    for (double t : T)
        agree += agrees(t, best) ? 1 : 0;
    // This is the heard tempo's confidence even when half or double was chosen. It can be 0 then,
    // and the floor keeps the logarithm finite.
    double x = kTempoPerLogConfidence * std::log(std::max(0.01, h.tempoConfidence)) + kTempoIntercept;
    if (!T.empty() && agree > 0)
        x += kTempoPerAgreeing * agree / double(T.size());
    return std::make_pair(best, logistic(x));
}

std::optional<std::pair<MusicalKey, double>> JudgedAnalysis::judgeKey(const HeardAnalysis &h,
                                                                      const std::vector<MusicalKey> &K)
{
    if (!h.key)
        return std::nullopt;
    const auto key = MusicalKey::fromName(*h.key);
    if (!key)
        return std::nullopt;
    int agree = 0;
    for (const MusicalKey &k : K)
        agree += key->sameOrRelative(k) ? 1 : 0;
    double x = kKeyPerClarity * h.keyClarity + kKeyIntercept;
    if (!K.empty())
        x += agree > 0 ? kKeyPerAgreeing * agree / double(K.size()) : kKeyNoneAgree;
    return std::make_pair(*key, logistic(x));
}

QMap<QString, JudgedAnalysis> JudgedAnalysis::judge(const QMap<QString, AnalysisResult> &results,
                                                    const std::vector<QStringList> &groups)
{
    QHash<QString, int> songOf;
    for (int g = 0; g < int(groups.size()); ++g) {
        // Inserting again replaces the group, so the later one wins. The earlier group still lists
        // the id, and its vote still counts there.
        for (const QString &id : groups[g])
            songOf.insert(id, g);
    }

    QHash<QString, double> tempoVotes;
    QHash<QString, MusicalKey> keyVotes;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const AnalysisResult &r = it.value();
        if (!r.heard)
            continue;
        // A tempo still waiting for stems casts no vote, but the memo itself is judged below.
        if (r.tempoWaitsForStems != true) {
            if (const auto t = bestTempo(*r.heard))
                tempoVotes.insert(it.key(), *t);
        }
        // The confidence limit applies to voting only; judgeKey reads the clarity instead.
        if (r.heard->key && r.heard->keyConfidence >= 0.005) {
            if (const auto k = MusicalKey::fromName(*r.heard->key))
                keyVotes.insert(it.key(), *k);
        }
    }

    QMap<QString, JudgedAnalysis> out;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const QString &id = it.key();
        const AnalysisResult &r = it.value();
        JudgedAnalysis j;
        if (!r.heard) {
            // Kept before estimates were stored, or set by hand: taken as sure.
            j.bpm = r.bpm;
            j.bpmConfidence = r.bpm ? 1 : 0;
            if (r.key)
                j.key = MusicalKey::fromName(*r.key);
            j.keyConfidence = r.key ? 1 : 0;
            out.insert(id, j);
            continue;
        }
        std::vector<double> T;
        std::vector<MusicalKey> K;
        const auto song = songOf.constFind(id);
        if (song != songOf.constEnd()) {
            for (const QString &other : groups[*song]) {
                // A memo must not confirm itself, so its own vote is left out.
                if (other == id)
                    continue;
                if (const auto t = tempoVotes.constFind(other); t != tempoVotes.constEnd())
                    T.push_back(*t);
                if (const auto k = keyVotes.constFind(other); k != keyVotes.constEnd())
                    K.push_back(*k);
            }
        }
        if (const auto t = judgeTempo(*r.heard, T)) {
            j.bpm = static_cast<int>(std::lround(t->first));
            // Confidence 0 keeps a waiting tempo out of shownResult, while plainResult still
            // passes it on.
            j.bpmConfidence = r.tempoWaitsForStems == true ? 0 : t->second;
        }
        if (const auto k = judgeKey(*r.heard, K)) {
            j.key = k->first;
            j.keyConfidence = k->second;
        }
        out.insert(id, j);
    }
    return out;
}

AnalysisResult JudgedAnalysis::shownResult(const JudgedAnalysis &j)
{
    AnalysisResult r;
    if (j.key && j.keyConfidence >= kShowKey)
        r.key = j.key->name();
    if (j.bpm && j.bpmConfidence >= kShowTempo)
        r.bpm = j.bpm;
    return r;
}

AnalysisResult JudgedAnalysis::plainResult(const JudgedAnalysis &j)
{
    AnalysisResult r;
    if (j.key)
        r.key = j.key->name();
    r.bpm = j.bpm;
    return r;
}

bool judgedAnalysisSelfCheck()
{
    HeardAnalysis a;
    a.bpm = 168;
    a.tempoConfidence = 2.0;
    a.strengthHalf = 2.4;
    a.key = QStringLiteral("C major");
    a.keyConfidence = 0.1;
    a.keyClarity = 1.0;

    HeardAnalysis b;
    b.bpm = 168;
    b.tempoConfidence = 2.2;
    b.strengthHalf = 2.0;
    b.key = QStringLiteral("C major");
    b.keyConfidence = 0.004;
    b.keyClarity = 0.2;

    HeardAnalysis c;
    c.bpm = 62;
    c.tempoConfidence = 2.0;
    c.strengthDouble = 1.9;

    auto near = [](const std::optional<std::pair<double, double>> &t, double want) {
        return t && std::fabs(t->first - want) <= 1;
    };
    bool holds = near(JudgedAnalysis::judgeTempo(a, {}), 84);
    // The new check stands before holds so that it runs even after an earlier one failed.
    holds = near(JudgedAnalysis::judgeTempo(b, {84, 85, 83}), 84) && holds;
    holds = near(JudgedAnalysis::judgeTempo(c, {}), 124) && holds;

    // The one vote disagrees: 0.2 − 1 − 3 = −3.8, a confidence of about 0.02. Below, clarity 1.0
    // with a matching vote gives 3, about 0.95.
    const auto unsure = JudgedAnalysis::judgeKey(b, {MusicalKey{7, false}});
    holds = unsure && unsure->second < kShowKey && holds;
    const auto sure = JudgedAnalysis::judgeKey(a, {MusicalKey{0, false}});
    holds = sure && sure->second >= kShowKey && holds;

    AnalysisResult byHand;
    byHand.key = QStringLiteral("A minor");
    byHand.bpm = 90;
    const auto judged = JudgedAnalysis::judge({{QStringLiteral("x"), byHand}}, {});
    const auto x = judged.constFind(QStringLiteral("x"));
    holds = x != judged.constEnd() && x->bpm == 90 && x->bpmConfidence >= kShowTempo
        && x->keyConfidence >= kShowKey && x->key == MusicalKey{9, true} && holds;
    return holds;
}

} // namespace vellory
