// The app itself, offscreen, launched again over a small library whose sort is saved, with the
// examples switch: every example check writes its one line, holding, the lines that were there
// before and the checks of the listening, takes, connections, good-bit, naming and import
// sides, which come one after the other in their order.
#include "selftest/selftest_home.h"
#include "fixtures/voice_memos_folder.h"
#include "songs/sort_state.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <algorithm>
#include <iostream>
#include <gtest/gtest.h>

namespace {

using namespace vellory;
using vellory::testing::SelftestHome;

// Generous: the app starts on two busy cores and listens to the library meanwhile. The wait
// ends as soon as every line is in.
constexpr int kLinesMs = 300'000;

// "Self test. <name> examples hold: " as the log writes it.
QString lineOf(const QString &name) { return QStringLiteral("Self test. ") + name + QStringLiteral(" examples hold: "); }

TEST(LaunchExamplesApp, ALaterLaunchWritesEveryExampleLineHolding)
{
    // "Porch Light" with two takes, one loose memo.
    fixtures::VoiceMemosFolder folder;
    const QStringList titles = {"Porch Light 1", "Porch Light 2", "car park melody"};
    for (int i = 0; i < titles.size(); ++i) {
        fixtures::VoiceMemoRecording take;
        take.fileName = titles[i] + QStringLiteral(".m4a");
        take.title = titles[i];
        take.uniqueId = QStringLiteral("LAUNCH-MEMO-%1").arg(i + 1);
        take.seconds = 2 + i;
        take.toneHz = 330 + 40 * i;
        folder.add(take);
    }
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    SelftestHome home;
    home.exe = QStringLiteral(VELLORY_EXE);
    home.folderName = QStringLiteral("Vellory");
    home.keepFolder(folder.path());
    SortState sort;
    sort.rulesVersion = kCurrentRulesVersion;
    Song song;
    song.id = QUuid::createUuid();
    song.name = QStringLiteral("Porch Light");
    song.keys = {QStringLiteral("porch light")};
    song.memoIDs = {QStringLiteral("LAUNCH-MEMO-1"), QStringLiteral("LAUNCH-MEMO-2")};
    sort.songs = {song};
    sort.looseIDs = {QStringLiteral("LAUNCH-MEMO-3")};
    QDir().mkpath(QFileInfo(home.dataFile("sort.json")).path());
    QFile sortFile(home.dataFile("sort.json"));
    ASSERT_TRUE(sortFile.open(QIODevice::WriteOnly));
    sortFile.write(encodeSortFile(sort));
    sortFile.close();

    // The lines the launch wrote before the checks below joined them.
    const QStringList standing = {"wav metadata", "write guard", "temp leftover", "drag out", "sort", "stray rule",
                                  "what fits ranking", "stray dismissal saving", "recently deleted warning", "rescue text",
                                  "link outcome", "name style", "stem choice reset", "wrapped four cards",
                                  "connection glyph and join words", "sure key and tempo", "suggestion bars",
                                  "instant first load", "parts not whole memos", "drop anywhere"};
    // The checks of the other sides, in the order they run.
    const QStringList checks = {"chapter",         "connection", "melody matching", "chord detection", "hook line",
                                "best take",       "describe search", "lyric match", "duplicate",   "good bit",
                                "analysis",        "junk",       "suggestion",      "rename",          "naming"};

    QProcess app;
    app.setProcessEnvironment(home.env);
    app.start(home.exe, {QStringLiteral("-exportSelfTest"), QStringLiteral("YES")});
    ASSERT_TRUE(app.waitForStarted(10000));
    QString said;
    const auto allIn = [&] {
        for (const QStringList *names : {&standing, &checks})
            for (const QString &name : *names)
                if (!said.contains(lineOf(name)))
                    return false;
        return true;
    };
    const QDeadlineTimer bound(kLinesMs);
    while (!allIn() && app.state() == QProcess::Running && !bound.hasExpired()) {
        app.waitForReadyRead(1000);
        said += QString::fromUtf8(app.readAllStandardError());
    }
    const bool ranToTheEnd = app.state() == QProcess::Running;
    app.terminate(); // the session's end: the app quits as Quit does
    if (!app.waitForFinished(30000)) {
        app.kill();
        app.waitForFinished();
    }
    said += QString::fromUtf8(app.readAllStandardError());
    EXPECT_TRUE(ranToTheEnd) << "the app ended before its lines were in\n" << said.right(4000).toStdString();

    for (const QString &name : standing + checks)
        EXPECT_TRUE(said.contains(lineOf(name) + QStringLiteral("true"))) << name.toStdString();
    // The checks one after the other in their order, each once.
    qsizetype last = -1;
    for (const QString &name : checks) {
        const qsizetype at = said.indexOf(lineOf(name));
        EXPECT_GT(at, last) << name.toStdString() << " comes after the check before it";
        EXPECT_EQ(said.count(lineOf(name)), 1) << name.toStdString() << " is written once";
        last = std::max(last, at);
    }
    if (::testing::Test::HasFailure())
        std::cerr << said.toStdString();
}

} // namespace
