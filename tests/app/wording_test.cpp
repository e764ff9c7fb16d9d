/*
 * Pins the exact text made from seconds, counts and dates, with inputs on both sides of the points
 * where the wording changes. The date functions take the current time as an argument, so results
 * do not depend on the day the tests run.
 */
#include "app/wording.h"

#include <gtest/gtest.h>
#include <limits>

namespace vellory {
namespace {

TEST(Wording, ClockTextRoundsAndSwitchesToHoursAtTheRoundedHour)
{
    // Rounding comes before the choice of format: 3599.5 becomes 3600 and so 1:00:00, not 60:00.
    // An absent value gives a dash, distinct from zero; the failure message prints -1 for it.
    const struct
    {
        std::optional<double> seconds;
        const char *text;
    } cases[] = {{std::nullopt, "\u2013"}, {0, "0:00"},     {7, "0:07"},          {59.5, "1:00"},
                 {725, "12:05"},          {3599.4, "59:59"}, {3599.5, "1:00:00"}, {7389, "2:03:09"}};
    for (const auto &c : cases)
        EXPECT_EQ(clockText(c.seconds), QString::fromUtf8(c.text)) << (c.seconds ? *c.seconds : -1);
}

TEST(Wording, DurationWordsCutMinutesAndRoundSeconds)
{
    // Seconds round before the unit is chosen, so 59.5 gives 1 min, but whole minutes are cut: 119
    // stays 1 min and 3725 loses its last 5 seconds.
    const struct
    {
        double seconds;
        const char *text;
    } cases[] = {{0.4, "0 sec"},  {45, "45 sec"},      {59.4, "59 sec"},       {59.5, "1 min"}, {119, "1 min"},
                 {3599, "59 min"}, {3600, "1 hr 0 min"}, {3725, "1 hr 2 min"}};
    for (const auto &c : cases)
        EXPECT_EQ(durationWords(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(Wording, TextsOfNonFiniteSecondsDoNotCrash)
{
    // Converting NaN or infinity to an integer is undefined in C++, so both need handling before
    // any split into minutes.
    EXPECT_EQ(clockText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0:00"));
    EXPECT_FALSE(durationWords(std::numeric_limits<double>::infinity()).isEmpty());
}

TEST(Wording, CountedSentences)
{
    EXPECT_EQ(foundMemosText(1, true), QStringLiteral("Found 1 memo."));
    EXPECT_EQ(foundMemosText(1, false), QStringLiteral("Found 1 voice memo."));
    EXPECT_EQ(foundMemosText(0, false), QStringLiteral("Found 0 voice memos."));
    EXPECT_EQ(waitingMemosText(0), QStringLiteral("0 memos are waiting."));
    EXPECT_EQ(waitingMemosText(1), QStringLiteral("1 memo is waiting."));
    EXPECT_TRUE(memoWordingExamplesHold());
}

TEST(Wording, DatesShowTheYearOnlyOutsideTheCurrentYear)
{
    // The calendar year alone decides: 5 March lies ahead of now yet goes without it, while 31
    // December, ten days back, shows 2023.
    const QDateTime now(QDate(2024, 1, 10), QTime(12, 0));
    const struct
    {
        QDateTime date;
        const char *day;
        const char *dateTime;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7)), "5 Mar", "5 Mar, 2:07 pm"},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "1 Jan", "1 Jan, 12:00 am"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59)), "31 Dec 2023", "31 Dec 2023, 11:59 pm"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dayText(c.date, now), QString::fromUtf8(c.day));
        EXPECT_EQ(dateTimeText(c.date, now), QString::fromUtf8(c.dateTime));
    }
}

TEST(Wording, DayRangesJoinTwoDaysAndKeepTheirOrder)
{
    const QDateTime now(QDate(2024, 1, 10), QTime(12, 0));
    const QDateTime morning(QDate(2024, 3, 5), QTime(9, 0));
    const QDateTime evening(QDate(2024, 3, 5), QTime(21, 0));
    EXPECT_EQ(dayRangeText(morning, evening, now), QStringLiteral("5 Mar"));
    EXPECT_EQ(dayRangeText(morning, QDateTime(QDate(2024, 3, 9), QTime(9, 0)), now), QStringLiteral("5 Mar to 9 Mar"));
    // Each end is judged by its own year, so only the first shows one.
    EXPECT_EQ(dayRangeText(QDateTime(QDate(2023, 12, 28), QTime(9, 0)), QDateTime(QDate(2024, 1, 3), QTime(9, 0)), now),
              QStringLiteral("28 Dec 2023 to 3 Jan"));
    EXPECT_EQ(dayRangeText(QDateTime(QDate(2024, 3, 9), QTime(9, 0)), morning, now), QStringLiteral("9 Mar to 5 Mar"));
}

} // namespace
} // namespace vellory
