/*
 * Scores pairs of comparison sides on several threads and carries the scores over from one run to
 * the next. Both entry points sort the sides by id and let workers take an index i, which is
 * paired only with later indices, so no pair is met twice. Job gathers scores privately and takes
 * the shared lock once per index to merge them. The cached run first fingerprints the sides and
 * drops scores that touch a changed or vanished side, then compares what is missing. Workers hold
 * pointers into the caller's hash, which must not change during a run.
 */
#include "analysis/connections/pair_table.h"

#include "songs/text_order.h"

#include <QCryptographicHash>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace vellory {

namespace {

bool sameGate(const TableGate &a, const TableGate &b)
{
    return a.melody.has_value() == b.melody.has_value() && a.chords.has_value() == b.chords.has_value();
}

// Runs `work(i)` for i in [0, count) on `threads` workers taking the next i as they free up.
template <class Work>
void spread(int count, int threads, Work work)
{
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount()); // the processors this process may use
    // No more workers than items, yet at least one: count 3 with 8 threads gives 3, and count 0
    // leaves a single loop that ends at once.
    threads = std::min(threads, std::max(count, 1));
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            work(i);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is a worker too; with one thread nothing is spawned.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    // The workers use `next` and `work` by reference, so all must be joined before this frame
    // ends.
    for (std::thread &t : pool)
        t.join();
}

// Compares side `i` with the sides `others` (all sorting after it, or all changed), merging
// the positive scores into `table` under `lock`.
struct Job
{
    // All borrowed from the caller's frame; they stay valid because spread() joins its workers
    // before it returns.
    const std::vector<const ConnectionEngine::Side *> &sides;
    const TableGate &gate;
    PairTable &table;
    std::mutex &lock;
    std::atomic<qint64> &compared;

    void pairs(int i, const std::vector<int> &others) const
    {
        std::vector<std::pair<MemoPair, ConnectionEngine::PairScore>> local;
        const ConnectionEngine::Side &a = *sides[size_t(i)];
        for (int j : others) {
            const ConnectionEngine::Side &b = *sides[size_t(j)];
            // The lesser id goes in first, whichever side was `i`. That keeps moment A with pair.a
            // and lets the key be built without MemoPair::of.
            const bool aFirst = compareText(a.id, b.id) < 0;
            const ConnectionEngine::Side &first = aFirst ? a : b;
            const ConnectionEngine::Side &second = aFirst ? b : a;
            ConnectionEngine::PairScore score =
                ConnectionEngine::compare(first, second, gate.melody, gate.chords, true);
            if (score.score > 0)
                local.emplace_back(MemoPair{first.id, second.id}, std::move(score));
        }
        // Counts comparisons, including those whose score was not kept.
        compared += qint64(others.size());
        // QHash does not allow concurrent inserts; the slow comparing is already done, so the lock
        // is held only for the merge.
        std::lock_guard guard(lock);
        for (auto &[pair, score] : local)
            table.insert(pair, std::move(score));
    }
};

// Returns pointers into `sides`, good only while that hash is unmodified. Hash order is arbitrary;
// sorting makes index order agree with id order.
std::vector<const ConnectionEngine::Side *> sortedSides(const QHash<QString, ConnectionEngine::Side> &sides)
{
    std::vector<const ConnectionEngine::Side *> out;
    out.reserve(size_t(sides.size()));
    for (const ConnectionEngine::Side &side : sides)
        out.push_back(&side);
    std::sort(out.begin(), out.end(), [](auto *x, auto *y) { return compareText(x->id, y->id) < 0; });
    return out;
}

void hashBytes(QCryptographicHash &h, const void *data, size_t size)
{
    h.addData(QByteArrayView(static_cast<const char *>(data), qsizetype(size)));
}
// Hashes the object's raw bytes, so T must be a plain value without padding or pointers, such as
// the numbers and bools passed here. 0.0 and -0.0 hash differently, which costs at most a needless
// comparison.
template <class T>
void hashValue(QCryptographicHash &h, const T &value)
{
    hashBytes(h, &value, sizeof value);
}
// The length goes in first, so "ab" then "c" cannot hash like "a" then "bc".
void hashText(QCryptographicHash &h, const QString &text)
{
    hashValue(h, text.size());
    hashBytes(h, text.constData(), size_t(text.size()) * sizeof(QChar));
}
// The flag keeps an absent value apart from an empty one: a missing list writes just false, an
// empty list writes true and size 0.
template <class T, class Each>
void hashOptional(QCryptographicHash &h, const std::optional<T> &value, Each each)
{
    hashValue(h, value.has_value());
    if (value)
        each(*value);
}

} // namespace

namespace ConnectionEngine {

PairTable pairTable(const QHash<QString, Side> &sides, const TableGate &gate, int threads)
{
    const std::vector<const Side *> sorted = sortedSides(sides);
    PairTable table;
    std::mutex lock;
    std::atomic<qint64> compared{0};
    const Job job{sorted, gate, table, lock, compared};
    const int n = int(sorted.size());
    // Early indices have more partners: 4 sides give 3, 2, 1 and 0 pairs, 6 in all. Handing out
    // indices on demand evens out the load.
    spread(n, threads, [&](int i) {
        std::vector<int> later;
        later.reserve(size_t(n - i));
        for (int j = i + 1; j < n; ++j)
            later.push_back(j);
        job.pairs(i, later);
    });
    return table;
}

} // namespace ConnectionEngine

quint64 sideFingerprint(const ConnectionEngine::Side &side)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    hashText(h, side.id);
    hashValue(h, side.date.isValid() ? side.date.toMSecsSinceEpoch() : qint64(-1));
    hashOptional(h, side.key, [&](const MusicalKey &k) { hashValue(h, k.pitchClass * 2 + (k.isMinor ? 1 : 0)); });
    hashOptional(h, side.bpm, [&](int bpm) { hashValue(h, bpm); });
    // Sorted so that equal labels give an equal fingerprint whatever order they are iterated in.
    QStringList labels(side.labels.cbegin(), side.labels.cend());
    labels.sort();
    hashValue(h, labels.size());
    for (const QString &label : labels)
        hashText(h, label);
    hashOptional(h, side.features, [&](const MemoFeatures &f) {
        hashOptional(h, f.notes, [&](const std::vector<MelodyNote> &notes) {
            hashValue(h, notes.size());
            for (const MelodyNote &n : notes) {
                hashValue(h, n.pitch);
                hashValue(h, n.length);
            }
        });
        hashOptional(h, f.chords, [&](const std::vector<int> &chords) {
            hashValue(h, chords.size());
            hashBytes(h, chords.data(), chords.size() * sizeof(int));
        });
    });
    hashOptional(h, side.melody, [&](const std::vector<PitchNote> &notes) {
        hashValue(h, notes.size());
        for (const PitchNote &n : notes)
            for (double v : {n.start, n.length, n.pitch, n.strength})
                hashValue(h, v);
    });
    hashOptional(h, side.chords, [&](const std::vector<int> &chords) {
        hashValue(h, chords.size());
        hashBytes(h, chords.data(), chords.size() * sizeof(int));
    });
    hashOptional(h, side.sections, [&](const std::vector<SectionMatch::Section> &sections) {
        hashValue(h, sections.size());
        for (const SectionMatch::Section &s : sections) {
            for (double v : {s.start, s.end, s.sung})
                hashValue(h, v);
            // QHash iteration order can differ between equal hashes, so the words are sorted
            // before they are hashed with their weights.
            QStringList words = s.words.keys();
            words.sort();
            hashValue(h, words.size());
            for (const QString &w : words) {
                hashText(h, w);
                hashValue(h, s.words.value(w));
            }
        }
    });
    hashOptional(h, side.spoken, [&](const QStringList &spoken) {
        hashValue(h, spoken.size());
        for (const QString &w : spoken)
            hashText(h, w);
    });
    // Keeps the first 8 bytes of the digest in the machine's own byte order, which is enough for
    // comparing prints within one process.
    const QByteArray digest = h.result();
    quint64 out = 0;
    std::memcpy(&out, digest.constData(), sizeof out);
    return out;
}

// Each side must be filed under its own id: prints are stored by map key but looked up by the
// side's id.
PairTable PairTableCache::run(const QHash<QString, ConnectionEngine::Side> &sides, const TableGate &gate, int threads)
{
    QHash<QString, quint64> prints;
    prints.reserve(sides.size());
    for (auto it = sides.cbegin(); it != sides.cend(); ++it)
        prints.insert(it.key(), sideFingerprint(*it));
    // The word-order switch changes scores too, so a flip of it compares every pair again.
    const bool wordOrder = SectionMatch::usesWordOrder();
    const bool fresh = !m_gate || !sameGate(*m_gate, gate) || wordOrder != m_wordOrder;

    const std::vector<const ConnectionEngine::Side *> sorted = sortedSides(sides);
    const int n = int(sorted.size());
    std::vector<char> changed(size_t(n), 0);
    QSet<QString> changedIDs;
    for (int i = 0; i < n; ++i) {
        const QString &id = sorted[size_t(i)]->id;
        const auto old = m_prints.constFind(id);
        if (fresh || old == m_prints.cend() || *old != prints.value(id)) {
            changed[size_t(i)] = 1;
            changedIDs.insert(id);
        }
    }

    // Kept: every old score whose two sides are both still here and unchanged. The table is
    // trimmed in place: copying a large table costs far more than the few new comparisons.
    PairTable &table = m_table;
    if (fresh) {
        table.clear();
    } else {
        // Scores of changed sides must go before comparing. A pair that no longer scores above 0
        // is not inserted again, so its old score would otherwise remain.
        QSet<QString> dropped = changedIDs;
        for (auto it = m_prints.cbegin(); it != m_prints.cend(); ++it)
            if (!prints.contains(it.key()))
                dropped.insert(it.key());
        if (!dropped.isEmpty())
            table.removeIf([&](PairTable::iterator it) {
                return dropped.contains(it.key().a) || dropped.contains(it.key().b);
            });
    }

    std::mutex lock;
    std::atomic<qint64> compared{0};
    const Job job{sorted, gate, table, lock, compared};
    // A changed side meets every side after it; an unchanged one only the changed after it.
    spread(n, threads, [&](int i) {
        std::vector<int> others;
        for (int j = i + 1; j < n; ++j)
            if (changed[size_t(i)] || changed[size_t(j)])
                others.push_back(j);
        if (!others.empty())
            job.pairs(i, others);
    });

    m_lastCompared = compared.load();
    m_prints = std::move(prints);
    m_gate = gate;
    m_wordOrder = wordOrder;
    // The returned table shares its data with m_table until either is modified; a caller still
    // holding it makes the next run's first change copy the table.
    return m_table;
}

} // namespace vellory
