// The tour check's fixed tests: the stop rule over the five facts, and the words of a line.
#include "selfcheck/session25-part2/tour_check.h"
#include "model/tour/tour_state.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(Session25Tour, TheStopRuleKeepsOnlyTheStopsALibraryCanShow)
{
    using F = TourState::StopFacts;
    const struct
    {
        F facts;
        QList<int> stops;
    } cases[] = {
        {F{2, true, true, true, true}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {F{2, true, false, false, true}, {0, 1, 2, 3, 4, 7, 8}},
        {F{1, true, false, true, true}, {1, 2, 3, 4, 6, 7, 8}},
        {F{0, true, false, true, true}, {2, 3, 6, 7, 8}},
        {F{3, false, false, false, false}, {0, 1, 8}}, // no memo for the tour: no memo stops
    };
    for (const auto &c : cases) {
        QList<int> raw;
        for (TourState::Stop stop : TourState::stopsFor(c.facts))
            raw << int(stop);
        EXPECT_EQ(raw, c.stops) << c.facts.songsWithMemos;
    }
    EXPECT_TRUE(tourStopRuleNote().holds) << tourStopRuleNote().text.toStdString();
}

TEST(Session25Tour, WordsAreCountedBetweenSpaces)
{
    const QString eighteen = QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen "
                                            "fourteen fifteen sixteen seventeen eighteen");
    const struct
    {
        QString line;
        int words;
    } cases[] = {
        {eighteen, 18},
        {eighteen + QStringLiteral(" nineteen"), 19},
        {QStringLiteral("Open  a   memo "), 3}, // runs of spaces are one break
        {QStringLiteral(" leading and trailing "), 3},
        {QStringLiteral("tab\tkept\ntogether"), 1}, // other white space does not split
        {QString(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tourWordCount(c.line), c.words) << c.line.toStdString();
}

} // namespace
} // namespace vellory::testing
