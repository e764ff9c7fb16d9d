// The building screen's operations on the model: stopping a first build and throwing it
// away, skipping a memo, closing for now, watching a build again, the welcome-back line,
// and the figures the screen counts.
#include "model/firstrun/first_run_model.h"
#include "analysis/listening/lyrics_file.h"

#include "model/app_services.h"
#include "model/clock_sleep.h"
#include "model/firstrun/building_figures.h"
#include "model/firstrun/first_run.h"
#include "model/import/import_model.h"
#include "model/import/import_source.h"
#include "model/import/drop_files.h"
#include "platform/announce.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "platform/trash.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace vellory {

namespace {
using namespace firstRunKeys;
// 1000 looks of 10 ms each: stopBuild() waits about 10 seconds at most for a library load to end,
// then goes on regardless.
constexpr int kLoadLooks = 1000;
constexpr qint64 kLoadLookMs = 10;
constexpr qint64 kAfterStartAgainMs = 300;
constexpr qint64 kWelcomeBackMs = 3000;

// What a clear-out of the data folder leaves where it is.
const QSet<QString> &cancelKeepNames()
{
    // A name must match exactly to be kept. Everything else at the top level of the data folder,
    // hidden entries included, is moved by trashCancelledBuild().
    static const QSet<QString> names{QStringLiteral("sources.json"),  QStringLiteral("Imported"),
                                     QStringLiteral("No Voice Memos"), QStringLiteral("eval"),
                                     QStringLiteral("dupes.json"),    QStringLiteral("deletedplaces.json"),
                                     QStringLiteral("applenotes.json"), QString::fromLatin1(kLockInsideName)};
    return names;
}
} // namespace

// The library's memos whose shown analysis `holds`. A count needs no order: the library as
// held, less the memos removed, with no sorted copy made (the counters ask every second).
template <class Holds> int FirstRunModel::memosWhoseAnalysis(Holds holds)
{
    int count = 0;
    const QSet<QString> &removed = m_songs.removedIDs();
    for (const Memo &memo : m_songs.memos())
        if (!removed.contains(memo.id))
            if (const std::optional<AnalysisResult> shown = m_links.analysis(memo); shown && holds(*shown))
                ++count;
    return count;
}

bool FirstRunModel::canThrowAwayFirstBuild() const
{
    // The first-listen mark lives in memory and the two keys in the defaults, so a build carried
    // on by resumeFirstRun() can still be thrown away, unless the user had gone inside before.
    return m_firstListen && !m_watchingBuild && !m_defaults.boolValue(kFinished) && !m_defaults.boolValue(kWentInside);
}

bool FirstRunModel::canStopBuild() const
{
    return m_links.screen() == Screen::sorting && !m_buildDone && !m_sortingPreview &&
           (canThrowAwayFirstBuild() || m_importInHand.has_value());
}

std::optional<std::pair<QString, QString>> FirstRunModel::skippableMemo() const
{
    if (m_links.screen() != Screen::sorting || m_buildDone || m_stoppingBuild || m_sortingPreview)
        return std::nullopt;
    return m_links.listener().skippableMemo();
}

void FirstRunModel::askToStopBuild()
{
    // Asking is refused while a stop is already running, and the leave-for-now panel closes first
    // so that the two questions are not open together.
    if (!canStopBuild() || m_stoppingBuild)
        return;
    setLeavingBuild(false);
    setAskingStopBuild(true);
}

void FirstRunModel::skipMemo()
{
    // Asked afresh rather than taken from the caller, because the memo in hand may have changed
    // since the button was drawn. The listener may still refuse, and then nothing is announced.
    const std::optional<std::pair<QString, QString>> memo = skippableMemo();
    if (!memo || !m_links.listener().skip(memo->first))
        return;
    appLogger().log("Build: skipped a memo");
    announce(QStringLiteral("Skipped."));
}

void FirstRunModel::answerStopBuild(bool stop)
{
    // The popup closes whatever the answer. The conditions are checked again because the build may
    // have finished while the question was open.
    setAskingStopBuild(false);
    if (!stop || !canStopBuild() || m_stoppingBuild)
        return;
    m_stoppedBuildAt = m_clock.now();
    // The task is not awaited: it runs up to its first suspension here and goes on from the event
    // loop, so this method returns before the stop is complete.
    stopBuild();
}

QCoro::Task<> FirstRunModel::stopBuild()
{
    if (m_stoppingBuild)
        co_return;
    // Set before the first suspension, so a second call made during the waits returns at the check
    // above. Each way out that still has a live model clears it again.
    setStoppingBuild(true);
    // The model may be destroyed while the coroutine is suspended, so each wait is followed by a
    // check of this pointer before a member is touched.
    QPointer<FirstRunModel> self(this);
    // An import in hand is taken back on its own and the rest of the library stays, even when the
    // first build could be thrown away too.
    if (m_importInHand) {
        m_links.listener().stop();
        co_await cancelImport(*m_importInHand);
        if (self)
            setStoppingBuild(false);
        co_return;
    }
    if (!canThrowAwayFirstBuild()) {
        setStoppingBuild(false);
        co_return;
    }
    // The listening work ends first, before anything is emptied or moved.
    m_links.raiseBuildGeneration();
    m_links.listener().stop();
    for (int look = 0; look < kLoadLooks && m_links.isLoadingSongs(); ++look) {
        co_await ClockSleep{m_clock, kLoadLookMs, this};
        if (!self)
            co_return;
    }
    // Stopped a second time because the load just waited for may have started listening again. The
    // listener must be quiet and emptied before the files are moved, or it could write results
    // back into the cleared folder.
    m_links.listener().stop();
    m_links.listener().forgetAll();
    m_links.forgetStylesAndChapters();
    m_links.player().unload();
    const int moved = trashCancelledBuild();
    // With these keys gone the next launch finds no stage to resume, and the finished, went-inside
    // and done-card states start again as for a first run.
    for (const char *key : {"firstRunWentInside", "firstRunStage", "firstListenFinished", "firstListenFinishedAt",
                            "doneMomentShown", "waitingArrivals", "waitingAutoNames"})
        m_defaults.remove(QString::fromLatin1(key));
    m_songs.forgetAll();
    m_links.forgetSortedState();
    m_importInHand.reset();
    m_wallCache.reset();
    setWelcomeBackLine(std::nullopt);
    m_firstListen = false;
    m_sawWaitScreen = false;
    setBuildDone(false);
    setLeavingBuild(false);
    m_watchingBuild = false;
    appLogger().log("Build cancelled: %{public}ld things to the Trash", qint64(moved));

    co_await m_links.startOver();
    if (!self)
        co_return;
    // A short pause lets late writes land before the second clear-out. That one is skipped when a
    // building screen is up or songs are loading, because the files could then belong to the new
    // start.
    co_await ClockSleep{m_clock, kAfterStartAgainMs, this};
    if (!self)
        co_return;
    // Work stopped mid-write may have left files after the first clear-out.
    if (m_links.screen() != Screen::sorting && !m_links.isLoadingSongs())
        trashCancelledBuild();
    announce(QStringLiteral("Stopped. Nothing was saved."));
    setStoppingBuild(false);
}

int FirstRunModel::trashCancelledBuild()
{
    const QDir data = QFileInfo(sortFileLocation()).dir();
    // Plain names only: no file is opened or followed.
    const QStringList listed =
        data.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList moving;
    for (const QString &name : listed)
        if (!cancelKeepNames().contains(name))
            moving.append(name);
    // Returning here avoids making and trashing an empty leftovers folder.
    if (moving.isEmpty())
        return 0;
    // Dots separate hours, minutes and seconds, so the name holds no colon. The folder is made
    // inside the data folder; if the Trash cannot be reached it stays there, and the next
    // clear-out moves it like any other item.
    const QString name = QStringLiteral("Vellory cancelled build ") +
                         m_clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    const QString leftovers = data.filePath(name);
    QDir().mkpath(leftovers);
    int moved = 0;
    // The name check keeps the folder from being moved into itself. That can come up when an
    // earlier clear-out in the same second left its folder behind, since both then get the same
    // name.
    for (const QString &item : moving) {
        // A rename moves a link itself, never what it points to.
        if (item != name && QDir().rename(data.filePath(item), QDir(leftovers).filePath(item)))
            ++moved;
    }
    // Thrown away on purpose: nothing of the build is written back.
    forgetStateFilesKept();
    if (!moveToTrash(leftovers))
        appLogger().error("Cancelled build: couldn't reach the Trash, left in %{public}s", name);
    // Counts the renames that worked, whether or not the Trash took the folder. An item that could
    // not be renamed stays in place and is not counted.
    return moved;
}

void FirstRunModel::closeForNow()
{
    if (m_sortingPreview) {
        setLeavingBuild(false);
        goInside(QStringLiteral("preview"));
        return;
    }
    // Saved before the windows close, so what was heard so far is there when the listen is carried
    // on.
    m_links.listener().saveAllNow();
    // The stage stays "building": the next launch carries on.
    if (m_windows)
        m_windows->closeWindows();
}

void FirstRunModel::watchItBuild()
{
    if (m_links.screen() != Screen::songs || m_links.listener().isIdle())
        return;
    m_links.clearForBuildingScreen();
    // From here canThrowAwayFirstBuild() says no, holdImport() accepts new memos, and goInside()
    // leaves without the first-run notes.
    m_watchingBuild = true;
    setLeavingBuild(false);
    setSortingStarted(m_clock.now());
    // A quit while watching brings the building screen back only if the first listen has not
    // finished, since shouldResumeBuilding() checks that key too.
    m_defaults.setValue(kStage, QStringLiteral("building"));
    m_links.setScreen(Screen::sorting);
}

void FirstRunModel::showWelcomeBack()
{
    ListenerSeam &listener = m_links.listener();
    const ListenProgress::Phase phase = listener.progress().phase;
    // Returns only when the phase is neither quick nor heavy and the listener is idle; a listener
    // that is busy in another phase still gets the line.
    if (phase != ListenProgress::Phase::Quick && phase != ListenProgress::Phase::Heavy && listener.isIdle())
        return;
    const int total = int(m_songs.allMemosCount());
    if (total == 0)
        return;
    const QString line = welcomeBackText(std::min(total, heardOfLibrary(listener.raw())), total);
    setWelcomeBackLine(line);
    appLogger().log("%{public}s", line);
    QPointer<FirstRunModel> self(this);
    // A later line is left alone.
    m_clock.schedule(kWelcomeBackMs, [self, line] {
        if (self && self->welcomeBackLine() == line)
            self->setWelcomeBackLine(std::nullopt);
    }, this);
}

int FirstRunModel::keyCount()
{
    return memosWhoseAnalysis([](const AnalysisResult &shown) { return shown.key.has_value(); });
}

int FirstRunModel::tempoCount()
{
    return memosWhoseAnalysis([](const AnalysisResult &shown) { return shown.bpm.has_value(); });
}

QList<Memo> FirstRunModel::wallMemos()
{
    const qint64 revision = m_songs.revision();
    const qsizetype count = m_songs.allMemosCount();
    // Revision and count must both match for the cached list to be used; the order found then is
    // kept until one of them changes. stopBuild() drops the cache outright.
    if (m_wallCache && m_wallCache->revision == revision && m_wallCache->count == count)
        return m_wallCache->memos;
    QList<Memo> memos = m_songs.allMemos();
    sortMemosByDate(memos);
    // The date sort comes first because heavyListenOrder() is handed the sorted list and its
    // result is what the wall shows.
    memos = m_links.heavyListenOrder(memos);
    m_wallCache = WallCache{revision, count, memos};
    return memos;
}

QHash<QString, SongColour> FirstRunModel::wallSongColours()
{
    // The same rule as the song cards, so a square and its song's card agree.
    QHash<QString, SongColour> colours;
    for (const Song &song : m_songs.state().songs) {
        const SongColour colour = m_links.songColour(song.id);
        for (const QString &id : song.memoIDs)
            colours.insert(id, colour);
    }
    return colours;
}

int FirstRunModel::allBestTakePicks()
{
    int picks = 0;
    for (const Song &song : m_songs.state().songs)
        picks += m_links.bestTakePicksOfSong(song.id);
    return picks;
}

int FirstRunModel::countMemosWithLyrics() const
{
    // Without stems the second lookup answers with an empty list for every memo, even if lines
    // heard earlier are still held.
    const QMap<QString, QList<HeardLine>> &heard = m_links.listener().lyrics();
    const bool stems = m_links.stemsAvailable();
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    return vellory::countMemosWithLyrics(
        m_songs, [this](const Memo &memo) { return m_links.labels(memo); },
        [&](const QString &id) { return stems ? heard.value(id) : QList<HeardLine>{}; });
}

// ---- an import in hand ----------------------------------------------------------------------

void FirstRunModel::holdImport(const QStringList &memoIDs)
{
    if (!m_defaults.boolValue(kFinished) && !m_watchingBuild && m_links.screen() != Screen::songs)
        return; // an import during the first build goes with that build
    // Growing the import keeps the songs snapshot of its first batch, so cancelling goes back to
    // before all of them. With a and b held, a batch of b and c leaves a, b and c.
    if (m_importInHand) {
        for (const QString &id : memoIDs)
            if (!m_importInHand->memoIDs.contains(id))
                m_importInHand->memoIDs.append(id);
        return;
    }
    const SongsModel::Kept kept = m_songs.makeKept();
    m_importInHand = ImportInHand{memoIDs, kept.state, kept.names, kept.handNamed};
}

QCoro::Task<> FirstRunModel::cancelImport(ImportInHand hand)
{
    QPointer<FirstRunModel> self(this);
    // Cleared before the wait below, so memos arriving meanwhile start a new import in hand.
    // `hand` is a copy, so clearing the member does not touch it.
    m_importInHand.reset();
    const QSet<QString> ids(hand.memoIDs.cbegin(), hand.memoIDs.cend());
    const QHash<QString, Memo> &library = m_songs.memos();

    // The sources that came only from this import.
    ImportSources keptSources;
    QList<ImportSource> ownSources;
    for (const ImportSource &source : m_links.importModel().sources()) {
        // A source is this import's own when it has memos in the library and all of them are in
        // the import. With three memos of which two are in the import it is kept, and so is a
        // source with no memos at all.
        const QString prefix = source.prefix();
        bool any = false;
        bool all = true;
        for (auto it = library.cbegin(); it != library.cend(); ++it)
            if (it.key().startsWith(prefix)) {
                any = true;
                all = all && ids.contains(it.key());
            }
        if (any && all)
            ownSources.append(source);
        else
            keptSources.append(source);
    }
    // Collects the memos that need no hiding, because their source goes or their copy reached the
    // Trash. Library lookups are done before takeBack() changes the songs.
    QSet<QString> taken;
    for (const ImportSource &source : ownSources) {
        for (const QString &id : ids)
            if (id.startsWith(source.prefix()))
                taken.insert(id);
        if (source.kind == ImportSource::Kind::dropped)
            trashImportedFiles();
    }
    // This import's own copies go to the Trash; the user's files are never moved.
    for (const QString &id : ids) {
        if (taken.contains(id))
            continue;
        const auto memo = library.constFind(id);
        // A copy that was not moved to the Trash leaves its memo out of `taken`, so it ends up
        // among the hidden ones below.
        if (memo != library.cend() && trashImportedCopy(memo->url))
            taken.insert(id);
    }
    if (!ownSources.isEmpty()) {
        m_links.importModel().replaceSources(keptSources);
        m_links.watchSources();
    }
    // What stays on disk is hidden.
    const QSet<QString> hidden = ids - taken;
    if (!hidden.isEmpty()) {
        const QSet<QString> removed = m_songs.removedIDs() | hidden;
        m_songs.setRemovedIDs(removed);
        // A set has no fixed order, so the ids are sorted to keep the saved file the same for the
        // same memos.
        QStringList sorted(removed.cbegin(), removed.cend());
        sorted.sort();
        saveStateFile(sorted, QStringLiteral("removed.json"));
    }
    m_songs.takeBack(ids, SongsModel::Kept{hand.songsBefore, hand.namesBefore, hand.handNamedBefore});
    m_links.forgetArrivals(ids);
    // The text must stay equal to `kStageImportCancelled` in first_run_model.cpp: goInside()
    // compares against it to leave the went-inside key unset.
    if (m_links.screen() == Screen::sorting)
        goInside(QStringLiteral("import cancelled"));
    // goInside() clears this only when the building screen was up, so it is cleared here for the
    // other screens.
    m_watchingBuild = false;
    appLogger().log("Import cancelled: %{public}ld memos taken out again", qint64(ids.size()));

    co_await m_links.refreshLibrary();
    if (!self)
        co_return;
    // stopBuild() stopped the listener before the import was taken back, so listening for the
    // remaining memos is started again unless it is already under way.
    if (m_links.listener().isIdle())
        m_links.startListening();
    m_links.refreshJunkReasons();
    m_links.showToast(QStringLiteral("Import stopped. Nothing from it was kept."), 4);
}

} // namespace vellory
