/*
 * Decodes a file into fixed-size blocks that one thread fills while others read. open() stores the
 * first run itself, then the thread from decodeRest() becomes the sole writer. Blocks are never
 * moved or freed before the destructor, and m_available is raised only after the samples below it
 * are written, so a reader that loads it first may copy everything under that count without a
 * lock.
 */
#include "playback/source_audio.h"

#include "platform/audio/multichannel_reader.h"

#include <algorithm>
#include <chrono>

namespace vellory {

Result<std::shared_ptr<SourceAudio>> SourceAudio::open(const QString &path, bool restLater)
{
    using R = Result<std::shared_ptr<SourceAudio>>;
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<SourceAudio> audio(new SourceAudio);
    audio::MultichannelRequest request;
    // The reader holds a pointer into this object, so the flag must outlive the reader.
    request.stop = &audio->m_stop;
    auto opened = audio::MultichannelReader::open(path, request);
    if (!opened)
        return R(opened.failure());
    std::unique_ptr<audio::MultichannelReader> reader = std::move(opened).value();
    audio->m_rate = reader->sampleRate();
    audio->m_channels = reader->channels();
    audio->m_fileChannels = reader->fileChannels();
    audio->m_expected = reader->expectedFrames();
    const qint64 most = audio::maxSamples(audio->m_rate);
    // The table of block pointers gets its full size here because growing it later would move it
    // under a reader. The samples themselves are allocated block by block in append().
    audio->m_capacityBlocks = most / kBlockFrames + 2;
    audio->m_blocks.reset(new std::atomic<float *>[size_t(audio->m_capacityBlocks)]);
    for (qint64 i = 0; i < audio->m_capacityBlocks; ++i)
        audio->m_blocks[size_t(i)].store(nullptr, std::memory_order_relaxed);

    auto first = reader->readRun();
    if (!first)
        return R(first.failure());
    if (first->empty())
        return R(Failure::of(ErrorKind::noAudio, QStringLiteral("no audio")));
    audio->append(first->data(), qint64(first->size()) / audio->m_channels);

    audio->m_rest = std::move(reader);
    if (!restLater)
        audio->decodeRest();
    return audio;
}

// Taking m_rest leaves it null, which makes a second call do nothing. The thread holds a plain
// pointer to the object; the join in the destructor keeps that valid.
void SourceAudio::decodeRest()
{
    if (!m_rest)
        return;
    m_thread = std::thread([raw = this, reader = std::move(m_rest)]() mutable {
        bool whole = false;
        for (;;) {
            auto run = reader->readRun();
            if (!run || reader->stopped())
                break;
            if (run->empty()) {
                whole = true;
                break;
            }
            raw->append(run->data(), qint64(run->size()) / raw->m_channels);
        }
        // Difference 45 dB or more under the sum: heard as one channel, nothing of the width is lost.
        constexpr double kAlike = 3.1622776601683795e-5; // -45 dB as an energy ratio
        // Judged only when the end of the file was reached, as the energies otherwise cover just a
        // part. Total silence (0 <= 0) counts as alike.
        if (whole && raw->m_channels == 2 && raw->m_differenceEnergy <= kAlike * raw->m_sumEnergy)
            raw->m_sidesAlike.store(true, std::memory_order_release);
        // Set after a failure or a stop too, so it means that no more will come, not that all was
        // decoded. Stored last: whoever sees it also sees m_sidesAlike.
        raw->m_complete.store(true, std::memory_order_release);
    });
}

SourceAudio::~SourceAudio()
{
    // The order matters: the thread may still be writing into the blocks until it is joined.
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    for (qint64 i = 0; i < m_capacityBlocks; ++i)
        delete[] m_blocks[size_t(i)].load(std::memory_order_relaxed);
}

void SourceAudio::append(const float *interleaved, qint64 frames)
{
    if (m_channels == 2) {
        for (qint64 i = 0; i < frames; ++i) {
            const double l = interleaved[2 * i], r = interleaved[2 * i + 1];
            m_sumEnergy += (l + r) * (l + r);
            m_differenceEnergy += (l - r) * (l - r);
        }
    }
    qint64 at = m_available.load(std::memory_order_relaxed);
    qint64 done = 0;
    const qint64 blockSamples = kBlockFrames * m_channels;
    while (done < frames) {
        const qint64 block = at / kBlockFrames;
        // Frames past the table's end are dropped.
        if (block >= m_capacityBlocks)
            return;
        float *memory = m_blocks[size_t(block)].load(std::memory_order_relaxed);
        if (!memory) {
            memory = new float[size_t(blockSamples)];
            m_blocks[size_t(block)].store(memory, std::memory_order_release);
        }
        const qint64 offset = at % kBlockFrames;
        // A run may cross blocks: 20 frames at 32760 put 8 into the first block and 12 into the
        // second.
        const qint64 n = std::min(frames - done, kBlockFrames - offset);
        std::copy(interleaved + done * m_channels, interleaved + (done + n) * m_channels, memory + offset * m_channels);
        done += n;
        at += n;
        m_available.store(at, std::memory_order_release);
    }
}

qint64 SourceAudio::frames() const
{
    const qint64 have = available();
    return complete() ? have : std::max(have, m_expected);
}

// Needs decodeRest() to have been called, since only its thread sets m_complete.
void SourceAudio::waitUntilComplete() const
{
    while (!complete())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

qint64 SourceAudio::read(qint64 from, qint64 count, float *left, float *right) const
{
    // Loaded once, so the whole copy works from one count even while decoding goes on; the blocks
    // below it are sure to exist.
    const qint64 have = available();
    if (from < 0 || from >= have || count <= 0)
        return 0;
    const qint64 n = std::min(count, have - from);
    qint64 done = 0;
    while (done < n) {
        const qint64 at = from + done;
        const float *memory = m_blocks[size_t(at / kBlockFrames)].load(std::memory_order_acquire);
        const qint64 offset = at % kBlockFrames;
        const qint64 k = std::min(n - done, kBlockFrames - offset);
        const float *src = memory + offset * m_channels;
        if (m_channels == 1) {
            std::copy(src, src + k, left + done);
        } else {
            for (qint64 i = 0; i < k; ++i) {
                left[done + i] = src[2 * i];
                if (right)
                    right[done + i] = src[2 * i + 1];
            }
        }
        done += k;
    }
    return n;
}

} // namespace vellory
