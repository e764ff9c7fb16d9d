// Mutated state files of the model, the study and the listening parts through the load their
// owners use: never a crash, a hang or a huge allocation, and a file that loads saves and
// loads again to the same bytes. Seeds are filled-in values of each file's record.
#include "analysis/connections/connection.h"
#include "analysis/connections/fair_test.h"
#include "analysis/connections/link_records.h"
#include "analysis/connections/strays.h"
#include "analysis/features/memo_chords.h"
#include "analysis/features/memo_features.h"
#include "analysis/features/pitch_note.h"
#include "analysis/listening/best_take_file.h"
#include "analysis/listening/good_bit_record.h"
#include "analysis/listening/junk_profile.h"
#include "analysis/listening/label_store.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/sample_value.h"
#include "model/import/import_source.h"
#include "model/model_records.h"
#include "model/arrivals/auto_sorted.h"
#include "model/arrivals/new_memos.h"
#include "model/play_log.h"
#include "model/takes/take_numbers.h"
#include "model/takes/takes_moments.h"
#include "model/your_parts.h"
#include "platform/app_identity.h"
#include "platform/logger.h"
#include "playback/study_sound.h"
#include "store/state_file.h"
#include "study/marks_file.h"
#include "study/progress_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

// The included headers must have declared this constant for the qualified definition to compile.
// The driver supplies the value itself, as fuzz_zip.cpp does.
const char vellory::kBundleIdentifier[] = "local.vellory.Vellory";

using namespace vellory;

namespace {

using fuzz::readFile;
using fuzz::writeFile;

// Why a loaded file did not survive a save and a load, or empty; `loaded` tells whether it loaded.
using Check = QString (*)(const QString &name, bool &loaded);

// The file through loadStateFile, as its owner reads it; what it gives must save and load
// again to the same bytes.
template <class T>
QString stateRoundTrip(const QString &name, bool &loaded)
{
    const std::optional<T> first = loadStateFile<T>(name);
    loaded = first.has_value();
    // No value means the loader refused the input, which is a valid answer to a broken file, so
    // the empty string says "no finding" and `loaded` stays false.
    if (!first)
        return QString();
    // From here on a refusal is a finding: whatever the loader accepted must also be something the
    // encoder can write.
    const Result<QByteArray> saved = encodeStateJson(*first);
    if (!saved)
        return QStringLiteral("a loaded value cannot be saved: ") + saved.error();
    // Overwrites the mutated input under the same name, so the next load reads only what we wrote
    // ourselves.
    if (const Status written = writeStateBytes(name, saved); !written)
        return QStringLiteral("the save failed: ") + written.error();
    const std::optional<T> second = loadStateFile<T>(name);
    if (!second)
        return QStringLiteral("the saved file does not load");
    // Compares the two encodings, not the input with the first one: a mutated file may be laid out
    // differently from our own output and still pass. It also means T needs no operator==.
    const Result<QByteArray> again = encodeStateJson(*second);
    if (!again || *again != *saved)
        return QStringLiteral("the value changed on its way through a save and a load");
    return QString();
}

// Decoders that take bytes: `Decode` gives the value or nothing, `Encode` the bytes we write.
template <class T, auto Decode, auto Encode>
QString bytesRoundTrip(const QString &name, bool &loaded)
{
    // Only this read touches the disk; the second decode works on the encoded bytes in memory. A
    // file that cannot be read arrives here as empty bytes.
    const QByteArray bytes = readFile(stateFileLocation(name));
    const std::optional<T> first = Decode(bytes);
    loaded = first.has_value();
    if (!first)
        return QString();
    const std::optional<QByteArray> saved = Encode(*first);
    if (!saved)
        return QString(); // a value the file may hold but we never write (a time that is no number)
    const std::optional<T> second = Decode(*saved);
    if (!second)
        return QStringLiteral("the saved bytes do not decode");
    // Both sides are optionals and `saved` holds a value here, so a second encode that gives
    // nothing also counts as a change.
    if (Encode(*second) != saved)
        return QStringLiteral("the value changed on its way through a save and a load");
    return QString();
}

// Adapts decodeMarksFile to the shape bytesRoundTrip expects: an error becomes nullopt and counts
// as a refusal, and of a good decoding only `file` is kept for the comparison.
std::optional<MarksFile> decodeMarks(const QByteArray &bytes)
{
    Result<MarksDecoding> decoded = decodeMarksFile(bytes);
    return decoded ? std::optional<MarksFile>(decoded->file) : std::nullopt;
}
// An encoding error becomes nullopt, which bytesRoundTrip excuses on the first encode but reports
// on the second. stateRoundTrip is stricter and reports it both times.
std::optional<QByteArray> encodeMarks(const MarksFile &file)
{
    const Result<QByteArray> bytes = encodeMarksFile(file);
    return bytes ? std::optional<QByteArray>(*bytes) : std::nullopt;
}

std::optional<FairTest::Report> decodeFair(const QByteArray &bytes) { return FairTest::decode(bytes); }
// FairTest::encode gives plain bytes, so this optional is never empty and a report that decodes is
// always taken through the whole round trip.
std::optional<QByteArray> encodeFair(const FairTest::Report &report) { return FairTest::encode(report); }

// connections.json: a broken file is set aside, so only the bytes are handed over.
std::optional<ConnectionsFile> decodeConnections(const QByteArray &bytes)
{
    return readConnectionsFile(bytes, stateFileLocation(QStringLiteral("connections-read.json")));
}
// Uses the same encoder as stateSeed<ConnectionsFile>, so the seed has the form this writes.
std::optional<QByteArray> encodeConnections(const ConnectionsFile &file)
{
    const Result<QByteArray> bytes = encodeStateJson(file);
    return bytes ? std::optional<QByteArray>(*bytes) : std::nullopt;
}

QString straysRoundTrip(const QString &name, bool &loaded)
{
    const QString location = stateFileLocation(name);
    const StrayFile first = loadStrayFile(location);
    // loadStrayFile returns a plain value with no sign of refusal, so anything other than a
    // default StrayFile counts as loaded. An empty result is still saved and compared below;
    // `loaded` only feeds the tally.
    loaded = !(first == StrayFile{});
    if (!saveStrayFile(first, location))
        return QStringLiteral("a loaded value cannot be saved");
    if (!(loadStrayFile(location) == first))
        return QStringLiteral("the value changed on its way through a save and a load");
    return QString();
}

// LabelStore finds its file by itself, so the name is ignored. The name in the kKinds row must
// therefore be the file LabelStore reads, or the mutations would never reach it.
QString labelsRoundTrip(const QString &, bool &loaded)
{
    const LabelStore::Labels first = LabelStore::load();
    loaded = !first.isEmpty();
    LabelStore::save(first);
    if (LabelStore::load() != first)
        return QStringLiteral("the labels changed on their way through a save and a load");
    return QString();
}

template <class T>
QByteArray stateSeed()
{
    // The result is dereferenced unchecked, so the sample value of T must be one that encodes.
    return *encodeStateJson(fuzz::sampleValue<T>());
}

QByteArray marksSeed()
{
    MarksFile file;
    file.notes.insert(QStringLiteral("memo-1"), fuzz::sampleValue<QList<TimeNote>>());
    file.snippets = fuzz::sampleValue<QList<Snippet>>();
    // Ties the order entry to a snippet that is really in the seed. value(0) would give a default
    // snippet if the sample list were empty, while demos[0] below needs at least one sample demo.
    file.order.insert(fuzz::sampleKey<QUuid>(1).toString(QUuid::WithoutBraces).toUpper(), {file.snippets.value(0).id});
    file.chapters = fuzz::sampleValue<QMap<QString, QList<Chapter>>>();
    file.demos = fuzz::sampleValue<QList<Demo>>();
    // The name ends in the largest signed 64-bit integer, so code that reads the number and adds
    // one to it has no room left.
    file.demos[0].name = QStringLiteral("Demo 9223372036854775807");
    return *encodeMarksFile(file);
}

QByteArray labelsSeed()
{
    // Two labels under one memo give the mutator something to cut down to one or to repeat.
    return *encodeStateJson(LabelStore::File{2, {{QStringLiteral("memo-1"), {QStringLiteral("Vocals"), QStringLiteral("Claps")}}}});
}

QByteArray straysSeed()
{
    StrayFile file;
    file.dismiss(QStringLiteral("memo-1"), fuzz::sampleKey<QUuid>(1));
    file.dismiss(QStringLiteral("memo-2"), fuzz::sampleKey<QUuid>(2));
    // saveStrayFile writes to a path and does not hand back bytes, so the seed takes a detour
    // through a scratch file. Its name differs from strays.json, and it is removed once read.
    const QString scratch = stateFileLocation(QStringLiteral("strays-seed.json"));
    saveStrayFile(file, scratch);
    const QByteArray bytes = readFile(scratch);
    QFile::remove(scratch);
    return bytes;
}

// One stored file under test. Unlike fuzz::Kind, whose check is handed the bytes, `check` gets a
// file name and reads what place() has put there. Both members are plain function pointers, so a
// lambda used as a seed must not capture anything.
struct Kind
{
    const char *file;
    Check check;
    QByteArray (*seed)();
};

// A row's position is also its index in `seeds` in main. Rows built on stateRoundTrip and
// stateSeed need the same T in both, or the seed would be the wrong record for the loader. Adding
// a row changes the draws, so an old --seed value then gives other inputs.
const Kind kKinds[] = {
    {"memomarks.json", bytesRoundTrip<MarksFile, decodeMarks, encodeMarks>, marksSeed},
    {"progress.json", stateRoundTrip<ProgressFile>, stateSeed<ProgressFile>},
    {"sources.json", stateRoundTrip<ImportSources>, stateSeed<ImportSources>},
    {"dupes.json", stateRoundTrip<DupesFile>, stateSeed<DupesFile>},
    {"links.json", stateRoundTrip<LinksFile>, stateSeed<LinksFile>},
    {"connections.json", bytesRoundTrip<ConnectionsFile, decodeConnections, encodeConnections>, stateSeed<ConnectionsFile>},
    {"strays.json", straysRoundTrip, straysSeed},
    {"fairtest.json", bytesRoundTrip<FairTest::Report, decodeFair, encodeFair>,
     [] {
         FairTest::Report report;
         // A fixed time keeps the seed bytes equal from run to run; with the current time, the
         // same --seed would no longer repeat the same inputs.
         report.date = QDateTime(QDate(2025, 3, 7), QTime(14, 5), Qt::UTC);
         report.waiting = QStringLiteral("2 memos");
         report.linkedPairs = 3;
         return FairTest::encode(report);
     }},
    {"newmemos.json", stateRoundTrip<NewMemosFile>, stateSeed<NewMemosFile>},
    {"autosorted.json", stateRoundTrip<AutoSortedRows>, stateSeed<AutoSortedRows>},
    {"plays.json", stateRoundTrip<QList<PlayLog::Play>>, stateSeed<QList<PlayLog::Play>>},
    {"takes.json", stateRoundTrip<TakesFile>, stateSeed<TakesFile>},
    {"yourparts.json", stateRoundTrip<YourPartsFile>, stateSeed<YourPartsFile>},
    {"moments.json", stateRoundTrip<MomentRecords>, stateSeed<MomentRecords>},
    {"autocolours.json", stateRoundTrip<AutoColourFile>, stateSeed<AutoColourFile>},
    {"rescued.json", stateRoundTrip<RescueFile>, stateSeed<RescueFile>},
    {"songstyle.json", stateRoundTrip<SongStyles>, stateSeed<SongStyles>},
    {"tidied.json", stateRoundTrip<TidiedFile>, stateSeed<TidiedFile>},
    {"parts.json", stateRoundTrip<QMap<QString, QString>>, stateSeed<QMap<QString, QString>>},
    {"removed.json", stateRoundTrip<QStringList>, stateSeed<QStringList>},
    {"sound.json", stateRoundTrip<RememberedSounds>, stateSeed<RememberedSounds>},
    {"skipped.json", stateRoundTrip<QMap<QString, QStringList>>, stateSeed<QMap<QString, QStringList>>},
    {"melody.json", stateRoundTrip<MelodyFile>, stateSeed<MelodyFile>},
    {"chords.json", stateRoundTrip<ChordFile>, stateSeed<ChordFile>},
    {"features.json", stateRoundTrip<FeatureFile>, stateSeed<FeatureFile>},
    {"junk.json", stateRoundTrip<JunkFile>, stateSeed<JunkFile>},
    {"goodbits.json", stateRoundTrip<GoodBitFile>, stateSeed<GoodBitFile>},
    {"besttakes.json", stateRoundTrip<BestTakeFile>, stateSeed<BestTakeFile>},
    {"labels.json", labelsRoundTrip, labelsSeed},
};

void place(const QString &name, const QByteArray &bytes)
{
    // Clears the whole folder, not just the one file, so nothing an earlier round saved or set
    // aside can affect this one. The folder itself goes too, which is why it is made again before
    // the write.
    QDir(dataFolder()).removeRecursively();
    QDir().mkpath(dataFolder());
    writeFile(stateFileLocation(name), bytes);
}

} // namespace

int main(int argc, char **argv)
{
    const fuzz::Options options = fuzz::parseOptions(argc, argv, 3000);
    // Has to come before the first use of dataFolder(): place() deletes that folder with all its
    // contents, so it must already lie in the temporary home.
    fuzz::ThrowAwayHome home;
    QCoreApplication app(argc, argv);
    LogCapture quiet; // set-aside lines for every broken input
    const char *driver = "fuzz_stored_files";

    // Makes the folder before any seed is built, since straysSeed writes a scratch file there.
    // That way the rows of kKinds can stand in any order.
    QDir().mkpath(dataFolder());
    std::vector<QByteArray> seeds;
    for (const Kind &kind : kKinds) {
        // Keeps the seeds in row order, so that seeds[k] belongs to kKinds[k] in the loop below.
        seeds.push_back(kind.seed());
        place(QLatin1String(kind.file), seeds.back());
        bool loaded = false;
        if (const QString why = kind.check(QLatin1String(kind.file), loaded); !why.isEmpty())
            return fuzz::failure(driver, -1, QStringLiteral("the seed of %1: %2").arg(QLatin1String(kind.file), why), seeds.back());
        // A seed that does not load is reported but does not end the run; its row then mostly
        // exercises the loader's refusals.
        if (!loaded)
            std::printf("%s: the seed of %s does not load; its mutations test the refusals\n", driver, kind.file);
    }

    // One generator picks both the row and the edits, so a round depends on all the draws before
    // it. To repeat round 1200, run from the start with the same seed, or use the saved input.
    fuzz::Mutator mutator(options.seed);
    fuzz::Watchdog watchdog(driver, options.hangSeconds);
    long loadedCount = 0;
    for (long round = 0; round < options.rounds; ++round) {
        const size_t k = mutator.below(std::size(kKinds));
        const QByteArray input = mutator.mutate(seeds[k]);
        // Starts the clock before the file is placed and hands over the input, so a hang in the
        // check can still be saved from the watchdog's thread.
        watchdog.begin(round, input);
        const QString name = QLatin1String(kKinds[k].file);
        place(name, input);
        bool loaded = false;
        if (const QString why = kKinds[k].check(name, loaded); !why.isEmpty())
            return fuzz::failure(driver, round, QStringLiteral("%1: %2").arg(name, why), input);
        // Adds 1 for an input that loaded and 0 for one refused. A low total at the end means few
        // mutations got past the loader to the round trip.
        loadedCount += loaded;
        // Empties the captured log after each round, so it does not grow with the number of
        // rounds.
        quiet.clear();
    }
    std::printf("%s: %ld rounds, %ld inputs loaded, no failure\n", driver, options.rounds, loadedCount);
    return 0;
}
