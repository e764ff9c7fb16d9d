#pragma once
// Import sources and dropped files as the app model drives them: sources.json and
// dupes.json, the import run of every library load and refresh, the drop queue and intake,
// and the filing of a drop aimed at a song. Main thread; owned by the app model.
#include "library/memo.h"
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

namespace vellory {

class AppModel;

using SkippedDuplicates = QList<SkippedDuplicate>;

class ImportModel : public QObject
{
    Q_OBJECT
public:
    // What other parts supply; each is optional and does nothing when unset.
    struct Hooks
    {
        // The strays of the map worked out again after a drop has been heard.
        std::function<void()> refreshStrays;
        // The best-take stars (starred, taken away) and their store.
        std::function<std::pair<std::optional<QStringList>, std::optional<QStringList>>()> bestTakeStars;
        std::function<void(const std::optional<QStringList> &, const std::optional<QStringList> &)> setBestTakeStars;
    };

    // Reads sources.json and dupes.json (an undecodable file is set aside, starting empty).
    explicit ImportModel(AppModel &app, QObject *parent = nullptr);

    VELLORY_OBSERVED(ImportSources, sources, setSources)
    VELLORY_OBSERVED(SkippedDuplicates, skippedDuplicates, setSkippedDuplicates)

public:
    Hooks &hooks() { return m_hooks; }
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

    // The import run: the imported memos that belong in the library (known ones first, then
    // the new ones the duplicate check kept). `library` is the Voice Memos read.
    QCoro::Task<QList<Memo>> scanImportSources(QList<Memo> library, QSet<QString> known);

    // Drops are taken one after another; `target` is the song (or Loose ideas) aimed at.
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
    // bookmarked is not added: logged and told.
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
    void showAddedToast(const QString &place, const QUuid &token);
    QCoro::Task<void> closeDrop(QSet<QString> newMemos, bool waitForRound, int roundBefore, int stillHere,
                                int passedOver);

    AppModel &m_app;
    Hooks m_hooks;
    bool m_quietDuplicates = false;
    std::optional<QUuid> m_dropTarget;
    bool m_dropRunning = false;
    QList<std::pair<QStringList, std::optional<QUuid>>> m_dropQueue;
    ZipLimits m_zipLimits;
    QStringList m_lastDropAdded;
};

// Moves every top-level entry of the Imported folder to the trash; the folder stays.
void trashImportedFiles();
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

} // namespace vellory
