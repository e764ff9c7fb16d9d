/*
 * Builds the short reason lines for a marker and checks the moment finder on a made-up memo.
 * markerReasons collects weighted lines, sorts them and keeps the top two. momentExamplesHold runs
 * findMoments on the seconds from exampleMemo, with and without marks, then compares a few texts
 * word for word, so a change of wording or threshold elsewhere can turn its result false.
 */
#include "analysis/takes/clock_text.h"
#include "analysis/takes/moment_finder.h"

#include <algorithm>

namespace vellory {

QStringList markerReasons(const std::vector<std::vector<double>> &others, const std::optional<QString> &word,
                          double energy, double fullness, double start)
{
    // Each line carries a weight that is used for the ranking below and then dropped.
    std::vector<std::pair<double, QString>> lines;
    if (!others.empty()) {
        const QString times = others.size() == 1 ? QStringLiteral("once more")
                                                 : QString::number(others.size()) + QStringLiteral(" times");
        std::optional<double> next;
        // The places may come in any order, so the earliest later one is searched for. The half
        // second of slack keeps a place that starts practically where this one does from being
        // named as the next.
        for (const std::vector<double> &place : others)
            if (!place.empty() && place.front() > start + 0.5)
                next = next ? std::min(*next, place.front()) : place.front();
        // With energy and fullness up to 1, the other weights reach at most 0.25 and 0.2, so a
        // return ranks first.
        lines.push_back({0.55, next ? QStringLiteral("Comes back ") + times + QStringLiteral(". Next at ")
                                          + momentClockText(*next) + u'.'
                                    : QStringLiteral("Comes back ") + times + QStringLiteral(". This is the last time.")});
    }
    if (energy >= 0.9)
        lines.push_back({energy * 0.25, QStringLiteral("Biggest moment in this memo.")});
    else if (energy >= 0.6)
        lines.push_back({energy * 0.25, QStringLiteral("Louder than most of this memo.")});
    if (fullness >= 0.75)
        lines.push_back({fullness * 0.2, word ? QStringLiteral("Voice and ") + *word + QStringLiteral(" together.")
                                              : QStringLiteral("Voice and playing together.")});
    // Stable, so lines of equal weight stay in the order they were added.
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList result;
    for (size_t i = 0; i < lines.size() && i < 2; ++i)
        result.append(lines[i].second);
    // The caller gets at least one line, even when no threshold was met.
    if (result.isEmpty())
        result.append(QStringLiteral("Marked as a standout moment."));
    return result;
}

namespace {

// 170 seconds: quiet to 6, playing alone to 30, voice joining at 30, other notes from 60, a loud
// part from 90 to 110, then talk to the end. The numbers in momentExamplesHold rest on these
// bounds.
MomentSeconds exampleMemo()
{
    struct Block { int seconds; float rms; int bin; bool quiet, talking, voice, instrument; };
    const Block blocks[] = {
        {6, 0.001f, 9, true, false, false, false},  {24, 0.2f, 9, false, false, false, true},
        {30, 0.25f, 9, false, false, true, true},   {30, 0.25f, 4, false, false, true, true},
        {20, 0.6f, 4, false, false, true, true},    {60, 0.2f, 0, false, true, false, true},
    };
    MomentSeconds seconds;
    for (const Block &b : blocks)
        for (int i = 0; i < b.seconds; ++i) {
            GoodBitRules::Second s;
            s.rms = b.rms;
            // A low floor under the one strong note keeps the similarity between two blocks small
            // but above zero, about 0.12.
            s.chroma.fill(0.05f);
            s.chroma[size_t(b.bin)] = 1.0f;
            s.quiet = b.quiet;
            s.talking = b.talking;
            s.voice = b.voice;
            s.instrument = b.instrument;
            seconds.push_back(s);
        }
    return seconds;
}

} // namespace

bool momentExamplesHold()
{
    using Kind = MemoMoment::Kind;
    const MomentSeconds memo = exampleMemo();
    const std::vector<MemoMoment> found = findMoments(memo, {});
    const auto has = [&](Kind kind) {
        return std::any_of(found.begin(), found.end(), [&](const MemoMoment &m) { return m.kind == kind; });
    };
    // Expected at 30 for the voice, 60 for the notes and 91 for the loudest, the first second
    // whose neighbours are both in the loud block.
    bool holds = has(Kind::voiceIn) && has(Kind::biggest) && has(Kind::change);
    for (size_t i = 1; i < found.size(); ++i)
        holds = holds && found[i].start - found[i - 1].start >= 8;
    // Each 45 second stretch with 15 or more usable seconds must hold a moment. Counting stops at
    // 110, where the talk begins.
    for (int s : {0, 45, 90}) {
        int usableHere = 0;
        for (int i = s; i < std::min(s + 45, 110); ++i)
            usableHere += !memo[size_t(i)].talking && !memo[size_t(i)].quiet ? 1 : 0;
        if (usableHere > 14)
            holds = holds && std::any_of(found.begin(), found.end(), [&](const MemoMoment &m) {
                return m.start >= s && m.start < s + 45;
            });
    }
    for (const MemoMoment &m : found)
        holds = holds && m.start < 110;

    std::vector<double> starts;
    for (const MemoMoment &m : found)
        starts.push_back(m.start);
    // Marks on all the found starts should leave nothing to add. If something is still found, a
    // single mark at 30 must at least keep its 8 seconds clear.
    bool marksKeptClear = findMoments(memo, starts).empty();
    if (!marksKeptClear) {
        marksKeptClear = true;
        for (const MemoMoment &m : findMoments(memo, {30}))
            marksKeptClear = marksKeptClear && std::abs(m.start - 30) >= 8;
    }
    holds = holds && marksKeptClear;

    // A memo of nothing but talk has no usable second and so no moments.
    MomentSeconds talk(60);
    for (GoodBitRules::Second &s : talk) {
        s.talking = true;
        s.rms = 0.2f;
    }
    holds = holds && findMoments(talk, {}).empty();
    holds = holds && MemoMoment{0, Kind::lift, 6}.explanation(std::nullopt) == QStringLiteral("It lifts here: 6 dB louder.");
    holds = holds && instrumentComesIn(QStringLiteral("keys")) == QStringLiteral("Keys come in.");
    // 20 lies before the start at 70, so 134 is the next place, written 2:14.
    holds = holds
        && markerReasons({{20, 50}, {134, 160}}, std::nullopt, 0.5, 0.5, 70).value(0)
            == QStringLiteral("Comes back 2 times. Next at 2:14.");
    // Energy 0.95 weighs 0.2375 and comes second, while fullness 0.5 is too low to add a line.
    holds = holds
        && markerReasons({{20, 50}}, std::nullopt, 0.95, 0.5, 70)
            == QStringList({QStringLiteral("Comes back once more. This is the last time."),
                            QStringLiteral("Biggest moment in this memo.")});
    return holds;
}

} // namespace vellory
