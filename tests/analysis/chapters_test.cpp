/*
 * Exercises the steps between a sound classifier's scores and a memo's chapters: packing windows
 * into parallel arrays, naming one window, forming and merging chapters, finding where music
 * starts, and saving the result. The score helpers place windows 5 seconds apart, so eight equal
 * windows stand for 40 seconds. A name is soft when nothing strong backs it. A hard chapter made
 * here carries an absent soft flag, not false, which matters because the two compare as different.
 */
#include "analysis/stems/chapters.h"
#include "platform/logger.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using Chapters::Window;

QList<double> row(QMap<QString, double> scores)
{
    QList<double> r;
    // Scores are stored without label names, so position alone gives the meaning and this order
    // must match the packed rows: PackingWindows finds Guitar fifth and Perc last.
    for (const char *label : {"Vocals", "Humming", "Whistling", "Talking", "Guitar", "Bass", "Keys", "Beat", "Perc"})
        r.append(scores.value(QLatin1String(label), 0.0));
    return r;
}

// Windows every 5 s from 0, one row each.
ChapterScores::Memo scoresOf(const QList<QMap<QString, double>> &rows, bool silent = false)
{
    ChapterScores::Memo m;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m.starts.append(5.0 * i);
        m.lengths.append(5.0);
        m.scores.append(row(rows[i]));
        m.silent.append(silent);
    }
    return m;
}

QList<QMap<QString, double>> times(int count, const QMap<QString, double> &scores)
{
    return QList<QMap<QString, double>>(count, scores);
}

TEST(Chapters, SelfChecksHold)
{
    EXPECT_TRUE(Chapters::chapterExamplesSelfCheck());
    EXPECT_TRUE(Chapters::chapterQuietRulesSelfCheck());
}

TEST(Chapters, JudgingAWindow)
{
    struct Case
    {
        const char *name;
        QMap<QString, double> means;
        bool silent;
        QString label;
        bool soft;
    };
    // A label at 0.4 is strong and one at 0.3 is weak. The joining order is not the row order:
    // Keys precedes Talking here, though rows hold Talking first. Of two equally weak labels the
    // earlier, Bass, wins.
    const Case cases[] = {
        {"two strong labels join in the fixed order", {{"Keys", 0.5}, {"Talking", 0.6}}, false, "Keys and talking", false},
        {"three strong labels keep the two most confident", {{"Vocals", 0.5}, {"Humming", 0.7}, {"Beat", 0.9}}, false,
         "Beat and humming", false},
        {"a strong label in a silent window", {{"Keys", 0.4}}, true, "Keys", false},
        {"silent and unclear", {{"Keys", 0.3}}, true, "Quiet", true},
        {"weak label names the window", {{"Bass", 0.3}, {"Beat", 0.3}}, false, "Bass", true},
        {"nothing heard", {}, false, "Music", true},
    };
    for (const Case &c : cases) {
        const auto [label, soft] = Chapters::judge(c.means, c.silent);
        EXPECT_EQ(label, c.label) << c.name;
        EXPECT_EQ(soft, c.soft) << c.name;
    }
}

TEST(Chapters, FromScores)
{
    struct Case
    {
        const char *name;
        Chapters::LabelFilter filter;
        double length;
        ChapterScores::Memo scores;
        QList<Chapter> expected;
    };
    ChapterScores::Memo shortRows = scoresOf(times(8, {{"Vocals", 0.9}}));
    for (QList<double> &r : shortRows.scores)
        r = {0.9}; // rows cut after their first entry
    ChapterScores::Memo unequal = scoresOf(times(8, {{"Talking", 0.9}}) + times(8, {{"Guitar", 0.9}}));
    // Sixteen starts and rows but eight silent flags: reading ends at 40 s, so the guitar half
    // does not show.
    unequal.silent.resize(8); // only the first eight windows can be used

    // An absent filter passes every label, while an empty set passes none. When the filter takes
    // away the label, the silent flag decides between Quiet and Music, and both come out soft.
    const Case cases[] = {
        {"empty scores", std::nullopt, 100, {}, {}},
        {"a single window", std::nullopt, 3, scoresOf({{{"Keys", 0.8}}}), {{0, "Keys", std::nullopt}}},
        {"talk then guitar", std::nullopt, 80, scoresOf(times(8, {{"Talking", 0.9}}) + times(8, {{"Guitar", 0.9}})),
         {{0, "Talking", std::nullopt}, {40, "Guitar", std::nullopt}}},
        {"filtered out and not silent", QSet<QString>{"Guitar", "Talking"}, 40, scoresOf(times(8, {{"Vocals", 0.9}})),
         {{0, "Music", true}}},
        {"filtered out and silent", QSet<QString>{"Guitar", "Talking"}, 40,
         scoresOf(times(8, {{"Vocals", 0.9}}), true), {{0, "Quiet", true}}},
        {"an empty filter lets nothing through", QSet<QString>{}, 40, scoresOf(times(8, {{"Vocals", 0.9}})),
         {{0, "Music", true}}},
        {"short rows read as zero", std::nullopt, 40, shortRows, {{0, "Vocals", std::nullopt}}},
        {"only as far as every array goes", std::nullopt, 80, unequal, {{0, "Talking", std::nullopt}}},
        {"length 0 gives one chapter", std::nullopt, 0,
         scoresOf(times(8, {{"Talking", 0.9}}) + times(8, {{"Guitar", 0.9}})), {{0, "Talking", std::nullopt}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Chapters::fromScores(c.filter, c.length, c.scores), c.expected) << c.name;
}

TEST(Chapters, TheVoiceStemDecidesWhichVoiceIsHeard)
{
    // The mix hears vocals strongly everywhere; the voice stem says talking, or nothing.
    ChapterScores::Memo m = scoresOf(times(12, {{"Vocals", 0.7}, {"Humming", 0.2}}));
    m.voice = QStringList(12, "Talking");
    m.voice.value()[1] = "Vocals"; // outvoted by its neighbours
    for (int i = 6; i < 12; ++i)
        m.voice.value()[i] = QString();
    // Window 6, at 30 s, has no voice of its own but still falls into the Talking chapter; Music
    // begins one window later, at 35 s.
    EXPECT_EQ(Chapters::fromScores(std::nullopt, 60, m),
              (QList<Chapter>{{0, "Talking", std::nullopt}, {35, "Music", true}}));

    // A filter without the voice stem's label keeps it out.
    EXPECT_EQ(Chapters::fromScores(QSet<QString>{"Vocals"}, 60, m), (QList<Chapter>{{0, "Music", true}}));

    // A voice list of the wrong size is ignored.
    m.voice->removeLast();
    // Eleven entries for twelve windows cannot be matched up, so the mix decides again and Vocals
    // returns.
    EXPECT_EQ(Chapters::fromScores(std::nullopt, 60, m), (QList<Chapter>{{0, "Vocals", std::nullopt}}));
}

TEST(Chapters, ShortChaptersMergeIntoTheirLongerNeighbour)
{
    struct Case
    {
        const char *name;
        QList<Window> windows;
        double length;
        QList<Chapter> expected;
    };
    // A merged chapter takes its neighbour's label and softness. In the middle case Beat lasts 10
    // s between 25 s of Guitar and 65 s of Keys, so it joins Keys, which then starts at 25. In the
    // next case Beat joins the 60 s Guitar; the two Guitars then touch and become one, hard
    // because one of them was.
    const Case cases[] = {
        {"a short first chapter gives its start to the second",
         {{0, "Talking", false}, {10, "Guitar", true}}, 100, {{0, "Guitar", true}}},
        {"a short last chapter joins the one before", {{0, "Guitar", false}, {90, "Talking", false}}, 100,
         {{0, "Guitar", std::nullopt}}},
        {"a middle chapter goes to the longer side",
         {{0, "Guitar", false}, {25, "Beat", false}, {35, "Keys", false}, {100, "Bass", false}}, 130,
         {{0, "Guitar", std::nullopt}, {25, "Keys", std::nullopt}, {100, "Bass", std::nullopt}}},
        {"like chapters meet after a merge",
         {{0, "Guitar", true}, {30, "Beat", false}, {40, "Guitar", false}}, 100, {{0, "Guitar", std::nullopt}}},
        {"windows out of order are sorted first", {{30, "Keys", false}, {0, "Talking", false}}, 60,
         {{0, "Talking", std::nullopt}, {30, "Keys", std::nullopt}}},
        {"nothing", {}, 60, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Chapters::build(c.windows, c.length), c.expected) << c.name;
}

TEST(Chapters, AtMostFortyChapters)
{
    // 41 chapters of 25 s, alternating labels: the minimum rises to 30 s and every
    // chapter under it merges, not just enough of them to reach 40.
    QList<Window> windows;
    for (int i = 0; i < 41; ++i)
        windows.append(Window{25.0 * i, i % 2 ? "Guitar" : "Keys", false});
    const QList<Chapter> chapters = Chapters::build(windows, 41 * 25.0);
    EXPECT_LE(chapters.size(), 40);
    // Joining one pair would be enough for 40, but all 41 chapters are under 30 s; pairs of 50 s
    // leave about 20.
    EXPECT_LT(chapters.size(), 21);
    for (qsizetype i = 0; i + 1 < chapters.size(); ++i)
        EXPECT_GE(chapters[i + 1].start - chapters[i].start, 30.0);
}

TEST(Chapters, QuietTest)
{
    const QList<bool> quiet(200, true);
    EXPECT_TRUE(Chapters::isQuiet(std::nullopt, 0, 3, 0.05));
    EXPECT_TRUE(Chapters::isQuiet(QList<bool>{}, 0, 3, 0.05));
    // 200 flags of 0.05 s cover 10 s. A window at 20 s has no blocks to judge and counts as quiet;
    // one at 9.5 s is judged on the ten blocks left.
    EXPECT_TRUE(Chapters::isQuiet(QList<bool>(200, false), 20, 3, 0.05)) << "starts after the last block";
    EXPECT_FALSE(Chapters::isQuiet(QList<bool>(200, false), 9.5, 3, 0.05)) << "the blocks that exist are loud";
    QList<bool> tenthLoud = quiet;
    // A 3 s window covers 60 blocks, and at least 0.9 of them must be quiet. Six loud ones leave
    // 54, just enough; a seventh leaves 53, about 0.88.
    for (int i = 0; i < 6; ++i)
        tenthLoud[i] = false;
    EXPECT_TRUE(Chapters::isQuiet(tenthLoud, 0, 3, 0.05)) << "54 of 60 quiet is exactly 0.9";
    tenthLoud[6] = false;
    EXPECT_FALSE(Chapters::isQuiet(tenthLoud, 0, 3, 0.05));
}

TEST(Chapters, PackingWindows)
{
    // The later window comes first here, and packing sorts by start. Numbers are rounded to two
    // decimals, the exact half 0.125 upwards to 0.13.
    const QList<ScoredWindow> windows = {
        {12.345, {{"Guitar", 0.816}}, 0.125},
        {1.5, {{"Vocals", 0.5}, {"Perc", 0.333}}, 3},
    };
    const ChapterScores::Memo m = ChapterScores::Memo::fromWindows(windows);
    EXPECT_EQ(m.starts, (QList<double>{1.5, 12.35}));
    EXPECT_EQ(m.lengths, (QList<double>{3, 0.13}));
    EXPECT_EQ(m.scores[0], (QList<double>{0.5, 0, 0, 0, 0, 0, 0, 0, 0.33}));
    EXPECT_EQ(m.scores[1], (QList<double>{0, 0, 0, 0, 0.82, 0, 0, 0, 0}));
    EXPECT_EQ(m.silent, (QList<bool>{true, true})) << "without quiet flags every window is silent";
    EXPECT_FALSE(m.voice.has_value());

    QList<bool> flags(400, true);
    for (int i = 30; i < 90; ++i)
        flags[i] = false; // 1.5 s to 4.5 s loud
    // The first window, 1.5 s to 4.5 s, lies wholly in the loud flags; the second, near 12.3 s, in
    // quiet ones.
    const ChapterScores::Memo flagged = ChapterScores::Memo::fromWindows(windows, flags);
    EXPECT_EQ(flagged.silent, (QList<bool>{false, true}));
}

TEST(Chapters, MusicStart)
{
    struct Case
    {
        const char *name;
        ChapterScores::Memo scores;
        double length;
        bool lengthFromWindows;
        double expected;
    };
    // Keys at 0.1 is too weak to count as music, and 0 is the result when no music is found. In
    // the last case the length is taken from the windows, which end at 12 × 5 = 60 s, leaving 20 s
    // of Keys from 40 s.
    const Case cases[] = {
        {"talk and quiet throughout", scoresOf(times(8, {{"Talking", 0.8}}) + times(8, {{"Keys", 0.1}})), 80, false, 0},
        {"music after talk", scoresOf(times(8, {{"Talking", 0.8}}) + times(8, {{"Keys", 0.7}})), 80, false, 40},
        {"no windows", {}, 80, true, 0},
        {"length from the windows", scoresOf(times(8, {{"Talking", 0.8}}) + times(4, {{"Keys", 0.7}})), 0, true, 40},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Chapters::musicStart(c.scores, c.length, c.lengthFromWindows), c.expected) << c.name;
}

TEST(Chapters, ChaptersFileLeavesAbsentSoftOut)
{
    QDir(QFileInfo(stateFileLocation("chapters.json")).absolutePath()).removeRecursively();
    // The file goes with the test, so a later listen in this process does not read its memos.
    const auto removeFile = qScopeGuard([] { QFile::remove(stateFileLocation("chapters.json")); });
    const QMap<QString, QList<Chapter>> chapters = {
        {"memo-1", {{0, "Talking", std::nullopt}, {70, "Guitar and vocals", true}}}, {"memo-2", {}}};
    Chapters::save(chapters);
    QFile f(stateFileLocation("chapters.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(top.keys(), (QStringList{"memo-1", "memo-2"}));
    // QJsonObject returns its keys sorted, and an absent soft leaves no key at all, not a null.
    EXPECT_EQ(top["memo-1"].toArray()[0].toObject().keys(), (QStringList{"label", "start"}));
    using ChapterMap = QMap<QString, QList<Chapter>>;
    EXPECT_EQ(decodeStateJson<ChapterMap>(bytes).value(), chapters);

    const auto decoded = decodeStateJson<Chapter>(R"({"start": 5, "label": "Keys", "soft": false})").value();
    EXPECT_FALSE(decoded.isSoft());
    EXPECT_NE(decoded, (Chapter{5, "Keys", std::nullopt})) << "a decoded false is not an absent soft";
    EXPECT_FALSE(decodeStateJson<Chapter>(R"({"start": 5})").ok());
}

TEST(Chapters, SpokenWording)
{
    EXPECT_EQ(chapterAccessibilityLabel("Guitar", 125.4), "Chapter at 2 minutes 5, Guitar");
    // Seconds are rounded before they are split into minutes, so 59.5 becomes 60 and reads as 1
    // minutes 0, not 0 minutes 60.
    EXPECT_EQ(chapterAccessibilityLabel("Talking", 59.5), "Chapter at 1 minutes 0, Talking");
    EXPECT_EQ(chapterAccessibilityLabel("Quiet", 0), "Chapter at 0 minutes 0, Quiet");
}

} // namespace
} // namespace vellory
