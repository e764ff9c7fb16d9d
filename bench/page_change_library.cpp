// The Recordings folder page_change_bench.sh starts the app over: the realistic library the
// road tests hear, made in the folder given, or read back when it was made there before.
// With a length in seconds, a copy of it beside that folder with one memo more of that length,
// "Long evening jam": the library's heard takes played one after another, as a songwriter
// leaves the phone recording through a session, dated before every other heard memo (first of
// All's rows sorted oldest first). Prints the Recordings folder's path.
// Usage: page_change_library FOLDER [SECONDS]
#include "fixtures/real_library.h"
#include "fixtures/tool_runner.h"
#include "fixtures/voice_memos_folder.h"
#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>
#include <sqlite3.h>

// The qualified name only compiles because an included header has already declared it in the
// namespace; this tool supplies the definition itself.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

namespace {

using namespace vellory::fixtures;

// Serves as both the row's title and, with .m4a added, the file's name, which addRow stores as the
// path.
const QString kLongTitle = QStringLiteral("Long evening jam");

// Every file, its modification time kept: a file changed moments ago is one still being written.
bool copyFolder(const QString &from, const QString &to)
{
    const QDir source(from);
    // Only files are listed, hidden ones included, so an empty subfolder is not copied. A file at
    // a/b.m4a under the source lands at a/b.m4a under the target.
    QDirIterator it(source.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        // QFile::copy does not create missing folders, and it fails when the target exists, so the
        // destination has to start out empty.
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(path, target))
            return false;
        QFile file(target);
        // Setting the time needs an open file, and ReadWrite opens it without emptying it.
        if (!file.open(QIODevice::ReadWrite)
            || !file.setFileTime(QFileInfo(path).lastModified(), QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

// Adds one recording to the database. Returns false, with the reason on stderr, when opening,
// preparing or inserting fails.
bool addRow(const QString &database, const QString &fileName, double seconds, const QDateTime &date)
{
    sqlite3 *db = nullptr;
    // Without the create flag, a missing database is an error instead of a new empty file.
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "page_change_library: cannot open %s\n", qPrintable(database));
        sqlite3_close(db);
        return false;
    }
    // The new key is one above the highest in the table. The title is bound once, as ?5, and fills
    // three columns.
    const char *sql = "INSERT INTO ZCLOUDRECORDING (Z_PK, Z_ENT, Z_OPT, ZFLAGS, ZDATE, ZDURATION, ZPATH, ZUNIQUEID, "
                      "ZCUSTOMLABEL, ZENCRYPTEDTITLE, ZCUSTOMLABELFORSORTING) "
                      "VALUES ((SELECT MAX(Z_PK) + 1 FROM ZCLOUDRECORDING), 1, 1, 0, ?1, ?2, ?3, ?4, ?5, ?5, ?5)";
    sqlite3_stmt *statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    if (ok) {
        const QByteArray path = fileName.toUtf8(), title = kLongTitle.toUtf8();
        // A version 5 UUID is computed from the name, so the same file name gets the same id each
        // time the library is made.
        const QByteArray id = QUuid::createUuidV5(QUuid(), fileName).toString(QUuid::WithoutBraces).toUpper().toUtf8();
        sqlite3_bind_double(statement, 1, coreDataSeconds(date));
        sqlite3_bind_double(statement, 2, seconds);
        // SQLITE_TRANSIENT makes SQLite copy the bytes: these arrays end with this block, before
        // the statement is finalized.
        sqlite3_bind_text(statement, 3, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 4, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 5, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    // The message has to be read while the connection is still open. The statement is then
    // finalized before the close, since sqlite3_close refuses while one is outstanding; finalizing
    // a null statement does nothing.
    if (!ok)
        std::fprintf(stderr, "page_change_library: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

std::optional<QString> withLongMemo(const RealLibrary &library, const QString &folder, double seconds)
{
    const QString recordings = QDir(folder).filePath("Recordings");
    // The marker's name holds the length, such as "made 1800 s", so asking for another length
    // finds no marker and rebuilds the whole folder.
    const QString made = QDir(folder).filePath(QStringLiteral("made %1 s").arg(seconds));
    if (QFileInfo::exists(made))
        return recordings;
    QDir(folder).removeRecursively();
    const QString parts = QDir(folder).filePath("parts");
    if (!QDir().mkpath(parts) || !copyFolder(library.recordings, recordings))
        return std::nullopt;
    QStringList takes;
    for (const TruthMemo &memo : library.ofKind(TruthMemo::Kind::heard)) {
        if (memo.nothing)
            continue;
        const QString wav = QDir(parts).filePath(QString::number(takes.size()) + ".wav");
        // All takes are brought to one channel at 44.1 kHz, because sox joins only inputs that
        // agree in rate and channels.
        if (!runTool("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", QDir(library.recordings).filePath(memo.fileName),
                                "-ac", "1", "-ar", "44100", wav}))
            return std::nullopt;
        takes << wav;
    }
    // The loop below takes a remainder by the number of takes, which must not be zero.
    if (takes.isEmpty())
        return std::nullopt;
    QStringList args;
    // One take for every ten seconds asked for, going round the list: 1800 s gives 180 inputs.
    // This counts on the takes averaging at least ten seconds. args holds nothing but takes here,
    // so its size is the running index.
    for (double length = 0; length < seconds; length += 10)
        args << takes[args.size() % takes.size()];
    const QString joined = QDir(parts).filePath("joined.wav");
    // sox reads the last file name as its output; the trim effect after it cuts the joined sound
    // to the length asked for.
    args << joined << "trim" << "0" << QString::number(seconds);
    const QString fileName = kLongTitle + QStringLiteral(".m4a");
    const QString target = QDir(recordings).filePath(fileName);
    // The same date goes on the file and into its row.
    const QDateTime date(QDate(2025, 5, 20), QTime(18, 30), Qt::UTC);
    if (!runTool("sox", args, nullptr, 600000)
        || !runTool("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", joined, "-c:a", "aac", "-b:a", "96k", "-f", "mp4",
                               target}, nullptr, 600000))
        return std::nullopt;
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(date, QFileDevice::FileModificationTime))
        return std::nullopt;
    file.close();
    if (!addRow(QDir(recordings).filePath("CloudRecordings.db"), fileName, seconds, date))
        return std::nullopt;
    QDir(parts).removeRecursively();
    // Written last, so a run that fails or is stopped earlier leaves no marker and the next run
    // starts afresh.
    QFile mark(made);
    if (!mark.open(QIODevice::WriteOnly))
        return std::nullopt;
    return recordings;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: page_change_library FOLDER [SECONDS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::optional<RealLibrary> library = realLibrary(folder);
    if (!library)
        return 1;
    if (argc == 2) {
        // Only the path goes to stdout, and messages go to stderr, so a calling script can capture
        // the output as it is.
        std::printf("%s\n", qPrintable(library->recordings));
        return 0;
    }
    // Text that is not a number reads as 0, which ends in the error below, as a negative length
    // does.
    const double seconds = QString::fromLocal8Bit(argv[2]).toDouble();
    const std::optional<QString> recordings =
        seconds > 0 ? withLongMemo(*library, folder + QStringLiteral(" with a long memo"), seconds) : std::nullopt;
    if (!recordings) {
        std::fprintf(stderr, "page_change_library: the long memo could not be made\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(*recordings));
    return 0;
}
