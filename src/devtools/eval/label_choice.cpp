/*
 * Picks what a person is to label: up to 80 memo pairs, and up to 12 memos whose heard lyrics are
 * to be checked. choosePairs goes through eleven stages that share one PairChooser, whose taken
 * pairs and bucket counts decide what a later stage may still add. Both choosers draw from a
 * generator with a fixed seed, so equal inputs give equal picks as long as each list is put in a
 * fixed order before it is shuffled or drawn from. The overloads that take the model load the
 * answer key, gather the inputs and pass them on.
 */
#include "devtools/eval/label_choice.h"

#include "analysis/listening/part_names.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "platform/clock.h"
#include "songs/songs_model.h"

#include <algorithm>
#include <cmath>

namespace vellory {

// SplitMix64: the state moves on by a fixed step and the mixed copy is returned. The unsigned
// arithmetic wraps round by design, and the same seed gives the same sequence on every platform.
quint64 SeededGenerator::next()
{
    m_state += 0x9E3779B97F4A7C15ULL;
    quint64 z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A number from 0 to n-1 without bias: the high half of the 128-bit product r * n. With n = 3 and
// r = 2^63 the product is 1.5 * 2^64, which gives 1. For n = 0 the result is 0 and no division is
// reached.
quint64 SeededGenerator::random(quint64 n)
{
    quint64 r = next();
    unsigned __int128 m = (unsigned __int128)r * n;
    // Some results would come up once too often, so low halves under t are drawn again. With n =
    // 3, t is 1 and just a low half of 0 is refused. As t is less than n, the costly remainder is
    // needed only inside this test.
    if (quint64(m) < n) {
        const quint64 t = (0 - n) % n; // (2^64 - n) mod n
        while (quint64(m) < t) {
            r = next();
            m = (unsigned __int128)r * n;
        }
    }
    return quint64(m >> 64);
}

namespace {

// The same "lesser|greater" form as Key::joinedPairs, so a pair has one key whichever way round it
// comes.
QString labelPairKey(const QString &x, const QString &y)
{
    return evalTextLess(y, x) ? y + QLatin1Char('|') + x : x + QLatin1Char('|') + y;
}

// Lower case, letters and "'" only.
QString labelReduced(const QString &word)
{
    QString out;
    // "Don't," becomes "don't"; a word of digits or marks alone becomes empty, which heardStart
    // drops from the searched line.
    for (const QChar c : word.toLower())
        if (c.isLetter() || c == QLatin1Char('\''))
            out.append(c);
    return out;
}

// One known score of two evaluation memos; views into the score map's key, which outlives it.
struct LabelCandidate
{
    double score; // the overall score, kept at hand for the sort
    const MemoPair *pair;
    const ConnectionEngine::PairScore *known;
    // Equal scores go by the pair key's text, made only for them.
    static bool keyLess(const LabelCandidate &x, const LabelCandidate &y) { return evalTextLess(x.pair->key(), y.pair->key()); }
};

// A list read front to back in a fixed order, sorted only as far as it is read: the stages
// take a few dozen pairs from lists of up to every pair of the library.
template <class Less>
class LabelLazyOrder
{
public:
    LabelLazyOrder(QList<LabelCandidate> items, Less less) : m_items(std::move(items)), m_less(less) {}
    qsizetype size() const { return m_items.size(); }
    // Needs i below size(). The sorted front grows in steps: the first read sorts 128 items,
    // reading item 128 sorts up to 384, then up to 896. Items already sorted stay put, because
    // whatever remains behind them comes later in the order.
    const LabelCandidate &at(qsizetype i)
    {
        if (i >= m_sorted) {
            const qsizetype upTo = std::min(m_items.size(), std::max(i + 1, 2 * m_sorted + 128));
            std::partial_sort(m_items.begin() + m_sorted, m_items.begin() + upTo, m_items.end(), m_less);
            m_sorted = upTo;
        }
        return m_items[i];
    }

private:
    QList<LabelCandidate> m_items;
    Less m_less;
    qsizetype m_sorted = 0;
};

// The state that all stages of one choice share. It holds the inputs by reference, so they must
// outlive it.
struct PairChooser
{
    const PairChoiceInputs &in;
    QHash<QString, Memo> memos; // the evaluation memos by id
    QHash<QString, QString> keySong;
    // Keys of the pairs in the list. A pair keeps the bucket and reason of the first stage that
    // took it.
    QSet<QString> taken;
    QList<PairsKeyFile::Pair> list;
    QHash<QString, qsizetype> counts; // pairs per bucket

    bool sameKeySong(const QString &a, const QString &b) const
    {
        const auto x = keySong.constFind(a), y = keySong.constFind(b);
        return x != keySong.cend() && y != keySong.cend() && *x == *y;
    }
    qsizetype countIn(const QString &bucket) const { return counts.value(bucket); }
    // Adds the pair and counts it, or returns false and changes nothing when both ids are the
    // same, the pair is taken, or either memo is outside the evaluation. Callers rely on the
    // result to count what really went in.
    bool add(QString a, QString b, const QString &bucket, const QString &why, std::optional<double> momentA = {},
             std::optional<double> momentB = {})
    {
        if (a == b)
            return false;
        const QString key = labelPairKey(a, b);
        if (taken.contains(key) || !memos.contains(a) || !memos.contains(b))
            return false;
        taken.insert(key);
        // The moments must change places with their ids. Adding "m9" at 12.5 and "m2" with no
        // moment stores a = "m2" and b = "m9" with momentB = 12.5.
        if (evalTextLess(b, a)) {
            std::swap(a, b);
            std::swap(momentA, momentB);
        }
        PairsKeyFile::Pair p;
        p.a = a;
        p.b = b;
        p.titleA = memos.value(a).title;
        p.titleB = memos.value(b).title;
        p.bucket = bucket;
        p.why = why;
        const auto known = in.scores.constFind(MemoPair::of(a, b));
        if (known != in.scores.cend()) {
            p.score = known->score;
            p.words = known->words;
            p.melody = known->melody;
            p.chords = known->chords;
            p.sameKey = known->sameKey;
            p.sameTempo = known->sameTempo;
        }
        // Moments given by the caller replace the score's as a pair: if just one is given, the
        // other stays unset and is not filled in from the score.
        if (momentA || momentB) {
            p.momentA = momentA;
            p.momentB = momentB;
        } else if (known != in.scores.cend()) {
            p.momentA = known->momentA;
            p.momentB = known->momentB;
        }
        if (const auto s = keySong.constFind(a); s != keySong.cend())
            p.keySongA = *s;
        if (const auto s = keySong.constFind(b); s != keySong.cend())
            p.keySongB = *s;
        list.append(p);
        ++counts[bucket];
        return true;
    }
    // Stages 8 and 11: random memos of different key songs.
    void randomStage(SeededGenerator &gen, const QStringList &songMemos, const std::function<bool()> &enough)
    {
        const quint64 n = quint64(songMemos.size());
        // The cap ends the loop when too few fresh pairs exist, as when all memos belong to one
        // song. Draws of the same song or of a taken pair use up attempts too.
        for (int attempts = 0; n >= 2 && attempts < 5000 && !enough(); ++attempts) {
            // i is drawn before j; swapping the two draws would change every later pick.
            const quint64 i = gen.random(n), j = gen.random(n);
            if (keySong.value(songMemos[qsizetype(i)]) != keySong.value(songMemos[qsizetype(j)]))
                add(songMemos[qsizetype(i)], songMemos[qsizetype(j)], QStringLiteral("random"),
                    QStringLiteral("random, different songs"));
        }
    }
};

} // namespace

std::optional<QString> quotedLine(const QStringList &reasons)
{
    if (reasons.isEmpty())
        return std::nullopt;
    const QString &r = reasons.first();
    // From the first to the last apostrophe, so those inside the line survive: "both sing 'don't
    // go'" gives "don't go". A single apostrophe gives none.
    const qsizetype first = r.indexOf(QLatin1Char('\'')), last = r.lastIndexOf(QLatin1Char('\''));
    if (first < 0 || last == first)
        return std::nullopt;
    return r.mid(first + 1, last - first - 1);
}

// Where the line is first heard, in the time of its first word. "Hello, world" against the heard
// words "hello" at 3.2 and "World!" at 3.6 gives 3.2.
std::optional<double> heardStart(const QString &line, const QList<HeardLine> &heard)
{
    QStringList pieces;
    for (const QString &piece : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (const QString reduced = labelReduced(piece); !reduced.isEmpty())
            pieces << reduced;
    if (pieces.isEmpty())
        return std::nullopt;
    QList<std::pair<QString, double>> words;
    // The words of all lines are run together, so a match may cross from one heard line into the
    // next.
    for (const HeardLine &l : heard)
        for (const HeardWord &w : l.words)
            words.append({labelReduced(w.text), w.start});
    for (qsizetype p = 0; p + pieces.size() <= words.size(); ++p) {
        bool match = true;
        for (qsizetype k = 0; k < pieces.size() && match; ++k)
            match = words[p + k].first == pieces[k];
        if (match)
            return words[p].second;
    }
    return std::nullopt;
}

// The bucket limits add up to the total: 30 shown, 25 under, 15 random and 10 of the same song
// make 80. When a bucket falls short, stage 11 fills up with random pairs. `now` goes into the
// file's date and has no part in the choice.
PairsKeyFile choosePairs(const PairChoiceInputs &in, const QDateTime &now)
{
    PairChooser c{in, {}, {}, {}, {}};
    for (const Memo &m : EvalReport::keyedMemos(in.key, in.allMemos))
        c.memos.insert(m.id, m);
    // Loose memos get no entry here, which keeps them out of the random and same-song stages.
    for (auto it = in.key.memos.cbegin(); it != in.key.memos.cend(); ++it)
        if (it->song)
            c.keySong.insert(it.key(), *it->song);

    // Each evaluation memo's key song as a number (-1: none), so the many known scores cost
    // two lookups each and no allocation.
    QHash<QString, int> evalSong;
    QHash<QString, int> songNumber;
    for (auto it = c.memos.cbegin(); it != c.memos.cend(); ++it) {
        const auto song = c.keySong.constFind(it.key());
        int number = -1;
        if (song != c.keySong.cend()) {
            auto n = songNumber.find(*song);
            // Songs are numbered 0, 1, 2 in the order they are met; the numbers serve just to test
            // for equality.
            if (n == songNumber.end())
                n = songNumber.insert(*song, int(songNumber.size()));
            number = *n;
        }
        evalSong.insert(it.key(), number);
    }
    // Candidates over the bar (of different songs, and of one song) and under it (of
    // different songs), each in no order yet.
    QList<LabelCandidate> overOther, overSame, underOther;
    overOther.reserve(in.scores.size());
    underOther.reserve(in.scores.size());
    for (auto it = in.scores.cbegin(); it != in.scores.cend(); ++it) {
        const auto sa = evalSong.constFind(it.key().a);
        // Scores that involve a memo outside the evaluation are passed over.
        if (sa == evalSong.cend())
            continue;
        const auto sb = evalSong.constFind(it.key().b);
        if (sb == evalSong.cend() || it.key().a == it.key().b)
            continue;
        // Two loose memos both have -1 and would look alike, hence the test for 0 or more; they
        // count as different songs.
        const bool same = *sa >= 0 && *sa == *sb;
        const LabelCandidate k{it->score, &it.key(), &*it};
        // A score equal to the bar counts as over it. Pairs of one song under the bar are dropped
        // here, but stages 9 and 10 can still pick them.
        if (k.score >= kLabelBar)
            (same ? overSame : overOther).append(k);
        else if (!same)
            underOther.append(k);
    }
    // Highest score first. Neither std::sort nor std::partial_sort keeps equal items in order, so
    // the key decides ties and the order does not depend on how the scores are stored.
    const auto byScore = [](const LabelCandidate &x, const LabelCandidate &y) {
        return x.score != y.score ? x.score > y.score : LabelCandidate::keyLess(x, y);
    };
    // One generator serves all stages, so an extra draw anywhere changes the picks after it.
    SeededGenerator gen(22);
    const QString shown = QStringLiteral("shown"), under = QStringLiteral("under");

    // 1: the cards shown now.
    for (const Connection &con : in.shown) {
        if (c.countIn(shown) >= 30)
            break;
        std::optional<double> ma = con.momentA, mb = con.momentB;
        const bool lyric = con.origin == Connection::lyric;
        // For a lyric card the moments are looked up from the quoted line. If a memo's words don't
        // contain it, that moment is cleared; with both cleared, add falls back on those of the
        // known score.
        if (lyric)
            if (const std::optional<QString> line = quotedLine(con.reasons)) {
                ma = heardStart(*line, in.heardLines ? in.heardLines(con.memoA) : QList<HeardLine>());
                mb = heardStart(*line, in.heardLines ? in.heardLines(con.memoB) : QList<HeardLine>());
            }
        c.add(con.memoA, con.memoB, shown,
              QStringLiteral("card, ") + (lyric ? QStringLiteral("same line") : con.kind), ma, mb);
    }
    auto offer = [&c](const LabelCandidate &k, const QString &bucket, const QString &why) {
        return c.add(k.pair->a, k.pair->b, bucket, why);
    };
    // 2 and 3: over the bar; the same-song ones all, in candidate order, for their shuffle.
    LabelLazyOrder over(std::move(overOther), byScore);
    // Goes by the bucket's count, not by i, so refused pairs are passed over and the next best
    // take their place.
    for (qsizetype i = 0; i < over.size() && c.countIn(shown) < 30; ++i)
        offer(over.at(i), shown, QStringLiteral("over the bar, different songs"));
    // The shuffle's outcome depends on the order it starts from, so the list is sorted first.
    std::sort(overSame.begin(), overSame.end(), byScore);
    gen.shuffle(overSame);
    for (const LabelCandidate &k : overSame)
        if (c.countIn(shown) < 30)
            offer(k, shown, QStringLiteral("over the bar, same song"));
    // 4 to 7: under the bar.
    LabelLazyOrder underBar(underOther, byScore);
    // underBar holds its own copy of underOther, because bestBy below still reads the list.
    for (qsizetype i = 0; i < underBar.size() && c.countIn(under) < 20; ++i)
        offer(underBar.at(i), under, QStringLiteral("just under the bar"));
    // Adds up to `most` pairs with the highest value in one part of the score. Pairs with 0 there
    // are left out, and those already taken don't count towards `most`, so the search goes on to
    // the next best.
    auto bestBy = [&](double ConnectionEngine::PairScore::*field, int most, const QString &why) {
        QList<LabelCandidate> scored;
        for (const LabelCandidate &k : underOther)
            if (k.known->*field > 0)
                scored.append(k);
        LabelLazyOrder sorted(std::move(scored), [field](const LabelCandidate &x, const LabelCandidate &y) {
            return x.known->*field != y.known->*field ? x.known->*field > y.known->*field : LabelCandidate::keyLess(x, y);
        });
        int added = 0;
        for (qsizetype i = 0; i < sorted.size() && added < most; ++i)
            if (offer(sorted.at(i), under, why))
                ++added;
    };
    bestBy(&ConnectionEngine::PairScore::melody, 3, QStringLiteral("under the bar, best melody match"));
    bestBy(&ConnectionEngine::PairScore::chords, 2, QStringLiteral("under the bar, best chord match"));
    // Starts again from the front, where taken pairs are refused, and fills what bestBy left open:
    // if it added 3 of its 5, two more come from here.
    for (qsizetype i = 0; i < underBar.size() && c.countIn(under) < 25; ++i)
        offer(underBar.at(i), under, QStringLiteral("just under the bar"));
    // 8: random pairs of different songs.
    QStringList songMemos;
    for (auto it = c.memos.cbegin(); it != c.memos.cend(); ++it)
        if (c.keySong.contains(it.key()))
            songMemos << it.key();
    // The ids come out of a QHash, whose order can differ from run to run, and the random stages
    // pick by index. Without this sort the fixed seed would not give the same pairs.
    std::sort(songMemos.begin(), songMemos.end(), evalTextLess);
    c.randomStage(gen, songMemos, [&] { return c.countIn(QStringLiteral("random")) >= 15; });
    // 9 and 10: pairs within one song.
    QMap<QString, QStringList> groups; // ordered by key song (plain order for ASCII)
    for (const QString &id : songMemos)
        groups[c.keySong.value(id)].append(id);
    QStringList songOrder = groups.keys();
    // The map's keys come in QString's order; this puts them in the same text order as the ids.
    std::sort(songOrder.begin(), songOrder.end(), evalTextLess);
    struct Triple
    {
        QString a, b, song;
    };
    QList<Triple> partsApart, otherSame;
    auto partsOf = [&](const QString &id) {
        // Without a partNames function no memo has named parts, and every pair of a song goes to
        // otherSame.
        const QStringList names = in.partNames ? in.partNames(c.memos.value(id).originalTitle) : QStringList();
        return QSet<QString>(names.cbegin(), names.cend());
    };
    for (const QString &song : songOrder) {
        const QStringList &g = groups[song];
        for (qsizetype k = 0; k < g.size(); ++k)
            for (qsizetype m = k + 1; m < g.size(); ++m) {
                // Apart means that both titles name parts and share none: verse against chorus.
                // Verse and chorus against chorus goes to the other list, and so does a title that
                // names no part.
                const QSet<QString> pk = partsOf(g[k]), pm = partsOf(g[m]);
                (!pk.isEmpty() && !pm.isEmpty() && !pk.intersects(pm) ? partsApart : otherSame).append({g[k], g[m], song});
            }
    }
    // Shared by both same-song stages, so a song gives at most two pairs to the bucket over the
    // two.
    QHash<QString, int> perSong;
    const QString sameSong = QStringLiteral("sameSong");
    gen.shuffle(partsApart);
    // The limits are tested before add, which changes the list as soon as it is called.
    for (const Triple &t : partsApart)
        if (c.countIn(sameSong) < 10 && perSong.value(t.song) < 2 &&
            c.add(t.a, t.b, sameSong, QStringLiteral("same song, different parts named")))
            ++perSong[t.song];
    gen.shuffle(otherSame);
    for (const Triple &t : otherSame) {
        if (c.countIn(sameSong) >= 10 || perSong.value(t.song) >= 2)
            continue;
        // A known score for words means something shared was heard, which would belie the reason
        // given below. A pair with no known score is let through.
        const auto known = in.scores.constFind(MemoPair::of(t.a, t.b));
        if (known != in.scores.cend() && known->words != 0)
            continue;
        if (c.add(t.a, t.b, sameSong, QStringLiteral("same song, nothing shared heard")))
            ++perSong[t.song];
    }
    // 11: random pairs up to 80 in all.
    if (c.list.size() < 80)
        c.randomStage(gen, songMemos, [&] { return c.list.size() >= 80; });
    // The list was built stage by stage; mixing it keeps the position of a pair from giving away
    // its bucket.
    gen.shuffle(c.list);

    PairsKeyFile file;
    file.made = IsoSeconds{now.toUTC()};
    file.bar = kLabelBar;
    file.note = QStringLiteral("Session 22. Pairs chosen once from the eval copy: %1 shown now, %2 under the bar, %3 "
                               "random from different songs, %4 same song different parts. a is the lower id.")
                    .arg(c.countIn(shown))
                    .arg(c.countIn(under))
                    .arg(c.countIn(QStringLiteral("random")))
                    .arg(c.countIn(sameSong));
    file.pairs = c.list;
    return file;
}

// Picks memos with enough heard words from low, middle and high confidence. It has a generator of
// its own, so changes to the pair stages leave this choice alone.
LyricsKeyFile chooseLyricChecks(const LyricChoiceInputs &in, const QDateTime &now)
{
    SeededGenerator gen(2212);
    const QSet<QString> removed(in.key.removed.cbegin(), in.key.removed.cend());
    QList<Memo> byId = in.allMemos;
    std::sort(byId.begin(), byId.end(), [](const Memo &x, const Memo &y) { return evalTextLess(x.id, y.id); });
    QList<LyricsKeyFile::Entry> entries;
    for (const Memo &m : byId) {
        if (!in.key.memos.contains(m.id) || removed.contains(m.id))
            continue;
        const QList<HeardLine> heard = in.heardLines ? in.heardLines(m.id) : QList<HeardLine>();
        QList<HeardWord> words;
        for (const HeardLine &l : heard)
            words.append(l.words);
        // At least eight words are needed. This also makes the division by words.size() and the
        // call to words.first() below valid.
        if (words.size() <= 7)
            continue;
        LyricsKeyFile::Entry e;
        e.id = m.id;
        e.title = m.title;
        e.words = words.size();
        double sum = 0;
        for (const HeardWord &w : words)
            sum += w.confidence;
        // The mean to three decimals: a sum of 6.5 over 8 words is 0.8125, stored as 0.813. The
        // sort below uses this rounded value.
        e.confidence = std::round(sum / double(words.size()) * 1000.0) / 1000.0;
        e.from = words.first().start;
        e.labels = in.labels ? in.labels(m) : QStringList();
        for (const HeardLine &l : heard) {
            QStringList texts;
            for (const HeardWord &w : l.words)
                texts << w.text;
            e.lines << texts.join(QLatin1Char(' '));
        }
        entries.append(e);
    }
    // Lowest confidence first, with the id deciding between equal values.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &x, const auto &y) {
        return x.confidence != y.confidence ? x.confidence < y.confidence : evalTextLess(x.id, y.id);
    });
    QList<LyricsKeyFile::Entry> chosen;
    // With fewer than 12 entries a third could not supply four, so all are taken as one bucket.
    if (entries.size() < 12) {
        for (LyricsKeyFile::Entry &e : entries)
            e.bucket = QStringLiteral("all");
        chosen = entries;
    } else {
        // The last third takes the remainder: 14 entries give 0 to 3, 4 to 7 and 8 to 13. From 12
        // entries on each third holds at least four, so exactly 12 are chosen.
        const qsizetype t = entries.size() / 3;
        const std::pair<QString, std::pair<qsizetype, qsizetype>> thirds[] = {
            {QStringLiteral("low"), {0, t}}, {QStringLiteral("middle"), {t, 2 * t}},
            {QStringLiteral("high"), {2 * t, entries.size()}}};
        for (const auto &[name, range] : thirds) {
            QList<LyricsKeyFile::Entry> group = entries.mid(range.first, range.second - range.first);
            gen.shuffle(group);
            for (qsizetype i = 0; i < 4 && i < group.size(); ++i) {
                group[i].bucket = name;
                chosen.append(group[i]);
            }
        }
    }
    gen.shuffle(chosen);
    LyricsKeyFile file;
    file.made = IsoSeconds{now.toUTC()};
    file.memos = chosen;
    return file;
}

namespace {
// A memo without heard lyrics gives an empty list.
QList<HeardLine> labelHeardOf(AppModel &model, const QString &id) { return model.listener().lyrics().value(id); }
} // namespace

// None when the answer key can't be loaded. The functions put into `in` hold the model by
// reference and are used just within this call.
std::optional<PairsKeyFile> choosePairs(AppModel &model)
{
    std::optional<EvalReport::Key> key = EvalReport::loadEvalKey(EvalReport::answerKeyPath());
    if (!key)
        return std::nullopt;
    PairChoiceInputs in;
    in.key = *key;
    in.allMemos = model.songs().allMemos();
    in.scores = model.relations().connections().pairScores();
    in.shown = model.relations().connections().shownConnections();
    in.heardLines = [&model](const QString &id) { return labelHeardOf(model, id); };
    in.partNames = [](const QString &title) { return findPartNamesCached(title); };
    return choosePairs(in, Clock::shared().now());
}

// Goes the same way as the pair choice above, with the app's own labels for each memo added.
std::optional<LyricsKeyFile> chooseLyricChecks(AppModel &model)
{
    std::optional<EvalReport::Key> key = EvalReport::loadEvalKey(EvalReport::answerKeyPath());
    if (!key)
        return std::nullopt;
    LyricChoiceInputs in;
    in.key = *key;
    in.allMemos = model.songs().allMemos();
    in.heardLines = [&model](const QString &id) { return labelHeardOf(model, id); };
    in.labels = [&model](const Memo &m) { return model.listening().labels(m); };
    return chooseLyricChecks(in, Clock::shared().now());
}

} // namespace vellory
