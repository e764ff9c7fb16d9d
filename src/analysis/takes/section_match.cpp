/*
 * Finds where two memos share words, by cutting each into sections and comparing the sections'
 * vocabularies. soundSections cuts at pauses and chapters, makeTable turns the words of each
 * section into weights that favour words rare across all sections, and bestPair looks for the two
 * sections that agree most. The weights depend on the whole set of memos, so sections are
 * comparable only within one table. spokenWords and wordsInOrder compare word sequences instead,
 * and momentLabel words a place found. sectionMatchSelfCheck runs these steps on made-up lines.
 */
#include "analysis/takes/section_match.h"

#include "analysis/listening/part_names.h"
#include "analysis/takes/clock_text.h"
#include "library/memo.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"

#include <algorithm>
#include <cmath>

namespace vellory::SectionMatch {

namespace {

constexpr double kShortMemoSeconds = 16;
constexpr double kPauseSeconds = 1.5;
constexpr double kEmptyCutSeconds = 30;
constexpr double kShortestSection = 8;
constexpr int kMostSections = 12;
constexpr int kLeastSharedTokens = 3;
constexpr int kMostAlignedWords = 400;

double length(const SoundSection &s) { return s.end - s.start; }

// Merges the section at `i` into its neighbour at `i + 1`.
void mergeWithNext(QList<SoundSection> &sections, qsizetype i)
{
    // The section at `i + 1` must exist. Both bounds are read from it before it is removed.
    sections[i].end = std::max(sections[i].end, sections[i + 1].end);
    sections[i].start = std::min(sections[i].start, sections[i + 1].start);
    sections.removeAt(i + 1);
}

// Each round removes one section, so the loop ends. The shortest goes first, into its shorter
// neighbour, which keeps lengths even: 10, 5 and 9 seconds become 10 and 14.
void mergeShortSections(QList<SoundSection> &sections)
{
    while (sections.size() >= 2) {
        qsizetype shortest = -1;
        for (qsizetype i = 0; i < sections.size(); ++i)
            if (length(sections[i]) < kShortestSection
                && (shortest < 0 || length(sections[i]) < length(sections[shortest])))
                shortest = i;
        if (shortest < 0)
            return;
        // The first and last sections have one neighbour, so there is nothing to choose.
        if (shortest == 0)
            mergeWithNext(sections, 0);
        else if (shortest == sections.size() - 1)
            mergeWithNext(sections, shortest - 1);
        else if (length(sections[shortest + 1]) < length(sections[shortest - 1]))
            mergeWithNext(sections, shortest);
        else
            mergeWithNext(sections, shortest - 1);
    }
}

void keepAtMostTwelve(QList<SoundSection> &sections)
{
    while (sections.size() > kMostSections) {
        qsizetype best = 0;
        // Looks for the neighbours whose union is shortest. The pair at 0 stands as the first
        // guess, and the earliest wins a tie.
        for (qsizetype i = 1; i + 1 < sections.size(); ++i)
            if (sections[i + 1].end - sections[i].start < sections[best + 1].end - sections[best].start)
                best = i;
        mergeWithNext(sections, best);
    }
}

// Outside a self-check build this is false whatever the stored setting says.
bool switchOn(const char *key) { return isSelfCheckBuild() && Defaults::shared().switchOn(QString::fromLatin1(key)); }

} // namespace

std::optional<QString> wordToken(const QString &text)
{
    QString token = lyricWord(text);
    // Measured after lyricWord and in code points, so a character stored as two UTF-16 units
    // counts once.
    if (token.toUcs4().size() < 3)
        return std::nullopt;
    return token;
}

// Returns sections that join without gaps and cover 0 to the duration, at most twelve of them. A
// memo cut at all has sections of 8 seconds or more.
QList<SoundSection> soundSections(const std::vector<PitchNote> &notes, const QList<HeardWord> &words,
                                  const QList<Chapter> &chapters, double duration)
{
    // Only a length a recording can have is cut: the cuts below run over it.
    if (!isTrustedLength(duration))
        duration = 0;
    // Lengths that were refused above have become 0 and end here too, as one section from 0 to 0.
    if (duration < kShortMemoSeconds)
        return {SoundSection{0, std::max(duration, 0.0)}};

    struct Span { double start, end; };
    // Notes and words go onto one timeline, so a pause is a time when neither sounds.
    std::vector<Span> spans;
    spans.reserve(notes.size() + size_t(words.size()));
    for (const PitchNote &n : notes)
        spans.push_back({n.start, n.start + n.length});
    for (const HeardWord &w : words)
        spans.push_back({w.start, w.end});
    // The scan below needs ascending starts.
    std::stable_sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.start < b.start; });

    QList<double> cuts;
    if (spans.size() >= 2) {
        // The furthest end so far, not the end of the previous span. With a note from 0 to 10 and
        // words at 1 to 2 and 11 to 12, the gap is 1 second and not 9, so no cut is made.
        double reach = spans.front().end;
        for (size_t i = 1; i < spans.size(); ++i) {
            // The cut falls in the middle of the pause: sound up to 10 and again from 13 cuts at
            // 11.5.
            if (spans[i].start - reach >= kPauseSeconds)
                cuts.append((spans[i].start + reach) / 2);
            reach = std::max(reach, spans[i].end);
        }
    } else if (spans.empty() && duration > kEmptyCutSeconds) {
        // With no notes or words to go by, the memo is cut evenly: 75 seconds at 30 and 60.
        for (double cut = kEmptyCutSeconds; cut < duration; cut += kEmptyCutSeconds)
            cuts.append(cut);
    }

    QList<double> inner;
    for (const Chapter &c : chapters)
        cuts.append(c.start);
    // Cuts at or beyond either end would make empty or reversed sections.
    for (double v : std::as_const(cuts))
        if (v > 0 && v < duration)
            inner.append(v);
    // unique drops only neighbours that are equal, so the sort must come first. A chapter on a
    // pause's cut would otherwise leave a section of no length.
    std::sort(inner.begin(), inner.end());
    inner.erase(std::unique(inner.begin(), inner.end()), inner.end());

    QList<double> bounds{0};
    bounds += inner;
    bounds.append(duration);
    QList<SoundSection> sections;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
        sections.append({bounds[i], bounds[i + 1]});

    mergeShortSections(sections);
    // Comes second because it only joins sections, and so cannot bring back a short one.
    keepAtMostTwelve(sections);
    return sections;
}

// Takes two passes over the sections, because a word's weight needs the number of sections it
// occurs in. Sections are the unit counted, not memos.
Table makeTable(const QMap<QString, MemoWords> &memos)
{
    struct Counted { QString memo; Section section; QStringList tokens; };
    std::vector<Counted> all;
    for (auto it = memos.cbegin(); it != memos.cend(); ++it) {
        for (const SoundSection &s : it->sections) {
            Counted c{it.key(), Section{s.start, s.end, s.start, {}}, {}};
            bool anyWord = false;
            for (const HeardWord &w : it->words) {
                // The end is exclusive, so a word on a boundary belongs to one section. The
                // negations also drop words whose start or confidence is NaN.
                if (!(w.start >= s.start && w.start < s.end) || !(w.confidence >= kMinimumConfidence))
                    continue;
                // Set before the token check, so a word too short to be compared can still mark
                // where the singing starts. Without any word it stays at the section's start.
                c.section.sung = anyWord ? std::min(c.section.sung, w.start) : w.start;
                anyWord = true;
                if (auto token = wordToken(w.text))
                    c.tokens.append(*token);
            }
            all.push_back(std::move(c));
        }
    }

    const double n = double(all.size());
    QHash<QString, int> documents;
    for (const Counted &c : all) {
        // A word repeated within a section counts once here. Its repeats add weight further down.
        QStringList distinct = c.tokens;
        distinct.removeDuplicates();
        for (const QString &t : std::as_const(distinct))
            ++documents[t];
    }
    // Words in this many sections or more are too common to tell anything. Up to 15 sections the
    // limit is 3; with 50 it is 10, so a word in 9 still counts.
    const double limit = std::max(3.0, 0.2 * n);

    Table table;
    for (Counted &c : all) {
        QHash<QString, double> weights;
        for (const QString &t : std::as_const(c.tokens)) {
            const int count = documents.value(t);
            if (count < limit) {
                // Rarer words weigh more: in one of ten sections a word gets 2.30, and 4.61 when
                // it occurs there twice. A word found in every section gets 0 and is left out.
                const double w = std::log(n / count);
                if (w > 0)
                    weights[t] += w;
            }
        }
        double squares = 0;
        for (double w : std::as_const(weights))
            squares += w * w;
        // A section with fewer than two weighted words keeps an empty map, which bestPair passes
        // over, but it still gets its place in the table.
        if (weights.size() >= 2 && squares > 0) {
            // Scaled to length 1, so that the sum of products in bestPair is a cosine and long
            // sections gain nothing from their size.
            const double norm = std::sqrt(squares);
            for (double &w : weights)
                w /= norm;
            c.section.words = std::move(weights);
        }
        table[c.memo].push_back(std::move(c.section));
    }
    for (Sections &row : table)
        std::stable_sort(row.begin(), row.end(), [](const Section &a, const Section &b) { return a.start < b.start; });
    return table;
}

std::optional<PairMatch> bestPair(const Sections &a, const Sections &b)
{
    std::optional<PairMatch> best;
    for (const Section &sa : a) {
        if (sa.words.isEmpty())
            continue;
        for (const Section &sb : b) {
            if (sb.words.isEmpty())
                continue;
            // Walking the smaller map saves lookups. The score is the same either way.
            const auto &small = sa.words.size() <= sb.words.size() ? sa.words : sb.words;
            const auto &large = sa.words.size() <= sb.words.size() ? sb.words : sa.words;
            double score = 0;
            int shared = 0;
            for (auto it = small.cbegin(); it != small.cend(); ++it) {
                const auto other = large.constFind(it.key());
                if (other == large.cend())
                    continue;
                score += it.value() * other.value();
                ++shared;
            }
            // One or two rare words in common can be chance, however high they score.
            if (shared < kLeastSharedTokens)
                continue;
            // The strict comparison keeps the earliest of equal pairs, and the first one needs a
            // score above zero.
            if (best ? score > best->score : score > 0)
                best = PairMatch{score, sa.sung, sb.sung};
        }
    }
    return best;
}

QStringList spokenWords(const QList<HeardWord> &words)
{
    QStringList tokens;
    for (const HeardWord &w : words)
        if (w.confidence >= kMinimumConfidence)
            if (auto token = wordToken(w.text))
                tokens.append(*token);
    return tokens;
}

// Local alignment: finds the stretch of both lists that agrees best in order, and returns how many
// words match in it. A match adds 1, a mismatch takes 1 and a skipped word takes 0.5. "the night
// was long" against "the night was so long" scores 3.5 with 4 matches.
int wordsInOrder(const QStringList &first, const QStringList &second)
{
    // Bounds the table to 401 by 401 cells. Words after the first 400 are ignored.
    const qsizetype rows = std::min<qsizetype>(first.size(), kMostAlignedWords);
    const qsizetype cols = std::min<qsizetype>(second.size(), kMostAlignedWords);
    const qsizetype width = cols + 1;
    // Row 0 and column 0 stay zero, so that an alignment can begin at any word.
    std::vector<double> score(size_t((rows + 1) * width), 0);
    std::vector<int> count(score.size(), 0);
    double highest = 0;
    int result = 0;
    for (qsizetype i = 1; i <= rows; ++i) {
        for (qsizetype j = 1; j <= cols; ++j) {
            const bool equal = first[i - 1] == second[j - 1];
            const size_t here = size_t(i * width + j), diagonal = size_t((i - 1) * width + j - 1),
                         up = size_t((i - 1) * width + j), left = size_t(i * width + j - 1);
            double best = score[diagonal] + (equal ? 1 : -1);
            int bestCount = count[diagonal] + (equal ? 1 : 0);
            // Strict, so on a tie the diagonal step stays.
            if (score[up] - 0.5 > best) {
                best = score[up] - 0.5;
                bestCount = count[up];
            }
            if (score[left] - 0.5 > best) {
                best = score[left] - 0.5;
                bestCount = count[left];
            }
            // A stretch that has lost all its score is given up, and its matches are forgotten
            // with it.
            if (best <= 0) {
                best = 0;
                bestCount = 0;
            }
            score[here] = best;
            count[here] = bestCount;
            // The result belongs to the highest score, which need not be the largest number of
            // matches.
            if (best > highest) {
                highest = best;
                result = bestCount;
            }
        }
    }
    return result;
}

std::optional<QString> momentLabel(const QString &title, double seconds)
{
    // The very beginning needs no label. The negated test turns away NaN as well.
    if (!(seconds >= 2) || !std::isfinite(seconds))
        return std::nullopt;
    const QStringList parts = findPartNamesCached(title);
    if (!parts.isEmpty())
        return parts.first() + QStringLiteral(" at ") + momentClockText(seconds);
    return QStringLiteral("From ") + momentClockText(seconds);
}

// The two switches run in opposite directions: with neither set, sections are used and word order
// is not.
bool usesSections() { return !switchOn("evalWithoutSections"); }
bool usesWordOrder() { return switchOn("evalWithWordOrder"); }

} // namespace vellory::SectionMatch

namespace vellory {

namespace {

// Lays a line out as heard words, one each half second and 0.4 long, so the gaps within a line
// stay far below a pause.
QList<HeardWord> lineWords(const QString &line, double offset)
{
    QList<HeardWord> words;
    const QStringList texts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < texts.size(); ++i)
        words.append({texts[i], offset + 0.5 * double(i), offset + 0.5 * double(i) + 0.4, 0.9});
    return words;
}

} // namespace

bool sectionMatchSelfCheck()
{
    using namespace SectionMatch;
    const QString walking = QStringLiteral("walking down the empty road tonight alone again");
    const QString falling = QStringLiteral("falling help me keep falling cannot hold the light");
    QList<HeardWord> longWords = lineWords(walking, 5) + lineWords(walking, 40) + lineWords(falling, 130)
        + lineWords(QStringLiteral("something else entirely drifting by"), 200);
    // The cuts fall at 24.45, 86.95 and 167.2, the middles of the pauses between the lines, which
    // gives four sections.
    const QList<SoundSection> longSections = soundSections({}, longWords, {}, 240);

    QMap<QString, MemoWords> memos;
    memos.insert(QStringLiteral("long"), {longSections, longWords});
    memos.insert(QStringLiteral("short"), {soundSections({}, lineWords(falling, 1), {}, 20), lineWords(falling, 1)});
    const QList<HeardWord> otherWords =
        lineWords(QStringLiteral("drifted far away from the bright harbour lights"), 2);
    memos.insert(QStringLiteral("other"), {soundSections({}, otherWords, {}, 20), otherWords});
    // The fillers bring the table to eight sections, which sets the limit at 3. The falling line
    // stands in two of them, so its words can still count.
    memos.insert(QStringLiteral("filler1"), {{{0, 10}}, lineWords(QStringLiteral("tonight tonight the the road"), 0)});
    memos.insert(QStringLiteral("filler2"), {{{0, 10}}, lineWords(QStringLiteral("money honey sunny funny bunny"), 0)});
    const Table table = makeTable(memos);

    bool holds = longSections.size() >= 3;
    for (const SoundSection &s : longSections)
        holds = holds && s.end - s.start >= 8;
    const auto longShort = bestPair(table.value(QStringLiteral("long")), table.value(QStringLiteral("short")));
    // The match must point to where the line is sung, at 130 and 1, and not to where its section
    // begins.
    holds = holds && longShort && std::abs(longShort->sungA - 130) <= 30 && longShort->sungB < 2;
    holds = holds && !bestPair(table.value(QStringLiteral("long")), table.value(QStringLiteral("other")));
    // An hour without sound is first cut into 120 pieces and then joined down to twelve.
    holds = holds && soundSections({}, {}, {}, 3600).size() == 12;

    // Cuts at 3.45 and 7.45 would leave two short sections at the front. Merging them ends in one
    // section of 60 seconds.
    const QList<HeardWord> tiny = lineWords(QStringLiteral("a b"), 1) + lineWords(QStringLiteral("c d"), 5)
        + lineWords(QStringLiteral("e f"), 9);
    for (const SoundSection &s : soundSections({}, tiny, {}, 60))
        holds = holds && s.end - s.start >= 8;

    holds = holds && momentLabel(QStringLiteral("Velvet Sky chorus"), 130) == QStringLiteral("Chorus at 2:10");
    holds = holds && momentLabel(QStringLiteral("New Recording 4"), 75) == QStringLiteral("From 1:15");

    const auto split = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
    holds = holds
        && wordsInOrder(split("the night was long and the road was cold"),
                        split("said the night was so long and the road went cold"))
            >= 6;
    // The same words in reverse order must not count as agreement beyond a single word.
    holds = holds && wordsInOrder({"road", "cold", "night", "long"}, {"long", "night", "cold", "road"}) <= 1;
    holds = holds && wordsInOrder({}, {"night"}) == 0;
    return holds;
}

} // namespace vellory
