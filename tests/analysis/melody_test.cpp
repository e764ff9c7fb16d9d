// Note picking on made-up frames: no model involved.
#include "analysis/features/melody.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

constexpr int kKeys = 88;

// Frame-wise activations built note by note; key 39 is MIDI 60.
struct Frames
{
    int n;
    std::vector<std::vector<float>> notes, onsets, contour;

    explicit Frames(int frames)
        : n(frames), notes(frames, std::vector<float>(kKeys, 0.0f)), onsets(frames, std::vector<float>(kKeys, 0.0f)),
          contour(frames, std::vector<float>(pitch::kContourBins, 0.0f))
    {
    }

    // A held key over frames [from, to), with an onset peak at its first frame when asked,
    // and the contour centred `cents` off the key (0, ±10 … as weights on its bins).
    Frames &key(int p, int from, int to, float level, bool onset = true, std::vector<std::pair<int, float>> bins = {{0, 1.0f}})
    {
        for (int t = from; t < to; ++t) {
            notes[t][p] = level;
            for (auto [offset, weight] : bins)
                contour[t][3 * p + 1 + offset] = weight;
        }
        if (onset)
            onsets[from][p] = 0.9f;
        return *this;
    }

    std::vector<PitchNote> pick() const
    {
        return notesFromPitchFrames(FrameList::fromRows(notes), FrameList::fromRows(onsets), FrameList::fromRows(contour), 0.5f,
                                    0.3f);
    }
};

PitchNote expectNote(int from, int to, double pitch, double strength)
{
    return {from / 86.0, (to - from) / 86.0, pitch, strength};
}

TEST(NotesFromPitchFrames, PicksOneLineFromTheActivations)
{
    struct Case
    {
        const char *name;
        Frames frames;
        std::vector<PitchNote> notes;
    };
    const Case cases[] = {
        {"a held note", Frames(120).key(39, 20, 70, 0.8f), {expectNote(20, 70, 60, 0.8)}},
        {"12 frames are a note", Frames(120).key(39, 20, 32, 0.8f), {expectNote(20, 32, 60, 0.8)}},
        {"11 frames are not", Frames(120).key(39, 20, 31, 0.8f), {}},
        {"fewer than 3 frames give nothing", Frames(2).key(39, 0, 2, 0.8f), {}},
        {"the contour gives the cents", Frames(120).key(50, 20, 70, 0.7f, true, {{0, 0.7f}, {1, 0.3f}}), {expectNote(20, 70, 71.1, 0.7)}},
        // The onset pass clears keys 38 … 40 over its frames: the weaker key 40 is not found again.
        {"a found note clears its neighbours", Frames(120).key(39, 20, 70, 0.8f).key(40, 20, 70, 0.4f, false), {expectNote(20, 70, 60, 0.8)}},
        // A key two away is not cleared; it loses every frame to the louder note.
        {"the louder note owns shared frames", Frames(120).key(39, 20, 70, 0.8f).key(41, 20, 70, 0.4f, false), {expectNote(20, 70, 60, 0.8)}},
        {"an earlier louder note keeps its frames", Frames(160).key(39, 20, 70, 0.9f).key(50, 50, 120, 0.6f),
         {expectNote(20, 70, 60, 0.9), expectNote(70, 120, 71, 0.6)}},
        {"a later louder note takes the overlap", Frames(160).key(39, 20, 70, 0.6f).key(50, 50, 120, 0.9f),
         {expectNote(20, 50, 60, 0.6), expectNote(50, 120, 71, 0.9)}},
        // Without any onset the leftover pass finds the note; its end frame is left out.
        {"a note without an onset", Frames(120).key(39, 20, 70, 0.8f, false), {expectNote(20, 69, 60, 0.8)}},
        {"quiet frames give nothing", Frames(120), {}},
    };
    for (const Case &c : cases) {
        const std::vector<PitchNote> got = c.frames.pick();
        ASSERT_EQ(got.size(), c.notes.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].start, c.notes[i].start, 1e-9) << c.name << " note " << i;
            EXPECT_NEAR(got[i].length, c.notes[i].length, 1e-9) << c.name << " note " << i;
            EXPECT_NEAR(got[i].pitch, c.notes[i].pitch, 1e-6) << c.name << " note " << i;
            EXPECT_NEAR(got[i].strength, c.notes[i].strength, 1e-6) << c.name << " note " << i;
        }
    }
}

TEST(NotesFromPitchFrames, JoinsNearNeighboursOnly)
{
    // 60.1 then, 0.3 s after its end, 60.4: one note at the length-weighted pitch.
    const std::vector<std::pair<int, float>> tenCents{{0, 0.7f}, {1, 0.3f}};
    const std::vector<std::pair<int, float>> fortyCents{{0, 0.2f}, {1, 0.4f}, {2, 0.4f}};
    const std::vector<std::pair<int, float>> minusThirty{{-1, 0.9f}, {0, 0.1f}};
    const std::vector<PitchNote> joined =
        Frames(140).key(39, 20, 50, 0.8f, true, tenCents).key(39, 76, 116, 0.7f, true, fortyCents).pick();
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_NEAR(joined[0].start, 20 / 86.0, 1e-9);
    EXPECT_NEAR(joined[0].length, (116 - 20) / 86.0, 1e-9);
    EXPECT_NEAR(joined[0].pitch, (60.1 * 30 + 60.4 * 40) / 70, 1e-6);
    EXPECT_NEAR(joined[0].strength, 0.8, 1e-6);

    // 60.7 (key 61, 30 cents down) right after 60.1 is more than half a semitone away.
    const std::vector<PitchNote> apart =
        Frames(120).key(39, 20, 50, 0.8f, true, tenCents).key(40, 50, 80, 0.8f, true, minusThirty).pick();
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_NEAR(apart[0].pitch, 60.1, 1e-6);
    EXPECT_NEAR(apart[1].pitch, 60.7, 1e-6);

    // The same pitch more than half a second later stays apart.
    const std::vector<PitchNote> later = Frames(200).key(39, 20, 50, 0.8f).key(39, 94, 130, 0.8f).pick();
    ASSERT_EQ(later.size(), 2u);
}

// The lists may come back of unequal length; nothing is read past the end of any.
TEST(NotesFromPitchFrames, ReadsShortListsOnlyAsFarAsTheyGo)
{
    const Frames frames = Frames(120).key(39, 20, 70, 0.8f);
    struct Case
    {
        const char *name;
        FrameList onsets, contour;
        size_t notes;
    };
    FrameList shortContour = FrameList::fromRows(frames.contour);
    shortContour.values.resize(10 * pitch::kContourBins);
    FrameList shortOnsets = FrameList::fromRows(frames.onsets);
    shortOnsets.values.resize(25 * kKeys);
    const Case cases[] = {
        {"no onsets, no contour", FrameList{kKeys, {}}, FrameList{pitch::kContourBins, {}}, 1},
        {"ten frames of contour", FrameList::fromRows(frames.onsets), shortContour, 1},
        {"onsets cut after the note starts", shortOnsets, FrameList::fromRows(frames.contour), 1},
        {"lists of no width", FrameList{}, FrameList{}, 1},
    };
    for (const Case &c : cases) {
        const std::vector<PitchNote> got =
            notesFromPitchFrames(FrameList::fromRows(frames.notes), c.onsets, c.contour, 0.5f, 0.3f);
        ASSERT_EQ(got.size(), c.notes) << c.name;
        EXPECT_NEAR(got[0].pitch, 60, 1e-9) << c.name;
    }
}

} // namespace
} // namespace vellory
