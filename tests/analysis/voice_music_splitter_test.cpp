#include "analysis/stems/biquad.h"
#include "analysis/stems/voice_music_splitter.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"
#include "window_power.h"

#include "analysis/stems/split_engine.h"
#include "analysis/stems/stem_places.h"
#include "platform/audio/audio_file.h"

#include "fixtures/musical_fixtures.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/tool_runner.h"
#include "split_quality.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <random>
#include <cstdio>

namespace vellory {
namespace {

using namespace fixtures;

using split_quality::Measured;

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
        const QString stemFolder = QDir(*folder).filePath(QString::fromLatin1(c.name).replace(' ', '_'));
        QDir().mkpath(stemFolder);
        auto mix = mixToFile(stemFolder + "/mix.wav", c.parts, stemFolder);
        if (!mix)
            return std::nullopt;

        QString voicePath;
        for (size_t p = 0; p < c.parts.size(); ++p) {
            if (c.parts[p].name == "voice")
                voicePath = mix->stemPaths[int(p)];
        }
        const auto stems = split_quality::split(mix->mixPath, voicePath);
        if (!stems)
            return std::nullopt;
        const Measured m = split_quality::measure(*stems);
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
// a second tone `otherHz` (0 for none), as the splitter sees one window. A plucked tone is
// struck again every second and dies away at 8 dB a second in between; the other tone is
// always plucked.
std::vector<float> toneWindowPower(double f0, double vibratoCents, bool plucked, double otherHz)
{
    std::vector<float> window(size_t(WindowDSP::length));
    double phase = 0, otherPhase = 0;
    auto dying = [](double t) { return std::pow(10.0, -8.0 * std::fmod(t, 1.0) / 20); };
    for (size_t i = 0; i < window.size(); ++i) {
        const double t = double(i) / 44100;
        const double hz = f0 * std::exp2(vibratoCents / 1200 * std::sin(2 * M_PI * 5.5 * t));
        phase += 2 * M_PI * hz / 44100;
        otherPhase += 2 * M_PI * otherHz / 44100;
        const double level = plucked ? dying(t) : 1.0;
        double v = 0;
        for (int h = 1; h <= 6; ++h)
            v += level * std::sin(h * phase) / h + (otherHz > 0 ? dying(t) * std::sin(h * otherPhase) / h : 0.0);
        window[i] = float(0.1 * v);
    }
    return test::windowPowerOf(window);
}

// A held note bowed by a section: three players a few cents apart, whose partials beat against
// each other; with `players` 1, one player's.
std::vector<float> sectionWindowPower(double f0, int players)
{
    std::vector<float> window(size_t(WindowDSP::length));
    const double detune[] = {0, -9, 7}; // cents
    double phase[3] = {};
    for (size_t i = 0; i < window.size(); ++i) {
        double v = 0;
        for (int p = 0; p < players; ++p) {
            phase[p] += 2 * M_PI * f0 * std::exp2(detune[p] / 1200) / 44100;
            for (int h = 1; h <= 6; ++h)
                v += std::sin(h * phase[p] + 0.7 * p * h) / h;
        }
        window[i] = float(0.1 * v / players);
    }
    return test::windowPowerOf(window);
}

// A section's held note taken for the voice tells of an instrument sounding there, as a steady
// note beside the voice does; one player's held note does not.
TEST(VoicePitch, ASectionsHeldNoteTakenForTheVoiceTellsOfMusic)
{
    for (const auto &[players, music] : {std::pair{1, false}, std::pair{3, true}}) {
        const VoicePitch pitch = VoicePitch::analyse(sectionWindowPower(220, players), WindowDSP::frames, WindowDSP::bins,
                                                     44100.0 / 4096, VoicePitch::Judging::RulesOnly);
        int voiced = 0, steady = 0;
        for (int t = 20; t < WindowDSP::frames - 20; ++t) {
            voiced += pitch.f0[size_t(t)] > 0;
            steady += pitch.f0[size_t(t)] > 0 && pitch.steady[size_t(t)] >= 1;
        }
        EXPECT_GT(voiced, 0) << players << " players";
        EXPECT_EQ(steady > voiced / 2, music) << players << " players";
    }
}

// A voice wavers in pitch or holds its level through a note; a plucked string holds its
// pitch and dies away.
// The per-frame work is spread over threads: every count gives the same output, bit for bit.
TEST(VoiceMusicSplitter, TheOutputIsTheSameForAnyNumberOfFrameThreads)
{
    const QString folder = freshFolder();
    const auto voice = writeVoiceMelody(folder + "/voice.wav", MelodySpec(), VoiceStyle::Sung);
    ProgressionSpec chords;
    chords.timbre = Timbre::Guitar;
    const auto strum = writeProgression(folder + "/chords.wav", chords);
    ASSERT_TRUE(voice && strum);
    const auto mix = mixToFile(folder + "/mix.wav", {{"voice", voice->path, {}, 0, 0}, {"chords", strum->path, {}, -4, 0}});
    ASSERT_TRUE(mix);
    auto samples = readFixtureAudio(mix->mixPath);
    ASSERT_TRUE(samples);
    std::vector<float> window = *samples;
    while (qsizetype(window.size()) < WindowDSP::length)
        window.insert(window.end(), samples->begin(), samples->end());
    window.resize(size_t(WindowDSP::length));
    WindowDSP dsp;
    auto input = StemEngine::makeInput(window, dsp);
    ASSERT_TRUE(input.ok());

    auto contents = [](const MultiArray &a) { return std::vector<float>(a.floats(), a.floats() + a.span()); };
    auto one = VoiceMusicSplitter(1).predict(*input);
    ASSERT_TRUE(one.ok());
    const std::vector<float> spectra = contents(one->at(StemFeature::specOut));
    const std::vector<float> waves = contents(one->at(StemFeature::waveOut));
    EXPECT_GT(*std::max_element(spectra.begin(), spectra.end()), 0.0f);
    for (int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        auto spread = VoiceMusicSplitter(threads).predict(*input);
        ASSERT_TRUE(spread.ok());
        EXPECT_TRUE(contents(spread->at(StemFeature::specOut)) == spectra) << "spectra, element for element";
        EXPECT_TRUE(contents(spread->at(StemFeature::waveOut)) == waves) << "waveforms, element for element";
    }
}

TEST(VoicePitch, AWaveringOrHeldToneIsAVoiceADyingOneIsAnInstrument)
{
    struct Case
    {
        const char *name;
        double vibrato;
        bool plucked;
        double otherHz;
        bool voice;
        std::optional<bool> steady; // whether steady instrument notes are found beside it
    };
    const Case cases[] = {
        {"plucked tone", 0, true, 0, false, true},
        {"tone held at a steady level", 0, false, 0, true, std::nullopt},
        {"vibrato", 35, false, 0, true, false},
        {"vibrato over a plucked tone", 35, false, 330, true, std::nullopt},
    };
    for (const Case &c : cases) {
        // The rules' verdicts, which the trained judge weighs; it is checked on realistic memos
        // (realistic_split_test.cpp), which these lone tones are not.
        const VoicePitch pitch = VoicePitch::analyse(toneWindowPower(220, c.vibrato, c.plucked, c.otherHz), WindowDSP::frames,
                                                     WindowDSP::bins, 44100.0 / 4096, VoicePitch::Judging::RulesOnly);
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
        if (c.steady) {
            EXPECT_EQ(steady > frames * 9 / 10, *c.steady) << c.name;
        }
    }
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

double splitterHighEnergy(std::vector<float> samples)
{
    Biquad first = Biquad::highPass(2500, 0.7071, 44100), second = first;
    first.process(samples);
    second.process(samples);
    double e = 0;
    for (float s : samples)
        e += double(s) * s;
    return e;
}

// A drum's hits beside a held sung note are bursts of noise high up that are gone at once; the
// voice keeps its own harmonics and breath there, and the hits stay with the music.
TEST(VoiceMusicSplitter, HitsBesideASungNoteStayWithTheMusic)
{
    const QString folder = freshFolder();
    MelodySpec line;
    line.key = {0, false};
    DrumSpec drumSpec;
    drumSpec.bars = 6;
    const auto voice = writeVoiceMelody(folder + "/voice.wav", line, VoiceStyle::Sung);
    const auto drums = writeDrumPattern(folder + "/drums.wav", drumSpec);
    ASSERT_TRUE(voice && drums);
    const auto mix = mixToFile(folder + "/mix.wav", {{"voice", voice->path, {}, 0, 0}, {"drums", drums->path, {}, -3, 0}},
                               folder);
    ASSERT_TRUE(mix);
    const auto stems = split_quality::split(mix->mixPath, mix->stemPaths[0]);
    ASSERT_TRUE(stems);
    // Above 2.5 kHz the sung line has little of its own: what the voice stem holds there over
    // the true voice's is the drums'.
    const double voiceHigh = splitterHighEnergy(stems->voice), music = splitterHighEnergy(stems->music),
                 truth = splitterHighEnergy(stems->voiceTruth);
    const double musicShare = music / (music + std::max(0.0, voiceHigh - truth));
    std::printf("of the drums above 2.5 kHz, %.0f %% in the music stem\n", 100 * musicShare);
    EXPECT_GE(musicShare, 0.85);
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

// One window: a plucked tone throughout, and from 1 s a wavering voice whose harmonics stop at
// 3 s while noise (its breath, or a sound of its own) goes on to 4.5 s. Gives the share of the
// noise's power, over 300 Hz to 5 kHz in the frames after the harmonics stop, that the voice
// stem holds.
double voiceShareAfterThePitch(double breathWithTheVoice, double noiseAfter)
{
    std::vector<float> window(size_t(WindowDSP::length));
    std::mt19937 rng(7);
    std::normal_distribution<double> normal;
    double phase = 0, pluckPhase = 0;
    for (size_t i = 0; i < window.size(); ++i) {
        const double t = double(i) / 44100;
        const double hz = 220 * std::exp2(30.0 / 1200 * std::sin(2 * M_PI * 5.5 * t));
        phase += 2 * M_PI * hz / 44100;
        pluckPhase += 2 * M_PI * 98 / 44100;
        double v = 0;
        for (int h = 1; h <= 6; ++h)
            v += 0.3 * std::pow(10.0, -8.0 * std::fmod(t, 1.0) / 20) * std::sin(h * pluckPhase) / h;
        if (t >= 1 && t < 3)
            for (int h = 1; h <= 6; ++h)
                v += std::sin(h * phase) / h;
        const double noise = t >= 1 && t < 3 ? breathWithTheVoice : t >= 3 && t < 4.5 ? noiseAfter : 0.0;
        window[i] = float(0.1 * (v + noise * normal(rng)));
    }
    WindowDSP dsp;
    auto input = StemEngine::makeInput(window, dsp);
    if (!input.ok())
        return -1;
    auto out = VoiceMusicSplitter(1).predict(*input);
    if (!out.ok())
        return -1;
    const MultiArray &spec = out->at(StemFeature::specOut);
    const std::vector<qsizetype> &s = spec.strides();
    const float *e = spec.floats();
    const double binHz = 44100.0 / WindowDSP::n, hopSeconds = double(WindowDSP::hop) / 44100;
    double voice = 0, all = 0;
    for (int t = int(3.3 / hopSeconds); t < int(4.3 / hopSeconds); ++t)
        for (int k = int(300 / binHz); k < int(5000 / binHz); ++k) {
            const qsizetype at = k * s[3] + t * s[4];
            const double v = std::norm(std::complex<double>(e[at], e[at + s[2]]));
            const double m = std::norm(std::complex<double>(e[at + s[1]], e[at + s[1] + s[2]]));
            voice += v, all += v + m;
        }
    return all > 0 ? voice / all : -1;
}

// Where a breathy voice's pitch is lost its breath goes on, and stays the voice's; noise after a
// clear voice is another sound's.
TEST(VoiceMusicSplitter, ABreathyVoicesBreathStaysItsOwnWhereItsPitchIsLost)
{
    const struct
    {
        const char *name;
        double breathWithTheVoice, noiseAfter;
        double least, most;
    } cases[] = {
        {"breath from a breathy voice", 2.0, 2.0, 0.5, 1.0},
        {"noise after a clear voice", 0.01, 2.0, 0.0, 0.1},
    };
    for (const auto &c : cases) {
        const double share = voiceShareAfterThePitch(c.breathWithTheVoice, c.noiseAfter);
        std::printf("%-30s %.2f of the noise after the pitch in the voice stem\n", c.name, share);
        EXPECT_GE(share, c.least) << c.name;
        EXPECT_LE(share, c.most) << c.name;
    }
}

} // namespace
} // namespace vellory
