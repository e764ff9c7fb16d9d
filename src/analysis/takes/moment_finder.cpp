/*
 * Finds a memo's moments in two stages and puts them into words. findMoments first gathers
 * candidates over the whole memo (biggest, entries, changes of notes) and keeps them in order of
 * priority wherever isClear finds room. It then walks the memo in stretches and gives one more
 * moment to a stretch that has enough usable seconds but neither a moment nor a mark. The list of
 * kept moments is shared by both stages, so each new moment is also held clear of the earlier
 * ones. chromaSum and chromaSimilarity serve the note comparison in both stages.
 */
#include "analysis/takes/moment_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellory {

namespace {

using Kind = MemoMoment::Kind;

constexpr double kClearance = 8;
// Seconds per stretch of the second stage.
constexpr int kStretch = 45;

bool usable(const GoodBitRules::Second &s) { return !s.talking && !s.quiet; }

// A first-stage moment waiting for room. The lower priority number is placed first and so wins
// when two lie too close together.
struct Candidate
{
    int priority;
    MemoMoment moment;
};

} // namespace

QString MemoMoment::kindName(Kind kind)
{
    // Indexed by the enum's value, so the order here must follow the order of Kind.
    static const char *const names[] = {"biggest", "voiceIn", "voiceBack", "musicIn", "together",
                                        "change",  "lift",    "drop",      "fullest", "peak"};
    return QString::fromLatin1(names[int(kind)]);
}

std::optional<MemoMoment::Kind> MemoMoment::kindFromName(const QString &name)
{
    // Relies on peak being the last kind: one added after it would not be found by name.
    for (int k = 0; k <= int(Kind::peak); ++k)
        if (kindName(Kind(k)) == name)
            return Kind(k);
    return std::nullopt;
}

QString instrumentComesIn(const QString &word)
{
    if (word.isEmpty())
        return QStringLiteral(" comes in.");
    // A final "s" is taken as a plural and picks the verb. Only the first letter is changed.
    return word.left(1).toUpper() + word.mid(1) + (word.endsWith(u's') ? QStringLiteral(" come in.") : QStringLiteral(" comes in."));
}

QString MemoMoment::explanation(const std::optional<QString> &word) const
{
    // 3 is the smallest lift or drop findMoments reports, so it is the fallback when no amount was
    // stored.
    const QString n = QString::number(amount.value_or(3));
    switch (kind) {
    case Kind::biggest: return QStringLiteral("Biggest moment in this memo.");
    case Kind::voiceIn: return QStringLiteral("Voice comes in.");
    case Kind::voiceBack: return QStringLiteral("Voice comes back in.");
    case Kind::musicIn: return word ? instrumentComesIn(*word) : QStringLiteral("The playing comes in.");
    case Kind::together:
        return word ? QStringLiteral("Voice and ") + *word + QStringLiteral(" together from here.")
                    : QStringLiteral("Voice and playing together from here.");
    case Kind::change: return QStringLiteral("The notes change here.");
    case Kind::lift: return QStringLiteral("It lifts here: ") + n + QStringLiteral(" dB louder.");
    case Kind::drop: return QStringLiteral("It drops back here: ") + n + QStringLiteral(" dB quieter.");
    case Kind::fullest: return QStringLiteral("The most notes at once in this stretch.");
    case Kind::peak: return QStringLiteral("Loudest point of this stretch.");
    }
    return {};
}

std::pair<std::array<float, 12>, int> chromaSum(const MomentSeconds &seconds, int from, int to)
{
    std::array<float, 12> sum{};
    int count = 0;
    // Callers pass windows that reach past either end of the memo. These are clipped here, and the
    // returned count tells how many usable seconds were really there.
    for (int i = std::max(from, 0); i < to && i < int(seconds.size()); ++i) {
        if (!usable(seconds[size_t(i)]))
            continue;
        for (int b = 0; b < 12; ++b)
            sum[size_t(b)] += seconds[size_t(i)].chroma[size_t(b)];
        ++count;
    }
    return {sum, count};
}

float chromaSimilarity(const std::array<float, 12> &a, const std::array<float, 12> &b)
{
    float dot = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < 12; ++i) {
        dot += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    // Avoids a division by zero. The 1 lies above both change limits in findMoments, so an empty
    // side is not taken for a change of notes.
    if (aa == 0 || bb == 0)
        return 1.0f;
    return dot / (std::sqrt(aa) * std::sqrt(bb));
}

bool isClear(double t, const std::vector<double> &marks, const std::vector<MemoMoment> &kept)
{
    for (double m : marks)
        if (!(std::abs(t - m) >= kClearance))
            return false;
    for (const MemoMoment &k : kept)
        if (!(std::abs(t - k.start) >= kClearance))
            return false;
    return true;
}

// Works on whole seconds, using an index into `sec` as the time. Talking and quiet seconds cannot
// become moments, but they stay in the list so that index and time agree.
std::vector<MemoMoment> findMoments(const MomentSeconds &sec, const std::vector<double> &marks)
{
    const int n = int(sec.size());
    std::vector<int> usableSeconds;
    for (int i = 0; i < n; ++i)
        if (usable(sec[size_t(i)]))
            usableSeconds.push_back(i);
    if (n < 8 || usableSeconds.size() < 8)
        return {};

    // Loudness smoothed over each second and its neighbours, so that a single loud second does not
    // decide: 0.2, 0.2, 0.6 gives 0.33 in the middle. The first and last second average two
    // values.
    std::vector<float> u(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int a = std::max(i - 1, 0), b = std::min(i + 1, n - 1);
        float sum = 0;
        for (int j = a; j <= b; ++j)
            sum += sec[size_t(j)].rms;
        u[size_t(i)] = sum / float(b - a + 1);
    }

    std::vector<Candidate> candidates;
    // The biggest moment.
    if (usableSeconds.size() >= 45) {
        int b = usableSeconds.front();
        std::vector<float> values;
        for (int i : usableSeconds) {
            values.push_back(u[size_t(i)]);
            // A strict comparison keeps the earliest of equally loud seconds.
            if (u[size_t(i)] > u[size_t(b)])
                b = i;
        }
        std::sort(values.begin(), values.end());
        const float median = values[values.size() / 2];
        // The loudest second must stand out from the memo: with a median of 0.25 it has to reach
        // 0.375. An evenly loud memo gets no biggest moment.
        if (median > 0 && u[size_t(b)] >= 1.5f * median)
            candidates.push_back({0, {double(b), Kind::biggest, std::nullopt}});
    }
    // Entries.
    bool voiceSeen = false, instrumentSeen = false;
    int together = 0;
    for (int k = 0; k < n; ++k) {
        const auto &s = sec[size_t(k)];
        // Leaves at least three seconds to look back on and, counting this one, three to look
        // ahead, which the three-second tests below need to stay inside the memo.
        if (k >= 3 && k + 3 <= n && usable(s)) {
            // Looks back up to five seconds, so a voice that pauses for five seconds or less on
            // its way does not enter anew.
            const int look = std::min(k, 5);
            bool voiceBefore = false, instrumentBefore = false, bothBefore = false;
            for (int j = k - look; j < k; ++j) {
                voiceBefore = voiceBefore || sec[size_t(j)].voice;
                instrumentBefore = instrumentBefore || sec[size_t(j)].instrument;
                bothBefore = bothBefore || (sec[size_t(j)].voice && sec[size_t(j)].instrument);
            }
            // Does no bounds check of its own: each use must first make sure that k + count is at
            // most n.
            const auto all = [&](int count, auto test) {
                for (int j = k; j < k + count; ++j)
                    if (!test(sec[size_t(j)]))
                        return false;
                return true;
            };
            // Three seconds in a row are needed. A single earlier voice second, however short,
            // already makes this a return and not a first entry.
            if (all(3, [](const auto &x) { return x.voice; }) && !voiceBefore)
                candidates.push_back(voiceSeen ? Candidate{5, {double(k), Kind::voiceBack, std::nullopt}}
                                               : Candidate{1, {double(k), Kind::voiceIn, std::nullopt}});
            // Happens at most once, since instrumentSeen stays set after the first second with an
            // instrument.
            if (!instrumentSeen && all(3, [](const auto &x) { return x.instrument; }) && !instrumentBefore)
                candidates.push_back({2, {double(k), Kind::musicIn, std::nullopt}});
            // The bound on k + 4 has to come before the four-second test, which would otherwise
            // read past the end. Two of these per memo are the limit.
            if (together < 2 && k + 4 <= n && all(4, [](const auto &x) { return x.voice && x.instrument; })
                && !bothBefore) {
                candidates.push_back({3, {double(k), Kind::together, std::nullopt}});
                ++together;
            }
        }
        // Updated after the tests, so a second does not count as its own past, and outside the
        // usable check, so sound during talk counts as already heard.
        voiceSeen = voiceSeen || s.voice;
        instrumentSeen = instrumentSeen || s.instrument;
    }
    // Changes of notes.
    if (n >= 20) {
        // Similarity of the 8 seconds before and after each second, left empty unless at least 7
        // on both sides are usable.
        std::vector<std::optional<float>> sim(static_cast<size_t>(n));
        for (int l = 0; l < n; ++l) {
            const auto [a, ca] = chromaSum(sec, l - 8, l);
            const auto [b, cb] = chromaSum(sec, l, l + 8);
            if (ca >= 7 && cb >= 7)
                sim[size_t(l)] = chromaSimilarity(a, b);
        }
        // Far enough back that the spacing test below lets the first change through.
        int last = -45;
        for (int j = 8; j <= n - 9; ++j) {
            if (!sim[size_t(j)] || *sim[size_t(j)] >= 0.5f || j - last < 45)
                continue;
            std::optional<float> lowest;
            // Around a change the similarity falls below 0.5 for several seconds, so only the
            // lowest point within 6 seconds either way is taken. In the example memo it is already
            // below 0.5 at 58, but the change is placed at 60.
            for (int i = j - 6; i <= std::min(j + 6, n - 1); ++i)
                if (sim[size_t(i)])
                    lowest = lowest ? std::min(*lowest, *sim[size_t(i)]) : *sim[size_t(i)];
            if (*sim[size_t(j)] <= *lowest) {
                candidates.push_back({4, {double(j), Kind::change, std::nullopt}});
                last = j;
            }
        }
    }
    // The order decides who gets the room, so it must be set before the loop below. With the voice
    // and both together starting at 30, the voice entry is kept and the other is dropped.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return a.priority != b.priority ? a.priority < b.priority : a.moment.start < b.moment.start;
    });
    std::vector<MemoMoment> kept;
    for (const Candidate &c : candidates)
        if (isClear(c.moment.start, marks, kept))
            kept.push_back(c.moment);

    // Second stage, stretch by stretch.
    for (int q = 0;; ++q) {
        const int s = kStretch * q, e = std::min(kStretch * q + kStretch, n);
        int usableHere = 0;
        for (int i = s; i < e; ++i)
            usableHere += usable(sec[size_t(i)]) ? 1 : 0;
        // A stretch that already holds a moment or a mark is left as it is.
        bool held = false;
        for (const MemoMoment &k : kept)
            held = held || (k.start >= s && k.start < e);
        for (double m : marks)
            held = held || (m >= s && m < e);
        if (usableHere >= 15 && !held) {
            std::vector<MemoMoment> found;
            // Change.
            std::optional<std::pair<int, float>> lowest;
            // Shorter windows and a looser limit than in the first stage: 4 seconds a side, at
            // least 3 of them usable, and a similarity below 0.8. Only the stretch's strongest
            // change is put forward.
            for (int i = s; i < e; ++i) {
                const auto [a, ca] = chromaSum(sec, i - 4, i);
                const auto [b, cb] = chromaSum(sec, i, i + 4);
                if (ca < 3 || cb < 3 || !isClear(i, marks, kept))
                    continue;
                const float similarity = chromaSimilarity(a, b);
                if (!lowest || similarity < lowest->second)
                    lowest = std::pair(i, similarity);
            }
            if (lowest && lowest->second < 0.8f)
                found.push_back({double(lowest->first), Kind::change, std::nullopt});
            // Lift and drop.
            std::optional<std::pair<int, double>> rise, fall;
            for (int i = s; i < e; ++i) {
                if (!usable(sec[size_t(i)]) || i < 2 || i + 2 >= n || !(u[size_t(i - 2)] > 0) || !isClear(i, marks, kept))
                    continue;
                // Sound going to or coming from silence is where it starts or stops, not a lift
                // or a drop: the seconds both sides' loudness is taken from must be sound.
                bool silenceNear = false;
                // Three seconds either way, because the smoothed values at i - 2 and i + 2 each
                // take in one more neighbour.
                for (int j = std::max(i - 3, 0); j <= std::min(i + 3, n - 1); ++j)
                    silenceNear = silenceNear || sec[size_t(j)].quiet;
                if (silenceNear)
                    continue;
                // Amplitude ratio in decibels: going from 0.1 to 0.2 gives 6.02, shown as 6. The
                // floor keeps the logarithm finite when the later side is zero.
                const double r = 20 * std::log10(std::max(double(u[size_t(i + 2)]), 0.000001)
                                                 / std::max(double(u[size_t(i - 2)]), 0.000001));
                if (!rise || r > rise->second)
                    rise = std::pair(i, r);
                if (!fall || r < fall->second)
                    fall = std::pair(i, r);
            }
            if (rise && rise->second >= 3)
                found.push_back({double(rise->first), Kind::lift, int(std::round(rise->second))});
            // The sign is turned, so a drop's amount is stored as a positive number, as its text
            // needs.
            if (fall && fall->second <= -3)
                found.push_back({double(fall->first), Kind::drop, int(std::round(-fall->second))});
            // Fullest.
            std::optional<std::pair<int, int>> fullest;
            for (int i = s; i < e; ++i) {
                if (!usable(sec[size_t(i)]) || !isClear(i, marks, kept))
                    continue;
                const auto &chroma = sec[size_t(i)].chroma;
                const float top = *std::max_element(chroma.begin(), chroma.end());
                int notes = 0;
                // Without this check an all-zero chroma would count as twelve notes, since each
                // zero reaches half of zero.
                if (top > 0)
                    for (float v : chroma)
                        notes += v >= top / 2 ? 1 : 0;
                if (!fullest || notes > fullest->second)
                    fullest = std::pair(i, notes);
            }
            // At least three notes must reach half the strength of the strongest.
            if (fullest && fullest->second > 2)
                found.push_back({double(fullest->first), Kind::fullest, std::nullopt});
            // Peak.
            std::optional<int> peak;
            // Has no threshold, so a stretch with any usable, clear second offers at least this
            // moment.
            for (int i = s; i < e; ++i)
                if (usable(sec[size_t(i)]) && isClear(i, marks, kept) && (!peak || u[size_t(i)] > u[size_t(*peak)]))
                    peak = i;
            if (peak)
                found.push_back({double(*peak), Kind::peak, std::nullopt});

            if (!found.empty()) {
                const auto countOf = [&](Kind kind) {
                    return int(std::count_if(kept.begin(), kept.end(), [&](const MemoMoment &m) { return m.kind == kind; }));
                };
                // Keeps the markers varied: of the kinds found here, those the memo has least so
                // far go through.
                int fewest = std::numeric_limits<int>::max();
                for (const MemoMoment &f : found)
                    fewest = std::min(fewest, countOf(f.kind));
                std::vector<MemoMoment> rare;
                for (const MemoMoment &f : found)
                    if (countOf(f.kind) == fewest)
                        rare.push_back(f);
                // Picks among equals by stretch number and length, so the choice varies between
                // stretches yet is the same on each run: stretch 1 of a 170 second memo with two
                // choices takes index 171 % 2 = 1. Being added to `kept`, it also holds later
                // stretches at a distance.
                kept.push_back(rare[size_t((q + n) % int(rare.size()))]);
            }
        }
        // Stops before an empty stretch: a memo of 90 seconds ends after the second one.
        if (kStretch * q + kStretch >= n)
            break;
    }
    // Until here the moments stand in the order they were accepted, not in time order.
    std::stable_sort(kept.begin(), kept.end(), [](const MemoMoment &a, const MemoMoment &b) { return a.start < b.start; });
    return kept;
}

} // namespace vellory
