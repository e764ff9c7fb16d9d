#pragma once
#include "analysis/listening/heard_word.h"
#include "analysis/listening/lyrics_file.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

class SongListing;

// A hook: a phrase of 2 to 5 words sung in at least two memos, offered as a song's name.
namespace HookFinder {

// Words with no content of their own (lower case, looked up exactly).
const QSet<QString> &smallWords();
// Common longer words with no content.
const QSet<QString> &fillerWords();
// Words a hook may not begin or end with.
const QSet<QString> &edgeWords();

// The hook of memos given in a meaningful order (each entry one memo's lines): the phrase
// sung in the most memos, then the longest, then the one met first; shown tidied. Nothing
// when no phrase is sung in two memos.
std::optional<QString> find(const QList<QList<HeardLine>> &memos);

// The shown form of a hook's heard words: punctuation trimmed from each word's ends, empty
// words dropped, each word capitalised, joined by single blanks ("holding on," → "Holding On").
QString tidy(const QStringList &words);

// Whether the three built-in examples hold; logs their results.
bool selfCheck();

} // namespace HookFinder

// The hook to offer for a song: nothing for Loose ideas and the special pages, for a song
// with heard lines in fewer than two memos, for a hook equal to the song's name (any case)
// and for one the user turned down under the song's current name. `heardLinesOf` gives a
// memo's heard lines as the app shows them (empty while stems cannot be made).
std::optional<QString> songHook(const QUuid &songID, const SongListing &songs, const LyricsFile &lyrics,
                                const std::function<QList<HeardLine>(const QString &)> &heardLinesOf);

// The user's "Not that": the hook (lower case) is added to those turned down under the
// song's name (lower case), again if it was already there. The caller notes the change of
// lyrics and saves them at once.
void rejectHook(LyricsFile &lyrics, const QString &hook, const QString &songName);

} // namespace vellory
