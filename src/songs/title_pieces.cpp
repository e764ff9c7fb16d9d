/*
 * Turns a title into pieces with roles in three passes: the title is cut into chunks and each
 * chunk into words, the words become pieces in a working list, and neighbours of one role are
 * joined at the end. A chunk that is a single whole number skips the word rules and is judged by
 * the piece before it and by its place in the title. Whether the title holds an underscore is read
 * once at the start and steers both the key rule and the number rules.
 */
#include "songs/title_pieces.h"

#include "songs/naming_text.h"

namespace vellory::TidyNamer {

namespace {

const QRegularExpression &hyphenatedName()
{
    static const QRegularExpression re = naming::pattern(QStringLiteral("^[a-z0-9#']+(-[a-z0-9#']+)+$"), false);
    return re;
}
// The mode has to be spelt out, so a bare "A" or "Am" does not match here.
const QRegularExpression &fullKeyToken()
{
    static const QRegularExpression re =
        naming::pattern(QStringLiteral("^[A-Ga-g](#|b)?(maj|min|major|minor)$"), false);
    return re;
}
const QRegularExpression &shortKeyToken()
{
    static const QRegularExpression re = naming::pattern(QStringLiteral("^[A-G](#|b)?m?$"), false);
    return re;
}
const QRegularExpression &versionToken()
{
    static const QRegularExpression re = naming::pattern(QStringLiteral(R"(^v\d+$)"), false);
    return re;
}

std::optional<qint64> number(const QString &word) { return naming::wholeNumber(word, false); }

// A piece that already closes with a number takes no further one, which keeps two counters from
// running together.
bool endsWithNumber(const Piece &piece) { return !piece.words.isEmpty() && number(piece.words.last()); }

// The first test that matches wins, so a word found in several sets gets the role tested earliest.
// `before` is the role of the preceding word in the same chunk: a number after a part or take word
// continues it, and a number anywhere else is an idea.
Role wordRole(const QString &word, const std::optional<Role> &before, bool underscore)
{
    if (number(word)) {
        if (before && (*before == Role::part || *before == Role::take))
            return *before;
        return Role::idea;
    }
    if (fullKeyToken().match(word).hasMatch())
        return Role::key;
    // A short key such as "Am" or "F#" could be an ordinary word, so it counts in underscore
    // titles alone, and a single letter does not count even there.
    if (underscore && word.size() >= 2 && shortKeyToken().match(word).hasMatch())
        return Role::key;
    const QString lower = word.toLower();
    if (versionToken().match(lower).hasMatch())
        return Role::take;
    if (partWords().contains(lower))
        return Role::part;
    if (takeWords().contains(lower))
        return Role::take;
    if (vibeWords().contains(lower))
        return Role::vibe;
    if (soundWords().contains(lower))
        return Role::sound;
    return Role::idea;
}

// Words up to the last idea word form one idea piece, whatever their own roles. Roles part, idea,
// sound give an idea piece of two words and then a sound piece of one.
void addChunkPieces(const QStringList &words, bool underscore, QList<Piece> &pieces)
{
    QList<Role> roles;
    for (qsizetype i = 0; i < words.size(); ++i)
        roles.append(wordRole(words[i], i > 0 ? std::optional<Role>(roles[i - 1]) : std::nullopt, underscore));
    const qsizetype lastIdea = roles.lastIndexOf(Role::idea);
    if (lastIdea >= 0) {
        pieces.append({words.mid(0, lastIdea + 1), Role::idea});
        for (qsizetype i = lastIdea + 1; i < words.size();) {
            Piece group{{words[i]}, roles[i]};
            qsizetype j = i + 1;
            while (j < words.size() && (roles[j] == group.role || number(words[j])))
                group.words.append(words[j++]);
            pieces.append(group);
            i = j;
        }
        return;
    }
    // Without an idea word the chunk stays whole under the first role of this order, so key and
    // part words together make one key piece.
    for (const Role role : {Role::key, Role::part, Role::take, Role::vibe, Role::sound}) {
        if (roles.contains(role)) {
            pieces.append({words, role});
            return;
        }
    }
}

} // namespace

QList<Piece> readTitle(const QString &title, const QSet<QString> &keep, const Splitter &splitter)
{
    const bool underscore = title.contains(QLatin1Char('_'));
    const bool hyphenated = hyphenatedName().match(title).hasMatch();
    QList<QStringList> chunks;
    for (const QString &chunk : titleChunks(title)) {
        // Chunks left without words are dropped here, so the end tested below is the last chunk
        // that still has words.
        const QStringList words = splitter(chunk, keep, hyphenated);
        if (!words.isEmpty())
            chunks.append(words);
    }

    QList<Piece> working;
    for (qsizetype c = 0; c < chunks.size(); ++c) {
        const QStringList &words = chunks[c];
        const bool isEnd = c == chunks.size() - 1;
        const std::optional<qint64> n = words.size() == 1 ? number(words[0]) : std::nullopt;
        if (!n) {
            addChunkPieces(words, underscore, working);
            continue;
        }
        // Taken afresh in each round, because appending to the list may move its elements.
        const Piece *last = working.isEmpty() ? nullptr : &working.last();
        const bool lastPartOrTake = last && (last->role == Role::part || last->role == Role::take);
        // The order of these tests decides. After a part piece without a number, a closing "_02"
        // becomes a separate take, while "_2" falls to the next test and joins the part. A number
        // right after a key is a tempo; any other closing number is left out, so "Sunset 3" loses
        // its 3.
        if (isEnd && underscore && words[0].size() == 2 && *n < 40 && lastPartOrTake)
            working.append({words, Role::take});
        else if (*n <= 39 && lastPartOrTake && !endsWithNumber(*last))
            working.last().words.append(words[0]);
        else if ((last && last->role == Role::key) || (isEnd && underscore && *n >= 40 && *n <= 300))
            working.append({words, Role::tempo});
        else if (isEnd)
            continue;
        else
            working.append({words, Role::idea});
    }

    QList<Piece> merged;
    for (const Piece &piece : working) {
        if (!merged.isEmpty()) {
            Piece &previous = merged.last();
            // A take that is just a number stays a piece of its own even after another take.
            const bool singleTakeNumber = piece.role == Role::take && piece.words.size() == 1 && number(piece.words[0]);
            if (previous.role == piece.role && piece.role != Role::key && piece.role != Role::tempo &&
                !singleTakeNumber && !endsWithNumber(previous)) {
                previous.words.append(piece.words);
                continue;
            }
        }
        merged.append(piece);
    }
    // Runs after the joining, so that it sees the words of the joined pieces together.
    for (Piece &piece : merged)
        piece = dropRepeats(piece);
    return merged;
}

QList<Piece> readTitle(const QString &title, const QSet<QString> &keep)
{
    static const Splitter plain = plainSplitter();
    return readTitle(title, keep, plain);
}

} // namespace vellory::TidyNamer
