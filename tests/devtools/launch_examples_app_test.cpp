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

// Every file and folder under `root` by its path there, a file with its content.
QMap<QString, QByteArray> treeOf(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = QDir(root).relativeFilePath(entry.filePath());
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
