// The app itself, offscreen, launched again over a small library it has listened to, with the
// examples switch: every example check writes its one line, holding, at the default level, the
// lines that were there before and the checks of the listening, takes, connections, good-bit,
// naming and import sides, which come one after the other in their order; and the data folder
// and the private temporary folder are as they were once the examples are done.
#include "selftest/selftest_home.h"
#include "fixtures/voice_memos_folder.h"
#include "songs/sort_state.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <algorithm>
#include <iostream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace vellory;
using vellory::testing::SelftestHome;

// Generous: the app starts on two busy cores and listens to the library meanwhile. The wait
// ends as soon as every line is in.
constexpr int kLinesMs = 300'000;

// "Self test. <name> examples hold: " as the log writes it.
QString lineOf(const QString &name) { return QStringLiteral("Self test. ") + name + QStringLiteral(" examples hold: "); }

// Every file and folder under `root` by its path there, a file with its content; but the fair
// test's reports, which the connections check of every launch writes, with or without the
// examples.
QMap<QString, QByteArray> treeOf(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = QDir(root).relativeFilePath(entry.filePath());
        if (name.startsWith(QLatin1String("eval/fairtest")))
            continue;
        if (entry.isDir() && !entry.isSymLink()) {
            tree.insert(name + QLatin1Char('/'), {});
            continue;
        }
        QFile file(entry.filePath());
        tree.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>"));
    }
    return tree;
}

// What differs between two trees, one name a line.
std::string changesBetween(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changes;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changes << QStringLiteral("gone: ") + it.key();
        else if (after.value(it.key()) != it.value())
            changes << QStringLiteral("changed: ") + it.key();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            changes << QStringLiteral("made: ") + it.key();
    return changes.join(QLatin1Char('\n')).toStdString();
}

// Runs the app in `home` until `done` says of what it wrote so far, or it ends or the bound
// passes; `atEnd` sees it still running before it is told to quit. What it wrote.
template<class Done, class AtEnd>
QString launch(const SelftestHome &home, const QStringList &arguments, const Done &done, const AtEnd &atEnd)
{
    QProcess app;
    app.setProcessEnvironment(home.env);
    app.start(home.exe, arguments);
    if (!app.waitForStarted(10000))
        return {};
    QString said;
    const QDeadlineTimer bound(kLinesMs);
    while (!done(said) && app.state() == QProcess::Running && !bound.hasExpired()) {
        app.waitForReadyRead(1000);
        said += QString::fromUtf8(app.readAllStandardError());
    }
    atEnd(app.state() == QProcess::Running, said);
    app.terminate(); // the session's end: the app quits as Quit does
    if (!app.waitForFinished(30000)) {
        app.kill();
        app.waitForFinished();
    }
    return said + QString::fromUtf8(app.readAllStandardError());
}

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

    // The app's private temporary folder in the home, so what stays in it is seen.
    const QString runtime = home.home.filePath(QStringLiteral("runtime"));
    const QString tempRoot = runtime + QStringLiteral("/vellory-") + QString::number(::geteuid());
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    home.env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // A launch without the switch first hears the library to its end.
    const QString heard = launch(
        home, {}, [](const QString &said) { return said.contains(QStringLiteral("Suggestions: ")); },
        [](bool running, const QString &said) { ASSERT_TRUE(running) << said.right(4000).toStdString(); });
    ASSERT_TRUE(heard.contains(QStringLiteral("Suggestions: "))) << heard.right(4000).toStdString();
    const QString dataFolder = QFileInfo(home.dataFile("sort.json")).path();
    const QMap<QString, QByteArray> dataBefore = treeOf(dataFolder), tempBefore = treeOf(tempRoot);

    const auto allIn = [&](const QString &said) {
        for (const QStringList *names : {&standing, &checks})
            for (const QString &name : *names)
                if (!said.contains(lineOf(name)))
                    return false;
        return said.contains(QStringLiteral("Connection example: "));
    };
    QMap<QString, QByteArray> dataAfter, tempAfter;
    bool ranToTheEnd = false;
    const QString said = launch(home, {QStringLiteral("-exportSelfTest"), QStringLiteral("YES")}, allIn,
                                [&](bool running, const QString &) {
                                    ranToTheEnd = running;
                                    dataAfter = treeOf(dataFolder);
                                    tempAfter = treeOf(tempRoot);
                                });
    EXPECT_TRUE(ranToTheEnd) << "the app ended before its lines were in\n" << said.right(4000).toStdString();
    EXPECT_TRUE(dataAfter == dataBefore) << "the data folder after the examples:\n" << changesBetween(dataBefore, dataAfter);
    EXPECT_TRUE(tempAfter == tempBefore) << "the private temporary folder after the examples:\n"
                                         << changesBetween(tempBefore, tempAfter);

    // Every line as the log writes a default-level line of the app's logger.
    const auto written = [&said](const QString &text) {
        return said.contains(QStringLiteral(" default [access] ") + text);
    };
    EXPECT_TRUE(written(QStringLiteral("Connection example: notes "))) << "the connection examples' figures";
    for (const QString &name : standing + checks)
        EXPECT_TRUE(written(lineOf(name) + QStringLiteral("true"))) << name.toStdString();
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
