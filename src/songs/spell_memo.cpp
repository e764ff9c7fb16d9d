/*
 * Answers spelling questions from two maps shared by the whole process, and turns to the checker
 * when fix finds no stored answer. The mutex is not recursive, so no function here may call
 * another that locks while holding it.
 */
#include "songs/spell_memo.h"

#include "platform/spell/spell_checker.h"

#include <QHash>
#include <mutex>

namespace vellory::SpellMemo {

namespace {

struct Memo
{
    std::mutex lock;
    QHash<QString, Fix> fixes;
    QHash<QString, bool> wordChecks;
    std::shared_ptr<SpellChecker> checker;
};

Memo &memo()
{
    // Made on the first call; C++ makes that safe when several threads arrive together.
    static Memo m;
    return m;
}

} // namespace

std::shared_ptr<SpellChecker> checker()
{
    Memo &m = memo();
    {
        std::lock_guard guard(m.lock);
        if (m.checker)
            return m.checker;
    }
    // Made outside the lock: loading the dictionary takes a while.
    std::shared_ptr<SpellChecker> made = makeEnglishSpellChecker();
    std::lock_guard guard(m.lock);
    // Another thread may have stored a checker meanwhile; the first one stored stays and this one
    // is dropped, so all callers share it.
    if (!m.checker)
        m.checker = std::move(made);
    return m.checker;
}

void useChecker(std::shared_ptr<SpellChecker> checker)
{
    Memo &m = memo();
    std::lock_guard guard(m.lock);
    // After a null checker, the next call of checker() makes the English one.
    m.checker = std::move(checker);
    m.fixes.clear();
    m.wordChecks.clear();
}

void forgetAnswers()
{
    Memo &m = memo();
    std::lock_guard guard(m.lock);
    m.fixes.clear();
    m.wordChecks.clear();
}

std::optional<Fix> cachedFix(const QString &word)
{
    Memo &m = memo();
    std::lock_guard guard(m.lock);
    const auto it = m.fixes.constFind(word);
    if (it == m.fixes.constEnd())
        return std::nullopt;
    // Copied out while the lock is held, as a later insert could invalidate the iterator.
    return *it;
}

std::optional<bool> cachedWordCheck(const QString &word)
{
    Memo &m = memo();
    std::lock_guard guard(m.lock);
    const auto it = m.wordChecks.constFind(word);
    if (it == m.wordChecks.constEnd())
        return std::nullopt;
    return *it;
}

void storeWordCheck(const QString &word, bool english)
{
    Memo &m = memo();
    std::lock_guard guard(m.lock);
    m.wordChecks.insert(word, english);
}

std::optional<QString> fix(const QString &word)
{
    // A hit may hold no correction, and that too is an answer, so the checker is not asked again.
    if (const std::optional<Fix> known = cachedFix(word))
        return known->value;
    const std::shared_ptr<SpellChecker> speller = checker();
    Fix answer;
    if (!speller->isSpeltRight(word))
        answer.value = speller->correction(word);
    Memo &m = memo();
    std::lock_guard guard(m.lock);
    m.fixes.insert(word, answer);
    return answer.value;
}

} // namespace vellory::SpellMemo
