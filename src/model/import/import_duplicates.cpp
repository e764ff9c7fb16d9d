/*
 * Decides which candidate memos repeat a recording that is already in the pool or came earlier in
 * the same batch. Each candidate is held against the pool memo by memo, first by file size and
 * digest, then, if the durations are close, by a fingerprint of the decoded sound. A fingerprint
 * is a row of frames with a loudness and twelve chroma values each, compared index by index. Kept
 * candidates join the pool, so later ones are measured against them too. Sizes, digests and
 * fingerprints are remembered during a call because the same files come up again and again.
 */
#include "model/import/import_duplicates.h"

#include "analysis/goodbits/second_feature_meter.h"
#include "platform/audio/aac_writer.h"
#include "platform/audio/audio_file.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <cmath>
#include <map>
#include <numbers>

namespace vellory {

namespace {
// Keeps the logarithm finite for silence: an rms of 0 becomes log10(0.000001) = -6.
constexpr double kTiny = 0.000001;
// Lets an encoded copy whose length has shifted slightly still reach the comparison of the sound.
constexpr double kDurationSlack = 0.2;

// On this scale a change of volume is a constant offset: doubling the rms adds about 0.3.
double loudness(float rms)
{
    return std::log10(double(rms) + kTiny);
}

// Cosine of two chroma rows; none when either has no energy.
std::optional<double> chromaCosine(const Fingerprint::Frame &a, const Fingerprint::Frame &b)
{
    double dot = 0, aa = 0, bb = 0;
    for (int i = 0; i < 12; ++i) {
        dot += double(a.chroma[i] * b.chroma[i]);
        aa += double(a.chroma[i] * a.chroma[i]);
        bb += double(b.chroma[i] * b.chroma[i]);
    }
    // Dividing by a zero norm would give no usable number. Callers leave such a frame out of the
    // chroma score and do not count it as a mismatch.
    if (aa <= 0 || bb <= 0)
        return std::nullopt;
    return dot / (std::sqrt(aa) * std::sqrt(bb));
}
} // namespace

// Only whole frames are measured: two and a half frames of samples give two, and the rest is
// dropped. Less than one frame gives an empty print, which is never similar to anything.
Fingerprint Fingerprint::fromSamples(const std::vector<float> &samples)
{
    Fingerprint print;
    if (samples.size() < std::size_t(kFrameLength))
        return print;
    SecondFeatureMeter meter;
    for (std::size_t offset = 0; offset + kFrameLength <= samples.size(); offset += kFrameLength) {
        const SecondFeatureMeter::Measure m = meter.measure(samples.data() + offset, kFrameLength);
        print.frames.push_back({m.rms, m.chroma});
    }
    return print;
}

// A score up to 1: half for matching chroma, half for loudness that rises and falls together.
// Frame i is compared with frame i, without searching for a shift, over the length of the shorter
// print.
double Fingerprint::similarity(const Fingerprint &a, const Fingerprint &b)
{
    const std::size_t n = std::min(a.frames.size(), b.frames.size());
    if (n < 4)
        return 0;
    double cosines = 0;
    int counted = 0;
    std::vector<double> la(n), lb(n);
    for (std::size_t i = 0; i < n; ++i) {
        la[i] = loudness(a.frames[i].rms);
        lb[i] = loudness(b.frames[i].rms);
        if (const std::optional<double> c = chromaCosine(a.frames[i], b.frames[i])) {
            cosines += *c;
            ++counted;
        }
    }
    // Averaged over the frames that had chroma on both sides. If there were none this half is 0,
    // so two silent recordings reach at most 0.5 and cannot pass as the same audio.
    const double chromaPart = counted > 0 ? 0.5 * cosines / counted : 0;
    double meanA = 0, meanB = 0;
    for (std::size_t i = 0; i < n; ++i) {
        meanA += la[i];
        meanB += lb[i];
    }
    meanA /= double(n);
    meanB /= double(n);
    // The sums of a Pearson correlation. Taking off the means removes a constant difference in
    // volume, so only the shape of the loudness counts here.
    double sxx = 0, syy = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += (la[i] - meanA) * (la[i] - meanA);
        syy += (lb[i] - meanB) * (lb[i] - meanB);
        sxy += (la[i] - meanA) * (lb[i] - meanB);
    }
    double loudnessPart = 0;
    // Opposite movement counts as 0, not as a penalty. Two perfectly flat curves would divide by
    // zero and get the full half instead; one flat curve against a moving one gets nothing.
    if (sxx > 0 && syy > 0)
        loudnessPart = 0.5 * std::max(sxy / std::sqrt(sxx * syy), 0.0);
    else if (sxx == syy)
        loudnessPart = 0.5;
    return chromaPart + loudnessPart;
}

// Stricter than the score alone: it needs ten shared frames, a similarity of 0.95 and two further
// checks on what averages and correlation can hide.
bool Fingerprint::isSameAudio(const Fingerprint &a, const Fingerprint &b)
{
    const std::size_t n = std::min(a.frames.size(), b.frames.size());
    if (n < 10 || similarity(a, b) < 0.95)
        return false;
    // Catches a few differing frames that the mean smooths over. With 20 counted frames, 17 at
    // cosine 1 and 3 at 0.8, the mean is 0.97 and the similarity can reach 0.985, but 17 of 20 is
    // under 0.9 and the pair is refused; 18 of 20 would pass.
    int counted = 0, close = 0;
    double difference = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (const std::optional<double> c = chromaCosine(a.frames[i], b.frames[i])) {
            ++counted;
            if (*c >= 0.9)
                ++close;
        }
        difference += std::abs(loudness(b.frames[i].rms) - loudness(a.frames[i].rms));
    }
    if (counted > 0 && double(close) / counted < 0.9)
        return false;
    // The correlation ignores volume, so this limits it: the mean gap may be 0.1, a factor of
    // about 1.26 in rms. A copy at half volume is about 0.3 away and does not count as the same.
    return difference / double(n) <= 0.1;
}

Result<std::vector<float>> readAudioStretch(const QString &path, double sampleRate, double seconds)
{
    audio::DecodeRequest request;
    request.sampleRate = int(std::lround(sampleRate));
    request.duration = seconds;
    return audio::readMono(path, request);
}

// Every print uses the same rate and stretch; since frames are compared by index, prints made with
// other values would not line up.
Result<Fingerprint> fingerprintFile(const QString &path)
{
    Result<std::vector<float>> samples = readAudioStretch(path, Fingerprint::kRate, Fingerprint::kSeconds);
    if (!samples)
        return Result<Fingerprint>(samples.failure());
    return Fingerprint::fromSamples(*samples);
}

// None for a missing path or a folder, which keeps such a path out of the digest comparison.
std::optional<qint64> DigestCache::sizeOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return info.size();
}

std::optional<QString> DigestCache::digest(const QString &path)
{
    const QFileInfo info(path);
    // Size and modification time together tell whether a stored digest still holds. The stamp is
    // taken before the file is read, so a change of either during the read makes the next call
    // compute again.
    const QString stamp = QString::number(info.size()) + QLatin1Char('|') +
                          QString::number(info.lastModified().toMSecsSinceEpoch());
    {
        // Held only for the lookup and not while the file is read, so a long read does not block
        // other threads. Two threads may therefore digest the same file at once; the later insert
        // replaces the earlier.
        const QMutexLocker locked(&m_lock);
        if (const auto it = m_digests.constFind(path); it != m_digests.constEnd() && it->first == stamp)
            return it->second;
    }
    const std::optional<QString> digest = fileDigest(path);
    if (!digest)
        return std::nullopt; // an unreadable file is asked again next time
    const QMutexLocker locked(&m_lock);
    ++m_computed;
    m_digests.insert(path, {stamp, *digest});
    return digest;
}

namespace {
// Both durations must be known: a memo without one can only match by digest.
bool durationsClose(const Memo &a, const Memo &b)
{
    return a.duration && b.duration && std::abs(*a.duration - *b.duration) <= kDurationSlack;
}
} // namespace

// The pool must not already hold a candidate: ids are not compared, so it would match itself as
// "Same file". Of two equal candidates, the first in the order of sortMemosByDate is kept.
DuplicateResult findDuplicates(const QList<Memo> &candidates, const QList<Memo> &poolIn,
                               const QSet<QString> &notDuplicate, DigestCache *digests)
{
    DuplicateResult result;
    if (candidates.isEmpty())
        return result;
    QList<Memo> ordered = candidates;
    sortMemosByDate(ordered);
    QList<Memo> pool = poolIn;
    DigestCache ownDigests;
    DigestCache &digestCache = digests ? *digests : ownDigests;

    // One read at a time on the calling thread: a call may itself run as a job on the
    // shared pool, and work it queued there and waited for could never start once every
    // thread of the pool is such a job. The map's entries stay put: a pair holds one print
    // while the other is made.
    std::map<QString, Fingerprint> prints;
    // Prints are stored under the memo's id, so ids must be distinct across candidates and pool. A
    // failed read is not remembered and gives a null pointer, which callers treat as no match.
    const auto printOf = [&](const Memo &memo) -> const Fingerprint * {
        if (const auto it = prints.find(memo.id); it != prints.end())
            return &it->second;
        Result<Fingerprint> print = fingerprintFile(memo.url);
        if (!print)
            return nullptr;
        return &prints.emplace(memo.id, std::move(print).value()).first->second;
    };

    // Within one call the files stand still: each size and digest is looked up once.
    QHash<QString, std::optional<qint64>> sizes;
    // Unlike DigestCache, this also remembers a failed digest, so an unreadable file is tried once
    // per call. The lambda returns a copy because a later insert may move the hash's entries.
    QHash<QString, std::optional<QString>> digestsOf;
    const auto sizeOf = [&](const QString &path) {
        const auto it = sizes.constFind(path);
        return it != sizes.constEnd() ? *it : *sizes.insert(path, DigestCache::sizeOf(path));
    };
    const auto digestOf = [&](const QString &path) {
        const auto it = digestsOf.constFind(path);
        return it != digestsOf.constEnd() ? *it : *digestsOf.insert(path, digestCache.digest(path));
    };
    for (const Memo &candidate : ordered) {
        // Kept without any comparison, yet added to the pool, so a later candidate can still be
        // found to repeat it.
        if (notDuplicate.contains(candidate.id)) {
            result.kept.append(candidate);
            pool.append(candidate);
            continue;
        }
        const std::optional<qint64> size = sizeOf(candidate.url);
        std::optional<std::pair<QString, QString>> match; // kept id, reason
        // The first match in pool order wins, whichever kind it is. The pool grows only after this
        // loop has ended, since appending could invalidate `other`.
        for (const Memo &other : std::as_const(pool)) {
            // Files of different size cannot have the same bytes, so most digests are never
            // needed. Equal sizes with different digests fall through to the comparison of the
            // sound.
            if (size && sizeOf(other.url) == size) {
                const std::optional<QString> mine = digestOf(candidate.url);
                const std::optional<QString> theirs = mine ? digestOf(other.url) : std::nullopt;
                if (mine && theirs && *mine == *theirs) {
                    match = {other.id, QStringLiteral("Same file")};
                    break;
                }
            }
            // Decoding is the costly step, so it waits until the durations allow a match.
            if (!durationsClose(candidate, other))
                continue;
            const Fingerprint *mine = printOf(candidate);
            if (!mine)
                continue;
            const Fingerprint *theirs = printOf(other);
            if (theirs && Fingerprint::isSameAudio(*theirs, *mine)) {
                match = {other.id, QStringLiteral("Same audio")};
                break;
            }
        }
        // A skipped candidate does not join the pool, so a third copy is reported against the kept
        // memo and not against another skipped one.
        if (match) {
            result.skipped.append({candidate.id, candidate.title, candidate.sourceName.value_or(QString()), match->first,
                                   match->second});
        } else {
            result.kept.append(candidate);
            pool.append(candidate);
        }
    }
    return result;
}

namespace {
// Plays the frequencies in turn, 0.3 seconds each, starting over after the last; the list must not
// be empty.
std::vector<float> toneSamples(const std::vector<double> &frequencies, double seconds, double rate)
{
    const auto count = std::size_t(seconds * rate);
    const auto noteLength = std::size_t(0.3 * rate);
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = i % noteLength;
        const double f = frequencies[(i / noteLength) % frequencies.size()];
        // Ramps each note up and down over 10 ms, 441 samples at 44100, so the joins between notes
        // do not click.
        const double fade = std::min(double(std::min(noteLength - e, e)) / (0.01 * rate), 1.0);
        samples[i] = float(fade * 0.4 * std::sin(2 * std::numbers::pi * f * double(e) / rate));
    }
    return samples;
}

bool writePcm16(const QString &path, const std::vector<float> &samples, int rate)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    // A mono sample takes two bytes: 20 seconds at 44100 are 882000 samples, so 1764000 bytes of
    // data and 1764036 in the RIFF size, which leaves out its own first 8 bytes.
    const quint32 bytes = quint32(samples.size() * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    // Clamped before scaling, since a value beyond 1 would not fit into 16 bits.
    for (const float s : samples)
        out << qint16(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    return out.status() == QDataStream::Ok && file.flush();
}

bool writeAac(const QString &path, const std::vector<float> &samples, int rate)
{
    audio::AudioWriteError error;
    std::unique_ptr<audio::AACWriter> writer = audio::AACWriter::create(path, rate, &error);
    // write() and finish() give back something that tests true on failure, hence the negations.
    return writer && !writer->write(samples) && !writer->finish();
}

Memo exampleMemo(const QString &path, qint64 secondsSince1970)
{
    Memo memo;
    // The file name serves as the id, so the example can check its results by name.
    memo.id = memo.title = memo.originalTitle = QFileInfo(path).fileName();
    memo.url = path;
    memo.date = QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC);
    if (const Result<audio::AudioInfo> info = audio::probe(path))
        memo.duration = info->duration;
    return memo;
}
} // namespace

// Runs the whole search on four generated files: a take, its byte copy, its AAC encoding and a
// different melody. The copy must be caught by digest, the encoding by sound, and only the other
// melody kept.
bool duplicateExamplesHold()
{
    const Result<QString> folder = makeTempFolder(QStringLiteral("Vellory-dupetest-"));
    if (!folder)
        return false;
    const QString take = *folder + QStringLiteral("/take.wav"), copy = *folder + QStringLiteral("/take copy.wav"),
                  encoded = *folder + QStringLiteral("/take.m4a"), other = *folder + QStringLiteral("/other.wav");
    const std::vector<float> melody = toneSamples({220, 261.63, 329.63, 392}, 20, 44100);
    // Stops at the first file that can't be written. The search is then not run and the result
    // stays false, but the folder is still removed.
    const bool written = writePcm16(take, melody, 44100) && QFile::copy(take, copy) && writeAac(encoded, melody, 44100) &&
                         writePcm16(other, toneSamples({293.66, 349.23, 440, 277.18, 466.16}, 20, 44100), 44100);
    bool holds = false;
    if (written) {
        const DuplicateResult found = findDuplicates(
            {exampleMemo(copy, 2), exampleMemo(encoded, 3), exampleMemo(other, 4)}, {exampleMemo(take, 1)}, {});
        QStringList skipped, kept;
        QHash<QString, QString> reasons;
        for (const SkippedDuplicate &row : found.skipped) {
            skipped.append(row.memoID + QStringLiteral(" (") + row.reason + QLatin1Char(')'));
            reasons.insert(row.memoID, row.reason);
        }
        for (const Memo &memo : found.kept)
            kept.append(memo.id);
        appLogger().log("Duplicate example: skipped %{public}s kept %{public}s", skipped.join(QStringLiteral(", ")),
                        kept.join(QStringLiteral(", ")));
        holds = reasons.value(QStringLiteral("take copy.wav")) == QLatin1String("Same file") &&
                reasons.value(QStringLiteral("take.m4a")) == QLatin1String("Same audio") &&
                kept == QStringList{QStringLiteral("other.wav")};
    }
    // Ours, in the private temporary folder: nothing to keep.
    removeTreeNoFollow(*folder);
    return holds;
}

} // namespace vellory
