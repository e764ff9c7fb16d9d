#include "platform/spell/spell_checker.h"

#include "platform/logger.h"

#include <QFileInfo>
#include <hunspell/hunspell.hxx>
#include <mutex>
#include <string>
#include <vector>

namespace vellory {

namespace {

// Hunspell cuts words at this length anyway; longer ones are never words.
constexpr qsizetype kLongestWord = 100;

// Words the dictionary is never asked about: empty, too long, or holding control
// characters, NUL or unpaired surrogates (which do not survive the trip to UTF-8).
bool askable(const QString &word)
{
    if (word.isEmpty() || word.size() > kLongestWord)
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= word.size() || !word[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// Words up to this many characters may take a correction from the suggestion list.
constexpr size_t kLongestSuggestedWord = 8;

// The spellings one slip away from a word, likeliest slip first: a contraction's missing
// apostrophe ("dont" is "don't" before it is "dot"), two neighbours swapped, a letter too
// many, a wrong letter, a letter missing. Letters put in are lower-case a-z and the
// apostrophe; a letter is never swapped for its own other case. Each spelling comes once
// (runs of one letter would repeat them).
std::vector<std::u32string> spellNearSpellings(const std::u32string &word)
{
    static constexpr char32_t kSpellLetters[] = U"abcdefghijklmnopqrstuvwxyz'";
    static const std::u32string kContractionEnds[] = {U"n't", U"'s", U"'ll", U"'re", U"'ve", U"'d", U"'m"};
    const size_t n = word.size();
    std::vector<std::u32string> out;
    out.reserve(n * 56 + 32);
    const auto inserted = [&word](size_t at, char32_t c) { return word.substr(0, at) + c + word.substr(at); };
    for (const std::u32string &end : kContractionEnds) {
        // The ending as typed without its apostrophe, after at least two letters ("choruss"
        // is a doubled letter, not "chorus's").
        std::u32string typed = end;
        typed.erase(typed.find(U'\''), 1);
        const size_t at = n - typed.size() + (end.front() == U'n' ? 1 : 0);
        if (n < typed.size() + 2 || word.compare(n - typed.size(), typed.size(), typed) != 0 ||
            word[n - typed.size() - 1] == typed.front())
            continue;
        out.push_back(inserted(at, U'\''));
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        if (word[i] == word[i + 1])
            continue;
        std::u32string swapped = word;
        std::swap(swapped[i], swapped[i + 1]);
        out.push_back(std::move(swapped));
    }
    for (size_t i = 0; i < n && n > 1; ++i)
        if (i == 0 || word[i] != word[i - 1])
            out.push_back(word.substr(0, i) + word.substr(i + 1));
    for (size_t i = 0; i < n; ++i)
        for (const char32_t *c = kSpellLetters; *c != U'\''; ++c) {
            if (*c == QChar::toLower(word[i]))
                continue;
            std::u32string changed = word;
            changed[i] = *c;
            out.push_back(std::move(changed));
        }
    for (size_t i = 0; i <= n; ++i)
        for (const char32_t *c = kSpellLetters; *c; ++c)
            if (i == 0 || word[i - 1] != *c)
                out.push_back(inserted(i, *c));
    return out;
}

// One letter changed, added or dropped, or two neighbours swapped, turns `a` into `b`.
bool spellOneEditApart(const std::u32string &a, const std::u32string &b)
{
    const std::u32string &longer = a.size() >= b.size() ? a : b;
    const std::u32string &shorter = a.size() >= b.size() ? b : a;
    if (longer.size() - shorter.size() > 1)
        return false;
    size_t i = 0;
    while (i < shorter.size() && longer[i] == shorter[i])
        ++i;
    if (longer.size() != shorter.size())
        return longer.compare(i + 1, std::u32string::npos, shorter, i) == 0;
    if (i == longer.size())
        return true;
    if (longer.compare(i + 1, std::u32string::npos, shorter, i + 1) == 0)
        return true;
    return i + 1 < longer.size() && longer[i] == shorter[i + 1] && longer[i + 1] == shorter[i] &&
           longer.compare(i + 2, std::u32string::npos, shorter, i + 2) == 0;
}

class HunspellChecker final : public SpellChecker
{
public:
    HunspellChecker(const QString &aff, const QString &dic)
        : m_hunspell(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData())
    {
    }

    bool isSpeltRight(const QString &word) override
    {
        if (!askable(word))
            return false;
        const std::string utf8 = word.toStdString();
        std::lock_guard lock(m_mutex);
        return m_hunspell.spell(utf8);
    }

    std::optional<QString> correction(const QString &word) override
    {
        if (!askable(word))
            return std::nullopt;
        const std::u32string points = word.toStdU32String();
        for (const std::u32string &candidate : spellNearSpellings(points)) {
            const std::string utf8 = QString::fromStdU32String(candidate).toStdString();
            std::lock_guard lock(m_mutex);
            if (m_hunspell.spell(utf8))
                return QString::fromStdU32String(candidate);
        }
        // The suggestion list is slow on long words and strays far from them; on short ones
        // it may still hold a near word the lower-case tries miss, such as a name that wants
        // its capital.
        if (points.size() > kLongestSuggestedWord)
            return std::nullopt;
        std::vector<std::string> suggestions;
        {
            std::lock_guard lock(m_mutex);
            suggestions = m_hunspell.suggest(word.toStdString());
        }
        const std::u32string lower = word.toLower().toStdU32String();
        for (const std::string &s : suggestions) {
            const QString text = QString::fromStdString(s);
            if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('-')))
                continue;
            const std::u32string near = text.toLower().toStdU32String();
            if (near != lower && spellOneEditApart(near, lower))
                return text;
        }
        return std::nullopt;
    }

private:
    std::mutex m_mutex;
    Hunspell m_hunspell;
};

class NoDictionary final : public SpellChecker
{
public:
    bool isSpeltRight(const QString &) override { return false; }
    std::optional<QString> correction(const QString &) override { return std::nullopt; }
};

bool readable(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() && info.size() > 0;
}

} // namespace

std::shared_ptr<SpellChecker> makeEnglishSpellChecker(const QString &folder)
{
    const QString aff = folder + QStringLiteral("/en_US.aff");
    const QString dic = folder + QStringLiteral("/en_US.dic");
    if (!readable(aff) || !readable(dic)) {
        appLogger().error("Spell checking is off: no English dictionary at %{public}s", folder);
        return std::make_shared<NoDictionary>();
    }
    return std::make_shared<HunspellChecker>(aff, dic);
}

} // namespace vellory
