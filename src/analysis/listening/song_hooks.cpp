/*
 * Finds a phrase that several memos of a song share, to offer as its name. songHook() collects the
 * heard lines memo by memo and passes them to HookFinder::find(), which counts phrases by their
 * lyricWord() forms and returns the first heard wording through tidy(). The result is then held
 * against the song's name and against the phrases rejectHook() stored under that name. Both sides
 * of these comparisons are lower-cased, and must stay so to match.
 */
#include "analysis/listening/song_hooks.h"

#include "platform/logger.h"
#include "songs/song_listing.h"
#include "songs/song_pages.h"

#include <QHash>

namespace vellory {

namespace HookFinder {

namespace {

QSet<QString> wordSet(const char *const *words, size_t count)
{
    QSet<QString> set;
    for (size_t i = 0; i < count; ++i)
        set.insert(QString::fromUtf8(words[i]));
    return set;
}

// Deduces the array's length, so the word lists below need no count kept in step with them.
template <size_t N>
QSet<QString> wordSet(const char *const (&words)[N])
{
    return wordSet(words, N);
}

// Content: a word of more than three letters that is neither small nor filler.
bool isContentWord(const QString &word)
{
    return word.size() > 3 && !smallWords().contains(word) && !fillerWords().contains(word);
}

// What find() gathers about one phrase over all memos. memos is a set, so a phrase repeated within
// one memo still counts once; the other fields are fixed at the first occurrence.
struct Phrase
{
    QSet<int> memos;
    QStringList firstWords;
    double firstTime = 0;
    int wordCount = 0;
};

QString resultText(const std::optional<QString> &hook)
{
    return hook ? *hook : QStringLiteral("none");
}

} // namespace

const QSet<QString> &smallWords()
{
    static const char *const words[] = {
        "a",    "an",   "and",  "the",   "i",  "im",  "i'm", "you", "your", "me",   "my", "we",  "it",
        "its",  "it's", "to",   "of",    "in", "on",  "at",  "so",  "but",  "or",   "is", "be",  "oh",
        "ooh",  "yeah", "la",   "na",    "da", "uh",  "um",  "hmm", "mm",   "that", "this", "for", "with",
        "just", "like", "do",   "don't", "dont", "all", "up", "no", "yes",  "go",   "get", "got", "was"};
    static const QSet<QString> set = wordSet(words);
    return set;
}

const QSet<QString> &fillerWords()
{
    static const char *const words[] = {"been",  "have",  "when",   "what",  "just", "like",  "know",
                                        "want",  "need",  "needed", "going", "gonna", "really", "think",
                                        "with",  "that",  "this",   "there", "they", "your",  "were"};
    static const QSet<QString> set = wordSet(words);
    return set;
}

const QSet<QString> &edgeWords()
{
    static const char *const words[] = {
        "a",     "an",    "and",    "the",     "but",  "or",    "so",     "of",   "to",   "oh",    "ooh",
        "yeah",  "no",    "i",      "i'm",     "im",   "um",    "uh",     "like", "just", "that",  "when",
        "if",    "cause", "because", "with",   "me",   "my",    "you",    "your", "we",   "us",    "it",
        "he",    "she",   "they",   "them",    "i've", "i'll",  "i'd",    "you're", "can", "can't", "been",
        "be",    "is",    "was",    "are",     "were", "have",  "has",    "had",  "do",   "did",   "don't",
        "what",  "where", "how",    "then",    "than", "there", "here",   "for",  "from", "at",    "in",
        "this",  "those", "these",  "all",     "some", "got",   "get",    "go",   "gonna", "wanna"};
    static const QSet<QString> set = wordSet(words);
    return set;
}

// Slides windows of 2 to 5 words along each line, so a phrase never runs across two lines, and
// then picks the best one found in at least two memos. A six-word line gives 5 + 4 + 3 + 2 = 14
// candidates before the filters.
std::optional<QString> find(const QList<QList<HeardLine>> &memos)
{
    QHash<QString, Phrase> phrases;
    for (qsizetype k = 0; k < memos.size(); ++k) {
        for (const HeardLine &line : memos[k]) {
            const qsizetype count = line.words.size();
            if (count < 2)
                continue;
            QStringList cleaned;
            cleaned.reserve(count);
            // Words that clean to nothing keep their place, so an index into cleaned is also an
            // index into line.words.
            for (const HeardWord &word : line.words)
                cleaned.append(lyricWord(word.text));
            for (qsizetype n = 2; n <= std::min<qsizetype>(count, 5); ++n) {
                for (qsizetype p = 0; p + n <= count; ++p) {
                    const QStringList candidate = cleaned.mid(p, n);
                    // An empty word rules out the windows around it instead of being skipped,
                    // which would join words that were not sung next to each other.
                    if (std::any_of(candidate.begin(), candidate.end(), [](const QString &w) { return w.isEmpty(); }))
                        continue;
                    // "holding on to" is dropped because it ends in "to", while "holding on"
                    // passes, as "on" is not an edge word.
                    if (edgeWords().contains(candidate.first()) || edgeWords().contains(candidate.last()))
                        continue;
                    // "on up" passes the edge test but is dropped here, having no word of more
                    // than three letters.
                    if (std::none_of(candidate.begin(), candidate.end(), isContentWord))
                        continue;
                    Phrase &phrase = phrases[candidate.join(QLatin1Char(' '))];
                    phrase.memos.insert(int(k));
                    // Empty firstWords marks an entry that the lookup above has just created;
                    // later occurrences add only their memo.
                    if (phrase.firstWords.isEmpty()) {
                        for (qsizetype i = p; i < p + n; ++i)
                            phrase.firstWords.append(line.words[i].text);
                        // Sorts by memo and then by time within it, as long as starts stay below
                        // 10000: a word at 12.5 in the third memo gets 20012.5.
                        phrase.firstTime = double(k) * 10000 + line.words[p].start;
                        phrase.wordCount = int(n);
                    }
                }
            }
        }
    }

    // Points into phrases, which must not change until best has been read.
    const Phrase *best = nullptr;
    // The hash has no fixed order, so the comparison has to settle ties itself. A phrase in three
    // memos beats a longer one in two; with equal memo counts, four words beat three.
    for (const Phrase &phrase : std::as_const(phrases)) {
        if (phrase.memos.size() < 2)
            continue;
        const bool better = !best || phrase.memos.size() > best->memos.size() ||
                            (phrase.memos.size() == best->memos.size() &&
                             (phrase.wordCount > best->wordCount ||
                              (phrase.wordCount == best->wordCount && phrase.firstTime < best->firstTime)));
        if (better)
            best = &phrase;
    }
    if (!best)
        return std::nullopt;
    return tidy(best->firstWords);
}

QString tidy(const QStringList &words)
{
    QStringList shown;
    for (const QString &word : words) {
        qsizetype from = 0, to = word.size();
        // Only the ends are trimmed, so an apostrophe inside a word stays: "don't," becomes
        // "Don't".
        while (from < to && word[from].isPunct())
            ++from;
        while (to > from && word[to - 1].isPunct())
            --to;
        if (from == to)
            continue;
        const QString trimmed = word.mid(from, to - from);
        shown.append(trimmed.left(1).toUpper() + trimmed.mid(1).toLower());
    }
    return shown.join(QLatin1Char(' '));
}

// In the first example the memos also share "holding on to you", but it ends in an edge word,
// which leaves "holding on", found in all three. The second has no run of two words in common. The
// third repeats a line made up of edge words, so sharing it is not enough.
bool selfCheck()
{
    const QList<QList<HeardLine>> hookExample = {
        {HeardLine::example(QStringLiteral("I keep on holding on to you")),
         HeardLine::example(QStringLiteral("when the night comes"))},
        {HeardLine::example(QStringLiteral("holding on to you,")),
         HeardLine::example(QStringLiteral("something else entirely"))},
        {HeardLine::example(QStringLiteral("yeah I'm holding on to you tonight"))},
    };
    const QList<QList<HeardLine>> lonelyExample = {
        {HeardLine::example(QStringLiteral("one take only says this"))},
        {HeardLine::example(QStringLiteral("and the other says that"))},
    };
    const QList<QList<HeardLine>> smallExample = {
        {HeardLine::example(QStringLiteral("oh yeah and the"))},
        {HeardLine::example(QStringLiteral("oh yeah and the"))},
    };
    const std::optional<QString> hook = find(hookExample);
    const std::optional<QString> lonely = find(lonelyExample);
    const std::optional<QString> small = find(smallExample);
    appLogger().log("Hook example: %{public}s, lonely %{public}s, small %{public}s", resultText(hook),
                    resultText(lonely), resultText(small));
    return hook == QStringLiteral("Holding On") && !lonely && !small;
}

} // namespace HookFinder

std::optional<QString> songHook(const QUuid &songID, const SongListing &songs, const LyricsFile &lyrics,
                                const std::function<QList<HeardLine>(const QString &)> &heardLinesOf)
{
    if (songID == SongPages::looseIdeasID() || SongPages::specialPageIDs().contains(songID))
        return std::nullopt;
    const QString name = songs.songName(songID);
    QList<QList<HeardLine>> sung;
    for (const Memo &memo : songs.memosOfSong(songID)) {
        // Memos without lines are left out before counting, so the minimum of two below applies to
        // memos with something heard in them.
        QList<HeardLine> lines = heardLinesOf(memo.id);
        if (!lines.isEmpty())
            sung.append(std::move(lines));
    }
    if (sung.size() < 2)
        return std::nullopt;
    const std::optional<QString> hook = HookFinder::find(sung);
    if (!hook)
        return std::nullopt;
    const QString lowered = hook->toLower();
    // find() gives only its single best phrase. When that is the song's name or was turned down,
    // the runner-up is not tried.
    if (lowered == name.toLower())
        return std::nullopt;
    if (lyrics.notThat.value(name.toLower()).contains(lowered))
        return std::nullopt;
    return hook;
}

// Key and hook are lower-cased just as songHook() does when it looks them up; otherwise a refusal
// would not be found again.
void rejectHook(LyricsFile &lyrics, const QString &hook, const QString &songName)
{
    lyrics.notThat[songName.toLower()].append(hook.toLower());
}

} // namespace vellory
