/*
 * Builds a demo plan from the facts gathered about a song's memos. The plan collects part names,
 * ranks the takes of each part, and hands the parts that have takes to DemoOrder::slotsFor, whose
 * slots then pick the first or second take. Ranking leans on the song's most common key and tempo,
 * worked out afresh for each part. The facts are only read, and pointers into them are held while
 * a call runs, so they must not change meanwhile.
 */
#include "study/demo_takes.h"

#include "analysis/takes/take_pick.h"
#include "songs/votes.h"

#include <algorithm>
#include <cmath>

namespace vellory::DemoTakes {

namespace {

// A snippet with no `byBuilder` value counts as the user's own.
bool byUser(const Snippet &snippet) { return !snippet.byBuilder.value_or(false); }

// The pointer leads into `song.memos` and holds only while that list is unchanged; null means no
// memo has the id.
const DemoSongFacts::MemoFacts *factsOf(const DemoSongFacts &song, const QString &memoID)
{
    for (const DemoSongFacts::MemoFacts &memo : song.memos)
        if (memo.id == memoID)
            return &memo;
    return nullptr;
}

std::optional<Snippet> userSnippet(const DemoSongFacts &song, const QString &memoID, const QString &part)
{
    // The first match in list order wins, so the order of the snippets decides when a memo has
    // several for one part.
    for (const Snippet &snippet : song.snippets)
        if (byUser(snippet) && snippet.memoID == memoID && snippet.part == part)
            return snippet;
    return std::nullopt;
}

} // namespace

QSet<QString> parts(const DemoSongFacts &song)
{
    QSet<QString> out;
    for (const auto &memo : song.memos)
        for (const QString &part : memo.parts)
            out.insert(part);
    for (const Snippet &snippet : song.snippets)
        if (byUser(snippet) && snippet.part)
            out.insert(*snippet.part);
    return out;
}

QMap<QString, QStringList> guessedParts(const DemoSongFacts &song)
{
    QMap<QString, QStringList> out;
    // A part given by name outranks a guess, so a memo with named parts is passed over even when
    // it has a guess.
    for (const auto &memo : song.memos)
        if (memo.parts.isEmpty() && memo.guessedPart && *memo.guessedPart != QStringLiteral("Other takes"))
            out[*memo.guessedPart].append(memo.id);
    return out;
}

std::pair<std::optional<QString>, std::optional<int>> keyAndTempo(const DemoSongFacts &song)
{
    QStringList keys;
    QList<int> bpms;
    for (const auto &memo : song.memos) {
        if (!memo.analysed)
            continue;
        if (memo.key)
            keys.append(*memo.key);
        if (memo.bpm)
            bpms.append(*memo.bpm);
    }
    return {mostCommonString(keys), mostCommonInt(bpms)};
}

std::pair<double, double> audibleRange(std::optional<double> duration, const std::optional<std::vector<float>> &waveform)
{
    // An unknown or zero duration becomes 0.1 s, so the range is never empty and still has an end
    // after its start.
    const double d = std::max(duration.value_or(0.0), 0.1);
    const std::pair<double, double> whole{0.0, d};
    if (!waveform || waveform->empty())
        return whole;
    const float peak = *std::max_element(waveform->begin(), waveform->end());
    if (!(peak > 0))
        return whole;
    // The limit follows the memo's own peak, so a quiet recording is judged like a loud one: a
    // peak of 0.5 puts it at 0.03.
    const float threshold = 0.06f * peak;
    const int n = int(waveform->size());
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i)
        if ((*waveform)[size_t(i)] > threshold) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return whole;
    // `j` is one past the last loud value. A single loud value isn't taken as a stretch and gives
    // the whole memo.
    const int i = first, j = last + 1;
    if (i >= j - 1)
        return whole;
    // For 60 s in 600 values, loud from 50 to 449, the start is 5 - 0.1 = 4.9 and the end 45 + 0.1
    // = 45.1. Both are held inside the memo.
    const double start = std::max(d * i / n - 0.1, 0.0);
    const double end = std::min(d * j / n + 0.1, d);
    return end - start >= 1.0 ? std::pair(start, end) : whole;
}

// Each rule decides only when the ones before it tie. Full ties return false both ways, as sorting
// requires.
bool comesFirst(const DemoTake &a, const DemoTake &b, const DemoSongFacts &song)
{
    if (a.fits != b.fits)
        return a.fits;
    if (a.pick != b.pick)
        return a.pick;
    if (a.score != b.score)
        return a.score > b.score;
    const auto *ma = factsOf(song, a.memoID);
    const auto *mb = factsOf(song, b.memoID);
    // A memo that is unknown or out of the library gets an invalid date, which sorts after any
    // valid one.
    const QDateTime da = ma && ma->inLibrary ? ma->date : QDateTime();
    const QDateTime db = mb && mb->inLibrary ? mb->date : QDateTime();
    if (da.isValid() != db.isValid())
        return da.isValid();
    return da > db;
}

QList<DemoTake> takes(const QString &part, const DemoSongFacts &song)
{
    const auto [songKey, songBpm] = keyAndTempo(song);
    const std::optional<QString> pick = song.picks.contains(part) ? std::optional(song.picks.value(part)) : std::nullopt;

    QList<const DemoSongFacts::MemoFacts *> candidates;
    for (const auto &memo : song.memos) {
        const bool byName = memo.parts.contains(part);
        const bool bySnippet = userSnippet(song, memo.id, part).has_value();
        // A memo can qualify by its name, by a user snippet, or by a guess when it has no named
        // parts.
        const bool byGuess = memo.parts.isEmpty() && memo.guessedPart == part;
        if (byName || bySnippet || byGuess)
            candidates.append(&memo);
    }
    std::vector<double> lengths;
    // Memos no longer in the library still count towards the median length; they are left out
    // further down, when takes are made.
    for (const auto *memo : candidates)
        if (memo->measure)
            lengths.push_back(memo->measure->seconds);
    std::sort(lengths.begin(), lengths.end());
    // With an even count this is the upper of the two middle values: 10, 20, 30 and 40 give 30.
    const double median = lengths.empty() ? 0.0 : lengths[lengths.size() / 2];

    QList<DemoTake> out;
    for (const auto *memo : candidates) {
        if (!memo->inLibrary)
            continue;
        DemoTake take;
        take.memoID = memo->id;
        // A missing key or tempo on either side means no fit. At a song tempo of 100, memos from
        // 92 to 108 fit; half or double tempo does not.
        take.fits = memo->analysed && memo->key && songKey && *memo->key == *songKey && memo->bpm && songBpm &&
                    *songBpm > 0 && std::abs(double(*memo->bpm - *songBpm)) / double(*songBpm) <= 0.08;
        // The snippet is used only when the memo isn't named for the part; a memo that is goes
        // straight to its good bits.
        const std::optional<Snippet> snippet =
            memo->parts.contains(part) ? std::nullopt : userSnippet(song, memo->id, part);
        const GoodBit *best = nullptr;
        // The highest score wins, and the earlier start breaks a tie, so the order of the bits
        // doesn't matter.
        for (const GoodBit &bit : memo->goodBits)
            if (!best || bit.score > best->score || (bit.score == best->score && bit.start < best->start))
                best = &bit;
        if (snippet) {
            take.lower = snippet->start;
            take.upper = snippet->end;
            take.snippetID = snippet->id;
        } else if (best && best->end - best->start >= 1.0) {
            take.lower = best->start;
            take.upper = best->end;
        } else {
            const auto [a, b] = audibleRange(memo->duration, memo->waveform);
            take.lower = a;
            // The fallback is cut to 60 s: an audible range of 4.9 to 90 gives 4.9 to 64.9.
            take.upper = std::min(a + 60, b);
        }
        take.pick = pick && *pick == memo->id;
        take.score = memo->measure ? takeScore(*memo->measure, median) : 0.0;
        out.append(take);
    }
    // Being stable, the sort leaves fully tied takes in the order of `song.memos`.
    std::stable_sort(out.begin(), out.end(), [&](const DemoTake &a, const DemoTake &b) { return comesFirst(a, b, song); });
    return out;
}

std::optional<DemoTakePlan> plan(const DemoSongFacts &song)
{
    QSet<QString> names = parts(song);
    // Guessed parts join only when named ones can't make a demo alone, since a plan needs two
    // parts.
    if (names.size() < 2)
        for (const QString &guessed : guessedParts(song).keys())
            names.insert(guessed);
    QMap<QString, QList<DemoTake>> byPart;
    for (const QString &part : names) {
        QList<DemoTake> found = takes(part, song);
        // A part can have a name but no take, for example when its memos have left the library; it
        // doesn't count towards the two.
        if (!found.isEmpty())
            byPart.insert(part, found);
    }
    if (byPart.size() < 2)
        return std::nullopt;
    const QList<DemoTake> verses = byPart.value(QStringLiteral("Verse"));
    // A second verse needs another memo, so the same recording isn't played as both verses.
    const bool secondVerse = verses.size() >= 2 && verses[0].memoID != verses[1].memoID;
    const QList<QString> keys = byPart.keys();
    DemoTakePlan out;
    for (const DemoOrder::Slot &slot : DemoOrder::slotsFor(QSet<QString>(keys.begin(), keys.end()), secondVerse)) {
        const QList<DemoTake> &list = byPart[slot.part];
        // A repeated chorus has take 0 each time, so it plays the same stretch again.
        if (slot.take < list.size())
            out.append({slot.part, list[slot.take]});
    }
    return out;
}

} // namespace vellory::DemoTakes
