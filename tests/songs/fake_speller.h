#pragma once
// A spell checker that knows a few English words and a few corrections, counting how often
// it is asked; the naming tests run against it so their results never depend on the
// machine's dictionary.
#include "platform/spell/spell_checker.h"
#include "songs/spell_memo.h"

#include <QHash>
#include <QSet>
#include <atomic>
#include <gtest/gtest.h>

namespace vellory::testing {

class FakeSpeller : public SpellChecker
{
public:
    QSet<QString> english{"snappy", "rhythm", "walk", "home", "idea", "riff", "chorus"};
    QHash<QString, QString> corrections{{"rhtyhm", "rhythm"}};
    std::atomic<int> checks = 0;
    std::atomic<int> correctionsAsked = 0;

    bool isSpeltRight(const QString &word) override
    {
        ++checks;
        return english.contains(word.toLower());
    }
    std::optional<QString> correction(const QString &word) override
    {
        ++correctionsAsked;
        const auto it = corrections.constFind(word);
        if (it == corrections.constEnd())
            return std::nullopt;
        return *it;
    }
};

// Installs a fresh fake speller (and an empty memo) for each test; the machine's own
// checker comes back on the next first use.
class NamingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        speller = std::make_shared<FakeSpeller>();
        SpellMemo::useChecker(speller);
    }
    void TearDown() override { SpellMemo::useChecker(nullptr); }

    std::shared_ptr<FakeSpeller> speller;
};

} // namespace vellory::testing
