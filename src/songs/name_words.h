#pragma once
#include "songs/naming_scheme.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <utility>

namespace vellory {

// The words of a memo or song name, lower-cased: "_" counts as a blank, a word breaks
// where a lower-case letter meets an upper-case one and where a letter meets a number
// (not a number a letter), and punctuation and symbols are trimmed from each word's
// ends. "PorchLight_Take12Final" gives porch, light, take, 12final.
QStringList nameWords(const QString &name);

// A title's plain key: lower-cased, a trailing counter (blanks then digits) removed; nothing
// when the title holds "_" or nothing is left ("Idea 4" gives "idea").
std::optional<QString> dropTrailingNumber(const QString &title);

} // namespace vellory

// NameWords: the one fixed split of memo titles and song names into words that keep their
// characters and case ("don't", "(demo)", "70s" stay whole), and what is built on it.
// Pure functions; any thread.
namespace vellory::NameWords {

// The kind of one user-perceived character, tested in the order digit, letter, sign, mark.
enum class Kind { lower, upper, digit, sign, mark };

// A character holding an emoji-presentation scalar, an emoji above U+2000, or an "other symbol".
bool isSign(const QString &character);
Kind kindOf(const QString &character);

// Pieces between separators ("_", "-", en and em dash, white space), empty ones dropped.
QStringList chunks(const QString &name);
// One chunk cut where the kind of character changes ("14MapleAve" gives 14, Maple, Ave).
QStringList splitByKind(const QString &chunk);
// chunks, each cut by splitByKind; words keep their case.
QStringList words(const QString &name);

// The name re-cased and joined for a naming style.
QString restyle(const QString &name, NamingScheme scheme);

// A name's part and take: the lower-cased words without tempo ("92bpm", "92 bpm"), key
// words ("Dmin", "F#m") and a last word of at most 3 characters that is a whole number, which
// is the take ("Verse F#m 3" gives verse, 3). A single word never carries a take.
struct Take
{
    QString base;
    std::optional<qint64> number;
    bool operator==(const Take &) const = default;
};
Take parseTake(const QString &name);

// The title with a song's old name swapped for its new one, or nothing when the title does
// not hold the old name or nothing would change.
std::optional<QString> swapSongName(const QString &title, const QString &oldName, const QString &newName);

// The song whose name's words begin the title (the longest such name winning), or nothing
// when none does or two songs tie. Names under 3 characters and "New song" never match.
std::optional<QUuid> songInTitle(const QString &title, const QList<std::pair<QUuid, QString>> &songs);

} // namespace vellory::NameWords
