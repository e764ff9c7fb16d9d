/*
 * Turns classifier window scores into a short list of labelled chapters. `fromScores` averages
 * each window with its neighbours and lets `judge` name it; `build` then joins equal neighbours,
 * merges short chapters away and widens the limit until few enough remain. `musicStart` takes the
 * same road with single windows and a stricter view of faint sound. Apart from `save`, the
 * functions work on their arguments alone, so the self-checks can run them on fixed examples.
 */
#include "analysis/stems/chapters.h"

#include "platform/logger.h"
#include "store/state_file.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vellory::Chapters {

const QStringList &voiceLabels()
{
    static const QStringList labels = {"Vocals", "Humming", "Whistling", "Talking"};
    return labels;
}

const QStringList &nameOrder()
{
    static const QStringList order = {"Guitar", "Bass", "Keys", "Beat", "Perc",
                                      "Vocals", "Humming", "Whistling", "Talking"};
    return order;
}

namespace {

int nameRank(const QString &name)
{
    const int i = nameOrder().indexOf(name);
    // An unknown name ranks after all the known ones.
    return i < 0 ? int(nameOrder().size()) : i;
}

// Entries by confidence, highest first; equal confidences by name.
std::vector<std::pair<QString, double>> byConfidence(const QMap<QString, double> &means)
{
    std::vector<std::pair<QString, double>> entries(means.keyValueBegin(), means.keyValueEnd());
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return entries;
}

double entry(const QList<double> &row, qsizetype j) { return j < row.size() ? row[j] : 0.0; }

} // namespace

std::pair<QString, bool> judge(const QMap<QString, double> &means, bool silent, double threshold)
{
    const auto entries = byConfidence(means);
    QStringList strong;
    // Entries come highest first, so the two kept are the most confident. Vocals 0.9, Guitar 0.6
    // and Talking 0.2 keep the first two, which the name order then turns into "Guitar and
    // vocals".
    for (const auto &[name, confidence] : entries) {
        if (confidence >= threshold && strong.size() < 2)
            strong.append(name);
    }
    if (!strong.isEmpty()) {
        std::stable_sort(strong.begin(), strong.end(),
                         [](const QString &a, const QString &b) { return nameRank(a) < nameRank(b); });
        if (strong.size() == 1)
            return {strong.first(), false};
        return {strong[0] + QLatin1String(" and ") + strong[1].toLower(), false};
    }
    // Silence is asked about only after the strong labels: Keys at 0.4 in a silent window is still
    // "Keys", while Keys at 0.1 is "Quiet".
    if (silent)
        return {QStringLiteral("Quiet"), true};
    if (!entries.empty() && entries.front().second >= kWeakThreshold)
        return {entries.front().first, true};
    return {QStringLiteral("Music"), true};
}

QList<Chapter> fromScores(const LabelFilter &filter, double length, const ChapterScores::Memo &scores)
{
    // The arrays are read from a file and may differ in length; only windows present in all three
    // are judged.
    const qsizetype n = std::min({scores.starts.size(), scores.scores.size(), scores.silent.size()});
    if (n == 0)
        return {};
    const QStringList &labels = ChapterScores::labelOrder();
    // Voice labels are matched to windows by index, so a list of another length is ignored as a
    // whole.
    const bool useVoice = scores.voice && scores.voice->size() == n;
    QList<Window> judged;
    judged.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        // The average spans three windows, two at either end of the memo, and one when there is no
        // other.
        const qsizetype lo = std::max<qsizetype>(i - 1, 0), hi = std::min<qsizetype>(i + 1, n - 1);
        const double k = double(hi - lo + 1);
        QMap<QString, double> record;
        for (qsizetype j = 0; j < labels.size(); ++j) {
            if (filter && !filter->contains(labels[j]))
                continue;
            double sum = 0;
            for (qsizetype w = lo; w <= hi; ++w)
                sum += entry(scores.scores[w], j);
            const double mean = sum / k;
            if (mean > 0)
                record.insert(labels[j], mean);
        }
        if (useVoice) {
            // The voice stem says which voice label is heard; the mix says how strongly.
            double best = 0;
            // All voice labels leave the record, and the highest of their means is kept for the
            // one label the voice stem picks. If the stem heard no voice nearby, or the filter
            // excludes its label, the window ends up without a voice label.
            for (const QString &voiceLabel : voiceLabels()) {
                best = std::max(best, record.value(voiceLabel, 0.0));
                record.remove(voiceLabel);
            }
            QMap<QString, int> counts;
            for (qsizetype w = lo; w <= hi; ++w) {
                if (!(*scores.voice)[w].isEmpty())
                    ++counts[(*scores.voice)[w]];
            }
            // Equal counts go to the window's own voice label, else to the earliest.
            QString name;
            int most = 0;
            // Only a strictly higher count replaces the choice. With Talking, Vocals and an empty
            // entry around a middle window, both count 1 and the window's own Vocals, considered
            // first, stays.
            auto consider = [&](qsizetype w) {
                const QString &candidate = (*scores.voice)[w];
                if (!candidate.isEmpty() && counts.value(candidate) > most) {
                    name = candidate;
                    most = counts.value(candidate);
                }
            };
            consider(i);
            for (qsizetype w = lo; w <= hi; ++w)
                consider(w);
            if (!name.isEmpty() && best > 0 && (!filter || filter->contains(name)))
                record.insert(name, best);
        }
        // The silent flag is the window's own; only confidences are averaged.
        const auto [label, soft] = judge(record, scores.silent[i], kStrongThreshold);
        judged.append(Window{scores.starts[i], label, soft});
    }
    return build(judged, length);
}

QList<Window> mergeLike(const QList<Window> &windows)
{
    QList<Window> kept;
    for (const Window &w : windows) {
        // A run keeps its first start and is soft only if all its windows are.
        if (!kept.isEmpty() && kept.last().label == w.label) {
            if (!w.soft)
                kept.last().soft = false;
            continue;
        }
        kept.append(w);
    }
    return kept;
}

QList<Window> mergeShort(QList<Window> chapters, double minimum, double length)
{
    // Each round removes at least one chapter, so the loop ends. A lone chapter stays, however
    // short.
    while (chapters.size() >= 2) {
        const qsizetype count = chapters.size();
        auto lengthOf = [&](qsizetype i) {
            // A chapter lasts until the next one starts, the last until the memo's end.
            return (i + 1 < count ? chapters[i + 1].start : length) - chapters[i].start;
        };
        qsizetype shortest = -1;
        double shortestLength = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const double l = lengthOf(i);
            if (l < minimum && (shortest < 0 || l < shortestLength)) {
                shortest = i;
                shortestLength = l;
            }
        }
        if (shortest < 0)
            break;
        // The longer neighbour takes over the short chapter's time, and the previous one wins a
        // tie. The first chapter has only the next to go to, so that one's start moves back.
        if (shortest == 0) {
            chapters[1].start = chapters[0].start;
        } else if (shortest < count - 1 && lengthOf(shortest - 1) < lengthOf(shortest + 1)) {
            chapters[shortest + 1].start = chapters[shortest].start;
        }
        // Otherwise the previous chapter simply reaches over it.
        chapters.removeAt(shortest);
        // Removing a chapter can bring two equal labels together. Talking 0 to 30, Guitar 30 to
        // 40, Talking 40 to 70 becomes a single Talking from 0 to 70.
        chapters = mergeLike(chapters);
    }
    return chapters;
}

QList<Chapter> build(QList<Window> windows, double length)
{
    std::stable_sort(windows.begin(), windows.end(), [](const Window &a, const Window &b) { return a.start < b.start; });
    QList<Window> chapters = mergeLike(windows);
    if (chapters.isEmpty())
        return {};
    chapters.first().start = 0;
    double minimum = kShortestChapter;
    chapters = mergeShort(chapters, minimum, length);
    while (chapters.size() > kMostChapters) {
        // The limit goes 20, 30, 40 and on, so the shortest chapters give way first.
        minimum += 10;
        chapters = mergeShort(chapters, minimum, length);
    }
    // A chapter that is not soft gets no `soft` value, since a stored false would compare unequal
    // to an absent one.
    QList<Chapter> result;
    result.reserve(chapters.size());
    for (const Window &c : chapters)
        result.append(Chapter{c.start, c.label, c.soft ? std::optional<bool>(true) : std::nullopt});
    return result;
}

bool isQuiet(const std::optional<QList<bool>> &flags, double start, double length, double step)
{
    if (!flags || flags->isEmpty())
        return true;
    const qsizetype count = flags->size();
    const qsizetype first = std::max<qsizetype>(0, qsizetype(std::trunc(start / step)));
    // The end is rounded up so partly covered blocks count, and the window spans at least one
    // block. A window starting past the last flag has no blocks left and counts as quiet.
    qsizetype end = qsizetype(std::ceil((start + std::max(length, step)) / step));
    end = std::min(std::max(end, first + 1), count);
    if (end <= first)
        return true;
    qsizetype quiet = 0;
    for (qsizetype i = first; i < end; ++i)
        quiet += (*flags)[i] ? 1 : 0;
    // At least nine tenths of the blocks, counted without rounding.
    return quiet * 10 >= (end - first) * 9;
}

double musicStart(const ChapterScores::Memo &scores, double length, bool lengthFromWindows)
{
    const qsizetype n = std::min(scores.starts.size(), scores.scores.size());
    const QStringList &labels = ChapterScores::labelOrder();
    QList<Window> judged;
    for (qsizetype i = 0; i < n; ++i) {
        QMap<QString, double> record;
        const QList<double> &row = scores.scores[i];
        for (qsizetype j = 0; j < labels.size() && j < row.size(); ++j) {
            if (row[j] > 0)
                record.insert(labels[j], row[j]);
        }
        // Passing silent as true turns anything below the strong threshold into "Quiet", so faint
        // music cannot mark the start.
        judged.append(Window{scores.starts[i], judge(record, true, kStrongThreshold).first, false});
    }
    if (lengthFromWindows) {
        length = (scores.starts.isEmpty() ? 0.0 : scores.starts.last()) +
                 (scores.lengths.isEmpty() ? 0.0 : scores.lengths.last());
    }
    for (const Chapter &c : build(judged, length)) {
        // Only the bare labels are skipped: "Guitar and talking" already counts as music.
        if (c.label != QLatin1String("Talking") && c.label != QLatin1String("Quiet"))
            return c.start;
    }
    return 0;
}

void save(const QMap<QString, QList<Chapter>> &chapters)
{
    const Status saved = writeStateBytes(QLatin1String(kChaptersFileName), encodeStateJson(chapters));
    // A write that was held back is not logged as an error.
    if (!saved && saved.kind() != ErrorKind::heldBack)
        appLogger().error("Could not save chapters: %{public}s", saved.error());
}

namespace {

QList<Window> repeated(double from, int count, const QString &label, bool soft)
{
    QList<Window> windows;
    for (int i = 0; i < count; ++i)
        windows.append(Window{from + 5.0 * i, label, soft});
    return windows;
}

QList<Window> repeatedJudged(double from, int count, const QMap<QString, double> &means, bool silent)
{
    const auto [label, soft] = judge(means, silent);
    return repeated(from, count, label, soft);
}

bool judges(const QMap<QString, double> &means, bool silent, const QString &label, std::optional<bool> soft = {})
{
    const auto judged = judge(means, silent);
    return judged.first == label && (!soft || judged.second == *soft);
}

} // namespace

bool chapterExamplesSelfCheck()
{
    // Windows lie 5 s apart, so the two Guitar windows make a 10 s chapter, which is under the 20
    // s minimum and must vanish into the talking around it.
    QList<Window> windows = repeated(0, 6, "Talking", false) + repeated(30, 2, "Guitar", false) +
                            repeated(40, 6, "Talking", false) + repeated(70, 24, "Guitar and vocals", false);
    const QList<Chapter> expected = {{0, "Talking", std::nullopt}, {70, "Guitar and vocals", std::nullopt}};
    if (build(windows, 190) != expected)
        return false;
    if (!judges({{"Vocals", 0.9}, {"Guitar", 0.6}, {"Talking", 0.2}}, false, "Guitar and vocals"))
        return false;
    if (!judges({{"Talking", 0.5}}, false, "Talking"))
        return false;
    if (!judges({{"Keys", 0.1}}, true, "Quiet"))
        return false;
    return chapterQuietRulesSelfCheck();
}

bool chapterQuietRulesSelfCheck()
{
    const QMap<QString, double> faintMix = {{"Guitar", 0.12}, {"Keys", 0.2}, {"Vocals", 0.05}};
    if (!judges(faintMix, false, "Music", true) || !judges(faintMix, true, "Quiet", true))
        return false;
    if (!judges({}, false, "Music"))
        return false;
    // These sit on the edges of the thresholds: 0.25 is enough for a weak label and 0.24 is not,
    // while 0.39 is not yet strong.
    if (!judges({{"Guitar", 0.25}, {"Keys", 0.2}}, false, "Guitar", true) ||
        !judges({{"Guitar", 0.24}, {"Keys", 0.2}}, false, "Music") ||
        !judges({{"Guitar", 0.39}, {"Vocals", 0.3}}, false, "Guitar", true))
        return false;
    if (!judges({{"Keys", 0.4}}, true, "Keys", false))
        return false;

    auto flags = [](int loudFirst) {
        QList<bool> f(200, true);
        for (int i = 0; i < loudFirst; ++i)
            f[i] = false;
        return f;
    };
    // Ten seconds cover 200 blocks. With 15 loud, 185 are quiet and 1850 reaches the 1800 needed;
    // with 100 loud, 1000 does not.
    if (!isQuiet(flags(0), 0, 10, 0.05) || isQuiet(flags(200), 0, 10, 0.05) || !isQuiet(flags(15), 0, 10, 0.05) ||
        isQuiet(flags(100), 0, 10, 0.05))
        return false;

    const QList<Window> windows = repeatedJudged(0, 6, faintMix, false) + repeatedJudged(30, 6, {}, true) +
                                  repeatedJudged(60, 6, {{"Guitar", 0.3}, {"Keys", 0.2}}, false) +
                                  repeatedJudged(90, 12, {{"Vocals", 0.8}}, false);
    const QList<Chapter> expected = {
        {0, "Music", true}, {30, "Quiet", true}, {60, "Guitar", true}, {90, "Vocals", std::nullopt}};
    return build(windows, 150) == expected;
}

} // namespace vellory::Chapters

namespace vellory {

QString chapterAccessibilityLabel(const QString &label, double start)
{
    // Rounding comes before the split, so 119.6 reads as 2 minutes 0 and never as 1 minute 60.
    const qint64 seconds = qint64(std::round(start));
    // The label goes in last, so a percent sign in it cannot be taken for a placeholder.
    return QStringLiteral("Chapter at %1 minutes %2, %3").arg(seconds / 60).arg(seconds % 60).arg(label);
}

} // namespace vellory
