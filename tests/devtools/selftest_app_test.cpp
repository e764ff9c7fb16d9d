// The self-check executable itself, offscreen, with its own throw-away home: the bug-proof
// runner reports a proof this build does not have and ends the process with 0.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SelftestApp, AMissingBugProofIsReportedAndTheRunEnds)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(dir);
        env.insert(QString::fromLatin1(name), dir);
    }
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(VELLORY_SELFTEST_EXE), {QStringLiteral("-devBugProof"), QStringLiteral("no-such-proof")});
    ASSERT_TRUE(app.waitForStarted(10000));
    const bool ended = app.waitForFinished(60000);
    if (!ended)
        app.kill();
    ASSERT_TRUE(ended) << "the runner ends the process after its proofs";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    QFile notes(home.filePath("xdg_data_home/Vellory-selftest/eval/test-notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly)) << notes.fileName().toStdString();
    const QString text = QString::fromUtf8(notes.readAll());
    EXPECT_NE(text.indexOf("Bug proof no-such-proof: there is no Proof_no_such_proof\n"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("Self test. bug no-such-proof is fixed holds: false\n"), -1);
    EXPECT_NE(text.indexOf("Bug proofs done\n"), -1);
}

} // namespace
