// Adding, removing and counting import sources; files dropped on the import sheet; a
// set-aside recording brought in after all; where the file picker opens.
#include "model/import/import_model.h"

#include "model/import/cloud_service.h"
#include "model/import/import_duplicates.h"
#include "model/import/import_scan.h"
#include "model/import/import_texts.h"
#include "model/pool_job.h"
#include "platform/bookmark.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "platform/trash.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellory {

// The arguments are taken by value because the coroutine outlives the call and still needs them
// after it suspends. A refused or unopenable folder shows a toast and answers false before a
// source is made.
QCoro::Task<bool> ImportModel::addImportFolder(QString folder, QString name, bool watching)
{
    if (liesInOwnDataFolder(folder)) {
        appLogger().error("Import: not adding %{public}s: it is the app's own folder", folder);
        m_links.showToast(ownFolderRefusedLine(), 3);
        co_return false;
    }
    const Result<Bookmark> mark = Bookmark::create(folder);
    if (!mark) {
        appLogger().error("Import: could not add %{public}s: %{public}s", folder, mark.error());
        m_links.showToast(QStringLiteral("I couldn't open that folder. Try another one."), 3);
        co_return false;
    }
    // From here on the source counts as added, so every later exit answers true, including the one
    // where the model has gone.
    ImportSource source;
    source.id = QUuid::createUuid();
    source.kind = ImportSource::Kind::folder;
    source.name = name;
    source.bookmark = mark->data();
    source.watching = watching;
    source.added = m_clock.now();
    addSource(source);
    m_links.watchSources();
    // The skips shown while the refresh runs: zero in the first place, the files without an
    // importable extension in the second. They are cleared again once it ends.
    m_links.setImportSkips({0, countNotAudio(folder)});
    m_adding = source.id;
    // The model may be destroyed while the refresh is awaited. The guard must be tested before
    // m_adding or m_links is touched again.
    QPointer<ImportModel> self(this);
    co_await refreshFromSources(true);
    if (!self)
        co_return true;
    m_adding.reset();
    m_links.setImportSkips({});
    co_return true;
}

// Rebuilds the list without the given id. A folder source loses just its entry and its recordings
// stay where they are, while the dropped source also has its copies moved to the Trash. An unknown
// id leaves the list as it was, though it is still saved and refreshed.
void ImportModel::removeImportSource(const QUuid &id)
{
    ImportSources kept;
    for (const ImportSource &source : m_sources) {
        if (source.id != id)
            kept.append(source);
        else if (source.kind == ImportSource::Kind::dropped)
            trashImportedFiles();
    }
    setSources(kept);
    saveSources();
    m_links.watchSources();
    // The task is not awaited: a QCoro task starts at once and runs on by itself, so this method
    // returns before the refresh has finished.
    refreshFromSources(false);
}

// Sources can be in use with no library folder chosen. There is then no library to refresh, and
// the imported memos are opened by themselves.
QCoro::Task<void> ImportModel::refreshFromSources(bool imported)
{
    if (!m_links.hasLibraryFolder()) {
        co_await m_links.openImportedOnly();
        co_return;
    }
    co_await m_links.refreshLibrary(true, false, imported);
}

// Previews a folder without adding it: the source made here exists to give the scan an id and a
// name, and is never stored. The caller keeps its own share of `count` and can read it while the
// scan is still running.
QCoro::Task<ImportModel::FolderCount> ImportModel::countFolder(QString folder, QString name,
                                                               std::shared_ptr<ScanCount> count)
{
    ImportSource source;
    source.id = QUuid::createUuid();
    source.name = name;
    source.added = m_clock.now();
    const QList<Memo> held = m_songs.memos().values();
    // The job works on copies and never touches the model, so it may run on a pool thread and even
    // outlast the model. A folder that cannot be listed comes out as 0 found and 0 already here.
    auto job = poolJob([folder, source, count, held, now = source.added] {
        const QList<Memo> listed = scanImportFolder(folder, source, count.get(), nullptr, now).value_or(QList<Memo>{});
        // Only what an import would judge: a file that cannot be timed is never brought in,
        // so it is never already here either.
        QList<Memo> timed = listed;
        // Works on a copy of the list, since the untimed files must still be part of the total
        // returned below.
        timed.removeIf([](const Memo &memo) { return !memo.duration; });
        DigestCache digests;
        const DuplicateResult judged = findDuplicates(timed, held, {}, &digests);
        // Copies inside the folder are set aside too, but only those matching a memo the
        // library holds are already here: three equal files into an empty library bring one in.
        QSet<QString> heldIDs;
        for (const Memo &memo : held)
            heldIDs.insert(memo.id);
        const auto alreadyHere = std::count_if(judged.skipped.cbegin(), judged.skipped.cend(),
                                               [&](const SkippedDuplicate &row) { return heldIDs.contains(row.keptID); });
        // With five recordings listed, one of them untimed and two matching held memos, this gives
        // 5 and 2.
        return FolderCount{int(listed.size()), int(alreadyHere)};
    });
    co_return co_await job;
}

// Copies the files first, then refreshes so the copies are listed, then deals with those the
// library already had, and speaks last. Each wait may outlive the model, so the guard is tested
// after every one of them.
QCoro::Task<void> ImportModel::importDroppedFiles(QStringList paths)
{
    QPointer<ImportModel> self(this);
    auto copying = copyDrop(std::move(paths));
    const std::optional<DropFiles::CopyResult> copied = co_await copying;
    // No copy result means there is nothing to refresh or report, and the drop ends without a
    // toast.
    if (!self || !copied)
        co_return;
    const DropFiles::CopyResult &copy = *copied;
    m_links.setImportSkips({});
    co_await refreshFromSources(true);
    if (!self)
        co_return;
    auto removing = removeCopiesAlreadyHere(copy.added);
    co_await removing;
    if (!self)
        co_return;
    // Trouble with the Imported folder comes first and replaces the summary. The summary is for a
    // drop that brought nothing: two unusable files and one link give zero added, zero already
    // here and one link. If even one recording was added or already here, no toast is shown from
    // this method.
    if (copy.imported != DropFiles::ImportedTrouble::none) {
        const QString text = DropFiles::importedTroubleLine(copy.imported);
        m_links.showToast(text, DropFiles::kImportedTroubleSeconds);
        appLogger().log("Drop toast: %{public}s", text);
    } else if (copy.added.isEmpty() && copy.alreadyHere == 0 && (!copy.passedOver.isEmpty() || !copy.links.isEmpty())) {
        const PassedOverSplit split = splitPassedOver(copy.passedOver);
        m_links.showToast(importSummaryLine(0, 0, split.notAudio, split.unreadable, int(copy.links.size())), 3);
    }
}

// Moves the memo from the skipped records to the list of those judged not to be duplicates. A
// dupes.json that is missing or cannot be loaded is treated as empty, so the choice is still
// recorded.
void ImportModel::bringInSkipped(const SkippedDuplicate &row)
{
    DupesFile dupes = loadStateFile<DupesFile>(QStringLiteral("dupes.json")).value_or(DupesFile{});
    dupes.skipped.remove(row.memoID);
    // Bringing the same row in twice must not list its id twice.
    if (!dupes.notDuplicate.contains(row.memoID))
        dupes.notDuplicate.append(row.memoID);
    saveStateFile(dupes, QStringLiteral("dupes.json"));
    // The rows come from a map keyed by memo id, so they are handed on in id order.
    setSkippedDuplicates(dupes.skipped.values());
    m_links.setImportSkips({});
    refreshFromSources(true);
}

namespace {

// The Imported folder, opened as a real folder of ours and never through a link; -1 when it
// is not there, or is anything else (logged: what it leads to was never copied in by us).
int openOwnImported(const QString &imported)
{
    const int fd = DropFiles::openImportedFolder(imported);
    // errno still belongs to the open above, so no other call may come between. A folder that does
    // not exist is ordinary and is not logged.
    if (fd < 0 && errno != ENOENT)
        appLogger().error("Not moving anything of the Imported folder to the Trash: it is no folder of ours");
    return fd;
}

void leftALink(const QString &name)
{
    appLogger().error("Left %{public}s in the Imported folder: a link is never moved to the Trash", name);
}

} // namespace

// Empties the Imported folder entry by entry and leaves the folder itself. A subfolder is handed
// to the Trash whole. One entry that fails is logged and the rest still go.
void trashImportedFiles()
{
    const QString imported = importedFolderPath();
    const int fd = openOwnImported(imported);
    if (fd < 0)
        return;
    // Our own Trash move: the system one drops items in the working folder when the Trash
    // folder is not one.
    for (const QByteArray &name : namesInFolder(fd).value_or(std::vector<QByteArray>())) {
        const QString entry = QFile::decodeName(name);
        struct stat st;
        // Asks about the entry itself rather than what it leads to; without the flag a link would
        // look like its target and the test below would never see one. The raw bytes of the name
        // are used, so the question is about exactly the name on disk.
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Only what we copied in goes: a link (never one of ours) stays, and what it leads to.
        if (S_ISLNK(st.st_mode))
            leftALink(entry);
        else if (!moveToTrash(imported + QLatin1Char('/') + entry))
            appLogger().error("Could not move an imported copy to the Trash: %{public}s", entry);
    }
    ::close(fd);
}

// Moves one copy to the Trash and answers true when it went. The path must lie below the Imported
// folder, and a missing file, a folder or a link answers false.
bool trashImportedCopy(const QString &path)
{
    const QString imported = QDir::cleanPath(importedFolderPath());
    const QString clean = QDir::cleanPath(path);
    // Both paths are cleaned first, so a path that climbs out with ".." no longer matches. The
    // slash keeps a neighbour such as "Imported2/a" from passing as "Imported".
    if (!clean.startsWith(imported + QLatin1Char('/')))
        return false;
    int fd = openOwnImported(imported);
    // "Imported/A/b.m4a" gives the parts "A" and "b.m4a". The loop opens "A" and leaves the last
    // part for the stat; a file directly in the folder skips the loop.
    const QStringList parts = clean.mid(imported.size() + 1).split(QLatin1Char('/'));
    // Each folder on the way down opened without following a link, then the file itself.
    for (qsizetype i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
        const int below = ::openat(fd, QFile::encodeName(parts[i]).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Opening a link this way fails with one or the other code, depending on the system. errno
        // has to be read before close, which may change it.
        if (below < 0 && (errno == ELOOP || errno == ENOTDIR))
            leftALink(parts[i]);
        ::close(fd);
        // The parent is already closed, so one descriptor at most is held. A failed open stores -1
        // here, which ends the loop with nothing left to close.
        fd = below;
    }
    if (fd < 0)
        return false;
    struct stat st;
    const bool there = ::fstatat(fd, QFile::encodeName(parts.last()).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(fd);
    if (there && S_ISLNK(st.st_mode))
        leftALink(parts.last());
    // The order matters: `st` is filled in only when the stat succeeded, and the move is tried
    // only for a regular file.
    return there && S_ISREG(st.st_mode) && moveToTrash(clean);
}

// Counts the files that an import of this folder would pass by because of their extension. Links
// are left out of the count, and the visitor never stops the walk early.
int countNotAudio(const QString &folder)
{
    int count = 0;
    walkImportFolder(folder, [&](const QString &path, const QFileInfo &info) {
        if (!info.isSymLink() && !hasImportableExtension(path))
            ++count;
        return true;
    });
    return count;
}

// A saved place inside an app container is turned down like a missing or empty one. The test is on
// the text alone: whether the folder still exists is not looked at.
QString placeOrHome(const std::optional<QString> &saved, const QString &home)
{
    if (saved && !saved->isEmpty() && !saved->contains(QLatin1String("/Library/Containers/")))
        return *saved;
    return home;
}

QString importPickerStart(const std::optional<QString> &saved)
{
    return placeOrHome(saved, realHomeFolder());
}

// Chooses Downloads when it holds at least one visible entry, and Desktop when it is empty or has
// just dot files. `list` stands in for the disk in the self-checks; an empty function reads the
// real folder.
QString guessPickerFolder(const QString &home, const std::function<std::optional<QStringList>(const QString &)> &list)
{
    const QString downloads = home + QStringLiteral("/Downloads");
    std::optional<QStringList> names;
    if (list)
        names = list(downloads);
    else if (QFileInfo(downloads).isDir())
        names = QDir(downloads).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // No listing is not the same as an empty one: with nothing known about Downloads it stays the
    // choice.
    if (!names)
        return downloads;
    for (const QString &name : *names)
        if (!name.startsWith(QLatin1Char('.')))
            return downloads;
    return home + QStringLiteral("/Desktop");
}

// Runs the rules above on fixed paths, so it needs no such folders on disk. The one real value is
// the home folder, which must be absolute and outside an app container.
bool pickerPlaceExamplesHold()
{
    const QString home = QStringLiteral("/home/someone");
    const QString real = realHomeFolder();
    return placeOrHome(std::nullopt, home) == home &&
           placeOrHome(QStringLiteral("/home/someone/Music/Demos"), home) == QLatin1String("/home/someone/Music/Demos") &&
           placeOrHome(QStringLiteral("/home/someone/Library/Containers/local.vellory.Vellory/Data/Documents"), home) ==
               home &&
           placeOrHome(QString(), home) == home && real.startsWith(QLatin1Char('/')) &&
           !real.contains(QLatin1String("/Library/Containers/")) &&
           guessPickerFolder(home, [](const QString &) { return QStringList{QStringLiteral(".DS_Store")}; }) ==
               QLatin1String("/home/someone/Desktop") &&
           guessPickerFolder(home, [](const QString &) { return std::nullopt; }) ==
               QLatin1String("/home/someone/Downloads") &&
           guessPickerFolder(home, [](const QString &) { return QStringList{QStringLiteral("song.m4a")}; }) ==
               QLatin1String("/home/someone/Downloads");
}

// Built on first use and kept until the program ends, so callers may hold the reference. The order
// is part of the contract: the check below compares the whole list.
const QStringList &importWaysIn()
{
    static const QStringList ways{QStringLiteral("Voice Memos"), QStringLiteral("A folder"), QStringLiteral("Google Drive"),
                                  QStringLiteral("Dropbox")};
    return ways;
}

bool fourWaysInExamplesHold()
{
    if (importWaysIn() != QStringList{"Voice Memos", "A folder", "Google Drive", "Dropbox"})
        return false;
    const QString home = QStringLiteral("/home/someone");
    // Feeds a made-up listing to the folder guess and keeps the last part of its answer:
    // "/home/someone/Desktop" becomes "Desktop".
    const auto lastPart = [&](std::optional<QStringList> listing) {
        return QFileInfo(guessPickerFolder(home, [&](const QString &) { return listing; })).fileName();
    };
    if (lastPart(QStringList{QStringLiteral("a.m4a")}) != QLatin1String("Downloads") ||
        lastPart(QStringList{QStringLiteral(".DS_Store")}) != QLatin1String("Desktop") ||
        lastPart(std::nullopt) != QLatin1String("Downloads"))
        return false;
    // The expected host and sentence for each service. The sentences are compared word for word,
    // so a change of wording must be made here as well.
    const struct
    {
        CloudService service;
        const char *host;
        const char *appLine;
    } services[] = {
        {{CloudService::googleDrive}, "drive.google.com",
         "Or get the Google Drive desktop app and Vellory can read the folder itself."},
        {{CloudService::dropbox}, "www.dropbox.com", "Or get the Dropbox desktop app and Vellory can read the folder itself."},
    };
    for (const auto &s : services) {
        const QUrl web = s.service.webURL();
        if (!web.isValid() || web.host() != QLatin1String(s.host))
            return false;
    }
    for (const auto &s : services)
        if (s.service.appLine() != QLatin1String(s.appLine))
            return false;
    return true;
}

} // namespace vellory
