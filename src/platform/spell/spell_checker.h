#pragma once
// The machine's spell checker, asked about single words of memo titles.
#include <QString>
#include <memory>
#include <optional>

namespace vellory {

class SpellChecker
{
public:
    virtual ~SpellChecker() = default;
    // True when the word holds no misspelling.
    virtual bool isSpeltRight(const QString &word) = 0;
    // The correction of a misspelt word: a word one slip away from it (a letter changed,
    // added or dropped, or two neighbours swapped), or nothing when no word is that near.
    // Run-together and garbled words are never "corrected" into unrelated ones.
    virtual std::optional<QString> correction(const QString &word) = 0;
};

// The English checker: Hunspell with the en_US dictionary of `folder`. Thread-safe (one
// lock around the dictionary). When the dictionary is missing or unreadable it logs one line
// and answers as a checker that knows no word: nothing is spelt right, nothing is corrected.
std::shared_ptr<SpellChecker> makeEnglishSpellChecker(const QString &folder = QStringLiteral("/usr/share/hunspell"));

} // namespace vellory
