/*
 * Measures how well the parts of the pair score separate linked pairs from pairs answered as
 * different, and turns the result into the bars of a connections run. measure builds the two lists
 * of pairs, scores them and hands each part's values to signal, which tries a ladder of bars;
 * oldRuleSignal judges the older song suggestions separately. The resulting Report is plain data:
 * gateFrom reads the bars from it, summary makes a log line of it, and encode, decode and save
 * carry it to and from JSON. A report that is still waiting has no measured bars for the pair
 * score, and gateFrom then falls back to its fixed start.
 */
#include "analysis/connections/fair_test.h"

#include "songs/text_order.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace vellory::FairTest {

namespace {

// Fifteen significant digits hide the binary tail of a sum such as 0.15000000000000002, which
// prints as 0.15. A whole number gets ".0", so 1 reads as 1.0; a text with an exponent stays as it
// is.
QString shortest(double v)
{
    QString text = QString::number(v, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Always UTC, so the dated file names made from it sort by time whatever the local time zone.
QString isoDate(const QDateTime &date) { return date.toUTC().toString(Qt::ISODate); }

QJsonObject toJson(const Signal &s)
{
    QJsonArray rows;
    for (const Row &r : s.rows)
        rows.append(QJsonObject{{QStringLiteral("threshold"), r.threshold},
                                {QStringLiteral("truePositives"), r.truePositives},
                                {QStringLiteral("falsePositives"), r.falsePositives},
                                {QStringLiteral("precision"), r.precision},
                                {QStringLiteral("recall"), r.recall}});
    QJsonObject o{{QStringLiteral("rows"), rows}, {QStringLiteral("comparable"), s.comparable}};
    // An absent threshold leaves the key out rather than writing 0, because 0 would read back as a
    // bar that every score passes.
    if (s.threshold)
        o.insert(QStringLiteral("threshold"), *s.threshold);
    return o;
}

// Refuses a value without a rows array or a comparable number. Fields inside a row are not
// checked: a missing one reads as 0.
std::optional<Signal> signalFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Signal s;
    if (!o.value(QStringLiteral("rows")).isArray() || !o.value(QStringLiteral("comparable")).isDouble())
        return std::nullopt;
    for (const QJsonValue &r : o.value(QStringLiteral("rows")).toArray()) {
        const QJsonObject row = r.toObject();
        s.rows.append({row.value(QStringLiteral("threshold")).toDouble(), row.value(QStringLiteral("truePositives")).toInt(),
                       row.value(QStringLiteral("falsePositives")).toInt(), row.value(QStringLiteral("precision")).toDouble(),
                       row.value(QStringLiteral("recall")).toDouble()});
    }
    if (o.value(QStringLiteral("threshold")).isDouble())
        s.threshold = o.value(QStringLiteral("threshold")).toDouble();
    s.comparable = o.value(QStringLiteral("comparable")).toInt();
    return s;
}

} // namespace

const std::vector<double> &thresholds()
{
    static const std::vector<double> steps = [] {
        std::vector<double> out;
        // Adding 0.05 over and over drifts, so the limit sits a little above 1 to keep the last
        // step, and each step is rounded to hundredths. The result is 20 bars, 0.05 to 1.0, that
        // compare equal to plain literals such as 0.15.
        for (double t = 0.05; t <= 1.0001; t += 0.05)
            out.push_back(std::round(t * 100) / 100);
        return out;
    }();
    return steps;
}

// Counts, for each bar, the samples at or above it. `positives` is the number of true pairs there
// are in all, the divisor of recall. The comparable count is left at 0 for the caller to set.
Signal signal(const std::vector<Sample> &samples, int positives)
{
    Signal s;
    for (double t : thresholds()) {
        Row row{t, 0, 0, 0, 0};
        for (const Sample &sample : samples)
            if (sample.value >= t) // a value that is not a number never counts
                ++(sample.positive ? row.truePositives : row.falsePositives);
        const int counted = row.truePositives + row.falsePositives;
        row.precision = counted ? double(row.truePositives) / counted : 0;
        row.recall = positives ? double(row.truePositives) / positives : 0;
        // Bars rise, so the first to pass is the lowest and stays, even if a higher one does
        // worse. Nine right and one wrong pass at 0.9; four right and none wrong do not, since
        // five right are needed before the precision counts.
        if (!s.threshold && row.precision >= 0.9 && row.truePositives >= 5)
            s.threshold = t;
        s.rows.append(row);
    }
    return s;
}

// Takes each memo out of its song in turn and asks the suggestions where it belongs. Naming its
// own song is right, another song is wrong, and no answer is neither, though it still lowers
// recall.
Signal oldRuleSignal(const std::vector<Suggestions::SongInfo> &songs)
{
    int tried = 0, right = 0, wrong = 0;
    for (size_t k = 0; k < songs.size(); ++k) {
        // A song with one memo would be empty once that memo is taken out, leaving nothing to
        // match it against.
        if (songs[k].memos.size() < 2)
            continue;
        tried += int(songs[k].memos.size());
        for (const Suggestions::MemoInfo &m : songs[k].memos) {
            // A fresh copy for each memo, so only the one under test is missing. The copy keeps
            // the order, which is why index k still finds the same song.
            std::vector<Suggestions::SongInfo> without = songs;
            auto &list = without[k].memos;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto &x) { return x.id == m.id; }), list.end());
            const QHash<QString, QUuid> answer = Suggestions::suggest({m}, without, {});
            if (const auto it = answer.constFind(m.id); it != answer.cend())
                ++(*it == songs[k].id ? right : wrong);
        }
    }
    Signal s;
    // The bar is fixed here, not searched for. With 12 memos tried, 9 right, 1 wrong and 2
    // unanswered, precision is 0.9 and recall 0.75, so the threshold is set.
    Row row{0.8, right, wrong, right + wrong ? double(right) / (right + wrong) : 0, tried ? double(right) / tried : 0};
    s.rows.append(row);
    if (right >= 5 && row.precision >= 0.9)
        s.threshold = 0.8;
    s.comparable = tried;
    return s;
}

Report measure(const Inputs &in)
{
    Report report;
    report.date = in.now;
    auto hasSides = [&](const MemoPair &p) { return in.sides.contains(p.a) && in.sides.contains(p.b); };
    auto byKey = [](const MemoPair &x, const MemoPair &y) { return compareText(x.key(), y.key()) < 0; };
    std::vector<MemoPair> positives, negatives;
    // Pairs lacking a side for either memo cannot be compared. They are dropped before counting,
    // so linkedPairs and notTheSamePairs hold usable pairs only.
    for (const MemoPair &p : in.linked)
        if (hasSides(p))
            positives.push_back(p);
    // A pair both linked and answered as different counts as linked only; in both lists it would
    // be right and wrong at once.
    const QSet<MemoPair> positiveSet(positives.begin(), positives.end());
    for (const MemoPair &p : in.notTheSame)
        if (!positiveSet.contains(p) && hasSides(p))
            negatives.push_back(p);
    // The sets have no fixed order; sorting by key gives the same lists on each run.
    std::sort(positives.begin(), positives.end(), byKey);
    std::sort(negatives.begin(), negatives.end(), byKey);
    report.linkedPairs = int(positives.size());
    report.notTheSamePairs = int(negatives.size());

    if (in.nearMisses) {
        QStringList ids = in.songOfMemo.keys();
        // Sorted ids fix the order in which pairs are met, and the stable sort below keeps that
        // order among equal melody scores. Without it, ties at the cut to ten could fall
        // differently from run to run.
        std::sort(ids.begin(), ids.end(), textLess);
        for (qsizetype i = 0; i < ids.size(); ++i)
            for (qsizetype j = i + 1; j < ids.size(); ++j) {
                const QUuid songA = in.songOfMemo.value(ids[i]), songB = in.songOfMemo.value(ids[j]);
                // Only memos of different songs can be near misses: a melody match inside one song
                // is expected.
                if (songA == songB || !in.sides.contains(ids[i]) || !in.sides.contains(ids[j]))
                    continue;
                const double melody =
                    ConnectionEngine::compare(in.sides[ids[i]], in.sides[ids[j]], 0.0, 0.0, false).melody;
                if (melody > 0)
                    report.nearMisses.append({ids[i], ids[j], in.titles.value(ids[i], ids[i]),
                                              in.titles.value(ids[j], ids[j]), in.songNames.value(songA),
                                              in.songNames.value(songB), melody});
            }
        std::stable_sort(report.nearMisses.begin(), report.nearMisses.end(),
                         [](const NearMiss &x, const NearMiss &y) { return x.melody > y.melody; });
        if (report.nearMisses.size() > 10)
            report.nearMisses.resize(10);
    }

    // The linked pairs are checked first, so when both counts are short only that message shows.
    // While waiting, positives and negatives stay 0 and the four pair signals have no rows.
    if (report.linkedPairs < 15)
        report.waiting = QStringLiteral("Waiting for 15 linked pairs");
    else if (report.notTheSamePairs < 15)
        report.waiting = QStringLiteral("Waiting for 15 'Not the same' answers");
    if (!report.waiting) {
        std::vector<Sample> melody, chords, combined, keyTempo;
        int melodyComparable = 0, chordsComparable = 0;
        for (const auto &[list, positive] : {std::pair{&positives, true}, std::pair{&negatives, false}}) {
            for (const MemoPair &p : *list) {
                ++(positive ? report.positives : report.negatives);
                // Indexing is sound here because both lists were filtered by hasSides; on a const
                // hash a missing id would give an empty side.
                const ConnectionEngine::Side &a = in.sides[p.a];
                const ConnectionEngine::Side &b = in.sides[p.b];
                const ConnectionEngine::PairScore s = ConnectionEngine::compare(a, b, 0.0, 0.0, false);
                melody.push_back({s.melody, positive});
                chords.push_back({s.chords, positive});
                combined.push_back({s.score, positive});
                // A yes or no becomes 1 or 0, so all 20 bars count the same pairs. If this signal
                // passes at all, its threshold is therefore 0.05.
                keyTempo.push_back({s.keyAndTempo ? 1.0 : 0.0, positive});
                // Comparable tells how many pairs had enough material on both sides, at least 10
                // melody entries here and 5 chord entries below. It is only reported; shorter
                // pairs still go into the samples.
                if (a.melody && b.melody && a.melody->size() >= 10 && b.melody->size() >= 10)
                    ++melodyComparable;
                if (a.chords && b.chords && a.chords->size() >= 5 && b.chords->size() >= 5)
                    ++chordsComparable;
            }
        }
        report.melody = signal(melody, report.positives);
        // Set after signal returns, since the assignment above replaces the whole Signal, its
        // comparable count included.
        report.melody.comparable = melodyComparable;
        report.chords = signal(chords, report.positives);
        report.chords.comparable = chordsComparable;
        report.combined = signal(combined, report.positives);
        report.combined.comparable = report.positives + report.negatives;
        report.keyAndTempo = signal(keyTempo, report.positives);
        report.keyAndTempo.comparable = report.positives + report.negatives;
    }
    // Measured even while waiting, as it needs the songs and not the user's answers.
    report.oldRule = oldRuleSignal(in.songInfos);
    return report;
}

QString Signal::summary(const QString &name) const
{
    QString text = name + QStringLiteral(": ") + (threshold ? QStringLiteral("ON at ") + shortest(*threshold) : QStringLiteral("OFF"));
    const Row *best = nullptr;
    // Best means highest precision among bars with at least one right pair. The strict comparison
    // keeps the lowest bar on a tie, and a best row can show even when the signal is OFF.
    for (const Row &r : rows)
        if (r.truePositives >= 1 && (!best || r.precision > best->precision))
            best = &r;
    text += QStringLiteral(", ");
    text += best ? QString::asprintf("best precision %.3f (recall %.3f, %d right, %d wrong) at %.2f", best->precision,
                                     best->recall, best->truePositives, best->falsePositives, best->threshold)
                 : QStringLiteral("never right");
    return text + QStringLiteral(", comparable pairs %1").arg(comparable);
}

QString summary(const Report &r)
{
    QStringList parts;
    parts << (r.waiting ? *r.waiting
                        : QStringLiteral("judging by %1 linked pairs and %2 not the same").arg(r.linkedPairs).arg(r.notTheSamePairs));
    parts << QStringLiteral("linked pairs %1, not the same %2").arg(r.linkedPairs).arg(r.notTheSamePairs);
    parts << r.melody.summary(QStringLiteral("melody")) << r.chords.summary(QStringLiteral("chords"))
          << r.combined.summary(QStringLiteral("combined")) << r.keyAndTempo.summary(QStringLiteral("key and tempo"))
          << r.oldRule.summary(QStringLiteral("old rule"));
    QStringList misses;
    // Titles and song names are joined outside the format, so their text cannot act as format
    // codes.
    for (const NearMiss &m : r.nearMisses)
        misses << QString::asprintf("%.2f ", m.melody) + m.titleA + QStringLiteral(" (") + m.songA + QStringLiteral(") ~ ") +
                      m.titleB + QStringLiteral(" (") + m.songB + QLatin1Char(')');
    parts << QStringLiteral("near misses: ") + misses.join(QStringLiteral("; "));
    return parts.join(QStringLiteral(" | "));
}

ConnectionGate gateFrom(const std::optional<Report> &report)
{
    ConnectionGate gate;
    // Must be set before the early return, because a gate without a combined bar connects nothing.
    gate.combined = ConnectionGate::kLowestCombined;
    // Until the answers are in, melody and chords have no bar: only sung words, key and tempo
    // count. A chord loop is shared by many songs and a scale's steps by many tunes; a bar set
    // before the user's own answers say how far they tell songs apart joins different songs.
    if (!report || report->waiting)
        return gate;
    // A signal that found no bar passes its absence on, which switches that measure off for the
    // run.
    gate.melody = report->melody.threshold;
    gate.chords = report->chords.threshold;
    // A measured bar can only raise the lowest score: 0.3 gives 0.354, while 0.45 gives 0.45. With
    // no measured bar the start value stays.
    if (report->combined.threshold)
        gate.combined = std::max(*report->combined.threshold, ConnectionGate::kLowestCombined);
    return gate;
}

QByteArray encode(const Report &r)
{
    QJsonObject o{{QStringLiteral("version"), r.version},
                  {QStringLiteral("date"), isoDate(r.date)},
                  {QStringLiteral("linkedPairs"), r.linkedPairs},
                  {QStringLiteral("notTheSamePairs"), r.notTheSamePairs},
                  {QStringLiteral("positives"), r.positives},
                  {QStringLiteral("negatives"), r.negatives},
                  {QStringLiteral("melody"), toJson(r.melody)},
                  {QStringLiteral("chords"), toJson(r.chords)},
                  {QStringLiteral("combined"), toJson(r.combined)},
                  {QStringLiteral("keyAndTempo"), toJson(r.keyAndTempo)},
                  {QStringLiteral("oldRule"), toJson(r.oldRule)}};
    if (r.waiting)
        o.insert(QStringLiteral("waiting"), *r.waiting);
    QJsonArray misses;
    for (const NearMiss &m : r.nearMisses)
        misses.append(QJsonObject{{QStringLiteral("a"), m.a}, {QStringLiteral("b"), m.b},
                                  {QStringLiteral("titleA"), m.titleA}, {QStringLiteral("titleB"), m.titleB},
                                  {QStringLiteral("songA"), m.songA}, {QStringLiteral("songB"), m.songB},
                                  {QStringLiteral("melody"), m.melody}});
    o.insert(QStringLiteral("nearMisses"), misses);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Gives nothing for a wrong version, an invalid date or a broken signal, so a report is never half
// taken over. Missing counts read as 0, and a missing nearMisses list as empty.
std::optional<Report> decode(const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // A missing version reads as -1, which matches no version. Raise kVersion when the meaning of
    // the stored fields changes, so older files are turned away here.
    if (o.value(QStringLiteral("version")).toInt(-1) != Report::kVersion)
        return std::nullopt;
    Report r;
    r.date = QDateTime::fromString(o.value(QStringLiteral("date")).toString(), Qt::ISODate);
    if (!r.date.isValid())
        return std::nullopt;
    if (o.value(QStringLiteral("waiting")).isString())
        r.waiting = o.value(QStringLiteral("waiting")).toString();
    r.linkedPairs = o.value(QStringLiteral("linkedPairs")).toInt();
    r.notTheSamePairs = o.value(QStringLiteral("notTheSamePairs")).toInt();
    r.positives = o.value(QStringLiteral("positives")).toInt();
    r.negatives = o.value(QStringLiteral("negatives")).toInt();
    // These two arrays run in step: the name at index k must belong to the signal at index k, and
    // match the key that encode writes.
    Signal *signalOf[] = {&r.melody, &r.chords, &r.combined, &r.keyAndTempo, &r.oldRule};
    const char *names[] = {"melody", "chords", "combined", "keyAndTempo", "oldRule"};
    for (int k = 0; k < 5; ++k) {
        const std::optional<Signal> s = signalFromJson(o.value(QLatin1String(names[k])));
        if (!s)
            return std::nullopt;
        *signalOf[k] = *s;
    }
    for (const QJsonValue &v : o.value(QStringLiteral("nearMisses")).toArray()) {
        const QJsonObject m = v.toObject();
        r.nearMisses.append({m.value(QStringLiteral("a")).toString(), m.value(QStringLiteral("b")).toString(),
                             m.value(QStringLiteral("titleA")).toString(), m.value(QStringLiteral("titleB")).toString(),
                             m.value(QStringLiteral("songA")).toString(), m.value(QStringLiteral("songB")).toString(),
                             m.value(QStringLiteral("melody")).toDouble()});
    }
    return r;
}

std::optional<QString> save(const Report &report, const QString &folder, int keepDated)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("could not make the folder %1").arg(folder);
    const QByteArray bytes = encode(report);
    // Colons are not allowed in Windows file names, so a time of 10:20:30Z becomes 10-20-30Z.
    const QString dated = QStringLiteral("fairtest-") + isoDate(report.date).replace(QLatin1Char(':'), QLatin1Char('-')) +
                          QStringLiteral(".json");
    for (const QString &name : {QStringLiteral("fairtest.json"), dated}) {
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // leaves the earlier file whole. If the dated copy fails, fairtest.json has already been
        // replaced.
        QSaveFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return file.errorString();
    }
    // The dated copies' names sort by their dates; only the newest stay.
    QStringList copies = QDir(folder).entryList({QStringLiteral("fairtest-*.json")}, QDir::Files, QDir::Name);
    // The pattern needs the dash, so fairtest.json itself is never in the list. The oldest name
    // comes first: with 21 copies and a limit of 20, one is removed.
    while (copies.size() > keepDated)
        QFile::remove(QDir(folder).filePath(copies.takeFirst()));
    return std::nullopt;
}

} // namespace vellory::FairTest
