#include "analysis/stems/faint_stretches.h"

#include "shaped_contour.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using test::shapedContour;


// Which faint stretches of a contour are set aside: only those long enough to judge, far under
// the rest behind a sudden step, whose own cues are not a voice's. The judge here takes a stretch
// for a voice where its slow pitch drifts, as a held sung note's does.
TEST(FaintStretches, SetAsideAFaintStillRemnantBeforeALoudNote)
{
    const auto drifts = [](const ContourCues &q) { return q.driftCents >= 2.5; };
    const auto still = [](int) { return 0.0; };
    const auto wavering = [](int i) { return 15 * std::sin(2 * M_PI * i / 20.0); };
    // A loud note from frame 20 on, after 20 frames of the given level.
    const auto after = [](double faintDb) { return [faintDb](int i) { return i < 20 ? faintDb : 5.0; }; };
    struct Case
    {
        const char *name;
        PitchContour contour;
        int setAsideFrom, setAsideTo; // frames set aside, [from, to)
    };
    const Case cases[] = {
        {"a still remnant under the closed gate, then the note", shapedContour(50, still, after(-60), 40), 0, 20},
        {"a wavering line under the closed gate, then the note", shapedContour(50, wavering, after(-60), 40), 0, 0},
        {"a still stretch 20 dB under the note, a step the gate does not make", shapedContour(50, still, after(-15), 40), 0, 0},
        {"a still note fading slowly by 70 dB, no sudden step", shapedContour(50, still, [](int i) { return 5.0 - 1.4 * i; }, 40),
         0, 0},
        {"a three-frame dip through the gate inside a note",
         shapedContour(50, still, [](int i) { return i >= 20 && i < 23 ? -55.0 : 5.0; }, 40), 0, 0},
        {"a still remnant after the note, across a skipped frame",
         shapedContour(50, [](int i) { return i == 30 ? NAN : 0.0; }, [](int i) { return i < 30 ? 5.0 : -62.0; }, 40), 31, 50},
    };
    for (const Case &c : cases) {
        const std::vector<bool> aside = faintStretchesNotVoice(c.contour, drifts);
        ASSERT_EQ(aside.size(), c.contour.cents.size()) << c.name;
        for (int i = 0; i < int(aside.size()); ++i)
            EXPECT_EQ(aside[size_t(i)], i >= c.setAsideFrom && i < c.setAsideTo) << c.name << ", frame " << i;
    }
}

// Cutting at level steps keeps every frame, in order, in exactly one stretch.
TEST(FaintStretches, LevelStepsCutAContourIntoStretches)
{
    const PitchContour c = shapedContour(30, [](int i) { return i == 10 ? NAN : 0.0; },
                                         [](int i) { return i < 10 ? -60.0 : (i < 20 ? 0.0 : -45.0); }, 40);
    const std::vector<PitchContour> parts = splitAtLevelJumps(c, 30);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].first, 40);
    EXPECT_EQ(parts[0].cents.size(), 10u);
    EXPECT_EQ(parts[1].first, 51); // the skipped frame stays with the stretch before the step
    EXPECT_EQ(parts[1].cents.size(), 9u);
    EXPECT_EQ(parts[2].first, 60);
    EXPECT_EQ(parts[2].last(), c.last());
    EXPECT_EQ(splitAtLevelJumps(c, 70).size(), 1u);
}

} // namespace
} // namespace vellory
