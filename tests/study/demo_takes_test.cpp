// The take search over gathered song facts: parts, candidates and their stretches, the order
// of takes, the audible stretch and the plan's play order.
#include "study/demo_takes.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using Facts = DemoSongFacts::MemoFacts;

// The tests use n only to say which recording is newer: day(3) is 3 March 2024 at noon UTC and
// comes after day(2).
QDateTime day(int n) { return QDateTime(QDate(2024, 3, n), QTime(12, 0), Qt::UTC); }

// Sets only what the plan tests vary. The analysis, measure, good bits and guessed part keep their
// defaults, so a plain memo can be told from another only by its parts and its date.
Facts memo(const QString &id, QStringList parts, int date, double seconds = 120)
{
    Facts f;
    f.id = id;
    f.date = day(date);
    f.duration = seconds;
    f.parts = std::move(parts);
    return f;
}

Snippet snippet(int n, const QString &memoID, double start, double end, const QString &part, bool byBuilder = false)
{
    Snippet s;
    // Pads n with zeros to twelve digits, so snippet 1 ends in 000000000001. The ids are the same
    // on every run and differ for different n.
    s.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    s.memoID = memoID;
    s.start = start;
    s.end = end;
    s.part = part;
    s.byBuilder = byBuilder;
    return s;
}

// Turns a plan into one line such as "Verse:v, Chorus:c", so that a failure prints the whole order
// at once. A missing plan becomes "none" and can stand in the same table column.
QString planText(const std::optional<DemoTakePlan> &plan)
{
    if (!plan)
        return QStringLiteral("none");
    QStringList out;
    for (const auto &[part, take] : *plan)
        out.append(part + QStringLiteral(":") + take.memoID);
    return out.join(QStringLiteral(", "));
}

TEST(DemoTakePlanTest, PlansInSongOrder)
{
    Facts otherTakes = memo(QStringLiteral("o"), {}, 9);
    // The guess "Other takes" must not count as a part. With only a verse beside it the song still
    // has one part, and the table expects no plan.
    otherTakes.guessedPart = QStringLiteral("Other takes");
    Facts guessedChorus = memo(QStringLiteral("g"), {}, 9);
    guessedChorus.guessedPart = QStringLiteral("Chorus");
    struct Case
    {
        const char *name;
        QList<Facts> memos;
        const char *plan;
    };
    // No memo here is analysed or picked, so the recording date alone decides. With v1 from day 1
    // and v2 from day 2, the newer v2 opens the song and v1 serves as the second verse. With a
    // single verse memo the verse is not repeated.
    const Case cases[] = {
        {"one verse memo", {memo("v", {"Verse"}, 1), memo("c", {"Chorus"}, 2)}, "Verse:v, Chorus:c"},
        {"two verse memos bring the second verse and the chorus again",
         {memo("v1", {"Verse"}, 1), memo("v2", {"Verse"}, 2), memo("c", {"Chorus"}, 3)},
         "Verse:v2, Chorus:c, Verse:v1, Chorus:c"},
        {"Velvet Sky: the newest chorus take, the chorus again after the bridge",
         {memo("verse", {"Verse"}, 1), memo("chorus", {"Chorus"}, 2), memo("chorus2", {"Chorus"}, 3),
          memo("bridge", {"Bridge"}, 4)},
         "Verse:verse, Chorus:chorus2, Bridge:bridge, Chorus:chorus2"},
        {"a guess gives the second part", {memo("v", {"Verse"}, 1), guessedChorus}, "Verse:v, Chorus:g"},
        {"one part even after guessing: no plan", {memo("v", {"Verse"}, 1), otherTakes}, "none"},
        {"nothing named", {}, "none"},
    };
    for (const Case &c : cases) {
        DemoSongFacts song;
        song.memos = c.memos;
        EXPECT_EQ(planText(DemoTakes::plan(song)), QString::fromUtf8(c.plan)) << c.name;
    }
}

TEST(DemoTakePlanTest, StretchOfATake)
{
    DemoSongFacts song;
    Facts named = memo("named", {"Chorus"}, 1, 200);
    // The first bit is longer and earlier but has only 0.5, so it loses. Two bits share 0.9, and
    // the one at 30 wins over the one at 40.
    named.goodBits = {GoodBit{10, 14, 0.5, {}, {}}, GoodBit{30, 33, 0.9, {}, {}}, GoodBit{40, 43, 0.9, {}, {}}};
    Facts shortBit = memo("short", {"Chorus"}, 2, 200);
    // This bit has the highest value of all but lasts only 0.6 s, so it must be passed over. The
    // memo has no waveform, which makes its audible stretch the whole 200 s, cut to 60.
    shortBit.goodBits = {GoodBit{5, 5.6, 1.0, {}, {}}};
    Facts unnamed = memo("unnamed", {}, 3);
    Facts builderOnly = memo("builder", {}, 4);
    song.memos = {named, shortBit, unnamed, builderOnly};
    // The unnamed memo becomes a chorus take only through snippet 1. Snippet 2 lies on a memo that
    // already names the part, and there the good bit goes first: 50 to 55 must not turn up in the
    // result.
    song.snippets = {snippet(1, "unnamed", 7, 9.5, "Chorus"), snippet(2, "named", 50, 55, "Chorus"),
                     snippet(3, "builder", 1, 2, "Chorus", true)};

    // Keyed by memo because this test looks at stretches only; the order of takes has its own
    // test.
    QMap<QString, DemoTake> byMemo;
    for (const DemoTake &take : DemoTakes::takes(QStringLiteral("Chorus"), song))
        byMemo.insert(take.memoID, take);
    EXPECT_FALSE(byMemo.contains("builder")) << "a snippet the builder made is no choice of the user's";
    // Asserted before the lookups, since operator[] on a QMap adds a default take for an unknown
    // key and the checks below would then compare made-up values.
    ASSERT_TRUE(byMemo.contains("unnamed"));
    EXPECT_EQ(byMemo["unnamed"].lower, 7);
    EXPECT_EQ(byMemo["unnamed"].upper, 9.5);
    EXPECT_EQ(byMemo["unnamed"].snippetID, song.snippets[0].id);
    EXPECT_EQ(byMemo["named"].lower, 30) << "a memo named for the part takes its best good bit, the earliest of equals";
    EXPECT_EQ(byMemo["named"].upper, 33);
    EXPECT_FALSE(byMemo["named"].snippetID);
    EXPECT_EQ(byMemo["short"].lower, 0) << "a bit under a second is not used: the audible stretch, at most a minute";
    EXPECT_EQ(byMemo["short"].upper, 60);
}

TEST(DemoTakePlanTest, OrderOfTakes)
{
    DemoSongFacts song;
    // Takes the facts by value and returns the changed copy, so the memo is complete before it is
    // put into the song.
    auto analysed = [](Facts f, const char *key, int bpm) {
        f.analysed = true;
        f.key = QString::fromUtf8(key);
        f.bpm = bpm;
        return f;
    };
    Facts fitsLow = analysed(memo("fitsLow", {"Verse"}, 1), "A minor", 96);
    fitsLow.measure = TakeMeasure{50, 0.5, 0.1, -30, true, 60};
    // Its tempo is the song's 96 but C major is not the song's key, so it does not fit. Only the
    // pick lifts it above the newer memos.
    Facts pickedHigh = analysed(memo("pickedHigh", {"Verse"}, 2), "C major", 96);
    pickedHigh.measure = TakeMeasure{0, 1, 0, -60, false, 60};
    // 8 % of 96 is 7.68, which puts the limit at 103.68. These two memos stand on either side of
    // it.
    Facts tempo103 = analysed(memo("t103", {"Verse"}, 3), "A minor", 103);
    Facts tempo104 = analysed(memo("t104", {"Verse"}, 4), "A minor", 104);
    Facts newest = memo("newest", {"Verse"}, 6);
    Facts older = memo("older", {"Verse"}, 5);
    // The latest recording of all, yet absent from the expected order: a memo that has left the
    // library gives no take.
    Facts gone = memo("gone", {"Verse"}, 7);
    // In the song's list the older memo stands before the newest, so the expected order cannot
    // come from the list order by chance.
    gone.inLibrary = false;
    // The song: A minor (three memos) at 96 (two memos, the most common).
    song.memos = {fitsLow, pickedHigh, tempo103, tempo104, analysed(memo("x", {}, 0), "A minor", 96), older, newest, gone};
    song.picks.insert(QStringLiteral("Verse"), QStringLiteral("pickedHigh"));
    QStringList order;
    for (const DemoTake &take : DemoTakes::takes(QStringLiteral("Verse"), song))
        order.append(take.memoID);
    // Fitting first (103 bpm is within 8 % of 96, 104 is not), a low score before none; then
    // the pick however badly it fits; then the rest, all scored 0, newest recording first.
    EXPECT_EQ(order, (QStringList{"fitsLow", "t103", "pickedHigh", "newest", "older", "t104"}));

    // A copy with its keys left in place, which shows that a matching key alone does not make a
    // take fit.
    DemoSongFacts noTempo = song;
    for (Facts &f : noTempo.memos)
        f.bpm.reset();
    for (const DemoTake &take : DemoTakes::takes(QStringLiteral("Verse"), noTempo))
        EXPECT_FALSE(take.fits) << "no song tempo, nothing fits";
}

TEST(DemoTakePlanTest, AudibleStretch)
{
    // Builds 2000 columns with a loud stretch from one index up to, but not including, the other.
    // The rest is 0.01, not zero, so the search has to tell faint from loud.
    auto wave = [](int from, int to, float level = 1.0f) {
        std::vector<float> w(2000, 0.01f);
        for (int i = from; i < to; ++i)
            w[size_t(i)] = level;
        return std::optional(w);
    };
    struct Case
    {
        const char *name;
        std::optional<double> duration;
        std::optional<std::vector<float>> waveform;
        double start, end;
    };
    // Over 100 s a column lasts 0.05 s, so columns 200 to 400 are 10 to 20 s, and a tenth of a
    // second on both sides gives 9.9 to 20.1. Over 10 s columns 100 to 140 cover only 0.2 s, too
    // short to use. Without any length the stretch still ends at 0.1, so it is never empty.
    const Case cases[] = {
        {"no overview: the whole memo", 30.0, std::nullopt, 0, 30},
        {"no length either", std::nullopt, std::nullopt, 0, 0.1},
        {"the loud stretch padded", 100.0, wave(200, 400), 9.9, 20.1},
        {"padded at the edges no further than the memo", 100.0, wave(0, 2000), 0, 100},
        {"under a second: the whole memo", 10.0, wave(100, 140), 0, 10},
        {"one loud column: the whole memo", 100.0, wave(500, 501), 0, 100},
        {"all silent: the whole memo", 100.0, std::vector<float>(2000, 0.0f), 0, 100},
    };
    for (const Case &c : cases) {
        const auto [start, end] = DemoTakes::audibleRange(c.duration, c.waveform);
        EXPECT_NEAR(start, c.start, 1e-9) << c.name;
        EXPECT_NEAR(end, c.end, 1e-9) << c.name;
    }
}

} // namespace
} // namespace vellory
