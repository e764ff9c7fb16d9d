#include "split_quality.h"

#include "analysis/stems/biquad.h"
#include "analysis/stems/clean_copy.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/voice_music_splitter.h"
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
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    std::optional<Failure> write(std::span<const float> s) override
    {
        m_into->insert(m_into->end(), s.begin(), s.end());
        return std::nullopt;
    }
    std::optional<Failure> finish() override { return std::nullopt; }

private:
    std::vector<float> *m_into;
};

double energy(const std::vector<float> &s)
{
    double e = 0;
    for (float v : s)
        e += double(v) * v;
    return e;
}

double db(double ratio) { return 10 * std::log10(std::max(ratio, 1e-30)); }

double sdr(const std::vector<float> &estimate, const std::vector<float> &reference)
{
    double err = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        const double d = (i < estimate.size() ? estimate[i] : 0.0f) - reference[i];
        err += d * d;
    }
    return db(energy(reference) / err);
}

} // namespace

std::optional<Stems> split(const QString &mixPath, const QString &voicePath)
{
    Stems stems;
    SplitEnvironment env;
    env.model = [] { return std::make_shared<VoiceMusicSplitter>(); };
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
    auto measured = CleanCopy::measure(mixPath, 44100);
    if (!measured)
        return std::nullopt;
    const std::vector<float> gate = CleanCopy::gate(measured->frames);
    const float gain = StemEngine::gainFor(measured->loudness);
    auto cleaned = [&](const QString &path) -> std::optional<std::vector<float>> {
        auto s = fixtures::readFixtureAudio(path);
        if (!s)
            return std::nullopt;
        Biquad highPass = Biquad::stemHighPass();
        StemEngine::cleanRun(*s, highPass, gate, 0, gain);
        for (float &v : *s)
            v /= gain;
        return s;
    };
    auto mix = cleaned(mixPath);
    if (!mix)
        return std::nullopt;
    stems.cleaned = std::move(*mix);
    stems.voiceTruth.assign(stems.cleaned.size(), 0.0f);
    if (!voicePath.isEmpty()) {
        auto voice = cleaned(voicePath);
        if (!voice)
            return std::nullopt;
        stems.voiceTruth = std::move(*voice);
        stems.voiceTruth.resize(stems.cleaned.size(), 0.0f);
    }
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
    m.reconstructionDb = -sdr(sum, s.cleaned);
    if (energy(s.voiceTruth) > 0)
        m.sdrGainDb = sdr(s.voice, s.voiceTruth) - sdr(s.cleaned, s.voiceTruth);
    m.voiceUnderMusicDb = db(energy(s.music) / energy(s.voice));
    m.musicUnderVoiceDb = -m.voiceUnderMusicDb;
    m.musicLevelDb = db(energy(s.music) / double(std::max<size_t>(1, s.music.size())));
    m.voiceLevelDb = db(energy(s.voice) / double(std::max<size_t>(1, s.voice.size())));
    m.truthLevelDb = db(energy(s.voiceTruth) / double(std::max<size_t>(1, s.voiceTruth.size())));
    return m;
}

} // namespace vellory::split_quality
