/*
 * Turns import sources and dropped files into library memos. A scan lists each source folder on a
 * pool job, carries ids over for moved files, then parts the memos into known, set aside and new,
 * and only the new ones go through the duplicate check. Drops wait in a queue that a single
 * takeDrop loop empties; their files are copied into the Imported folder, and the library refresh
 * reads them from there. Members are touched on the model's own thread, and since the model can go
 * during a co_await, a QPointer is tested before the work goes on. Set-aside rows live in
 * dupes.json and m_skippedDuplicates, which are updated together.
 */
#include "model/import/import_model.h"

#include "model/app_services.h"
#include "model/clock_sleep.h"
#include "model/import/import_duplicates.h"
#include "model/import/import_scan.h"
#include "model/import/import_texts.h"
#include "model/pool_job.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "songs/import_id.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QFileInfo>
#include <QPointer>
#include <memory>

namespace vellory {

namespace {
const QString kSourcesFile = QStringLiteral("sources.json");
const QString kDupesFile = QStringLiteral("dupes.json");
// The longest wait of closeDrop: 7,200 checks 250 ms apart are 1,800,000 ms, so 30 minutes. After
// that the closing lines are logged even if no round has finished.
constexpr qint64 kRoundCheckMs = 250;
constexpr int kRoundChecks = 7'200;

// Gives a file of the Imported folder the id its memo has in the library: the source's prefix,
// then the path inside the folder, such as "/Demos/a.m4a". takeInDrop looks these ids up among the
// memos and the set-aside rows, so both must be built the same way.
QString idOfDropped(const QUuid &source, const QString &path)
{
    return importIDPrefix(source) + path;
}

// A folder source that is our own data folder or lies inside it (kept by an earlier version) is
// set aside, logged: its files are ours, never memos, and as a folder read it would refuse our saves.
ImportSources withoutOwnFolders(const ImportSources &sources)
{
    ImportSources kept;
    for (const ImportSource &source : sources) {
        // Only sources of kind folder are asked for their place. The dropped-files source gets
        // none here and so is kept wherever its folder lies.
        const std::optional<QString> place =
            source.kind == ImportSource::Kind::folder ? source.folder() : std::optional<QString>();
        if (place && liesInOwnDataFolder(*place))
            appLogger().error("Import: set aside the source %{public}s (%{public}s): it is the app's own folder",
                              source.name, *place);
        else
            kept.append(source);
    }
    return kept;
}
} // namespace

ImportModel::ImportModel(Clock &clock, Defaults &defaults, SongsModel &songs, ImportLinks &links, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_songs(songs), m_links(links)
{
    const ImportSources stored = loadStateFile<ImportSources>(kSourcesFile).value_or(ImportSources{});
    setSources(withoutOwnFolders(stored));
    // withoutOwnFolders can only leave sources out, so a different size is enough to tell that
    // something was set aside. An unchanged list is not written back.
    if (m_sources.size() != stored.size())
        saveSources();
    const DupesFile dupes = loadStateFile<DupesFile>(kDupesFile).value_or(DupesFile{});
    setSkippedDuplicates(dupes.skipped.values());
}

void ImportModel::closeImport()
{
    setShowingImport(false);
    setImportInSettings(false);
}

QList<WatchedSource> ImportModel::watchedSources()
{
    if (std::optional<QList<WatchedSource>> seam = m_links.sourcesSeam())
        return *seam;
    QList<WatchedSource> sources;
    for (const ImportSource &source : m_sources)
        sources.append({source.id, source.folder(), source.watching});
    return sources;
}

void ImportModel::saveSources()
{
    saveStateFile(m_sources, kSourcesFile);
}

void ImportModel::addSource(const ImportSource &source)
{
    // The list is changed as a copy and handed to setSources, because only the setter tells the
    // observers. Appending to m_sources directly would leave them with the old list.
    ImportSources next = m_sources;
    next.append(source);
    setSources(next);
    saveSources();
}

void ImportModel::replaceSources(const ImportSources &sources)
{
    setSources(sources);
    saveSources();
}

std::optional<ImportSource> ImportModel::droppedSource() const
{
    for (const ImportSource &source : m_sources)
        if (source.kind == ImportSource::Kind::dropped)
            return source;
    return std::nullopt;
}

// May be called as often as needed: an existing dropped source is returned as it stands. copyDrop
// calls it first, so the later call in takeInDrop gets the same id and builds matching memo ids.
ImportSource ImportModel::ensureDroppedSource()
{
    if (const std::optional<ImportSource> source = droppedSource())
        return *source;
    ImportSource source;
    source.id = QUuid::createUuid();
    source.kind = ImportSource::Kind::dropped;
    source.name = ImportSource::droppedName;
    // Not watching does not keep dropped files out of a scan: scanImportSources takes in this kind
    // of source whatever the flag says.
    source.watching = false;
    source.added = m_clock.now();
    addSource(source);
    return source;
}

QCoro::Task<QList<Memo>> ImportModel::scanImportSources(QList<Memo> library, QSet<QString> known)
{
    if (std::optional<QList<Memo>> seam = m_links.importRunSeam(library, known))
        co_return *seam;
    const std::optional<DupesFile> read = loadStateFile<DupesFile>(kDupesFile);
    DupesFile dupes = read.value_or(DupesFile{});
    const QSet<QString> notDuplicate(dupes.notDuplicate.begin(), dupes.notDuplicate.end());
    // The loop runs over a copy, since m_sources may be replaced while a listing is awaited.
    const ImportSources sources = m_sources;
    QSet<QString> missing;
    QList<Memo> found;
    QPointer<ImportModel> self(this);
    SongsModel &songs = m_songs;
    for (const ImportSource &source : sources) {
        const QString prefix = source.prefix();
        const std::optional<QString> folder = source.folder();
        // A source whose folder is gone is noted as missing and the scan goes on with the next
        // one. Its prefix reaches the songs model through setOutOfReach.
        if (!folder || !QFileInfo::exists(*folder)) {
            missing.insert(prefix);
            continue;
        }
        // The job gets copies of the folder, the source and the time. It touches no member, so it
        // may finish after the model is gone.
        auto listing = poolJob([folder = *folder, source, now = m_clock.now()] {
            return scanImportFolder(folder, source, nullptr, nullptr, now);
        });
        const std::optional<QList<Memo>> listed = co_await listing;
        if (!self)
            co_return QList<Memo>{};
        if (!listed) {
            // A folder that cannot be listed is out of reach, not empty: its memos keep their places.
            missing.insert(prefix);
            continue;
        }
        // Gathered after the listing has come back, so the comparison uses the memos as they stand
        // now and not as they stood before the wait.
        QList<Memo> old;
        for (auto it = songs.memos().cbegin(); it != songs.memos().cend(); ++it)
            if (it.key().startsWith(prefix))
                old.append(it.value());
        // Maps old ids to new ones. This has to come before the tests below: a moved file would
        // otherwise look like a new one, and in a source that is not watched it would be left out.
        const QHash<QString, QString> moves = matchMovedFiles(old, *listed);
        if (!moves.isEmpty()) {
            songs.carryOverIDs(moves);
            for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
                // `known` is this run's own copy. With the new id in it the moved memo counts as
                // already here and skips the duplicate check.
                known.remove(it.key());
                known.insert(it.value());
                const QString notes = m_links.memoNotes(it.key());
                // Notes are moved only when there are some, so an old id without notes never
                // blanks those of the new id. The old id's notes are emptied afterwards.
                if (!notes.isEmpty()) {
                    m_links.setMemoNotes(notes, it.value());
                    m_links.setMemoNotes(QString(), it.key());
                }
            }
            const auto [starred, removed] = m_links.bestTakeStars();
            if (starred &&
                std::any_of(starred->begin(), starred->end(), [&](const QString &id) { return moves.contains(id); })) {
                QStringList carried;
                // An id that did not move stands for itself, so the list keeps its length and
                // order. With a moved to b, the stars a, c become b, c.
                for (const QString &id : *starred)
                    carried.append(moves.value(id, id));
                m_links.setBestTakeStars({carried, removed});
            }
        }
        // True when no known id belongs to this source. It is worked out after the moves, so a
        // source whose files were merely renamed is not taken for a new one.
        const bool firstImport = std::none_of(known.begin(), known.end(),
                                              [&](const QString &id) { return id.startsWith(prefix); });
        // A folder that is not watched gives all its files on the first import only. If it held 10
        // then and holds 11 later, the eleventh stays out unless its id is known or the user has
        // said it is no duplicate.
        for (const Memo &memo : *listed)
            if (source.kind == ImportSource::Kind::dropped || source.watching || firstImport ||
                known.contains(memo.id) || notDuplicate.contains(memo.id))
                found.append(memo);
    }
    // Set once, after all sources were tried, so the songs model gets the complete set for this
    // scan.
    songs.setOutOfReach(missing);

    QList<Memo> alreadyHere, fresh;
    // Files of the folder being added that could not be timed stay out, and are told.
    const QString adding = m_adding ? importIDPrefix(*m_adding) : QString();
    int untimed = 0;
    for (const Memo &memo : std::as_const(found)) {
        // The order of these branches matters. A known memo stays even if it has a set-aside row
        // or could not be timed. A row keeps a file out until its id is in notDuplicate, and only
        // then is the duration looked at.
        if (known.contains(memo.id))
            alreadyHere.append(memo);
        else if (dupes.skipped.contains(memo.id) && !notDuplicate.contains(memo.id))
            continue;
        else if (memo.duration)
            fresh.append(memo);
        else if (!adding.isEmpty() && memo.id.startsWith(adding))
            ++untimed;
    }
    if (untimed > 0) {
        ImportSkips skips = m_links.importSkips();
        skips.unreadable += untimed;
        m_links.setImportSkips(skips);
    }
    // With nothing new the duplicate check is not started. Untimed files are told here unless a
    // drop has asked for quiet, and counts that were told are cleared so that the next summary
    // does not repeat them.
    if (fresh.isEmpty()) {
        const ImportSkips skips = m_links.importSkips();
        if (untimed > 0 && !m_quietDuplicates) {
            m_links.showToast(importSummaryLine(0, skips.alreadyHere, skips.notAudio, skips.unreadable), 3);
            m_links.setImportSkips({});
        }
        co_return alreadyHere;
    }

    // The pool is tried in its order, so a recording of the main library is compared before an
    // imported one.
    const QList<Memo> pool = library + alreadyHere;
    auto check = poolJob([fresh, pool, notDuplicate] {
        DigestCache digests; // one run: each file is hashed once
        return findDuplicates(fresh, pool, notDuplicate, &digests);
    });
    const DuplicateResult judged = co_await check;
    if (!self)
        co_return QList<Memo>{};
    // Rows are keyed by memo id, so a repeated id replaces its row. The next scan finds the row
    // and passes the file over without judging it again.
    for (const SkippedDuplicate &row : judged.skipped)
        dupes.skipped.insert(row.memoID, row);
    saveStateFile(dupes, kDupesFile);
    setSkippedDuplicates(dupes.skipped.values());
    ImportSkips skips = m_links.importSkips();
    skips.alreadyHere += int(judged.skipped.size());
    m_links.setImportSkips(skips);
    // Told here only when every new file turned out to be a duplicate. With 3 new and 3 skipped
    // the toast comes now; with 3 new and 1 skipped the counts stay in the import skips for the
    // line that announces the 2 kept ones.
    if (!judged.skipped.isEmpty() && judged.kept.isEmpty() && !m_quietDuplicates) {
        m_links.showToast(importSummaryLine(0, skips.alreadyHere, skips.notAudio, skips.unreadable), 3);
        m_links.setImportSkips({});
    }
    appLogger().log("Import: %{public}ld found, %{public}ld new, %{public}ld duplicates skipped", qint64(found.size()),
                    qint64(judged.kept.size()), qint64(judged.skipped.size()));
    co_return alreadyHere + judged.kept;
}

// Only the first call runs the loop; a call made while it runs leaves its drop in the queue and
// ends at once. The end of the returned task therefore does not mean that this drop was handled.
QCoro::Task<void> ImportModel::takeDrop(QStringList paths, std::optional<QUuid> target)
{
    m_dropQueue.append({paths, target});
    if (m_dropRunning)
        co_return;
    m_dropRunning = true;
    QPointer<ImportModel> self(this);
    while (self && !m_dropQueue.isEmpty()) {
        const auto [next, aimedAt] = m_dropQueue.takeFirst();
        // The screen is asked when the drop's turn comes, not when it was let go. On another
        // screen the target is not used.
        if (!m_links.onSongsScreen()) {
            co_await importDroppedFiles(next);
            if (!self)
                co_return;
            continue;
        }
        // Set for the length of one intake: dropHasTarget, and through it the refresh, reads it
        // from the member. It is cleared before the next drop is taken, which may have no target.
        m_dropTarget = aimedAt;
        co_await takeInDrop(next);
        if (!self)
            co_return;
        m_dropTarget.reset();
    }
    m_dropRunning = false;
}

QCoro::Task<std::optional<DropFiles::CopyResult>> ImportModel::copyDrop(QStringList paths)
{
    QPointer<ImportModel> self(this);
    const QString imported = importedFolderPath();
    const ZipLimits limits = m_zipLimits;
    auto copying = poolJob([paths, imported, limits] { return DropFiles::copyIntoImported(paths, imported, limits); });
    DropFiles::CopyResult copy = co_await copying;
    if (!self)
        co_return std::nullopt;
    m_lastDropAdded = copy.added;
    // The source must exist before the refresh, or the scan would have no source under which to
    // list the new copies.
    ensureDroppedSource();
    co_return copy;
}

// Copies the files, files those already here, refreshes the library and then tells the outcome.
// Without a new copy it ends before the refresh.
QCoro::Task<void> ImportModel::takeInDrop(QStringList paths)
{
    QPointer<ImportModel> self(this);
    auto copying = copyDrop(std::move(paths));
    const std::optional<DropFiles::CopyResult> copied = co_await copying;
    if (!self || !copied)
        co_return;
    const DropFiles::CopyResult &copy = *copied;
    const ImportSource source = ensureDroppedSource();

    QSet<QString> copiedIDs;
    for (const QString &path : copy.added)
        copiedIDs.insert(idOfDropped(source.id, path));
    QStringList here;
    for (const QString &path : copy.alreadyHerePaths)
        here.append(idOfDropped(source.id, path));
    // Filed ones are taken off the count told as already here: of 5 already here with 2 filed, 3
    // are left to tell. The count never goes below 0.
    const int filed = fileAlreadyHere(here, m_dropTarget);
    const int stillHere = std::max(copy.alreadyHere - filed, 0);
    const PassedOverSplit split = splitPassedOver(copy.passedOver);

    const int links = int(copy.links.size());
    if (copiedIDs.isEmpty()) {
        const bool moreToTell = copy.alreadyHere - filed > 0 || !copy.passedOver.isEmpty() || links > 0;
        if (filed > 0 && !moreToTell)
            co_return;
        const bool logged = filed == 0 || m_dropTarget.has_value();
        const bool refused = copy.imported != DropFiles::ImportedTrouble::none;
        // Trouble with the Imported folder replaces the whole summary. Otherwise the first count
        // holds memos brought back without a target: of 4 already here with 1 brought back, the
        // line gets 1 and 3. With a target that count is 0.
        const QString text =
            refused ? DropFiles::importedTroubleLine(copy.imported)
                    : importSummaryLine(filed > 0 && !m_dropTarget ? filed : 0, stillHere, split.notAudio, split.unreadable,
                                        links) +
                          DropFiles::tooLargeLine(copy.tooLarge);
        m_links.showToast(text, refused ? DropFiles::kImportedTroubleSeconds : 3);
        if (logged)
            appLogger().log("Drop toast: %{public}s", text);
        co_return;
    }

    // The memo ids, the round and the idle state are all read before the refresh, because the
    // refresh can change each of them.
    QSet<QString> idsBefore;
    for (auto it = m_songs.memos().cbegin(); it != m_songs.memos().cend(); ++it)
        idsBefore.insert(it.key());
    const int roundBefore = m_links.connectionsRound();
    const bool listenerWasIdle = m_links.listenerIdle();
    m_links.setImportSkips({stillHere, int(copy.passedOver.size()), 0, links});
    // Keeps scanImportSources from showing its own toast during this refresh, as the drop tells
    // its duplicates itself below. It has to be lowered again once the refresh is done, or later
    // scans would stay silent.
    m_quietDuplicates = true;
    const QStringList fresh = co_await m_links.refreshLibrary(true, true, false);
    if (!self)
        co_return;
    m_quietDuplicates = false;
    m_links.setImportSkips({});

    QSet<QString> newMemos;
    // Only copies of this drop count, not what other sources brought in by the same refresh. A
    // copy is new when the refresh reports it or when it has joined the library since the ids were
    // noted.
    for (const QString &id : copiedIDs)
        if (fresh.contains(id) || (m_songs.memos().contains(id) && !idsBefore.contains(id)))
            newMemos.insert(id);
    int duplicates = 0;
    // Counted before removeCopiesAlreadyHere, which deletes the rows of the copies it takes out.
    // Counting afterwards would miss those.
    for (const SkippedDuplicate &row : m_skippedDuplicates)
        if (copiedIDs.contains(row.memoID))
            ++duplicates;
    auto removing = removeCopiesAlreadyHere(copy.added);
    co_await removing;
    if (!self)
        co_return;
    const int skipped = int(copy.passedOver.size()) + links;
    appLogger().log("Drop: %{public}ld files, %{public}ld copied, %{public}ld new, %{public}ld already here, "
                    "%{public}ld skipped",
                    qint64(copy.found), qint64(copy.added.size()), qint64(newMemos.size()), qint64(stillHere + duplicates),
                    qint64(skipped));
    if (newMemos.isEmpty()) {
        m_links.showToast(importSummaryLine(0, stillHere + duplicates, split.notAudio, split.unreadable, links) +
                            DropFiles::tooLargeLine(copy.tooLarge),
                        3);
        co_return;
    }
    // The listening and the connections check can take long: the next drop does not wait
    // for them, and the closing lines follow on their own.
    closeDrop(newMemos, listenerWasIdle && m_links.connectionsRound() == roundBefore, roundBefore,
              stillHere + duplicates, skipped);
}

QCoro::Task<void> ImportModel::removeCopiesAlreadyHere(QStringList added)
{
    const std::optional<ImportSource> source = droppedSource();
    if (!source)
        co_return;
    QSet<QString> sameFile;
    // Matched against the reason text of the row, so this wording must stay equal to the one the
    // duplicate check writes.
    for (const SkippedDuplicate &row : m_skippedDuplicates)
        if (row.reason == QLatin1String("Same file"))
            sameFile.insert(row.memoID);
    QStringList copies;
    for (const QString &path : added)
        if (sameFile.contains(idOfDropped(source->id, path)))
            copies.append(path);
    if (copies.isEmpty())
        co_return;
    QPointer<ImportModel> self(this);
    const QString imported = importedFolderPath();
    // Gives back only the paths that were really removed. A copy that stays on disk keeps its row;
    // without it the next scan would take the file for a new one.
    auto removing = poolJob([imported, copies] {
        QStringList removed;
        for (const QString &path : copies)
            if (DropFiles::removeCopy(imported, path))
                removed.append(path);
        return removed;
    });
    const QStringList removed = co_await removing;
    if (!self || removed.isEmpty())
        co_return;
    // Read afresh after the wait, so rows saved in the meantime are kept when the file is written
    // back.
    DupesFile dupes = loadStateFile<DupesFile>(kDupesFile).value_or(DupesFile{});
    for (const QString &path : removed) {
        dupes.skipped.remove(idOfDropped(source->id, path));
        m_lastDropAdded.removeAll(path);
    }
    saveStateFile(dupes, kDupesFile);
    setSkippedDuplicates(dupes.skipped.values());
    appLogger().log("Drop: %{public}ld copies of recordings already here taken back out", qint64(removed.size()));
}

QCoro::Task<void> ImportModel::closeDrop(QSet<QString> newMemos, bool waitForRound, int roundBefore, int stillHere,
                                         int passedOver)
{
    QPointer<ImportModel> self(this);
    // The wait is for the first round after the drop. The caller asks for it only when the
    // Listener was idle before the refresh and no round ended during it.
    if (waitForRound) {
        for (int check = 0; check < kRoundChecks; ++check) {
            const ClockSleep pause{m_clock, kRoundCheckMs, this};
            co_await pause;
            if (!self)
                co_return;
            if (m_links.connectionsRound() != roundBefore)
                break;
        }
    }
    appLogger().log("Drop: listened to, connections checked");
    m_links.refreshStrays();
    qint64 touching = 0;
    // A connection between two new memos counts once.
    for (const Connection &connection : m_links.shownConnections())
        if (newMemos.contains(connection.memoA) || newMemos.contains(connection.memoB))
            ++touching;
    appLogger().log("Drop done: %{public}ld added, %{public}ld already here, %{public}ld skipped, "
                    "%{public}ld connections",
                    qint64(newMemos.size()), qint64(stillHere), qint64(passedOver), touching);
}

// False without a target, and also when the song aimed at has been deleted since. Loose ideas is
// accepted before the songs are searched.
bool ImportModel::dropHasTarget() const
{
    if (!m_dropTarget)
        return false;
    if (*m_dropTarget == SongsModel::looseIdeasID())
        return true;
    const QList<Song> &songs = m_songs.state().songs;
    return std::any_of(songs.begin(), songs.end(), [&](const Song &song) { return song.id == *m_dropTarget; });
}

QStringList ImportModel::droppedOntoTarget(const QStringList &newIDs) const
{
    // Without a dropped source there is no prefix to tell the ids apart by, so all of them are
    // passed on.
    const std::optional<ImportSource> source = droppedSource();
    if (!source)
        return newIDs;
    QStringList ids;
    for (const QString &id : newIDs)
        if (id.startsWith(source->prefix()))
            ids.append(id);
    return ids;
}

void ImportModel::showAddedToast(const QString &place, const QUuid &token)
{
    m_links.showActionToast(QStringLiteral("Added to %1.").arg(place), token);
}

void ImportModel::fileDroppedMemos(const QStringList &memoIDs, const QUuid &target)
{
    if (memoIDs.isEmpty())
        return;
    // Marked before the filing below, since pending memos get their names when they are sorted.
    if (m_defaults.boolValue(QStringLiteral("keepNewMemosTidy")))
        m_links.addPendingAutoNames(QSet<QString>(memoIDs.begin(), memoIDs.end()));
    SongsModel &songs = m_songs;
    const QList<Song> &current = songs.state().songs;
    const bool found = std::any_of(current.begin(), current.end(), [&](const Song &song) { return song.id == target; });
    QUuid token;
    QString place;
    // Loose ideas and a song that no longer exists both take the other branch: the memos stay
    // where they are and only an undo step is recorded.
    if (found) {
        const QSet<QString> ids(memoIDs.begin(), memoIDs.end());
        // Out of every other place too: a dropped memo lives in one song.
        token = songs.applyUndoable({}, [&](SortState &state) {
            // Looked up again in the state handed in, because an iterator into `current` would not
            // belong to the state being changed.
            const auto song = std::find_if(state.songs.begin(), state.songs.end(),
                                           [&](const Song &s) { return s.id == target; });
            if (song == state.songs.end())
                return;
            for (Song &other : state.songs)
                if (other.id != target)
                    other.memoIDs.removeIf([&](const QString &id) { return ids.contains(id); });
            state.looseIDs.removeIf([&](const QString &id) { return ids.contains(id); });
            for (const QString &id : memoIDs)
                if (!song->memoIDs.contains(id))
                    song->memoIDs.append(id);
        });
        place = songs.songName(target);
    } else {
        // The undo step can outlive the model, so it holds a QPointer and its own copy of the ids.
        token = songs.recordUndoStep([self = QPointer<ImportModel>(this), memoIDs] {
            if (self)
                self->m_links.forgetGoodBits(memoIDs);
        });
        place = QStringLiteral("Loose ideas");
    }
    m_links.setImportSkips({});
    showAddedToast(place, token);
    appLogger().log("Drop on a song: %{public}ld memos filed in %{public}s", qint64(memoIDs.size()),
                    found ? QStringLiteral("a song") : QStringLiteral("Loose ideas"));
}

int ImportModel::fileAlreadyHere(const QStringList &memoIDs, const std::optional<QUuid> &target)
{
    SongsModel &songs = m_songs;
    QStringList present;
    // Ids the library does not hold are left out and do not count as dealt with, so the caller
    // still tells them as already here.
    for (const QString &id : memoIDs)
        if (songs.memos().contains(id))
            present.append(id);
    if (present.isEmpty())
        return 0;
    QStringList cameBack;
    for (const QString &id : std::as_const(present))
        if (songs.removedIDs().contains(id))
            cameBack.append(id);
    if (!cameBack.isEmpty()) {
        QSet<QString> removed = songs.removedIDs();
        for (const QString &id : std::as_const(cameBack))
            removed.remove(id);
        songs.setRemovedIDs(removed);
        // A set has no fixed order; sorting makes the same ids give the same file.
        QStringList sorted(removed.begin(), removed.end());
        std::sort(sorted.begin(), sorted.end());
        saveStateFile(sorted, QStringLiteral("removed.json"));
        m_links.refreshJunkReasons();
    }
    const auto restore = [self = QPointer<ImportModel>(this), cameBack] {
        if (self && !cameBack.isEmpty())
            self->m_links.forgetGoodBits(cameBack);
    };
    const QList<Song> &current = songs.state().songs;
    // Ends up at end() for no target, for Loose ideas and for a song that is gone. In these cases
    // memos can only be brought back, not filed, and with none to bring back the answer is 0.
    const auto song = target ? std::find_if(current.begin(), current.end(), [&](const Song &s) { return s.id == *target; })
                             : current.end();
    if (song == current.end()) {
        if (cameBack.isEmpty())
            return 0;
        const QUuid token = songs.recordUndoStep(restore);
        if (target && *target == SongsModel::looseIdeasID())
            showAddedToast(QStringLiteral("Loose ideas"), token);
        return int(cameBack.size());
    }
    QStringList toFile;
    for (const QString &id : std::as_const(present))
        if (!song->memoIDs.contains(id))
            toFile.append(id);
    if (cameBack.isEmpty() && toFile.isEmpty())
        return 0;
    // The id is copied out because `song` points into the list that applyUndoable is about to
    // change and must not be used after it.
    const QUuid songID = *target;
    const QSet<QString> moving(toFile.begin(), toFile.end());
    const QUuid token = songs.applyUndoable(restore, [&](SortState &state) {
        const auto into = std::find_if(state.songs.begin(), state.songs.end(), [&](const Song &s) { return s.id == songID; });
        if (into == state.songs.end())
            return;
        // Taken out of the other songs and the loose ones first, so each filed memo ends up in one
        // place. Memos the song already holds are not in `toFile` and keep their position.
        for (Song &other : state.songs)
            if (other.id != songID)
                other.memoIDs.removeIf([&](const QString &id) { return moving.contains(id); });
        state.looseIDs.removeIf([&](const QString &id) { return moving.contains(id); });
        into->memoIDs += toFile;
    });
    showAddedToast(songs.songName(songID), token);
    appLogger().log("Drop on a song: %{public}ld already here filed, %{public}ld brought back", qint64(toFile.size()),
                    qint64(cameBack.size()));
    // A memo can be both brought back and filed, so adding the two sizes would count it twice.
    // With 2 to file, 1 of them brought back, the answer is 2 and not 3.
    return int(std::max(toFile.size(), cameBack.size()));
}

} // namespace vellory
