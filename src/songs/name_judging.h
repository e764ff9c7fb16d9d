#pragma once
// A memo's name in a style made the one shared way, proposed renames judged and scored,
// and names mended that repeat themselves or carry a song's old name. Pure; any thread.
#include "songs/name_builder.h"
#include "songs/wild_names.h"

namespace vellory::WildNames {

// A tidy underscore title keeps its own words and gets the style's missing pieces at its
// end; any other title is rebuilt by the name builder.
QString styledName(const NameInput &input, NamingScheme scheme);
QString restyleTidyName(const QString &title, const NameInput &input, NamingScheme scheme);

// The input's words that a style would add, lower case and squashed.
QStringList styleWords(const NameInput &input, std::optional<NamingScheme> scheme);
// A longer proposal must earn its length with a style word the current name lacks.
bool isWorthOffering(const QString &proposed, const QString &current, const QStringList &styleWords);
// The text (squashed, lower case) is in the squashed proposed name and not the current one.
bool isGained(const std::optional<QString> &text, const QString &proposedSquashed, const QString &currentSquashed);
int offerScore(const QString &current, const QString &proposed, const NameInput &input, std::optional<Kind> kind);
bool wouldOffer(const QString &current, const QString &proposed, const NameInput &input,
                std::optional<NamingScheme> scheme);

QString mendRepeats(const QString &name);
QString renameSongPiece(const QString &name, const QString &oldSong, const QString &newSong);

// The text squashed and lower-cased is not empty and occurs in the squashed name.
bool holdsSquashed(const QString &text, const QString &squashedName);
// The text's words, each capitalised, run together ("pre chorus" gives "PreChorus").
QString joinedCapitalised(const QString &text);

} // namespace vellory::WildNames
