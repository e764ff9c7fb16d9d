/*
 * Compares what the app worked out with the answer key and fills the Report with counts and
 * shares. judgePairs scores every two ids in batches on a pool, and a list of such results feeds
 * both measureConnections and measureWhatFits; the sorting, tempo, key and stray measures work
 * from their own inputs. Who belongs together comes from keySongs, and the measures of tempo, key
 * and fit find each memo's company through evalMatesOf. Most shares pass through evalShare, where
 * nothing to judge reads 0, while the entry figures stay empty instead.
 */
#include "devtools/eval/eval_measures.h"

#include "analysis/connections/strays.h"
#include "analysis/listening/eval_ladder.h"
#include "library/memo.h"
#include "songs/song_sorter.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFuture>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcoro/qcorofuture.h>
#include <vector>

namespace vellory::EvalReport {

namespace {

const QString kLooseLabel = QStringLiteral("loose");

double evalShare(double count, double of) { return of > 0 ? count / of : 0.0; }

// Puts the lesser id first, so (a, b) and (b, a) both give "a|b". evalFacts looks this text up in
// the joined set, so the set must spell its pairs the same way.
QString evalPairText(const QString &a, const QString &b)
{
    return evalTextLess(b, a) ? b + QLatin1Char('|') + a : a + QLatin1Char('|') + b;
}

// The label that holds most of `counts`; among equal counts the smallest in plain order.
QString evalMajority(const QMap<QString, int> &counts)
{
    QString best;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) // QMap walks in plain order
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The mates of each id: the other sorted ids with the same key song, in sorted order.
QHash<QString, QStringList> evalMatesOf(const QStringList &ids, const QHash<QString, QString> &songs)
{
    QHash<QString, QStringList> bySong;
    for (const QString &id : ids)
        if (const auto s = songs.constFind(id); s != songs.cend())
            bySong[*s].append(id);
    QHash<QString, QStringList> mates;
    for (const QString &id : ids) {
        const auto s = songs.constFind(id);
        if (s == songs.cend())
            continue;
        QStringList others = bySong.value(*s);
        others.removeOne(id);
        // A memo alone in its song gets an entry with an empty list; a memo without a key song
        // gets no entry. Callers tell the two apart.
        mates.insert(id, others);
    }
    return mates;
}

// One judged pair with what every bar asks of it, worked out once.
struct JudgedFacts
{
    double score;
    bool mates;
    bool joined;
};

std::vector<JudgedFacts> evalFacts(const QList<PairResult> &pairs, const Key &key, const QSet<QString> &joined)
{
    const QHash<QString, QString> songs = keySongs(key);
    std::vector<JudgedFacts> facts;
    facts.reserve(size_t(pairs.size()));
    for (const PairResult &p : pairs) {
        const auto sa = songs.constFind(p.a);
        const auto sb = songs.constFind(p.b);
        // Two memos that both lack a key song are not mates, and neither is a memo paired with
        // itself.
        const bool mates = p.a != p.b && sa != songs.cend() && sb != songs.cend() && *sa == *sb;
        // With no joins at all the pair text is never built, which saves the string work on a long
        // list of pairs.
        facts.push_back({p.score, mates, !joined.isEmpty() && joined.contains(evalPairText(p.a, p.b))});
    }
    return facts;
}

// Precision divides by the pairs shown, the two recalls by totals the caller gives. With scores
// 0.9 (mates), 0.7 (not) and 0.4 (mates) at bar 0.5, two are shown and one is right: precision
// 1/2, song-mate recall 1/2. A joined pair that was never judged still counts in joinedCount and
// so lowers that recall.
AtBar evalAtBar(double bar, const std::vector<JudgedFacts> &facts, qint64 joinedCount, qint64 songMatePairs)
{
    qint64 shown = 0, right = 0, joinedShown = 0;
    for (const JudgedFacts &f : facts)
        if (f.score >= bar) { // NaN is never shown
            ++shown;
            right += f.mates;
            joinedShown += f.joined;
        }
    return AtBar{shown, evalShare(double(right), double(shown)), evalShare(double(right), double(songMatePairs)),
                 evalShare(double(joinedShown), double(joinedCount))};
}

QThreadPool &evalJudgingPool()
{
    // Made on first use and never deleted: a QThreadPool's destructor waits for running work,
    // which would hold up the end of the process. Being a pool of its own, it leaves the priority
    // of the global one alone.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setThreadPriority(QThread::LowPriority);
        return p;
    }();
    return *pool;
}

} // namespace

QHash<QString, QString> keySongs(const Key &key)
{
    QHash<QString, QString> songs;
    for (auto it = key.memos.cbegin(); it != key.memos.cend(); ++it)
        if (it->song)
            songs.insert(it.key(), *it->song);
    return songs;
}

double sortShare(const QList<Memo> &memos, const Key &key)
{
    QList<SongSorter::Input> inputs;
    for (const Memo &m : memos)
        inputs.append({m.id, m.originalTitle});
    const SortState sorted = SongSorter::group(inputs);
    QHash<QString, QString> sorterSong;
    // The sorter's song ids serve only as labels here. They are compared with each other and with
    // the loose label, never with the key's song names.
    for (const Song &song : sorted.songs)
        for (const QString &id : song.memoIDs)
            sorterSong.insert(id, song.id.toString(QUuid::WithoutBraces).toUpper());
    const QHash<QString, QString> songs = keySongs(key);

    QHash<QString, std::pair<QString, QString>> labels; // memo -> (key label, sorter label)
    QHash<QString, QMap<QString, int>> byKey, bySorter;
    for (const Memo &m : memos) {
        const QString k = songs.value(m.id, kLooseLabel);
        const QString s = sorterSong.value(m.id, kLooseLabel);
        labels.insert(m.id, {k, s});
        ++byKey[k][s];
        ++bySorter[s][k];
    }
    int right = 0;
    for (const Memo &m : memos) {
        const auto &[k, s] = labels.value(m.id);
        // A memo loose on one side is right only when it is loose on the other side too.
        if (k == kLooseLabel || s == kLooseLabel)
            right += k == kLooseLabel && s == kLooseLabel;
        else
            right += evalMajority(byKey.value(k)) == s && evalMajority(bySorter.value(s)) == k;
    }
    return evalShare(right, double(memos.size()));
}

Gate gate(const std::optional<FairTest::Report> &fairTest)
{
    Gate g;
    if (fairTest && !fairTest->waiting) {
        g.melody = fairTest->melody.threshold;
        g.chords = fairTest->chords.threshold;
        // The fair test can only raise the bar: a combined threshold of 0.41 replaces 0.354, one
        // of 0.30 is ignored.
        if (fairTest->combined.threshold && *fairTest->combined.threshold > kDefaultBar)
            g.bar = *fairTest->combined.threshold;
    }
    return g;
}

QList<PairResult> judgeBatch(const QStringList &ids, const QHash<QString, ConnectionEngine::Side> &sides,
                             const Gate &gate, qint64 first, qint64 count)
{
    QList<PairResult> out;
    const qint64 n = ids.size();
    if (n < 2 || count <= 0)
        return out;
    out.reserve(count);
    // The row and column of pair `first` in the order (0,1), (0,2) … (1,2) …
    qint64 i = 0, rest = first;
    // Row i holds n - 1 - i pairs, and whole rows are skipped until `first` falls inside one. With
    // n = 5 and first = 5, row 0 takes 4 and leaves rest = 1, which fits in row 1, so j = 1 + 1 +
    // 1 and the batch starts at (1,3).
    while (i < n - 1 && rest >= n - 1 - i) {
        rest -= n - 1 - i;
        ++i;
    }
    qint64 j = i + 1 + rest;
    // Each id is looked up once, not once per pair. The pointers reach into `sides`, which stays
    // unchanged for the whole call.
    std::vector<const ConnectionEngine::Side *> side(size_t(n), nullptr);
    for (qint64 k = 0; k < n; ++k)
        if (const auto it = sides.constFind(ids[k]); it != sides.cend())
            side[size_t(k)] = &*it;
    for (qint64 done = 0; done < count && i < n - 1; ++done) {
        const ConnectionEngine::Side *a = side[size_t(i)], *b = side[size_t(j)];
        // A memo without a side scores 0 but its pairs are still listed, so the list keeps its
        // full length and unheard song mates still count against recall.
        const double score = a && b ? ConnectionEngine::compare(*a, *b, gate.melody, gate.chords, false).score : 0.0;
        out.append(PairResult{ids[i], ids[j], score});
        if (++j == n) {
            ++i;
            j = i + 1;
        }
    }
    return out;
}

// The arguments are taken by value because the coroutine goes on after its caller's own variables
// may be gone. Each batch captures copies too; Qt's containers share their data until written, so
// these copies are cheap.
QCoro::Task<QList<PairResult>> judgePairs(QStringList ids, QHash<QString, ConnectionEngine::Side> sides, Gate gate)
{
    const qint64 n = ids.size();
    const qint64 total = n < 2 ? 0 : n * (n - 1) / 2;
    QList<QFuture<QList<PairResult>>> batches;
    for (qint64 first = 0; first < total; first += kJudgingBatch) {
        // The last batch takes what is left: 50 ids make 1225 pairs, judged as 500, 500 and 225.
        const qint64 count = std::min<qint64>(kJudgingBatch, total - first);
        batches.append(QtConcurrent::run(&evalJudgingPool(), [ids, sides, gate, first, count] {
            return judgeBatch(ids, sides, gate, first, count);
        }));
    }
    QList<PairResult> all;
    all.reserve(total);
    // Awaited in the order they were started, so the parts join up in pair order whichever batch
    // ends first.
    for (QFuture<QList<PairResult>> &batch : batches) {
        const QList<PairResult> part = co_await batch;
        all.append(part);
    }
    co_return all;
}

AtBar connectionsAt(double bar, const QList<PairResult> &pairs, const Key &key, const QSet<QString> &joined,
                    qint64 songMatePairs)
{
    return evalAtBar(bar, evalFacts(pairs, key, joined), joined.size(), songMatePairs);
}

void measureConnections(Report &report, const QList<PairResult> &pairs, const Key &key, double bar)
{
    const QSet<QString> joined = key.joinedPairs();
    // Worked out once and used again for the main bar and for every row of the curve; only the
    // comparison with the bar is repeated.
    const std::vector<JudgedFacts> facts = evalFacts(pairs, key, joined);
    // Mates are counted among the judged pairs, whatever their score, and become the base of the
    // song-mate recall.
    qint64 mates = 0;
    for (const JudgedFacts &f : facts)
        mates += f.mates;
    report.connectionPairs = pairs.size();
    report.songMatePairs = mates;
    report.connectionBar = bar;
    const AtBar at = evalAtBar(bar, facts, joined.size(), mates);
    report.connectionShown = at.shown;
    report.connectionPrecision = at.precision;
    report.connectionRecallSongMates = at.recallSongMates;
    report.connectionRecallJoins = at.recallJoins;
    report.connectionCurve.clear();
    const auto measure = [&](double rowBar) {
        const AtBar row = evalAtBar(rowBar, facts, joined.size(), mates);
        return ConnectionMeasure{row.shown, row.precision, row.recallSongMates, row.recallJoins};
    };
    // The end lies a little above 1.0 so that rounding in the 0.05 steps can't lose the row at
    // 1.0.
    for (const EvalCurve &row : connectionCurveRows(measure, 0.3, 1.0001, 0.05))
        report.connectionCurve.append(Curve{row.bar, row.shown, row.precision, row.recall});
}

// Takes its own copy because it sorts. {140, 90, 120, 100} gives (100 + 120) / 2 = 110.
std::optional<double> median(QList<double> values)
{
    if (values.isEmpty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void measureTempoAndKey(Report &report, const QStringList &ids, const Key &key, const QMap<QString, int> &tempos,
                        const QMap<QString, MusicalKey> &keys)
{
    const QHash<QString, QString> songs = keySongs(key);
    const QHash<QString, QStringList> mates = evalMatesOf(ids, songs);
    qint64 tempoJudged = 0, agree = 0, doubleHalf = 0, keyJudged = 0, keyAgree = 0;
    for (const QString &id : ids) {
        const auto m = mates.constFind(id);
        if (m == mates.cend())
            continue;
        if (const auto t = tempos.constFind(id); t != tempos.cend()) {
            QList<double> theirs;
            for (const QString &mate : *m)
                if (const auto mt = tempos.constFind(mate); mt != tempos.cend())
                    theirs.append(double(*mt));
            // Judged only when at least one mate has a tempo. The memo's own tempo is not in the
            // median, so it can't agree with itself.
            if (const std::optional<double> mid = median(theirs)) {
                ++tempoJudged;
                const double r = double(*t) / *mid;
                // The bounds hold the ratios on them (94 against 100 is 0.06 off, give or take
                // the last bit of a double).
                constexpr double slack = 1e-9;
                // Against a median of 100, tempos of 94 to 106 agree, while 188 to 212 count as
                // double and 47 to 53 as half. The three ranges don't overlap, so a memo counts in
                // one of them at most.
                if (std::abs(r - 1.0) <= 0.06 + slack)
                    ++agree;
                else if (std::abs(r - 2.0) <= 0.12 + slack || std::abs(r - 0.5) <= 0.03 + slack)
                    ++doubleHalf;
            }
        }
        if (const auto k = keys.constFind(id); k != keys.cend()) {
            QMap<int, int> counts; // pitch class × 2 + minor -> count, walked smallest first
            for (const QString &mate : *m)
                if (const auto mk = keys.constFind(mate); mk != keys.cend())
                    ++counts[mk->pitchClass * 2 + (mk->isMinor ? 1 : 0)];
            // The tempo part of this memo is already done, so leaving the round here skips only
            // the key.
            if (counts.isEmpty())
                continue;
            ++keyJudged;
            // Among equally common keys the smallest code wins, since only a greater count
            // replaces it. Code 19 unpacks to pitch class 9, minor, because it is odd.
            int bestCode = 0, most = -1;
            for (auto c = counts.cbegin(); c != counts.cend(); ++c)
                if (c.value() > most) {
                    most = c.value();
                    bestCode = c.key();
                }
            const MusicalKey common{bestCode / 2, bestCode % 2 == 1};
            keyAgree += k->sameOrRelative(common);
        }
    }
    report.tempoShown = tempos.size();
    report.tempoJudged = tempoJudged;
    report.tempoAgree = evalShare(double(agree), double(tempoJudged));
    report.tempoDoubleHalf = evalShare(double(doubleHalf), double(tempoJudged));
    report.keyShown = keys.size();
    report.keyJudged = keyJudged;
    report.keyAgree = evalShare(double(keyAgree), double(keyJudged));
}

void measureStrays(Report &report, const QStringList &ids, const Key &key, const StrayFeatures &vectors)
{
    // Reset before the early return, so a report that is filled again keeps no old figures.
    report.whatFitsTop5Unbarred = 0;
    report.strayShown = 0;
    report.strayPrecision = report.strayRecall = report.strayTop5 = 0;
    if (ids.isEmpty())
        return;
    const QHash<QString, QString> songs = keySongs(key);
    const QHash<QString, QStringList> mates = evalMatesOf(ids, songs);

    // Unbarred "what fits": the nearest memos by sound, no bar.
    qint64 shown = 0, hits = 0;
    for (const QString &id : ids) {
        const auto m = mates.constFind(id);
        if (m == mates.cend() || m->isEmpty())
            continue;
        const QString song = songs.value(id);
        const QList<std::pair<QString, double>> ranking = rankMemosNear(id, vectors);
        for (qsizetype i = 0; i < ranking.size() && i < 5; ++i) {
            // A NaN distance uses up one of the five places but doesn't count as shown.
            if (std::isnan(ranking[i].second))
                continue;
            ++shown;
            hits += songs.value(ranking[i].first) == song;
        }
    }
    report.whatFitsTop5Unbarred = evalShare(double(hits), double(shown));

    // Strays one out: each memo of a song of three or more is taken out and looked for.
    QHash<QString, QUuid> songUuid;
    QHash<QString, QUuid> songMap;
    QHash<QUuid, int> songSize;
    for (const QString &id : ids) {
        const auto s = songs.constFind(id);
        if (s == songs.cend())
            continue;
        auto u = songUuid.find(*s);
        if (u == songUuid.end()) {
            // A song label that is a UUID is kept, so that the dismissals below, which name songs
            // by UUID, still match. Any other label gets a random one, made once per song and
            // shared by all its memos.
            const QUuid spelt(*s);
            u = songUuid.insert(*s, spelt.isNull() ? QUuid::createUuid() : spelt);
        }
        songMap.insert(id, *u);
        ++songSize[*u];
    }
    QHash<QString, QSet<QUuid>> dismissals;
    for (auto it = key.strayDismissals.cbegin(); it != key.strayDismissals.cend(); ++it) {
        QSet<QUuid> set;
        for (const QString &text : *it)
            if (const QUuid u(text); !u.isNull())
                set.insert(u);
        dismissals.insert(it.key(), set);
    }
    const StrayNeighbours neighbours(vectors, 0.08);
    const double noLimit = std::numeric_limits<double>::infinity();
    qint64 tested = 0, found = 0, right = 0, withNeighbours = 0;
    double nearShare = 0;
    for (const QString &id : ids) {
        const auto home = songMap.constFind(id);
        // Three or more, so that at least two memos of the song remain once this one is taken out.
        if (home == songMap.cend() || songSize.value(*home) < 3)
            continue;
        ++tested;
        // The memo is removed from a copy of the map, so it can't point to its own home and the
        // next round starts from the full map.
        QHash<QString, QUuid> without = songMap;
        without.remove(id);
        const QList<Stray> strays = neighbours.find(without, QSet<QString>{id}, dismissals);
        if (!strays.isEmpty()) {
            ++found;
            // Only the first stray is judged. With 10 tested, 6 found and 3 right, precision is
            // 3/6 and recall 3/10.
            right += strays.first().songID == *home;
        }
        const QStringList nearest = nearestMemos(id, vectors, 5, noLimit);
        if (!nearest.isEmpty()) {
            ++withNeighbours;
            qint64 inSong = 0;
            for (const QString &other : nearest)
                inSong += songMap.value(other) == *home;
            // Averaged per memo, not over all neighbours together: two of five in the song add
            // 0.4, and a memo with fewer neighbours weighs as much as one with five.
            nearShare += double(inSong) / double(nearest.size());
        }
    }
    report.strayShown = found;
    report.strayPrecision = evalShare(double(right), double(found));
    report.strayRecall = evalShare(double(right), double(tested));
    report.strayTop5 = evalShare(nearShare, double(withNeighbours));
}

void measureWhatFits(Report &report, const QStringList &ids, const Key &key, const QList<PairResult> &pairs,
                     double floor)
{
    QHash<QString, std::vector<FitCandidate>> neighbours;
    for (const PairResult &p : pairs)
        if (p.score >= floor) {
            // A pair is listed once, so it is entered for both of its memos.
            neighbours[p.a].push_back({p.b, p.score});
            neighbours[p.b].push_back({p.a, p.score});
        }
    const QHash<QString, QString> songs = keySongs(key);
    const QHash<QString, QStringList> mates = evalMatesOf(ids, songs);
    qint64 shown = 0, hits = 0;
    for (const QString &id : ids) {
        // A memo with no mates could never score a hit, so it is left out instead of pulling the
        // share down.
        const auto m = mates.constFind(id);
        if (m == mates.cend() || m->isEmpty())
            continue;
        std::vector<FitCandidate> list = neighbours.value(id);
        sortFitCandidates(list);
        // A memo with fewer than five candidates adds fewer to `shown`; missing places are not
        // counted as misses.
        const size_t take = std::min<size_t>(5, list.size());
        const QString song = songs.value(id);
        for (size_t i = 0; i < take; ++i) {
            ++shown;
            hits += songs.value(list[i].memoID) == song;
        }
    }
    report.whatFitsTop5 = evalShare(double(hits), double(shown));
    report.whatFitsShown = shown;
}

void setEntryFigures(Report &report, const EntryClock &clock, const QMap<QString, int> &tempos,
                     const QMap<QString, MusicalKey> &keys)
{
    report.secondsToEntry = clock.secondsToEntry;
    report.entryWhy = clock.reason.isEmpty() ? std::nullopt : std::optional<QString>(clock.reason);
    // All four are emptied first: without an entry time they stay empty, which keeps "not reached"
    // apart from a share of 0.
    report.keysAtEntry.reset();
    report.temposAtEntry.reset();
    report.keysAtEntryShare.reset();
    report.temposAtEntryShare.reset();
    if (!clock.secondsToEntry)
        return;
    report.keysAtEntry = clock.keysAtEntry.size();
    report.temposAtEntry = clock.temposAtEntry.size();
    // The share is taken over the keys shown now. If 6 of 8 had the same name at entry it is 0.75;
    // a key that came later counts against it, and one that has since gone doesn't count. With no
    // keys now the share stays empty.
    if (!keys.isEmpty()) {
        qint64 same = 0;
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            if (const auto then = clock.keysAtEntry.constFind(it.key()); then != clock.keysAtEntry.cend())
                same += *then == it->name();
        report.keysAtEntryShare = double(same) / double(keys.size());
    }
    if (!tempos.isEmpty()) {
        qint64 same = 0;
        for (auto it = tempos.cbegin(); it != tempos.cend(); ++it)
            if (const auto then = clock.temposAtEntry.constFind(it.key()); then != clock.temposAtEntry.cend())
                same += *then == *it;
        report.temposAtEntryShare = double(same) / double(tempos.size());
    }
}

qint64 bundleBytes(const QString &location)
{
    const QFileInfo top(location);
    if (top.isFile())
        return top.size();
    if (!top.isDir())
        return 0;
    qint64 total = 0;
    QDirIterator it(location, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Links are left out, so a linked file isn't added on top of its target; the walk doesn't
        // enter linked folders either.
        if (!info.isSymLink())
            total += info.size();
    }
    return total;
}

qint64 installedBytes(const QString &executable, const QString &resources)
{
    // The two sizes are simply added, so an executable inside the resource folder would count
    // twice.
    return bundleBytes(executable) + (resources.isEmpty() ? 0 : bundleBytes(resources));
}

QString runNote()
{
    return QStringLiteral("Connections are judged pair by pair on what was heard, with the gate the app uses on this "
                          "library. Song mates in the key are the truth; his joined pairs are the fair test.");
}

} // namespace vellory::EvalReport
