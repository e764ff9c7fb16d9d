#pragma once
// A throw-away home for runs of the self-check executable: its own data, settings and cache
// folders, offscreen. The launcher of the self-check entries (selftest_launch.h) starts its
// runs in one.
#include "fixtures/voice_memos_folder.h"
#include "model/import/import_source.h"
#include "platform/bookmark.h"
#include "platform/defaults.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QProcess>
#include <QTemporaryDir>

namespace vellory::testing {

// A home of its own for one run of the self-check executable (or of the app itself, with its
// executable and folder name set).
struct SelftestHome
{
    QTemporaryDir home;
#ifdef VELLORY_SELFTEST_EXE
    QString exe = QStringLiteral(VELLORY_SELFTEST_EXE);
#else
    QString exe;
#endif
    // The executable's own name for its settings and data folders.
    QString folderName = QStringLiteral("Vellory-selftest");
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
        Defaults settings(settingsFile());
        settings.setValue(QStringLiteral("recordingsFolderBookmark"), Bookmark::create(folder)->data());
    }
    // The folder as an import source the user added (named as the folder, not watched), and
    // new memos kept tidy, so a memo arriving from it is filed into its song. False when the
    // sources file couldn't be written.
    bool importFrom(const QString &folder)
    {
        const Result<Bookmark> mark = Bookmark::create(folder);
        if (!mark)
            return false;
        ImportSource source;
        source.id = QUuid::createUuid();
        source.kind = ImportSource::Kind::folder;
        source.name = QFileInfo(folder).fileName();
        source.bookmark = mark->data();
        source.added = QDateTime::currentDateTimeUtc();
        const Result<QByteArray> bytes = encodeStateJson(ImportSources{source});
        QDir().mkpath(QFileInfo(dataFile(QStringLiteral("sources.json"))).absolutePath());
        QSaveFile file(dataFile(QStringLiteral("sources.json")));
        if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
            return false;
        Defaults settings(settingsFile());
        settings.setValue(QStringLiteral("keepNewMemosTidy"), true);
        return true;
    }
    QByteArray out, err; // what the last run printed
    // Runs the app to its end; the exit code, or -1 when it had to be stopped.
    int run(const QStringList &arguments, int seconds)
    {
        QProcess app;
        struct Keep
        {
            QProcess &app;
            SelftestHome &home;
            ~Keep()
            {
                home.out = app.readAllStandardOutput();
                home.err = app.readAllStandardError();
            }
        } keep{app, *this};
        app.setProcessEnvironment(env);
        app.start(exe, arguments);
        if (!app.waitForStarted(10000))
            return -1;
        if (!app.waitForFinished(seconds * 1000)) {
            app.kill();
            app.waitForFinished();
            return -1;
        }
        return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    }
    QString settingsFile() const { return home.filePath("xdg_config_home/" + folderName + "/" + folderName + ".ini"); }
    QString dataFile(const QString &name) const { return home.filePath("xdg_data_home/" + folderName + "/") + name; }
    QString notes() const
    {
        QFile file(dataFile(QStringLiteral("eval/test-notes.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// A small library for a run: "Porch Light 1", "Porch Light 2" … as tones `hzStep` apart.
inline void addPorchLightTakes(fixtures::VoiceMemosFolder &folder, int count, int seconds, int hzStep)
{
    for (int i = 0; i < count; ++i) {
        fixtures::VoiceMemoRecording take;
        take.fileName = QStringLiteral("Porch Light %1.m4a").arg(i + 1);
        take.title = QStringLiteral("Porch Light %1").arg(i + 1);
        take.seconds = seconds;
        take.toneHz = 330 + hzStep * i;
        folder.add(take);
    }
}

} // namespace vellory::testing
