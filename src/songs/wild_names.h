#pragma once
// Telling a messy memo name (the recorder's default, a place, a date, words run together or
// misspelt) from a tidy one, and the small name tests the rename rules combine.
// Pure apart from the known-word set and the spell memo; any thread.
#include "songs/title_words.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory::WildNames {

enum class Kind { plain, place, date, jumbled };
QString rawValue(Kind kind);
std::optional<Kind> kindFromRaw(const QString &raw);

// Nothing: the name is tidy.
std::optional<Kind> classify(const QString &name, bool isPlace, const QSet<QString> &keep,
                             const TidyNamer::Splitter &splitter);
// With the plain splitter (no spell fixes).
std::optional<Kind> kind(const QString &name, bool isPlace, const QSet<QString> &keep);
// With the splitter that fixes misspelt words through the spell memo.
std::optional<Kind> kindLooseSplit(const QString &name, bool isPlace, const QSet<QString> &keep);
bool isJumbled(const QString &name, const QSet<QString> &keep, const TidyNamer::Splitter &splitter);

// Camel case and letter/digit joins spaced out, cut at every non-alphanumeric character.
QStringList words(const QString &text);
// Only the alphanumeric characters (letters, marks, numbers), in order.
QString squash(const QString &text);
bool sameSquashed(const QString &a, const QString &b);
// Lower-cased and squashed, a trailing counter removed.
QString tidyKey(const QString &name);
// No white space; two or more "_" pieces, each beginning with a letter or number.
bool isUnderscoreJoined(const QString &name);
bool repeatsItself(const QString &name);
bool holdsSongName(const QString &name, const std::optional<QString> &song);

} // namespace vellory::WildNames
