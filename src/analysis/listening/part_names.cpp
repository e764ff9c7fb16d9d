/*
 * Reads song parts out of memo names and tidies the part names a user types. findPartNames()
 * searches the words of a name for the built-in parts, and findPartNamesCached() keeps its answers
 * for any thread. cleanPartName() folds typed text onto the built-in spelling, which matters
 * because partHeadings() and isOwnPartName() compare names with case. The last function runs
 * examples through both the cleaning and the grouping.
 */
#include "analysis/listening/part_names.h"

#include "analysis/listening/part_headings.h"
#include "songs/name_words.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace vellory {

const QStringList &builtInPartNames()
{
    static const QStringList names = {"Intro", "Verse", "Pre chorus", "Chorus", "Hook",
                                      "Bridge", "Riff", "Melody", "Outro"};
    return names;
}

namespace {

std::vector<qsizetype> placesOf(const QString &text, const QString &needle)
{
    std::vector<qsizetype> places;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(needle, from);
        if (at < 0)
            break;
        places.push_back(at);
        from = at + needle.size();
    }
    return places;
}

// The first `count` user-perceived characters of a text.
QString leftCharacters(const QString &text, int count)
{
    // Counts by grapheme, so a letter with a combining accent is one character and is not cut in
    // two. A text that ends before `count` is returned whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < count) {
        if (finder.toNextBoundary() < 0)
            return text;
        ++seen;
    }
    return text.left(finder.position());
}

} // namespace

QStringList findPartNames(const QString &name)
{
    // The needles below are lower case and the search minds case, so it relies on nameWords()
    // giving lower-case words. It looks for pieces of text, not whole words, so a part inside a
    // longer word counts too.
    const QString text = nameWords(name).join(QLatin1Char(' '));
    std::vector<qsizetype> preChorus = placesOf(text, QStringLiteral("prechorus"));
    const auto spaced = placesOf(text, QStringLiteral("pre chorus"));
    preChorus.insert(preChorus.end(), spaced.begin(), spaced.end());

    std::vector<std::pair<qsizetype, QString>> found;
    if (!preChorus.empty())
        found.emplace_back(*std::min_element(preChorus.begin(), preChorus.end()), QStringLiteral("Pre chorus"));

    for (const QString &part : builtInPartNames()) {
        if (part == QLatin1String("Pre chorus"))
            continue;
        const QString lower = part.toLower();
        const bool isChorus = part == QLatin1String("Chorus");
        qsizetype from = 0;
        while (true) {
            const qsizetype at = text.indexOf(lower, from);
            if (at < 0)
                break;
            // The "chorus" inside "prechorus" or "pre chorus" is not a chorus of its own.
            const bool insidePreChorus = isChorus && std::any_of(preChorus.begin(), preChorus.end(), [at](qsizetype f) {
                                             return f < at && at <= f + 4;
                                         });
            if (!insidePreChorus) {
                found.emplace_back(at, part);
                break;
            }
            from = at + 1;
        }
    }
    // Parts were found in built-in order; sorting by place gives them as the name has them, each
    // once, at its first place that counts.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    for (const auto &entry : found)
        names.append(entry.second);
    return names;
}

QStringList findPartNamesCached(const QString &name)
{
    static std::mutex mutex;
    static QHash<QString, QStringList> cache;
    {
        // The block ends this lock before the second one below is taken; the mutex is not
        // recursive, so holding both would hang.
        std::lock_guard lock(mutex);
        const auto it = cache.constFind(name);
        if (it != cache.cend())
            return it.value();
    }
    // Worked out without the lock, so other threads can go on reading. Two threads may work out
    // the same name at once; both reach the same list, and the later insert changes nothing.
    QStringList names = findPartNames(name);
    std::lock_guard lock(mutex);
    // Names of memos renamed or gone stay until the cache is full: then it starts again.
    constexpr qsizetype kMostNames = 50000;
    if (cache.size() >= kMostNames)
        cache.clear();
    cache.insert(name, names);
    return names;
}

QString cleanPartName(const QString &typed)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : typed) {
        // Any run of white space, line breaks included, ends a piece, so "  middle   eight \n"
        // becomes "middle eight".
        if (c.isSpace()) {
            if (!piece.isEmpty())
                pieces.append(std::exchange(piece, QString()));
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    const QString collapsed = pieces.join(QLatin1Char(' '));
    // The cut comes after the collapsing, so spare blanks do not use up the 24 characters. It can
    // fall just behind a blank, which the trimming below takes off.
    QString text = leftCharacters(collapsed, 24);
    qsizetype begin = 0, end = text.size();
    auto blankOrTab = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blankOrTab(text[begin]))
        ++begin;
    while (end > begin && blankOrTab(text[end - 1]))
        --end;
    text = text.mid(begin, end - begin);
    // Compared after the cut and trim, so "CHORUS" comes back as "Chorus" and is not taken for a
    // part of the user's own.
    for (const QString &part : builtInPartNames()) {
        if (text.compare(part, Qt::CaseInsensitive) == 0)
            return part;
    }
    if (text.compare(otherTakesName(), Qt::CaseInsensitive) == 0)
        return otherTakesName();
    return text;
}

const QStringList &fixedPartChoices()
{
    static const QStringList names = builtInPartNames() + QStringList{otherTakesName()};
    return names;
}

bool sectionsFromLabelsExamplesHold()
{
    using Parts = std::vector<std::optional<QString>>;
    const QString chorus = QStringLiteral("Chorus"), verse = QStringLiteral("Verse"), middle = QStringLiteral("Middle eight");
    const QString outro = QStringLiteral("Outro"), drop = QStringLiteral("Drop"), other = otherTakesName();
    const std::pair<const char *, const char *> cleaned[] = {
        {"  middle   eight \n", "middle eight"},
        {"CHORUS", "Chorus"},
        {"pre chorus", "Pre chorus"},
        {"other takes", "Other takes"},
        {"   ", ""},
        {"A section name that runs on far too long", "A section name that runs"},
    };
    const bool cleans = std::all_of(std::begin(cleaned), std::end(cleaned), [](const auto &example) {
        return cleanPartName(QString::fromUtf8(example.first)) == QString::fromUtf8(example.second);
    });
    if (!cleans || !isOwnPartName(middle) || isOwnPartName(chorus))
        return false;
    // The last example shows the whole order: "Chorus" before "Outro" as built in, then "Drop"
    // before "Middle eight" by name, and "Other takes" last for the memo without a part.
    const struct
    {
        Parts parts;
        bool byHand;
        std::optional<QStringList> headings;
    } grouped[] = {
        {{chorus, std::nullopt, std::nullopt}, false, std::nullopt},
        {{chorus, std::nullopt, std::nullopt}, true, QStringList{chorus, other}},
        {{chorus, chorus}, true, QStringList{chorus}},
        {{std::nullopt, std::nullopt}, false, std::nullopt},
        {{other, std::nullopt}, true, std::nullopt},
        {{chorus, verse, std::nullopt}, false, QStringList{verse, chorus, other}},
        {{middle, outro, chorus, drop, std::nullopt}, true, QStringList{chorus, outro, drop, middle, other}},
    };
    return std::all_of(std::begin(grouped), std::end(grouped),
                       [](const auto &example) { return partHeadings(example.parts, example.byHand) == example.headings; });
}

} // namespace vellory
