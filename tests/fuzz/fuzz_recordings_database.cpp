// A mutated recordings database and "-wal" file through the library's reader: a broken
// database reads as fewer rows or none, never a crash or a hang.
#include "fixtures/voice_memos_folder.h"
#include "fuzz/fuzz_support.h"
#include "platform/app_identity.h"
#include "library/recordings_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <cstdio>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

using fuzz::readFile;
using fuzz::writeFile;

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 300);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    const char *driver = "fuzz_recordings_database";

    fixtures::VoiceMemosFolder folder;
    const QStringList titles{QStringLiteral("Morning idea"), QStringLiteral("Bridge ✓"), QString()};
    for (int i = 0; i < 3; ++i) {
        fixtures::VoiceMemoRecording recording;
        recording.fileName = QStringLiteral("2024030%1 090000-%2.m4a").arg(i + 1).arg(i, 8, 16, QLatin1Char('0'));
        recording.writeFile = false;
        if (!titles[i].isEmpty())
            recording.title = titles[i];
        recording.walOnly = i == 1;
        if (i == 2)
            recording.deletedAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
        folder.add(recording);
    }
    if (!folder.build())
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the seed database: ") + folder.error(), QByteArray());
    const QString name = QStringLiteral("CloudRecordings.db");
    const QByteArray database = readFile(folder.filePath(name));
    const QByteArray wal = readFile(folder.filePath(name + "-wal"));
    if (MemoLibrary::readDatabaseRecords(folder.path(), {name}).byFileName.size() != 3)
        return fuzz::failure(driver, -1, QStringLiteral("the seed database does not read three rows"), database);

    QTemporaryDir work;
    const QString target = work.filePath("Recordings");
    QDir().mkpath(target);
    fuzz::Mutator mutator(options.seed);
    fuzz::Watchdog watchdog(driver, options.hangSeconds);
    long rows = 0;
    for (long round = 0; round < options.rounds; ++round) {
        const bool mutateWal = !wal.isEmpty() && mutator.below(2) == 0;
        const QByteArray input = mutator.mutate(mutateWal ? wal : database);
        watchdog.begin(round, input);
        writeFile(target + "/" + name, mutateWal ? database : input);
        writeFile(target + "/" + name + "-wal", mutateWal ? input : wal);
        QFile::remove(target + "/" + name + "-shm");
        const auto records = MemoLibrary::readDatabaseRecords(target, {name});
        rows += records.byFileName.size();
    }
    std::printf("%s: %ld rounds, %ld rows read, no failure\n", driver, options.rounds, rows);
    return 0;
}
