/*
 * Makes sound files for the self checks, in a temporary folder that lasts as long as its
 * FixtureFolder, and can bring one into the app and wait for its memo. Samples are computed from
 * their position in the file, so the same arguments give the same samples. The tones are produced
 * in runs to keep memory small, and go either to the local WAV writer or to the AAC writer. A
 * writer function that returns false may leave a partial file behind, which the folder's removal
 * clears up if it was made there.
 */
#include "selfcheck/kit/fixtures.h"

#include "export/wav_format.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "model/windows/windows_model.h"
#include "platform/audio/aac_writer.h"
#include "platform/clock.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/waits.h"
#include "songs/songs_model.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace vellory {
namespace {

// A WAV of the app's own writer's form (24-bit), written in runs: the sizes are set once
// the last run is in.
class FixtureWav
{
public:
    FixtureWav(const QString &path, double rate) : m_file(path)
    {
        // The file counts as open only when all 44 header bytes are in, because finish() later
        // seeks to fixed places inside them.
        m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                 m_file.write(WavWriter::header(1, rate)) == 44;
    }
    bool ok() const { return m_open; }
    bool write(std::span<const float> samples)
    {
        const QByteArray bytes = WavWriter::pack24(samples);
        if (m_file.write(bytes) != bytes.size())
            return false;
        m_dataBytes += quint64(bytes.size());
        // The total is checked after the bytes are written, so a run that passes the limit is in
        // the file although the answer is false.
        return m_dataBytes <= WavWriter::kMaxDataBytes;
    }
    // Fills in the two sizes that were unknown at the start: at byte 4 the size of all that
    // follows that field, at byte 40 the size of the sample data. With 300 data bytes they become
    // 336 and 300. Both are little endian, as WAV requires, whatever the machine's own order. It
    // must come after the last write(), since it moves the file position back into the header.
    bool finish()
    {
        uchar size[4];
        qToLittleEndian<quint32>(quint32(36 + m_dataBytes), size);
        if (!m_file.seek(4) || m_file.write(reinterpret_cast<const char *>(size), 4) != 4)
            return false;
        qToLittleEndian<quint32>(quint32(m_dataBytes), size);
        if (!m_file.seek(40) || m_file.write(reinterpret_cast<const char *>(size), 4) != 4)
            return false;
        return m_file.flush();
    }

private:
    QFile m_file;
    bool m_open = false;
    quint64 m_dataBytes = 0;
};

constexpr double kToneRate = 48000;
constexpr double kTakesRate = 22050;
constexpr qint64 kFixtureChunk = 220500; // 10 s at 22,050 Hz

// Cuts off a part frame: 0.25 s at 22,050 Hz is 5512.5 and gives 5512. Zero, negative, infinite
// and NaN lengths give 0, which also keeps the cast to an integer away from values that are not
// finite.
qint64 wholeFrames(double seconds, double rate)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return qint64(seconds * rate);
}

} // namespace

FixtureFolder::FixtureFolder(const QString &prefix)
{
    // A failure leaves the path empty, which callers can see from filePath(); the destructor then
    // removes nothing.
    if (Result<QString> made = makeTempFolder(prefix))
        m_path = *made;
}

// The files go with the object, so it must outlive whatever still reads them.
FixtureFolder::~FixtureFolder()
{
    if (!m_path.isEmpty())
        removeTreeNoFollow(m_path);
}

// No folder, no path: a file never lands beside the process instead.
QString FixtureFolder::filePath(const QString &name) const { return m_path.isEmpty() ? QString() : QDir(m_path).filePath(name); }

bool writeSteadyTone(const QString &path, double seconds, double hertz)
{
    FixtureWav wav(path, kToneRate);
    if (!wav.ok())
        return false;
    const qint64 frames = wholeFrames(seconds, kToneRate);
    const double step = hertz * 2.0 * std::numbers::pi;
    std::vector<float> run;
    for (qint64 written = 0; written < frames;) {
        // At most one second of samples at a time; the last run is shorter. A length of 0 frames
        // skips the loop and leaves a valid WAV with no samples.
        const qint64 n = std::min<qint64>(frames - written, qint64(kToneRate));
        run.resize(size_t(n));
        // The phase comes from the position in the whole file, not in the run, so there is no
        // click where two runs meet.
        for (qint64 i = 0; i < n; ++i)
            run[size_t(i)] = float(std::sin(double(written + i) * step / kToneRate) * 0.25);
        if (!wav.write(run))
            return false;
        written += n;
    }
    return wav.finish();
}

bool writeSwellingTone(const QString &path, double seconds)
{
    audio::AudioWriteError error;
    std::unique_ptr<audio::AACWriter> writer = audio::AACWriter::create(path, int(kTakesRate), &error);
    if (!writer)
        return false;
    const qint64 frames = wholeFrames(seconds, kTakesRate);
    constexpr double angular = 2.0 * std::numbers::pi * 196.0;
    std::vector<float> chunk;
    for (qint64 written = 0; written < frames;) {
        const qint64 n = std::min(frames - written, kFixtureChunk);
        chunk.resize(size_t(n));
        for (qint64 i = 0; i < n; ++i) {
            const double t = double(written + i) / kTakesRate;
            // The level starts at 0.15, reaches 0.5 at 20 s and is back at 0.15 at 40 s, then
            // repeats.
            const double level = 0.15 + 0.35 * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t / 40.0));
            chunk[size_t(i)] = float(std::sin(angular * t) * level);
        }
        // The AAC writer's write() and finish() answer with something that is true on failure, the
        // reverse of FixtureWav.
        if (writer->write(chunk))
            return false;
        written += n;
    }
    return !writer->finish();
}

bool writeTestTone(const QString &path, double seconds, double frequency)
{
    constexpr double rate = 22050;
    audio::AudioWriteError error;
    std::unique_ptr<audio::AACWriter> writer = audio::AACWriter::create(path, int(rate), &error);
    if (!writer)
        return false;
    const qint64 frames = wholeFrames(seconds, rate);
    std::vector<float> chunk;
    for (qint64 written = 0; written < frames;) {
        const qint64 n = std::min(frames - written, kFixtureChunk);
        chunk.resize(size_t(n));
        for (qint64 i = 0; i < n; ++i) {
            const double t = double(written + i) / rate;
            // The second factor moves between 0.2 and 1.0 one and a half times a second, so the
            // peak level swings between 0.06 and 0.3.
            chunk[size_t(i)] = float(0.3 * std::sin(2.0 * std::numbers::pi * frequency * t) *
                                     (0.6 + 0.4 * std::sin(3.0 * std::numbers::pi * t)));
        }
        if (writer->write(chunk))
            return false;
        written += n;
    }
    return !writer->finish();
}

std::vector<float> noteSequence(const std::vector<double> &frequencies, double seconds, double amplitude,
                                double sampleRate)
{
    // Notes last a quarter of a second. A rate under 4 would make that 0 samples, and the test
    // below returns before the loop could divide by it.
    const qint64 note = qint64(0.25 * sampleRate);
    const qint64 count = wholeFrames(seconds, sampleRate);
    if (frequencies.empty() || note < 1 || count == 0)
        return {};
    std::vector<float> out(static_cast<size_t>(count));
    const double fade = 0.01 * sampleRate;
    for (qint64 i = 0; i < count; ++i) {
        // g is the place inside the current note and k the note's frequency, going round the list:
        // with four frequencies the fifth note is the first again.
        const qint64 g = i % note;
        const size_t k = size_t((i / note) % qint64(frequencies.size()));
        // Fades over 10 ms at both ends of a note. At 22,050 Hz that is 220.5 samples, so sample 0
        // is silent, sample 110 is at about half and the middle is at full level. The sine
        // restarts with each note, and the fade keeps that jump from being heard as a click.
        const double ramp = std::min(double(std::min(note - g, g)) / fade, 1.0);
        out[size_t(i)] = float(ramp * amplitude * std::sin(2.0 * std::numbers::pi * frequencies[k] * double(g) / sampleRate));
    }
    return out;
}

bool writeThreeTakes(const QString &path, double openingSeconds)
{
    std::vector<float> all = noteSequence({293.66, 349.23, 440.0, 277.18}, openingSeconds, 0.5, kTakesRate);
    // 8 s at 22,050 Hz. It stands before each take and after the last, so the file is the opening
    // plus 4 * 8 + 3 * 25 = 107 seconds.
    const size_t silence = 176400;
    // The three takes have the same notes and length and differ only in loudness.
    for (double amplitude : {0.2, 0.45, 0.9}) {
        all.insert(all.end(), silence, 0.0f);
        const std::vector<float> take = noteSequence({220.0, 261.63, 329.63, 392.0}, 25.0, amplitude, kTakesRate);
        all.insert(all.end(), take.begin(), take.end());
    }
    all.insert(all.end(), silence, 0.0f);
    FixtureWav wav(path, kTakesRate);
    if (!wav.ok())
        return false;
    for (size_t at = 0; at < all.size(); at += size_t(kFixtureChunk)) {
        const size_t n = std::min(all.size() - at, size_t(kFixtureChunk));
        if (!wav.write(std::span<const float>(all.data() + at, n)))
            return false;
    }
    return wav.finish();
}

std::optional<Memo> memoOriginallyTitled(const QString &title, const SongsModel &songs)
{
    // The first match in the order of allMemos() wins when titles repeat, and the caller gets a
    // copy.
    for (const Memo &memo : songs.allMemos())
        if (memo.originalTitle == title)
            return memo;
    return std::nullopt;
}

QCoro::Task<std::optional<Memo>> importFixtureAndWait(const QString &path, const QString &title, AppModel &model)
{
    // The model can be destroyed while this coroutine is suspended, so it is reached through the
    // QPointer after the wait. The title is a reference read again on resuming, so the caller must
    // keep it alive until the task ends.
    QPointer<AppModel> app = &model;
    model.windows().takeDrop({path}, std::nullopt);
    // A memo that already has this title ends the wait at once, so a fixture needs a title not
    // used before. The wait also ends when the model is gone.
    co_await waitUntil(40.0, [&] { return !app || memoOriginallyTitled(title, app->songs()).has_value(); });
    if (!app)
        co_return std::nullopt;
    // Looked up afresh, so a wait that ran out without the memo gives an empty result.
    co_return memoOriginallyTitled(title, app->songs());
}

} // namespace vellory
