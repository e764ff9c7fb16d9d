/*
 * Reduces a raw memo title to the words that can carry meaning. cleanTitleWords first blanks out
 * dates and recorder phrases on the whole text, then cuts the text into pieces, and last filters
 * those against the filler list, trailing numbers, tempo words and repeats. Each step relies on
 * the ones before it, so their order matters. The shared tables are function-local statics, built
 * on the first call and handed out by const reference.
 */
#include "songs/tidy_namer.h"

#include "songs/naming_text.h"
#include "songs/text_order.h"

namespace vellory::TidyNamer {

namespace {

QRegularExpression pattern(const char *text, bool ignoreCase) { return naming::pattern(QString::fromUtf8(text), ignoreCase); }

// Judges a character by its first code point, so a digit followed by a combining mark still counts
// as a number.
bool isNumberCharacter(const QString &character) { return naming::isNumber(character.toUcs4().value(0)); }

bool isLetterOrDigit(const QString &character)
{
    const char32_t c = character.toUcs4().value(0);
    return naming::isLetter(c) || naming::isNumber(c);
}

} // namespace

const QList<QRegularExpression> &datePatterns()
{
    static const QList<QRegularExpression> patterns = [] {
        const char *months = "(jan(uary)?|feb(ruary)?|mar(ch)?|apr(il)?|may|jun(e)?|jul(y)?|aug(ust)?|sep(t(ember)?)?|"
                             "oct(ober)?|nov(ember)?|dec(ember)?)";
        const QString m = QString::fromLatin1(months);
        QList<QRegularExpression> list;
        // Full dates come before the bare year at the end; the other way round, "2021-03-04" would
        // lose its year and leave "-03-04" behind. The temporary UTF-8 buffers live until the
        // statement ends, and pattern() has copied them into a QString by then.
        list << pattern(R"(\b\d{4}[-./_ ]\d{1,2}[-./_ ]\d{1,2}\b)", true)
             << pattern(R"(\b\d{1,2}[-./_]\d{1,2}[-./_]\d{2,4}\b)", true) << pattern(R"(\b(19|20)\d{6}\b)", true)
             << pattern(R"(\b\d{6}\b)", true) << pattern(R"(\b\d{1,2}[:.]\d{2}([:.]\d{2})?\s*(am|pm)?\b)", true)
             << pattern(R"(\b\d{1,2}\s*(am|pm)\b)", true)
             << pattern((QStringLiteral(R"(\b\d{1,2}(st|nd|rd|th)?[\s_]+)") + m +
                         QStringLiteral(R"(\.?([\s_,]+\d{2,4})?\b)"))
                            .toUtf8()
                            .constData(),
                        true)
             << pattern((QStringLiteral(R"(\b)") + m + QStringLiteral(R"(\.?[\s_]+\d{1,2}(st|nd|rd|th)?([\s_,]+\d{2,4})?\b)"))
                            .toUtf8()
                            .constData(),
                        true)
             << pattern((QStringLiteral(R"(\b)") + m + QStringLiteral(R"(\.?[\s_]+(19|20)\d{2}\b)")).toUtf8().constData(),
                        true)
             << pattern(R"(\b(19|20)\d{2}\b)", true);
        return list;
    }();
    return patterns;
}

const QSet<QString> &fillerWords()
{
    static const QSet<QString> words{"recording", "untitled", "audio", "memo", "voicememo", "copy",
                                     "um",        "uh",       "erm",   "umm",  "hmm"};
    return words;
}

QStringList cleanTitleWords(const QString &text, const QSet<QString> &)
{
    static const QRegularExpression tempoToken = pattern(R"(^\d+bpm$)", true);

    QString t = text;
    // Regular expressions count "_" as a word character, so \b finds no boundary inside
    // "take_2021"; underscores must go before the date patterns run.
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (naming::holdsDecimalDigit(t)) // every date pattern holds a digit
        for (const QRegularExpression &date : datePatterns())
            t.replace(date, QStringLiteral(" "));
    t.replace(naming::newRecordingPattern(), QStringLiteral(" "));
    t = naming::blankBeforeDigitAfterLetters(naming::blankBeforeCapitalAfterSmall(t));

    // Cut at every character that is not a letter or digit and not ' # or +.
    QStringList pieces;
    QString piece;
    auto flush = [&] {
        // An apostrophe or "+" counts inside a piece but not at its ends, while "#" stays: "F#" is
        // kept and "'cause" becomes "cause". A piece made of apostrophes and pluses alone ends up
        // empty and is dropped.
        while (!piece.isEmpty() && (piece.front() == QLatin1Char('\'') || piece.front() == QLatin1Char('+')))
            piece.remove(0, 1);
        while (!piece.isEmpty() && (piece.back() == QLatin1Char('\'') || piece.back() == QLatin1Char('+')))
            piece.chop(1);
        if (!piece.isEmpty())
            pieces.append(piece);
        piece.clear();
    };
    for (const QString &c : characters(t)) {
        if (isLetterOrDigit(c) || c == QLatin1String("'") || c == QLatin1String("#") || c == QLatin1String("+"))
            piece += c;
        else
            flush();
    }
    flush();

    QStringList kept;
    for (const QString &p : pieces)
        if (!fillerWords().contains(p.toLower()))
            kept.append(p);
    // Runs after the fillers are gone, so "Blue 3 memo" loses "memo" and then "3". A title of
    // numbers alone ends as an empty list.
    while (!kept.isEmpty()) {
        const QStringList chars = characters(kept.last());
        if (!std::all_of(chars.begin(), chars.end(), isNumberCharacter))
            break;
        kept.removeLast();
    }
    QStringList result;
    QSet<QString> seen;
    for (const QString &p : kept) {
        if (tempoToken.match(p).hasMatch())
            continue;
        // Repeats are found without regard to case, and the first spelling wins.
        const QString lower = p.toLower();
        if (seen.contains(lower))
            continue;
        seen.insert(lower);
        // Pieces are never empty here, so first() has a character to return. Upper-casing can
        // change its length, so the rest is cut by the original size.
        const QString first = characters(p).first();
        result.append(first.toUpper() + p.mid(first.size()));
    }
    return result;
}

} // namespace vellory::TidyNamer
