// The self-check executable itself, offscreen, with its own throw-away home: the bug-proof
// runner reports a proof this build does not have and ends the process with 0.
#include "fixtures/voice_memos_folder.h"
#include "platform/bookmark.h"
#include "platform/defaults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace vellory;

// A home of its own for one run of the self-check executable.
struct SelftestHome
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    SelftestHome()
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const QString dir = home.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(dir);
            env.insert(QString::fromLatin1(name), dir);
        }
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // The Recordings folder the app reopens at launch, as if chosen before.
    void keepFolder(const QString &folder)
    {
        Defaults settings(home.filePath("xdg_config_home/Vellory-selftest/Vellory-selftest.ini"));
        settings.setValue(QStringLiteral("recordingsFolderBookmark"), Bookmark::create(folder)->data());
    }
    // Runs the app to its end; the exit code, or -1 when it had to be stopped.
    int run(const QStringList &arguments, int seconds)
    {
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(VELLORY_SELFTEST_EXE), arguments);
        if (!app.waitForStarted(10000))
            return -1;
        if (!app.waitForFinished(seconds * 1000)) {
            app.kill();
            app.waitForFinished();
            return -1;
        }
        return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    }
    QString notes() const
    {
        QFile file(home.filePath("xdg_data_home/Vellory-selftest/eval/test-notes.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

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
    EXPECT_EQ(code, 0) << text.toStdString();
    for (const char *line : {"Response test: starting, heavy listen running ",
                             "Response test: with nothing being done, main thread quiet for at most ",
                             "Response test: star: slowest ", "Response test: switch tabs: slowest ",
                             "Response test: over 50 ms: ",
                             "Self test. every click answers within 50 ms while listening holds: "})
        EXPECT_NE(text.indexOf(QString::fromLatin1(line)), -1) << line << "\n" << text.toStdString();
}

} // namespace
