#include "analysis/stems/one_line.h"

#include "analysis/stems/octave_evidence.h"
#include "analysis/stems/partial_wander.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr double kLineWholeRatioCents = 40; // pitches this close to a whole ratio are one source's
constexpr double kOwnPartialShare = 0.5;     // frames in which a contour's pitch must hold a partial of its own
constexpr int kBowedTogetherFrames = 5;       // frames apart that two notes' starts, and their ends, count as one bow's

bool linePitchesApart(double a, double b)
{
    return centsOffAWholeRatio(a, b) >= kLineWholeRatioCents;
}

bool standsOnItsOwnPartial(const PitchContour &c, std::span<const float> power, int bins, double binHz)
{
    int on = 0, n = 0;
    for (size_t i = 0; i < c.cents.size(); ++i) {
        if (std::isnan(c.cents[i]))
            continue;
        on += nearPartialAt(power.data() + size_t(c.first + int(i)) * size_t(bins), bins, binHz, contourHz(c.cents[i])).standsOut;
        ++n;
    }
    return n > 0 && on >= kOwnPartialShare * n;
}

// Whether `above` stands a whole number of times (once included) over `under`.
bool wholeTimesOver(double above, double under)
{
    return above > under - kLineWholeRatioCents && !linePitchesApart(above, under);
}

// Frames both contours sound in, and of those, the frames their pitches lie apart in.
struct Together
{
    int frames = 0, apart = 0;
};

Together framesTogether(const PitchContour &a, const PitchContour &b)
{
    Together n;
    for (int t = std::max(a.first, b.first); t <= std::min(a.last(), b.last()); ++t) {
        const double x = a.cents[size_t(t - a.first)], y = b.cents[size_t(t - b.first)];
        if (std::isnan(x) || std::isnan(y))
            continue;
        ++n.frames;
        n.apart += linePitchesApart(x, y);
    }
    return n;
}

} // namespace

std::vector<bool> heldTogetherAsAChord(const std::vector<PitchContour> &contours, const std::vector<bool> &voiced,
                                       const std::vector<bool> &holding, std::span<const float> power, int bins,
                                       double binHz)
{
    const size_t n = contours.size();
    std::vector<bool> out(n, false);
    std::vector<double> pitch(n, NAN);
    for (size_t k = 0; k < n; ++k)
        pitch[k] = meanCentsOf(contours[k]);
    std::vector<signed char> stands(n, -1); // measured only where asked
    const auto ownPartial = [&](size_t k) {
        if (stands[k] < 0)
            stands[k] = standsOnItsOwnPartial(contours[k], power, bins, binHz) ? 1 : 0;
        return stands[k] == 1;
    };
    const auto harmonicsOfOne = [&](size_t j, size_t k, int together) {
        for (size_t m = 0; m < n; ++m)
            if (m != j && m != k && !std::isnan(pitch[m]) && wholeTimesOver(pitch[j], pitch[m]) &&
                wholeTimesOver(pitch[k], pitch[m]) &&
                2 * std::min(framesTogether(contours[m], contours[j]).frames, framesTogether(contours[m], contours[k]).frames) >= together &&
                ownPartial(m))
                return true;
        return false;
    };
    const auto held = [&](size_t k) {
        return holding[k] && int(contours[k].cents.size()) >= kHeldTogetherFrames && !std::isnan(pitch[k]);
    };
    // Notes bowed as one chord start and stop together; a singer's note beside an instrument's
    // does not, so a partner the judge did not hear as a voice counts only then.
    const auto bowedTogether = [&](size_t j, size_t k) {
        return std::abs(contours[j].first - contours[k].first) <= kBowedTogetherFrames &&
               std::abs(contours[j].last() - contours[k].last()) <= kBowedTogetherFrames;
    };
    for (size_t j = 0; j < n; ++j) {
        if (!held(j))
            continue;
        for (size_t k = j + 1; k < n; ++k) {
            if (!held(k) || (!voiced[j] && !voiced[k]) || (!(voiced[j] && voiced[k]) && !bowedTogether(j, k)))
                continue;
            const int together = framesTogether(contours[j], contours[k]).apart;
            if (together < kHeldTogetherFrames || !ownPartial(j) || !ownPartial(k) || harmonicsOfOne(j, k, together))
                continue;
            out[j] = out[k] = true;
        }
    }
    return out;
}

std::vector<bool> secondHarmonicOfAChordNote(const std::vector<PitchContour> &contours, const std::vector<bool> &chord,
                                             const std::vector<bool> &readDown)
{
    // The spread of the octave between the two over the frames both sound in, cents.
    const auto octaveSpread = [&](const PitchContour &above, const PitchContour &under) {
        double sum = 0, squares = 0;
        int n = 0;
        for (int t = above.first; t <= above.last(); ++t) {
            const double a = above.cents[size_t(t - above.first)], b = under.cents[size_t(t - under.first)];
            if (std::isnan(a) || std::isnan(b))
                continue;
            sum += a - b, squares += (a - b) * (a - b), ++n;
        }
        if (n == 0)
            return double(NAN);
        const double mean = sum / n;
        return std::sqrt(std::max(0.0, squares / n - mean * mean));
    };
    std::vector<bool> out(contours.size(), false);
    for (size_t j = 0; j < contours.size(); ++j) {
        if (!readDown[j])
            continue;
        const double pitch = meanCentsOf(contours[j]);
        for (size_t k = 0; k < contours.size() && !out[j]; ++k) {
            if (!chord[k] || k == j || std::fabs(pitch - meanCentsOf(contours[k]) - 1200) >= kLineWholeRatioCents ||
                contours[k].first > contours[j].first || contours[j].last() > contours[k].last())
                continue;
            // One tone's harmonic moves with its fundamental as one body's partials do; a voice in
            // unison with the chord's note drifts against it.
            const double spread = octaveSpread(contours[j], contours[k]);
            out[j] = !std::isnan(spread) && !wandersLikeASection(spread);
        }
    }
    return out;
}

std::vector<bool> outvoicedByALikelierLine(const std::vector<PitchContour> &contours, const std::vector<bool> &voiced,
                                           const std::vector<double> &likelihood, const std::vector<bool> &goesOn,
                                           const std::vector<std::vector<size_t>> &heldOver)
{
    const auto holdsOver = [&](size_t a, size_t b) { return std::find(heldOver[a].begin(), heldOver[a].end(), b) != heldOver[a].end(); };
    int frames = 0;
    for (size_t k = 0; k < contours.size(); ++k)
        if (voiced[k])
            frames = std::max(frames, contours[k].last() + 1);
    struct Sounding
    {
        size_t contour;
        double cents;
    };
    std::vector<std::vector<Sounding>> at(size_t(std::max(frames, 0)));
    std::vector<int> count(contours.size(), 0);
    for (size_t k = 0; k < contours.size(); ++k) {
        if (!voiced[k])
            continue;
        const PitchContour &c = contours[k];
        for (size_t i = 0; i < c.cents.size(); ++i)
            if (!std::isnan(c.cents[i]))
                at[size_t(c.first) + i].push_back({k, c.cents[i]}), ++count[k];
    }
    // A pitch whose second harmonic was followed apart, coming and going with it, is as likely a
    // voice's as that contour: both are one source's, and its pitch is the lower one's.
    std::vector<double> sure = likelihood;
    for (size_t k = 0; k < contours.size(); ++k)
        for (size_t j = 0; j < contours.size() && voiced[k]; ++j)
            if (j != k && voiced[j] && std::fabs(meanCentsOf(contours[j]) - meanCentsOf(contours[k]) - 1200) < kLineWholeRatioCents &&
                cameAndWentTogether(contours[k].first, contours[k].last(), contours[j].first, contours[j].last()))
                sure[k] = std::max(sure[k], likelihood[j]);
    std::vector<int> beside(contours.size(), 0), outranked(contours.size(), 0);
    for (const std::vector<Sounding> &here : at) {
        for (const Sounding &s : here) {
            bool company = false, likelier = false;
            for (const Sounding &o : here) {
                if (o.contour == s.contour || !linePitchesApart(s.cents, o.cents))
                    continue;
                company = true;
                if (holdsOver(s.contour, o.contour))
                    continue;
                likelier = likelier || holdsOver(o.contour, s.contour) ||
                           (sure[o.contour] > sure[s.contour] && (!goesOn[s.contour] || goesOn[o.contour]));
            }
            beside[s.contour] += company;
            outranked[s.contour] += likelier;
        }
    }
    std::vector<bool> out(contours.size(), false);
    for (size_t k = 0; k < contours.size(); ++k)
        out[k] = voiced[k] && count[k] > 0 && 2 * beside[k] >= count[k] && 2 * outranked[k] > beside[k];
    return out;
}

} // namespace vellory
