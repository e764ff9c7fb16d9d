#pragma once
// Reading memo titles into words: chunks, camel case, the two word splitters of one chunk
// (plain, and fixing misspelt words), the small word tests of the name builder and the key
// word of a name. Pure functions apart from the spell checker behind the fixing splitter;
// any thread.
#include "songs/tidy_namer.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vellory::TidyNamer {

// A word's correction, or nothing (the normal speller is SpellMemo::fix).
using Speller = std::function<std::optional<QString>(const QString &word)>;
// The words of one chunk, given the keep-words and whether the whole title is a hyphenated
// lower-case name.
using Splitter = std::function<QStringList(const QString &chunk, const QSet<QString> &keep, bool hyphenated)>;

// "_" read as a blank, dates, times and "new recording" blanked out, the curly apostrophe
// straightened, then cut at every character that is not alphanumeric, "'" or "#".
QStringList titleChunks(const QString &title);
// Blanks at case and digit joins: ChorusMelody, Groove70s, 2ndVerse (not iPhone, V2).
QString spaceOutCamelCase(const QString &text);

// The words of a chunk: camel case spaced out, run-together words split when accepted,
// keep-words and key tokens left whole, filler and tempo words dropped.
QStringList chunkWords(const QString &chunk, const QSet<QString> &keep, bool hyphenated);
// As chunkWords, with misspelt plain lower-case words replaced by the speller's one-word
// correction.
QStringList chunkWordsFixingSpelling(const QString &chunk, const QSet<QString> &keep, bool hyphenated,
                                     const Speller &speller);

Splitter plainSplitter();
// Splits as chunkWordsFixingSpelling with `speller`; with none given, the memo speller's fixes.
Splitter fixingSplitter(Speller speller);
Splitter fixingSplitter();

// The words together hold at least three letters.
bool hasThreeLetters(const QStringList &words);
// Two to four words, the last a street word.
bool looksLikeStreet(const QStringList &words);
// The first label other than "Talking" and "Not sure".
std::optional<QString> soundWord(const QStringList &labels);
QStringList wordsWithoutDigits(const QStringList &words);
// "Bmin", "Cmaj", "C#min", "Dbmaj" for a pitch class 0-11 and a mode.
QString keyWord(int tonic, bool minor);

// The words of a title that carry an idea: the title's words read without spell fixes,
// leaving out the recorder's default wording, counters and other whole numbers, and key and
// tempo tokens. Keep-words stay whole.
QStringList ideaWords(const QString &title, const QSet<QString> &keep);

} // namespace vellory::TidyNamer
