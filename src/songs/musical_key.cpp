/*
 * Turns keys into names and back, and tells whether two keys share their notes. Pitch classes
 * count semitones up from C, and both name tables are indexed by them.
 */
#include "songs/musical_key.h"

#include <QStringList>

namespace vellory {

// Major and minor spell some notes differently, as with "Db major" and "C# minor", so each needs
// its own table.
const char *const majorNoteNames[12] = {"C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
const char *const minorNoteNames[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};

QString MusicalKey::name() const
{
    // The second step brings negative remainders into range: -1 becomes 11, which is B.
    const int pc = ((pitchClass % 12) + 12) % 12;
    const char *note = isMinor ? minorNoteNames[pc] : majorNoteNames[pc];
    return QString::fromLatin1(note) + (isMinor ? QStringLiteral(" minor") : QStringLiteral(" major"));
}

// Accepts only the exact spellings of name(): "C# major" gives nothing, because that table has
// "Db".
std::optional<MusicalKey> MusicalKey::fromName(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    bool minor;
    if (pieces[1] == QLatin1String("minor"))
        minor = true;
    else if (pieces[1] == QLatin1String("major"))
        minor = false;
    else
        return std::nullopt;
    const char *const *names = minor ? minorNoteNames : majorNoteNames;
    for (int pc = 0; pc < 12; ++pc) {
        if (pieces[0] == QLatin1String(names[pc]))
            return MusicalKey{pc, minor};
    }
    return std::nullopt;
}

bool MusicalKey::sameOrRelative(const MusicalKey &other) const
{
    if (*this == other)
        return true;
    if (isMinor == other.isMinor)
        return false;
    const MusicalKey &major = isMinor ? other : *this;
    const MusicalKey &minor = isMinor ? *this : other;
    // The relative major lies three semitones above its minor: A minor is 9, and 9 + 3 wraps to 0,
    // C major.
    return ((minor.pitchClass + 3) % 12 + 12) % 12 == ((major.pitchClass % 12) + 12) % 12;
}

} // namespace vellory
