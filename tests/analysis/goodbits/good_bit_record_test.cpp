/*
 * Checks which good bits of a memo are shown, which one is best, and how the records survive being
 * written to and read from the state file. A record keeps its bits and the dismissed start times
 * side by side, and shownBits and bestShownBit work out the visible ones from both at each call.
 * The file maps memo ids to records; one that cannot be decoded is moved away and read as empty.
 */
#include "analysis/listening/good_bit_record.h"

#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vellory {
namespace {

GoodBit bit(double start, double score) { return GoodBit{start, start + 30, score, std::nullopt, std::nullopt}; }

TEST(GoodBitRecord, ReasonLinesAndFillingExamplesHold) { EXPECT_TRUE(goodBitExamplesHold()); }

TEST(GoodBitRecord, HidesBitsWithinHalfASecondOfADismissal)
{
    // 63.6 lies 0.4 seconds from the dismissal at 64 and is hidden. 163.5 lies exactly 0.5 from
    // 164 and stays, so the limit itself is not included.
    const GoodBitRecord record{1, {bit(63.6, 0.9), bit(163.5, 0.8)}, {64.0, 164.0}};
    const std::vector<GoodBit> shown = record.shownBits();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].start, 163.5);
}

TEST(GoodBitRecord, ShowsBitsInTimeOrderAndPlaysTheBestOne)
{
    const GoodBitRecord record{1, {bit(200, 0.9), bit(40, 0.7), bit(120, 0.6)}, {}};
    std::vector<double> starts;
    for (const GoodBit &b : record.shownBits())
        starts.push_back(b.start);
    EXPECT_EQ(starts, (std::vector<double>{40, 120, 200}));
    EXPECT_EQ(record.bestShownBit()->start, 200);

    GoodBitRecord dismissed = record;
    // Dismissing the bit at 200, scored 0.9, leaves 40 with 0.7 ahead of 120 with 0.6.
    dismissed.dismissed = {200};
    EXPECT_EQ(dismissed.bestShownBit()->start, 40);
    dismissed.dismissed = {200, 40, 120};
    EXPECT_FALSE(dismissed.bestShownBit());
    EXPECT_TRUE(dismissed.shownBits().empty());
}

TEST(GoodBitRecord, DecodesOptionalReasonsAndRequiresEveryOtherKey)
{
    struct Case { const char *json; bool decodes; };
    // The failing cases lack, in turn, dismissed, bits, version and end; then one gives a place in
    // others a single number instead of two, and the last has a why without lateness. An optional
    // part may be absent, but once present it must be whole.
    const Case cases[] = {
        {R"({"m":{"version":1,"bits":[{"start":1,"end":31,"score":0.6}],"dismissed":[]}})", true},
        {R"({"m":{"version":1,"bits":[]}})", false},
        {R"({"m":{"version":1,"dismissed":[]}})", false},
        {R"({"m":{"bits":[],"dismissed":[]}})", false},
        {R"({"m":{"version":1,"bits":[{"start":1,"score":0.6}],"dismissed":[]}})", false},
        {R"({"m":{"version":1,"bits":[{"start":1,"end":31,"score":0.6,"why":{"others":[[1]],"repetition":0,"energy":0,"fullness":0,"lateness":0.5}}],"dismissed":[]}})", false},
        {R"({"m":{"version":1,"bits":[{"start":1,"end":31,"score":0.6,"why":{"others":[],"repetition":0,"energy":0,"fullness":0}}],"dismissed":[]}})", false},
    };
    for (const Case &c : cases) {
        const Result<GoodBitFile> decoded = decodeStateJson<GoodBitFile>(QByteArray(c.json));
        EXPECT_EQ(decoded.ok(), c.decodes) << c.json;
        if (decoded.ok()) {
            const GoodBitRecord record = decoded->value("m");
            const GoodBit &b = record.bits.at(0);
            EXPECT_FALSE(b.why);
            EXPECT_FALSE(b.line);
        }
    }
}

TEST(GoodBitRecord, WritesAndReadsBackTheSameRecords)
{
    GoodBitFile file;
    // One bit has a why and no line, the other a line and no why, so both optionals are written
    // once filled and once empty.
    file.insert("memo", GoodBitRecord{1, {GoodBit{10, 40, 0.8, GoodBitWhy{{{60, 90}}, 1, 0.9, 1, 1}, std::nullopt},
                                          GoodBit{100, 101, 1, std::nullopt, QStringLiteral("A moment")}},
                                      {64}});
    const Result<QByteArray> bytes = encodeStateJson(file);
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(bytes->contains("\"why\": null"));
    const Result<GoodBitFile> back = decodeStateJson<GoodBitFile>(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, file);
}

TEST(GoodBitRecord, AnUndecodableFileIsSetAsideAndReadsAsNoRecords)
{
    const QString location = stateFileLocation(kGoodBitFileName);
    QDir().mkpath(QFileInfo(location).path());
    QFile file(location);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Valid JSON that lacks dismissed, so it is the decoding that fails and not the parsing.
    file.write(R"({"m":{"version":1,"bits":[]}})");
    file.close();
    EXPECT_TRUE(loadGoodBitFile().isEmpty());
    // The first load has moved the file away, which is why the second load below meets a missing
    // file.
    EXPECT_FALSE(QFileInfo::exists(location)) << "set aside beside itself";
    EXPECT_TRUE(loadGoodBitFile().isEmpty()) << "a missing file reads as no records";
}

} // namespace
} // namespace vellory
