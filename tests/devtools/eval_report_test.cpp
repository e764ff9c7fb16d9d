// The answer key and the report as files: what loads, what is refused, the joined pairs and
// keyed memos, the report's two files and its eleven summary lines.
#include "devtools/eval/eval_report.h"
#include "library/memo.h"
#include "platform/app_identity.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using EvalReport::Key;
using EvalReport::Report;

// The refusal cases below cut and swap pieces of this text by exact match, spaces included. If a
// piece stops matching, the key stays whole, loads, and its case fails. "gone" is listed both
// under memos and under removed, which the keyed memos test relies on.
const QByteArray kWholeKey = R"({
  "songs": [{"id": "S1", "name": "Porch", "memos": ["a", "b"]}],
  "loose": ["c"],
  "memos": {"a": {"song": "S1"}, "b": {"song": "S1"}, "c": {}, "d": {"song": null}, "gone": {"song": "S1"}},
  "joins": [{"memos": ["b", "a"], "date": 12.5}, {"memos": ["a", "b", "c"]}, {"memos": ["d"]}],
  "notThis": {"c": ["S1"]},
  "strayDismissals": {},
  "removed": ["gone"],
  "extra": true
})";

// Each call overwrites the same file in the data folder, so a key from an earlier call does not
// linger.
std::optional<Key> keyFrom(const QByteArray &bytes)
{
    const QString path = QDir(dataFolder()).filePath(QStringLiteral("eval/answer_key.json"));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    file.write(bytes);
    // Closing flushes the buffered bytes, which loadEvalKey needs because it opens the path anew.
    file.close();
    return EvalReport::loadEvalKey(path);
}

TEST(EvalKey, AWholeKeyLoadsAndAnythingLessIsRefused)
{
    const std::optional<Key> key = keyFrom(kWholeKey);
    ASSERT_TRUE(key.has_value()) << "extra keys are ignored";
    EXPECT_EQ(key->memos.value("c").song, std::nullopt) << "an empty entry is a loose memo";
    EXPECT_EQ(key->memos.value("d").song, std::nullopt) << "null reads as absent";
    EXPECT_EQ(key->joins[0].date, 12.5);

    struct Case
    {
        const char *what;
        // The replacement hits each match of from in the text, not just the first.
        QByteArray from, to;
    };
    // The first three cases leave valid JSON, so only the shape of the key can be the reason for
    // the refusal; that is why the first one takes its comma away too. The last turns each opening
    // brace into a bracket, so the closing braces no longer match.
    const Case refused[] = {
        {"no strayDismissals", R"("strayDismissals": {},)", ""},
        {"a song's memos not a list", R"("memos": ["a", "b"]})", R"("memos": "a"})"},
        {"a join's date not a number", R"("date": 12.5)", R"("date": "soon")"},
        {"not JSON", "{", "["},
    };
    for (const Case &c : refused) {
        QByteArray bytes = kWholeKey;
        bytes.replace(c.from, c.to);
        EXPECT_FALSE(keyFrom(bytes).has_value()) << c.what;
    }
    // A file that is not there gives nullopt, the same answer as a refused one.
    EXPECT_FALSE(EvalReport::loadEvalKey(QDir(dataFolder()).filePath("eval/missing.json")).has_value());
}

TEST(EvalKey, JoinedPairsAndKeyedMemos)
{
    const Key key = *keyFrom(kWholeKey);
    // The three joins give 1, 3 and 0 pairs, and a|b is among them twice, so the set holds 3. Ids
    // are put in order inside a pair, which is what makes the two a|b entries equal.
    EXPECT_EQ(key.joinedPairs(), (QSet<QString>{"a|b", "a|c", "b|c"}))
        << "b before a gives a|b; a pair listed twice counts once; a join of one adds none";

    // "gone" is in the key but removed, and "z" is not in the key. The key names a before b while
    // the library has b first, so the result shows whose order counts.
    const QList<Memo> library = {{"gone", {}, "Gone"}, {"z", {}, "Unknown"}, {"b", {}, "B"}, {"a", {}, "A"}};
    QStringList ids;
    for (const Memo &memo : EvalReport::keyedMemos(key, library))
        ids << memo.id;
    EXPECT_EQ(ids, (QStringList{"b", "a"})) << "the library's order, without removed or unknown memos";

    // The removed list and the songs stay as they were. With no memo entries nothing is kept; an
    // empty list does not mean that all memos pass.
    Key empty = key;
    empty.memos.clear();
    EXPECT_TRUE(EvalReport::keyedMemos(empty, library).isEmpty());
}

TEST(EvalKey, IdsCompareByCodePointsAfterComposition)
{
    EXPECT_TRUE(evalTextLess("a", "b"));
    // The letter e followed by U+0301 composes to U+00E9. False in both directions means that the
    // order treats the two spellings as equal.
    EXPECT_FALSE(evalTextLess("e\u0301", "\u00e9")) << "the same text once composed";
    EXPECT_FALSE(evalTextLess("\u00e9", "e\u0301"));
    // In UTF-16, U+1F600 is stored as D83D DE00, and D83D is below FFFF, so comparing units would
    // put it first. By code point FFFF comes before 1F600.
    EXPECT_TRUE(evalTextLess(QString::fromUcs4(U"\uFFFF"), QString::fromUcs4(U"\U0001F600")))
        << "by code point, not by the halves of a pair";
}

TEST(EvalReportFile, DatesAreWholeUtcSecondsAndAbsentMembersAreLeftOut)
{
    const QDateTime when(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC);
    Report report = EvalReport::newReport(when);
    report.label = "ci";
    report.stages.insert("heavy", 12.5);
    // The stamp becomes part of a file name, so the time has hyphens where the date inside the
    // report has colons.
    EXPECT_EQ(EvalReport::reportStamp(when), "2025-03-07T14-05-09Z");
    // With an older copy gone, opening the latest report below proves that this save wrote it.
    QFile::remove(QDir(dataFolder()).filePath("eval/report-latest.json"));
    EvalReport::saveReport(report);

    for (const QString &name : {QStringLiteral("eval/report-latest.json"), QStringLiteral("eval/report-2025-03-07T14-05-09Z.json")}) {
        QFile file(QDir(dataFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        const QJsonObject top = QJsonDocument::fromJson(bytes).object();
        EXPECT_EQ(top.value("date").toString(), "2025-03-07T14:05:09Z");
        EXPECT_EQ(top.value("label").toString(), "ci");
        // These were not set on the report. They have to be missing, not null, which is why
        // contains() is asked.
        for (const char *absent : {"secondsToEntry", "entryWhy", "keysAtEntry", "temposAtEntry", "keysAtEntryShare",
                                   "temposAtEntryShare", "appConnections"})
            EXPECT_FALSE(top.contains(absent)) << absent;
        EXPECT_TRUE(top.contains("stages"));
        EXPECT_TRUE(top.contains("notes"));
        const Result<Report> back = decodeStateJson<Report>(bytes);
        ASSERT_TRUE(bool(back));
        // The moment has no fraction of a second, so it survives the trip through whole seconds
        // unchanged.
        EXPECT_EQ(back->date.at, when);
    }

    // The accepted form is 2025-03-07T14:05:09Z. The first has a fraction, the second an offset in
    // place of Z although it is the same moment, the third a space for the T, and the last is no
    // date.
    for (const char *date : {"2025-03-07T14:05:09.5Z", "2025-03-07T14:05:09+00:00", "2025-03-07 14:05:09Z", "12"}) {
        QJsonObject top = QJsonDocument::fromJson(*encodeStateJson(report)).object();
        // insert() replaces the good date and leaves the rest of the report valid, so a refusal
        // can only come from the date.
        top.insert("date", QString::fromLatin1(date));
        EXPECT_FALSE(bool(decodeStateJson<Report>(QJsonDocument(top).toJson()))) << date;
    }
}

TEST(EvalReportFile, TheSummaryReadsAsTheExampleBlock)
{
    Report r = EvalReport::newReport(QDateTime::currentDateTimeUtc());
    r.memos = 120;
    r.sortShare = 0.8333;
    r.connectionBar = 0.354;
    r.connectionShown = 210;
    r.connectionPrecision = 0.714;
    r.connectionRecallJoins = 0.64;
    r.connectionRecallSongMates = 0.383;
    r.songMatePairs = 392;
    // 7140 is the number of pairs among 120 memos: 120 × 119 / 2.
    r.connectionPairs = 7140;
    r.tempoDoubleHalf = 0.06;
    r.tempoJudged = 84;
    r.tempoAgree = 0.702;
    r.tempoShown = 97;
    r.keyAgree = 0.615;
    r.keyJudged = 78;
    r.keyShown = 95;
    r.whatFitsTop5 = 0.55;
    r.whatFitsShown = 300;
    r.whatFitsTop5Unbarred = 0.417;
    r.strayShown = 40;
    r.strayPrecision = 0.75;
    r.strayRecall = 0.333;
    r.strayTop5 = 0.521;
    r.secondsToSongs = 4.2;
    r.secondsFullListen = 812.6;
    r.secondsToEntry = 95.3;
    r.entryWhy = "sounds, keys and tempos checked";
    r.keysAtEntryShare = 0.884;
    r.temposAtEntryShare = 0.897;
    r.appConnections = 180;
    r.appStrays = 6;
    r.appSuggestions = 12;
    r.appMB = 48.7;
    // Shares are held from 0 to 1 and printed as percentages with one decimal, so 0.8333 reads
    // 83.3%. The connection bar is a score, not a share, and is printed as it is: 0.354.
    EXPECT_EQ(EvalReport::summaryLines(r),
              (QStringList{
                  "memos 120",
                  "sort share 83.3%",
                  "connections at 0.354: shown 210, precision 71.4%, recall of joins 64.0%, recall of song mates 38.3% "
                  "(392 mate pairs of 7140)",
                  "tempo double or half 6.0% of 84 judged (agree 70.2%, 97 shown)",
                  "key agrees 61.5% of 78 judged (95 shown)",
                  "what fits top 5 in own song 55.0% of 300 shown (no bar: 41.7%)",
                  "strays one out: shown 40, right 75.0%, found 33.3%, top 5 52.1%",
                  "seconds to songs 4.2, full listen 812.6",
                  "first run: in after 95.3 s (sounds, keys and tempos checked), keys showing then 88.4%, tempos 89.7%",
                  "in the app: 180 connections, 6 strays, 12 suggestions",
                  "app 48.7 MB",
              }));

    // A report with almost nothing set shows the defaults: plain counts and shares print as zeros,
    // while the unset first run values print as a dash.
    Report later = EvalReport::newReport(QDateTime::currentDateTimeUtc());
    later.connectionBar = 0.354;
    later.tempoAgree = 1;
    const QStringList lines = EvalReport::summaryLines(later);
    EXPECT_EQ(lines[2], "connections at 0.354: shown 0, precision 0.0%, recall of joins 0.0%, recall of song mates 0.0% "
                        "(0 mate pairs of 0)");
    EXPECT_EQ(lines[3], "tempo double or half 0.0% of 0 judged (agree 100.0%, 0 shown)");
    EXPECT_EQ(lines[8], "first run: in after - s (-), keys showing then -, tempos -");
    // The app's counts are optional too, as the saved file leaves appConnections out, yet here
    // they print as 0 and not as a dash.
    EXPECT_EQ(lines[9], "in the app: 0 connections, 0 strays, 0 suggestions");

    // The capture has to exist before the summary is logged.
    LogCapture log;
    EvalReport::logSummary(later);
    EXPECT_TRUE(log.contains("Eval. memos 0"));
}

} // namespace
} // namespace vellory
