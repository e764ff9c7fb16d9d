/*
 * Turns a memo search text into a music style and the words left over. The text is lower-cased and
 * style names of several words are folded into one, then it is cut into words, and the first word
 * found in the alias table decides the style. The enum order ties the tables together: names are
 * picked by enum value, and the style list counts from zero up to the last value. The style list
 * and the alias table are built on first use and only read afterwards.
 */
#include "analysis/goodbits/style_query.h"

#include "platform/logger.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace vellory {

QString rawValue(MemoStyle style)
{
    // Indexed by the enum value, so the names must stand in the order of MemoStyle; a style put in
    // the middle of the enum needs its name at the same place here.
    static const char *const raw[] = {"country", "folk",  "rock",    "pop",        "soul",      "R&B",  "jazz",
                                      "blues",   "hip hop", "electronic", "classical", "funk", "ballad", "acoustic"};
    return QString::fromLatin1(raw[int(style)]);
}

const std::vector<MemoStyle> &allMemoStyles()
{
    static const std::vector<MemoStyle> all = [] {
        std::vector<MemoStyle> v;
        // The loop ends at acoustic, so acoustic has to stay the last value of the enum for the
        // list to be complete.
        for (int i = 0; i <= int(MemoStyle::acoustic); ++i)
            v.push_back(MemoStyle(i));
        return v;
    }();
    return all;
}

std::optional<MemoStyle> memoStyleFromRaw(const QString &raw)
{
    for (MemoStyle s : allMemoStyles())
        if (rawValue(s) == raw)
            return s;
    return std::nullopt;
}

const QHash<QString, MemoStyle> &memoStyleAliases()
{
    static const QHash<QString, MemoStyle> table{
        {"country", MemoStyle::country},    {"folk", MemoStyle::folk},         {"rock", MemoStyle::rock},
        {"pop", MemoStyle::pop},            {"soul", MemoStyle::soul},         {"rnb", MemoStyle::rnb},
        {"jazz", MemoStyle::jazz},          {"blues", MemoStyle::blues},       {"hiphop", MemoStyle::hipHop},
        {"rap", MemoStyle::hipHop},         {"electronica", MemoStyle::electronic}, {"edm", MemoStyle::electronic},
        {"electro", MemoStyle::electronic}, {"classical", MemoStyle::classical}, {"funk", MemoStyle::funk},
        {"funky", MemoStyle::funk},         {"ballad", MemoStyle::ballad},     {"ballads", MemoStyle::ballad},
        {"acoustic", MemoStyle::acoustic},  {"electronic", MemoStyle::electronic}};
    return table;
}

QString StyleQuery::normalized(const QString &text)
{
    static const std::pair<const char *, const char *> folds[] = {
        {"hip-hop", "hiphop"},      {"hip hop", "hiphop"}, {"rhythm and blues", "rnb"}, {"rhythm & blues", "rnb"},
        {"r & b", "rnb"},           {"r&b", "rnb"},        {"r and b", "rnb"},          {"r n b", "rnb"},
        {"r'n'b", "rnb"}};
    // The blanks at both ends let a name at the start or end of the text match the blank-framed
    // patterns below, while a name inside a longer word, as in "ship hop", is left alone.
    QString s = QLatin1Char(' ') + text.toLower() + QLatin1Char(' ');
    for (const auto &[from, to] : folds)
        s.replace(QLatin1Char(' ') + QLatin1String(from) + QLatin1Char(' '),
                  QLatin1Char(' ') + QLatin1String(to) + QLatin1Char(' '));
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype from = 0, to = s.size();
    while (from < to && blank(s[from]))
        ++from;
    while (to > from && blank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

std::optional<StyleQuery> StyleQuery::read(const QString &text)
{
    static const QRegularExpression splitter(QStringLiteral("[\\s,]+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    // Folding has to come before the split: "rhythm and blues" would otherwise fall into three
    // words and be read as blues.
    for (const QString &raw : normalized(text).split(splitter, Qt::SkipEmptyParts)) {
        qsizetype from = 0, to = raw.size();
        // Strips punctuation from the ends only, so "(jazz)" becomes "jazz"; a word that is all
        // punctuation is dropped.
        while (from < to && raw[from].isPunct())
            ++from;
        while (to > from && raw[to - 1].isPunct())
            --to;
        if (from < to)
            words.append(raw.mid(from, to - from));
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        const auto found = memoStyleAliases().constFind(words[i]);
        if (found == memoStyleAliases().cend())
            continue;
        // Copied before the word is removed from the list. The two folded words go back to a
        // readable form, so "Hip-Hop" gives "hip hop", while "edm" or "rap" stays as it is.
        QString typed = words[i];
        if (typed == QLatin1String("hiphop"))
            typed = QStringLiteral("hip hop");
        else if (typed == QLatin1String("rnb"))
            typed = QStringLiteral("r&b");
        // Only the deciding word goes; a second style word stays in the rest, so "slow jazz rock"
        // gives jazz with "slow rock".
        words.removeAt(i);
        return StyleQuery{*found, typed, words.join(QLatin1Char(' '))};
    }
    return std::nullopt;
}

bool StyleQuery::examplesHold()
{
    bool ok = true;
    // Logs a failed example and carries on, so one run reports all the failures.
    auto expect = [&](bool holds, const char *what) {
        if (!holds) {
            appLogger().error("Style query example failed: %{public}s", QString::fromLatin1(what));
            ok = false;
        }
    };
    auto styleOf = [](const char *text) -> std::optional<MemoStyle> {
        const auto q = read(QString::fromUtf8(text));
        return q ? std::optional(q->style) : std::nullopt;
    };
    expect(styleOf("country") == MemoStyle::country, "country");
    const auto country = read("Country ");
    expect(country && country->rest.isEmpty(), "Country with a blank");
    for (const char *t : {"hip hop", "hiphop", "Hip-Hop"})
        expect(styleOf(t) == MemoStyle::hipHop, t);
    for (const char *t : {"rnb", "R&B", "r and b"})
        expect(styleOf(t) == MemoStyle::rnb, t);
    const auto slow = read("slow jazz");
    expect(slow && slow->style == MemoStyle::jazz && slow->rest == QLatin1String("slow"), "slow jazz");
    // The start of a style word must not match: words are compared whole.
    expect(!read("coun"), "coun");
    expect(!read("Maria chorus"), "a name and a part");
    expect(!read(""), "empty");
    const auto hip = read("hip hop");
    expect(hip && hip->typed == QLatin1String("hip hop"), "hip hop typed");
    expect(styleOf("acoustic") == MemoStyle::acoustic, "acoustic");
    QSet<MemoStyle> named;
    for (MemoStyle s : memoStyleAliases())
        named.insert(s);
    // Fails when a style is added to the enum without a search word that leads to it.
    expect(named.size() == qsizetype(allMemoStyles().size()), "every style named");
    return ok;
}

} // namespace vellory
