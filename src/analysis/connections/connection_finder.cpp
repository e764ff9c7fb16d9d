/*
 * Turns pair scores into the list of connections worth showing. It first looks for one clear song
 * for each loose memo, then compares memos across every two songs and reports either a link
 * between the songs or a link between two memos. Scores come from a ready table when the input has
 * one and are computed and cached otherwise. A connection needs to reach the combined gate, and
 * ids the user has answered "Not the same" are left out. A separate merge step keeps earlier
 * results between settled memos unchanged.
 */
#include "analysis/connections/connection_finder.h"

#include "songs/text_order.h"

#include <algorithm>
#include <limits>

namespace vellory::ConnectionFinder {

namespace {

using ConnectionEngine::PairScore;

// State of one run. It holds the input by reference, so the input must outlive it, and its cache
// is filled without locking, so one Finder belongs to one thread.
struct Finder
{
    const Input &in;
    double cut;
    QHash<MemoPair, PairScore> memo;

    std::optional<PairScore> pairScore(const QString &a, const QString &b)
    {
        const MemoPair pair = MemoPair::of(a, b);
        if (const auto hit = memo.constFind(pair); hit != memo.cend())
            return *hit;
        const auto sideA = in.sides.constFind(a);
        const auto sideB = in.sides.constFind(b);
        if (sideA == in.sides.cend() || sideB == in.sides.cend())
            return std::nullopt;
        // When a ready table is given it is the only source: a pair missing from it has no score
        // and is not computed here.
        if (in.known) {
            const auto entry = in.known->constFind(pair);
            if (entry == in.known->cend())
                return std::nullopt;
            PairScore score = *entry;
            // Table entries hold their moments in the order of the MemoPair. When the caller's
            // first memo is the pair's second, the moments are swapped so that momentA belongs to
            // the memo asked for first.
            if (pair.a != a)
                std::swap(score.momentA, score.momentB);
            return score;
        }
        PairScore score = ConnectionEngine::compare(*sideA, *sideB, in.gate.melody, in.gate.chords, false);
        memo.insert(pair, score);
        return score;
    }

    // The order of the memos matters: the chord reason takes its chords and key from memoA, and
    // momentA must belong to it too. A memo without a side has no date, which leaves the date
    // phrase empty.
    Connection make(const QString &id, const QString &kind, const QString &memoA, const QString &memoB,
                    std::optional<QUuid> songA, std::optional<QUuid> songB, double score,
                    const std::optional<PairScore> &pair) const
    {
        Connection c;
        c.id = id;
        c.kind = kind;
        c.memoA = memoA;
        c.memoB = memoB;
        c.songA = songA;
        c.songB = songB;
        c.score = score;
        c.reasons = reasons(in, memoA, pair);
        std::optional<QDateTime> dateA, dateB;
        if (auto s = in.sides.constFind(memoA); s != in.sides.cend())
            dateA = s->date;
        if (auto s = in.sides.constFind(memoB); s != in.sides.cend())
            dateB = s->date;
        const ConnectionEngine::DatePhrase phrase = ConnectionEngine::datePhrase(dateA, dateB);
        c.when = phrase.when;
        c.monthsApart = phrase.monthsApart;
        if (pair) {
            c.momentA = pair->momentA;
            c.momentB = pair->momentB;
        }
        return c;
    }
};

struct Candidate
{
    QUuid song;
    double score = 0;
    std::optional<QString> memo;
    std::optional<PairScore> pair;
};

struct CrossPair
{
    QString a, b;
    QUuid songA, songB;
    PairScore score;
};

// Says whether a score beats the memo's next best by at least 0.1. The list contains the score
// itself, so the rival is its second entry: 0.62 in a list of 0.62 and 0.48 leads by 0.14 and
// passes. A score that is not the top one gets a lead of 0 or less and fails, and a lone score is
// compared with 0.
bool standsOut(const QHash<QString, std::vector<double>> &lists, const QString &memo, double score)
{
    // A copy, so sorting leaves the shared lists in their order.
    std::vector<double> list = lists.value(memo);
    std::sort(list.begin(), list.end(), std::greater<>());
    const double runnerUp = list.size() >= 2 ? list[1] : 0.0;
    return score - runnerUp >= 0.1;
}

} // namespace

QStringList reasons(const Input &in, const QString &memoA, const std::optional<PairScore> &score)
{
    QStringList out;
    if (score) {
        if (in.gate.melody && score->melody >= *in.gate.melody) {
            const QSet<QString> &l = score->labels;
            // The first label that fits wins, so a pair sharing both "Humming" and "Vocals" is
            // called hummed.
            out << (l.contains(QStringLiteral("Humming"))     ? QStringLiteral("Same hummed melody")
                    : l.contains(QStringLiteral("Whistling")) ? QStringLiteral("Same whistled melody")
                    : l.contains(QStringLiteral("Vocals"))    ? QStringLiteral("Same sung melody")
                                                              : QStringLiteral("Same melody"));
        }
        if (in.gate.chords && score->chords >= *in.gate.chords) {
            const auto side = in.sides.constFind(memoA);
            std::optional<std::vector<int>> list;
            // Main chords come first but need at least two entries; then come the side's own
            // chords, then those from its features.
            if (const auto main = in.mainChords.constFind(memoA); main != in.mainChords.cend() && main->size() >= 2)
                list = *main;
            else if (side != in.sides.cend() && side->chords)
                list = *side->chords;
            else if (side != in.sides.cend() && side->features && side->features->chords)
                list = *side->features->chords;
            if (list)
                out << ConnectionEngine::chordReason(*list, side != in.sides.cend() ? side->key : std::nullopt);
        }
        if (score->keyAndTempo)
            out << QStringLiteral("Same key and tempo");
        // The same 0.85 weighting as in compare. Words go to the front because they are the
        // strongest evidence here, whatever was added before them.
        if (score->words > 0 && score->words >= std::max(score->melody, 0.85 * score->chords))
            out.prepend(QStringLiteral("Same words"));
    }
    // Nothing qualified: say "Same key and tempo" only when it holds (an empty list otherwise).
    return out;
}

QList<Connection> find(const Input &input)
{
    if (!input.gate.combined)
        return {};
    Finder f{input, *input.gate.combined, {}};
    const double cut = f.cut;
    QList<Connection> out;

    QList<QUuid> songOrder = input.songs.keys();
    // A fixed song order makes ties come out the same on each run, since the stable sort below
    // keeps equal candidates in this order.
    std::sort(songOrder.begin(), songOrder.end(),
              [](const QUuid &x, const QUuid &y) { return Connection::songKey(x) < Connection::songKey(y); });

    for (const QString &m : input.loose) {
        std::vector<Candidate> candidates;
        const QSet<QUuid> barred = input.notThis.value(m);
        for (const QUuid &song : songOrder) {
            if (barred.contains(song))
                continue;
            const QStringList &memos = input.songs[song];
            double best = 0;
            std::optional<QString> bestMemo;
            std::optional<PairScore> bestPair;
            for (const QString &x : memos) {
                const std::optional<PairScore> s = f.pairScore(m, x);
                // Strictly greater, so the first of equally good memos is kept and a score of 0
                // names no memo.
                if (s && s->score > best) {
                    best = s->score;
                    bestMemo = x;
                    bestPair = s;
                }
            }
            // A song below the cut counts as 0 and so cannot narrow the winner's margin. With a
            // cut of 0.5, scores of 0.58 and 0.49 leave a margin of 0.58, while 0.58 and 0.52
            // leave 0.06 and no connection.
            Candidate c{song, best < cut ? 0.0 : best, bestMemo, bestPair};
            // Under the old rule an earlier suggestion is raised to 0.8, provided that this passes
            // the cut. It still has to win by the margin.
            if (input.gate.oldRule && input.oldSuggestions.value(m) == song && c.score < 0.8 && cut <= 0.8)
                c.score = 0.8;
            // A raised candidate may have no scored memo at all. The song's first memo stands in,
            // because a candidate without one is dropped below; its pair stays empty, so it gets
            // no reasons.
            if (!c.memo && !memos.isEmpty())
                c.memo = memos.first();
            candidates.push_back(std::move(c));
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate &x, const Candidate &y) { return x.score > y.score; });
        if (candidates.empty() || candidates[0].score < cut)
            continue;
        const double margin = candidates.size() >= 2 ? candidates[0].score - candidates[1].score : candidates[0].score;
        if (margin < 0.1 || !candidates[0].memo)
            continue;
        const QString id = Connection::makeID(Connection::memoToSong, m, Connection::songKey(candidates[0].song));
        // The runner-up does not take the place of an answered winner; the memo simply gets no
        // connection.
        if (input.notTheSame.contains(id))
            continue;
        out << f.make(id, Connection::memoToSong, m, *candidates[0].memo, std::nullopt, candidates[0].song,
                      candidates[0].score, candidates[0].pair);
    }

    QHash<QString, std::vector<double>> lists;
    std::vector<CrossPair> cross;
    for (qsizetype i = 0; i < songOrder.size(); ++i)
        for (qsizetype j = i + 1; j < songOrder.size(); ++j)
            for (const QString &a : input.songs[songOrder[i]])
                for (const QString &b : input.songs[songOrder[j]]) {
                    const std::optional<PairScore> s = f.pairScore(a, b);
                    if (!s || !(s->score > 0))
                        continue;
                    // Scores below the cut are recorded as well, because standsOut has to see
                    // close rivals that did not qualify themselves.
                    lists[a].push_back(s->score);
                    lists[b].push_back(s->score);
                    if (s->score >= cut)
                        cross.push_back({a, b, songOrder[i], songOrder[j], *s});
                }

    // Groups by song pair, kept in the order the pairs were added.
    std::vector<std::vector<CrossPair>> groups;
    QHash<QString, size_t> groupOf;
    for (CrossPair &p : cross) {
        const QString key = Connection::songKey(p.songA) + QLatin1Char('|') + Connection::songKey(p.songB);
        auto at = groupOf.constFind(key);
        if (at == groupOf.cend())
            at = groupOf.insert(key, groups.size()), groups.emplace_back();
        groups[*at].push_back(std::move(p));
    }
    for (std::vector<CrossPair> &group : groups) {
        std::stable_sort(group.begin(), group.end(),
                         [](const CrossPair &x, const CrossPair &y) { return x.score.score > y.score.score; });
        const CrossPair &top = group.front();
        QSet<QString> memos;
        for (const CrossPair &p : group)
            memos << p.a << p.b;
        // Two songs are linked when at least two pairs qualify and they involve three or more
        // memos. The score is the mean of the best two: 0.70 and 0.60 give 0.65.
        if (group.size() >= 2 && memos.size() >= 3) {
            const QString id = Connection::makeID(Connection::songToSong, Connection::songKey(top.songA),
                                                  Connection::songKey(top.songB));
            // An answered song link ends the group here and is not offered again as a memo link.
            if (input.notTheSame.contains(id))
                continue;
            out << f.make(id, Connection::songToSong, top.a, top.b, top.songA, top.songB,
                          (group[0].score.score + group[1].score.score) * 0.5, top.score);
        } else if (standsOut(lists, top.a, top.score.score) && standsOut(lists, top.b, top.score.score)) {
            const QString id = Connection::makeID(Connection::memoToMemo, top.a, top.b);
            if (input.notTheSame.contains(id))
                continue;
            out << f.make(id, Connection::memoToMemo, top.a, top.b, top.songA, top.songB, top.score.score, top.score);
        }
    }

    // std::sort does not keep equal elements in order, so the id decides between equal scores and
    // the list is repeatable.
    std::sort(out.begin(), out.end(), [](const Connection &x, const Connection &y) {
        if (x.score != y.score)
            return x.score > y.score;
        return compareText(x.id, y.id) < 0;
    });
    return out;
}

} // namespace vellory::ConnectionFinder

namespace vellory {

// Freezes what was found between settled memos. Old connections with both ends settled are kept as
// they were, fresh ones between two settled memos are dropped even when new, and all other old
// ones give way to the fresh list. The result is not sorted again: fresh entries come first,
// frozen ones last.
QList<Connection> mergeSettled(const QList<Connection> &old, const QList<Connection> &fresh, const QSet<QString> &settled)
{
    if (settled.isEmpty())
        return fresh;
    auto bothSettled = [&](const Connection &c) { return settled.contains(c.memoA) && settled.contains(c.memoB); };
    QList<Connection> frozen;
    QSet<QString> frozenIDs;
    for (const Connection &c : old)
        if (bothSettled(c)) {
            frozen << c;
            frozenIDs << c.id;
        }
    QList<Connection> out;
    for (const Connection &c : fresh)
        if (!bothSettled(c) && !frozenIDs.contains(c.id))
            out << c;
    return out + frozen;
}

} // namespace vellory
