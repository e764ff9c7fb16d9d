// Mutated zip archives dropped on the app, through the real copy into the Imported folder at
// the default limits: never a crash or a hang; only audio lands, only inside Imported; the
// archive itself is never changed and nothing unpacked stays in the temporary folder.
#include "fixtures/audio_fixtures.h"
#include "fixtures/zip_maker.h"
#include "fuzz/fuzz_support.h"
#include "model/import/drop_files.h"
#include "platform/app_identity.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstdio>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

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

    const QString dropped = work.filePath(QStringLiteral("dropped/Memos.zip"));
    QDir().mkpath(QFileInfo(dropped).absolutePath());
    const QString imported = work.filePath(QStringLiteral("data/Imported"));
    const QString temp = privateTempRoot();
    fuzz::Mutator mutator(options.seed);
    fuzz::Watchdog watchdog(driver, options.hangSeconds);
    long added = 0;
    for (long round = 0; round < options.rounds; ++round) {
        const QByteArray bytes = mutator.mutate(seeds[mutator.below(seeds.size())]);
        watchdog.begin(round, bytes);
        fuzz::writeFile(dropped, bytes);
        QDir(work.filePath(QStringLiteral("data"))).removeRecursively();

        const DropFiles::CopyResult result = DropFiles::copyIntoImported({dropped}, imported);
        added += result.added.size();

        if (fuzz::readFile(dropped) != bytes || everythingUnder(QFileInfo(dropped).absolutePath()).size() != 1)
            return fuzz::failure(driver, round, QStringLiteral("the dropped archive or its folder changed"), bytes);
        if (!everythingUnder(temp).filter(QStringLiteral("Vellory-unzip-")).isEmpty())
            return fuzz::failure(driver, round, QStringLiteral("unpacked files stayed in the temporary folder"), bytes);
        for (const QString &path : everythingUnder(work.path())) {
            const QFileInfo info(path);
            if (path.startsWith(imported + QLatin1Char('/')) && (info.isSymLink() || !(info.isFile() || info.isDir())))
                return fuzz::failure(driver, round, QStringLiteral("a link or special file in Imported: ") + path, bytes);
        }
        for (const QString &copy : result.added)
            if (QDir::cleanPath(imported + copy) != imported + copy || !QFileInfo(imported + copy).isFile())
                return fuzz::failure(driver, round, QStringLiteral("an added path is not a file in Imported: ") + copy, bytes);
        quiet.clear();
    }
    std::printf("%s: %ld rounds, %ld files added, no failure\n", driver, options.rounds, added);
    return 0;
}
