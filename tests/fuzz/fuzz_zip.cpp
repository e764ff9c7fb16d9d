// Mutated zip archives through the unpacker: a broken or hostile archive is a failure value,
// never a crash or a hang, and nothing is ever made outside the destination folder or as a
// link inside it.
#include "fixtures/zip_maker.h"
#include "fuzz/fuzz_support.h"
#include "platform/app_identity.h"
#include "platform/zip_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstdio>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

// Every path under `root`, links included and never followed.
QStringList everythingUnder(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

QList<QList<fixtures::ZipEntry>> zipSeeds()
{
    using fixtures::ZipEntry;
    const QByteArray sound(3000, 'a');
    return {
        {ZipEntry{"memo one.m4a", sound}, ZipEntry{"folder/", {}, true, false, true},
         ZipEntry{"folder/memo two.wav", sound, true, false, false, true}},
        {ZipEntry{"../climb.m4a", sound}, ZipEntry{"/abs.m4a", sound}, ZipEntry{"ok.m4a", sound}},
        {ZipEntry{"link", "/tmp", true, true}, ZipEntry{"link/through.m4a", sound}},
        {ZipEntry{"__MACOSX/._memo.m4a", sound}, ZipEntry{"caf\x82.m4a", sound, false}},
        {ZipEntry{"bomb.wav", QByteArray(200000, '\0'), true, false, false, true}},
        // Ordinary names that only begin with "..".
        {ZipEntry{"..:/memo.m4a", sound}, ZipEntry{"..hidden.m4a", sound}, ZipEntry{"...", sound}},
    };
}

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 400);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    const char *driver = "fuzz_zip";

    QTemporaryDir work;
    std::vector<QByteArray> seeds;
    for (const auto &entries : zipSeeds()) {
        const QString path = work.filePath(QStringLiteral("seed.zip"));
        if (!fixtures::writeZip(path, entries))
            return fuzz::failure(driver, -1, QStringLiteral("cannot make the seed archives"), QByteArray());
        seeds.push_back(fuzz::readFile(path));
    }

    // A neighbour of the destination: an archive that climbs out would land here.
    const QString outside = work.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const QString input = work.filePath(QStringLiteral("input.zip"));
    ZipLimits limits;
    limits.maxTotalBytes = 4 * 1024 * 1024;
    limits.maxEntries = 200;

    fuzz::Mutator mutator(options.seed);
    fuzz::Watchdog watchdog(driver, options.hangSeconds);
    long unpacked = 0;
    // The seeds as they are first, then mutated ones.
    const long whole = long(seeds.size());
    for (long round = -whole; round < options.rounds; ++round) {
        const QByteArray bytes = round < 0 ? seeds[size_t(round + whole)] : mutator.mutate(seeds[mutator.below(seeds.size())]);
        watchdog.begin(round, bytes);
        fuzz::writeFile(input, bytes);
        const QString destination = work.filePath(QStringLiteral("out/d"));
        QDir(work.filePath(QStringLiteral("out"))).removeRecursively();
        QDir().mkpath(destination);

        const ZipResult result = unpackZip(input, destination, limits);
        unpacked += result.ok;

        if (!everythingUnder(outside).isEmpty() || everythingUnder(work.filePath(QStringLiteral("out"))).size()
                                                      != everythingUnder(destination).size() + 1)
            return fuzz::failure(driver, round, QStringLiteral("something was made outside the destination"), bytes);
        for (const QString &path : everythingUnder(destination)) {
            const QFileInfo info(path);
            if (info.isSymLink() || !(info.isFile() || info.isDir()))
                return fuzz::failure(driver, round, QStringLiteral("a link or special file was made: ") + path, bytes);
        }
        // Each written path, resolved as the unpacker resolves it, lies inside the destination;
        // "..:" or "..hidden" are ordinary names there.
        const QString inside = QFileInfo(destination).canonicalFilePath() + QLatin1Char('/');
        for (const QString &relative : result.written) {
            const QFileInfo written(QDir(destination).filePath(relative));
            const QString resolved = written.exists() ? written.canonicalFilePath() : QDir::cleanPath(inside + relative);
            if (QDir::isAbsolutePath(relative) || !resolved.startsWith(inside))
                return fuzz::failure(driver, round, QStringLiteral("a written path leaves the destination: ") + relative,
                                     bytes);
        }
        if (!result.ok && result.error.isEmpty())
            return fuzz::failure(driver, round, QStringLiteral("a failure with no reason"), bytes);
    }
    std::printf("%s: %ld rounds, %ld archives unpacked whole, no failure\n", driver, options.rounds, unpacked);
    return 0;
}
