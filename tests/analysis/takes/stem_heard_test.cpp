/*
 * Checks what is reported for a take split into a voice stem and a music stem: the sounds shown, a
 * label for each voice window, and the key and tempo. Sound labels come from scored windows
 * filtered by each stem's level, and those labels decide which stem the key and tempo are read
 * from. Four further rules then compare a stem's tempo with the recording's, with its attacks or
 * with the voice stem's own repetition, and change only the tempo figures, never the key. One test
 * runs the real splitter from end to end; the others use made-up scores, levels and estimates.
 */
#include "analysis/stems/split_engine.h"
#include "analysis/stems/stem_places.h"
#include "analysis/stems/voice_music_splitter.h"
#include "analysis/takes/stem_heard.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"

#include <QDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <cmath>

namespace vellory {
namespace {

using namespace StemHeard;
using Windows = QList<SoundLabeler::Window>;
using Levels = std::optional<std::vector<double>>;

// Ten windows 1.5 s apart; `scores(k)` gives window k's scores.
Windows windows(const std::function<QMap<QString, double>(int)> &scores, int count = 10)
{
    Windows out;
    // Windows are 3 s long and start 1.5 s apart, so neighbours overlap by half.
    for (int k = 0; k < count; ++k)
        out.append({1.5 * k, scores(k), 3});
    return out;
}

Windows same(const QMap<QString, double> &scores, int count = 10)
{
    return windows([&](int) { return scores; }, count);
}

// `label` at `score` in the first `in` windows of ten.
Windows firstWindows(const QString &label, int in, double score = 0.9)
{
    // The remaining windows stay in the list with no scores, so a share is still counted out of
    // ten: `in` = 2 means a fifth.
    return windows([=](int k) { return k < in ? QMap<QString, double>{{label, score}} : QMap<QString, double>{}; });
}

// One level for each window, so `count` has to match the number of windows it is used with.
Levels levels(double db, int count = 10) { return std::vector<double>(size_t(count), db); }

TEST(StemHeard, ShownLabelExamplesHold) { EXPECT_TRUE(stemHeardSelfCheck()); }

TEST(StemHeard, ShownLabelsFollowTheLevelAndShareRules)
{
    const Windows vocals = same({{"Vocals", 0.8}});
    const Windows keys = same({{"Keys", 0.9}});
    Windows keysAndSome = keys;
    // Keys sound in all ten windows. Beat in four of them is 40 % of that and stays; in three it
    // is 30 %, under the 35 % limit, and goes.
    for (int k = 0; k < 4; ++k)
        keysAndSome[k].scores.insert("Beat", 0.7);
    Windows keysAndFewer = keys;
    for (int k = 0; k < 3; ++k)
        keysAndFewer[k].scores.insert("Beat", 0.7);
    // Keys fill windows 0 to 5 and Guitar windows 4 to 9: six each, overlapping in two, which
    // makes an exact tie.
    Windows keysAndGuitar = firstWindows("Keys", 6);
    for (int k = 4; k < 10; ++k)
        keysAndGuitar[k].scores.insert("Guitar", 0.7);
    struct Case { const char *name; Windows voice, music; Levels voiceLevels, musicLevels; QStringList shown; };
    // The level cases sit on both sides of each limit: -32 dB is exactly 12 under -20 and counts,
    // -32.1 does not. In the share cases two windows of ten are a fifth and stay, while one is not
    // enough. When nothing passes, the answer is "Not sure" and not an empty list.
    const Case cases[] = {
        {"a voice at exactly -55 dB counts", vocals, {}, levels(-55), std::nullopt, {"Vocals"}},
        {"a voice at -55.1 dB does not", vocals, {}, levels(-55.1), std::nullopt, {"Not sure"}},
        {"a voice exactly 12 dB under the music counts", vocals, keys, levels(-32), levels(-20), {"Vocals", "Keys"}},
        {"a voice further under it does not", vocals, keys, levels(-32.1), levels(-20), {"Keys"}},
        {"missing levels count as 0 dB", vocals, keys, std::nullopt, std::nullopt, {"Vocals", "Keys"}},
        {"a fifth of the windows stays", {}, firstWindows("Guitar", 2), std::nullopt, levels(-20), {"Guitar"}},
        {"less than a fifth goes", {}, firstWindows("Guitar", 1), std::nullopt, levels(-20), {"Not sure"}},
        {"35 % of the top stays", {}, keysAndSome, std::nullopt, levels(-20), {"Keys", "Beat"}},
        {"under 35 % goes", {}, keysAndFewer, std::nullopt, levels(-20), {"Keys"}},
        {"keys keep an equal guitar", {}, keysAndGuitar, std::nullopt, levels(-20), {"Guitar", "Keys"}},
        {"a score under 0.4 never counts", {}, firstWindows("Keys", 10, 0.39), std::nullopt, levels(-20), {"Not sure"}},
        {"music sounds on the voice stem are ignored", same({{"Keys", 0.9}}), {}, levels(-20), std::nullopt,
         {"Not sure"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shownLabels(c.voice, c.music, c.voiceLevels, c.musicLevels), c.shown) << c.name;
}

TEST(StemHeard, EachVoiceWindowNamesItsStrongestVoiceSound)
{
    // Keys score highest but are no voice sound, so they must not win. Talking and Vocals tie at
    // 0.7 on purpose.
    const Windows voice = same({{"Talking", 0.7}, {"Vocals", 0.7}, {"Keys", 0.95}}, 3);
    EXPECT_EQ(voiceLabels(voice, levels(-20, 3), std::nullopt, 3), QStringList(3, "Talking"))
        << "equal scores go to the first as text; a missing music level is silence";
    EXPECT_EQ(voiceLabels(voice, levels(-55.1, 3), std::nullopt, 3), QStringList(3, ""));
    // The voice is 12.1 dB under the music here, just beyond the 12 dB allowed, so each window
    // gets an empty label. The list keeps one entry per window either way.
    EXPECT_EQ(voiceLabels(voice, levels(-40, 3), levels(-27.9, 3), 3), QStringList(3, ""));
    EXPECT_EQ(voiceLabels(voice, std::nullopt, levels(-12, 3), 3), QStringList(3, "Talking"))
        << "missing voice levels count as 0 dB";
    EXPECT_EQ(voiceLabels(same({{"Humming", 0.3}}, 2), levels(-20, 2), std::nullopt, 2), QStringList(2, ""));
}

TEST(StemHeard, ALongerMusicStemAddsWindowsOfItsOwn)
{
    // The voice stem has two windows and the music stem four, and each stem also hears a sound
    // that belongs to the other.
    const Windows voice = same({{"Vocals", 0.8}, {"Guitar", 0.9}}, 2);
    const Windows music = windows([](int) { return QMap<QString, double>{{"Guitar", 0.9}, {"Vocals", 0.9}}; }, 4);
    const Windows merged = mergedWindows(voice, music);
    ASSERT_EQ(merged.size(), 4);
    // Vocals keep the voice stem's 0.8, not the 0.9 that the music stem gave them.
    EXPECT_EQ(merged[0].scores, (QMap<QString, double>{{"Vocals", 0.8}, {"Guitar", 0.9}}));
    // Beyond the voice stem's end the music stem's Vocals are dropped as well, rather than filling
    // in for the missing voice windows.
    EXPECT_EQ(merged[3].scores, (QMap<QString, double>{{"Guitar", 0.9}}));
    EXPECT_EQ(merged[3].start, 4.5) << "the start comes from the music stem";
    EXPECT_EQ(merged[3].length, 0);
    // Guitar is heard in four windows and Vocals in two, so Guitar comes first, and Vocals stay
    // with half of the top count.
    EXPECT_EQ(shownLabels(voice, music, levels(-20, 2), levels(-20, 4)), (QStringList{"Guitar", "Vocals"}));
}

TEST(StemHeard, KeyAndTempoComeFromTheMusicStemOrTheVoiceWhenNoInstrumentPlays)
{
    AudioAnalysis::Estimate confident;
    confident.bpm = 120;
    confident.tempoConfidence = 3;
    // Pitch class 9 counted from C is A, and true means minor, which is why the key is shown as "A
    // minor" below.
    confident.key = MusicalKey{9, true};
    confident.keyConfidence = 0.2;
    confident.keyClarity = 0.5;
    AudioAnalysis::Estimate unsure;
    unsure.bpm = 90;
    unsure.tempoConfidence = 0.5;
    // Counts the calls, so a test can tell that the voice stem was not read when it was not
    // needed.
    int voiceAsked = 0;
    const auto voice = [&]() -> std::optional<AudioAnalysis::Estimate> {
        ++voiceAsked;
        return confident;
    };

    // Talking alone is not music: even a confident reading of the music stem must leave key, tempo
    // and estimate empty.
    const AnalysisResult talking = stemAnalysis({"Talking"}, confident, voice);
    EXPECT_EQ(talking.heard, emptyEstimate());
    EXPECT_FALSE(talking.key || talking.bpm);

    const AnalysisResult sung = stemAnalysis({"Vocals"}, unsure, voice);
    EXPECT_EQ(sung.key, "A minor");
    EXPECT_EQ(sung.bpm, 120);
    EXPECT_EQ(sung.heard->bpm, 120);
    EXPECT_EQ(sung.heard->keyClarity, 0.5);

    // The sung case above may already have asked for the voice, so the count starts again from
    // zero.
    voiceAsked = 0;
    const AnalysisResult played = stemAnalysis({"Vocals", "Guitar"}, unsure, voice);
    EXPECT_EQ(voiceAsked, 0);
    // An instrument plays, so the voice's confident 120 must not replace the unsure 90. The 90 is
    // not shown as a tempo, yet it stays in the estimate.
    EXPECT_FALSE(played.key || played.bpm) << "the music stem's unsure answer stands";
    EXPECT_EQ(played.heard, HeardAnalysis::fromEstimate(unsure));

    const AnalysisResult nothing = stemAnalysis({"Guitar"}, std::nullopt, voice);
    EXPECT_EQ(nothing.heard, emptyEstimate()) << "stems heard always carry an estimate";
    EXPECT_FALSE(nothing.original || nothing.stems || nothing.tempoWaitsForStems);
}

TEST(StemHeard, LevelsUseTheBlocksReadAndSilenceBeyondThem)
{
    // Blocks hold mean squares of 0.1 s each: 10 * log10(0.01) = -20 dB.
    const std::vector<double> blocks(20, 0.01); // 2 s at -20 dB, then the read stopped
    // The span from 1.5 to 4.5 s has blocks for its first half second only, and its level is the
    // mean of those, still -20 dB, not thinned out by the part that was never read. A span with no
    // blocks at all gets -120. A length of 0 still reads a level, as the span at 1.9 shows.
    const Windows spans{{0, {}, 1}, {1.5, {}, 3}, {1.9, {}, 0}, {2.5, {}, 3}, {-1, {}, 0}};
    const std::vector<double> got = levelsFromBlocks(blocks, spans);
    const std::vector<double> expected{-20, -20, -20, -120, -120}; // the last span ends at 0
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-9) << i;

    std::vector<float> tone(size_t(fixtures::kMusicRate * 2));
    // A sine's mean square is half its squared peak: (0.1 * sqrt(2))^2 / 2 = 0.01, so the tone
    // lies at -20 dB like the blocks above. It lasts 2 s, which puts the window at 3 s past its
    // end.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.1 * std::sqrt(2.0) * std::sin(2 * M_PI * 440 * double(i) / fixtures::kMusicRate));
    const QString path = QDir(fixtures::freshFolder()).filePath("tone.wav");
    ASSERT_TRUE(fixtures::writeFixtureWav(path, tone, true));
    const Levels read = windowLevels(path, {{0.5, {}, 1}, {3, {}, 1}});
    ASSERT_TRUE(read);
    EXPECT_NEAR((*read)[0], -20, 0.1);
    EXPECT_EQ((*read)[1], -120);
    // A file that can't be read gives no levels at all, which callers can tell apart from silence
    // at -120 dB.
    EXPECT_FALSE(windowLevels(QDir(fixtures::freshFolder()).filePath("missing.wav"), spans));
}

TEST(StemHeard, HearsRealStemsOfASungLineOverChordsAndNothingWithoutStems)
{
    // A fresh random id ensures that no earlier run has left stems under it.
    EXPECT_FALSE(hear("never-split-" + QUuid::createUuid().toString(QUuid::WithoutBraces), 0));

    const QString folder = fixtures::freshFolder();
    fixtures::ProgressionSpec chords;
    chords.repeats = 2;
    fixtures::MelodySpec line;
    const auto music = fixtures::writeProgression(QDir(folder).filePath("chords.wav"), chords);
    const auto sung = fixtures::writeVoiceMelody(QDir(folder).filePath("voice.wav"), line, fixtures::VoiceStyle::Sung);
    ASSERT_TRUE(music && sung);
    const auto mix = fixtures::mixToFile(QDir(folder).filePath("mix.wav"),
                                         {{"chords", music->path, {}, -6, 0}, {"voice", sung->path, {}, 0, 0}});
    ASSERT_TRUE(mix);
    const QString id = "heard-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SplitEnvironment env;
    // The real splitter is plugged in here, so the stems carry the leakage and blur that made-up
    // windows lack.
    env.model = [] { return std::make_shared<VoiceMusicSplitter>(); };
    // hear() finds the stems by this id, so the split has to succeed first.
    ASSERT_TRUE(StemEngine::split(mix->mixPath, id, nullptr, nullptr, env).ok());

    const std::optional<StemHeard::Result> heard = hear(id, 0);
    ASSERT_TRUE(heard);
    // Real stems leave room for judgement, so the checks stay loose: something is heard, at most
    // three labels are shown, and the voice is named as either singing or humming.
    EXPECT_FALSE(heard->labels.isEmpty());
    EXPECT_FALSE(heard->shown.isEmpty());
    EXPECT_LE(heard->shown.size(), 3);
    EXPECT_TRUE(heard->analysis.heard);
    EXPECT_FALSE(heard->voice.isEmpty());
    EXPECT_TRUE(heard->voice.contains("Vocals") || heard->voice.contains("Humming")) << heard->voice.join(",").toStdString();
}

// The split blurred a beat the recording hears clearly (strums taken into the voice stem), or a
// stem that holds a voice's syllables too hears the recording's beat but too unsurely to show it:
// the recording's tempo goes into the stem's estimate, and only then.
// An estimate whose every tempo figure follows its confidence, so a case shows which reading stood.
AudioAnalysis::Estimate tempoEstimate(std::optional<double> bpm, double confidence, MusicalKey key)
{
    AudioAnalysis::Estimate e;
    e.bpm = bpm;
    // Without a tempo the confidence is 0 whatever was passed in.
    e.tempoConfidence = bpm ? confidence : 0;
    e.strengthHalf = confidence / 2;
    e.strengthDouble = confidence / 3;
    e.key = key;
    e.keyConfidence = 0.1;
    e.keyClarity = 0.4;
    return e;
}

// The tempo figures of `got` are those of `tempo`, and its key is still the stem's.
void expectTheTempoOf(const AudioAnalysis::Estimate &got, const AudioAnalysis::Estimate &tempo,
                      const AudioAnalysis::Estimate &stem, const char *name)
{
    EXPECT_EQ(got.bpm, tempo.bpm) << name;
    EXPECT_EQ(got.tempoConfidence, tempo.tempoConfidence) << name;
    EXPECT_EQ(got.strengthHalf, tempo.strengthHalf) << name;
    EXPECT_EQ(got.strengthDouble, tempo.strengthDouble) << name;
    EXPECT_EQ(got.key, stem.key) << name << ": the key stays the stem's";
}

TEST(StemHeard, ABeatTheRecordingHearsFarMoreSurelyIsTheRecordingsTempo)
{
    const auto estimate = [](std::optional<double> bpm, double confidence) {
        // The key is made from the tempo, so two readings seldom share one: 62.8 gives pitch class
        // 2 and 107.9 gives 11. A key taken over from the recording along with its tempo would
        // therefore be noticed.
        return tempoEstimate(bpm, confidence, MusicalKey{bpm ? int(*bpm) % 12 : 0, false});
    };
    struct Case { const char *name; AudioAnalysis::Estimate stem, recording; bool recordingsTempo; };
    // Two ways lead to the recording's tempo, and both need its confidence to reach the level for
    // showing, 1.6: 1.59 is refused even at over three times the stem's 0.5. Either it is at least
    // three times as sure as the stem, 6 against 2 but not 5.9, or the stem is itself too unsure
    // to show and lies within 3 % of the recording's beat. Half the beat does not count as the
    // same beat here, so 50 against 100 stands.
    const Case cases[] = {
        {"a stem that lost the strums' beat", estimate(62.8, 3.2), estimate(107.9, 21.7), true},
        {"exactly three times as sure", estimate(110, 2), estimate(105, 6), true},
        {"a stem with no tempo at all", estimate(std::nullopt, 0), estimate(96, 2), true},
        {"under three times as sure, the stem stands", estimate(110, 2), estimate(105, 5.9), false},
        {"a recording too unsure to show stands back", estimate(80, 0.5), estimate(120, 1.59), false},
        {"a recording with no tempo", estimate(80, 0.5), estimate(std::nullopt, 0), false},
        {"a surer stem", estimate(111, 7.9), estimate(114, 1.6), false},
        {"an unsure stem on the recording's beat", estimate(77.9, 1.57), estimate(76.8, 1.63), true},
        {"an unsure stem 2.9 % off the recording's beat", estimate(102.9, 1.2), estimate(100, 1.7), true},
        {"an unsure stem 3.2 % off it stands", estimate(103.2, 1.2), estimate(100, 1.7), false},
        {"an unsure stem on another beat stands", estimate(105.2, 1.5), estimate(78, 1.63), false},
        {"an unsure stem at half the recording's beat stands", estimate(50, 1.5), estimate(100, 1.63), false},
        {"a stem sure of the recording's beat stands", estimate(78, 1.7), estimate(77, 2.0), false},
        {"both unsure on one beat", estimate(114.1, 1.57), estimate(113.5, 1.56), false},
    };
    for (const Case &c : cases) {
        const AudioAnalysis::Estimate got = withTheRecordingsBeat(c.stem, c.recording);
        expectTheTempoOf(got, c.recordingsTempo ? c.recording : c.stem, c.stem, c.name);
        EXPECT_EQ(got.keyClarity, c.stem.keyClarity) << c.name;
    }
}

// Speech the voice stem missed stays in the music stem in pieces and repeats there at a beat of its
// own; the recording and the voice stem both hear the music's beat.
TEST(StemHeard, AMusicStemsBeatThatNeitherTheRecordingNorTheVoiceStemHearsGivesWay)
{
    const auto estimate = [](std::optional<double> bpm, double confidence) {
        return tempoEstimate(bpm, confidence, MusicalKey{4, false});
    };
    // `there`: how surely the voice stem repeats at the recording's beat; `asked`: whether it
    // had to be read at all.
    struct Case
    {
        const char *name;
        AudioAnalysis::Estimate stem, recording;
        double there;
        bool recordingsTempo, asked;
    };
    // The stem gives way only if it is off the recording's beat, its half and its double by more
    // than 3 %, and both the recording and the voice stem reach 1.6 at that beat. For example,
    // 160.7 is 4.6 % above 2 * 76.8 = 153.6, so it counts as another beat, while 156 is exactly
    // twice 78 and stands.
    const Case cases[] = {
        {"the speech's pieces near the double", estimate(160.7, 1.85), estimate(76.8, 1.63), 2.06, true, true},
        {"the speech's pieces under the beat", estimate(69.0, 1.66), estimate(76.8, 1.63), 1.73, true, true},
        {"a voice stem just surely enough at the beat", estimate(160.7, 1.85), estimate(76.8, 1.63), 1.6, true, true},
        {"a voice stem too unsure at the beat", estimate(160.7, 1.85), estimate(76.8, 1.63), 1.59, false, true},
        {"a stem 2.9 % off the recording's beat", estimate(102.9, 2.0), estimate(100, 1.7), 2.5, false, false},
        {"a stem 3.2 % off it", estimate(103.2, 2.0), estimate(100, 1.7), 2.5, true, true},
        {"a stem at half the recording's beat", estimate(50, 2.0), estimate(100, 1.7), 2.5, false, false},
        {"a stem at double it", estimate(156, 2.0), estimate(78, 1.7), 2.5, false, false},
        {"a recording too unsure to show", estimate(115.3, 1.77), estimate(80, 1.59), 2.5, false, false},
        {"a recording with no tempo", estimate(115.3, 1.77), estimate(std::nullopt, 0), 2.5, false, false},
        {"a stem with no tempo", estimate(std::nullopt, 0), estimate(96, 2), 2.5, false, false},
    };
    for (const Case &c : cases) {
        // Reading the voice stem is left to the last: it must not happen when the two tempos
        // alone, or their confidences, already settle the case.
        bool asked = false;
        const AudioAnalysis::Estimate got = withTheBeatTheVoiceStemHearsToo(c.stem, c.recording, [&](double bpm) {
            asked = true;
            EXPECT_EQ(bpm, c.recording.bpm) << c.name << ": asked at the recording's beat";
            // Only the first figure decides. The strengths 0.7 and 1.1 must not reach the result,
            // which takes all its tempo figures from the recording.
            return AudioAnalysis::BeatStrength{c.there, 0.7, 1.1};
        });
        EXPECT_EQ(asked, c.asked) << c.name;
        expectTheTempoOf(got, c.recordingsTempo ? c.recording : c.stem, c.stem, c.name);
    }
}

// Speech left in the music stem repeats at its syllables' rate and pulls the stem's reading off
// the instrument's beat; the recording's attacks, rising in every band at once, keep it.
TEST(StemHeard, TheRecordingsAttacksGiveTheBeatAStemDoesNotShow)
{
    const auto estimate = [](std::optional<double> bpm, double confidence) {
        return tempoEstimate(bpm, confidence, MusicalKey{9, true});
    };
    AudioAnalysis::Estimate attacks = tempoEstimate(111.7, 1.81, MusicalKey{});
    // Attacks carry no key, so a result that copied the whole attack estimate would lose the
    // stem's key.
    attacks.key.reset();
    attacks.keyConfidence = attacks.keyClarity = 0;
    AudioAnalysis::Estimate unsure = attacks;
    // Just under 1.6 and otherwise equal to the other reading, so the confidence alone makes the
    // difference.
    unsure.tempoConfidence = 1.59;
    struct Case
    {
        const char *name;
        AudioAnalysis::Estimate stem, attacks;
        bool attacksTempo;
    };
    // The stem keeps its tempo when it is sure enough to show and lies within 3 % of the attacks'
    // beat, its half or its double: 114.0 is 2.1 % above 111.7, and 2 * 56.0 = 112 is near it too.
    // At 115.5 it is 3.4 % off and gives way. A stem at 112.0 is on the beat, but at 1.5 too
    // unsure to show, so it takes the attacks' figures.
    const Case cases[] = {
        {"a stem pulled 3.4 % fast by the speech", estimate(115.5, 1.78), attacks, true},
        {"a stem on the attacks' beat within 3 %", estimate(114.0, 1.78), attacks, false},
        {"a stem at half their beat", estimate(56.0, 2.2), attacks, false},
        {"a stem at double it", estimate(222.0, 2.2), attacks, false},
        {"a stem on their beat too unsure to show", estimate(112.0, 1.5), attacks, true},
        {"a stem with no tempo", estimate(std::nullopt, 0), attacks, true},
        {"attacks too unsure to show", estimate(115.5, 1.78), unsure, false},
        {"attacks with no tempo", estimate(115.5, 1.78), AudioAnalysis::Estimate{}, false},
    };
    for (const Case &c : cases) {
        const AudioAnalysis::Estimate got = withTheAttacksBeat(c.stem, c.attacks);
        // The four tempo figures must come from one reading together; a mix of two would describe
        // neither.
        const AudioAnalysis::Estimate &tempo = c.attacksTempo ? c.attacks : c.stem;
        EXPECT_EQ(got.bpm, tempo.bpm) << c.name;
        EXPECT_EQ(got.tempoConfidence, tempo.tempoConfidence) << c.name;
        EXPECT_EQ(got.strengthHalf, tempo.strengthHalf) << c.name;
        EXPECT_EQ(got.strengthDouble, tempo.strengthDouble) << c.name;
        EXPECT_EQ(got.key, c.stem.key) << c.name << ": the key stays the stem's";
    }
}

TEST(StemHeard, AVoiceStemsBeatTheRecordingDoesNotReadIsNoTempo)
{
    const auto estimate = [](std::optional<double> bpm, double confidence) {
        return tempoEstimate(bpm, confidence, MusicalKey{7, true});
    };
    // What the voice stem's tempo becomes: its own, none, or the recording's beat with the
    // voice's strengths there.
    enum class Tempo { Stands, None, TheRecordings, TheRecordingsByItsBar };
    // `share`: the voice stem's mean square over the recording's; `there`: how surely the voice
    // stem repeats at the recording's beat; `bar`: at its bar of two beats.
    struct Case
    {
        const char *name;
        AudioAnalysis::Estimate voice, recording;
        double share;
        Tempo tempo;
        // Both defaults lie under 1.6, so a case that leaves them out has a voice that does not
        // repeat surely at the recording's beat or at its bar.
        double there = 1.0;
        double bar = 1.0;
    };
    // The order of the rules shows in the cases. A share under a tenth leaves no tempo, even where
    // the voice repeats at 2.5. Otherwise a voice near the recording's beat, its half or its
    // double stands, as does one with no recorded tempo to compare with. If it is elsewhere, the
    // recording's beat is tried first, then its bar, each needing 1.6; failing both, the tempo is
    // dropped. So 1.7 at the beat wins over 2.5 at the bar.
    const Case cases[] = {
        // Held chords cut into the voice stem in pieces: the pieces' note changes read a beat of
        // their own.
        {"a beat of the cutting", estimate(104.4, 1.64), estimate(164.1, 1.2), 0.2, Tempo::None},
        {"the recording's beat, however unsure", estimate(89.9, 2.27), estimate(89.2, 1.35), 0.5, Tempo::Stands},
        {"2.9 % off the recording's beat", estimate(102.9, 2.0), estimate(100, 1.2), 0.5, Tempo::Stands},
        {"3.2 % off it", estimate(103.2, 2.0), estimate(100, 1.2), 0.5, Tempo::None},
        {"half the recording's beat", estimate(61, 1.9), estimate(122, 1.3), 0.5, Tempo::Stands},
        {"double it", estimate(156, 1.9), estimate(78, 1.3), 0.5, Tempo::Stands},
        {"a third over it", estimate(104, 2.2), estimate(78, 2.5), 0.5, Tempo::None},
        {"a recording with no tempo", estimate(95, 1.9), estimate(std::nullopt, 0), 0.5, Tempo::Stands},
        {"a voice with no tempo", estimate(std::nullopt, 0), estimate(120, 2), 0.5, Tempo::Stands},
        // A hummed line whose accents repeat most at one and a half beats, over held strings.
        {"two thirds of a beat the voice repeats at surely", estimate(67.2, 2.17), estimate(101.9, 1.29), 0.5,
         Tempo::TheRecordings, 2.13},
        {"a beat the voice repeats at just surely enough", estimate(67.2, 2.17), estimate(101.9, 1.29), 0.5,
         Tempo::TheRecordings, 1.6},
        {"a beat the voice repeats at too unsurely", estimate(67.2, 2.17), estimate(101.9, 1.29), 0.5, Tempo::None, 1.59},
        // A sung line whose notes change every two beats, over held strings: its note changes
        // repeat surely only at the bar of two beats.
        {"a bar of two beats the voice repeats at surely", estimate(152.7, 1.35), estimate(89.2, 1.35), 0.5,
         Tempo::TheRecordingsByItsBar, 1.24, 1.75},
        {"a bar of two beats the voice repeats at just surely enough", estimate(152.7, 1.35), estimate(89.2, 1.35), 0.5,
         Tempo::TheRecordingsByItsBar, 1.24, 1.6},
        {"a bar of two beats the voice repeats at too unsurely", estimate(152.7, 1.35), estimate(89.2, 1.35), 0.5,
         Tempo::None, 1.24, 1.59},
        {"the beat itself before its bar", estimate(67.2, 2.17), estimate(101.9, 1.29), 0.5, Tempo::TheRecordings, 1.7,
         2.5},
        {"a nearly empty stem repeating at the recording's bar", estimate(104.4, 1.64), estimate(164.1, 1.2), 0.05,
         Tempo::None, 1.0, 2.5},
        // What the split left of bowed chords alone, where the recording's onsets barely repeat.
        {"a nearly empty stem on the recording's beat", estimate(162.5, 1.83), estimate(164.1, 1.2), 0.019, Tempo::None},
        {"a nearly empty stem, the recording with no tempo", estimate(95, 1.9), estimate(std::nullopt, 0), 0.05,
         Tempo::None},
        {"a nearly empty stem repeating at the recording's beat", estimate(104.4, 1.64), estimate(164.1, 1.2), 0.05,
         Tempo::None, 2.5},
        {"a stem with just under a tenth", estimate(89.9, 2.27), estimate(89.2, 1.35), 0.099, Tempo::None},
        {"a stem with a tenth", estimate(89.9, 2.27), estimate(89.2, 1.35), 0.1, Tempo::Stands},
    };
    for (const Case &c : cases) {
        // Set only by questions at a tempo other than the bar's, so it stays empty if the beat
        // itself was never asked about.
        std::optional<double> askedAt;
        const AudioAnalysis::Estimate got =
            withoutABeatTheRecordingLacks(c.voice, c.recording, c.share, [&](double bpm) {
                // A bar of two beats passes at half the tempo: 89.2 becomes 44.6. Halving a double
                // is exact, so comparing with == is reliable here. The bar's other strengths, 0.9
                // and 1.3, differ from the beat's so that a mix-up shows.
                if (c.recording.bpm && bpm == *c.recording.bpm / 2)
                    return AudioAnalysis::BeatStrength{c.bar, 0.9, 1.3};
                askedAt = bpm;
                return AudioAnalysis::BeatStrength{c.there, 0.7, 1.1};
            });
        if (c.tempo == Tempo::TheRecordingsByItsBar) {
            EXPECT_EQ(askedAt, c.recording.bpm) << c.name << ": asked at the recording's beat first";
            EXPECT_EQ(got.bpm, c.recording.bpm) << c.name << ": the beat, not its bar";
            EXPECT_EQ(got.tempoConfidence, c.bar) << c.name << ": the voice's strength at the bar";
            // Half the beat's tempo is the bar itself, so the strength found at the bar belongs
            // here too, in place of the 0.7 read with the beat.
            EXPECT_EQ(got.strengthHalf, c.bar) << c.name;
            EXPECT_EQ(got.strengthDouble, 1.1) << c.name << ": at double the beat, as there";
        } else if (c.tempo == Tempo::Stands) {
            // Here the whole estimate has to come back unchanged, which covers the key checks
            // below as well.
            EXPECT_EQ(got, c.voice) << c.name;
            continue;
        } else if (c.tempo == Tempo::TheRecordings) {
            EXPECT_EQ(askedAt, c.recording.bpm) << c.name << ": asked at the recording's beat";
            EXPECT_EQ(got.bpm, c.recording.bpm) << c.name;
            // Only the tempo is the recording's. The confidence is what the voice stem showed at
            // that beat, 2.13 for instance, not the recording's 1.29.
            EXPECT_EQ(got.tempoConfidence, c.there) << c.name << ": the voice's own strength there";
            EXPECT_EQ(got.strengthHalf, 0.7) << c.name;
            EXPECT_EQ(got.strengthDouble, 1.1) << c.name;
        } else {
            // Dropping the tempo clears its confidence and both strengths too, so no figure is
            // left that speaks of a beat no longer there.
            EXPECT_FALSE(got.bpm) << c.name;
            EXPECT_EQ(got.tempoConfidence, 0) << c.name;
            EXPECT_EQ(got.strengthHalf, 0) << c.name;
            EXPECT_EQ(got.strengthDouble, 0) << c.name;
        }
        // Whether the tempo was replaced or dropped, the key and its two figures stay as the voice
        // stem gave them.
        EXPECT_EQ(got.key, c.voice.key) << c.name << ": the key stays the voice's";
        EXPECT_EQ(got.keyConfidence, c.voice.keyConfidence) << c.name;
        EXPECT_EQ(got.keyClarity, c.voice.keyClarity) << c.name;
    }
}

} // namespace
} // namespace vellory
