#include "analysis/stems/stray_pitch.h"

#include <gtest/gtest.h>
#include <vector>

namespace vellory {
namespace {

// Which frames of a tracked line carry the held note on: a single frame at another pitch between
// two frames of one note, and nothing else (a new note, a lost frame, a two-frame turn).
TEST(StrayPitch, ANoteCarriesOnOverOneStrayFrame)
{
    struct Case
    {
        const char *name;
        std::vector<float> f0, expected;
    };
    const Case cases[] = {
        {"an instrument's note takes one frame", {147, 147, 117, 147, 147}, {147, 147, 147, 147, 147}},
        {"two strays in one note", {147, 117, 147, 117, 148}, {147, 147, 147, 147, 148}},
        {"the note drifts a few cents across it", {146, 220, 148}, {146, 147, 148}},
        {"a lost frame stays lost", {147, 0, 147}, {147, 0, 147}},
        {"the singer's next note is kept", {147, 165, 165, 165}, {147, 165, 165, 165}},
        {"a two-frame turn to another pitch is kept", {262, 370, 370, 262}, {262, 370, 370, 262}},
        {"a short note between two notes is kept", {147, 196, 165}, {147, 196, 165}},
        {"a frame at the note's edge is kept", {0, 117, 147, 147}, {0, 117, 147, 147}},
    };
    for (const Case &c : cases) {
        std::vector<float> f0 = c.f0, share(f0.size(), 0.5f), movement(f0.size(), 1.0f);
        share[1] = 0.9f;
        movement[1] = 0.0f;
        carryNotesOverStrayFrames(f0, share, movement);
        ASSERT_EQ(f0.size(), c.expected.size()) << c.name;
        for (size_t t = 0; t < f0.size(); ++t)
            EXPECT_NEAR(f0[t], c.expected[t], 0.6) << c.name << ", frame " << t;
    }
}

// A carried frame takes its share and movement from the note either side, not from the stray.
TEST(StrayPitch, ACarriedFrameTakesTheNotesShareAndMovement)
{
    std::vector<float> f0{147, 117, 147}, share{0.4f, 0.9f, 0.3f}, movement{2.0f, 0.0f, 5.0f};
    carryNotesOverStrayFrames(f0, share, movement);
    EXPECT_FLOAT_EQ(share[1], 0.3f);
    EXPECT_FLOAT_EQ(movement[1], 5.0f);
}

} // namespace
} // namespace vellory
