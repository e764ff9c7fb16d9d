#include "platform/spell/spell_checker.h"

#include "platform/logger.h"

#include <QFileInfo>
#include <hunspell/hunspell.hxx>
#include <mutex>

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
        std::vector<std::string> suggestions;
        {
            std::lock_guard lock(m_mutex);
            suggestions = m_hunspell.suggest(word.toStdString());
        }
        const QString lower = word.toLower();
        for (const std::string &s : suggestions) {
            const QString text = QString::fromStdString(s);
            if (text.isEmpty() || text.toLower() == lower || text.contains(QLatin1Char(' ')) ||
                text.contains(QLatin1Char('-')))
                continue;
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
