#pragma once
// The spell checker's answers about single title words, remembered for the life of the
// process so that naming a library asks the checker at most once per distinct word.
// Any thread: one lock guards both maps and is never held while the checker is asked.
#include <QString>
#include <memory>
#include <optional>

namespace vellory {
class SpellChecker;
}

namespace vellory::SpellMemo {

// A remembered correction question: the correction, or nothing (spelt right, or misspelt
// with no correction offered).
struct Fix
{
    std::optional<QString> value;
};

// The checker's correction of a misspelt word, or nothing; keyed by the word exactly as
// asked (case-sensitive).
std::optional<QString> fix(const QString &word);
// The remembered answer for the word, or nothing when it was never asked.
std::optional<Fix> cachedFix(const QString &word);
// The remembered English-word answer, or nothing when it was never asked.
std::optional<bool> cachedWordCheck(const QString &word);
// Stores an English-word answer (replacing any earlier one).
void storeWordCheck(const QString &word, bool english);

// The checker behind both questions: the machine's English one, made on first use.
std::shared_ptr<SpellChecker> checker();
// Swaps the checker and forgets every remembered answer (tests and benchmarks).
void useChecker(std::shared_ptr<SpellChecker> checker);
// Forgets every remembered answer, keeping the checker.
void forgetAnswers();

} // namespace vellory::SpellMemo
