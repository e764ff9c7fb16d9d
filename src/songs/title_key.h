#pragma once
// The text rules that read memo titles: the leading key that gathers titles into a would-be
// song, and the song name a set of titles share. Pure functions, callable from any thread.
// Words come from nameWords (name_words.h): lower case, never empty.
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

// The 13 words that make no key on their own and join the word after them.
const QSet<QString> &smallLeadWords();
// The 10 words, in order, that describe a take rather than name a song.
const QStringList &takeWords();

// The leading key of a title's words: one word, or a small word and the next joined by
// one blank; nothing for no words, a small word alone, or "new recording …".
std::optional<QString> leadWord(const QStringList &words);

// Optimal-string-alignment distance, counted in characters.
int editDistance(const QString &a, const QString &b);

// One of the take words, allowing for small typing errors in the longer ones.
bool isTakeWord(const QString &word);

// The words without trailing counters, version marks ("v" "2") and take words, keeping at
// least one word (two when the first is a small word).
QStringList trimTrailingWords(QStringList words);

// The words that name the song in a title: those before the first "_" when they are enough.
QStringList titleWords(const QString &title);

// The longest run of leading words that all the lists share; nothing for no lists.
QStringList commonPrefix(const QList<QStringList> &lists);

// Each word with its first character upper-cased, joined by single blanks.
QString titleCased(const QStringList &words);

// The song name the titles share, by the first-piece rule, trimmed and title-cased.
QString commonNameKey(const QStringList &titles);
// As commonNameKey, reading every title whole (the naming rules before version 3).
QString wholeTitleNameKey(const QStringList &titles);
// The title-cased leading words that all whole titles share, untrimmed.
QString commonLeadingWords(const QStringList &titles);

} // namespace vellory
