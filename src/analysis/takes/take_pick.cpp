/*
 * Scores the measured takes of a group to pick one, and keeps the user's star changes apart from
 * those picks. pickBestTake drops measures with unusable numbers, takes the median length of the
 * rest and compares their takeScore values. The star functions work on StarSets, which records
 * only where the user departs from the picks, so the picks can change without rewriting it. The
 * two self checks run both halves on small examples.
 */
#include "analysis/takes/take_pick.h"

#include "analysis/takes/take_measure.h"
#include "platform/logger.h"

#include <algorithm>
#include <cmath>

namespace vellory {

double takeScore(const TakeMeasure &m, double medianSeconds)
{
    // A missing tuning or timing earns half its weight, so an unmeasured take is neither rewarded
    // nor ruled out.
    const double tuning =
        m.tuningCents ? std::clamp(1 - *m.tuningCents / 50, 0.0, 1.0) * 0.3 : 0.15;
    const double timing = m.timing ? std::clamp(*m.timing, 0.0, 1.0) * 0.2 : 0.1;
    // One percent of clipping already loses this whole part; half a percent keeps half of it.
    const double c = m.clipped / 0.01;
    const double clip = c < 1 ? 1 - c : 0;
    // A floor of -30 dB or louder earns nothing and -70 dB or quieter earns everything; -50 gives
    // 0.5.
    const double v = (-30 - m.noiseFloor) / 40;
    const double noise = v >= 0 && v < 1 ? v : (v < 0 ? 0 : 1);
    double length = 1;
    if (medianSeconds > 0) {
        const double q = m.seconds / medianSeconds;
        // Capped at 1, so a take longer than the median gains nothing over one that just reaches
        // it.
        length = std::isnan(q) ? 1 : std::min(q, 1.0);
    }
    if (m.cutOff)
        length /= 2;
    return tuning + timing + 0.15 * clip + 0.15 * noise + 0.2 * length;
}

bool isSoundMeasure(const TakeMeasure &m)
{
    // The finite test keeps NaN out of the sort and the score comparisons in pickBestTake, where
    // it would break the ordering.
    const auto within = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
    return (!m.tuningCents || within(*m.tuningCents, 0, 100)) && (!m.timing || within(*m.timing, 0, 1))
        && within(m.clipped, 0, 1) && std::isfinite(m.noiseFloor) && within(m.seconds, 0, 1e7);
}

std::optional<QString> pickBestTake(const QList<std::pair<QString, TakeMeasure>> &takes)
{
    QList<std::pair<QString, TakeMeasure>> sound;
    for (const auto &take : takes)
        if (isSoundMeasure(take.second))
            sound.append(take);
    if (sound.size() < 2)
        return std::nullopt;
    std::vector<double> lengths;
    for (const auto &take : std::as_const(sound))
        lengths.push_back(take.second.seconds);
    std::sort(lengths.begin(), lengths.end());
    // With an even count this is the upper of the two middle lengths: 10 s and 20 s give 20 s.
    // Dropped takes have no say in it.
    const double median = lengths[lengths.size() / 2];

    qsizetype best = 0;
    double bestScore = takeScore(sound[0].second, median);
    for (qsizetype i = 1; i < sound.size(); ++i) {
        const double score = takeScore(sound[i].second, median);
        // Strictly greater, so that a tie leaves the earlier take in place.
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return sound[best].first;
}

std::vector<PitchNote> exampleMelody(double cents, double jitter, double spacing)
{
    static constexpr int kNotes[12] = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65};
    std::vector<PitchNote> notes;
    for (int i = 0; i < 12; ++i) {
        // Notes fall on every second grid step, pushed late and early in turn. A shift shared by
        // all of them would be absorbed by takeTiming's search over phases.
        const double start = 2 * i * spacing + (i % 2 == 0 ? jitter : -0.7 * jitter);
        notes.push_back({start, 1.6 * spacing, kNotes[i] + cents / 100, 0.8});
    }
    return notes;
}

bool bestTakeSelfCheck()
{
    const MusicalKey cMajor{0, false};
    const auto measureOf = [&](const std::vector<PitchNote> &notes) {
        std::vector<double> onsets;
        for (const PitchNote &n : notes)
            onsets.push_back(n.start);
        TakeMeasure m;
        m.tuningCents = takeTuningCents(notes, cMajor);
        m.timing = takeTiming(onsets, 100);
        m.clipped = 0;
        m.noiseFloor = -65;
        m.cutOff = false;
        m.seconds = 60;
        return m;
    };
    const TakeMeasure good = measureOf(exampleMelody(4, 0.01, 0.3));
    const TakeMeasure flat = measureOf(exampleMelody(38, 0.01, 0.3));
    const TakeMeasure drifty = measureOf(exampleMelody(4, 0.11, 0.3));
    // Each variant spoils one value of the good take. Flat loses about 0.20 of the score, clipped
    // 0.15, noisy 0.12, cut 0.10 and drifty 0.06, so drifty leads once the good take is absent.
    TakeMeasure clipped = good, noisy = good, cut = good;
    clipped.clipped = 0.02;
    noisy.noiseFloor = -32;
    cut.cutOff = true;

    QList<std::pair<QString, TakeMeasure>> takes{{"flat", flat},   {"drifty", drifty}, {"clipped", clipped},
                                                  {"noisy", noisy}, {"cut", cut}};
    const std::optional<QString> withoutIt = pickBestTake(takes);
    takes.append({"good", good});
    const std::optional<QString> picked = pickBestTake(takes);
    const std::optional<QString> alone = pickBestTake(takes.mid(0, 1));

    appLogger().log("Best take example: picked %{public}s, tuning %{public}.*f vs %{public}.*f cents, timing "
                    "%{public}.*f vs %{public}.*f; without it %{public}s",
                    picked.value_or(QStringLiteral("none")), 1, good.tuningCents.value_or(-1), 1,
                    flat.tuningCents.value_or(-1), 2, good.timing.value_or(-1), 2, drifty.timing.value_or(-1),
                    withoutIt.value_or(QStringLiteral("none")));
    return picked == QStringLiteral("good") && withoutIt && !alone;
}

void applyStarChange(bool star, const QSet<QString> &ids, const QSet<QString> &picks, StarSets &sets)
{
    for (const QString &id : ids) {
        if (star) {
            // Cleared even for a memo that is no pick now, so an old removal cannot hide its star
            // if it is picked later.
            sets.removed.remove(id);
            if (!picks.contains(id))
                sets.starred.insert(id);
        } else {
            // A memo starred by hand may have become a pick since. Both sets must then change,
            // because showsStar lets `starred` win over `removed`.
            sets.starred.remove(id);
            if (picks.contains(id))
                sets.removed.insert(id);
        }
    }
}

bool showsStar(const QString &id, const QSet<QString> &picks, const StarSets &sets)
{
    return sets.starred.contains(id) || (picks.contains(id) && !sets.removed.contains(id));
}

bool starSelfCheck()
{
    const QString pick = QStringLiteral("pick"), other = QStringLiteral("other"), later = QStringLiteral("later");
    const QSet<QString> picks{pick};
    StarSets sets;
    if (!showsStar(pick, picks, sets) || showsStar(other, picks, sets))
        return false;
    applyStarChange(true, {other}, picks, sets);
    if (!showsStar(other, picks, sets))
        return false;
    applyStarChange(false, {other}, picks, sets);
    if (showsStar(other, picks, sets) || !sets.removed.isEmpty())
        return false;
    applyStarChange(false, {pick}, picks, sets);
    // A removal has to outlast a change of picks, while a newly picked memo shows its star at
    // once.
    const QSet<QString> morePicks{pick, later};
    if (showsStar(pick, picks, sets) || showsStar(pick, morePicks, sets) || !showsStar(later, morePicks, sets))
        return false;
    applyStarChange(true, {pick}, picks, sets);
    return showsStar(pick, picks, sets) && sets.removed.isEmpty();
}

} // namespace vellory
