#pragma once
// Import sources and dropped files as the app model drives them: the import sheet's flags,
// sources.json and dupes.json, the import run of every library load and refresh, the drop
// queue and intake, and the filing of a drop aimed at a song. Main thread; owned by the app
// model; observed fields tell their signal only when the value really changed, and every one
// of them also tells changed().
#include "analysis/connections/connection.h"
#include "library/memo.h"
#include "model/arrivals/auto_sorted.h"
#include "model/import/drop_files.h"
#include "model/import/import_source.h"
#include "platform/observable.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vellory {

class Clock;
class Defaults;
class SongsModel;
struct WatchedSource;

using SkippedDuplicates = QList<SkippedDuplicate>;
using BestTakeStars = std::pair<std::optional<QStringList>, std::optional<QStringList>>; // starred, taken away

// What the import area reads of the rest of the app and asks it to do; the app model answers.
class ImportLinks
{
public:
    virtual ~ImportLinks() = default;
    // A test's import run and sources in place of the area's own; none when unset.
    virtual std::optional<QList<Memo>> importRunSeam(const QList<Memo> &library, const QSet<QString> &known) = 0;
    virtual std::optional<QList<WatchedSource>> sourcesSeam() = 0;
    // A memo's notes, carried to its new id when its file moved.
    virtual QString memoNotes(const QString &memoID) const = 0;
    virtual void setMemoNotes(const QString &text, const QString &memoID) = 0;
    // The best-take stars, carried for moved files (none without the real Listener).
    virtual BestTakeStars bestTakeStars() = 0;
    virtual void setBestTakeStars(const BestTakeStars &stars) = 0;
    // Counts carried into the next summary line (the arrivals keep them).
    virtual ImportSkips importSkips() const = 0;
    virtual void setImportSkips(const ImportSkips &skips) = 0;
    virtual void showToast(const QString &text, double seconds) = 0;
    virtual void showActionToast(const QString &text, const QUuid &token) = 0;
    // Connections check rounds finished so far; the Listener has nothing left to do.
    virtual int connectionsRound() const = 0;
    virtual bool listenerIdle() const = 0;
    virtual QCoro::Task<QStringList> refreshLibrary(bool waitForIdle, bool dropped, bool imported) = 0;
    virtual QList<Connection> shownConnections() = 0;
    // The strays of the map worked out again after a drop has been heard.
    virtual void refreshStrays() = 0;
    // These memos are named when they are sorted.
    virtual void addPendingAutoNames(const QSet<QString> &memoIDs) = 0;
    // An undone drop's memos leave the good bits.
    virtual void forgetGoodBits(const QStringList &memoIDs) = 0;
    virtual void refreshJunkReasons() = 0;
    // The watched import folders follow the sources.
    virtual void watchSources() = 0;
    // Without a Voice Memos folder the imported recordings open as the library.
    virtual bool hasLibraryFolder() const = 0;
    virtual QCoro::Task<void> openImportedOnly() = 0;
    // The songs screen is up: a drop's turn files it there, on any other screen it is imported.
    virtual bool onSongsScreen() const = 0;
};

class ImportModel : public QObject
{
    Q_OBJECT
public:
    // Reads sources.json and dupes.json (an undecodable file is set aside, starting empty). A
    // folder source that is our data folder or lies inside it is set aside (logged) and saved without.
    // Every argument must outlive the model.
    ImportModel(Clock &clock, Defaults &defaults, SongsModel &songs, ImportLinks &links, QObject *parent = nullptr);

    // Any observed field below changed.
    VELLORY_TELLS_CHANGED
    Q_SIGNAL void changed();

    VELLORY_OBSERVED(ImportSources, sources, setSources)
    VELLORY_OBSERVED(SkippedDuplicates, skippedDuplicates, setSkippedDuplicates)
    VELLORY_OBSERVED(bool, showingImport, setShowingImport, false)
    // The import sheet stands in place of the Settings window's Import page.
    VELLORY_OBSERVED(bool, importInSettings, setImportInSettings, false)

public:
    // Puts the import sheet away, over the main window or in Settings.
    void closeImport();
    // Counts carried into the next summary line.
    bool quietDuplicates() const { return m_quietDuplicates; }
    const std::optional<QUuid> &dropTarget() const { return m_dropTarget; }
    bool dropRunning() const { return m_dropRunning; }
    // The copies the latest drop made, inside the Imported folder ("/Demos/a.m4a").
    const QStringList &lastDropAdded() const { return m_lastDropAdded; }
    // Limits of the archives a drop unpacks.
    void setZipLimits(const ZipLimits &limits) { m_zipLimits = limits; }

    // Appends a source and saves sources.json.
    void addSource(const ImportSource &source);
    // Puts these sources in place of all and saves sources.json (the launch's clean-up).
    void replaceSources(const ImportSources &sources);
    // The one "Dropped files" source, made and saved when missing.
    ImportSource ensureDroppedSource();
    std::optional<ImportSource> droppedSource() const;

    // The import run of a load or refresh: the imported memos that belong in the library
    // (known ones first, then the new ones the duplicate check kept). `library` is the Voice
    // Memos read. A test's readImportSources stands in when set.
    QCoro::Task<QList<Memo>> scanImportSources(QList<Memo> library, QSet<QString> known);
    // Import sources as watching and the safety net see them (a test's `sources` when set).
    QList<WatchedSource> watchedSources();

    // Drops are taken one after another in the order they were let go; `target` is the song
    // (or Loose ideas) aimed at. When its turn comes, a drop on the songs screen goes through
    // the intake, on any other screen through importDroppedFiles.
    QCoro::Task<void> takeDrop(QStringList paths, std::optional<QUuid> target);
    // The whole road of one drop; ends once the refresh is done. The wait for listening
    // and the closing lines run on as their own task.
    QCoro::Task<void> takeInDrop(QStringList paths);
    // New memos of a drop into the target song (or left in Loose ideas), one undo step.
    void fileDroppedMemos(const QStringList &memoIDs, const QUuid &target);
    // Dropped files already here: brought back when removed, filed into the target song.
    // Gives how many were dealt with.
    int fileAlreadyHere(const QStringList &memoIDs, const std::optional<QUuid> &target);

    // ---- managing sources (import_model_sources.cpp) ----
    // Adds a folder source and brings its recordings in. A folder that cannot be
    // bookmarked, or our own data folder or one inside it, is not added: logged and told.
    QCoro::Task<bool> addImportFolder(QString folder, QString name, bool watching);
    // Takes a source out (the dropped-files source empties the Imported folder into the
    // trash); its own folder is never touched. The refresh runs on its own.
    void removeImportSource(const QUuid &id);
    // Reads the library again after the sources changed.
    QCoro::Task<void> refreshFromSources(bool imported);
    struct FolderCount
    {
        int found = 0;
        int alreadyHere = 0;
    };
    // What a folder offered for import holds, and how much of it is here already.
    QCoro::Task<FolderCount> countFolder(QString folder, QString name, std::shared_ptr<ScanCount> count);
    // Files dropped on the import sheet, or on the window away from the songs screen.
    QCoro::Task<void> importDroppedFiles(QStringList paths);
    // The user says a set-aside recording is no duplicate.
    void bringInSkipped(const SkippedDuplicate &row);

    // The refresh of a drop: which new ids go to the target instead of the usual intake.
    QStringList droppedOntoTarget(const QStringList &newIDs) const;
    bool dropHasTarget() const;

private:
    // The copy of dropped files into the Imported folder, on a worker, and the dropped-files
    // source made when missing; nothing when the model went meanwhile.
    QCoro::Task<std::optional<DropFiles::CopyResult>> copyDrop(QStringList paths);
    void saveSources();
    // Copies of a drop that the import run found to hold the very bytes of a recording already
    // here go back out of the Imported folder, with their rows: no second copy is kept. One set
    // aside for the same sound in other bytes stays, to be brought in after all if the user says.
    QCoro::Task<void> removeCopiesAlreadyHere(QStringList added);
    void showAddedToast(const QString &place, const QUuid &token);
    QCoro::Task<void> closeDrop(QSet<QString> newMemos, bool waitForRound, int roundBefore, int stillHere,
                                int passedOver);

    Clock &m_clock;
    Defaults &m_defaults;
    SongsModel &m_songs;
    ImportLinks &m_links;
    bool m_quietDuplicates = false;
    // The folder source addImportFolder is bringing in, while its refresh runs.
    std::optional<QUuid> m_adding;
    std::optional<QUuid> m_dropTarget;
    bool m_dropRunning = false;
    QList<std::pair<QStringList, std::optional<QUuid>>> m_dropQueue;
    ZipLimits m_zipLimits;
    QStringList m_lastDropAdded;
};

// Moves every top-level entry of the Imported folder to the trash; the folder stays. Only
// what we copied in: nothing when the Imported folder is a link, and a link in it stays.
void trashImportedFiles();
// Moves the file at `path`, a copy of ours inside the Imported folder, to the trash: only a
// regular file reached from the Imported folder without a link. True when it was moved.
bool trashImportedCopy(const QString &path);
// Regular files below `folder` (hidden ones left out) that are not recordings by name.
int countNotAudio(const QString &folder);
// A saved picker place unless it is empty or inside an app container, else `home`.
QString placeOrHome(const std::optional<QString> &saved, const QString &home);
// Where the file picker opens: the saved place, else the real home folder.
QString importPickerStart(const std::optional<QString> &saved);
// Downloads unless it holds only hidden names (or nothing); then Desktop.
QString guessPickerFolder(const QString &home,
                          const std::function<std::optional<QStringList>(const QString &)> &list = {});
bool pickerPlaceExamplesHold();
// The import screen's ways in, in the order its tiles show them.
const QStringList &importWaysIn();
// The ways in and their order, where A folder's picker opens, and the web addresses and app
// line of the card for a cloud service that is not on this computer.
bool fourWaysInExamplesHold();

} // namespace vellory
