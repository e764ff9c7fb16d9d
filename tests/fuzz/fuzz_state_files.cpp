// Mutated state files of every kind through the load their owners use; a file that loads
// must save and load again to the same value, byte for byte. Where a loaded value drives
// work (a length, chapters), its first use runs too, under a memory limit.
#include "analysis/features/analysis_result.h"
#include "analysis/listening/styles.h"
#include "analysis/listening/label_store.h"
#include "analysis/listening/lyrics_file.h"
#include "analysis/stems/chapter.h"
#include "analysis/stems/chapter_scores.h"
#include "analysis/stems/stem_file.h"
#include "analysis/takes/section_match.h"
#include "fixtures/audio_fixtures.h"
#include "fuzz/fuzz_support.h"
#include "library/memo.h"
#include "library/recently_deleted.h"
#include "platform/app_identity.h"
#include "platform/logger.h"
#include "playback/peaks.h"
#include "songs/sort_state.h"
#include "store/notes_file.h"
#include "store/state_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <type_traits>

const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

using fuzz::readFile;
using fuzz::writeFile;

// Why a loaded value did not survive, or empty. `loaded` tells whether the bytes loaded.
using Check = QString (*)(const QString &name, bool &loaded);

// The owner's load reads the file; what it gives is saved as its owner saves it (`encode`)
// and must load again to the same bytes.
template <class T, auto Encode = nullptr>
QString roundTrip(const QString &name, bool &loaded)
{
    const std::optional<T> first = loadStateFile<T>(name);
    loaded = first.has_value();
    if (!first)
        return QString();
    Result<QByteArray> saved = encodeStateJson(*first);
    if constexpr (!std::is_same_v<decltype(Encode), std::nullptr_t>)
        saved = Encode(*first);
    if (!saved)
        return QStringLiteral("a loaded value cannot be saved: ") + saved.error();
    if (const Status written = writeStateBytes(name, saved); !written)
        return QStringLiteral("the save failed: ") + written.error();
    const std::optional<T> second = loadStateFile<T>(name);
    if (!second)
        return QStringLiteral("the saved file does not load");
    const Result<QByteArray> again = encodeStateJson(*second);
    if (!again || *again != *saved)
        return QStringLiteral("the value changed on its way through a save and a load");
    return QString();
}

// A short recording the use steps build peaks of.
QString g_tone;

// What the library keeps of a stored length drives the section cut, the peaks build and the
// memo list's order by length.
QString useLengths(const QString &name)
{
    const std::optional<QHash<QString, double>> lengths = loadStateFile<QHash<QString, double>>(name);
    if (!lengths)
        return QString();
    int built = 0;
    for (const double stored : *lengths) {
        const std::optional<double> kept = trustedLength(stored);
        if (!kept)
            continue;
        if (SectionMatch::soundSections({}, {}, {}, *kept).size() > 12)
            return QStringLiteral("more than twelve sections");
        volatile const qint64 order = -qint64(std::llround(*kept * 1000)); // the list's order by length
        (void)order;
        if (built++ < 2) {
            const std::optional<Peaks> peaks = buildPeaks(g_tone, *kept);
            if (!peaks || !decodePeaks(encodePeaks(*peaks)))
                return QStringLiteral("peaks built over a stored length do not read back");
        }
    }
    return QString();
}

// Loaded chapters cut a memo into sections.
QString useChapters(const QString &name)
{
    const auto chapters = loadStateFile<QMap<QString, QList<Chapter>>>(name);
    if (!chapters)
        return QString();
    for (const QList<Chapter> &memo : *chapters)
        for (const double seconds : {0.0, 95.5, kLongestRecordingSeconds})
            if (SectionMatch::soundSections({}, {}, memo, seconds).size() > 12)
                return QStringLiteral("more than twelve sections");
    return QString();
}

struct Kind
{
    const char *file;
    Check check;
    QString (*use)(const QString &name) = nullptr;
};

const Kind kKinds[] = {
    {"sort.json", roundTrip<SortState, encodeSortFile>},
    {"names.json", roundTrip<QHash<QString, QString>>},
    {"handnames.json", roundTrip<QStringList>},
    {"songrenames.json", roundTrip<QMap<QString, QStringList>>},
    {"songnaming.json", roundTrip<QMap<QString, QString>>},
    {"deletedplaces.json", roundTrip<RecentlyDeleted::Places>},
    {"lengths.json", roundTrip<QHash<QString, double>>, useLengths},
    {"lyrics.json", roundTrip<LyricsFile>},
    {"labels.json", roundTrip<LabelStore::File>},
    {"stems.json", roundTrip<StemFile>},
    {"chapters.json", roundTrip<QMap<QString, QList<Chapter>>>, useChapters},
    {"chapterscores.json", roundTrip<ChapterScores>},
    {"analysis.json", roundTrip<AudioAnalysis::KeptMap>},
    {"styles.json", roundTrip<StyleFile>},
    {"notes.json", roundTrip<NotesFile>},
};

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 3000);
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    LogCapture quiet; // set-aside lines for every broken input
    const char *driver = "fuzz_state_files";
    const QString seeds = QStringLiteral(VELLORY_FUZZ_SEEDS) + QStringLiteral("/");
    g_tone = home.path() + QStringLiteral("/tone.wav");
    if (!fixtures::writeTone(g_tone, 440, 0.2, 8000))
        return fuzz::failure(driver, -1, QStringLiteral("cannot make the tone"), QByteArray());
    fuzz::limitMemory(fuzz::kUseStepMemory);

    std::vector<QByteArray> seedBytes;
    for (const Kind &kind : kKinds) {
        seedBytes.push_back(readFile(seeds + QLatin1String(kind.file)));
        QDir().mkpath(dataFolder());
        QFile file(stateFileLocation(QLatin1String(kind.file)));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(seedBytes.back());
        file.close();
        bool loaded = false;
        const QString why = kind.check(QLatin1String(kind.file), loaded);
        if (!loaded || !why.isEmpty())
            return fuzz::failure(driver, -1, QStringLiteral("the seed %1 does not load and save: %2").arg(QLatin1String(kind.file), why),
                                 seedBytes.back());
    }

    fuzz::Mutator mutator(options.seed);
    fuzz::Watchdog watchdog(driver, options.hangSeconds);
    long loadedCount = 0;
    QElapsedTimer timer;
    timer.start();
    for (long round = 0; round < options.rounds; ++round) {
        const size_t k = mutator.below(std::size(kKinds));
        const QByteArray input = mutator.mutate(seedBytes[k]);
        watchdog.begin(round, input);
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        const QString name = QLatin1String(kKinds[k].file);
        QFile file(stateFileLocation(name));
        file.open(QIODevice::WriteOnly);
        file.write(input);
        file.close();
        // The first use runs on the file as it came, before the round trip rewrites it.
        if (kKinds[k].use) {
            const QString why = fuzz::underMemoryLimit(kKinds[k].file, [&] { return kKinds[k].use(name); });
            if (!why.isEmpty())
                return fuzz::failure(driver, round, QStringLiteral("%1 in use: %2").arg(name, why), input);
        }
        bool loaded = false;
        if (const QString why = kKinds[k].check(name, loaded); !why.isEmpty())
            return fuzz::failure(driver, round, QStringLiteral("%1: %2").arg(name, why), input);
        loadedCount += loaded;
        quiet.clear();
    }
    std::printf("%s: %ld rounds, %ld inputs loaded, no failure, %.0f rounds/s\n", driver, options.rounds, loadedCount,
                double(options.rounds) * 1e9 / double(std::max<qint64>(timer.nsecsElapsed(), 1)));
    return 0;
}
