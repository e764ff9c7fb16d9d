// The self-check executable itself, offscreen, with its own throw-away home: the bug-proof
// runner reports a proof this build does not have and ends the process with 0.
#include "selftest/selftest_home.h"
#include "fixtures/voice_memos_folder.h"
#include "platform/bookmark.h"
#include "platform/defaults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace vellory;
using vellory::testing::SelftestHome;


TEST(SelftestApp, AMissingBugProofIsReportedAndTheRunEnds)
{
    SelftestHome home;
    EXPECT_EQ(home.run({QStringLiteral("-devBugProof"), QStringLiteral("no-such-proof")}, 60), 0)
        << "the runner ends the process after its proofs";
    const QString text = home.notes();
    EXPECT_NE(text.indexOf("Bug proof no-such-proof: there is no Proof_no_such_proof\n"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("Self test. bug no-such-proof is fixed holds: false\n"), -1);
    EXPECT_NE(text.indexOf("Bug proofs done\n"), -1);
}

// The response test over a small library: it waits to get inside, measures, writes its
// lines and asks the app to quit. Its verdict is a timing claim and is not judged here.
TEST(SelftestApp, TheResponseTestWritesItsLinesAndQuits)
{
    fixtures::VoiceMemosFolder folder;
    for (int i = 0; i < 3; ++i) {
        fixtures::VoiceMemoRecording take;
        take.fileName = QStringLiteral("Porch song %1.m4a").arg(i + 1);
        take.title = QStringLiteral("Porch song %1").arg(i + 1);
        take.seconds = 2;
        take.toneHz = 330;
        folder.add(take);
    }
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    SelftestHome home;
    home.keepFolder(folder.path());
    const int code = home.run({"-devResponseTest", "YES", "-devResponseAfter", "5", "-devResponseQuit", "YES",
                               "-devStallWatch", "YES"},
                              240);
    const QString text = home.notes();
    EXPECT_EQ(code, 0) << text.toStdString() << home.err.toStdString();
    for (const char *line : {"Response test: starting, heavy listen running ",
                             "Response test: with nothing being done, main thread quiet for at most ",
                             "Response test: star: slowest ", "Response test: switch tabs: slowest ",
                             "Response test: over 50 ms: ",
                             "Self test. every click answers within 50 ms while listening holds: "})
        EXPECT_NE(text.indexOf(QString::fromLatin1(line)), -1) << line << "\n" << text.toStdString();
    // The hover step reached a memo row's menu: a right click on the row opened it.
    EXPECT_EQ(text.indexOf(QStringLiteral("hover across 8 menu rows: slowest never ms (never)")), -1) << text.toStdString();
    EXPECT_EQ(text.indexOf(QStringLiteral("Brand menu test: no ")), -1) << text.toStdString();
}

// The evaluation run after the first full listen of a small library: with the answer key it
// writes the report, its dated copy and the raw dump, prints the summary and quits; without
// the key it says so and still quits.
void addTwoTakes(fixtures::VoiceMemosFolder &folder)
{
    for (int i = 0; i < 2; ++i) {
        fixtures::VoiceMemoRecording take;
        take.fileName = QStringLiteral("River song %1.m4a").arg(i + 1);
        take.title = QStringLiteral("River song %1").arg(i + 1);
        take.uniqueId = QStringLiteral("EVAL-MEMO-%1").arg(i + 1);
        take.seconds = 1;
        take.toneHz = 440;
        folder.add(take);
    }
}

TEST(SelftestApp, TheEvaluationRunWritesItsReportAndQuits)
{
    fixtures::VoiceMemosFolder folder;
    addTwoTakes(folder);
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    SelftestHome home;
    home.keepFolder(folder.path());
    const QString keyPath = home.dataFile("eval/answer_key.json");
    QDir().mkpath(QFileInfo(keyPath).path());
    QFile key(keyPath);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(R"({"songs": [{"id": "S1", "name": "River", "memos": ["EVAL-MEMO-1", "EVAL-MEMO-2"]}],
                 "loose": [], "memos": {"EVAL-MEMO-1": {"song": "S1"}, "EVAL-MEMO-2": {"song": "S1"}},
                 "joins": [{"memos": ["EVAL-MEMO-1", "EVAL-MEMO-2"]}], "notThis": {}, "strayDismissals": {},
                 "removed": []})");
    key.close();
    const int code = home.run({"-evalReport", "YES", "-evalQuit", "YES", "-evalLabel", "ci"}, 120);
    EXPECT_EQ(code, 0) << home.err.toStdString();
    QFile latest(home.dataFile("eval/report-latest.json"));
    ASSERT_TRUE(latest.open(QIODevice::ReadOnly)) << home.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(latest.readAll()).object();
    EXPECT_EQ(report.value("memos").toInt(), 2);
    EXPECT_EQ(report.value("label").toString(), QStringLiteral("ci"));
    EXPECT_EQ(report.value("connectionPairs").toInt(), 1);
    EXPECT_TRUE(report.value("stages").toObject().contains("waitedForBusyMac"));
    const QStringList dated = QDir(home.dataFile("eval")).entryList({QStringLiteral("report-20*Z.json")});
    EXPECT_EQ(dated.size(), 1);
    QFile raw(home.dataFile("eval/raw-latest.json"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(raw.readAll()).object().value("memos").toArray().size(), 2);
    EXPECT_EQ(home.out.count("Eval. "), 11) << home.out.toStdString();
    EXPECT_TRUE(home.out.contains("Eval. memos 2\n"));
    EXPECT_TRUE(home.err.contains("Eval done"));
}

TEST(SelftestApp, WithoutAnAnswerKeyTheRunSaysSoAndQuits)
{
    fixtures::VoiceMemosFolder folder;
    addTwoTakes(folder);
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    SelftestHome home;
    home.keepFolder(folder.path());
    const int code = home.run({"-evalReport", "YES", "-evalQuit", "YES"}, 120);
    EXPECT_EQ(code, 0) << home.err.toStdString();
    EXPECT_TRUE(home.err.contains("Eval: no answer key at " + home.dataFile("eval/answer_key.json").toUtf8()))
        << home.err.toStdString();
    EXPECT_TRUE(home.err.contains("Eval done"));
    EXPECT_FALSE(QFileInfo::exists(home.dataFile("eval/report-latest.json")));
}

// The three flow checks of one launch over a library whose first sort gives "Porch Light"
// (D and E) and "Petrol Money" (F and one more) and leaves A to C loose: the link flow as
// the load ends, then the memo-screen walk and the drops once inside. The screenshot run,
// with no shot it knows, answers the greeting as a user would. The run never quits by
// itself: the test ends it by its id once the last verdict is written.
TEST(SelftestApp, TheLinkMemoScreenAndDropFlowsHoldInTheRealApp)
{
    fixtures::VoiceMemosFolder folder;
    const struct
    {
        const char *title;
        double seconds;
    } takes[] = {{"car park melody", 1},     {"walk home chorus", 1},   {"New Recording 12", 1},
                 {"Porch Light verse 1", 1}, {"Porch Light chorus", 1}, {"Petrol Money chorus", 1},
                 {"Petrol Money verse", 4}};
    int n = 0;
    for (const auto &t : takes) {
        fixtures::VoiceMemoRecording take;
        take.fileName = QStringLiteral("Flow take %1.m4a").arg(++n);
        take.title = QString::fromLatin1(t.title);
        take.seconds = t.seconds;
        take.toneHz = 220 + 40 * n;
        folder.add(take);
    }
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    SelftestHome home;
    QProcess app;
    app.setProcessEnvironment(home.env);
    app.start(QStringLiteral(VELLORY_SELFTEST_EXE),
              {"-exportSelfTest", "YES", "-devLinkFlow", "YES", "-devDropFlow", "YES", "-devTools", "YES", "-devShots",
               "none", "-devSayYes", "YES", "-devLibrary", folder.path()});
    ASSERT_TRUE(app.waitForStarted(10000));
    const QString last = QStringLiteral("Self test. drop flow through the app holds: ");
    QString notes;
    // At most 270 s; a passing run takes about 70.
    for (int look = 0; look < 540 && !notes.contains(last) && app.state() == QProcess::Running; ++look) {
        app.waitForFinished(500);
        notes = home.notes();
    }
    const bool stillRunning = app.state() == QProcess::Running;
    if (stillRunning) {
        app.kill();
        app.waitForFinished(10000);
    }
    const QByteArray said = app.readAllStandardError();
    EXPECT_TRUE(stillRunning) << "the run waits for the test to end it\n" << said.right(3000).toStdString();
    for (const char *check : {"link flow through the app", "big player navigation", "drop flow through the app"})
        EXPECT_TRUE(notes.contains(QStringLiteral("Self test. %1 holds: true\n").arg(QLatin1String(check))))
            << check << "\n"
            << notes.toStdString() << "\n"
            << said.right(4000).toStdString();
}

} // namespace
