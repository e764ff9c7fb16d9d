/*
 * Checks the one-line report on how pair scores spread inside songs and between them. The report
 * has a WITHIN half and an ACROSS half, each in the form spreadSummary prints: the number of
 * pairs, how many have some melody or chords, and the highest pairs with their titles. The tests
 * compare this text exactly, spaces included.
 */
#include "analysis/connections/connection_spread.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using ConnectionEngine::Side;

// The space after the last colon stays even when no pair follows, and the exact comparisons depend
// on it.
const QString kNone = QStringLiteral("pairs 0, melody>0 0, chords>0 0, top: ");

// A side that hums the given tune (MIDI numbers, 0.3 s each), or nothing.
Side side(const QString &id, const std::vector<double> &tune = {})
{
    Side s;
    s.id = id;
    s.date = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
    s.labels = {QStringLiteral("Humming")};
    // Without a tune the features stay unset, so the side is counted in pairs but has no melody to
    // match.
    if (!tune.empty()) {
        std::vector<MelodyNote> notes;
        for (double pitch : tune)
            notes.push_back({pitch, 0.3});
        s.features = MemoFeatures{notes, std::nullopt};
    }
    return s;
}

TEST(ConnectionSpread, CountsPairsWithinAndAcrossSongsAndSkipsMemosNoLongerHere)
{
    struct Case
    {
        const char *name;
        QList<QStringList> groups;
        // For {a, gone, b} and {c}, gone has no side: a and b make one pair within, a with c and b
        // with c make two across.
        int within, across;
    };
    const Case cases[] = {
        {"no songs", {}, 0, 0},
        {"one song of three", {{"a", "b", "c"}}, 3, 0},
        {"two songs of two", {{"a", "b"}, {"c", "d"}}, 2, 4},
        {"a song listing a memo that is gone", {{"a", "gone", "b"}, {"c"}}, 1, 2},
    };
    QHash<QString, Side> sides;
    QHash<QString, QString> titles;
    for (const char *id : {"a", "b", "c", "d"}) {
        sides.insert(id, side(id));
        titles.insert(id, QString("T%1").arg(id));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString report = connectionSpreadReport(c.groups, sides, titles);
        ASSERT_TRUE(report.startsWith("WITHIN pairs ")) << report.toStdString();
        // Drops the seven characters of the leading word and its space. The comma in the checks
        // below keeps a count of 1 from matching 10.
        const QString within = report.section(" ACROSS ", 0, 0).mid(7);
        const QString across = report.section(" ACROSS ", 1);
        EXPECT_TRUE(within.startsWith(QString("pairs %1,").arg(c.within))) << within.toStdString();
        EXPECT_TRUE(across.startsWith(QString("pairs %1,").arg(c.across))) << across.toStdString();
    }
    EXPECT_EQ(connectionSpreadReport({}, sides, titles), "WITHIN " + kNone + " ACROSS " + kNone);
}

TEST(ConnectionSpread, TheSameTuneCountsItsMelodyWithinTheSongAndNothingAcross)
{
    const std::vector<double> tune{62, 64, 66, 64, 62, 69, 67, 66, 64, 62, 61, 62};
    const std::vector<double> other{60, 72, 61, 70, 59, 71, 60, 72, 58, 69, 62, 74};
    const QHash<QString, Side> sides{{"a", side("a", tune)}, {"b", side("b", tune)}, {"c", side("c", other)}};
    const QHash<QString, QString> titles{{"a", "Sky"}, {"b", "Sky again"}, {"c", "Rain"}};
    const QString report = connectionSpreadReport({{"a", "b"}, {"c"}}, sides, titles);
    // The exact score is left open: it has to print below 1 and, by the next check, not as 0.00.
    EXPECT_TRUE(report.startsWith("WITHIN pairs 1, melody>0 1, chords>0 0, top: 0.")) << report.toStdString();
    EXPECT_FALSE(report.startsWith("WITHIN pairs 1, melody>0 1, chords>0 0, top: 0.00")) << report.toStdString();
    EXPECT_TRUE(report.contains(" Sky ~ Sky again ACROSS pairs 2, melody>0 0, chords>0 0, top: 0.00 m0.00 c0.00 Sky ~ Rain | "
                                "0.00 m0.00 c0.00 Sky again ~ Rain"))
        << report.toStdString();
}

TEST(ConnectionSpread, TheSummaryShowsTheSixHighestInCompareOrderForTies)
{
    QList<SpreadPair> pairs;
    // p5 leads with 0.9 and the other seven tie at 0.5, so p0 to p4 follow in the order given and
    // p6 and p7 are not shown. The counts still cover all eight: p1, p3, p5 and p7 have chords.
    for (int i = 0; i < 8; ++i)
        pairs.append({i == 5 ? 0.9 : 0.5, i == 5 ? 0.25 : 0.0, i % 2 ? 0.1 : 0.0, QString("p%1").arg(i)});
    EXPECT_EQ(spreadSummary(pairs), "pairs 8, melody>0 1, chords>0 4, top: 0.90 m0.25 c0.10 p5 | 0.50 m0.00 c0.00 p0 | "
                                    "0.50 m0.00 c0.10 p1 | 0.50 m0.00 c0.00 p2 | 0.50 m0.00 c0.10 p3 | "
                                    "0.50 m0.00 c0.00 p4");
    EXPECT_EQ(spreadSummary({}), kNone);
}

} // namespace
} // namespace vellory
