/*
 * Decides whether a memo name is messy, and of which kind, and offers the comparisons that the
 * renaming rules need. classify runs its tests from the cheapest sign to the word-by-word check in
 * isJumbled, and the first that applies settles the answer. The splitter handed in matters to that
 * last check alone. Most name tests compare lower-cased words or squashed text, so case, blanks
 * and punctuation do not count.
 */
#include "songs/wild_names.h"

#include "songs/known_words.h"
#include "songs/naming_text.h"
#include "songs/title_key.h"

namespace vellory::WildNames {

namespace {

QString lowerSquash(const QString &text) { return squash(text.toLower()); }

// Marks, digits and apostrophes fail the test as capitals do, and so does an empty word.
bool allLowerLetters(const QString &word)
{
    if (word.isEmpty())
        return false;
    for (const char32_t c : naming::codePoints(word))
        if (!naming::isLowerCaseLetter(c))
            return false;
    return true;
}

QStringList lowered(const QStringList &words)
{
    QStringList out;
    for (const QString &w : words)
        out.append(w.toLower());
    return out;
}

} // namespace

QString rawValue(Kind kind)
{
    switch (kind) {
    case Kind::plain:
        return QStringLiteral("plain");
    case Kind::place:
        return QStringLiteral("place");
    case Kind::date:
        return QStringLiteral("date");
    case Kind::jumbled:
        return QStringLiteral("jumbled");
    }
    return {};
}

// Compares against rawValue, so the texts are spelt in one place; unknown text gives nothing.
std::optional<Kind> kindFromRaw(const QString &raw)
{
    for (const Kind k : {Kind::plain, Kind::place, Kind::date, Kind::jumbled})
        if (raw == rawValue(k))
            return k;
    return std::nullopt;
}

QStringList words(const QString &text)
{
    QStringList out;
    QString word;
    for (const char32_t c : naming::codePoints(TidyNamer::spaceOutCamelCase(text))) {
        if (naming::isAlphanumeric(c)) {
            word += naming::fromCodePoint(c);
        } else if (!word.isEmpty()) {
            out.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        out.append(word);
    return out;
}

QString squash(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : naming::codePoints(text))
        if (naming::isAlphanumeric(c))
            out += naming::fromCodePoint(c);
    return out;
}

// Two names without any letter or number both squash to empty text and so count as the same.
bool sameSquashed(const QString &a, const QString &b) { return lowerSquash(a) == lowerSquash(b); }

// The counter needs a blank or underscore before it: "Sunset 2" and "sunset_2" both give "sunset",
// while "Sunset2" gives "sunset2".
QString tidyKey(const QString &name)
{
    static const QRegularExpression counter = naming::pattern(QStringLiteral(R"([\s_]+\d+$)"), false);
    return lowerSquash(QString(name).remove(counter));
}

bool isUnderscoreJoined(const QString &name)
{
    for (const QChar c : name)
        if (c.isSpace())
            return false;
    const QStringList pieces = name.split(QLatin1Char('_'));
    if (pieces.size() < 2)
        return false;
    // An empty piece fails, so a leading, trailing or doubled underscore rules the name out.
    for (const QString &piece : pieces) {
        const std::u32string points = naming::codePoints(piece);
        if (points.empty() || !(naming::isLetter(points.front()) || naming::isNumber(points.front())))
            return false;
    }
    return true;
}

std::optional<Kind> classify(const QString &name, bool isPlace, const QSet<QString> &keep,
                             const TidyNamer::Splitter &splitter)
{
    // Counts with the plain words and not with `splitter`, so spelling fixes have no say in
    // whether a name is plain.
    QStringList remaining;
    for (const QString &chunk : TidyNamer::titleChunks(name))
        for (const QString &w : TidyNamer::chunkWords(chunk, keep, false))
            if (!naming::wholeNumber(w, true))
                remaining.append(w);
    if (!TidyNamer::hasThreeLetters(remaining))
        return Kind::plain;
    // Comes before the place and date tests, so an underscore-joined name with enough letters is
    // tidy even when `isPlace` is set.
    if (isUnderscoreJoined(name))
        return std::nullopt;
    // Place wins over date when a name is both.
    if (isPlace || TidyNamer::looksLikeStreet(remaining))
        return Kind::place;
    if (naming::holdsDate(name))
        return Kind::date;
    if (isJumbled(name, keep, splitter))
        return Kind::jumbled;
    return std::nullopt;
}

std::optional<Kind> kind(const QString &name, bool isPlace, const QSet<QString> &keep)
{
    static const TidyNamer::Splitter plain = TidyNamer::plainSplitter();
    return classify(name, isPlace, keep, plain);
}

std::optional<Kind> kindLooseSplit(const QString &name, bool isPlace, const QSet<QString> &keep)
{
    static const TidyNamer::Splitter fixing = TidyNamer::fixingSplitter();
    return classify(name, isPlace, keep, fixing);
}

// True needs at least one word that the splitter changed, and a single unknown word or far-off
// correction makes the whole name not jumbled. A name whose words all come back unchanged is
// therefore not jumbled.
bool isJumbled(const QString &name, const QSet<QString> &keep, const TidyNamer::Splitter &splitter)
{
    bool answer = false;
    for (const QString &chunk : TidyNamer::titleChunks(name)) {
        for (const QString &word : words(chunk)) {
            // Words with capitals or digits and filler words are passed over; they count neither
            // for nor against.
            if (!allLowerLetters(word) || TidyNamer::fillerWords().contains(word))
                continue;
            const QStringList pieces = lowered(splitter(word, keep, false));
            if (pieces.isEmpty())
                continue;
            if (pieces == QStringList{word}) {
                if (!isKnownWord(word, keep))
                    return false;
            } else if (pieces.size() == 1) {
                // One edit is taken as a slip, so "melodyy" corrected to "melody" passes; two or
                // more edits end the check with false.
                if (editDistance(word, pieces[0]) >= 2)
                    return false;
                answer = true;
                if (!isKnownWord(pieces[0], keep))
                    return false;
            } else {
                // Split into several words: this counts as jumbled without looking the parts up.
                answer = true;
            }
        }
    }
    return answer;
}

bool repeatsItself(const QString &name)
{
    if (name.contains(QLatin1Char('_'))) {
        QSet<QString> piecesSeen, wordsSeen;
        for (const QString &piece : name.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
            const QString lower = piece.toLower();
            // Pieces without a letter may repeat, so "2_2" is no repetition.
            if (piecesSeen.contains(lower) && naming::hasLetter(piece))
                return true;
            piecesSeen.insert(lower);
            QStringList letterWords;
            for (const QString &w : words(piece))
                if (naming::hasLetter(w))
                    letterWords.append(w.toLower());
            // The words of a piece are checked before they are added, so a repeat inside one piece
            // does not count: "love love_big" passes, "love_big love" is a repetition.
            for (const QString &w : letterWords)
                if (wordsSeen.contains(w))
                    return true;
            for (const QString &w : letterWords)
                wordsSeen.insert(w);
        }
        return false;
    }
    // Without underscores just the part words are watched; other words may come twice.
    QSet<QString> seen;
    for (const QString &w : lowered(words(name))) {
        if (!TidyNamer::partWords().contains(w))
            continue;
        if (seen.contains(w))
            return true;
        seen.insert(w);
    }
    return false;
}

bool holdsSongName(const QString &name, const std::optional<QString> &song)
{
    // With no song, or one without letters and numbers, there is nothing to miss, so the answer is
    // true.
    if (!song || lowerSquash(*song).isEmpty())
        return true;
    const QString songKey = lowerSquash(*song);
    if (name.contains(QLatin1Char('_'))) {
        // The first piece has to be the whole song name: "Sunset_verse" holds "Sunset", "Sunset
        // Road_verse" does not. A name of underscores alone yields an empty text, which cannot
        // equal the key.
        const QStringList pieces = name.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        return lowerSquash(pieces.value(0)) == songKey;
    }
    const QStringList nameWords = lowered(words(name));
    const QStringList songWords = lowered(words(*song));
    if (!songWords.isEmpty() && nameWords.mid(0, songWords.size()) == songWords)
        return true;
    // Catches other spacing, such as "sun set" for "Sunset"; being a plain prefix test, it also
    // accepts "Sunsets".
    return lowerSquash(name).startsWith(songKey);
}

} // namespace vellory::WildNames
