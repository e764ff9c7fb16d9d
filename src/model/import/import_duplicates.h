#pragma once
// Finding recordings the library already has: the same bytes ("Same file") or the same
// sound in another encoding ("Same audio"), judged on a fingerprint of the first 30 s.
// Compares only: never changes a file, saves nothing, logs nothing.
#include "library/memo.h"
#include "model/import/import_source.h"
#include "platform/result.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vellory {

struct Fingerprint
{
    struct Frame
    {
        float rms = 0;
        std::array<float, 12> chroma{};
    };
    std::vector<Frame> frames;

    static constexpr int kRate = 11025;
    static constexpr double kSeconds = 30;
    static constexpr int kFrameLength = 5512;

    // Mono samples at 11025 Hz; whole frames of 5512 samples only.
    static Fingerprint fromSamples(const std::vector<float> &samples);
    // 0 … 1: half chroma likeness, half loudness-curve correlation.
    static double similarity(const Fingerprint &a, const Fingerprint &b);
    static bool isSameAudio(const Fingerprint &a, const Fingerprint &b);
};

// The first `seconds` of a file as mono floats at `sampleRate`; fails on a file without
// audio or one that cannot be decoded, never with part of the samples.
Result<std::vector<float>> readAudioStretch(const QString &path, double sampleRate, double seconds);
// Reads and fingerprints a file's first 30 s.
Result<Fingerprint> fingerprintFile(const QString &path);

// Digests of files, kept while a file's size and modification time stay the same. One
// import run or folder count shares one; safe from several threads.
class DigestCache
{
public:
    // Size of the file, none when it cannot be read.
    static std::optional<qint64> sizeOf(const QString &path);
    std::optional<QString> digest(const QString &path);
    int computed() const { return m_computed; }

private:
    QMutex m_lock;
    QHash<QString, std::pair<QString, QString>> m_digests; // path -> (size|mtime, digest)
    int m_computed = 0;
};

struct DuplicateResult
{
    QList<Memo> kept;
    QList<SkippedDuplicate> skipped;
};

// Candidates oldest first against `pool` (tried in its order, growing by the kept ones).
// Sequential on the calling thread, which may be a pool job: nothing is queued anywhere.
// `digests` may be shared across calls of one run.
DuplicateResult findDuplicates(const QList<Memo> &candidates, const QList<Memo> &pool,
                               const QSet<QString> &notDuplicate, DigestCache *digests = nullptr);

// The examples of a byte copy, a re-encoding and another melody hold.
bool duplicateExamplesHold();

} // namespace vellory
