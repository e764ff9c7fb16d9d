#include "analysis/stems/singer_entry.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <vector>

namespace vellory {
namespace {

// A contour at one pitch whose level in dB at frame i is `levelDb(i)`; its pitch wavers 2 cents
// about it, and 10 from frame `voiceFrom` on, where a singer's jitter joins it.
PitchContour contourWithLevel(int first, int count, const std::function<double(int)> &levelDb, int voiceFrom = 0)
{
    PitchContour c;
    c.first = first;
    for (int i = 0; i < count; ++i) {
        c.cents.push_back(2400 + (i >= voiceFrom ? 10 : 2) * std::sin(i * 2.1));
        c.salience.push_back(1);
        c.share.push_back(0.5);
        c.power.push_back(std::pow(10.0, levelDb(i) / 10));
    }
    return c;
}

// A string's note dying 0.3 dB a frame from its strum.
double dyingDb(int i)
{
    return -20 - 0.3 * i;
}

// Where a singer comes in on a struck note's pitch: the dying level stops and holds, or swells,
// and the pitch starts to waver; not a note that only dies, nor one struck again (it dies once
// more), nor a voice held from the start, nor a lift too small or too short to be a voice's, nor a
// hold whose pitch stays as still as the note's (a sound's own sustain after its fall).
TEST(SingerEntry, FindsWhereADyingNoteStartsToHold)
{
    const auto holdsFrom = [](int entry, double liftDb) {
        return [entry, liftDb](int i) { return i < entry ? dyingDb(i) : dyingDb(entry) + liftDb; };
    };
    struct Case
    {
        const char *name;
        int count;
        std::function<double(int)> levelDb;
        int voiceFrom;
        int entry; // -1 for none
    };
    const Case cases[] = {
        {"a note that only dies", 60, dyingDb, 24, -1},
        {"a voice holding from frame 24", 60, holdsFrom(24, 6), 24, 24},
        {"a voice swelling from frame 30", 60, [](int i) { return i < 30 ? dyingDb(i) : dyingDb(30) + 4 + 0.1 * (i - 30); }, 30, 30},
        {"the note struck again at frame 24", 60, [](int i) { return i < 24 ? dyingDb(i) : dyingDb(i - 24) + 1; }, 24, -1},
        {"a voice held from the first frame", 60, [](int) { return -20.0; }, 0, -1},
        {"a lift of 1 dB", 60, holdsFrom(24, 1), 24, -1},
        {"a hold of a third of a second at the end", 40, holdsFrom(24, 6), 24, -1},
        {"a note fading too slowly to be dying", 60, [](int i) { return i < 24 ? -20 - 0.05 * i : -15.0; }, 24, -1},
        {"a hold with the note's still pitch", 60, holdsFrom(24, 6), 60, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(singerEntryFrame(contourWithLevel(5, c.count, c.levelDb, c.voiceFrom)), c.entry) << c.name;
}

// The contour a singer joined is cut at the entry into the struck note and the voice after it,
// every per-frame reading kept with its frame; another contour, and one judged a voice's, is left
// whole.
TEST(SingerEntry, CutsTheJoinedContourIntoNoteAndVoice)
{
    const PitchContour joined = contourWithLevel(10, 60, [](int i) { return i < 24 ? dyingDb(i) : dyingDb(24) + 6; }, 24);
    const PitchContour dying = contourWithLevel(0, 40, dyingDb);
    const std::vector<PitchContour> cut = cutAtSingersEntries({joined, dying}, {false, false});
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[0].first, 10);
    EXPECT_EQ(cut[0].last(), 33);
    EXPECT_EQ(cut[0].power.size(), cut[0].cents.size());
    EXPECT_EQ(cut[1].last(), dying.last());
    EXPECT_EQ(cut[2].first, 34);
    EXPECT_EQ(cut[2].last(), joined.last());
    EXPECT_EQ(cut[2].power.front(), joined.power[24]);
    EXPECT_EQ(cut[2].cents.size(), cut[2].salience.size());
    EXPECT_EQ(cut[2].share.size(), cut[2].cents.size());
    // One judged a voice's whole is a sung note that swelled again: it stays one.
    EXPECT_EQ(cutAtSingersEntries({joined, dying}, {true, false}).size(), 2u);
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

// A string dying 0.3 dB a frame from its strum with a voice at `voiceDb` sounding its pitch
// throughout: the level is the two powers' sum, so it falls with the string until the voice
// holds it up.
double strumUnderVoiceDb(int i, double voiceDb)
{
    return 10 * std::log10(std::pow(10.0, dyingDb(i) / 10) + std::pow(10.0, voiceDb / 10));
}

// Where a singer sings a strum's own tone from the strum on: found once the string has fallen
// well under the voice (at frame 40, 6 dB under it, for a voice 6 dB under the strum), not for a
// note that only dies, nor one that dies on into a slower after-sound, nor one struck again, nor
// a voice held from the first frame with no strum, nor a hold too short to be a voice's. The
// singer's entry onto a dying note is read first.
TEST(SingerEntry, FindsAVoiceHeldOverANoteFromItsStrum)
{
    struct Case
    {
        const char *name;
        int count;
        std::function<double(int)> levelDb;
        int voiceFrom;
        int low, high; // the frame found lies in [low, high]; -1, -1 for none
    };
    const Case cases[] = {
        {"a voice 6 dB under the strum", 60, [](int i) { return strumUnderVoiceDb(i, -26); }, 0, 36, 44},
        {"a voice 9 dB under the strum", 100, [](int i) { return strumUnderVoiceDb(i, -29); }, 0, 39, 47},
        {"a note that only dies", 70, dyingDb, 0, -1, -1},
        {"a note dying on into a slower after-sound", 70, [](int i) { return i < 20 ? dyingDb(i) : dyingDb(20) - 0.1 * (i - 20); }, 0, -1, -1},
        {"a note struck again at frame 30", 70, [](int i) { return i < 30 ? dyingDb(i) : dyingDb(i - 30) + 1; }, 0, -1, -1},
        {"a voice held from the first frame", 70, [](int) { return -20.0; }, 0, -1, -1},
        {"a voice held a few frames past the string", 47, [](int i) { return strumUnderVoiceDb(i, -26); }, 0, -1, -1},
        {"a singer's entry onto a dying note", 60, [](int i) { return i < 24 ? dyingDb(i) : dyingDb(24) + 6; }, 24, 24, 24},
    };
    for (const Case &c : cases) {
        const int found = voiceJoinFrame(contourWithLevel(5, c.count, c.levelDb, c.voiceFrom));
        EXPECT_GE(found, c.low) << c.name;
        EXPECT_LE(found, c.high) << c.name;
    }
    // The contour is cut there, like a singer's entry: the strum's head and the held voice.
    const PitchContour held = contourWithLevel(10, 60, [](int i) { return strumUnderVoiceDb(i, -26); });
    const std::vector<PitchContour> cut = cutAtSingersEntries({held}, {false});
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1].first, held.first + voiceJoinFrame(held));
    EXPECT_EQ(cut[1].last(), held.last());
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

// One window's spectrum and the contour of a note at 220 Hz in it: per frame, harmonics 1 to 3
// and 4 to 7 as single-bin partials at `lowDb(i)` and `highDb(i)`, over a floor of `noiseDb`
// across every bin. The contour's level is its partials' power, as the harmonic sums read it.
struct NoteSpectrum
{
    static constexpr int bins = 512, frames = 60;
    static constexpr double binHz = 44100.0 / 4096, hz = 220;
    std::vector<float> power = std::vector<float>(size_t(bins) * frames, 0.0f);
    PitchContour contour;

    NoteSpectrum(const std::function<double(int)> &lowDb, const std::function<double(int)> &highDb, double noiseDb = -200)
    {
        for (int t = 0; t < frames; ++t) {
            float *p = power.data() + size_t(t) * bins;
            std::fill(p, p + bins, float(std::pow(10.0, noiseDb / 10)));
            double sum = 0;
            for (int k = 1; k <= 7; ++k) {
                const double level = std::pow(10.0, (k <= 3 ? lowDb(t) : highDb(t)) / 10);
                p[size_t(std::lround(k * hz / binHz))] += float(level);
                sum += level;
            }
            contour.cents.push_back(contourCentsOf(hz) + 6 * std::sin(t * 2.1));
            contour.salience.push_back(1);
            contour.share.push_back(0.5);
            contour.power.push_back(sum);
        }
    }
    int joinFrame() const { return voiceJoinFrame(contour, power, bins, binHz); }
};

double sumDb(double a, double b) { return 10 * std::log10(std::pow(10.0, a / 10) + std::pow(10.0, b / 10)); }

// A singer far under a strummed string at its first harmonics, on its pitch from the strum on:
// the string's upper partials die soonest and the vowel's hold there, so the voice is found in
// them though the whole level only dies. Not a string alone, nor a bowed note whose whole level
// holds (its upper partials holding are its own), nor a breathy voice's noise filling the upper
// harmonics' bins where no partial stands.
TEST(SingerEntry, FindsAVoiceHeldInTheUpperHarmonicsOfAStrum)
{
    const auto string = [](int i) { return -20 - 0.3 * i; };
    const auto stringUpper = [](int i) { return -30 - 1.0 * i; };
    struct Case
    {
        const char *name;
        NoteSpectrum note;
        bool found;
    };
    const Case cases[] = {
        {"a voice held in the upper harmonics", NoteSpectrum([&](int i) { return sumDb(string(i), -45); },
                                                             [&](int i) { return sumDb(stringUpper(i), -45); }),
         true},
        {"a string alone", NoteSpectrum(string, stringUpper), false},
        {"a bowed note", NoteSpectrum([](int) { return -20.0; }, [&](int i) { return sumDb(stringUpper(i), -45); }), false},
        {"breath noise over a string", NoteSpectrum(string, stringUpper, -45), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.note.joinFrame() >= 0, c.found) << c.name;
        EXPECT_EQ(voiceJoinFrame(c.note.contour), -1) << c.name << ": the whole level shows no voice";
    }
    // The contour is cut there, as at a singer's entry, unless it was judged a voice's whole.
    const NoteSpectrum &held = cases[0].note;
    const std::vector<PitchContour> cut = cutAtSingersEntries({held.contour}, {false}, held.power, held.bins, held.binHz);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1].first, held.joinFrame());
    EXPECT_EQ(cutAtSingersEntries({held.contour}, {true}, held.power, held.bins, held.binHz).size(), 1u);
}

} // namespace
} // namespace vellory
