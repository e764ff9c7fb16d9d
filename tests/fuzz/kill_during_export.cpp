// Crash consistency of exports and zip imports: a child process exports (WAV, M4A, a demo)
// or takes in a dropped zip over and over and is killed with SIGKILL at random moments.
// Every finished file must be whole, and once the app has launched again (its sweep of the
// folders exports wrote to and of the temporary folder) nothing of ours may be left behind.
#include "platform/defaults.h"
#include "export/file_placing.h"
#include "export/m4a_export.h"
#include "export/wav_format.h"
#include "export/wav_writer.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/zip_maker.h"
#include "fuzz/fuzz_support.h"
#include "model/import/drop_files.h"
#include "model/launch_sweep.h"
#include "platform/clock.h"
#include "platform/app_identity.h"
#include "platform/audio/audio_file.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "study/demo_wav.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

// One kind of work under test. `make` runs in the child with n counting from 1 and once more in
// the parent with 1000; `whole` runs in the parent alone. Both capture main's locals by reference,
// which works in the child because fork gives it a copy of them.
struct Job
{
    const char *name;
    // Makes the n-th finished file (or import); false on a failure.
    std::function<bool(int n)> make;
    // Why the folder's finished files are not whole, or empty.
    std::function<QString()> whole;
};

// The child: runs the job 1, 2, 3, … and writes one byte to `pipe` after each.
[[noreturn]] void runForever(const Job &job, int pipe)
{
    // Ends only by the parent's SIGKILL or once the pipe can't be written. `_Exit` runs no
    // destructors: unwinding into main would let the child's copy of the QTemporaryDir delete the
    // folder the parent is checking.
    for (int n = 1;; ++n) {
        job.make(n);
        const char done = 1;
        if (::write(pipe, &done, 1) != 1)
            std::_Exit(0);
    }
}

// Names the first WAV that fails, or gives an empty string, also for a folder without WAVs: a kill
// may come before a file is finished. The hidden `.part` files are not matched here; main counts
// them.
QString wholeWavs(const QString &folder)
{
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.wav")}, QDir::Files)) {
        const std::optional<WavWriter::Inspection> read = WavWriter::inspect(file.filePath());
        const QByteArray head = fuzz::readFile(file.filePath()).left(8);
        // Bytes 4 to 7 of a RIFF file hold its size, little-endian. A file under 8 bytes gives 0
        // here and then fails the size test, as 0 + 8 can't equal its length.
        const quint32 riff = head.size() == 8 ? qFromLittleEndian<quint32>(head.constData() + 4) : 0;
        // The RIFF size leaves out the first 8 bytes: a file of 1000 bytes must say 992. Cut at
        // 900 bytes it would still say 992, and 1000 is not 900. The sum is made in 64 bits so
        // that a size near 4 GiB doesn't wrap.
        if (!read || read->channels < 1 || qint64(riff) + 8 != file.size())
            return QStringLiteral("%1 is not whole").arg(file.fileName());
    }
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 8);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    LogCapture quiet;
    const char *driver = "kill_during_export";
    fuzz::Mutator random(options.seed);

    QTemporaryDir work;
    const QString tone = work.filePath(QStringLiteral("source/tone.wav"));
    // The sources get a folder of their own because `exports` is emptied before every job.
    QDir().mkpath(QFileInfo(tone).absolutePath());
    if (!fixtures::writeTone(tone, 440, 6.0, 44100, 2))
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the source"), QByteArray());
    const QString zip = work.filePath(QStringLiteral("source/Memos.zip"));
    // All three entries are the same tone, so any imported file can be compared with `toneBytes`,
    // whatever its name.
    if (!fixtures::writeZip(zip, {fixtures::zipFileEntry("a.wav", tone), fixtures::zipFileEntry("b.wav", tone),
                                  fixtures::zipFileEntry("c.wav", tone)}))
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the archive"), QByteArray());
    const QByteArray toneBytes = fuzz::readFile(tone);
    const QString out = work.filePath(QStringLiteral("exports"));
    const QString imported = work.filePath(QStringLiteral("data/Imported"));
    ExportMetadata details;
    details.title = QStringLiteral("Velvet Sky 3");
    details.date = QDateTime(QDate(2023, 11, 14), QTime(10, 30), Qt::UTC);
    std::vector<float> left(44100 * 20, 0.1f), right(44100 * 20, -0.1f);

    // For example, named("wav", 3, "wav") gives "wav 3.wav" in the exports folder. A new name for
    // each n keeps the earlier finished files there to be checked too.
    auto named = [&](const char *stem, int n, const char *ext) {
        return QStringLiteral("%1/%2 %3.%4").arg(out, QLatin1String(stem)).arg(n).arg(QLatin1String(ext));
    };
    const Job jobs[] = {
        {"a WAV export", [&](int n) { return bool(WavWriter::write(tone, std::nullopt, named("wav", n, "wav"), details, std::nullopt, nullptr)); },
         [&] { return wholeWavs(out); }},
        {"an M4A export", [&](int n) { return WavWriter::exportM4A(tone, named("m4a", n, "m4a"), details, nullptr); },
         [&]() -> QString {
             for (const QFileInfo &file : QDir(out).entryInfoList({QStringLiteral("*.m4a")}, QDir::Files)) {
                 const Result<audio::AudioInfo> info = audio::probe(file.filePath());
                 // AAC is coded in blocks and padded, so the length can't be compared exactly:
                 // 5.95 s passes, 5.8 s counts as cut.
                 if (!info || std::abs(info->duration - 6.0) > 0.1)
                     return QStringLiteral("%1 is not whole").arg(file.fileName());
             }
             return QString();
         }},
        {"a demo", [&](int n) { return bool(writeDemoWAV(left, right, named("demo", n, "wav"))); }, [&] { return wholeWavs(out); }},
        {"a zip import",
         [&](int) {
             // This job ignores n and starts from an empty folder each time. A kill can therefore
             // leave no folder at all, or fewer than three files, and the check below accepts
             // both: it looks only at the files that are there.
             QDir(imported).removeRecursively();
             return !DropFiles::copyIntoImported({zip}, imported).added.isEmpty();
         },
         [&]() -> QString {
             // Hidden files are listed too, so an unfinished copy under a dot name inside Memos
             // would fail the comparison.
             for (const QFileInfo &file : QDir(imported + QStringLiteral("/Memos")).entryInfoList(QDir::Files | QDir::Hidden))
                 if (fuzz::readFile(file.filePath()) != toneBytes)
                     return QStringLiteral("%1 in Imported is not whole").arg(file.fileName());
             return QString();
         }},
    };

    int leftBehind = 0;
    for (long round = 0; round < options.rounds; ++round) {
        for (const Job &job : jobs) {
            // The WAV export and the demo are both checked by `*.wav`, so neither may see the
            // other's files.
            QDir(out).removeRecursively();
            QDir().mkpath(out);
            int fds[2];
            if (::pipe(fds) != 0)
                return fuzz::failure(driver, round, QStringLiteral("no pipe"), QByteArray());
            const pid_t child = ::fork();
            if (child < 0)
                return fuzz::failure(driver, round, QStringLiteral("no child process"), QByteArray());
            // With its read end closed, the child's writes fail once the parent is gone, instead
            // of going on into a pipe it holds open itself.
            if (child == 0) {
                ::close(fds[0]);
                runForever(job, fds[1]);
            }
            ::close(fds[1]);
            char byte;
            // Waits for the first finished run, so the kill never falls before it. The parent has
            // closed its write end, so a child that dies early makes this read return 0 rather
            // than block for good.
            if (::read(fds[0], &byte, 1) != 1)
                return fuzz::failure(driver, round, QStringLiteral("%1: the child ended").arg(QLatin1String(job.name)), QByteArray());
            // Kill somewhere inside a later run: after a random amount of work of our own.
            volatile uint64_t spin = 0;
            // Hides the temporary folder `work` for the rest of this block.
            const uint64_t work = random.below(60'000'000);
            // `spin` is volatile so that the compiler can't drop the loop and with it the delay.
            for (uint64_t i = 0; i < work; ++i)
                spin = spin + i;
            ::kill(child, SIGKILL);
            // Once waitpid returns the child is gone, so the checks below don't race with its
            // writes.
            int status = 0;
            ::waitpid(child, &status, 0);
            ::close(fds[0]);

            // Checked before the sweep, so that a cut file under a finished name is seen before
            // anything could clear it away.
            if (const QString why = job.whole(); !why.isEmpty())
                return fuzz::failure(driver, round, QStringLiteral("%1: %2").arg(QLatin1String(job.name), why), QByteArray());
            // Leftovers are expected at this point and only counted. `QDir::Hidden` is needed to
            // list names that begin with a dot.
            leftBehind += QDir(out).entryList({QStringLiteral(".Vellory-*.part")}, QDir::Files | QDir::Hidden).size()
                          + QDir(privateTempRoot()).entryList({QStringLiteral("Vellory-unzip-*")}, QDir::Dirs | QDir::Hidden).size();

            // The app again: a launch now, by a process other than the killed one.
            LaunchSweep::clearTemporaryLeftovers(Clock::shared(), Defaults::shared().settingsPath());
            LaunchSweep::clearFileLeftovers(QDateTime::currentDateTimeUtc(), Defaults::shared().settingsPath());
            // The same job must also work in the state the kill and the sweep left.
            if (!job.make(1000))
                return fuzz::failure(driver, round, QStringLiteral("%1: the next run failed").arg(QLatin1String(job.name)), QByteArray());
            // Wider than the count above: any file named `.Vellory-*` fails, with or without
            // `.part`, including one that run 1000 itself left.
            const QStringList parts = QDir(out).entryList({QStringLiteral(".Vellory-*")}, QDir::Files | QDir::Hidden);
            const QStringList unzip = QDir(privateTempRoot()).entryList({QStringLiteral("Vellory-unzip-*")}, QDir::Dirs | QDir::Hidden);
            if (!parts.isEmpty() || !unzip.isEmpty())
                return fuzz::failure(driver, round,
                                     QStringLiteral("%1: left behind after the app ran again: %2").arg(QLatin1String(job.name), (parts + unzip).join(", ")),
                                     QByteArray());
            // Covers the files finished before the kill as well as the new one, so a sweep that
            // damaged them would show.
            if (const QString why = job.whole(); !why.isEmpty())
                return fuzz::failure(driver, round, QStringLiteral("%1 after the next run: %2").arg(QLatin1String(job.name), why), QByteArray());
        }
    }
    std::printf("%s: %ld kills of each job, %d left something behind (cleared when the app ran again), finished files whole\n",
                driver, options.rounds, leftBehind);
    return 0;
}
