/*
 * Renders name pieces in each style and answers what the builder asks while it removes repeats. A
 * piece's role decides how it is treated: song words keep their case in plain words, and key and
 * tempo pass through the word filter untouched. The functions keep no state; the two that remember
 * earlier words or names do so in a set the caller owns and passes to each call, so the order of
 * calls decides which piece or name stays whole.
 */
#include "songs/name_pieces.h"

#include "songs/naming_text.h"

namespace vellory::TidyNamer {

namespace {

QString noApostrophes(QString word) { return word.remove(QLatin1Char('\'')); }

} // namespace

std::optional<Role> roleFromRaw(int raw)
{
    // The cast below does no check of its own, so the bounds must match the range of the role
    // values.
    if (raw < 0 || raw > 7)
        return std::nullopt;
    return Role(raw);
}

QStringList withoutApostrophes(const QStringList &words)
{
    QStringList out;
    out.reserve(words.size());
    for (const QString &w : words)
        out.append(noApostrophes(w));
    return out;
}

QStringList capitalised(const QStringList &words)
{
    QStringList out;
    out.reserve(words.size());
    for (const QString &w : words)
        out.append(naming::firstUpper(w));
    return out;
}

QStringList lowercasedWords(const QStringList &words)
{
    QStringList out;
    out.reserve(words.size());
    for (const QString &w : words)
        out.append(noApostrophes(w).toLower());
    return out;
}

QString camelWords(const QStringList &words) { return capitalised(withoutApostrophes(words)).join(QString()); }

// As an idea piece, "don't", "stop" gives "DontStop", "Dont Stop" or "dont-stop", depending on the
// style.
QString render(const QStringList &words, Role role, NamingScheme scheme)
{
    switch (scheme) {
    case NamingScheme::songPartKeyBPM:
        return camelWords(words);
    case NamingScheme::plainWords: {
        QStringList plain = withoutApostrophes(words);
        if (role != Role::song && role != Role::key)
            plain = capitalised(plain);
        return plain.join(QLatin1Char(' '));
    }
    case NamingScheme::lowercase:
        return lowercasedWords(words).join(QLatin1Char('-'));
    }
    // Reached only by a scheme value outside the cases above.
    return words.join(QLatin1Char(' '));
}

QStringList renderPieces(const QList<Piece> &pieces, NamingScheme scheme)
{
    QStringList out;
    out.reserve(pieces.size());
    for (const Piece &p : pieces)
        out.append(render(p.words, p.role, scheme));
    return out;
}

QString join(const QList<Piece> &pieces, NamingScheme scheme, const QString &separator)
{
    return renderPieces(pieces, scheme).join(separator);
}

QString takeNumberText(qint64 number, NamingScheme scheme)
{
    if (scheme == NamingScheme::plainWords)
        return QString::number(number);
    // Pads to two digits and never cuts: 5 gives "05" and 120 gives "120".
    return QString::asprintf("%02lld", static_cast<long long>(number));
}

bool isAllDigits(const QString &text)
{
    // Empty text passes as all digits, so a caller that minds must check the length too.
    for (const char32_t c : naming::codePoints(text))
        if (!naming::isNumber(c))
            return false;
    return true;
}

Piece dropRepeats(const Piece &piece)
{
    Piece out{{}, piece.role};
    // Only neighbours are compared, and the first spelling stays: "la La land la" becomes "la land
    // la".
    for (const QString &w : piece.words)
        if (out.words.isEmpty() || out.words.last().toLower() != w.toLower())
            out.words.append(w);
    return out;
}

bool isAlreadySaid(const QStringList &words, const QList<Piece> &pieces)
{
    // The spaces at both ends make the search match whole words, so "end" is not found in
    // "weekend".
    const auto phrase = [](const QStringList &ws) {
        QStringList lower;
        for (const QString &w : ws)
            lower.append(w.toLower());
        return QLatin1Char(' ') + lower.join(QLatin1Char(' ')) + QLatin1Char(' ');
    };
    const QString wanted = phrase(words);
    for (const Piece &p : pieces)
        if (phrase(p.words).contains(wanted))
            return true;
    QString squashed;
    for (const QString &w : words)
        squashed += w.toLower();
    // Finds a phrase written as one word, such as "pre chorus" in "PreChorus2". Three characters
    // or fewer are not tried, as they turn up inside unrelated words. The cheap size test goes
    // first.
    if (squashed.size() > 3 && naming::characterCount(squashed) > 3) {
        for (const Piece &p : pieces)
            for (const QString &w : p.words)
                if (w.toLower().contains(squashed))
                    return true;
    }
    return false;
}

bool endsInNumber(const Piece &piece)
{
    // A number ending a piece of another role, such as an idea, does not count as a take number.
    if ((piece.role != Role::part && piece.role != Role::take) || piece.words.isEmpty())
        return false;
    return naming::wholeNumber(piece.words.last(), true).has_value();
}

std::optional<Piece> dropUsedWords(const Piece &piece, QSet<QString> &used)
{
    if (piece.role == Role::key || piece.role == Role::tempo)
        return piece;
    QStringList letterWords;
    // Collected from the whole piece, dropped words included, and added to `used` only after the
    // filter, so a piece does not lose words to itself.
    for (const QString &w : piece.words)
        if (naming::hasLetter(w))
            letterWords.append(w.toLower());
    Piece kept{{}, piece.role};
    // The song keeps all its words but still records them, which takes them out of later pieces.
    if (piece.role == Role::song) {
        kept.words = piece.words;
    } else {
        // Numbers stay: "Verse 2" after "Verse" leaves "2".
        for (const QString &w : piece.words)
            if (!naming::hasLetter(w) || !used.contains(w.toLower()))
                kept.words.append(w);
    }
    for (const QString &w : letterWords)
        used.insert(w);
    if (kept.words.isEmpty())
        return std::nullopt;
    return kept;
}

} // namespace vellory::TidyNamer

namespace vellory {

QString uniqueName(const QString &name, QSet<QString> &used, NamingScheme scheme)
{
    QString result = name;
    // `used` must hold lower-case names, since names differing only in case count as the same. The
    // first holder has no number, so counting starts at 2 and goes on to the first free one; the
    // result is recorded for the next call.
    if (used.contains(name.toLower())) {
        const QString sep = separator(scheme);
        for (qint64 k = 2;; ++k) {
            result = name + sep + QString::number(k);
            if (!used.contains(result.toLower()))
                break;
        }
    }
    used.insert(result.toLower());
    return result;
}

} // namespace vellory
