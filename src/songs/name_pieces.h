#pragma once
// Name pieces (a run of words with a role) and how they are written in a naming style;
// the small piece operations of the name builder and the rule that keeps names unique.
// Pure functions; any thread.
#include "songs/naming_scheme.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory::TidyNamer {

enum class Role { song = 0, idea = 1, part = 2, take = 3, vibe = 4, sound = 5, key = 6, tempo = 7 };
// The role of a number 0-7, nothing for any other.
std::optional<Role> roleFromRaw(int raw);

struct Piece
{
    QStringList words; // as they are to be written, before styling
    Role role = Role::idea;

    friend bool operator==(const Piece &, const Piece &) = default;
};

// One piece as text in a style: camel words in songPartKeyBPM; blank-joined in plainWords,
// capitalised unless a song or key piece; lower case and "-"-joined in lowercase.
QString render(const QStringList &words, Role role, NamingScheme scheme);
QStringList renderPieces(const QList<Piece> &pieces, NamingScheme scheme);
QString join(const QList<Piece> &pieces, NamingScheme scheme, const QString &separator);

// Every "'" removed, each word's first character upper-cased, joined with nothing.
QString camelWords(const QStringList &words);
QStringList withoutApostrophes(const QStringList &words);
QStringList capitalised(const QStringList &words);
// Every "'" removed and each word lower-cased.
QStringList lowercasedWords(const QStringList &words);

// Decimal in plainWords, "%02d" in the other styles.
QString takeNumberText(qint64 number, NamingScheme scheme);
// Every character a number character; true for the empty text.
bool isAllDigits(const QString &text);

// Without each word equal (ignoring case) to the word kept just before it.
Piece dropRepeats(const Piece &piece);
// The words are already said by one of the pieces, as a phrase or run together.
bool isAlreadySaid(const QStringList &words, const QList<Piece> &pieces);
// A part or take piece whose last word reads as a whole number.
bool endsInNumber(const Piece &piece);
// The piece without letter words already used (lower-cased in `used`); key, tempo and song
// pieces keep their words. Nothing when no word is left.
std::optional<Piece> dropUsedWords(const Piece &piece, QSet<QString> &used);

} // namespace vellory::TidyNamer

namespace vellory {

// A name not yet in `used` (lower-cased names): the name itself, else the name with the
// style's separator and the first counter from 2 that is free. The result is recorded.
QString uniqueName(const QString &name, QSet<QString> &used, NamingScheme scheme);

} // namespace vellory
