#pragma once
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

namespace vellory {

// A key as a pitch class (0 = C … 11 = B) and a mode. Its text form is what every
// state file, name and export detail stores.
struct MusicalKey
{
    int pitchClass = 0;
    bool isMinor = false;

    // "C major", "F# minor": majors spell 1 and 8 as Db and Ab, minors as C# and G#.
    QString name() const;
    // The exact inverse of name(): extra spaces are ignored, case matters.
    static std::optional<MusicalKey> fromName(const QString &text);
    // Equal, or one is the other's relative (C major and A minor).
    bool sameOrRelative(const MusicalKey &other) const;

    friend bool operator==(const MusicalKey &, const MusicalKey &) = default;
};

// Note names of pitch classes 0 … 11 in major and in minor keys.
extern const char *const majorNoteNames[12];
extern const char *const minorNoteNames[12];

inline std::size_t qHash(const MusicalKey &k, std::size_t seed = 0) noexcept
{
    return std::hash<int>()(k.pitchClass * 2 + (k.isMinor ? 1 : 0)) ^ seed;
}

} // namespace vellory

template <>
struct std::hash<vellory::MusicalKey>
{
    std::size_t operator()(const vellory::MusicalKey &k) const noexcept
    {
        return vellory::qHash(k);
    }
};
