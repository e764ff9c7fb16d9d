// Key and tempo heard from generated music of known key and tempo, read from files as the
// quick pass reads memos.
#include "analysis/features/analysis_result.h"
#include "analysis/features/audio_analysis.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace vellory;
namespace AA = vellory::AudioAnalysis;
namespace fx = vellory::fixtures;

namespace {

// The name must be one that fromName knows, since the result is used unchecked; the tests pass
// fixed names.
fx::KeySpec keyOf(const char *name)
{
    return *fx::KeySpec::fromName(QString::fromLatin1(name));
}

// Within 2 %, or at half or double the tempo.
bool tempoFits(double heard, double truth)
{
    // Beat trackers often settle on half or double the pulse, so those count as right. For 140, a
    // heard 70.5 passes against 70 at 0.7 % off; for 100, a heard 103 is 3 % off and fits none of
    // the three.
    for (double octave : {1.0, 0.5, 2.0})
        if (std::fabs(heard / (truth * octave) - 1) <= 0.02)
            return true;
    return false;
}

std::optional<AA::Estimate> hear(const QString &path)
{
    return AA::estimateFromFile(path, 0);
}

} // namespace

// Twelve pieces, eight of chords and four of melody, spread over major and minor keys and two
// timbres, so that a key is not tied to one way of playing. Melodies leave the numerals empty, as
// their notes come from scale degrees.
TEST(AudioAnalysisAccuracy, ProgressionsAndMelodiesKeepTheirKey)
{
    struct Case
    {
        const char *key;
        fx::Timbre timbre;
        bool melody;
        double bpm;
        QStringList numerals;
    };
    const QStringList pop = {"I", "V", "vi", "IV"};
    const QStringList minorPop = {"i", "VI", "III", "VII"};
    const QStringList cadence = {"I", "IV", "V", "I"};
    const QStringList minorCadence = {"i", "iv", "V", "i"};
    const Case cases[] = {
        {"C major", fx::Timbre::Piano, false, 100, pop},
        {"G major", fx::Timbre::Guitar, false, 120, pop},
        {"Eb major", fx::Timbre::Piano, false, 84, cadence},
        {"D major", fx::Timbre::Guitar, false, 92, cadence},
        {"A minor", fx::Timbre::Piano, false, 90, minorPop},
        {"E minor", fx::Timbre::Guitar, false, 132, minorCadence},
        {"F# minor", fx::Timbre::Piano, false, 110, minorCadence},
        {"C minor", fx::Timbre::Guitar, false, 76, minorPop},
        {"F major", fx::Timbre::Piano, true, 100, {}},
        {"A major", fx::Timbre::Guitar, true, 120, {}},
        {"D minor", fx::Timbre::Piano, true, 96, {}},
        {"B minor", fx::Timbre::Guitar, true, 108, {}},
    };
    const QString dir = fx::freshFolder();
    int index = 0;
    for (const Case &c : cases) {
        // Each case gets a file of its own in the shared folder, so no case can read another's
        // sound.
        const QString path = QDir(dir).filePath(QStringLiteral("case%1.wav").arg(index++));
        std::optional<fx::MusicalFixture> made;
        if (c.melody) {
            fx::MelodySpec spec;
            spec.key = keyOf(c.key);
            spec.bpm = c.bpm;
            // the phrase twice, so the memo is long enough to judge
            spec.degrees = {1, 2, 3, 5, 3, 2, 1, 5, 6, 5, 4, 3, 2, 1, 3, 5, 8, 7, 6, 5, 4, 3, 2, 1};
            made = fx::writeMelody(path, spec, c.timbre);
        } else {
            fx::ProgressionSpec spec;
            spec.key = keyOf(c.key);
            spec.numerals = c.numerals;
            spec.timbre = c.timbre;
            spec.bpm = c.bpm;
            // Three rounds of a four-chord pattern give the analysis twelve chords to judge from.
            spec.repeats = 3;
            made = fx::writeProgression(path, spec);
        }
        ASSERT_TRUE(made) << c.key;
        const auto e = hear(path);
        ASSERT_TRUE(e) << c.key;
        ASSERT_TRUE(e->key) << c.key;
        const MusicalKey truth = *MusicalKey::fromName(QString::fromLatin1(c.key));
        // The relative key passes as well: A minor for C major uses the same notes, so hearing one
        // for the other is accepted.
        EXPECT_TRUE(e->key->sameOrRelative(truth))
            << c.key << (c.melody ? " melody" : " chords") << " heard as " << e->key->name().toStdString();
        // 0.25 is the show rule's clarity limit, so a right key must also be clear enough to be
        // shown.
        EXPECT_GT(e->keyClarity, 0.25) << c.key;
    }
}

TEST(AudioAnalysisAccuracy, StrummedAndDrummedPatternsKeepTheirTempo)
{
    struct Case
    {
        const char *what;
        double bpm;
    };
    const Case cases[] = {
        {"strum", 70},  {"strum", 84},  {"strum", 96},  {"strum", 110}, {"strum", 124}, {"strum", 140},
        {"strum", 160}, {"piano", 76},  {"piano", 100}, {"piano", 150}, {"drums", 70},  {"drums", 90},
        {"drums", 120}, {"drums", 135}, {"drums", 160},
    };
    const QString dir = fx::freshFolder();
    int index = 0;
    int sure = 0;
    for (const Case &c : cases) {
        const QString path = QDir(dir).filePath(QStringLiteral("beat%1.wav").arg(index++));
        std::optional<fx::MusicalFixture> made;
        if (QLatin1String(c.what) == QLatin1String("drums")) {
            fx::DrumSpec spec;
            spec.bpm = c.bpm;
            // Dividing by 8 makes the number of bars grow with the tempo: 120 gives 15 bars, which
            // at four beats a bar is 60 beats in 30 s.
            spec.bars = int(std::ceil(c.bpm / 8)); // about 30 s
            made = fx::writeDrumPattern(path, spec);
        } else {
            fx::ProgressionSpec spec;
            spec.key = keyOf("G major");
            spec.timbre = QLatin1String(c.what) == QLatin1String("strum") ? fx::Timbre::Guitar : fx::Timbre::Piano;
            spec.bpm = c.bpm;
            // Faster pieces repeat more so they do not become too short: 70 gives 2 rounds, 100
            // gives 3 and 160 gives 5.
            spec.repeats = std::max(2, int(c.bpm / 30));
            made = fx::writeProgression(path, spec);
        }
        ASSERT_TRUE(made) << c.what << ' ' << c.bpm;
        const auto e = hear(path);
        // A tempo must be heard in each case, however unsure; confidence is only counted further
        // down.
        ASSERT_TRUE(e && e->bpm) << c.what << ' ' << c.bpm;
        EXPECT_TRUE(tempoFits(*e->bpm, c.bpm)) << c.what << ' ' << c.bpm << " heard as " << *e->bpm;
        // fromEstimate passes a tempo on only when its confidence reaches the show rule's limit,
        // so this counts the cases a user would see.
        sure += AnalysisResult::fromEstimate(*e).bpm ? 1 : 0;
    }
    // Of the 15 cases at least 13 must be sure; the two allowed misses still had to fit their
    // tempo above.
    EXPECT_GE(sure, int(std::size(cases)) - 2) << "steady patterns are shown with their tempo";
}

TEST(AudioAnalysisAccuracy, SpeechSilenceAndNoiseKeepNoKey)
{
    const QString dir = fx::freshFolder();
    struct Case
    {
        const char *name;
        QString path;
        // Speech has a rhythm of its own, so a tempo kept for it is not counted as a failure.
        bool tempoToo;
    };
    const Case cases[] = {
        {"speech", QDir(dir).filePath("speech.wav"), false},
        {"silence", QDir(dir).filePath("silence.wav"), true},
        {"noise", QDir(dir).filePath("noise.wav"), true},
        {"a few ms", QDir(dir).filePath("blip.wav"), true},
    };
    fx::SpeechSpec speech;
    speech.text = "This is a quick idea for the second verse, I will call it back later when the words are done";
    // The files are written by position in `cases`, so the order of these calls must match the
    // table.
    ASSERT_TRUE(fx::writeSpeech(cases[0].path, speech));
    ASSERT_TRUE(fx::writeSilence(cases[1].path, 30));
    ASSERT_TRUE(fx::writeNoise(cases[2].path, 30));
    // 0.005 s is 5 ms of a clear tone: far too short to judge, yet still a readable file.
    ASSERT_TRUE(fx::writeTone(cases[3].path, 440, 0.005));
    for (const Case &c : cases) {
        const auto e = hear(c.path);
        // Having nothing to hear is not an error: an estimate must come back even here, and only
        // the kept result has no key.
        ASSERT_TRUE(e) << c.name;
        const AnalysisResult kept = AnalysisResult::fromEstimate(*e);
        EXPECT_FALSE(kept.key) << c.name << " kept " << kept.key->toStdString();
        if (c.tempoToo) {
            EXPECT_FALSE(kept.bpm) << c.name;
        }
    }
    // Silence must leave every field at its default, not merely below the limits for showing.
    EXPECT_EQ(*hear(cases[1].path), AA::Estimate{}) << "silence gives the empty estimate";
}
