/*
 * Turns what is known of a memo into an ordered list of pieces, each a few words with a role, and
 * renders that list in a naming style. The song comes first, then what the title says, the part,
 * the take number, the key and the tempo. Repeats are then taken out, the list is cut to five
 * pieces and the text to 60 characters, and what would read as a date is rewritten. The order of
 * the steps matters: the later ones only remove or respell, and they lean on the song being the
 * first piece. The two public entry points differ only in the splitter they hand to the builder.
 */
#include "songs/name_builder.h"

#include "songs/naming_text.h"
#include "songs/text_order.h"
#include "songs/title_pieces.h"

namespace vellory::TidyNamer {

namespace {

constexpr qsizetype kLongestName = 60;
constexpr qsizetype kMostPieces = 5;

// The form in which song words and title words are compared, so "Don't" and "dont" count as the
// same word.
QString squashedKey(const QString &word) { return QString(word).remove(QLatin1Char('\'')).toLower(); }

bool present(const std::optional<QString> &text) { return text && !text->isEmpty(); }

// An absent or empty song gives an empty list, which the builder takes to mean that the memo has
// no song.
QStringList songWords(const std::optional<QString> &song)
{
    QStringList words;
    if (!present(song))
        return words;
    for (const QString &chunk : titleChunks(*song))
        words.append(spaceOutCamelCase(chunk).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    return words;
}

// The song name as the user wrote it, when it says the same as the song piece.
std::optional<QStringList> songAsWritten(const QString &song, const Piece &first)
{
    // Dates and apostrophes go first, then each run of letters, numbers and marks becomes a word.
    // A combining mark can continue a word but not begin one.
    QString t = song;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    for (const QRegularExpression &date : datePatterns())
        t.replace(date, QStringLiteral(" "));
    t.remove(QLatin1Char('\'')).remove(QChar(0x2019));
    QStringList parts;
    QString part;
    for (const char32_t c : naming::codePoints(t)) {
        if (naming::isLetter(c) || naming::isNumber(c) || (naming::isMark(c) && !part.isEmpty())) {
            part += naming::fromCodePoint(c);
        } else if (!part.isEmpty()) {
            parts.append(part);
            part.clear();
        }
    }
    if (!part.isEmpty())
        parts.append(part);
    // Only the letters and digits must agree; case and word borders may differ. "moonRiver" thus
    // matches the piece "moon", "River" and comes back as the single word the user typed.
    if (parts.join(QString()).toLower() != lowercasedWords(first.words).join(QString()))
        return std::nullopt;
    return parts;
}

void dropRole(QList<Piece> &pieces, Role role)
{
    // Runs from the back so that a removal does not shift the pieces still to be checked, and
    // stops at index 1 so that the first piece stays whatever its role.
    for (qsizetype i = pieces.size() - 1; i >= 1; --i)
        if (pieces[i].role == role)
            pieces.removeAt(i);
}

// Within 60 characters: shorten the longest many-word piece word by word, else keep the
// pieces that fit, else cut at 60 characters (never inside a character).
QString fitLength(QList<Piece> &pieces, NamingScheme scheme, const QString &sep)
{
    // A piece written longer than the whole name may be is cut word by word until it fits,
    // whatever else is cut: do that at once, so a very long title costs no more than a short one.
    for (Piece &piece : pieces) {
        const auto renderedLength = [&](qsizetype words) {
            return naming::characterCount(render(piece.words.mid(0, words), piece.role, scheme));
        };
        if (piece.words.size() < 2 || renderedLength(piece.words.size()) <= kLongestName)
            continue;
        // Binary search: `tooLong` words are known not to fit, while `fits` words do, or is 1, the
        // least a piece may keep. With 40 five-letter words in the lower-case style, n words take
        // 6n - 1 characters; the search tries 20, 10, 15, 12 and 11 and ends at 10 words, 59
        // characters.
        qsizetype fits = 1, tooLong = piece.words.size();
        while (tooLong - fits > 1) {
            const qsizetype middle = (fits + tooLong) / 2;
            (renderedLength(middle) <= kLongestName ? fits : tooLong) = middle;
        }
        piece.words = piece.words.mid(0, fits);
    }
    QString joined = join(pieces, scheme, sep);
    // Each round takes the last word off the piece that is longest when rendered; on a tie the
    // earlier piece is cut. Lengths are measured afresh, so the cutting can move from piece to
    // piece. The cuts stay in `pieces`, which the date step renders again.
    while (naming::characterCount(joined) > kLongestName) {
        qsizetype chosen = -1;
        qsizetype longest = -1;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (pieces[i].words.size() < 2)
                continue;
            const qsizetype length = naming::characterCount(render(pieces[i].words, pieces[i].role, scheme));
            if (length > longest) {
                longest = length;
                chosen = i;
            }
        }
        // Only one-word pieces are left, so cutting by words can gain nothing more.
        if (chosen < 0)
            break;
        pieces[chosen].words.removeLast();
        joined = join(pieces, scheme, sep);
    }
    if (naming::characterCount(joined) <= kLongestName)
        return joined;
    QString fitted;
    bool any = false;
    // A piece that does not fit is skipped, not the end of the search: a shorter one after it may
    // still go in.
    for (const QString &rendered : renderPieces(pieces, scheme)) {
        const QString candidate = any ? fitted + sep + rendered : rendered;
        if (naming::characterCount(candidate) <= kLongestName) {
            fitted = candidate;
            any = true;
        }
    }
    if (any)
        return fitted;
    return characters(joined).mid(0, kLongestName).join(QString());
}

} // namespace

QString buildName(const NameInput &input, NamingScheme scheme, const Splitter &splitter)
{
    const QString sep = separator(scheme);
    // 1-2: song words, title pieces and what the title is.
    const QStringList song = songWords(input.song);
    const bool hasSong = !song.isEmpty();
    const QList<Piece> titlePieces = readTitle(input.title, input.keepWords, splitter);
    QStringList titleWords;
    for (const Piece &p : titlePieces)
        titleWords.append(p.words);
    const bool meaningful = hasThreeLetters(titleWords);
    const bool place = meaningful && (input.isPlace || looksLikeStreet(titleWords));
    const std::optional<QString> sound = soundWord(input.instruments);

    // 3: the title pieces kept.
    QList<Piece> kept;
    // The first case that holds decides. A title with too few letters, or one that is a place,
    // adds nothing beside a song; without a song the hook stands in for it, then the place, then a
    // plain "Idea". Outside the first case the title's own key and tempo pieces are not kept
    // either, so the later key and tempo steps find none there.
    if (meaningful && !place) {
        kept = titlePieces;
    } else if (hasSong) {
    } else if (present(input.hook)) {
        kept.append({cleanTitleWords(*input.hook, {}), Role::idea});
    } else if (place) {
        kept.append({titleWords, Role::idea});
        if (sound)
            kept.append({{*sound}, Role::sound});
    } else {
        if (sound)
            kept.append({{*sound}, Role::sound});
        kept.append({{QStringLiteral("Idea")}, Role::idea});
    }
    // Cleaning a hook can leave no words, and an empty piece would put a stray separator in the
    // name.
    kept.removeIf([](const Piece &p) { return p.words.isEmpty(); });

    // 4: the song piece, and the song's words out of the title pieces.
    QList<Piece> pieces;
    if (hasSong) {
        // Holds the song's words both as split here and as the title reader would split them,
        // since the title pieces being compared came through that reader.
        QSet<QString> songSet;
        for (const QString &w : song) {
            songSet.insert(squashedKey(w));
            for (const QString &part : chunkWords(w, input.keepWords, false))
                songSet.insert(squashedKey(part));
        }
        QList<Piece> trimmed;
        for (const Piece &p : kept) {
            // Key and tempo are facts of their own and stay even when the song's name shares a
            // word with them.
            if (p.role == Role::key || p.role == Role::tempo) {
                trimmed.append(p);
                continue;
            }
            Piece left{{}, p.role};
            for (const QString &w : p.words)
                if (!songSet.contains(squashedKey(w)))
                    left.words.append(w);
            if (!left.words.isEmpty())
                trimmed.append(left);
        }
        kept = trimmed;
        pieces.append({song, Role::song});
    }

    // 5: the title's own pieces.
    for (const Piece &p : kept)
        if (p.role != Role::key && p.role != Role::tempo)
            pieces.append(p);

    // 6: the part, unless already said.
    if (present(input.part)) {
        QStringList partWords;
        for (const QString &chunk : titleChunks(*input.part))
            partWords.append(chunkWords(chunk, {}, false));
        if (!partWords.isEmpty() && !isAlreadySaid(partWords, pieces))
            pieces.append({partWords, Role::part});
    }

    // 7: the take number, in the two styles that write it.
    if (input.number && scheme != NamingScheme::songPartKeyBPM) {
        // Looks only at pieces from the title, not at the part just added. A last title piece with
        // the part role and the words "Verse", "2" already ends in a number, so take 3 is not
        // written after it.
        const Piece *lastOwn = nullptr;
        for (const Piece &p : kept)
            if (p.role != Role::key && p.role != Role::tempo)
                lastOwn = &p;
        if (!(lastOwn && endsInNumber(*lastOwn)))
            pieces.append({{takeNumberText(*input.number, scheme)}, Role::take});
    }

    // 8-9: key and tempo, from the title first.
    const auto firstOf = [&kept](Role role) -> const Piece * {
        // The pointer leads into `kept`, which must not change while it is in use; `pieces` gets a
        // copy. The memo's stored key and tempo are used only in the style that writes them, but a
        // key or tempo found in the title is written in every style.
        for (const Piece &p : kept)
            if (p.role == role)
                return &p;
        return nullptr;
    };
    if (const Piece *key = firstOf(Role::key))
        pieces.append(*key);
    else if (scheme == NamingScheme::songPartKeyBPM && input.key)
        pieces.append({{keyWord(input.key->pitchClass, input.key->isMinor)}, Role::key});
    if (const Piece *tempo = firstOf(Role::tempo))
        pieces.append(*tempo);
    else if (scheme == NamingScheme::songPartKeyBPM && input.bpm)
        pieces.append({{QString::number(*input.bpm)}, Role::tempo});

    // 10: each word said once.
    {
        // Pieces are visited in name order, so the earlier piece keeps a shared word and the later
        // one loses it.
        QSet<QString> used;
        QList<Piece> once;
        for (const Piece &p : pieces)
            if (const std::optional<Piece> left = dropUsedWords(p, used))
                once.append(*left);
        pieces = once;
    }
    // 11: each piece said once, run together.
    {
        QSet<QString> seen;
        QList<Piece> once;
        for (const Piece &p : pieces) {
            // Catches what the word step cannot: "Pre", "Chorus" and the single word "PreChorus"
            // share no word, yet run together they are the same.
            const QString squashed = camelWords(p.words).toLower();
            if (squashed.isEmpty() || seen.contains(squashed))
                continue;
            seen.insert(squashed);
            once.append(p);
        }
        pieces = once;
    }
    // 12: at most five pieces.
    for (const Role role : {Role::sound, Role::vibe, Role::idea, Role::take, Role::tempo, Role::key, Role::part}) {
        if (pieces.size() <= kMostPieces)
            break;
        // All later pieces of the role go at once, so six pieces with two sounds among them become
        // four, not five.
        dropRole(pieces, role);
    }
    if (pieces.size() > kMostPieces)
        pieces = pieces.mid(0, kMostPieces);

    // 13: the song as the user wrote it.
    if (scheme != NamingScheme::songPartKeyBPM && present(input.song) && !pieces.isEmpty() &&
        pieces.first().role == Role::song) {
        // Done after the repeats are gone, because the user's spelling may join words those steps
        // compare one by one, and before the length step, because it can change the length.
        if (const std::optional<QStringList> written = songAsWritten(*input.song, pieces.first()))
            pieces.first().words = *written;
    }

    // 14: at most 60 characters.
    QString result = fitLength(pieces, scheme, sep);

    // 15: never a date.
    if (naming::holdsDate(result)) {
        // An all-digit piece of four or more characters goes, such as "2024", while a tempo such
        // as "120" stays.
        QStringList rendered;
        for (const QString &r : renderPieces(pieces, scheme))
            if (!(isAllDigits(r) && naming::characterCount(r) > 3))
                rendered.append(r);
        result = rendered.join(sep);
    }
    if (naming::holdsDate(result)) {
        // Starts again from all the pieces, the long numbers included, with "Take" set before the
        // first take number so that it no longer stands as a bare number. Working on a copy leaves
        // `pieces` without that word for the last resort below.
        QList<Piece> withTake = pieces;
        for (Piece &p : withTake) {
            if (p.role == Role::take) {
                p.words.prepend(QStringLiteral("Take"));
                result = join(withTake, scheme, sep);
                break;
            }
        }
    }
    // The last resort drops the words with digits; if nothing is left, the final step supplies the
    // name.
    if (naming::holdsDate(result))
        result = wordsWithoutDigits(renderPieces(pieces, scheme)).join(sep);

    // Putting back pieces the length step had left out must not pass 60 characters again.
    if (naming::characterCount(result) > kLongestName)
        result = characters(result).mid(0, kLongestName).join(QString());

    // 16: never empty.
    if (result.isEmpty())
        result = scheme == NamingScheme::lowercase ? QStringLiteral("idea") : QStringLiteral("Idea");
    return result;
}

QString name(const NameInput &input, NamingScheme scheme)
{
    // Built on the first call and then reused. C++ makes the initialisation of a local static
    // thread-safe, which callers on different threads rely on.
    static const Splitter fixing = fixingSplitter();
    return buildName(input, scheme, fixing);
}

QString nameForSongSettings(const NameInput &input, NamingScheme scheme)
{
    static const Splitter plain = plainSplitter();
    return buildName(input, scheme, plain);
}

} // namespace vellory::TidyNamer
