// The This week and On this day cards: keys across year ends, the week line and the memo
// brought back on this day.
#include "study/finish_calendar.h"

#include "fixtures/voice_memos_folder.h"
#include "support/memos.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// No time zone is given, so the moment is local time. The cards go by the user's local day, and
// the expected texts hold in whatever zone the test runs.
QDateTime localMoment(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// A memo dated as a Voice Memos row stores it (seconds since 2001).
Memo memoRecordedOn(const QString &id, const QString &title, const QDateTime &when)
{
    Memo m = test::memo(id, title);
    m.date = fixtures::fromCoreDataSeconds(fixtures::coreDataSeconds(when));
    return m;
}

TEST(FinishCalendar, WeekAndDayKeysAcrossYearEnds)
{
    struct Case
    {
        QDateTime moment;
        const char *week;
        const char *day;
    };
    // An ISO week belongs to the year its Thursday falls in. 1 January 2027 is a Friday, its
    // Thursday is 31 December 2026, and the key is week 53 of 2026. 29 December 2025 is a Monday
    // whose Thursday is 1 January 2026, hence 2026-1. The day key keeps the calendar year. Numbers
    // are not padded, and an invalid moment gives zeros.
    const Case cases[] = {
        {localMoment(2027, 1, 1), "2026-53", "2027-1-1"},
        {localMoment(2025, 12, 29), "2026-1", "2025-12-29"},
        {localMoment(2026, 12, 5), "2026-49", "2026-12-5"},
        {localMoment(2024, 12, 31, 23), "2025-1", "2024-12-31"},
        {QDateTime(), "0-0", "0-0-0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.week);
        EXPECT_EQ(isoWeekKey(c.moment), QString::fromLatin1(c.week));
        EXPECT_EQ(dayKey(c.moment), QString::fromLatin1(c.day));
    }
}

TEST(FinishCalendar, ThisWeekLine)
{
    const QDateTime now = localMoment(2026, 6, 10);
    // Takes parts of a day, to get close to the edge of the week: 7.01 days is 864 s too old and
    // 6.99 days is 864 s inside. A negative number gives a date in the future.
    const auto daysAgo = [&](const QString &id, double days) {
        return memoRecordedOn(id, id, now.addSecs(qint64(-days * 86400)));
    };
    struct Case
    {
        const char *name;
        QList<Memo> memos;
        QHash<QString, QString> songs;
        std::optional<QString> line;
    };
    // The week is the last seven days, not the calendar week: now is a Wednesday, and a memo 6.99
    // days old still counts. In the fourth case "old" is left out of both the total and the songs,
    // and "e" counts as new without a song. In the tie Porch comes first among the memos, but
    // Attic comes first by name.
    const Case cases[] = {
        {"none this week", {daysAgo("a", 7.01)}, {}, std::nullopt},
        {"one loose", {daysAgo("a", 1)}, {}, QStringLiteral("1 new idea this week.")},
        {"one in a song", {daysAgo("a", 6.99)}, {{"a", "Blue Sky"}},
         QStringLiteral("1 new idea this week. 1 went straight into Blue Sky.")},
        {"most into one song",
         {daysAgo("a", 1), daysAgo("b", 2), daysAgo("c", 3), daysAgo("d", 4), daysAgo("e", 5), daysAgo("old", 9)},
         {{"a", "Blue Sky"}, {"b", "Blue Sky"}, {"c", "Blue Sky"}, {"d", "Porch"}, {"old", "Porch"}},
         QStringLiteral("5 new ideas this week. 3 went straight into Blue Sky.")},
        {"a tie goes to the name first", {daysAgo("a", 1), daysAgo("b", 1), daysAgo("c", 1), daysAgo("d", 1)},
         {{"a", "Porch"}, {"b", "Porch"}, {"c", "Attic"}, {"d", "Attic"}},
         QStringLiteral("4 new ideas this week. 2 went straight into Attic.")},
        {"future and pre-1970 dates are not new", {daysAgo("a", -3), memoRecordedOn("b", "b", QDateTime::fromSecsSinceEpoch(-50))},
         {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thisWeekText(c.memos, now, c.songs), c.line);
    }
}

TEST(FinishCalendar, OnThisDay)
{
    const QDateTime now = localMoment(2026, 2, 28, 9);
    const QHash<QString, QString> songOf{{"chorus", "Blue Sky"}, {"plain", "Blue Sky"}};
    // No value means the memo is in no song, and the line then falls back to the memo's own title.
    const auto songName = [&](const Memo &m) -> std::optional<QString> {
        return songOf.contains(m.id) ? std::optional<QString>(songOf.value(m.id)) : std::nullopt;
    };
    // Only the chorus memo has a part, which the line adds in lower case after the song's name.
    const auto parts = [](const Memo &m) { return m.id == QLatin1String("chorus") ? QStringList{"Chorus"} : QStringList{}; };
    struct Case
    {
        const char *name;
        QList<Memo> memos;
        std::optional<QString> line;
    };
    // The hour plays no role: a memo from 23:00 counts although now is 9:00. In the universal time
    // case, west of Greenwich the late memo falls on 1 March in UTC, and east of it the early one
    // falls on 28 February, so going by the UTC day would fail in either direction. Of memos from
    // 2021 and 2024 the later wins, which makes it 2 years.
    const Case cases[] = {
        {"loose memo last year", {memoRecordedOn("late", "Late night riff", localMoment(2025, 2, 28, 23))},
         QStringLiteral("A year ago today: Late night riff.")},
        {"a late memo kept in universal time counts by its local day",
         {memoRecordedOn("late", "Late night riff", localMoment(2025, 2, 28, 23).toUTC()),
          memoRecordedOn("early", "Early", localMoment(2025, 3, 1, 0).toUTC())},
         QStringLiteral("A year ago today: Late night riff.")},
        {"a song's part two years ago, the later of two",
         {memoRecordedOn("x", "x", localMoment(2021, 2, 28)), memoRecordedOn("chorus", "t", localMoment(2024, 2, 28))},
         QStringLiteral("2 years ago today: Blue Sky chorus.")},
        {"a song memo without a part", {memoRecordedOn("plain", "t", localMoment(2023, 2, 28))},
         QStringLiteral("3 years ago today: Blue Sky.")},
        {"today and other days do not count",
         {memoRecordedOn("a", "a", localMoment(2026, 2, 28, 8)), memoRecordedOn("b", "b", localMoment(2025, 2, 27)),
          memoRecordedOn("c", "c", localMoment(2024, 2, 29))},
         std::nullopt},
        {"future and pre-1970 dates never come back",
         {memoRecordedOn("a", "a", localMoment(2027, 2, 28)), memoRecordedOn("b", "b", localMoment(1969, 2, 28))}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<OnThisDay> got = onThisDayMemo(c.memos, now, songName, parts);
        // Only the line is compared, and a missing result stays missing, so "no card" cannot be
        // mixed up with an empty line.
        EXPECT_EQ(got ? std::optional<QString>(got->line) : std::nullopt, c.line);
    }
    // On 29 February only an earlier 29 February counts.
    const QList<Memo> leap{memoRecordedOn("a", "Leap", localMoment(2024, 2, 29)), memoRecordedOn("b", "Eve", localMoment(2027, 2, 28))};
    const auto got = onThisDayMemo(leap, localMoment(2028, 2, 29), songName, parts);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->line, QStringLiteral("4 years ago today: Leap."));
}

} // namespace
} // namespace vellory
