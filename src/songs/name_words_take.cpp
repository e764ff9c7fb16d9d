// NameWords: the base and take number of a name, and a title's plain key without its counter.
#include "songs/name_words.h"

#include "songs/text_order.h"

#include <QRegularExpression>

namespace vellory::NameWords {

namespace {

// An optional sign and ASCII digits that fit in 64 bits.
std::optional<qint64> wholeNumber(const QString &word)
{
    qsizetype i = 0;
    if (i < word.size() && (word[i] == u'+' || word[i] == u'-'))
        ++i;
    if (i == word.size())
        return std::nullopt;
    // Digits of other scripts are refused here, so after this loop only a number too large for 64
    // bits can fail.
    for (qsizetype j = i; j < word.size(); ++j)
        if (word[j] < u'0' || word[j] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = word.toLongLong(&ok, 10); // toLongLong takes a leading "+" too
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

Take parseTake(const QString &name)
{
    QStringList list;
    for (const QString &w : words(name))
        list.append(w.toLower());

    const QString bpm = QStringLiteral("bpm");
    // words already cuts "92bpm" into 92 and bpm, so both spellings arrive alike. "Verse 92 bpm 3"
    // loses bpm at 2, then 92 at 1, leaving verse and 3. Without a number before it, "bpm" goes
    // alone.
    for (qsizetype at = list.indexOf(bpm); at >= 0; at = list.indexOf(bpm)) {
        list.removeAt(at);
        if (at > 0 && wholeNumber(list[at - 1]))
            list.removeAt(at - 1);
    }

    static const QRegularExpression key(QStringLiteral("^[a-g](#|b)?(maj|min|m|major|minor)$"));
    list.removeIf([](const QString &w) { return key.match(w).hasMatch(); });

    Take take;
    // Tested after tempo and key are gone: "3 Fmin" is down to one word by now, so 3 stays in the
    // base. A year such as 2025 has four characters and stays too.
    if (list.size() >= 2 && characters(list.last()).size() <= 3) {
        if (const std::optional<qint64> n = wholeNumber(list.last())) {
            take.number = *n;
            list.removeLast();
        }
    }
    take.base = list.join(QLatin1Char(' '));
    return take;
}

} // namespace vellory::NameWords

namespace vellory {

std::optional<QString> dropTrailingNumber(const QString &title)
{
    if (title.contains(QLatin1Char('_')))
        return std::nullopt;
    // Blanks are required before the digits, so "Idea4" and "12" keep theirs, and just one counter
    // goes: "Idea 4 5" gives "idea 4". The option lets \s and \d match beyond ASCII.
    static const QRegularExpression counter(QStringLiteral("\\s+\\d+$"), QRegularExpression::UseUnicodePropertiesOption);
    QString key = title;
    key.remove(counter);
    if (key.isEmpty())
        return std::nullopt;
    return key.toLower();
}

} // namespace vellory
