/*
 * Runs a real import of made up recordings and checks what it counts, says and leaves behind. It
 * notes the connections, memos, toasts and folder entries first, then counts the sample folders,
 * drops one of them on the app, waits until the new memos are settled, and judges everything
 * against those first notes. That order matters, since what is new can only be told from what was
 * there before the drop. At the end the made up connections are taken out again and what the drop
 * added goes to the Trash. The model is watched through a QPointer, as it may be gone after a
 * wait.
 */
#include "selfcheck/session20/import_truth.h"

#include "model/app_model.h"
#include "model/connections/connections_model.h"
#include "model/import/import_duplicates.h"
#include "model/import/import_model.h"
#include "model/import/import_scan.h"
#include "model/import/import_source.h"
#include "model/import/import_texts.h"
#include "model/relations/relations_model.h"
#include "platform/temp_folder.h"
#include "platform/trash.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session20/sample_wav.h"
#include "selfcheck/session20/session20_rules.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/windows/windows_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// The first part of a path inside the import folder, with or without a leading slash. Both
// /Samples/copy 1.wav and Samples/copy 1.wav give Samples, a file at the top gives its own name,
// and a lone slash gives an empty string.
QString topName(const QString &inside)
{
    const QString trimmed = inside.startsWith(QLatin1Char('/')) ? inside.mid(1) : inside;
    return trimmed.section(QLatin1Char('/'), 0, 0);
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QSet<QString> idSet(const QList<Connection> &connections)
{
    QSet<QString> out;
    for (const Connection &c : connections)
        out.insert(c.id);
    return out;
}

// Hidden and system entries are listed too; only the . and .. entries are left out. Callers that
// want to pass over dot files have to do so themselves.
QStringList visibleEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The likenesses are kept as text with two decimals, one for each pair really compared, and serve
// only the note.
struct OldRule
{
    int duplicates = 0;
    QStringList likenesses;
};

// The duplicate rule imports used to follow: same length to half a second, then 95% alike.
OldRule judgeByOldRule(const QList<Memo> &samples)
{
    // Each memo is compared with those kept so far, and one judged a duplicate isn't kept, so
    // later memos are never measured against it. Four samples with no duplicates make at most 1 +
    // 2 + 3 = 6 comparisons. The outcome therefore depends on the order of the list.
    OldRule out;
    QList<std::pair<Memo, std::optional<Fingerprint>>> kept;
    for (const Memo &memo : samples) {
        std::optional<Fingerprint> print;
        // A recording that can't be read leaves the print empty. It can't be called a duplicate
        // then, but it is still kept.
        if (Result<std::vector<float>> read = readAudioStretch(memo.url, Fingerprint::kRate, Fingerprint::kSeconds))
            print = Fingerprint::fromSamples(read.value());
        bool duplicate = false;
        for (const auto &[other, otherPrint] : kept) {
            // A pair is passed over unless both lengths and both prints are known and the lengths
            // differ by at most half a second: 3.0 and 3.4 seconds are compared, 3.0 and 3.6 are
            // not. A pair passed over adds no likeness to the note.
            if (!memo.duration || !other.duration || std::abs(*memo.duration - *other.duration) > 0.5 || !print ||
                !otherPrint)
                continue;
            const double likeness = Fingerprint::similarity(*otherPrint, *print);
            // Written down before the threshold is applied, so the note also shows how near the
            // pairs that weren't duplicates came.
            out.likenesses << QString::asprintf("%.2f", likeness);
            if (likeness >= 0.95) {
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            ++out.duplicates;
        else
            kept.append({memo, print});
    }
    return out;
}

// No settled list at all counts as not settled. An empty set of new memos gives true, so the
// waiting loop also has to ask for enough new memos.
bool importSettled(AppModel &model, const QSet<QString> &newMemos)
{
    const std::optional<QStringList> &settled = model.relations().connectionsFile().settled;
    if (!settled)
        return false;
    const QSet<QString> ids(settled->cbegin(), settled->cend());
    return std::all_of(newMemos.cbegin(), newMemos.cend(), [&](const QString &id) { return ids.contains(id); });
}

// New means not in the set taken before the drop, so the result grows as the import goes on and
// has to be asked for again after each wait.
QSet<QString> newMemoIDs(AppModel &model, const QSet<QString> &before)
{
    QSet<QString> out;
    for (auto it = model.songs().memos().cbegin(); it != model.songs().memos().cend(); ++it)
        if (!before.contains(it.key()))
            out.insert(it.key());
    return out;
}

} // namespace

// Turns the files a drop added into the fewest things to remove. With /Samples/a.wav and
// /Samples/b.wav added and no Samples folder before, the answer is /Samples once. If Samples was
// there already, both files are listed singly and the rest of the folder stays. A file at the top
// is always listed by itself. The targets begin with a slash, as the caller joins them straight
// onto the import folder's path.
QStringList importCleanupTargets(const QStringList &added, const QStringList &existedBefore)
{
    const QSet<QString> before(existedBefore.cbegin(), existedBefore.cend());
    QStringList out;
    for (const QString &path : added) {
        const QString top = topName(path);
        // A path with no name in it would otherwise become the target / and stand for the whole
        // import folder.
        if (top.isEmpty())
            continue;
        const bool atTop = !path.mid(path.startsWith(QLatin1Char('/')) ? 1 : 0).contains(QLatin1Char('/'));
        const QString target = (atTop || before.contains(top)) ? QDir::cleanPath(QLatin1Char('/') + path)
                                                               : QLatin1Char('/') + top;
        // Files that share a new folder all give the same target, which must be listed once.
        if (!out.contains(target))
            out << target;
    }
    return out;
}

QCoro::Task<bool> session20ImportTruthTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QStringList notes;
    bool holds = true;
    SongsModel &songs = model.songs();
    ConnectionsModel &connections = model.relations().connections();
    ImportModel &importer = model.importModel();

    // 1. Nothing settled before the import, and at least four connections to keep.
    ConnectionsFile file = model.relations().connectionsFile();
    // Counts the connections whose two memos are both in the library; each true adds 1.
    // Connections to memos that are gone don't help the test, so they don't count towards the
    // four.
    int present = 0;
    for (const Connection &c : file.connections)
        present += songs.memos().contains(c.memoA) && songs.memos().contains(c.memoB);
    qsizetype madeUp = 0;
    // With fewer than four, the last four samples go in front of the ones already there. Twelve
    // samples would give mid(8), and three or fewer give mid(0), the whole list.
    if (present < 4) {
        const QList<Connection> samples = sampleConnections(model);
        const QList<Connection> lastFour = samples.mid(std::max<qsizetype>(0, samples.size() - 4));
        file.connections = lastFour + file.connections;
        madeUp = lastFour.size();
    }
    // Taking the settled list away means that a list found after the import was made during this
    // run, which is what the later check relies on.
    file.settled = std::nullopt;
    model.relations().setConnectionsFile(file);
    saveStateFile(model.relations().connectionsFile(), QStringLiteral("connections.json"));
    // Kept as a list and not a set, because the order is compared later as well.
    QStringList beforeIDs;
    for (const Connection &c : model.relations().connectionsFile().connections)
        beforeIDs << c.id;
    QSet<QString> beforeMemos;
    for (auto it = songs.memos().cbegin(); it != songs.memos().cend(); ++it)
        beforeMemos.insert(it.key());

    // 2. The fixtures, left in their private folder afterwards.
    const Result<QString> root = makeTempFolder(QStringLiteral("s20-import-"));
    const QString rootPath = root ? root.value() : QString();
    const QString samplesFolder = rootPath + QStringLiteral("/Samples");
    const QString longerFolder = rootPath + QStringLiteral("/Longer");
    if (root) {
        QDir().mkpath(samplesFolder);
        QDir().mkpath(longerFolder);
        const std::vector<SampleSignal> &riffs = sampleSignals();
        // Each signal is written twice, at 3 seconds for the folder that is dropped and at 8
        // seconds for one that is only counted. The two sets differ in length alone.
        for (size_t i = 0; i < riffs.size(); ++i) {
            const QString number = QString::number(i + 1);
            writeSampleWav(riffs[i].frequencies, samplesFolder + QStringLiteral("/sample ") + number + QStringLiteral(".wav"),
                           3, riffs[i].amplitude);
            writeSampleWav(riffs[i].frequencies, longerFolder + QStringLiteral("/long ") + number + QStringLiteral(".wav"),
                           8, riffs[i].amplitude);
        }
        // Two real recordings are copied in to be recognised as already here. Memos whose file is
        // missing are skipped and don't use up one of the two, and the copy keeps the suffix of
        // its source.
        int copies = 0;
        for (const Memo &memo : songs.allMemos()) {
            if (copies == 2)
                break;
            if (!QFileInfo::exists(memo.url))
                continue;
            ++copies;
            QFile::copy(memo.url, samplesFolder + QStringLiteral("/copy ") + QString::number(copies) + QLatin1Char('.') +
                                      QFileInfo(memo.url).suffix());
        }
        // Stands for the one file that isn't audio, which the toast expected below has to mention.
        QFile notesFile(samplesFolder + QStringLiteral("/notes.txt"));
        if (notesFile.open(QIODevice::WriteOnly))
            notesFile.write("not a recording");
    }

    // 3. The samples by the old duplicate rule.
    ImportSource source;
    source.id = QUuid::createUuid();
    source.kind = ImportSource::Kind::folder;
    source.name = QStringLiteral("Samples");
    QList<Memo> sampleMemos;
    // The folder also holds the two copies, so only titles beginning with sample are taken; the
    // old rule is tried on the made up signals alone.
    if (const std::optional<QList<Memo>> listed = scanImportFolder(samplesFolder, source))
        for (const Memo &memo : *listed)
            if (memo.title.startsWith(QLatin1String("sample")))
                sampleMemos << memo;
    // A folder scan promises no order here, and the old rule depends on it, so the titles are
    // sorted to keep the note the same from run to run.
    std::sort(sampleMemos.begin(), sampleMemos.end(), [](const Memo &a, const Memo &b) { return a.title < b.title; });
    const OldRule oldRule = judgeByOldRule(sampleMemos);

    // 4, 5. The folders counted as the import picker counts them.
    const ImportModel::FolderCount samplesCount = co_await importer.countFolder(samplesFolder, QStringLiteral("Samples"), nullptr);
    // Both folders are counted before the drop. Afterwards the samples would be in the library
    // themselves and count as already here.
    const ImportModel::FolderCount longerCount = co_await importer.countFolder(longerFolder, QStringLiteral("Longer"), nullptr);
    if (!app)
        co_return false;
    // Expected are 4 samples and 2 copies, so 6 found with 2 already here and the text file left
    // out, and 4 found with none already here for the long ones. The old rule's figures are only
    // reported and don't decide the result.
    noteResult(QStringLiteral("four different 3 second samples (two riffs, each also an octave up): the old rule (same "
                              "length to half a second, 2 seconds to go on, 95% alike on average, going by which notes and "
                              "how the loudness moves) called ") +
                   QString::number(oldRule.duplicates) + QStringLiteral(" of them a recording already here (likeness between them ") +
                   oldRule.likenesses.join(QStringLiteral(", ")) +
                   QStringLiteral("); now the folder, with 2 real copies and a text file in it, reads \"") +
                   foundRecordingsLine(samplesCount.found, QStringLiteral("Samples"), samplesCount.alreadyHere) +
                   QStringLiteral("\"; and the same four at 8 seconds read \"") +
                   foundRecordingsLine(longerCount.found, QStringLiteral("Longer"), longerCount.alreadyHere) +
                   QLatin1Char('"'),
               samplesCount.found == 6 && samplesCount.alreadyHere == 2 && longerCount.found == 4 &&
                   longerCount.alreadyHere == 0,
               notes, holds);

    // 6, 7. The drop, and the wait until it is heard and settled.
    const QString imported = importedFolderPath();
    // Listed before the drop so that the clean up can tell a folder the drop made from one that
    // was already there.
    const QStringList topsBefore = visibleEntries(imported);
    // The history holds earlier toasts too; its length now marks where this import's toasts begin.
    const qsizetype toastsBefore = model.cornerCards().toastHistory().size();
    model.windows().takeDrop({samplesFolder}, std::nullopt);
    co_await pause(500);
    // Looks twice a second. The first look comes half a second after the drop, so check 8 is at
    // about 4.5 seconds, the earliest the loop can end as done, and check 479 at about 240
    // seconds, where it gives up. Giving up isn't a failure in itself: the checks below judge
    // whatever has arrived.
    for (int check = 0; app; ++check) {
        const QSet<QString> fresh = newMemoIDs(model, beforeMemos);
        // All of these must hold at the same look, because the listener can be idle for a moment
        // before the new memos have reached it.
        const bool done = fresh.size() >= 4 && model.listener().isIdle() && connections.connectionChecks() <= 0 &&
                          check >= 8 && importSettled(model, fresh);
        if (done || check >= 479)
            break;
        co_await pause(500);
    }
    if (!app)
        co_return false;
    // The new memos can be settled while the drop is still finishing, and its closing toast is
    // read next.
    co_await waitUntil(240, [&importer] { return !importer.dropRunning(); });
    if (!app)
        co_return false;

    // 8. What it said.
    const QSet<QString> fresh = newMemoIDs(model, beforeMemos);
    const QStringList toasts = model.cornerCards().toastHistory().mid(toastsBefore);
    QStringList quotedToasts;
    for (const QString &toast : toasts)
        quotedToasts << quoted(toast);
    // The seven files in the dropped folder must be accounted for as 4 added, 2 already here and 1
    // not audio. The toast is compared word for word, so a change to its wording has to be made
    // here too.
    noteResult(QString::number(fresh.size()) + QStringLiteral(" memos came in, and it said ") +
                   quotedToasts.join(QStringLiteral(" then ")),
               fresh.size() == 4 && toasts.contains(QStringLiteral("4 added. 2 skipped, already here. 1 skipped, not audio.")),
               notes, holds);

    // 9. The connections.
    const QList<Connection> now = model.relations().connectionsFile().connections;
    const QSet<QString> beforeSet(beforeIDs.cbegin(), beforeIDs.cend());
    QStringList keptIDs;
    QList<Connection> added;
    for (const Connection &c : now) {
        if (beforeSet.contains(c.id))
            keptIDs << c.id;
        else
            added << c;
    }
    // The old ids are picked out of the present list in the order they stand in. Equality with the
    // earlier list shows at once that none is lost and none has moved, while new connections may
    // stand anywhere between them.
    noteResult(QStringLiteral("the ") + QString::number(beforeIDs.size()) +
                   QStringLiteral(" connections from before are all there, in the same order (nothing had marked them "
                                  "settled before the import: the app settled them as the new memos came in)"),
               keptIDs == beforeIDs, notes, holds);
    bool allSettled = false;
    if (const std::optional<QStringList> &settled = model.relations().connectionsFile().settled) {
        const QSet<QString> settledSet(settled->cbegin(), settled->cend());
        QSet<QString> everyMemo;
        for (const Memo &memo : songs.allMemos())
            everyMemo.insert(memo.id);
        allSettled = settledSet == everyMemo || importSettled(model, fresh);
    }
    noteResult(QStringLiteral("after the import everything, the new memos too, is settled"), allSettled, notes, holds);
    // With no new connections at all this holds as well. What it rules out is a new connection
    // between two old memos.
    const bool eachHasNew = std::all_of(added.cbegin(), added.cend(), [&](const Connection &c) {
        return fresh.contains(c.memoA) || fresh.contains(c.memoB);
    });
    noteResult(QString::number(added.size()) + QStringLiteral(" new connections, each with one of the new memos in it"),
               eachHasNew, notes, holds);
    // Works out what the last full check found between old memos. It only feeds a note and has no
    // say in the result.
    QList<Connection> oldOnly;
    for (const Connection &c : connections.lastFullCheck())
        if (!fresh.contains(c.memoA) && !fresh.contains(c.memoB))
            oldOnly << c;
    const QSet<QString> oldOnlyIDs = idSet(oldOnly);
    // The two differences are taken in both directions. With a and b before and b and c found now,
    // 1 is not there before and 1 is gone.
    notes << QStringLiteral("left to itself, the check after the import would have listed ") +
                 QString::number(oldOnly.size()) + QStringLiteral(" connections between old memos where there were ") +
                 QString::number(beforeIDs.size()) + QStringLiteral(" (") +
                 QString::number((oldOnlyIDs - beforeSet).size()) + QStringLiteral(" not there before, ") +
                 QString::number((beforeSet - oldOnlyIDs).size()) +
                 QStringLiteral(" gone): every check used to replace the whole list with that (the made up library finds "
                                "few connections of its own, so ") +
                 QString::number(madeUp) + QStringLiteral(" made up ones stood in for ones found earlier)");

    // 10. The made-up connections out again.
    ConnectionsFile after = model.relations().connectionsFile();
    // The made up connections are known by the start of their id, so they can be taken out without
    // remembering which ones were put in. New connections found by the import don't carry that
    // start and aren't touched by this step.
    after.connections.removeIf([](const Connection &c) { return c.id.startsWith(QLatin1String("s20|")); });
    model.relations().setConnectionsFile(after);
    saveStateFile(model.relations().connectionsFile(), QStringLiteral("connections.json"));

    // 11. Only what this drop made goes to the Trash: a folder of the user's that happens to
    // carry the same name keeps everything it held.
    if (std::optional<ImportSource> dropped = importer.droppedSource()) {
        // The names from before the drop are passed in, so a folder that existed already loses
        // only the files that were added to it. Targets no longer on disk are skipped.
        for (const QString &target : importCleanupTargets(importer.lastDropAdded(), topsBefore))
            if (QFileInfo::exists(imported + target))
                moveToTrash(imported + target);
        const QStringList left = visibleEntries(imported);
        // Names beginning with a dot don't count as something left, since the listing includes
        // hidden files and one of those alone would keep the source alive.
        const bool othersStay = std::any_of(left.cbegin(), left.cend(), [](const QString &name) {
            return !name.startsWith(QLatin1Char('.'));
        });
        // If something else is still in the import folder the source stays and is read again, so
        // that the library drops the files just removed. If nothing is left, the source itself is
        // taken away.
        if (othersStay)
            co_await importer.refreshFromSources(false);
        else
            importer.removeImportSource(dropped->id);
        co_await pause(3000);
    }
    if (!app)
        co_return false;
    logResultLine(QStringLiteral("Import test: "), notes, holds);
    co_return holds;
}

} // namespace vellory
