#pragma once
// Whether a recording heard with audio still holds what was heard: by its size and date when
// both are as heard, else by a fingerprint of its bytes, so a recording written again with a
// new date (a folder copied without its dates) keeps all that was heard of it.
#include "analysis/listening/junk_profile.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace vellory {

// BLAKE2b-256, as hex, of the file's size, its first and last 32 KiB and 14 blocks of 4 KiB
// spread evenly between them (the whole file when it is smaller): enough to tell a new
// recording, at most 120 KiB read, much of it the header and index a decode has just read.
// None when the file cannot be opened or read.
std::optional<QString> fileFingerprint(const QString &path);

// The file's size, date and fingerprint as it is heard, onto a profile measured from it.
void noteHeardFile(JunkProfile &profile, const QString &path);

// The profile of a file whose audio could not be read: its size, date and fingerprint, so the
// same bytes written again with a new date are not read again.
JunkProfile failedReadOf(const QString &path);

// How the recording reads against the length it was heard at: at that length when its header
// gives one within a second of `seconds` and its last second decodes; at another when the
// header gives another; else not at all (damaged, or gone).
enum class ReadsAt { thatLength, anotherLength, nothing };
ReadsAt readsAt(const QString &path, double seconds);

struct SinceHeard
{
    enum class Verdict {
        asHeard,       // its bytes are those heard; `profile` notes what was taken now
        unreadableNow, // away or unreadable: shown damaged, nothing heard is forgotten
        changed,       // what it holds changed: heard again
    };
    Verdict verdict = Verdict::asHeard;
    JunkProfile profile;   // the profile as heard, with the file's date, size and fingerprint now
    JunkProfile present;   // the file's fileSizeAndDate now
};

// One recording against its profile heard with audio; `length` is the memo's length now
// (none when it has none), `heardSeconds` the length it was heard at when that was kept (the
// length now stands in without it). A profile that keeps a fingerprint is compared by size and
// date, then by fingerprint when the date moved. One kept before fingerprints (without one, or
// without a size) is taken as heard when the file reads at the length it was heard at, its
// size, date and fingerprint noted then; it changed when it reads at another length, or when
// the memo, heard with a length, has none now.
SinceHeard checkSinceHeard(const JunkProfile &heard, std::optional<double> length, const QString &path,
                           std::optional<double> heardSeconds = std::nullopt);

struct HeardRecording
{
    JunkProfile heard;
    std::optional<double> length;
    QString path;
    std::optional<double> heardSeconds;
};

// How many recordings a launch checks at once: most of the time goes waiting on the disk.
inline constexpr int kHeardCheckWidth = 8;

// Whether the nothing check would hear the file at a path now; it gives up when `stop` is set.
using ReadsNow = std::function<bool(const QString &path, const std::atomic<bool> &stop)>;

// checkSinceHeard of each, `width` at a time, in the order given. One whose bytes changed is
// asked `readsNow` too (when given): changed into something that no longer reads (zeroed, cut
// short), it is unreadable now, damaged where it stands. Once `stop` is set the rest are left
// unchecked, and the answer is not to be used.
std::vector<SinceHeard> checkAllSinceHeard(const std::vector<HeardRecording> &recordings, int width,
                                           const ReadsNow &readsNow = {}, const std::atomic<bool> *stop = nullptr);

// A recording kept without audio heard (a failed read, an unreadable file, one that decoded to
// nothing) against its file now: the same bytes (its size and date as kept, or only its date
// moved and its fingerprint the one kept), noted with their date now; or other bytes, to be
// read again. Away (no size now) it is the same.
struct SinceFailed
{
    bool changed = false;
    JunkProfile now; // the kept profile, its date and fingerprint as the file's now
};
SinceFailed checkSinceFailed(const JunkProfile &kept, const QString &path);

} // namespace vellory
