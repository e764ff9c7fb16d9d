#include "selftest/selftest_launch.h"

#include "selftest/selftest_home.h"
#include "selftest/selftest_library.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::selftest {
namespace {

const QRegularExpression &stampPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:\d\d)? )"));
    return pattern;
}

void judge(const QString &note, NotesReading &out)
{
    static const QRegularExpression verdict(QStringLiteral(R"(^Self test\. (.*) holds?: (true|false)$)"));
    if (note.startsWith(QLatin1String("Self test skipped. "))) {
        ++out.skipped;
        return;
    }
    const QRegularExpressionMatch m = verdict.match(note);
    if (!m.hasMatch())
        return;
    if (m.captured(2) == QLatin1String("true")) {
        ++out.passed;
    } else {
        ++out.failed;
        out.falseClaims << m.captured(1);
    }
}

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue;
        const QString target = to + path.mid(from.size());
        if (info.isDir()) {
            QDir().mkpath(target);
        } else {
            QFile::remove(target);
            if (!QFile::copy(path, target))
                return false;
        }
    }
    return true;
}

} // namespace

NotesReading readNotes(const QByteArray &text)
{
    NotesReading out;
    QStringList notes;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArray bytes = text.mid(at, std::min<qsizetype>(end - at, kMaxNoteBytes));
        if (end - at > kMaxNoteBytes)
            out.capped = true;
        at = end + 1;
        const QString line = QString::fromUtf8(bytes);
        const QRegularExpressionMatch stamp = stampPattern().match(line);
        if (stamp.hasMatch() || notes.isEmpty()) {
            if (notes.size() >= kMaxNotes) {
                out.capped = true;
                break;
            }
            notes << line.mid(stamp.hasMatch() ? stamp.capturedLength() : 0);
        } else if (notes.last().size() + line.size() < kMaxNoteBytes) {
            notes.last() += QLatin1Char('\n') + line;
        } else {
            out.capped = true;
        }
    }
    for (const QString &note : notes)
        judge(note, out);
    out.notes = notes;
    return out;
}

std::optional<NotesReading> readNotesFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Bounded: a runaway notes file is read only as far as the reader keeps notes.
    return readNotes(file.read(qint64(kMaxNotes) * 256));
}

QMap<QString, QByteArray> folderDigest(const QString &folder)
{
    QMap<QString, QByteArray> digest;
    if (folder.isEmpty())
        return digest;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        digest.insert(QDir(folder).relativeFilePath(path), hash.result());
    }
    return digest;
}

QStringList readClaimsFile(const QString &path)
{
    QStringList claims;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return claims;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            claims << line;
    }
    return claims;
}

namespace {

// A state file that holds nothing: empty lists and maps, its version at most.
bool holdsNothing(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return true;
    if (value.isArray())
        return value.toArray().isEmpty();
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        if (!(it.key() == QLatin1String("version") && it.value().isDouble()) && !holdsNothing(it.value()))
            return false;
    return true;
}

} // namespace

// The same bytes, or, where one side is missing, a file that holds nothing (the app reads
// a missing state file as an empty one).
bool sameStateFile(const std::optional<QByteArray> &before, const std::optional<QByteArray> &after)
{
    if (before == after)
        return true;
    const std::optional<QByteArray> present = before ? before : after;
    if (before && after)
        return QJsonDocument::fromJson(*before) == QJsonDocument::fromJson(*after) &&
               !QJsonDocument::fromJson(*before).isNull();
    const QJsonDocument document = QJsonDocument::fromJson(*present);
    return !document.isNull() && holdsNothing(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
}

bool samePlaysApartFromRun(const std::optional<QByteArray> &before, const std::optional<QByteArray> &after,
                           double runStart)
{
    const auto plays = [](const std::optional<QByteArray> &bytes) -> std::optional<QJsonArray> {
        if (!bytes)
            return QJsonArray();
        const QJsonDocument document = QJsonDocument::fromJson(*bytes);
        return document.isArray() ? std::optional<QJsonArray>(document.array()) : std::nullopt;
    };
    const std::optional<QJsonArray> was = plays(before);
    const std::optional<QJsonArray> now = plays(after);
    if (!was || !now)
        return false;
    QJsonArray older;
    qsizetype own = 0;
    for (const QJsonValue &play : *now) {
        if (play.toObject().value(QStringLiteral("at")).toDouble() >= runStart)
            ++own;
        else
            older.append(play);
    }
    const qsizetype kept = std::min<qsizetype>(was->size(), std::max<qsizetype>(0, 60 - own));
    if (older.size() != kept)
        return false;
    for (qsizetype i = 0; i < kept; ++i)
        if (older.at(i) != was->at(was->size() - kept + i))
            return false;
    return true;
}

LaunchOutcome selftest_launch(const LaunchSpec &spec)
{
    LaunchOutcome out;
    testing::SelftestHome home;
    const QString notesPath = home.home.filePath(QStringLiteral("xdg_data_home/Vellory-selftest/eval/test-notes.txt"));
    if (!spec.templateIn.isEmpty()) {
        if (!copyTree(spec.templateIn, home.home.path())) {
            out.failures << QStringLiteral("the heard template couldn't be copied from ") + spec.templateIn;
            return out;
        }
        // The template run's own verdicts are not this entry's.
        QFile::remove(notesPath);
        // The heard home reopens its own Recordings folder; a variant's library (the template's
        // memos and more) takes its place, so what the variant adds arrives as new.
        if (!spec.library.isEmpty())
            home.keepFolder(spec.library);
    }
    // A library that carries its answer key hands it to the run.
    if (!spec.library.isEmpty()) {
        const QString key = QFileInfo(spec.library).dir().filePath(QLatin1String(kArrivalsKeyName));
        const QString evalFolder = home.home.filePath(QStringLiteral("xdg_data_home/Vellory-selftest/eval"));
        if (QFileInfo::exists(key) && QDir().mkpath(evalFolder)) {
            QFile::remove(evalFolder + QStringLiteral("/answer_key.json"));
            QFile::copy(key, evalFolder + QStringLiteral("/answer_key.json"));
        }
    }
    const QMap<QString, QByteArray> recordingsBefore =
        spec.keepsRecordings ? folderDigest(spec.library) : QMap<QString, QByteArray>();
    QList<QMap<QString, QByteArray>> foldersBefore;
    for (const QString &folder : spec.sameFolders)
        foldersBefore << folderDigest(folder);

    if (!spec.privateFiles.isEmpty()) {
        const QString runtime = home.home.filePath(QStringLiteral("runtime"));
        const QString folder = runtime + QStringLiteral("/vellory-") + QString::number(::geteuid());
        const bool made = QDir().mkpath(folder) && ::chmod(QFile::encodeName(runtime).constData(), 0700) == 0 &&
                          ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
        for (const QString &file : spec.privateFiles)
            if (!made || !QFile::copy(file, QDir(folder).filePath(QFileInfo(file).fileName()))) {
                out.failures << QStringLiteral("couldn't put ") + file + QStringLiteral(" in the app's private folder");
                return out;
            }
        home.env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }
    // A home copied from a template that already imported the folder keeps its source: a second
    // one, under a fresh id, would import the same recordings again.
    const bool sourceKept = QFileInfo::exists(home.dataFile(QStringLiteral("sources.json")));
    if (!spec.importFolder.isEmpty() && !sourceKept && !home.importFrom(spec.importFolder)) {
        out.failures << QStringLiteral("the import source couldn't be written for ") + spec.importFolder;
        return out;
    }
    if (!spec.presetSettings.isEmpty()) {
        Defaults settings(home.home.filePath("xdg_config_home/Vellory-selftest/Vellory-selftest.ini"));
        for (const auto &[key, value] : spec.presetSettings)
            settings.setValue(key, value == QLatin1String("true")    ? QVariant(true)
                                   : value == QLatin1String("false") ? QVariant(false)
                                                                     : QVariant(value));
    }
    // What must end as it began: the files' bytes (none when missing) and the settings.
    const QString settingsPath = home.home.filePath(QStringLiteral("xdg_config_home/Vellory-selftest/Vellory-selftest.ini"));
    const auto fileBytes = [&home](const QString &name) -> std::optional<QByteArray> {
        QFile file(home.dataFile(name));
        return file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt;
    };
    const auto settingValue = [&settingsPath](const QString &key) {
        return QSettings(settingsPath, QSettings::IniFormat).value(key);
    };
    QList<std::optional<QByteArray>> filesBefore;
    for (const QString &name : spec.sameFiles)
        filesBefore << fileBytes(name);
    QList<QVariant> settingsBefore;
    for (const QString &key : spec.sameSettings)
        settingsBefore << settingValue(key);
    const std::optional<QByteArray> playsBefore = fileBytes(QStringLiteral("plays.json"));
    // The log's dates count from 2001; a second's slack for the clock's rounding.
    const double runStart = double(QDateTime::currentSecsSinceEpoch() - 978307200 - 1);
    QStringList arguments;
    if (!spec.library.isEmpty())
        arguments << QStringLiteral("-devLibrary") << spec.library;
    arguments << QStringLiteral("-devMarks") << QStringLiteral("YES");
    if (spec.droppable)
        arguments << QStringLiteral("-deepPassNeverWaits") << QStringLiteral("YES");
    arguments << spec.switches;
    if (spec.stemCopies) {
        const QString stems = home.dataFile(QStringLiteral("stems"));
        const QString first = home.home.filePath(QStringLiteral("stems-before"));
        const QString second = home.home.filePath(QStringLiteral("stems-before-2"));
        if (!QFileInfo(stems).isDir() || !copyTree(stems, first) || !copyTree(stems, second)) {
            out.failures << QStringLiteral("the stems folder couldn't be copied from ") + stems;
            return out;
        }
        arguments << QStringLiteral("-devSplitBefore") << first << QStringLiteral("-devSplitBefore2") << second;
    }

    const bool stayOpen = spec.stayOpenSeconds > 0;
    const int seconds = stayOpen ? spec.stayOpenSeconds : spec.timeoutSeconds;
    QStringList command{QStringLiteral("-k"), QStringLiteral("5"), QString::number(seconds)};
    if (!spec.xvfb) {
        // The offscreen screen as big as the desktop the checks are written for.
        const QString screens = home.home.filePath(QStringLiteral("offscreen.json"));
        QFile config(screens);
        if (config.open(QIODevice::WriteOnly))
            config.write(R"({"screens": [{"name": "selftest", "x": 0, "y": 0, "width": 2560, "height": 1440,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.close();
        home.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
    } else {
        home.env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // The display xvfb-run picks is named to the app as the harness's own, so the checks
        // may move its pointer (never a developer's).
        command << QStringLiteral("xvfb-run") << QStringLiteral("-a") << QStringLiteral("-s")
                << QStringLiteral("-screen 0 2560x1440x24") << QStringLiteral("sh") << QStringLiteral("-c")
                << QStringLiteral(R"(VELLORY_HARNESS_DISPLAY="$DISPLAY" exec "$0" "$@")");
    }
    command << spec.app << arguments;

    QProcess app;
    app.setProcessEnvironment(home.env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    app.start(QStringLiteral("timeout"), command);
    if (!app.waitForStarted(10000)) {
        out.failures << QStringLiteral("the app couldn't be started");
        return out;
    }
    bool endedHere = false;
    if (spec.endWhen.isEmpty()) {
        app.waitForFinished((seconds + 10) * 1000);
    } else {
        // A session that never quits: ended once every asked claim has its verdict.
        while (!app.waitForFinished(500) && timer.elapsed() < qint64(seconds + 10) * 1000) {
            const std::optional<NotesReading> now = readNotesFile(notesPath);
            const auto judged = [&now](const QString &claim) {
                const QString line = QStringLiteral("Self test. ") + claim + QStringLiteral(" hold: ");
                return now && std::any_of(now->notes.cbegin(), now->notes.cend(),
                                          [&line](const QString &note) { return note.startsWith(line); });
            };
            if (std::all_of(spec.endWhen.cbegin(), spec.endWhen.cend(), judged)) {
                endedHere = true;
                app.terminate();
                app.waitForFinished(15000);
                break;
            }
        }
        if (!endedHere && app.state() != QProcess::NotRunning)
            app.waitForFinished(10000);
    }
    out.seconds = timer.elapsed() / 1000.0;
    out.log = app.readAll();
    const int code = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    if (endedHere) {
        // Ended here once its verdicts were in: its exit status says nothing.
    } else if (stayOpen) {
        if (code != 124)
            out.failures << QStringLiteral("the app didn't stay open (exit %1)").arg(code);
    } else if (code == 124 || code == 137) {
        out.failures << QStringLiteral("the app was still running after %1 s").arg(seconds);
    } else if (code < 0 || code >= 128) {
        out.failures << QStringLiteral("the app crashed (exit %1)").arg(code);
    }

    const std::optional<NotesReading> notes = readNotesFile(notesPath);
    if (!notes) {
        if (!stayOpen || spec.minVerdicts > 0 || !spec.doneLine.isEmpty())
            out.failures << QStringLiteral("no notes were written");
    } else {
        out.notes = *notes;
    }
    const NotesReading &read = out.notes;
    for (const QString &claim : read.falseClaims) {
        if (spec.timingClaims.contains(claim) || spec.expectedFalse.contains(claim))
            out.reported << QStringLiteral("false, as reported only: ") + claim;
        else
            out.failures << QStringLiteral("does not hold: ") + claim;
    }
    for (const QString &claim : spec.timingClaims)
        for (const QString &note : read.notes)
            if (note.startsWith(QStringLiteral("Self test. ") + claim + QLatin1Char(' ')))
                out.reported << note;
    for (const QString &prefix : spec.reportPrefixes)
        for (const QString &note : read.notes)
            if (note.startsWith(prefix))
                out.reported << note;
    if (!spec.doneLine.isEmpty() && !read.notes.contains(spec.doneLine))
        out.failures << QStringLiteral("no done line \"%1\"").arg(spec.doneLine);
    for (const QString &text : spec.noteHas)
        if (std::none_of(read.notes.cbegin(), read.notes.cend(), [&text](const QString &note) { return note.contains(text); }))
            out.failures << QStringLiteral("no note has \"%1\"").arg(text);
    if (read.passed + read.failed + read.skipped < spec.minVerdicts)
        out.failures << QStringLiteral("%1 verdicts, fewer than %2").arg(read.passed + read.failed + read.skipped).arg(spec.minVerdicts);
    if (read.skipped < spec.minSkips)
        out.failures << QStringLiteral("%1 skips, fewer than %2").arg(read.skipped).arg(spec.minSkips);
    for (const QString &note : read.notes)
        if (note.endsWith(QLatin1String("the listen didn't finish")))
            out.failures << note;
    if (stayOpen && read.passed + read.failed + read.skipped > spec.minVerdicts && spec.minVerdicts == 0)
        out.failures << QStringLiteral("a flow ran while none was asked for");
    if (read.capped)
        out.failures << QStringLiteral("the notes were too long to read whole");
    if (spec.keepsRecordings && folderDigest(spec.library) != recordingsBefore)
        out.failures << QStringLiteral("the Recordings folder is not as it was before the run");
    for (qsizetype i = 0; i < spec.sameFolders.size(); ++i)
        if (folderDigest(spec.sameFolders[i]) != foldersBefore[i])
            out.failures << QStringLiteral("%1 is not as it was before the run").arg(spec.sameFolders[i]);
    for (qsizetype i = 0; i < spec.sameFiles.size(); ++i)
        if (!sameStateFile(filesBefore[i], fileBytes(spec.sameFiles[i])))
            out.failures << QStringLiteral("%1 changed").arg(spec.sameFiles[i]);
    for (qsizetype i = 0; i < spec.sameSettings.size(); ++i)
        if (settingValue(spec.sameSettings[i]) != settingsBefore[i])
            out.failures << QStringLiteral("the setting %1 changed").arg(spec.sameSettings[i]);
    if (spec.samePlays && !samePlaysApartFromRun(playsBefore, fileBytes(QStringLiteral("plays.json")), runStart))
        out.failures << QStringLiteral("plays.json changed beyond the plays the run logged");
    for (const auto &[name, size] : spec.pictures) {
        const QImage picture(home.dataFile(name));
        if (picture.size() != size) {
            out.failures << QStringLiteral("%1 is not a %2 × %3 picture").arg(name).arg(size.width()).arg(size.height());
            continue;
        }
        const QImage small = picture.scaled(32, 32);
        bool varied = false;
        for (int y = 0; y < small.height() && !varied; ++y)
            for (int x = 0; x < small.width() && !varied; ++x)
                varied = small.pixel(x, y) != small.pixel(0, 0);
        if (!varied)
            out.failures << QStringLiteral("%1 is blank").arg(name);
    }
    out.passed = out.failures.isEmpty();
    if (out.passed && !spec.templateOut.isEmpty()) {
        QDir(spec.templateOut).removeRecursively();
        if (!copyTree(home.home.path(), spec.templateOut)) {
            out.failures << QStringLiteral("the heard home couldn't be kept in ") + spec.templateOut;
            out.passed = false;
        }
    }
    return out;
}

} // namespace vellory::selftest
