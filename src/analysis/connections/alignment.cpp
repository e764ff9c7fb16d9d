/*
 * Measures how much two melodies or two chord lists have in common, whatever key each is in. Each
 * measure turns its capped input into steps between neighbours, runs one shared local alignment
 * over the two step lists, and turns the matched count and path length into a similarity from 0 to
 * 1. Melody steps match within a tolerance, chord steps only when equal. The alignment borrows
 * per-thread row buffers, so threads do not disturb each other, but a match callback must not
 * start another alignment.
 */
#include "analysis/connections/alignment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellory {

namespace {

// The caps count steps. Work grows with the product of the two lengths, so two capped melodies
// cost at most 240 * 240 = 57,600 cells.
constexpr int kMelodyCap = 240;
constexpr int kFeatureChordCap = 200;
constexpr int kChordFileCap = 300;

struct Rows
{
    std::vector<double> h0, h1;
    std::vector<int> m0, m1, l0, l1;
    void fit(size_t n)
    {
        for (auto *v : {&h0, &h1})
            v->assign(n, 0.0);
        for (auto *v : {&m0, &m1, &l0, &l1})
            v->assign(n, 0);
    }
};

Rows &rows()
{
    thread_local Rows r;
    return r;
}

// Local alignment with +1 for a match, `mismatch` otherwise and `gap` per gap. The cell's
// path comes from the first of diagonal, up, left that reaches its score; the first cell
// to reach the top score wins.
template <class Same>
std::optional<Alignment> align(int nA, int nB, double gap, double mismatch, Same same)
{
    if (nA <= 0 || nB <= 0)
        return std::nullopt;
    Rows &r = rows();
    // The zeroed rows serve as row 0, the empty start of the first list; the extra column is the
    // empty start of the second.
    r.fit(size_t(nB) + 1);
    double *hp = r.h0.data(), *hc = r.h1.data();
    int *mp = r.m0.data(), *mc = r.m1.data(), *lp = r.l0.data(), *lc = r.l1.data();
    double best = 0;
    Alignment top;
    for (int i = 1; i <= nA; ++i) {
        hc[0] = 0;
        mc[0] = 0;
        lc[0] = 0;
        for (int j = 1; j <= nB; ++j) {
            const bool s = same(i - 1, j - 1);
            const double diag = hp[j - 1] + (s ? 1.0 : mismatch);
            const double up = hp[j] - gap;
            const double left = hc[j - 1] - gap;
            const double h = std::max(std::max(0.0, diag), std::max(up, left));
            hc[j] = h;
            // A path that falls to 0 is dropped and its counts restart. One match then a mismatch
            // at -1.2 gives max(0, -0.2) = 0, while a gap of 0.8 leaves 0.2 and the path goes on.
            if (h == 0) {
                mc[j] = 0;
                lc[j] = 0;
                continue;
            }
            // h is a copy of one of the compared values, so exact equality between doubles holds
            // here. A mismatch or gap still adds 1 to the length, which later lowers the
            // similarity.
            if (h == diag) {
                mc[j] = mp[j - 1] + (s ? 1 : 0);
                lc[j] = lp[j - 1] + 1;
            } else if (h == up) {
                mc[j] = mp[j];
                lc[j] = lp[j] + 1;
            } else {
                mc[j] = mc[j - 1];
                lc[j] = lc[j - 1] + 1;
            }
            if (h > best) {
                best = h;
                top = {mc[j], lc[j]};
            }
        }
        // The finished row becomes the previous one. The other buffer is reused with old values in
        // it, which is why each row resets column 0 first.
        std::swap(hp, hc);
        std::swap(mp, mc);
        std::swap(lp, lc);
    }
    if (best > 0)
        return top;
    return std::nullopt;
}

} // namespace

namespace ConnectionEngine {

std::vector<MelodyStep> melodySteps(std::span<const MelodyNote> notes)
{
    std::vector<MelodyStep> steps;
    if (notes.size() < 2)
        return steps;
    steps.reserve(notes.size() - 1);
    for (size_t k = 1; k < notes.size(); ++k) {
        double interval = notes[k].pitch - notes[k - 1].pitch;
        if (std::isfinite(interval)) {
            interval = std::fmod(interval, 12.0); // the same as subtracting 12 while above 12
            // A leap of whole octaves leaves a remainder of 0 and would look like a repeated note,
            // so it becomes 12 or -12: +24 gives 12, +14 gives 2, and a true repeat stays 0.
            if (interval == 0 && notes[k].pitch != notes[k - 1].pitch)
                interval = notes[k].pitch > notes[k - 1].pitch ? 12 : -12;
        }
        // A length that is not a positive number makes a step that matches nothing.
        const double p = notes[k - 1].length, q = notes[k].length;
        const bool usable = p > 0 && q > 0 && std::isfinite(p) && std::isfinite(q);
        const double ratio = usable ? std::log2(q / p) : std::numeric_limits<double>::quiet_NaN();
        steps.push_back({interval, ratio});
    }
    return steps;
}

std::optional<Alignment> alignMelodySteps(std::span<const MelodyStep> a, std::span<const MelodyStep> b, double gap)
{
    return align(int(a.size()), int(b.size()), gap, -1.2, [&](int i, int j) {
        // The ratio is a base-2 logarithm, so 0.5 allows a factor of about 1.41 in relative
        // length. A NaN ratio makes the test false, even against another NaN.
        return std::abs(a[i].interval - b[j].interval) <= 0.5 && std::abs(a[i].ratio - b[j].ratio) <= 0.5;
    });
}

std::optional<Alignment> alignChordSteps(std::span<const int> a, std::span<const int> b, double gap, double mismatch)
{
    return align(int(a.size()), int(b.size()), gap, mismatch, [&](int i, int j) { return a[i] == b[j]; });
}

std::pair<int, double> noteMelodyMatch(std::span<const MelodyNote> a, std::span<const MelodyNote> b)
{
    // Only the first 241 notes can make the first 240 steps.
    std::vector<MelodyStep> sa = melodySteps(a.first(std::min<size_t>(a.size(), kMelodyCap + 1)));
    std::vector<MelodyStep> sb = melodySteps(b.first(std::min<size_t>(b.size(), kMelodyCap + 1)));
    if (sa.size() < 7 || sb.size() < 7)
        return {0, 0.0};
    const std::optional<Alignment> found = alignMelodySteps(sa, sb, 0.8);
    if (!found)
        return {0, 0.0};
    const int matchedNotes = found->matched + 1;
    if (matchedNotes < 8)
        return {matchedNotes, 0.0};
    // The strength is 0.5 at 7 matched steps and grows by 0.0625 per step to 1 at 15, then is
    // scaled by the matched share of the path: 11 matched over a length of 12 gives 0.75 * 11 / 12
    // = 0.6875.
    const double similarity = std::min(1.0, 0.5 + (found->matched - 7) * 0.5 * 0.125) * found->matched /
                              std::max(found->length, 1);
    return {matchedNotes, similarity};
}

std::pair<int, double> featureChordMatch(std::span<const int> a, std::span<const int> b)
{
    std::vector<int> sa = chordSteps(a.first(std::min<size_t>(a.size(), kFeatureChordCap + 1)));
    std::vector<int> sb = chordSteps(b.first(std::min<size_t>(b.size(), kFeatureChordCap + 1)));
    if (sa.size() < 4 || sb.size() < 4)
        return {0, 0.0};
    const std::optional<Alignment> found = alignChordSteps(sa, sb, 1.0, -1.2);
    if (!found)
        return {0, 0.0};
    if (found->matched < 4)
        return {found->matched, 0.0};
    // The strength is 0.6 at 4 matched steps and reaches 1 at 8: 6 matched over a length of 8
    // gives 0.8 * 6 / 8 = 0.6.
    const double similarity =
        std::min(1.0, 0.6 + (found->matched - 4) * 0.4 * 0.25) * found->matched / std::max(found->length, 1);
    return {found->matched, similarity};
}

} // namespace ConnectionEngine

std::vector<int> chordSteps(std::span<const int> chords)
{
    std::vector<int> steps;
    if (chords.size() < 2)
        return steps;
    for (int code : chords)
        if (code < 0 || code > 23)
            return steps;
    steps.reserve(chords.size() - 1);
    for (size_t k = 1; k < chords.size(); ++k) {
        const int p = chords[k - 1];
        const int q = chords[k];
        // Packs the root's rise modulo 12 with both chords' low bits. From 19 to 10 the roots go 9
        // to 5, a rise of 8, so the step is 32 + 2 + 0 = 34; moving both roots by the same amount
        // leaves it unchanged.
        steps.push_back(4 * ((q / 2 - p / 2 + 12) % 12) + 2 * (p % 2) + (q % 2));
    }
    return steps;
}

std::pair<int, double> chordMatch(std::span<const int> a, std::span<const int> b)
{
    std::vector<int> sa = chordSteps(a.first(std::min<size_t>(a.size(), kChordFileCap + 1)));
    std::vector<int> sb = chordSteps(b.first(std::min<size_t>(b.size(), kChordFileCap + 1)));
    if (sa.size() < 4 || sb.size() < 4)
        return {0, 0.0};
    // A mismatch costs 1.5 here against 1.2 in featureChordMatch, so a path survives fewer
    // substituted chords.
    const std::optional<Alignment> found = ConnectionEngine::alignChordSteps(sa, sb, 1.0, -1.5);
    if (!found)
        return {0, 0.0};
    if (found->matched < 4)
        return {found->matched, 0.0};
    const double similarity =
        std::min(1.0, 0.6 + (found->matched - 4) * 0.4 * 0.25) * found->matched / std::max(1, found->length);
    return {found->matched, similarity};
}

} // namespace vellory
