#pragma once
// How a recording sounds, in a few numbers (near-silence, brightness, steady pitch), the
// junk.json file that keeps them, and the reason a loose memo is set aside.
#include "store/json_codec.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <tuple>
#include <vector>

namespace vellory {

struct JunkProfile
{
    double quietFraction = 0;  // share of 50 ms windows under −45 dBFS
    double centroid = 0;       // Hz, mean spectral centroid of the analysed part
    double stableSeconds = 0;  // steady-pitch runs of 6 hops or more
    double analysedSeconds = 0; // at most 30
    std::optional<double> heldSeconds; // held-note runs of 22 hops or more
    std::optional<bool> unreadable;
    std::optional<qint64> fileSize;  // bytes, of the file as it was heard; absent when unknown
    std::optional<double> fileDate;  // seconds since 2001-01-01 UTC; same
    // Of a file heard with audio: what its bytes were when heard (fileFingerprint); absent on
    // profiles kept before it was taken.
    std::optional<QString> fileFingerprint;

    bool operator==(const JunkProfile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("quietFraction", &JunkProfile::quietFraction),
                          json::member("centroid", &JunkProfile::centroid),
                          json::member("stableSeconds", &JunkProfile::stableSeconds),
                          json::member("analysedSeconds", &JunkProfile::analysedSeconds),
                          json::member("heldSeconds", &JunkProfile::heldSeconds),
                          json::member("unreadable", &JunkProfile::unreadable),
                          json::member("fileSize", &JunkProfile::fileSize),
                          json::member("fileDate", &JunkProfile::fileDate),
                          json::member("fileFingerprint", &JunkProfile::fileFingerprint));
    }

    // Samples at 11025 Hz mono, usually the first 120 s. Never fails.
    static JunkProfile measure(const std::vector<float> &samples);
    // (centroid Hz, stable seconds, held seconds) of samples at 11025 Hz.
    static std::tuple<double, double, double> centroidAndSteadiness(const float *samples, std::size_t count);

    // "Under 3 seconds", "Silent", "Just talking", "Pocket noise", or none.
    static std::optional<QString> reason(const std::optional<JunkProfile> &profile, std::optional<double> duration,
                                         const QStringList &labels);
    static bool examplesHold();

    // A profile measured from no audio at all (no samples decoded).
    bool heardNothing() const { return !unreadable.value_or(false) && analysedSeconds == 0 && centroid == 0; }
    // A profile measured from the file's audio.
    bool heardAudio() const { return !unreadable.value_or(false) && !heardNothing(); }
    // The recording's length as it was heard, when all of it was measured (it was shorter
    // than the 30 s measured); none otherwise.
    std::optional<double> heardLength() const;
};

// The profile of a file whose audio cannot be read: its size and date when they can be read.
JunkProfile fileSizeAndDate(const QString &path);

// Whether a kept profile of a file without readable audio (unreadable, or decoded to no
// samples) no longer describes the file, `present` being its fileSizeAndDate: its size or
// date differ, a size that cannot be read now changing nothing. A profile heard with audio is
// checked by its fingerprint instead (checkSinceHeard) and never goes stale here; one kept
// with a fingerprint is checked by checkSinceFailed.
bool fileChangedSince(const JunkProfile &kept, const JunkProfile &present);

struct JunkFile
{
    static constexpr int kVersion = 1;
    int version = kVersion;
    QMap<QString, JunkProfile> profiles;
    QStringList kept; // memos the user said are songs, each once, in order
    std::optional<QMap<QString, JunkProfile>> failedReads;

    bool operator==(const JunkFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &JunkFile::version), json::member("profiles", &JunkFile::profiles),
                          json::member("kept", &JunkFile::kept), json::member("failedReads", &JunkFile::failedReads));
    }

    // Whether listening found the memo's recording cannot be read: a read failed, or its
    // profile is of an unreadable file.
    bool isDamaged(const QString &memoID) const;

    // A decoded file as it is held: another version keeps only its `kept` list.
    static JunkFile fromDecoded(std::optional<JunkFile> decoded);
    // junk.json read through the shared loader, then fromDecoded.
    static JunkFile load();
};

inline constexpr char kJunkFileName[] = "junk.json";

} // namespace vellory
