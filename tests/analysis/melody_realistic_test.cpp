// The melody reader on voices as songwriters record them, heard alone: sung plainly, with light
// vibrato, breathily or hummed, in a quiet room, a small reverberant one or through a phone's
// band. What the reader misses here it misses on every voice stem too, so a loss on memos with
// an instrument can be told apart from a loss in the reader.
#include "analysis/features/melody.h"
#include "fixtures/realistic_memos.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using namespace fixtures::realistic;

struct LineRead
{
    double notesFound = 0; // share of the sung notes a read note within a semitone covers half of
    double onTheLine = 0;  // share of the read notes' time that lies on a sung note within a semitone
};

LineRead compareLine(const std::vector<fixtures::NoteEvent> &sung, const std::vector<PitchNote> &read)
{
    auto overlap = [](const fixtures::NoteEvent &n, const PitchNote &p) {
        if (std::fabs(p.pitch - n.midi) > 1.0)
            return 0.0;
        return std::max(0.0, std::min(n.start + n.length, p.start + p.length) - std::max(n.start, p.start));
    };
    int found = 0;
    double onLine = 0, readTime = 0;
    for (const fixtures::NoteEvent &n : sung) {
        double covered = 0;
        for (const PitchNote &p : read)
            covered += overlap(n, p);
        found += covered >= 0.5 * n.length;
    }
    for (const PitchNote &p : read) {
        readTime += p.length;
        for (const fixtures::NoteEvent &n : sung)
            onLine += overlap(n, p);
    }
    return {sung.empty() ? 1.0 : double(found) / double(sung.size()), readTime > 0 ? onLine / readTime : 1.0};
}

void readVoicesAlone(Set set)
{
    const bool tuned = set == Set::Tuned;
    struct Row
    {
        const char *name;
        Voice voice;
        Condition condition;
    };
    // Each manner low and high (the seed picks the register), in the rooms the memos are made in.
    const Row rows[] = {
        {"plain, quiet room", Voice::Plain, Condition::Clean},
        {"plain, small room", Voice::Plain, Condition::Room},
        {"hummed, phone", Voice::Hummed, Condition::Phone},
        {"hummed, quiet room", Voice::Hummed, Condition::Clean},
        {"breathy, quiet room", Voice::Breathy, Condition::Clean},
        {"breathy, phone", Voice::Breathy, Condition::Phone},
        {"vibrato, small room", Voice::Vibrato, Condition::Room},
        {"vibrato, quiet room", Voice::Vibrato, Condition::Clean},
    };
    double foundSum = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row &row = rows[i];
        MemoSpec spec;
        spec.name = QString("alone %1").arg(row.name);
        spec.set = set;
        spec.voice = row.voice;
        spec.condition = row.condition;
        spec.key = tuned ? fixtures::KeySpec{int(i * 5 % 12), i % 3 == 2} : fixtures::KeySpec{int((i * 7 + 2) % 12), i % 3 == 1};
        spec.bpm = (tuned ? 92 : 104) + 6 * double(i % 3);
        spec.seed = std::uint32_t(i + (tuned ? 1 : 31));
        const Memo *memo = cachedMemo(spec);
        ASSERT_TRUE(memo) << row.name;
        const auto read = readMelody(memo->path);
        ASSERT_TRUE(read) << row.name;
        const LineRead got = compareLine(memo->notes, *read);
        std::printf("%-8s %-22s %zu sung, %zu read: %3.0f %% found, %3.0f %% of the read time on the line\n",
                    tuned ? "tuned" : "held-out", row.name, memo->notes.size(), read->size(), 100 * got.notesFound,
                    100 * got.onTheLine);
        // A breathy voice's weakest notes can fall apart under the frame threshold; every
        // other manner comes back whole.
        EXPECT_GE(got.notesFound, 0.8) << row.name;
        EXPECT_GE(got.onTheLine, 0.7) << row.name << ": notes off the line (octaves, ghosts)";
        foundSum += got.notesFound;
    }
    EXPECT_GE(foundSum / double(std::size(rows)), 0.95);
}

TEST(MelodyOfRealisticVoices, TheTunedVoicesAloneComeBackNoteForNote) { readVoicesAlone(Set::Tuned); }

TEST(MelodyOfRealisticVoices, TheHeldOutVoicesAloneComeBackNoteForNote) { readVoicesAlone(Set::HeldOut); }

} // namespace
} // namespace vellory
