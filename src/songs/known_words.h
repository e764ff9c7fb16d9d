#pragma once
// Which words are real, and how a run of letters falls apart into words. Any thread: the
// word set is built once on first use and only read after; English-word answers are
// remembered in the spell memo.
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory::WildNames {

// About three thousand lower-case words from the compiled word texts.
const QSet<QString> &knownWords();

// A word of 5 to 48 ASCII letters that is neither known nor English, cut into known words
// by the cheapest cover (pieces keep the word's own case); nothing when no cover of two or
// more pieces exists.
std::optional<QStringList> splitRunTogether(const QString &word);

// Short words (under four characters), keep-words, known words and music words are known;
// any other word is known when the spell checker takes it as English.
bool isKnownWord(const QString &word, const QSet<QString> &keep);

// The spell checker finds no misspelling in the word; remembered per word.
bool isEnglishWord(const QString &word);

} // namespace vellory::WildNames
