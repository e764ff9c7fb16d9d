// A mutated recordings database and "-wal" file through the library's reader: a broken
// database reads as fewer rows or none, never a crash or a hang. The lengths the rows give
// (as the library keeps them for a file it cannot measure) then drive a section cut and a
// peaks build, under a memory limit.
#include "analysis/takes/section_match.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "fuzz/fuzz_support.h"
#include "library/memo.h"
#include "platform/app_identity.h"
#include "library/recordings_database.h"
#include "playback/peaks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <cstdio>

// Builds a small database with three rows, then each round damages either the database or its
// "-wal" file and reads the pair back. Both files are kept in memory and written anew each round,
// so no damage carries over. How many rows come back is not judged; only the lengths in them are,
// by `useLengths` inside `underMemoryLimit`. The seeds and the tone are made before `limitMemory`
// is called.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

using fuzz::readFile;
using fuzz::writeFile;

QString useLengths(const MemoLibrary::DatabaseRecords &records, const QString &tone)
{
    // Only the first two kept lengths build peaks; the section cut runs for each one. With three
    // kept rows `built` is 0, 1 and 2, and at 2 the `&&` below skips the build.
    int built = 0;
    for (const MemoLibrary::DatabaseRecord &row : records.byFileName) {
        const std::optional<double> kept = trustedLength(row.duration);
        if (!kept)
            continue;
        if (SectionMatch::soundSections({}, {}, {}, *kept).size() > 12)
            return QStringLiteral("more than twelve sections");
        if (built++ < 2 && !buildPeaks(tone, *kept))
            return QStringLiteral("no peaks over a row's length");
    }
    return QString();
}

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
        // For i = 1 this gives "20240302 090000-00000001.m4a".
        recording.fileName = QStringLiteral("2024030%1 090000-%2.m4a").arg(i + 1).arg(i, 8, 16, QLatin1Char('0'));
        recording.writeFile = false;
        if (!titles[i].isEmpty())
            recording.title = titles[i];
        // The rows differ, so more than one case is seeded: the first is plain, the second is
        // marked `walOnly`, and the third has a deletion date and no title.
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
    // All three rows must come back, the `walOnly` one included, or damage to the "-wal" file
    // might test nothing.
    if (MemoLibrary::readDatabaseRecords(folder.path(), {name}, {}).byFileName.size() != 3)
        return fuzz::failure(driver, -1, QStringLiteral("the seed database does not read three rows"), database);

    QTemporaryDir work;
    const QString target = work.filePath("Recordings");
    QDir().mkpath(target);
    const QString tone = work.filePath("tone.wav");
    if (!fixtures::writeTone(tone, 440, 0.2, 8000))
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the tone"), QByteArray());
    fuzz::limitMemory(fuzz::kUseStepMemory);
    fuzz::Mutator mutator(options.seed);
    fuzz::Watchdog watchdog(driver, options.hangSeconds);
    long rows = 0;
    for (long round = 0; round < options.rounds; ++round) {
        // An empty "-wal" leaves nothing to mutate, so the database is then taken each round.
        const bool mutateWal = !wal.isEmpty() && mutator.below(2) == 0;
        const QByteArray input = mutator.mutate(mutateWal ? wal : database);
        watchdog.begin(round, input);
        writeFile(target + "/" + name, mutateWal ? database : input);
        writeFile(target + "/" + name + "-wal", mutateWal ? input : wal);
        // SQLite's "-shm" file is an index of the "-wal" file. One left from the last round would
        // describe a log that has just been replaced.
        QFile::remove(target + "/" + name + "-shm");
        const auto records = MemoLibrary::readDatabaseRecords(target, {name}, {});
        rows += records.byFileName.size();
        if (const QString why = fuzz::underMemoryLimit("the rows' lengths", [&] { return useLengths(records, tone); }); !why.isEmpty())
            return fuzz::failure(driver, round, why, input);
    }
    std::printf("%s: %ld rounds, %ld rows read, no failure\n", driver, options.rounds, rows);
    return 0;
}
