// The raw dump's memo objects and pair rows: what is null, what is left out, key names and
// numbers that are not finite.
#include "devtools/eval/eval_raw_dump.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vellory {
namespace {

using namespace EvalReport;

// The base for each case. The two titles differ, so a check can tell which one was written, and
// nothing optional is set, so what a case finds or misses comes from its own change alone.
RawMemoFacts plainMemo()
{
    RawMemoFacts f;
    f.memo.id = QStringLiteral("m1");
    f.memo.title = QStringLiteral("Porch (Verse)");
    f.memo.originalTitle = QStringLiteral("New Recording 4");
    return f;
}

TEST(EvalRawDump, MemoObjectsWriteNullsAndLeaveOutWhatIsNotKept)
{
    // The change runs on a fresh plain memo, and the check sees that memo's object only after it
    // has been written to bytes and parsed again.
    struct Case
    {
        const char *what;
        std::function<void(RawMemoFacts &)> change;
        std::function<void(const QJsonObject &)> check;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"nothing kept",
         [](RawMemoFacts &) {},
         [](const QJsonObject &o) {
             EXPECT_EQ(o.value("title").toString(), QStringLiteral("New Recording 4")) << "the original title";
             // The fallback of -1 tells a written 0 from a missing or null duration, which would
             // read as -1.
             EXPECT_EQ(o.value("duration").toDouble(-1), 0.0) << "no length writes 0";
             // A missing member reads as undefined, for which isNull() is false, so this also
             // proves that keySong is there. The names in the loop below must be absent
             // altogether.
             EXPECT_TRUE(o.value("keySong").isNull());
             EXPECT_TRUE(o.value("appSong").isNull());
             for (const char *absent : {"bpm", "key", "heard", "original", "stems", "judged"})
                 EXPECT_FALSE(o.contains(absent)) << absent;
             EXPECT_TRUE(o.value("features").isArray() && o.value("features").toArray().isEmpty());
         }},
        {"kept without a tempo",
         [](RawMemoFacts &f) {
             AnalysisResult kept;
             kept.key = QStringLiteral("A minor");
             HeardAnalysis heard;
             heard.tempoConfidence = 0.4;
             kept.heard = heard;
             f.kept = kept;
         },
         [](const QJsonObject &o) {
             // Once an analysis is kept, bpm is a member even without a tempo. The case above,
             // with nothing kept, has no bpm at all.
             EXPECT_TRUE(o.contains("bpm") && o.value("bpm").isNull());
             EXPECT_EQ(o.value("key").toString(), QStringLiteral("A minor"));
             const QJsonObject heard = o.value("heard").toObject();
             EXPECT_TRUE(heard.value("bpm").isNull() && heard.value("key").isNull());
             EXPECT_EQ(heard.value("tempoConfidence").toDouble(), 0.4);
             EXPECT_FALSE(o.contains("original"));
         }},
        {"judged in C sharp minor",
         [](RawMemoFacts &f) { f.judged = JudgedAnalysis{std::nullopt, 0, MusicalKey{1, true}, 0.7}; },
         [](const QJsonObject &o) {
             EXPECT_EQ(o.value("judged").toObject().value("key").toString(), QStringLiteral("C# minor"));
             EXPECT_TRUE(o.value("judged").toObject().value("bpm").isNull());
         }},
        {"judged in D flat major",
         [](RawMemoFacts &f) { f.judged = JudgedAnalysis{96, 0.8, MusicalKey{1, false}, 0.7}; },
         [](const QJsonObject &o) {
             EXPECT_EQ(o.value("judged").toObject().value("key").toString(), QStringLiteral("Db major"));
             EXPECT_EQ(o.value("judged").toObject().value("bpm").toInt(), 96);
         }},
        {"numbers that are not finite",
         [inf](RawMemoFacts &f) {
             // JSON has no form for NaN or infinity. Each such number has to come out as null in
             // its own place, so features {1.5, inf} reads back as [1.5, null] and later positions
             // do not shift.
             f.memo.duration = std::nan("");
             f.features = {1.5, inf};
             f.chapters = {Chapter{-inf, QStringLiteral("Intro"), std::nullopt}};
             f.keySong = QStringLiteral("S1");
             f.appSong = QStringLiteral("0A1B");
         },
         [](const QJsonObject &o) {
             EXPECT_TRUE(o.value("duration").isNull());
             EXPECT_EQ(o.value("features").toArray().at(0).toDouble(), 1.5);
             EXPECT_TRUE(o.value("features").toArray().at(1).isNull());
             // A chapter is a row of its own: the start at 0, here null, and the title still at 1.
             EXPECT_TRUE(o.value("chapters").toArray().at(0).toArray().at(0).isNull());
             EXPECT_EQ(o.value("chapters").toArray().at(0).toArray().at(1).toString(), QStringLiteral("Intro"));
             EXPECT_EQ(o.value("keySong").toString(), QStringLiteral("S1"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RawMemoFacts f = plainMemo();
        c.change(f);
        // Through the bytes, as a reader of the file sees it.
        const QByteArray bytes = rawDumpBytes(QJsonArray{rawMemoObject(f)}, {});
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        // A failed parse would give an empty object and a string of misleading failures in the
        // check, so the test stops here and shows the bytes.
        ASSERT_TRUE(doc.isObject()) << bytes.toStdString();
        c.check(doc.object().value("memos").toArray().at(0).toObject());
    }
}

TEST(EvalRawDump, PairRowsKeepTheJudgedScoreAndRoundToThreeDecimals)
{
    ConnectionEngine::PairScore fresh;
    fresh.score = 0.9; // the fresh score is not written
    fresh.melody = 0.12345;
    fresh.chords = 0.0005;
    fresh.keyAndTempo = true;
    fresh.words = std::nan("");
    // The score column comes from the pair result: 0.4567 rounds to 0.457. A 0.9 at index 2 would
    // mean that the fresh score had been used.
    const QJsonArray row = rawPairRow(PairResult{"a", "b", 0.4567}, fresh);
    ASSERT_EQ(row.size(), 7);
    EXPECT_EQ(row.at(0).toString(), QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(row.at(2).toDouble(), 0.457);
    EXPECT_DOUBLE_EQ(row.at(3).toDouble(), 0.123);
    EXPECT_DOUBLE_EQ(row.at(4).toDouble(), 0.001) << "half away from zero";
    // toInt() gives 0 for a JSON true, so this passes only if the flag is written as the number 1.
    EXPECT_EQ(row.at(5).toInt(), 1);
    EXPECT_TRUE(row.at(6).isNull());

    // A dump without memos or pairs still names its columns. They have to match the rows of
    // rawPairRow in count and order: 7 of them, with keyAndTempo at index 5, where the row above
    // holds its 1.
    const QJsonObject one = QJsonDocument::fromJson(rawDumpBytes({}, {})).object();
    EXPECT_TRUE(one.value("pairs").toArray().isEmpty());
    EXPECT_EQ(one.value("pairColumns").toArray().size(), 7);
    EXPECT_EQ(one.value("pairColumns").toArray().at(5).toString(), QStringLiteral("keyAndTempo"));
}

} // namespace
} // namespace vellory
