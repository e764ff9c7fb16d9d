/*
 * Tells whether a recording is still the file that was heard, or still the one that failed to
 * read. The checks go from cheap to costly: size, then date, then a fingerprint of sampled bytes,
 * and for profiles without a fingerprint a look at the audio itself. When the file proves the
 * same, the returned profile carries its present details, so a later check can stop at the date.
 * checkAllSinceHeard() runs the check over many recordings, on several threads if asked.
 */
#include "analysis/listening/heard_file_check.h"

#include "platform/audio/audio_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtEndian>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace vellory {

namespace {

constexpr qint64 kEnds = 32 * 1024;
constexpr qint64 kBlock = 4 * 1024;
constexpr qint64 kBlocks = 14;
// 2 * 32 KiB + 14 * 4 KiB = 120 KiB, the most that is hashed of a file of any size.
constexpr qint64 kWhole = 2 * kEnds + kBlocks * kBlock;
constexpr double kLengthSlack = 1.0; // seconds

bool hashRange(QFile &file, QCryptographicHash &hash, qint64 from, qint64 count)
{
    if (!file.seek(from))
        return false;
    const QByteArray bytes = file.read(count);
    // A short read, as from a file cut while it is read, fails the fingerprint instead of hashing
    // fewer bytes.
    if (bytes.size() != count)
        return false;
    hash.addData(bytes);
    return true;
}

} // namespace

std::optional<QString> fileFingerprint(const QString &path)
{
    // Only regular files are opened: a pipe named like a recording would never answer.
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    // Unbuffered: each block is read as it is, with no read-ahead beyond it.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const qint64 size = file.size();
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    // The size goes in first, so files of different sizes hash different input even where the
    // sampled bytes agree. The fixed byte order gives the same fingerprint on every machine.
    const qint64 sizeBytes = qToLittleEndian(size);
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&sizeBytes), sizeof sizeBytes));
    if (size <= kWhole) {
        if (!hashRange(file, hash, 0, size))
            return std::nullopt;
    } else {
        if (!hashRange(file, hash, 0, kEnds))
            return std::nullopt;
        // The range over which a block's start may move between the two ends. For 219632 bytes it
        // is 150000, so the blocks start at 42768, 52768 and so on to 172768, and the last ends
        // before the tail at 186864. Changing any of these numbers makes all kept fingerprints
        // differ.
        const qint64 between = size - 2 * kEnds - kBlock;
        for (qint64 b = 0; b < kBlocks; ++b)
            if (!hashRange(file, hash, kEnds + between * (b + 1) / (kBlocks + 1), kBlock))
                return std::nullopt;
        if (!hashRange(file, hash, size - kEnds, kEnds))
            return std::nullopt;
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Overwrites the three file fields, also with nothing when the file cannot be read; the rest of
// the profile stays.
void noteHeardFile(JunkProfile &profile, const QString &path)
{
    const JunkProfile file = fileSizeAndDate(path);
    profile.fileSize = file.fileSize;
    profile.fileDate = file.fileDate;
    profile.fileFingerprint = fileFingerprint(path);
}

JunkProfile failedReadOf(const QString &path)
{
    JunkProfile profile = fileSizeAndDate(path);
    if (profile.fileSize)
        profile.fileFingerprint = fileFingerprint(path);
    return profile;
}

ReadsAt readsAt(const QString &path, double seconds)
{
    if (!QFileInfo(path).isFile())
        return ReadsAt::nothing;
    const Result<audio::AudioInfo> info = audio::probe(path);
    if (!info)
        return ReadsAt::nothing;
    if (std::abs(info->duration - seconds) > kLengthSlack)
        return ReadsAt::anotherLength;
    audio::DecodeRequest last;
    last.sampleRate = 11025;
    // A file can state a length its data does not reach, so the last second is decoded as proof.
    // For 200 seconds heard and 199.5 found, reading starts at 198.5. The outer max keeps the
    // start at 0 for recordings under a second.
    last.start = std::max(0.0, std::min(seconds, info->duration) - kLengthSlack);
    last.duration = kLengthSlack;
    const Result<std::vector<float>> end = audio::readMono(path, last);
    return end && !end->empty() ? ReadsAt::thatLength : ReadsAt::nothing;
}

SinceHeard checkSinceHeard(const JunkProfile &heard, std::optional<double> length, const QString &path,
                           std::optional<double> heardSeconds)
{
    using Verdict = SinceHeard::Verdict;
    SinceHeard since;
    since.profile = heard;
    since.present = fileSizeAndDate(path);
    const JunkProfile &present = since.present;
    // Ends a check that found the same recording: the profile takes the present size, date and
    // fingerprint. Without a fingerprint the file could not be read, and the profile stays as it
    // was heard.
    const auto noteNow = [&](std::optional<QString> fingerprint) {
        if (!fingerprint) {
            since.verdict = Verdict::unreadableNow;
            return since;
        }
        since.profile.fileSize = present.fileSize;
        since.profile.fileDate = present.fileDate;
        since.profile.fileFingerprint = std::move(fingerprint);
        return since;
    };
    if (!present.fileSize) {
        since.verdict = Verdict::unreadableNow; // a link whose drive is away, a file gone for now
        return since;
    }
    // Another size settles it without opening the file.
    if (heard.fileSize && heard.fileSize != present.fileSize) {
        since.verdict = Verdict::changed;
        return since;
    }
    if (heard.fileFingerprint) {
        // Same size and same date: taken as the same file, with the verdict as it started and no
        // bytes read.
        if (heard.fileDate == present.fileDate)
            return since;
        // The date alone moved, as after a copy or a touch, so the bytes decide.
        std::optional<QString> now = fileFingerprint(path);
        if (now && now != heard.fileFingerprint) {
            since.verdict = Verdict::changed;
            return since;
        }
        return noteNow(std::move(now));
    }
    // Kept before fingerprints were taken.
    if (!length || *length <= 0) {
        // Heard with a length, it has none now: its file no longer reads as it did.
        since.verdict = Verdict::changed;
        return since;
    }
    // Size and date both agree, so only the fingerprint is missing and the audio need not be
    // probed.
    if (heard.fileSize && heard.fileDate == present.fileDate)
        return noteNow(fileFingerprint(path));
    // The length when heard is preferred; the memo's present length stands in when it was not
    // kept.
    switch (readsAt(path, heardSeconds.value_or(*length))) {
    case ReadsAt::thatLength:
        return noteNow(fileFingerprint(path));
    case ReadsAt::anotherLength:
        since.verdict = Verdict::changed;
        return since;
    case ReadsAt::nothing:
        break;
    }
    since.verdict = Verdict::unreadableNow;
    return since;
}

std::vector<SinceHeard> checkAllSinceHeard(const std::vector<HeardRecording> &recordings, int width,
                                           const ReadsNow &readsNow, const std::atomic<bool> *stop)
{
    static const std::atomic<bool> never{false};
    const std::atomic<bool> &stopped = stop ? *stop : never;
    // Sized before the work starts, and each index is written by one call only, so the threads
    // need no lock. Entries skipped after a stop stay default-made, so the caller has to look at
    // its own flag before using them.
    std::vector<SinceHeard> out(recordings.size());
    const auto checkOne = [&](std::size_t i) {
        if (stopped.load())
            return;
        const HeardRecording &recording = recordings[i];
        SinceHeard since = checkSinceHeard(recording.heard, recording.length, recording.path, recording.heardSeconds);
        // A changed file counts as changed only if it can be read now. readsNow is called from the
        // pool's threads when width is above 1, so it must bear calls at the same time.
        if (since.verdict == SinceHeard::Verdict::changed && readsNow && !readsNow(recording.path, stopped))
            since.verdict = SinceHeard::Verdict::unreadableNow;
        // Damaged where it stands: kept as a failed read of these very bytes.
        if (since.verdict == SinceHeard::Verdict::unreadableNow && since.present.fileSize)
            since.present.fileFingerprint = fileFingerprint(recording.path);
        out[i] = std::move(since);
    };
    if (width <= 1 || recordings.size() < 2) {
        for (std::size_t i = 0; i < recordings.size(); ++i)
            checkOne(i);
        return out;
    }
    std::vector<std::size_t> indices(recordings.size());
    std::iota(indices.begin(), indices.end(), std::size_t(0));
    QThreadPool pool;
    pool.setMaxThreadCount(width);
    // Returns only when all indices are done, which keeps the locals that checkOne refers to
    // alive.
    QtConcurrent::blockingMap(&pool, indices, checkOne);
    return out;
}

SinceFailed checkSinceFailed(const JunkProfile &kept, const QString &path)
{
    SinceFailed since;
    since.now = kept;
    const JunkProfile present = fileSizeAndDate(path);
    if (!present.fileSize)
        return since; // away for now: damaged as it was
    if (!kept.fileFingerprint) {
        // Kept before fingerprints: by size and date; the same, its fingerprint is noted now.
        since.changed = fileChangedSince(kept, present);
        if (!since.changed)
            since.now.fileFingerprint = fileFingerprint(path);
        return since;
    }
    if (kept.fileSize != present.fileSize) {
        since.changed = true;
        return since;
    }
    if (kept.fileDate == present.fileDate)
        return since;
    since.changed = fileFingerprint(path) != kept.fileFingerprint;
    // The same bytes under a new date: noting the date lets the next check stop before the
    // fingerprint.
    if (!since.changed)
        since.now.fileDate = present.fileDate;
    return since;
}

} // namespace vellory
