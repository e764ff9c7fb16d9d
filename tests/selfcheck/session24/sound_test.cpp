// The sound check's notes: the strict thresholds of the loops, the window a slider change must
// be heard in, the scrub's landing window, the entries' number forms and the sliders kept.
#include "playback/study_sound.h"
#include "selfcheck/session24/sound_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The arguments come in a different order from the struct, which takes the inside flag first. That
// flag defaults to true, so a case names it just when the loop is meant to have left its range.
LoopMeasure soundLoopOf(int timesRound, float step, bool inside = true) { return {inside, timesRound, step}; }

// Two limits are pinned from both sides: 3 times round is enough and 2 is not, and a step of
// 0.0359 passes where one of about 0.035997 already fails. A good count and a small step still
// fail when the loop was not inside.
TEST(SoundCheck, LoopThresholdsAreStrict)
{
    struct Case
    {
        LoopMeasure loop;
        bool holds;
    };
    for (const Case &c : {Case{soundLoopOf(4, 0.0144f), true}, Case{soundLoopOf(3, 0.0359f), true},
                          Case{soundLoopOf(4, float(0.0359974130988121)), false}, Case{soundLoopOf(2, 0.0144f), false},
                          Case{soundLoopOf(4, 0.0144f, false), false}})
        EXPECT_EQ(soundLoopNote(c.loop).holds, c.holds) << c.loop.timesRound << " " << c.loop.biggestStep;
    // The measured step of 0.0144 is printed with three decimals, so it reads the same as the
    // tone's own 0.014 in the sentence.
    EXPECT_EQ(soundLoopNote(soundLoopOf(4, 0.0144f)).text,
              "a half second loop whose ends don't meet, as recorded: 4 times round in 2.4 s, always inside it, and "
              "the biggest step between samples is 0.014 (the tone's own is 0.014)");

    // This verdict runs the other way: a big step is what makes it hold, and 0.15 itself is not
    // enough. It shows that the measure can hear a click at all.
    EXPECT_FALSE(soundUnfadedLoopNote(0.15f).holds) << "a click must be heard over 0.15";
    EXPECT_TRUE(soundUnfadedLoopNote(0.4f).holds);
    EXPECT_EQ(soundUnfadedLoopNote(0.4f).text,
              "the same loop with the fade at its join switched off: the biggest step is 0.400, a click (so the "
              "measure can tell)");

    struct Moved
    {
        LoopMeasure atDouble, atHalf;
        bool holds;
    };
    // The failing rows each spoil one value of the first: 5 rounds at double speed instead of 9,
    // none at half speed instead of 2, a step of 0.12, or a half speed loop that left its range.
    for (const Moved &c : {Moved{soundLoopOf(9, 0.03f), soundLoopOf(2, 0.02f), true}, Moved{soundLoopOf(5, 0.03f), soundLoopOf(2, 0.02f), false},
                           Moved{soundLoopOf(9, 0.03f), soundLoopOf(0, 0.02f), false},
                           Moved{soundLoopOf(9, 0.12f), soundLoopOf(2, 0.02f), false},
                           Moved{soundLoopOf(9, 0.03f), soundLoopOf(2, 0.02f, false), false}})
        EXPECT_EQ(soundMovedLoopsNote(c.atDouble, c.atHalf).holds, c.holds)
            << c.atDouble.timesRound << " " << c.atDouble.biggestStep << " " << c.atHalf.timesRound;
}

TEST(SoundCheck, AChangeIsHeardFrom40msEarlyTo100msLate)
{
    struct Case
    {
        QList<int> delays;
        bool holds;
    };
    // Both edges count as heard: -40 and 100 pass, -41 and 101 fail, and one bad delay among three
    // is enough to fail. An empty list fails too, so a run that measured nothing can't pass.
    for (const Case &c : {Case{{12, 30, 100}, true}, Case{{-40, 0, 0}, true}, Case{{-41, 0, 0}, false},
                          Case{{0, 101, 0}, false}, Case{{0, 0, 9999}, false}, Case{{}, false}})
        EXPECT_EQ(soundChangeHeardNote(c.delays).holds, c.holds) << c.delays.size();
    // The sentence states the claim and prints the delays as given, even a 9999. Whether the claim
    // is true is told by holds, not by the wording.
    EXPECT_EQ(soundChangeHeardNote({12, 30, 9999}).text,
              "a change is heard within 100 ms (pitch up an octave, varispeed doubled, pitch again: [12, 30, 9999] ms "
              "from the slider to the first cycle at the new pitch, before the speakers' own delay)");
}

TEST(SoundCheck, AScrubLandsFromJustBeforeItsPlaceTo035sAfter)
{
    struct Case
    {
        double place;
        bool playing;
        double live;
        bool landed;
    };
    // The live time may be 0.02 s before the place or 0.35 s after it, while 0.03 s before and
    // 0.36 s after fail. A player that has stopped fails even at 0.1 s after, which is inside the
    // window.
    for (const Case &c : {Case{12.0, true, 12.1, true}, Case{12.0, true, 12.0 - 0.02, true},
                          Case{12.0, true, 12.0 + 0.35, true}, Case{12.0, true, 12.36, false},
                          Case{12.0, true, 11.97, false}, Case{12.0, false, 12.1, false}})
        EXPECT_EQ(soundScrubLanded(c.place, c.playing, c.live), c.landed) << c.place << " " << c.live;
    EXPECT_TRUE(soundScrubNote(true, 0.51).holds);
    EXPECT_FALSE(soundScrubNote(true, 0.53).holds);
    EXPECT_FALSE(soundScrubNote(false, 0.5).holds);
}

TEST(SoundCheck, EntriesWriteTheirNumbersAndJudgeEachOne)
{
    // A whole number keeps one decimal and other values show no more digits than they need. 0.85f
    // widened to double is about 0.85000002, so the text has to drop that tail.
    EXPECT_EQ(soundSliderText(2.0f), "2.0");
    EXPECT_EQ(soundSliderText(-12.0f), "-12.0");
    EXPECT_EQ(soundSliderText(0.85f), "0.85");
    EXPECT_EQ(soundSliderText(0.5f), "0.5");

    // Times are rounded to two decimals but frequencies are cut to whole hertz: 0.499 reads 0.50
    // and 440.7 reads 440. The 2.07 passes because it is 0.07 off, under the 0.08 allowed at 2x.
    const SoundNote speed = soundSpeedNote({{0.5f, {0.499, 440.7}}, {2.0f, {2.07, 439.2}}});
    EXPECT_TRUE(speed.holds);
    EXPECT_EQ(speed.text, "speed moves the time and leaves the pitch (0.5x: time 0.50x, 440 Hz; 2.0x: time 2.07x, 439 Hz)");
    EXPECT_FALSE(soundSpeedNote({{2.0f, {2.09, 440}}}).holds) << "4% of 2x is 0.08";
    EXPECT_FALSE(soundSpeedNote({{1.5f, {1.5, 454}}}).holds) << "13.2 Hz off at most";

    // Half a semitone up from 440 Hz is 440 x 2^(0.5/12), about 452.9, which the text cuts to 452.
    const SoundNote pitch = soundPitchNote({{-12.0f, {1.0, 220.4}}, {0.5f, {0.98, 452.0}}});
    EXPECT_TRUE(pitch.holds);
    EXPECT_EQ(pitch.text, "pitch moves the pitch and leaves the time (-12.0: 220 Hz for 220, time 1.00x; 0.5: 452 Hz for "
                          "452, time 0.98x)");
    EXPECT_FALSE(soundPitchNote({{12.0f, {1.0, 850}}}).holds) << "3% of 880 is 26.4";
    EXPECT_FALSE(soundPitchNote({{2.0f, {0.0, 0.0}}}).holds) << "nothing measured";

    const SoundNote varispeed = soundVarispeedNote({{0.85f, {0.85, 374.0}}});
    EXPECT_TRUE(varispeed.holds);
    EXPECT_EQ(varispeed.text, "varispeed moves both (0.85x: time 0.85x, 374 Hz for 374)");
    // The time is right here, but at 2x the tone should be 880 Hz.
    EXPECT_FALSE(soundVarispeedNote({{2.0f, {2.0, 440}}}).holds) << "varispeed moves the pitch too";

    // The targets combine the sliders: 1.5 x 0.8 gives 1.20 for the time, and 440 x 2^(2/12) x 0.8
    // gives about 395.1 Hz.
    EXPECT_TRUE(soundAllThreeNote({1.2, 395.1}).holds);
    EXPECT_EQ(soundAllThreeNote({1.2, 395.1}).text,
              "all three at once (speed 1.5x, pitch +2, varispeed 0.8x): time 1.20x for 1.20x, 395 Hz for 395");
    EXPECT_FALSE(soundAllThreeNote({1.25, 395.1}).holds);
    EXPECT_FALSE(soundAllThreeNote({1.2, 383.0}).holds);

    // The pitch allowance is tighter here: 445 Hz is 5 Hz off and fails, though the speed note
    // allows 13.2.
    EXPECT_TRUE(soundAsRecordedNote({1.01, 441.0}).holds);
    EXPECT_FALSE(soundAsRecordedNote({1.0, 445.0}).holds);
}

TEST(SoundCheck, ThePlaceCarriesAcrossVoiceSwitchesAndTheSlidersStay)
{
    struct Case
    {
        bool playing;
        double t1, t2, t3;
        bool holds;
    };
    // The gaps between readings decide: 0.2 s passes, 0.05 s is too little and 0.45 s too much. A
    // place that falls back from 8.0 to 3.0 fails although it then moves on normally.
    for (const Case &c : {Case{true, 8.0, 8.2, 8.4, true}, Case{false, 8.0, 8.2, 8.4, false},
                          Case{true, 8.0, 8.05, 8.3, false}, Case{true, 8.0, 8.2, 8.65, false},
                          Case{true, 8.0, 3.0, 3.2, false}})
        EXPECT_EQ(soundVoiceSwitchNote(QStringLiteral("Bridge"), c.playing, c.t1, c.t2, c.t3).holds, c.holds)
            << c.t1 << " " << c.t2 << " " << c.t3;
    EXPECT_EQ(soundVoiceSwitchNote(QStringLiteral("Bridge"), true, 8.0, 8.2, 8.4).text,
              "Voice only and No voice at half speed (Bridge): the place carries across each switch (8.00 s, 8.20 s, "
              "8.40 s) and it plays on");

    const StudySound set{0.75f, -2.0f, 1.1f};
    EXPECT_TRUE(soundSlidersKeptNote(set, set).holds);
    // Just the second argument differs from the call above, so the false in the text belongs to
    // opening the screen again.
    const SoundNote reset = soundSlidersKeptNote(set, StudySound{});
    EXPECT_FALSE(reset.holds);
    EXPECT_EQ(reset.text, "closing the memo screen leaves the sliders as they are (true); opening it again changes "
                          "nothing (false)");
}

} // namespace
} // namespace vellory::testing
