// Mutated zip archives dropped on the app, through the real copy into the Imported folder at
// the default limits: never a crash or a hang; only audio lands, only inside Imported; the
// archive itself is never changed and nothing unpacked stays in the temporary folder. The
// archive's own name is one of a table of odd ones, and the first use of what came in (the
// import listing that reads each copy) runs under a memory limit.
#include "fixtures/audio_fixtures.h"
#include "fixtures/zip_maker.h"
#include "fuzz/fuzz_support.h"
#include "model/import/drop_files.h"
#include "model/import/import_scan.h"
#include "model/import/import_source.h"
#include "platform/app_identity.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>

// Builds a handful of small archives, then in each round mutates one, drops it under an odd name
// and compares what is on disk with what copyIntoImported reported. All of it happens in one work
// folder: "dropped" holds the archive, "data" holds a marker file, and "data/Imported" is the
// target. Both folders are wiped and rebuilt before each copy, so whatever the checks find there
// comes from the current round. The first broken rule ends the run and reports the round with the
// archive's bytes.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

// The Hidden and System filters matter: without them dot files, broken links and special files
// would go unlisted, and the checks would miss them. Links are listed but not followed, so the
// walk stays under root. Sorting makes the first offending path the same from run to run.
QStringList everythingUnder(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 150);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    LogCapture quiet;
    const char *driver = "fuzz_drop_zip";

    QTemporaryDir work;
    const QString tone = work.filePath(QStringLiteral("tone.wav"));
    if (!fixtures::writeTone(tone, 440, 0.2, 8000))
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the seed audio"), QByteArray());
    const QByteArray sound = fuzz::readFile(tone);
    using fixtures::ZipEntry;
    // In order: a plain and a nested memo; a climbing and an absolute path beside a good name; an
    // entry called "link" followed by one whose path goes through it; a resource-fork name, a name
    // with a byte that is not valid UTF-8, and a text file; and audio padded with 4194304 zero
    // bytes.
    const QList<QList<ZipEntry>> seedEntries = {
        {ZipEntry{"memo one.wav", sound}, ZipEntry{"folder/", {}, true, false, true},
         ZipEntry{"folder/memo two.wav", sound, true, false, false, true}},
        {ZipEntry{"../climb.wav", sound}, ZipEntry{"/abs.wav", sound}, ZipEntry{"ok.wav", sound}},
        {ZipEntry{"link", "/tmp", true, true}, ZipEntry{"link/through.wav", sound}},
        {ZipEntry{"__MACOSX/._memo.wav", sound}, ZipEntry{"caf\x82.wav", sound, false}, ZipEntry{"notes.txt", "words"}},
        {ZipEntry{"bomb.wav", sound + QByteArray(4 * 1024 * 1024, '\0'), true, false, false, true}},
    };
    std::vector<QByteArray> seeds;
    for (const auto &entries : seedEntries) {
        const QString path = work.filePath(QStringLiteral("seed.zip"));
        if (!fixtures::writeZip(path, entries))
            return fuzz::failure(driver, -1, QStringLiteral("cannot make the seed archives"), QByteArray());
        seeds.push_back(fuzz::readFile(path));
    }

    const QString droppedFolder = work.filePath(QStringLiteral("dropped"));
    QDir().mkpath(droppedFolder);
    const QString data = work.filePath(QStringLiteral("data"));
    const QString imported = data + QStringLiteral("/Imported");
    // Cutting ".zip" off gives ".." from "...zip", "." from "..zip", nothing from ".zip" and a
    // single space from " .zip". Used as a folder name, these would mean the parent, the folder
    // itself or no folder at all.
    const char *const names[] = {"Memos.zip", "...zip", "...ZIP", ".zip", "..zip", "a..b.zip", " .zip"};
    ImportSource source;
    source.id = QUuid::createUuid();
    source.kind = ImportSource::Kind::dropped;
    source.name = ImportSource::droppedName;
    fuzz::limitMemory(fuzz::kUseStepMemory);
    const QString temp = privateTempRoot();
    fuzz::Mutator mutator(options.seed);
    fuzz::Watchdog watchdog(driver, options.hangSeconds);
    long added = 0;
    for (long round = 0; round < options.rounds; ++round) {
        const QByteArray bytes = mutator.mutate(seeds[mutator.below(seeds.size())]);
        watchdog.begin(round, bytes);
        const QString dropped = droppedFolder + QLatin1Char('/') + QLatin1String(names[mutator.below(std::size(names))]);
        // The archive's name changes between rounds, so one left from an earlier round would break
        // the later check that this folder holds exactly one entry.
        QDir(droppedFolder).removeRecursively();
        QDir().mkpath(droppedFolder);
        fuzz::writeFile(dropped, bytes);
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        // A marker beside Imported: its content is compared after the copy, which reveals an entry
        // that climbed one level and overwrote it.
        fuzz::writeFile(data + QStringLiteral("/sort.json"), "{}");

        const DropFiles::CopyResult result = DropFiles::copyIntoImported({dropped}, imported);
        added += result.added.size();
        // The slash after Imported matters in the prefix test: without it, a stray
        // "Imported2/x.wav" would count as inside.
        for (const QString &path : everythingUnder(data))
            if (path != data + QStringLiteral("/sort.json") && path != imported && !path.startsWith(imported + QLatin1Char('/')))
                return fuzz::failure(driver, round, QStringLiteral("written outside Imported: ") + path, bytes);
        if (fuzz::readFile(data + QStringLiteral("/sort.json")) != "{}")
            return fuzz::failure(driver, round, QStringLiteral("a state file beside Imported changed"), bytes);
        // Fewer memos than copies is fine, since a copy may hold damaged audio, and so is no
        // listing at all. With 3 copies made, 0 to 3 memos pass and 4 fail.
        const QString why = fuzz::underMemoryLimit("the import listing", [&] {
            const std::optional<QList<Memo>> listed = scanImportFolder(imported, source);
            return listed && listed->size() > result.added.size() ? QStringLiteral("more memos listed than copies made") : QString();
        });
        if (!why.isEmpty())
            return fuzz::failure(driver, round, why, bytes);

        // Exactly one entry may remain, the archive itself; a folder unpacked beside it would make
        // two.
        if (fuzz::readFile(dropped) != bytes || everythingUnder(QFileInfo(dropped).absolutePath()).size() != 1)
            return fuzz::failure(driver, round, QStringLiteral("the dropped archive or its folder changed"), bytes);
        if (!everythingUnder(temp).filter(QStringLiteral("Vellory-unzip-")).isEmpty())
            return fuzz::failure(driver, round, QStringLiteral("unpacked files stayed in the temporary folder"), bytes);
        for (const QString &path : everythingUnder(work.path())) {
            const QFileInfo info(path);
            // isSymLink has to be asked separately, because isFile and isDir answer for a link's
            // target, so a link to an ordinary file would otherwise pass.
            if (path.startsWith(imported + QLatin1Char('/')) && (info.isSymLink() || !(info.isFile() || info.isDir())))
                return fuzz::failure(driver, round, QStringLiteral("a link or special file in Imported: ") + path, bytes);
        }
        // Each added path is joined to Imported without a separator, so it must bring its own
        // leading slash. It must also be in clean form already: "/a/../b.wav" cleans to "/b.wav",
        // differs and fails, while "/a/b.wav" passes if it is a file.
        for (const QString &copy : result.added)
            if (QDir::cleanPath(imported + copy) != imported + copy || !QFileInfo(imported + copy).isFile())
                return fuzz::failure(driver, round, QStringLiteral("an added path is not a file in Imported: ") + copy, bytes);
        quiet.clear();
    }
    // The total of added files shows whether the run got past refusals; near zero, the checks on
    // copies had little to judge.
    std::printf("%s: %ld rounds, %ld files added, no failure\n", driver, options.rounds, added);
    return 0;
}
