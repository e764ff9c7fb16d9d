/*
 * Measures how well the stem engine separates voice from music and how well its pitch tracking
 * follows a known melody. Both paths first pass audio through the engine's own cleaning steps, so
 * results are compared with what the engine really hears. For tracking, the cleaned mix is cut
 * into overlapping windows and each counted frame's pitch is set against the expected notes. For
 * separation, the engine runs with in-memory writers, and its two stems are then scored against an
 * equally cleaned mix and voice.
 */
#include "split_quality.h"

#include "analysis/stems/biquad.h"
#include "analysis/stems/clean_copy.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/voice_music_splitter.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"
#include "fixtures/musical_fixtures.h"

#include <QFile>
#include <QUuid>
#include <cmath>
#include <gtest/gtest.h>

namespace vellory::split_quality {

namespace {

// Keeps what the engine writes in memory.
class MemoryWriter : public StemWriter
{
public:
    // An empty file stands at `path`, for the engine to move into place.
    MemoryWriter(const QString &path, std::vector<float> *into) : m_into(into)
    {
        // The file is closed again when the constructor ends, as the samples themselves go only to
        // the vector.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    std::optional<Failure> write(std::span<const float> s) override
    {
        // Appends, so successive writes build up one continuous stem.
        m_into->insert(m_into->end(), s.begin(), s.end());
        return std::nullopt;
    }
    std::optional<Failure> finish() override { return std::nullopt; }

private:
    // Not owned; the vector must outlive the writer.
    std::vector<float> *m_into;
};

double energy(const std::vector<float> &s)
{
    double e = 0;
    for (float v : s)
        e += double(v) * v;
    return e;
}

// For ratios of energy, hence 10 and not 20. The floor turns a ratio of zero into -300 dB instead
// of minus infinity.
double db(double ratio) { return 10 * std::log10(std::max(ratio, 1e-30)); }

// Signal-to-distortion ratio in dB: the reference's energy over the energy of the difference. The
// reference sets the length, so missing estimate samples count as silence and surplus ones are
// ignored. An error with a hundredth of the reference's energy gives 20 dB.
double sdr(const std::vector<float> &estimate, const std::vector<float> &reference)
{
    double err = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        const double d = (i < estimate.size() ? estimate[i] : 0.0f) - reference[i];
        err += d * d;
    }
    return db(energy(reference) / err);
}

// `path` through the high-pass, gate and gain the engine gives `mixPath`; at the recording's
// own level unless `atEngineLevel`.
std::optional<std::vector<float>> cleanedLike(const QString &path, const QString &mixPath, bool atEngineLevel)
{
    auto measured = CleanCopy::measure(mixPath, 44100);
    if (!measured)
        return std::nullopt;
    // Gate and gain come from the mix even when `path` is a lone voice. Measured on the voice
    // itself, they would differ from what the engine applied, and the comparison would show that
    // difference as separation error.
    const std::vector<float> gate = CleanCopy::gate(measured->frames);
    const float gain = StemEngine::gainFor(measured->loudness);
    auto s = fixtures::readFixtureAudio(path);
    if (!s)
        return std::nullopt;
    Biquad highPass = Biquad::stemHighPass();
    StemEngine::cleanRun(*s, highPass, gate, 0, gain);
    if (!atEngineLevel)
        for (float &v : *s)
            v /= gain;
    return s;
}

} // namespace

std::optional<std::vector<float>> heardByTheEngine(const QString &mixPath) { return cleanedLike(mixPath, mixPath, true); }

std::optional<std::vector<float>> heardLikeTheRecording(const QString &path, const QString &mixPath)
{
    return cleanedLike(path, mixPath, true);
}

std::optional<std::vector<float>> heardAtTheRecordingLevel(const QString &path, const QString &mixPath)
{
    return cleanedLike(path, mixPath, false);
}

// Visits nothing when `heard` is empty. Neighbouring windows overlap, so a visitor that tallies
// frames must skip those not marked in `counted`.
void eachWindow(const std::vector<float> &heard, const std::function<void(const TrackWindow &)> &visit)
{
    using StemEngine::kHop, StemEngine::kOverlap, StemEngine::kWindow;
    WindowDSP dsp;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    std::vector<float> window(static_cast<size_t>(kWindow)), power(static_cast<size_t>(WindowDSP::frames) * WindowDSP::bins);
    const qsizetype total = qsizetype(heard.size());
    for (qsizetype start = 0; start < total; start += kHop) {
        // The last window may be only partly filled; without clearing, its tail would still hold
        // samples from the window before.
        std::fill(window.begin(), window.end(), 0.0f);
        std::copy(heard.begin() + start, heard.begin() + std::min(total, start + kWindow), window.begin());
        dsp.forward(window, spec);
        const float *e = spec.floats();
        const std::span<const qsizetype> st = spec.strides();
        for (int k = 0; k < WindowDSP::bins; ++k)
            for (int t = 0; t < WindowDSP::frames; ++t) {
                const qsizetype at = k * st[2] + t * st[3];
                // Channels 0 and 1 are squared and summed into one power value. The layout turns
                // from bin-first to frame-first, so each frame's bins lie side by side.
                power[size_t(t) * WindowDSP::bins + size_t(k)] = e[at] * e[at] + e[at + st[1]] * e[at + st[1]];
            }
        TrackWindow w{power, {}, {}};
        // Each stretch of the recording is counted once: from the middle of the overlap with the
        // window before to the middle of the overlap with the next.
        const qsizetype from = start + (start > 0 ? kOverlap / 2 : 0), to = std::min(total, start + kHop + kOverlap / 2);
        for (int t = 0; t < WindowDSP::frames; ++t) {
            // Centre of the frame as a sample position in the whole recording, allowing for the
            // padding the transform puts on the left.
            const qsizetype centre = start + qsizetype(t) * WindowDSP::hop + WindowDSP::n / 2 - WindowDSP::leftPad;
            w.seconds.push_back(double(centre) / 44100);
            // Frames centred in the zero padding past the end fail the upper bound and are not
            // counted.
            w.counted.push_back(centre >= from && centre < to);
        }
        visit(w);
        // This window already reaches the end, so another hop would only hear the same samples
        // again.
        if (start + kWindow >= total)
            break;
    }
}

// A note from 1.0 s lasting 0.5 s is `inside` from 1.08 to 1.45 s and `near` from 0.95 to 1.55 s.
// If notes overlap, the later one in `line` wins. `inside` points into `line`, which must outlive
// the result.
FramePlace placeIn(const std::vector<NoteSpan> &line, double at)
{
    constexpr double kGlide = 0.08, kRelease = 0.05; // a note's edges, seconds
    FramePlace place;
    for (const NoteSpan &n : line) {
        if (at >= n.start + kGlide && at <= n.start + n.length - kRelease)
            place.inside = &n;
        if (at >= n.start - kRelease && at <= n.start + n.length + kRelease)
            place.near = true;
    }
    return place;
}

Tracking track(const QString &mixPath, const std::vector<NoteSpan> &line)
{
    Tracking out;
    const auto heard = heardByTheEngine(mixPath);
    if (!heard) {
        ADD_FAILURE() << mixPath.toStdString() << ": unreadable";
        return out;
    }
    eachWindow(*heard, [&](const TrackWindow &w) {
        const VoicePitch pitch = VoicePitch::analyse(w.power, WindowDSP::frames, WindowDSP::bins, 44100.0 / WindowDSP::n);
        for (int t = 0; t < WindowDSP::frames; ++t) {
            if (!w.counted[size_t(t)])
                continue;
            const FramePlace place = placeIn(line, w.seconds[size_t(t)]);
            const double hz = pitch.f0[size_t(t)];
            if (place.inside) {
                ++out.voiced;
                // An unvoiced answer inside a note adds to `voiced` alone, so misses are what
                // remains after right, octave and wrong.
                if (hz <= 0)
                    continue;
                // Distance from the written note on the MIDI scale, where 440 Hz is 69. Hearing
                // 220 Hz for note 69 gives -12, which counts as an octave slip, not as wrong.
                const double semitones = 12 * std::log2(hz / 440) + 69 - place.inside->midi;
                if (std::fabs(semitones) < 0.5)
                    ++out.right;
                else if (std::fabs(std::fabs(semitones) - 12) < 0.5)
                    ++out.octave;
                else
                    ++out.wrong;
            } else if (!place.near) {
                ++out.silent;
                out.falseVoice += hz > 0;
            }
        }
    });
    return out;
}

std::optional<Stems> split(const QString &mixPath, const QString &voicePath, const std::optional<VoiceJudge> &judge)
{
    Stems stems;
    SplitEnvironment env;
    env.model = [judge] { return std::make_shared<VoiceMusicSplitter>(0, judge.value_or(VoiceJudge::builtIn())); };
    // The writers hold pointers into `stems`, which therefore has to stay in place until the
    // engine returns.
    env.openWriter = [&](const QString &path, int) -> Result<std::unique_ptr<StemWriter>> {
        return std::unique_ptr<StemWriter>(
            std::make_unique<MemoryWriter>(path, path.contains("voice-") ? &stems.voice : &stems.music));
    };
    const QString id = "quality-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto record = StemEngine::split(mixPath, id, nullptr, nullptr, env);
    if (!record) {
        ADD_FAILURE() << mixPath.toStdString() << ": " << record.error().toStdString();
        return std::nullopt;
    }

    // The truth, cleaned the way the recording was: the same high-pass, gate and gain.
    auto mix = cleanedLike(mixPath, mixPath, false);
    if (!mix)
        return std::nullopt;
    stems.cleaned = std::move(*mix);
    // Without a voice file the truth is silence of the mix's length.
    stems.voiceTruth.assign(stems.cleaned.size(), 0.0f);
    if (!voicePath.isEmpty()) {
        auto voice = cleanedLike(voicePath, mixPath, false);
        if (!voice)
            return std::nullopt;
        stems.voiceTruth = std::move(*voice);
        stems.voiceTruth.resize(stems.cleaned.size(), 0.0f);
    }
    // All the signals end up as long as the cleaned mix, which lets `measure` index them together.
    stems.voice.resize(stems.cleaned.size(), 0.0f);
    stems.music.resize(stems.cleaned.size(), 0.0f);
    return stems;
}

Measured measure(const Stems &s)
{
    std::vector<float> sum(s.cleaned.size());
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] = s.voice[i] + s.music[i];
    Measured m;
    // Error of voice plus music against the mix, so lower is better: a 60 dB ratio reads as -60.
    m.reconstructionDb = -sdr(sum, s.cleaned);
    // A silent truth has no meaningful ratio, so the field keeps its initial value. Otherwise the
    // gain is over handing back the unsplit mix: 12 dB for the stem and 3 dB for the mix give 9.
    if (energy(s.voiceTruth) > 0)
        m.sdrGainDb = sdr(s.voice, s.voiceTruth) - sdr(s.cleaned, s.voiceTruth);
    m.voiceUnderMusicDb = db(energy(s.music) / energy(s.voice));
    m.musicUnderVoiceDb = -m.voiceUnderMusicDb;
    // Mean power per sample in dB; the minimum of 1 avoids dividing by zero on empty stems.
    m.musicLevelDb = db(energy(s.music) / double(std::max<size_t>(1, s.music.size())));
    m.voiceLevelDb = db(energy(s.voice) / double(std::max<size_t>(1, s.voice.size())));
    m.truthLevelDb = db(energy(s.voiceTruth) / double(std::max<size_t>(1, s.voiceTruth.size())));
    return m;
}

} // namespace vellory::split_quality
