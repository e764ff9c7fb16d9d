#include "analysis/features/audio_analysis.h"
#include "analysis/takes/instrument_part.h"
#include "analysis/takes/stem_heard.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/realistic_memos.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vellory {
namespace {

using InstrumentPart::Energies;

// Harmonic tones at `hz` (twelve harmonics falling 6 dB an octave), summed.
std::vector<float> instrumentPartTones(std::initializer_list<double> hz, double seconds = 2)
{
    const int rate = AudioAnalysis::kSampleRate;
    std::vector<float> out(size_t(seconds * rate), 0.0f);
    for (double f : hz)
        for (int h = 1; h <= 12 && h * f < rate / 2.0; ++h)
            for (size_t i = 0; i < out.size(); ++i)
                out[i] += float(0.1 / h * std::sin(2 * std::numbers::pi * h * f * double(i) / rate));
    return out;
}

double offShare(const Energies &e) { return e.recording > 0 ? e.offLine / e.recording : 0; }

TEST(InstrumentPart, ANearlyEmptyMusicStemDoesNotStandForTheRecording)
{
    // A recording of unit energy, 40 % of it off the voice's line.
    const Energies played{1.0, 0.4};
    struct Case { const char *name; double musicStem; Energies recording; bool keeps; };
    const Case cases[] = {
        {"an empty stem", 0.0, played, false},
        {"a quiet stem: a twentieth of the instrument part", 0.02, played, false},
        {"a stem just over a tenth of it", 0.045, played, true},
        {"a full stem", 0.4, played, true},
        {"a voice alone: nothing off the line to keep", 0.0, {1.0, 0.05}, true},
        {"a silent recording", 0.0, {0.0, 0.0}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InstrumentPart::stemKeepsTheMusic(c.musicStem, c.recording), c.keeps) << c.name;
}

TEST(InstrumentPart, WhatLiesOffTheStrongestHarmonicSeriesIsTheInstrumentPart)
{
    const int rate = AudioAnalysis::kSampleRate;
    // One pitch at a time holds nearly everything on its line, whatever its height; a chord
    // under it leaves most of its power off the line.
    EXPECT_LT(offShare(InstrumentPart::measure(instrumentPartTones({220}), rate)), 0.05);
    EXPECT_LT(offShare(InstrumentPart::measure(instrumentPartTones({1400}), rate)), 0.05);
    EXPECT_GT(offShare(InstrumentPart::measure(instrumentPartTones({131, 165, 196, 262}), rate)), 0.3);
    const Energies silent = InstrumentPart::measure(std::vector<float>(size_t(rate), 0.0f), rate);
    EXPECT_EQ(silent.recording, 0);
    EXPECT_EQ(silent.offLine, 0);
}

TEST(InstrumentPart, KeyAndTempoComeFromTheRecordingWhenTheStemLostTheInstrument)
{
    const QDir folder(fixtures::freshFolder());
    const QString recording = folder.filePath("recording.wav"), empty = folder.filePath("empty.wav"),
                  full = folder.filePath("full.wav"), unreadable = folder.filePath("text.wav");
    const std::vector<float> chord = instrumentPartTones({131, 165, 196}, 4);
    ASSERT_TRUE(fixtures::writeSamples(recording, chord, AudioAnalysis::kSampleRate));
    ASSERT_TRUE(fixtures::writeSamples(full, chord, AudioAnalysis::kSampleRate));
    ASSERT_TRUE(fixtures::writeSamples(empty, std::vector<float>(chord.size(), 0.0f), AudioAnalysis::kSampleRate));
    ASSERT_TRUE(fixtures::writeTextFile(unreadable));
    struct Case { const char *name; QString music, recording, source; };
    const Case cases[] = {
        {"an empty stem gives way to the recording", empty, recording, recording},
        {"a full stem stands", full, recording, full},
        {"without the recording the stem stands", empty, QString(), empty},
        {"an unreadable recording leaves the stem", empty, unreadable, empty},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StemHeard::keyAndTempoSource(c.music, c.recording, 0), c.source) << c.name;
}

// A plucked string at 96 bpm under a sung line, made once for the tests that lose its guitar.
const fixtures::realistic::Memo *plucksUnderAVoice()
{
    using namespace fixtures::realistic;
    MemoSpec spec;
    spec.name = "lost-guitar";
    spec.music = Music::PluckedModel;
    spec.voice = Voice::Plain;
    spec.bpm = 96;
    return cachedMemo(spec);
}

// The splitter lost a plucked string and left a music stem of faint clicks at another tempo: the
// tempo heard from the stems is the recording's, not the clicks'.
TEST(InstrumentPart, StemsThatLostTheGuitarGiveTheRecordingsTempo)
{
    const fixtures::realistic::Memo *memo = plucksUnderAVoice();
    ASSERT_NE(memo, nullptr);
    const auto own = AudioAnalysis::estimateFromFile(memo->path, 0);
    ASSERT_TRUE(own && own->bpm);

    const int rate = 44100;
    std::vector<float> clicks(size_t(memo->seconds * rate), 0.0f);
    for (double at = 0.1; at < memo->seconds; at += 60.0 / 157)
        for (size_t i = 0; i < 200 && size_t(at * rate) + i < clicks.size(); ++i)
            clicks[size_t(at * rate) + i] = float(0.004 * std::exp(-double(i) / 40));
    const QString music = QDir(fixtures::freshFolder()).filePath("clicks.wav");
    ASSERT_TRUE(fixtures::writeFixtureWav(music, clicks, true));

    const auto fromStems = StemHeard::hearFiles(memo->voicePath, music, 0, nullptr);
    const auto withRecording = StemHeard::hearFiles(memo->voicePath, music, 0, nullptr, memo->path);
    ASSERT_TRUE(fromStems && withRecording);
    ASSERT_TRUE(fromStems->analysis.heard && withRecording->analysis.heard);
    ASSERT_TRUE(fromStems->labels.contains("Vocals")) << fromStems->labels.join(',').toStdString();
    EXPECT_NE(fromStems->analysis.heard->bpm, own->bpm) << "the clicks give a tempo of their own";
    EXPECT_EQ(withRecording->analysis.heard->bpm, own->bpm);
}

// A music stem that keeps the instrument's level but lost its beat (a chord held without a strum)
// hands the tempo to the recording, which hears it clearly; without the recording nothing does.
TEST(InstrumentPart, AStemThatLostTheBeatGivesTheRecordingsTempo)
{
    const fixtures::realistic::Memo *memo = plucksUnderAVoice();
    ASSERT_NE(memo, nullptr);
    const auto own = AudioAnalysis::estimateFromFile(memo->path, 0);
    ASSERT_TRUE(own && own->bpm && own->tempoConfidence >= 1.6);

    const QString music = QDir(fixtures::freshFolder()).filePath("held.wav");
    ASSERT_TRUE(fixtures::writeSamples(music, instrumentPartTones({131, 165, 196}, memo->seconds),
                                       AudioAnalysis::kSampleRate));
    ASSERT_EQ(StemHeard::keyAndTempoSource(music, memo->path, 0), music) << "the stem keeps the music's level";

    const auto fromStems = StemHeard::hearFiles(memo->voicePath, music, 0, nullptr);
    const auto withRecording = StemHeard::hearFiles(memo->voicePath, music, 0, nullptr, memo->path);
    ASSERT_TRUE(fromStems && withRecording);
    ASSERT_TRUE(fromStems->analysis.heard && withRecording->analysis.heard);
    EXPECT_NE(fromStems->analysis.heard->bpm, own->bpm);
    EXPECT_EQ(withRecording->analysis.heard->bpm, own->bpm);
    EXPECT_EQ(withRecording->analysis.heard->key, fromStems->analysis.heard->key) << "the key stays the stem's";
}

TEST(InstrumentPart, RealisticMemosMeasureTheirInstrumentAndNotTheirVoice)
{
    using namespace fixtures::realistic;
    struct Case { const char *name; Music music; Voice voice; };
    const Case cases[] = {
        {"a plucked-string model under a voice", Music::PluckedModel, Voice::Plain},
        {"a sampled guitar under a hum", Music::Strummed, Voice::Hummed},
        {"a voice alone", Music::None, Voice::Vibrato},
        {"a whistle alone", Music::None, Voice::Whistled},
    };
    for (const Case &c : cases) {
        MemoSpec spec;
        spec.name = QString("part-%1").arg(int(c.music) * 10 + int(c.voice));
        spec.music = c.music;
        spec.voice = c.voice;
        spec.seconds = 8;
        const Memo *memo = cachedMemo(spec);
        ASSERT_NE(memo, nullptr) << c.name;
        const std::optional<Energies> mix = InstrumentPart::measureFile(memo->path, 0);
        ASSERT_TRUE(mix) << c.name;
        if (c.music == Music::None) {
            EXPECT_LT(offShare(*mix), InstrumentPart::kPlayedShare) << c.name;
            continue;
        }
        const std::optional<Energies> music = InstrumentPart::measureFile(memo->musicPath, 0);
        ASSERT_TRUE(music) << c.name;
        EXPECT_GE(offShare(*mix), InstrumentPart::kPlayedShare) << c.name;
        // The music part itself holds at least the instrument part read from the mix, so a
        // stem that kept it is never taken for an empty one.
        EXPECT_TRUE(InstrumentPart::stemKeepsTheMusic(music->recording, *mix)) << c.name;
    }
}

} // namespace
} // namespace vellory
