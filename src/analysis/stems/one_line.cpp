#include "analysis/stems/one_line.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr double kLineWholeRatioCents = 40; // pitches this close to a whole ratio are one source's

bool linePitchesApart(double a, double b)
{
    return centsOffAWholeRatio(a, b) >= kLineWholeRatioCents;
}

} // namespace

std::vector<bool> outvoicedByALikelierLine(const std::vector<PitchContour> &contours, const std::vector<bool> &voiced,
                                           const std::vector<double> &likelihood)
{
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
    std::vector<int> beside(contours.size(), 0), outranked(contours.size(), 0);
    for (const std::vector<Sounding> &here : at) {
        for (const Sounding &s : here) {
            bool company = false, likelier = false;
            for (const Sounding &o : here) {
                if (o.contour == s.contour || !linePitchesApart(s.cents, o.cents))
                    continue;
                company = true;
                likelier = likelier || likelihood[o.contour] > likelihood[s.contour];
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
