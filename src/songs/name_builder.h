#pragma once
// The name builder: the one place a memo's name is made, from its song, title, part, key,
// tempo, sounds and take number, in a naming style. Never fails, never empty, at most 60
// characters, never reads as a date. Pure apart from the spell memo; any thread.
#include "songs/musical_key.h"
#include "songs/naming_scheme.h"
#include "songs/title_words.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

struct NameInput
{
    std::optional<QString> song;   // the song's name; absent or empty for a loose memo
    QString title;                 // the memo's current title
    std::optional<QString> part;   // "Chorus", "Verse"
    std::optional<QString> vibe;   // carried along; the builder reads vibe words from the title
    std::optional<MusicalKey> key;
    std::optional<qint64> bpm;
    QStringList instruments;       // sound labels in order ("Keys", "Vocals", "Talking")
    std::optional<qint64> number;  // take number
    std::optional<QString> hook;   // a hook line that names the idea
    bool isPlace = false;          // the caller knows the title to be a place
    QSet<QString> keepWords;       // lower-case words title reading keeps as typed
};

} // namespace vellory

namespace vellory::TidyNamer {

// Reads the title with misspelt words corrected by the spell checker.
QString name(const NameInput &input, NamingScheme scheme);
// The same builder without spell fixes (song settings, snippet and demo export).
QString nameForSongSettings(const NameInput &input, NamingScheme scheme);
// The builder with the title words split by `splitter`.
QString buildName(const NameInput &input, NamingScheme scheme, const Splitter &splitter);

} // namespace vellory::TidyNamer
