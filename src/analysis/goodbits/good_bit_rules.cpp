/*
 * Turns per-second loudness and chroma into a few scored passages. secondFlags marks each second
 * from its loudness and labels; find then collects cut points, forms candidate passages between
 * them, compares their chroma and ranks them. ChromaGoodBitFinder chains the two, while
 * soundExamplesHold runs the same chain over tones built by toneSequence. No state survives a
 * call, and a passage is a half-open range of second indices: its end is the first second after
 * it.
 */
#include "analysis/goodbits/good_bit_rules.h"

#include "analysis/goodbits/second_feature_meter.h"
#include "analysis/listening/silence_flags.h"
#include "platform/logger.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace vellory {

std::vector<GoodBitRules::Second> GoodBitRules::secondFlags(const SecondFeatures &features, const QList<Chapter> &chapters,
                                                           const QStringList &labels)
{
    // Both lists are indexed by second, so the shorter one sets how many seconds can be flagged.
    const std::size_t n = std::min(features.rms.size(), features.chroma.size());
    std::vector<float> sorted(features.rms.begin(), features.rms.begin() + std::ptrdiff_t(n));
    std::sort(sorted.begin(), sorted.end());
    // A tenth of the loudness at the 90th percentile: with 11 seconds the index is 9, the second
    // loudest, so one loud knock does not set the level. The test on n keeps n - 1 from wrapping
    // round when there are no seconds.
    const float quietLevel = n ? sorted[std::size_t(double(n - 1) * 0.9)] * 0.1f : 0.0f;
    // The quiet level follows the memo's own loudness, so in a memo of only room tone nothing
    // would be quiet: a second under the silence line is quiet whatever the rest of the memo.
    const float silence = float(std::pow(10.0, kSilenceDb / 20.0));

    const QString labelText = labels.join(QLatin1Char(' ')).toLower();
    // all_of is true for an empty list, so without the first test a memo with no labels would
    // count as talking throughout.
    const bool allTalking = !labels.isEmpty() &&
                            std::all_of(labels.begin(), labels.end(), [](const QString &l) { return l == QLatin1String("Talking"); });

    auto containsAny = [](const QString &text, std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&](const char *w) { return text.contains(QLatin1String(w)); });
    };

    std::vector<Second> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Chapter *chapter = nullptr;
        // Searching from the back finds the latest chapter already begun at the middle of the
        // second, which relies on chapters being in order of start. A start of 12.4 covers second
        // 12 (middle 12.5); a start of 12.6 begins with second 13. Seconds before the first
        // chapter fall through to the memo's labels.
        for (qsizetype c = chapters.size() - 1; c >= 0; --c) {
            if (chapters[c].start <= double(i) + 0.5) {
                chapter = &chapters[c];
                break;
            }
        }
        QString text;
        bool talking = false, quietByLabel = false;
        // Softness wins over the label: a soft chapter is quiet and never talking, voice or
        // instrument, whatever it is called.
        if (chapter && chapter->isSoft()) {
            text = QStringLiteral("quiet");
            quietByLabel = true;
        } else if (chapter) {
            text = chapter->label.toLower();
            talking = chapter->label == QLatin1String("Talking");
            quietByLabel = chapter->label == QLatin1String("Quiet");
        } else {
            text = labelText;
            talking = allTalking;
        }
        Second &s = out[i];
        s.rms = features.rms[i];
        s.chroma = features.chroma[i];
        s.talking = talking;
        // The words are matched as substrings of lower-cased text, so any added here must be lower
        // case.
        s.voice = containsAny(text, {"vocals", "humming", "whistling"});
        s.instrument = containsAny(text, {"guitar", "bass", "keys", "beat"});
        s.quiet = s.rms < quietLevel || s.rms < silence || quietByLabel;
    }
    return out;
}

namespace {

// A passage that may be picked. chroma is first a sum over its seconds that are not quiet, then
// scaled to length 1; energy and fullness both run from 0 to 1.
struct Candidate
{
    int start = 0;
    int end = 0;
    std::array<float, 12> chroma{};
    double energy = 0;
    double fullness = 0;
};

} // namespace

std::vector<GoodBit> GoodBitRules::find(const std::vector<Second> &seconds, const std::vector<double> &cuts)
{
    const int R = int(seconds.size());
    if (R < 20)
        return {};

    // The set keeps cut points ascending and free of duplicates, which the candidate order further
    // down depends on. Both ends of the memo are cut points from the outset.
    std::set<int> points{0, R};
    // NaN has to be skipped because converting it to int is undefined; other times are rounded and
    // held within the memo, so 12.4 gives 12 and a cut past the end gives R.
    for (double t : cuts)
        if (!std::isnan(t))
            points.insert(int(std::clamp(std::round(t), 0.0, double(R))));
    for (int i = 1; i < R; ++i)
        if (seconds[std::size_t(i)].quiet != seconds[std::size_t(i - 1)].quiet)
            points.insert(i);
    // Loudness averaged over each second and its neighbours, so a single soft second does not look
    // like a break. The first and last seconds average two values, not three.
    std::vector<double> smooth(std::size_t(R), 0.0);
    for (int t = 0; t < R; ++t) {
        const int a = std::max(t - 1, 0), b = std::min(t + 1, R - 1);
        double sum = 0;
        for (int j = a; j <= b; ++j)
            sum += seconds[std::size_t(j)].rms;
        smooth[std::size_t(t)] = sum / (b - a + 1);
    }
    for (int k = 1; k <= R - 2; ++k) {
        const double v = smooth[std::size_t(k)];
        // A dip is no louder than either neighbour. Equality counts, so a flat low stretch can
        // give several cut points.
        if (!(smooth[std::size_t(k - 1)] >= v && v <= smooth[std::size_t(k + 1)]))
            continue;
        double peak = 0;
        for (int j = std::max(k - 10, 0); j <= std::min(k + 10, R - 1); ++j)
            peak = std::max(peak, smooth[std::size_t(j)]);
        // The dip must also fall below 70 % of the loudest smoothed second within 10 s either
        // side: beside a peak of 0.20, 0.13 makes a cut and 0.15 does not.
        if (v < 0.7 * peak)
            points.insert(k);
    }
    const std::vector<int> cutPoints(points.begin(), points.end());

    std::vector<float> ranked;
    ranked.reserve(std::size_t(R));
    for (const Second &s : seconds)
        ranked.push_back(s.rms);
    std::sort(ranked.begin(), ranked.end());

    std::vector<Candidate> candidates;
    for (int s : cutPoints) {
        if (s >= R)
            continue;
        std::vector<int> ends;
        for (int e : cutPoints)
            if (e - s >= 20 && e - s <= 45)
                ends.push_back(e);
        // With no cut point 20 to 45 s ahead, a fixed 30 s passage is tried instead, provided it
        // fits. With cut points 0 and 60 alone, start 0 gives 0–30.
        if (ends.empty()) {
            if (s + 30 > R)
                continue;
            ends.push_back(s + 30);
        }
        for (int e : ends) {
            const int L = e - s;
            int busy = 0;
            Candidate c{s, e, {}, 0, 0};
            double rmsSum = 0, full = 0;
            for (int i = s; i < e; ++i) {
                const Second &sec = seconds[std::size_t(i)];
                if (sec.talking || sec.quiet)
                    ++busy;
                // Quiet seconds add no chroma, so room tone does not blur the comparison, though
                // they still count towards the loudness and fullness averages.
                if (!sec.quiet)
                    for (int p = 0; p < 12; ++p)
                        c.chroma[std::size_t(p)] += sec.chroma[std::size_t(p)];
                rmsSum += sec.rms;
                full += 0.5 * (sec.voice ? 1 : 0) + 0.5 * (sec.instrument ? 1 : 0);
            }
            // Exactly half is still allowed: a 30 s passage survives 15 talking or quiet seconds
            // but not 16.
            if (busy > 0.5 * L)
                continue;
            double squares = 0;
            for (float v : c.chroma)
                squares += double(v) * v;
            // At length 1, the dot product of two passages is their cosine similarity, independent
            // of loudness. An all-zero chroma is left alone to avoid dividing by zero, and then
            // matches nothing.
            if (squares > 0) {
                const double length = std::sqrt(squares);
                for (float &v : c.chroma)
                    v = float(v / length);
            }
            const double meanRms = rmsSum / L;
            // Energy is the share of the memo's seconds no louder than the passage's mean: 30 of
            // 40 gives 0.75. This rank makes quiet and loud recordings comparable.
            const auto loud = std::upper_bound(ranked.begin(), ranked.end(), meanRms,
                                               [](double m, float r) { return m < double(r); });
            c.energy = double(loud - ranked.begin()) / R;
            c.fullness = full / L;
            candidates.push_back(c);
        }
    }

    // Candidates come in order of their start (the cut points ascend), so a candidate's matches
    // taken in index order are already in order of start. What each needs of them is counted in
    // one pass, and the places a passage comes back are listed only for the bits picked: a long
    // repetitive memo has matches in the square of its length.
    const std::size_t n = candidates.size();
    const auto matching = [&](std::size_t a, std::size_t b) {
        if (a == b)
            return false;
        // Overlapping passages never match, otherwise a passage would repeat itself shifted by a
        // few seconds. Touching ones, such as 0–30 and 30–60, may.
        const Candidate &c = candidates[a], &d = candidates[b];
        if (!(d.end <= c.start || d.start >= c.end))
            return false;
        double dot = 0;
        for (int p = 0; p < 12; ++p)
            dot += double(c.chroma[std::size_t(p)]) * d.chroma[std::size_t(p)];
        return dot >= 0.85;
    };
    std::vector<std::size_t> matchCount(n, 0), earlierCount(n, 0);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            if (matching(a, b)) {
                ++matchCount[a];
                if (candidates[b].start < candidates[a].start)
                    ++earlierCount[a];
            }
    std::size_t most = 0;
    for (std::size_t count : matchCount)
        most = std::max(most, count);

    // candidate is an index into candidates, which must therefore not be reordered once scoring
    // starts.
    struct Scored
    {
        std::size_t candidate;
        double score, repetition, lateness;
    };
    std::vector<Scored> scored;
    scored.reserve(n);
    for (std::size_t a = 0; a < n; ++a) {
        const Candidate &c = candidates[a];
        const double repetition = most < 1 ? 0 : double(matchCount[a]) / double(most);
        // Where it stands among its matches by start: the matches that start before it.
        const double lateness = matchCount[a] == 0 ? 0.5 : double(earlierCount[a]) / double(matchCount[a]);
        // The weights add up to 1. Energy 0.8, repetition 1, fullness 0.5 and lateness 1 give 0.2
        // + 0.35 + 0.1 + 0.2 = 0.85. A passage without matches has repetition 0 and lateness 0.5,
        // so it needs full energy and fullness even to come to 0.55.
        const double score = 0.25 * c.energy + 0.35 * repetition + 0.2 * c.fullness + 0.2 * lateness;
        scored.push_back({a, score, repetition, lateness});
    }
    // A stable sort lets equal scores keep candidate order: the earlier start first, then the
    // shorter passage.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &x, const Scored &y) { return x.score > y.score; });

    std::vector<GoodBit> picked;
    for (const Scored &bit : scored) {
        if (picked.size() == 3)
            break;
        if (bit.score < 0.55)
            continue;
        const Candidate &c = candidates[bit.candidate];
        // Distance is measured from start to start against the bits already picked, so a
        // better-scoring passage blocks its near neighbours.
        if (!std::all_of(picked.begin(), picked.end(), [&](const GoodBit &p) { return std::abs(double(c.start) - p.start) >= 30; }))
            continue;
        // The places it comes back: its matches by start, each one after the last one's end.
        std::vector<std::vector<double>> others;
        int lastEnd = 0;
        for (std::size_t b = 0; b < n; ++b) {
            if (!matching(bit.candidate, b))
                continue;
            const Candidate &d = candidates[b];
            // Matches 40–60, 40–65, 50–75 and 70–90 are listed as 40–60 and 70–90; the other two
            // begin before 60, the last listed end.
            if (others.empty() || d.start >= lastEnd) {
                others.push_back({double(d.start), double(d.end)});
                lastEnd = d.end;
            }
        }
        picked.push_back(GoodBit{double(c.start), double(c.end), bit.score,
                                 GoodBitWhy{others, bit.repetition, c.energy, c.fullness, bit.lateness}, std::nullopt});
    }
    return picked;
}

std::vector<GoodBit> ChromaGoodBitFinder::find(const SecondFeatures &features, const QList<Chapter> &chapters,
                                               const QStringList &labels)
{
    std::vector<double> cuts;
    for (const Chapter &c : chapters)
        cuts.push_back(c.start);
    return GoodBitRules::find(GoodBitRules::secondFlags(features, chapters, labels), cuts);
}

std::vector<float> toneSequence(const std::vector<double> &frequencies, double seconds, double level, int sampleRate)
{
    const auto n = std::size_t(std::floor(seconds * sampleRate));
    const auto N = std::size_t(std::floor(0.25 * sampleRate));
    std::vector<float> out(n, 0.0f);
    if (frequencies.empty() || N == 0)
        return out;
    // Each note restarts its sine at phase zero, and the fade brings both its edges down to
    // silence, so changes of note do not click. At 8000 samples a second a note has 2000 samples
    // and fades over 80.
    for (std::size_t i = 0; i < n; ++i) {
        const double f = frequencies[(i / N) % frequencies.size()];
        const double g = double(i % N);
        const double fade = std::min(std::min(double(N) - g, g) / (0.01 * sampleRate), 1.0);
        out[i] = float(level * fade * std::sin(2 * std::numbers::pi * f * g / sampleRate));
    }
    return out;
}

bool GoodBitRules::soundExamplesHold()
{
    const int rate = SecondFeatureMeter::kRate;
    const std::vector<double> tuneA{293.66, 349.23, 440.0, 277.18}, tuneB{220.0, 261.63, 329.63, 392.0};
    std::vector<float> recording = toneSequence(tuneA, 30, 0.5, rate);
    const std::vector<float> gap(std::size_t(8 * rate), 0.0f);
    // The second tune lands at 38–63, 71–96 and 104–129 s, louder each time. The last playing
    // therefore leads on both energy and lateness, which is why the final check wants a start
    // between 104 and 106.
    for (double level : {0.2, 0.45, 0.9}) {
        recording.insert(recording.end(), gap.begin(), gap.end());
        const std::vector<float> tune = toneSequence(tuneB, 25, level, rate);
        recording.insert(recording.end(), tune.begin(), tune.end());
    }
    recording.insert(recording.end(), gap.begin(), gap.end());

    const SecondFeatures measured = SecondFeatureMeter::seconds(recording);
    const std::vector<GoodBit> music = find(secondFlags(measured, {}, {"Vocals", "Keys"}), {});
    // The same sound labelled as talking makes each second busy, so no candidate is left to score.
    const std::vector<GoodBit> talking = find(secondFlags(measured, {}, {"Talking"}), {});
    QStringList written;
    for (const GoodBit &b : music)
        written.append(QStringLiteral("%1-%2 %3").arg(qint64(b.start)).arg(qint64(b.end)).arg(b.score, 0, 'f', 2));
    appLogger().log("Good bit example: music %{public}s talking %{public}ld", written.join(QStringLiteral(", ")),
                    qint64(talking.size()));
    return !music.empty() && music.front().start >= 104 && music.front().start <= 106 && talking.empty();
}

} // namespace vellory
