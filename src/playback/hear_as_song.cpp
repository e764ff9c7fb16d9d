/*
 * Turns a song's takes into an ordered run of steps, then measures samples to trim those steps and
 * find silences. Choosing goes from steps through partOrder and pickTake to newest; trimming goes
 * from trimmed through quietEnds. The sample measurements share one test of quiet, in which both
 * channels must be under the threshold. No results are kept between calls, and sample counts
 * become seconds by dividing by the rate.
 */
#include "playback/hear_as_song.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace vellory::HearAsSong {

namespace {
// QString's own order compares UTF-16 units, where a character beyond U+FFFF starts with a
// surrogate and would sort before U+FF01; whole code points put it after.
bool codePointLess(const QString &a, const QString &b)
{
    const auto ua = a.toUcs4();
    const auto ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

bool quietAt(std::span<const float> left, std::span<const float> right, size_t i, float threshold)
{
    return std::fabs(left[i]) < threshold && std::fabs(right[i]) < threshold;
}
} // namespace

QStringList partOrder(const QSet<QString> &parts)
{
    static const QStringList form{"Intro", "Verse", "Pre chorus", "Chorus", "Bridge", "Outro"};
    QStringList out;
    for (int i = 0; i < form.size() - 1; ++i) {
        if (parts.contains(form[i]))
            out.append(form[i]);
    }
    QStringList others;
    for (const QString &p : parts) {
        if (!form.contains(p))
            others.append(p);
    }
    // QSet iterates in no fixed order, so without this sort the same parts could come out
    // differently from run to run.
    std::sort(others.begin(), others.end(), codePointLess);
    out.append(others);
    if (parts.contains(QStringLiteral("Outro")))
        out.append(QStringLiteral("Outro"));
    return out;
}

std::optional<Take> newest(const std::vector<Take> &takes)
{
    std::optional<Take> best;
    for (const Take &t : takes) {
        // On equal dates the smaller memoID wins, and if that is equal too the earlier entry
        // stays. With no takes the result is empty.
        if (!best || t.date > best->date || (t.date == best->date && codePointLess(t.memoID, best->memoID)))
            best = t;
    }
    return best;
}

// A star beats any date: of takes from day 0, day 1 (starred), day 2 (found) and day 8, the day 1
// take wins; without it the day 2 one does, and without both the day 8 one.
std::optional<Take> pickTake(const std::vector<Take> &takes)
{
    std::vector<Take> starred, found;
    for (const Take &t : takes) {
        if (t.starred)
            starred.push_back(t);
        if (t.found)
            found.push_back(t);
    }
    if (!starred.empty())
        return newest(starred);
    if (!found.empty())
        return newest(found);
    return newest(takes);
}

// Parts choose greedily in song order, so an earlier part can use up a take that a later one also
// has. With Verse {old} and Chorus {old, fresh}, Verse takes old and Chorus is left with fresh.
// Were Chorus just {old}, it would get no step, and the single step left would give nothing.
std::optional<std::vector<Step>> steps(const TakesByPart &takes)
{
    QSet<QString> parts;
    for (auto it = takes.begin(); it != takes.end(); ++it) {
        if (!it->empty())
            parts.insert(it.key());
    }
    std::vector<Step> out;
    for (const QString &part : partOrder(parts)) {
        std::vector<Take> candidates;
        for (const Take &t : takes.value(part)) {
            // Compares the memo and both ends, so another stretch of the same memo may still play.
            const bool playing = std::any_of(out.begin(), out.end(), [&](const Step &s) {
                return s.memoID == t.memoID && s.start == t.start && s.end == t.end;
            });
            if (!playing)
                candidates.push_back(t);
        }
        if (auto chosen = pickTake(candidates))
            out.push_back({part, chosen->memoID, chosen->start, chosen->end});
    }
    if (out.size() < 2)
        return std::nullopt;
    return out;
}

std::pair<double, double> quietEnds(std::span<const float> left, std::span<const float> right, double rate)
{
    const size_t n = std::min(left.size(), right.size());
    float peak = 0;
    for (size_t i = 0; i < n; ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    if (n == 0 || peak == 0)
        return {0, 0};
    // The floor of 0.003 rules for peaks up to 0.15; above that 2 % of the peak does, so a peak of
    // 0.5 gives 0.01.
    const float threshold = std::max(0.003f, 0.02f * peak);
    size_t lead = 0;
    while (lead < n && quietAt(left, right, lead, threshold))
        ++lead;
    // Reached when the peak itself is under 0.003: the whole stretch counts as lead and none of it
    // as tail, so nothing is counted twice. All-zero samples have already returned 0 for both.
    if (lead == n)
        return {double(n) / rate, 0};
    size_t tail = 0;
    while (tail < n && quietAt(left, right, n - 1 - tail, threshold))
        ++tail;
    return {double(lead) / rate, double(tail) / rate};
}

// A step from 4 to 30 with 1.5 s of quiet ahead and 0.05 s behind loses 1.4 s at the front and
// nothing at the back, giving 5.4 to 30.
Step trimmed(const Step &step, std::span<const float> left, std::span<const float> right)
{
    const auto [lead, tail] = quietEnds(left, right, 48000);
    const double keptLead = std::max(lead - 0.1, 0.0);
    const double keptTail = std::max(tail - 0.1, 0.0);
    Step out = step;
    // A stretch that is faint throughout fails here: 10 s of it gives a lead of 10, of which 9.9
    // would go, and the 0.1 s left is under 0.5, so the step stays whole.
    if ((step.end - keptTail) - (step.start + keptLead) >= 0.5) {
        out.start = step.start + keptLead;
        out.end = step.end - keptTail;
    }
    return out;
}

// Gives one entry for each start but the first. With samples {0.5, 0, 0, 0, 0.5, 0.5, 0.5} at rate
// 1 and joins at 2 and 5, one quiet sample before and two after the first join give 3; the second
// lies between loud samples and gives 0.
std::vector<double> silenceAtJoins(std::span<const float> left, std::span<const float> right,
                                   const std::vector<double> &starts, double rate, float threshold)
{
    std::vector<double> out;
    if (starts.size() < 2)
        return out;
    const qint64 n = qint64(std::min(left.size(), right.size()));
    for (size_t k = 1; k < starts.size(); ++k) {
        // Clamped to n, so a start past the end still counts the quiet before the end and reads
        // nothing beyond it.
        const qint64 i = std::clamp<qint64>(qint64(std::trunc(starts[k] * rate)), 0, n);
        qint64 before = 0;
        for (qint64 j = i - 1; j >= 0 && quietAt(left, right, size_t(j), threshold); --j)
            ++before;
        qint64 after = 0;
        for (qint64 j = i; j < n && quietAt(left, right, size_t(j), threshold); ++j)
            ++after;
        out.push_back(double(before + after) / rate);
    }
    return out;
}

double longestSilence(std::span<const float> left, std::span<const float> right, double rate, float threshold)
{
    const size_t n = std::min(left.size(), right.size());
    size_t run = 0, most = 0;
    for (size_t i = 0; i < n; ++i) {
        run = quietAt(left, right, i, threshold) ? run + 1 : 0;
        most = std::max(most, run);
    }
    return double(most) / rate;
}

std::optional<int> skipTarget(const std::vector<double> &starts, double t, bool forward)
{
    int current = -1;
    for (int i = 0; i < int(starts.size()); ++i) {
        // The millisecond of slack lets a time that rounding left just short of a start count as
        // inside that block.
        if (starts[size_t(i)] <= t + 0.001)
            current = i;
    }
    int target = 0;
    if (forward) {
        if (current < 0 || current + 1 >= int(starts.size()))
            return std::nullopt;
        target = current + 1;
    } else if (current < 0) {
        target = 0;
    } else if (t - starts[size_t(current)] > 2) {
        // Going back restarts a block more than 2 s in and otherwise moves to the one before: with
        // starts 0, 10 and 20, time 14 gives block 1 and 10.5 gives block 0.
        target = current;
    } else {
        target = std::max(current - 1, 0);
    }
    // Catches going back with no starts at all, where the target is 0 but there is no block 0.
    if (target < 0 || target >= int(starts.size()))
        return std::nullopt;
    return target;
}

QString demoName(const QString &songName) { return songName + QStringLiteral(", as a song"); }

bool examplesHold()
{
    const QDateTime first(QDate(2023, 11, 15), QTime(22, 13, 20), QTimeZone::utc());
    const Take old{QStringLiteral("old"), 0, 20, first, false, false};
    const Take star{QStringLiteral("star"), 4, 30, first.addDays(1), true, false};
    const Take found{QStringLiteral("found"), 0, 18, first.addDays(2), false, true};
    const Take fresh{QStringLiteral("new"), 0, 22, first.addDays(8), false, false};

    const bool picks = pickTake({old, fresh, found, star}) == star && pickTake({old, fresh, found}) == found
                       && pickTake({old, fresh}) == fresh && !pickTake({});
    const bool order = partOrder({QStringLiteral("Outro"), QStringLiteral("Chorus"), QStringLiteral("Verse"),
                                  QStringLiteral("Intro"), QStringLiteral("Bridge"), QStringLiteral("Pre chorus"),
                                  QStringLiteral("Hook"), QStringLiteral("Middle eight")})
                       == QStringList{QStringLiteral("Intro"), QStringLiteral("Verse"), QStringLiteral("Pre chorus"),
                                      QStringLiteral("Chorus"), QStringLiteral("Bridge"), QStringLiteral("Hook"),
                                      QStringLiteral("Middle eight"), QStringLiteral("Outro")};

    // Hook and Outro drop out: their only take already plays; Bridge has none.
    const TakesByPart song = {{QStringLiteral("Outro"), {old}},
                              {QStringLiteral("Chorus"), {old, fresh, found, star}},
                              {QStringLiteral("Verse"), {old, fresh, found}},
                              {QStringLiteral("Intro"), {fresh, old}},
                              {QStringLiteral("Hook"), {fresh}},
                              {QStringLiteral("Bridge"), {}},
                              {QStringLiteral("Pre chorus"), {old}}};
    const std::vector<Step> songSteps = {{QStringLiteral("Intro"), QStringLiteral("new"), 0, 22},
                                         {QStringLiteral("Verse"), QStringLiteral("found"), 0, 18},
                                         {QStringLiteral("Pre chorus"), QStringLiteral("old"), 0, 20},
                                         {QStringLiteral("Chorus"), QStringLiteral("star"), 4, 30}};
    const std::vector<Step> twoParts = {{QStringLiteral("Verse"), QStringLiteral("old"), 0, 20},
                                        {QStringLiteral("Chorus"), QStringLiteral("new"), 0, 22}};
    const bool chosen = steps(song) == songSteps
                        && !steps({{QStringLiteral("Verse"), {old}}, {QStringLiteral("Chorus"), {old}}})
                        && steps({{QStringLiteral("Verse"), {old}}, {QStringLiteral("Chorus"), {old, fresh}}}) == twoParts
                        && !steps({{QStringLiteral("Chorus"), {old, fresh}}}) && !steps({})
                        && !steps({{QStringLiteral("Chorus"), {old}}, {QStringLiteral("Verse"), {}}});

    const std::vector<double> starts{0, 10, 20};
    const bool skips = skipTarget(starts, 0.5, false) == 0 && skipTarget(starts, 10.5, false) == 0
                       && skipTarget(starts, 14, false) == 1 && skipTarget(starts, 14, true) == 2
                       && !skipTarget(starts, 25, true);

    const std::vector<float> ends{0, 0, 0.5f, 0.2f, 0, 0, 0};
    const std::vector<float> left{0, 0.5f, 0, 0, 0, 0.5f};
    const std::vector<float> right{0, 0.5f, 0, 0, 0.5f, 0.5f};
    const std::vector<float> joins{0.5f, 0, 0, 0, 0.5f, 0.5f, 0.5f};
    // At rate 1 seconds equal samples. The right channel is loud at index 4, which cuts the
    // longest shared quiet to 2, where the left alone has 3.
    const bool quiet = quietEnds(ends, ends, 1) == std::pair<double, double>{2, 3}
                       && longestSilence(left, right, 1, 0.01f) == 2
                       && silenceAtJoins(joins, joins, {0, 2, 5}, 1, 0.01f) == std::vector<double>{3, 0};

    return picks && order && chosen && skips && quiet
           && demoName(QStringLiteral("Porch Light")) == QStringLiteral("Porch Light, as a song");
}

} // namespace vellory::HearAsSong
