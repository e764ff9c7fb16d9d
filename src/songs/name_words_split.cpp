// NameWords: the split that keeps each word's characters and case, and the re-casing,
// name swapping and song matching built on it.
#include "songs/name_words.h"

#include "songs/text_order.h"

#include <unicode/uchar.h>

namespace vellory::NameWords {

namespace {

// Tests one UTF-16 unit. The listed separators each fit in one unit, so a cut made here can't
// divide a surrogate pair.
bool isSeparator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'_' || u == u'-' || u == 0x2013 || u == 0x2014 || c.isSpace();
}

char32_t firstScalar(const QString &character)
{
    if (character.isEmpty())
        return 0;
    // A surrogate without its partner falls through and is returned as its own unit value.
    if (character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

bool isSingleScalar(const QString &character)
{
    return character.size() == 1 || (character.size() == 2 && character[0].isHighSurrogate());
}

// A character of several scalars, such as a letter with a combining accent, is judged by
// converting its case. The second comparison keeps out text that has no case, which would equal
// its own upper-case form.
bool isUpperCase(const QString &character)
{
    if (isSingleScalar(character))
        return u_isUUppercase(UChar32(firstScalar(character)));
    return character.toUpper() == character && character.toLower() != character;
}

bool isLetterKind(Kind kind) { return kind == Kind::lower || kind == Kind::upper; }

QStringList lowered(const QStringList &words)
{
    QStringList out;
    out.reserve(words.size());
    for (const QString &w : words)
        out.append(w.toLower());
    return out;
}

// Compares all of `b` with the words of `a` starting at `from`; too few words left is a plain
// mismatch, which also keeps the index in range.
bool sameWords(const QStringList &a, qsizetype from, const QStringList &b)
{
    if (a.size() - from < b.size())
        return false;
    for (qsizetype i = 0; i < b.size(); ++i)
        if (!sameText(a[from + i], b[i]))
            return false;
    return true;
}

// The first character upper-cased, the rest kept.
QString firstUpper(const QString &word)
{
    // Works on a whole user-perceived character, so a letter and its combining accent are
    // upper-cased together.
    const QStringList chars = characters(word);
    if (chars.isEmpty())
        return word;
    return chars.first().toUpper() + word.mid(chars.first().size());
}

} // namespace

bool isSign(const QString &character)
{
    for (const uint point : character.toUcs4()) {
        const UChar32 c = UChar32(point);
        if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION))
            return true;
        // ASCII digits, "#" and "*" carry the emoji property as well; the lower bound keeps them
        // from counting as signs.
        if (point > 0x2000 && u_hasBinaryProperty(c, UCHAR_EMOJI))
            return true;
        if (u_charType(c) == U_OTHER_SYMBOL)
            return true;
    }
    return false;
}

// The first scalar decides between digit and letter, so a keycap emoji, which starts with an ASCII
// digit, is a digit and not a sign. The numeric test also takes in characters such as "½".
Kind kindOf(const QString &character)
{
    const UChar32 first = UChar32(firstScalar(character));
    if (u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE)
        return Kind::digit;
    // Letters without case, as in Chinese or Arabic, end up as lower, so the lower-case rules of
    // splitByKind apply to them.
    if (u_isUAlphabetic(first))
        return isUpperCase(character) ? Kind::upper : Kind::lower;
    return isSign(character) ? Kind::sign : Kind::mark;
}

QStringList chunks(const QString &name)
{
    QStringList out;
    qsizetype start = 0;
    // Runs one step past the end so that the last chunk is closed like the others. Two separators
    // in a row leave `i` equal to `start`, and no empty chunk is added.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i == name.size() || isSeparator(name[i])) {
            if (i > start)
                out.append(name.mid(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Walks the characters once and decides before each whether a word ends there. `lastCut` is the
// start of the current word, and the backward counts stop at it, so earlier words don't affect the
// decision. Nothing is dropped: the words put together give the chunk again.
QStringList splitByKind(const QString &chunk)
{
    const QStringList chars = characters(chunk);
    const qsizetype n = chars.size();
    if (n == 0)
        return {};
    std::vector<Kind> kinds;
    kinds.reserve(size_t(n));
    // kinds[i] belongs to chars[i]; the index arithmetic below relies on the two staying aligned.
    for (const QString &c : chars)
        kinds.push_back(kindOf(c));

    QStringList words;
    qsizetype lastCut = 0;
    auto wordBetween = [&](qsizetype from, qsizetype to) {
        QString word;
        for (qsizetype j = from; j < to; ++j)
            word += chars[j];
        return word;
    };
    for (qsizetype i = 1; i < n; ++i) {
        const Kind p = kinds[size_t(i - 1)];
        const Kind c = kinds[size_t(i)];
        bool cut = false;
        if (p == Kind::digit && c == Kind::upper) {
            // One capital isn't enough, a lower-case letter must follow it. "14MAPLE" therefore
            // stays whole, like "2D".
            cut = i + 1 < n && kinds[size_t(i + 1)] == Kind::lower; // 14Maple cuts, 2D stays
        } else if (p == Kind::digit && c == Kind::lower) {
            qsizetype run = 0;
            while (i + run < n && kinds[size_t(i + run)] == Kind::lower)
                ++run;
            cut = run >= 3; // 92bpm cuts; 3rd, 70s, 2x stay
        } else if (isLetterKind(p) && c == Kind::digit) {
            // Counts the letters just before the digit within the current word. In "ChorusV2" the
            // cut before V has moved `lastCut`, so the count is 1 and V2 stays; counted from the
            // chunk's start it would be 7 and cut.
            qsizetype run = 0;
            while (i - 1 - run >= lastCut && isLetterKind(kinds[size_t(i - 1 - run)]))
                ++run;
            cut = run >= 2; // Verse2 cuts, V2 stays
        } else if (p == Kind::lower && c == Kind::upper) {
            qsizetype run = 0;
            while (i - 1 - run >= lastCut && kinds[size_t(i - 1 - run)] == Kind::lower)
                ++run;
            if (run >= 2) {
                cut = true;
            } else if (run == 1) {
                // A single lower-case letter before the capital cuts only after a digit. In
                // "70sVibe" the s is at 2 with a digit at 1, so it cuts; in "DnB" a capital comes
                // before the n. The `start > lastCut` test comes first because "iPhone" has
                // nothing before its i.
                const qsizetype start = i - 1;
                cut = start > lastCut && kinds[size_t(start - 1)] == Kind::digit; // 70sVibe cuts; iPhone, DnB stay
            }
        } else {
            // Other changes cut only on entering or leaving a run of signs. Punctuation stays
            // attached, which keeps "don't" and "(demo)" whole, and so does a capital followed by
            // lower case.
            cut = (p == Kind::sign) != (c == Kind::sign);
        }
        if (cut) {
            words.append(wordBetween(lastCut, i));
            lastCut = i;
        }
    }
    // The text after the last cut is still open here, and holds at least one character because `n`
    // isn't 0.
    words.append(wordBetween(lastCut, n));
    return words;
}

QStringList words(const QString &name)
{
    QStringList out;
    for (const QString &chunk : chunks(name))
        out.append(splitByKind(chunk));
    return out;
}

QString restyle(const QString &name, NamingScheme scheme)
{
    switch (scheme) {
    case NamingScheme::songPartKeyBPM: {
        QStringList styled;
        for (const QString &chunk : chunks(name)) {
            // chunks drops empty pieces, so there is a first character to take. A chunk that
            // starts with a digit, sign or capital is kept as it is.
            const QString first = characters(chunk).first();
            styled.append(kindOf(first) == Kind::lower ? first.toUpper() + chunk.mid(first.size()) : chunk);
        }
        return styled.join(QLatin1Char('_'));
    }
    case NamingScheme::plainWords:
        return words(name).join(QLatin1Char(' '));
    case NamingScheme::lowercase:
        return lowered(words(name)).join(QLatin1Char('-'));
    }
    // Reached only by a value that matches none of the cases above; the name is then returned
    // unchanged.
    return name;
}

// Matches on lower-cased words but replaces by position in the original title, so the text on both
// sides of the old name keeps its case and separators. This finds the name however it is joined:
// "Harbour70s" and "Harbour_70s" both match "Harbour 70s".
std::optional<QString> swapSongName(const QString &title, const QString &oldName, const QString &newName)
{
    const QStringList oldWords = lowered(words(oldName));
    const QStringList newWords = words(newName);
    if (oldWords.isEmpty() || newWords.isEmpty())
        return std::nullopt;

    const QStringList titleWords = words(title);
    QList<std::pair<qsizetype, qsizetype>> ranges; // start, end of each word in the title
    qsizetype from = 0;
    for (const QString &word : titleWords) {
        const qsizetype at = title.indexOf(word, from, Qt::CaseSensitive);
        if (at < 0)
            return std::nullopt;
        ranges.append({at, at + word.size()});
        // The search goes on after the word just found, so a repeated word gets its own position:
        // "Bye Bye" gives 0 to 3 and 4 to 7.
        from = at + word.size();
    }
    const QStringList titleLower = lowered(titleWords);
    const qsizetype m = oldWords.size();
    qsizetype match = -1;
    // Takes the first place where the old name fits; a later one stays in the title. If the old
    // name has more words than the title, the loop doesn't run.
    for (qsizetype i = 0; i + m <= titleLower.size(); ++i) {
        if (sameWords(titleLower, i, oldWords)) {
            match = i;
            break;
        }
    }
    if (match < 0)
        return std::nullopt;

    const qsizetype start = ranges[match].first;
    const qsizetype end = ranges[match + m - 1].second;
    const QString stretch = title.mid(start, end - start);
    // A stretch without letters equals its own lower case and counts as lower, so upper is tested
    // only after that.
    const bool allLower = stretch.toLower() == stretch;
    const bool allUpper = !allLower && stretch.toUpper() == stretch;

    QString joiner;
    if (m >= 2) {
        // An old name of several words lends the text between its first two words, which may be
        // empty, as in "Harbour70s".
        joiner = title.mid(ranges[match].second, ranges[match + 1].first - ranges[match].second);
    } else {
        bool found = false;
        for (qsizetype i = 0; i + 1 < ranges.size(); ++i) {
            const QString gap = title.mid(ranges[i].second, ranges[i + 1].first - ranges[i].second);
            if (!gap.isEmpty()) {
                joiner = gap;
                found = true;
                break;
            }
        }
        // With no separator anywhere, a title that is just the old name gets a blank ("Harbour" to
        // "Keep Falling"), while a run-together one gets none ("HarbourVerse" to
        // "KeepFallingVerse").
        if (!found)
            joiner = titleWords.size() < 2 ? QStringLiteral(" ") : QString();
    }

    QStringList recased;
    for (const QString &word : newWords) {
        if (allLower)
            recased.append(word.toLower());
        else if (allUpper)
            recased.append(word.toUpper());
        else if (joiner.isEmpty())
            recased.append(firstUpper(word));
        else
            recased.append(word);
    }
    const QString result = title.left(start) + recased.join(joiner) + title.mid(end);
    if (result == title)
        return std::nullopt;
    return result;
}

// Length is counted in words, not characters. The name has to match from the title's first word,
// so a song named later in the title isn't found.
std::optional<QUuid> songInTitle(const QString &title, const QList<std::pair<QUuid, QString>> &songs)
{
    const QStringList titleWords = lowered(words(title));
    if (titleWords.isEmpty())
        return std::nullopt;
    std::optional<QUuid> best;
    qsizetype bestLength = 0;
    bool tied = false;
    for (const auto &[id, name] : songs) {
        const QStringList songWords = lowered(words(name));
        if (songWords.isEmpty())
            continue;
        // Counted without separators, so "A B" has 2 characters and is passed over.
        if (characters(songWords.join(QString())).size() < 3)
            continue;
        if (songWords == QStringList{QStringLiteral("new"), QStringLiteral("song")})
            continue;
        const qsizetype n = songWords.size();
        if (titleWords.size() < n || !sameWords(titleWords, 0, songWords))
            continue;
        // A longer match also clears a tie between shorter ones. The same id listed twice is no
        // tie, since `best != id` fails for it.
        if (n > bestLength) {
            best = id;
            bestLength = n;
            tied = false;
        } else if (n == bestLength && best != id) {
            tied = true;
        }
    }
    if (tied)
        return std::nullopt;
    return best;
}

} // namespace vellory::NameWords
