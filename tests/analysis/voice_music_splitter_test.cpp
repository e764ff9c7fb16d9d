#include "analysis/stems/voice_music_splitter.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"

#include "analysis/stems/split_engine.h"
#include "analysis/stems/stem_places.h"
#include "platform/audio/audio_file.h"

#include "fixtures/musical_fixtures.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/tool_runner.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>

namespace vellory {
namespace {

using namespace fixtures;

// Keeps what the engine writes in memory, unencoded, so levels and errors are the model's own.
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

struct Measured
{
    double reconstructionDb = 0; // voice + music against the cleaned recording
    double sdrGainDb = 0;        // the voice stem against the true voice, over the recording's
    double voiceUnderMusicDb = 0;
    double musicUnderVoiceDb = 0;
    double musicLevelDb = 0;     // mean square of the music stem, dB full scale
};

enum class Expect { Separate, InstrumentOnly, VoiceOnly };

struct Case
{
    const char *name;
    std::vector<MixPart> parts; // the part named "voice" is the true voice
    Expect expect;
};

class VoiceMusicSplitterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { folder = new QString(freshFolder()); }
    static void TearDownTestSuite() { delete folder; }
    static QString *folder;

    static QString file(const QString &name) { return QDir(*folder).filePath(name); }

    static std::optional<Measured> run(const Case &c)
    {
        const QString stems = QDir(*folder).filePath(QString::fromLatin1(c.name).replace(' ', '_'));
        QDir().mkpath(stems);
        auto mix = mixToFile(stems + "/mix.wav", c.parts, stems);
        if (!mix)
            return std::nullopt;

        std::vector<float> voice, music;
        SplitEnvironment env;
        env.model = [] { return std::make_shared<VoiceMusicSplitter>(); };
        env.openWriter = [&](const QString &path, int) -> Result<std::unique_ptr<StemWriter>> {
            return std::unique_ptr<StemWriter>(std::make_unique<MemoryWriter>(path, path.contains("voice-") ? &voice : &music));
        };
        const QString id = "quality-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto record = StemEngine::split(mix->mixPath, id, nullptr, nullptr, env);
        if (!record) {
            ADD_FAILURE() << c.name << ": " << record.error().toStdString();
            return std::nullopt;
        }

        // The truth, cleaned the way the recording was: the same high-pass, gate and gain.
        auto measure = CleanCopy::measure(mix->mixPath, 44100);
        const std::vector<float> gate = CleanCopy::gate(measure->frames);
        const float gain = StemEngine::gainFor(measure->loudness);
        auto cleaned = [&](const QString &path) {
            std::vector<float> s = *readFixtureAudio(path);
            Biquad highPass = Biquad::stemHighPass();
            StemEngine::cleanRun(s, highPass, gate, 0, gain);
            for (float &v : s)
                v /= gain;
            return s;
        };
        const std::vector<float> mixClean = cleaned(mix->mixPath);
        std::vector<float> voiceTruth(mixClean.size(), 0.0f);
        for (size_t p = 0; p < c.parts.size(); ++p) {
            if (c.parts[p].name == "voice")
                voiceTruth = cleaned(mix->stemPaths[int(p)]);
        }
        std::vector<float> sum(mixClean.size());
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] = voice[i] + music[i];

        Measured m;
        m.reconstructionDb = -sdr(sum, mixClean);
        if (energy(voiceTruth) > 0)
            m.sdrGainDb = sdr(voice, voiceTruth) - sdr(mixClean, voiceTruth);
        m.voiceUnderMusicDb = db(energy(music) / energy(voice));
        m.musicUnderVoiceDb = -m.voiceUnderMusicDb;
        m.musicLevelDb = db(energy(music) / double(music.size()));
        std::printf("%-36s add back %6.1f dB | voice SDR gain %5.1f dB | voice over music %+7.1f dB | music %7.1f dBFS\n",
                    c.name, m.reconstructionDb, m.sdrGainDb, m.musicUnderVoiceDb, m.musicLevelDb);
        return m;
    }
};

QString *VoiceMusicSplitterTest::folder = nullptr;

TEST_F(VoiceMusicSplitterTest, SeparatesGeneratedMixtures)
{
    ASSERT_TRUE(haveTool("espeak-ng") && haveTool("sox"));
    MelodySpec high;
    high.key = {0, false};
    MelodySpec low;
    low.key = {7, false};
    low.tonicOctave = 3;
    low.bpm = 90;
    MelodySpec hum = high;
    hum.key = {9, true};
    auto sung = writeVoiceMelody(file("sung.wav"), high, VoiceStyle::Sung);
    auto sungLow = writeVoiceMelody(file("sung-low.wav"), low, VoiceStyle::Sung);
    auto hummed = writeVoiceMelody(file("hummed.wav"), hum, VoiceStyle::Hummed);
    SpeechSpec phrase;
    phrase.text = "This is a quick idea for the second verse, and then the chorus comes back around";
    auto speech = writeSpeech(file("speech.wav"), phrase);
    ProgressionSpec pianoSpec;
    pianoSpec.key = {0, false};
    pianoSpec.repeats = 1;
    auto piano = writeProgression(file("piano.wav"), pianoSpec);
    ProgressionSpec guitarSpec;
    guitarSpec.key = {7, false};
    guitarSpec.timbre = Timbre::Guitar;
    guitarSpec.bpm = 90;
    guitarSpec.repeats = 1;
    auto guitar = writeProgression(file("guitar.wav"), guitarSpec);
    DrumSpec drumSpec;
    drumSpec.bars = 6;
    auto drums = writeDrumPattern(file("drums.wav"), drumSpec);
    auto pianoMelody = writeMelody(file("piano-melody.wav"), high, Timbre::Piano);
    ASSERT_TRUE(sung && sungLow && hummed && speech && piano && guitar && drums && pianoMelody);

    auto part = [](const char *name, const MusicalFixture &f, double gainDb = 0) {
        MixPart p;
        p.name = name;
        p.path = f.path;
        p.gainDb = gainDb;
        return p;
    };
    const Case cases[] = {
        {"sung voice over piano chords", {part("voice", *sung), part("chords", *piano)}, Expect::Separate},
        {"low sung voice over guitar chords", {part("voice", *sungLow), part("chords", *guitar)}, Expect::Separate},
        {"speech over piano chords", {part("voice", *speech), part("chords", *piano)}, Expect::Separate},
        {"sung voice over chords and drums", {part("voice", *sung), part("chords", *piano, -3), part("drums", *drums, -3)},
         Expect::Separate},
        {"piano chords", {part("chords", *piano)}, Expect::InstrumentOnly},
        {"a melody on the piano", {part("melody", *pianoMelody)}, Expect::InstrumentOnly},
        {"guitar chords", {part("chords", *guitar)}, Expect::InstrumentOnly},
        {"drums", {part("drums", *drums)}, Expect::InstrumentOnly},
        {"guitar chords and drums", {part("chords", *guitar), part("drums", *drums, -3)}, Expect::InstrumentOnly},
        {"sung voice", {part("voice", *sung)}, Expect::VoiceOnly},
        {"low sung voice", {part("voice", *sungLow)}, Expect::VoiceOnly},
        {"hummed voice", {part("voice", *hummed)}, Expect::VoiceOnly},
        {"speech", {part("voice", *speech)}, Expect::VoiceOnly},
    };
    for (const Case &c : cases) {
        const std::optional<Measured> m = run(c);
        ASSERT_TRUE(m) << c.name;
        EXPECT_LT(m->reconstructionDb, -40) << c.name;
        switch (c.expect) {
        case Expect::Separate:
            EXPECT_GE(m->sdrGainDb, 3) << c.name;
            break;
        case Expect::InstrumentOnly:
            EXPECT_GE(m->voiceUnderMusicDb, 12) << c.name;
            break;
        case Expect::VoiceOnly:
            EXPECT_GE(m->musicUnderVoiceDb, 12) << c.name;
            EXPECT_LT(m->musicLevelDb, -55) << c.name;
            break;
        }
    }
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

// Spectrogram powers of a harmonic tone whose pitch wavers by `vibratoCents` at 5.5 Hz, plus
// a steady tone `steadyHz` (0 for none), as the splitter sees one window.
std::vector<float> toneWindowPower(double f0, double vibratoCents, double steadyHz)
{
    std::vector<float> window(size_t(WindowDSP::length));
    double phase = 0, steadyPhase = 0;
    for (size_t i = 0; i < window.size(); ++i) {
        const double t = double(i) / 44100;
        const double hz = f0 * std::exp2(vibratoCents / 1200 * std::sin(2 * M_PI * 5.5 * t));
        phase += 2 * M_PI * hz / 44100;
        steadyPhase += 2 * M_PI * steadyHz / 44100;
        double v = 0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin(h * phase) / h + (steadyHz > 0 ? std::sin(h * steadyPhase) / h : 0.0);
        window[i] = float(0.1 * v);
    }
    WindowDSP dsp;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    dsp.forward(window, spec);
    std::vector<float> power(size_t(WindowDSP::bins) * WindowDSP::frames);
    for (int t = 0; t < WindowDSP::frames; ++t)
        for (int k = 0; k < WindowDSP::bins; ++k) {
            const float re = spec.floats()[spec.offset({0, 0, k, t})], im = spec.floats()[spec.offset({0, 1, k, t})];
            power[size_t(t) * WindowDSP::bins + size_t(k)] = re * re + im * im;
        }
    return power;
}

TEST(VoicePitch, AWaveringPitchIsAVoiceAHeldOneIsAnInstrument)
{
    struct Case
    {
        const char *name;
        double vibrato;
        double steadyHz;
        bool voice;
        bool steady;
    };
    const Case cases[] = {
        {"held tone", 0, 0, false, true},
        {"vibrato", 35, 0, true, false},
        {"vibrato over a held tone", 35, 330, true, true},
    };
    for (const Case &c : cases) {
        const VoicePitch pitch = VoicePitch::analyse(toneWindowPower(220, c.vibrato, c.steadyHz), WindowDSP::frames,
                                                     WindowDSP::bins, 44100.0 / 4096);
        int voiced = 0, steady = 0, near = 0;
        for (int t = 20; t < WindowDSP::frames - 20; ++t) {
            voiced += pitch.f0[size_t(t)] > 0;
            near += std::fabs(1200 * std::log2(std::max(pitch.f0[size_t(t)], 1.0f) / 220)) < 50;
            steady += pitch.steady[size_t(t)] > 0;
        }
        const int frames = WindowDSP::frames - 40;
        EXPECT_EQ(voiced > frames * 9 / 10, c.voice) << c.name;
        EXPECT_EQ(voiced == 0, !c.voice) << c.name;
        if (c.voice) {
            EXPECT_GT(near, frames * 9 / 10) << c.name << ": the voice's own pitch";
        }
        EXPECT_EQ(steady > frames * 9 / 10, c.steady) << c.name;
    }
}

} // namespace
} // namespace vellory
