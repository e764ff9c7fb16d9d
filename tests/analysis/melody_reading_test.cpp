// Melodies read from audio through the pitch model and compared.
#include "analysis/features/audio_analysis.h"
#include "analysis/features/melody.h"
#include "analysis/features/melody_match.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"

#include <gtest/gtest.h>
#include <cmath>

namespace vellory {
namespace {

struct Tone
{
    int midi;
    double seconds;
};

// Harmonic tones one after another with short breaths between them; gives the notes
// that sound (start, length, pitch).
std::vector<PitchNote> writeTones(const QString &path, const std::vector<Tone> &tones, double gap = 0.08)
{
    const int rate = pitch::kSampleRate;
    std::vector<float> samples(size_t(0.3 * rate), 0.0f);
    std::vector<PitchNote> truth;
    for (const Tone &tone : tones) {
        // Equal temperament around A4: key 69 gives 440 Hz, and key 60 gives 440 * 2^(-9/12),
        // about 261.6 Hz.
        const double f0 = 440.0 * std::pow(2.0, (tone.midi - 69) / 12.0);
        const size_t count = size_t(tone.seconds * rate);
        // The start is taken from the buffer before the tone is added, so it counts the lead-in
        // and all earlier gaps. With the default gap, the first note starts at 0.3 s and, if it
        // lasts 0.3 s, the second at 0.68 s.
        truth.push_back({double(samples.size()) / rate, tone.seconds, double(tone.midi), 0});
        for (size_t k = 0; k < count; ++k) {
            const double t = double(k) / rate;
            // The smallest term wins: a 10 ms rise, full level, then a 30 ms fall to zero. In a
            // 0.3 s tone the envelope is 0.5 at both 5 ms and 285 ms. Without the ramps each tone
            // would begin and end with a click.
            const double envelope = std::min({1.0, t / 0.01, (tone.seconds - t) / 0.03});
            double v = 0;
            // The harmonics' weights fall from 1 to about 0.1 and sum to about 2.03, so the 0.25
            // below keeps samples within about 0.51 of full scale.
            for (int h = 1; h <= 6; ++h)
                v += std::sin(2 * M_PI * f0 * h * t) / std::pow(h, 1.3);
            samples.push_back(float(0.25 * envelope * v));
        }
        samples.insert(samples.end(), size_t(gap * rate), 0.0f);
    }
    samples.insert(samples.end(), size_t(0.3 * rate), 0.0f);
    // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and this
    // function has to return the notes.
    EXPECT_TRUE(fixtures::writeWav(path, samples, rate));
    return truth;
}

// Neighbouring notes differ by at least a semitone. This matters because note picking joins close
// neighbours of nearly the same pitch, which would make the count fall short of the tones written.
std::vector<Tone> tune(int transpose = 0, double stretch = 1.0)
{
    const int midi[] = {60, 62, 64, 65, 67, 65, 64, 62, 64, 67, 72, 71, 67, 64, 62, 60};
    const double beats[] = {1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2};
    std::vector<Tone> tones;
    // Only the tones stretch, not the gaps that writeTones adds. With a stretch of 1.25 a one-beat
    // tone grows from 0.3 to 0.375 s, while the step between starts grows from 0.38 to 0.455 s, a
    // ratio of about 1.2.
    for (size_t i = 0; i < std::size(midi); ++i)
        tones.push_back({midi[i] + transpose, 0.3 * beats[i] * stretch});
    return tones;
}

// Every note that sounds comes back once: the right key, its start within 60 ms and
// its length within 100 ms, and nothing else comes back.
TEST(ReadMelody, GeneratedTonesComeBackAsTheirNotes)
{
    const QString path = fixtures::freshFolder() + "/tune.wav";
    const std::vector<PitchNote> truth = writeTones(path, tune());
    const auto notes = readMelody(path);
    ASSERT_TRUE(notes.has_value());
    // A split, joined or ghost note changes the count. Stopping here also keeps the loop from
    // indexing past the shorter list.
    ASSERT_EQ(notes->size(), truth.size());
    for (size_t i = 0; i < truth.size(); ++i) {
        const PitchNote &got = (*notes)[i];
        EXPECT_NEAR(got.pitch, truth[i].pitch, 0.25) << "note " << i;
        EXPECT_NEAR(got.start, truth[i].start, 0.06) << "note " << i;
        EXPECT_NEAR(got.length, truth[i].length, 0.1) << "note " << i;
        EXPECT_GT(got.strength, 0.3) << "note " << i;
        EXPECT_LE(got.strength, 1.0) << "note " << i;
    }
}

// A voice, as the heavy pass hears it from the voice stem: vibrato, breath, formants.
TEST(ReadMelody, SungHummedAndWhistledMelodiesComeBackNoteForNote)
{
    struct Case
    {
        const char *name;
        fixtures::VoiceStyle style;
    };
    const Case cases[] = {
        {"sung", fixtures::VoiceStyle::Sung},
        {"hummed", fixtures::VoiceStyle::Hummed},
        {"whistled", fixtures::VoiceStyle::Whistled},
    };
    for (const Case &c : cases) {
        const QString path = fixtures::freshFolder() + "/voice.wav";
        const auto fixture = fixtures::writeVoiceMelody(path, fixtures::MelodySpec{}, c.style);
        ASSERT_TRUE(fixture) << c.name;
        const auto notes = readMelody(path);
        ASSERT_TRUE(notes) << c.name;
        // A fatal check ends the whole test, so the styles after a failing one are not tried.
        ASSERT_EQ(notes->size(), fixture->notes.size()) << c.name;
        for (size_t i = 0; i < notes->size(); ++i) {
            EXPECT_NEAR((*notes)[i].pitch, fixture->notes[i].midi, 0.25) << c.name << " note " << i;
            // Starts get 100 ms here against 60 ms for the generated tones, and lengths are not
            // compared.
            EXPECT_NEAR((*notes)[i].start, fixture->notes[i].start, 0.1) << c.name << " note " << i;
        }
    }
}

TEST(ReadMelody, ATransposedSlowerTakeComparesAsTheSameTune)
{
    const QString folder = fixtures::freshFolder();
    writeTones(folder + "/a.wav", tune());
    writeTones(folder + "/b.wav", tune(3, 1.25));
    std::vector<Tone> other;
    // Sixteen notes, as many as in the tune, so the low score cannot come from a different count.
    // Lengths follow the key: 57 lasts 0.25 s, 58 lasts 0.4 s and 59 lasts 0.55 s.
    for (int midi : {57, 69, 59, 64, 71, 60, 62, 72, 65, 55, 67, 58, 63, 70, 61, 66})
        other.push_back({midi, 0.25 + 0.15 * (midi % 3)});
    writeTones(folder + "/c.wav", other);
    const auto a = readMelody(folder + "/a.wav");
    const auto b = readMelody(folder + "/b.wav");
    const auto c = readMelody(folder + "/c.wav");
    ASSERT_TRUE(a && b && c);
    EXPECT_GE(MelodyMatch::similarity(*a, *b), 0.9);
    EXPECT_LT(MelodyMatch::similarity(*a, *c), 0.3);
}

// The melody read run by run into the model is the one its whole read gives, note for note,
// on a recording of many windows.
TEST(ReadMelody, RunByRunGivesTheNotesOfTheWholeRead)
{
    const QString path = fixtures::freshFolder() + "/long.wav";
    std::vector<Tone> tones;
    // Each repeat is a semitone higher than the last, giving 64 tones. The shift also keeps the
    // seams apart: one repeat ends on 60 and the next begins on 61.
    for (int repeat = 0; repeat < 4; ++repeat)
        for (const Tone &tone : tune(repeat))
            tones.push_back(tone);
    writeTones(path, tones);
    const auto samples = AudioAnalysis::readMono(path, 0, kMelodySeconds);
    ASSERT_TRUE(samples);
    // The comparison means something only if the recording spans many model windows, so a shorter
    // one fails here.
    ASSERT_GT(samples->size(), size_t(10 * pitch::kWindowSamples));
    const auto model = pitchModel();
    ASSERT_TRUE(model);
    const auto frames = runPitchModel(*model, *samples);
    ASSERT_TRUE(frames);
    const std::vector<PitchNote> whole =
        notesFromPitchFrames(frames->notes, frames->onsets, frames->contour, kMelodyOnsetThreshold, kMelodyFrameThreshold);
    const auto read = readMelody(path);
    ASSERT_TRUE(read);
    // Guards against two nearly empty reads agreeing with each other.
    ASSERT_GT(whole.size(), size_t(40));
    ASSERT_EQ(read->size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        // These comparisons are exact, with no tolerance, so even a small difference in the
        // activations between the two ways of reading shows up.
        EXPECT_EQ((*read)[i].start, whole[i].start) << "note " << i;
        EXPECT_EQ((*read)[i].length, whole[i].length) << "note " << i;
        EXPECT_EQ((*read)[i].pitch, whole[i].pitch) << "note " << i;
        EXPECT_EQ((*read)[i].strength, whole[i].strength) << "note " << i;
    }
}

TEST(ReadMelody, SilenceHasNoNotesAndUnreadableAudioNoMelody)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeSilence(folder + "/quiet.wav", 3.0));
    // At the 86 frames per second used by the note picking tests, 0.03 s is about 2.6 frames.
    ASSERT_TRUE(fixtures::writeSilence(folder + "/blip.wav", 0.03));
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/notes.m4a"));
    ASSERT_TRUE(fixtures::writeSamples(folder + "/empty.wav", {}, pitch::kSampleRate));
    struct Case
    {
        const char *name;
        QString path;
        // Zero means the audio was read and held no notes; nullopt means there was no audio to
        // read. Callers can tell the two apart.
        std::optional<size_t> notes;
    };
    const Case cases[] = {
        {"silence", folder + "/quiet.wav", 0},
        {"under three frames", folder + "/blip.wav", 0},
        {"an audio track with no sound", folder + "/empty.wav", 0},
        {"not audio", folder + "/notes.m4a", std::nullopt},
        {"no such file", folder + "/none.wav", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto notes = readMelody(c.path);
        // Once both sides agree on having a value, the expected count can be dereferenced below.
        ASSERT_EQ(notes.has_value(), c.notes.has_value()) << c.name;
        if (notes) {
            EXPECT_EQ(notes->size(), *c.notes) << c.name;
        }
    }
}

} // namespace
} // namespace vellory
