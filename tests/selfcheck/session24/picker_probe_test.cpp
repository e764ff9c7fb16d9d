// The picker probe's rounds and claim: a steady picker, one that moves, one that never shows,
// the eight frame texts a round note keeps, the places that count and the old way.
#include "selfcheck/session24/picker_probe.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The numbers are left, top, width and height, which the round notes print as "410,212 880x560".
const QRect kPickerFrame(410, 212, 880, 560);

// Each case feeds one round of samples to a fresh watch and compares the time of first showing,
// the number of moves, the time of the last one and the text.
TEST(PickerProbe, RoundsAreTimedFromTheClickAndWatchedForMoves)
{
    struct Case
    {
        const char *name;
        // A sample without a frame means the picker wasn't on screen at that moment.
        QList<std::pair<double, std::optional<QRect>>> samples; // seconds after the click
        int onScreen, changes, lastChange;
        QString note;
    };
    // Moving it down 30 takes the top from 212 to 242 and leaves the size alone, so a change of
    // place by itself must count.
    const QRect moved = kPickerFrame.translated(0, 30);
    // Times are cut to whole milliseconds, so 0.1127 s is 112. A picker that never moves has its
    // last change at the moment it appeared, one that never shows gives -1 for both times, and a
    // gap with the same frame after it is no change.
    const QList<Case> cases = {
        {"steady at 112 ms",
         {{0.004, std::nullopt}, {0.1127, kPickerFrame}, {0.2, kPickerFrame}, {1.9, kPickerFrame}},
         112, 0, 112, "round 1: 112 ms: 410,212 880x560"},
        {"moved at 300 ms",
         {{0.09, kPickerFrame}, {0.3005, moved}, {0.4, moved}},
         90, 1, 300, "round 1: 90 ms: 410,212 880x560 | 300 ms: 410,242 880x560"},
        {"never shown", {{0.004, std::nullopt}, {1.99, std::nullopt}}, -1, 0, -1, "round 1: "},
        {"hidden a while, back in place", {{0.05, kPickerFrame}, {0.1, std::nullopt}, {0.2, kPickerFrame}}, 50, 0, 50,
         "round 1: 50 ms: 410,212 880x560"},
    };
    for (const Case &c : cases) {
        const double click = 0.0;
        PickerRoundWatch watch(click);
        // Samples must be given in time order, because each frame is compared with what was seen
        // before it.
        for (const auto &[after, frame] : c.samples)
            watch.sample(click + after, frame);
        EXPECT_EQ(watch.onScreenMs(), c.onScreen) << c.name;
        EXPECT_EQ(watch.changes(), c.changes) << c.name;
        EXPECT_EQ(watch.lastChangeMs(), c.lastChange) << c.name;
        EXPECT_EQ(watch.roundNote(1), c.note) << c.name;
    }

    PickerRoundWatch jumpy(0);
    // Every sample shifts the frame by one more point, so 12 samples make one first showing and 11
    // changes. That would be 12 frame texts, of which the round note keeps 8.
    for (int i = 0; i < 12; ++i)
        jumpy.sample(0.1 + i * 0.01, kPickerFrame.translated(i, 0));
    EXPECT_EQ(jumpy.changes(), 11);
    // Each frame text holds " ms: " once, so counting it counts the texts. The round's own prefix
    // doesn't contain it.
    EXPECT_EQ(jumpy.roundNote(2).count(QStringLiteral(" ms: ")), 8) << "only the first eight frame texts";
}

TEST(PickerProbe, TheClaimWantsThreeSteadyRoundsAtHomeOrTheStartFolder)
{
    const QString home = QStringLiteral("/home/ada");
    const QString kept = QStringLiteral("/home/ada/Music");
    // Both folders are passed as functions, in the form the claim takes its start folder.
    const auto startAtKept = [&] { return kept; };
    const auto startAtHome = [&] { return home; };
    struct Case
    {
        const char *name;
        bool oldWay;
        // The four lists run in the order of the claim's text: first on screen, number of changes,
        // time of the last change, and the folder it opened at, with one entry per round.
        PickerRounds rounds;
        std::function<QString()> start;
        bool holds;
    };
    // 150 ms passes and 151 doesn't. The -1 of a picker that never showed must fail although it is
    // a smaller number. The kept folder is accepted when the start function returns it and refused
    // when that returns home. For the old way the claim is turned round: three rounds that never
    // showed are what it expects.
    const QList<Case> cases = {
        {"steady at home", false, {{112, 98, 104}, {0, 0, 0}, {112, 98, 104}, {home, home, home}}, startAtHome, true},
        {"at the kept place", false, {{112, 98, 150}, {0, 0, 0}, {112, 98, 150}, {kept, home, kept}}, startAtKept, true},
        {"151 ms", false, {{112, 98, 151}, {0, 0, 0}, {112, 98, 151}, {home, home, home}}, startAtHome, false},
        {"moved", false, {{90, 98, 104}, {1, 0, 0}, {300, 98, 104}, {home, home, home}}, startAtHome, false},
        {"never shown", false, {{-1, 98, 104}, {0, 0, 0}, {-1, 98, 104}, {QStringLiteral("unknown"), home, home}},
         startAtHome, false},
        {"two rounds only", false, {{112, 98}, {0, 0}, {112, 98}, {home, home}}, startAtHome, false},
        {"somewhere else", false, {{112, 98, 104}, {0, 0, 0}, {112, 98, 104}, {kept, home, home}}, startAtHome, false},
        {"old way, all failed", true, {{-1, -1, -1}, {0, 0, 0}, {-1, -1, -1}, {}}, startAtHome, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pickerClaimNote(c.oldWay, c.rounds, home, c.start).holds, c.holds) << c.name;

    // This text is built from the first case and the one below from the last, so keep those two in
    // place when adding cases.
    EXPECT_EQ(pickerClaimNote(false, cases[0].rounds, home, startAtHome).text,
              "now: on screen [112, 98, 104] ms after the click, its frame changed [0, 0, 0] times after that, last at "
              "[112, 98, 104] ms; it opened at [\"/home/ada\", \"/home/ada\", \"/home/ada\"]");
    EXPECT_TRUE(pickerClaimNote(true, cases.last().rounds, home, startAtHome).text.startsWith("the old way: on screen "));
}

} // namespace
} // namespace vellory::testing
