#pragma once
#include "library/canonical_text.h"

#include <QDateTime>
#include <QString>
#include <cmath>
#include <optional>

namespace vellory {

// The longest a recording can be. A stored or claimed length past it (a damaged cache, a
// forged database row or header) is no length at all: the memo's length is unknown.
inline constexpr double kLongestRecordingSeconds = 48.0 * 3600.0;
// A length a memo may carry: finite, not negative and within what a recording can be.
inline bool isTrustedLength(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kLongestRecordingSeconds;
}
inline std::optional<double> trustedLength(std::optional<double> seconds)
{
    return seconds && isTrustedLength(*seconds) ? seconds : std::nullopt;
}

// One recording, passed by value. Its identity is `id`: it has no equality or hashing of its
// own, and every set or map of memos is keyed by id.
//
// Ids: a Voice Memos recording is known by the unique id of its database row (when present,
// not empty and not taken first by another memo of the same load), else by its audio file's
// name, extension and letter case kept; an imported file by "import:" + the source's
// upper-case UUID + ":" + its path inside the source. Ids compare as text under canonical
// equivalence: two ids are one memo's when their canonicalText is equal. An id is any text (a database may hold "..", "a/b"): code that makes a file
// name from one must map it to a safe name first.
struct Memo
{
    QString id;
    QString url;           // the audio file's absolute path; only ever read
    QString title;         // what the pages show; the songs model keeps it in line with display names
    QString originalTitle; // the recording's own title when the record was made
    QDateTime date;        // when it was recorded (UTC)
    std::optional<double> duration; // seconds; nothing when no length is known
    std::optional<QString> sourceName; // the import source's name; nothing for Voice Memos recordings
    bool recentlyDeleted = false;      // Voice Memos holds it in Recently Deleted
    std::optional<QDateTime> deletedAt; // when it went to Recently Deleted, when known
};

} // namespace vellory
