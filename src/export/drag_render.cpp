/*
 * Renders the memos of a drag to WAV files on a worker thread and keeps the app-wide state of
 * drags. A DragRender is made, started once, and then asked for its files; a mutex and a condition
 * variable join the worker to whoever waits. Finished copies are recorded in the ready table, so a
 * later drag of the same items can skip the render. The folder bookkeeping decides when an earlier
 * drag's folder may be removed: not while the ready table points into it, its drag is still on, or
 * a receiver read it recently.
 */
#include "export/drag_render.h"

#include "export/wav_writer.h"
#include "export/write_guard.h"
#include "platform/file_mask.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "platform/work_pool.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <chrono>
#include <sys/stat.h>

namespace vellory {

std::shared_ptr<DragRender> DragRender::make(QList<Entry> entries, const std::optional<QString> &subfolder)
{
    const QString base = tempItemPath(QStringLiteral("Vellory-drag-"));
    // Registering the new folder may remove the previous drag's folder, so this runs for each new
    // drag, while makeIn alone leaves the bookkeeping untouched.
    keepTempFolder(base, QStringLiteral("drag"));
    return makeIn(base, std::move(entries), subfolder);
}

std::shared_ptr<DragRender> DragRender::makeIn(const QString &base, QList<Entry> entries, const std::optional<QString> &subfolder)
{
    std::shared_ptr<DragRender> job(new DragRender());
    job->m_base = base;
    job->m_folder = subfolder ? job->m_base + QLatin1Char('/') + *subfolder : job->m_base;
    QSet<QString> taken;
    for (Entry &e : entries) {
        // Names are compared in lower case, so two files cannot collide where case is ignored.
        // "Take", "take", "Take 2" become "Take", "take 2", "Take 2 2": the third finds its own
        // name already taken by the second.
        const QString given = e.fileName;
        QString name = given;
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = given + QLatin1Char(' ') + QString::number(n);
        taken.insert(given.toLower());
        taken.insert(name.toLower());
        e.fileName = name;
    }
    job->m_entries = std::move(entries);
    return job;
}

void DragRender::start()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_started)
            return;
        m_started = true;
        // With nothing to render no worker is started, so the job must be marked finished here or
        // wait() would run to its time-out.
        if (m_entries.isEmpty()) {
            m_finished = true;
            m_done.notify_all();
            return;
        }
    }
    // The worker holds its own reference, so the job lives until run() ends even when the drag
    // object is gone.
    std::shared_ptr<DragRender> self = shared_from_this();
    workPool().start([self] { self->run(); });
}

void DragRender::run()
{
    QElapsedTimer timer;
    // Without a folder the loop still logs each entry and the job still finishes, so waiters wake
    // and find no files.
    timer.start();
    // Without a private temporary folder there is nowhere safe to render.
    const bool place = !m_base.isEmpty() && QDir().mkpath(m_folder);
    // A song's folder is handed over as it is: made as the user's mask makes folders. The
    // private temporary folder above keeps it from anyone else meanwhile.
    if (place && m_folder != m_base)
        ::chmod(QFile::encodeName(m_folder).constData(), userFolderMode());
    for (const Entry &e : m_entries) {
        if (!place) {
            appLogger().error("Drag WAV failed: %{public}s", QStringLiteral("no private temporary folder"));
            continue;
        }
        const QString target = m_folder + QLatin1Char('/') + e.fileName + QStringLiteral(".wav");
        // The slow write runs without the lock, which is taken only to record the result. file()
        // can therefore answer for finished memos while later ones are still being written.
        const Status done = WavWriter::write(e.source, std::nullopt, target, e.metadata);
        if (done) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_files.insert(e.memoID, target);
        } else {
            appLogger().error("Drag WAV failed: %{public}s", done.error());
        }
    }
    // The flag is set under the lock that wait() checks it with; otherwise a waiter could miss the
    // wake-up between its check and its sleep.
    std::lock_guard<std::mutex> hold(m_lock);
    m_took = double(timer.nsecsElapsed()) / 1e9;
    m_finished = true;
    m_done.notify_all();
}

bool DragRender::wait(int timeoutMs) const
{
    std::unique_lock<std::mutex> hold(m_lock);
    // Gives true once finished and false on a time-out. The condition is checked again after each
    // wake-up, so a stray one does not end the wait.
    return m_done.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; });
}

bool DragRender::finished() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_finished;
}

double DragRender::took() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_took;
}

// Tells where the memo's file will go, whether or not it has been written; file() answers only for
// written ones. It needs no lock because the entries are settled in makeIn, before the worker
// starts.
std::optional<QString> DragRender::plannedPath(const QString &memoID) const
{
    for (const Entry &e : m_entries) {
        if (e.memoID == memoID)
            return m_folder + QLatin1Char('/') + e.fileName + QStringLiteral(".wav");
    }
    return std::nullopt;
}

std::optional<QString> DragRender::file(const QString &memoID) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_files.constFind(memoID);
    if (it == m_files.constEnd())
        return std::nullopt;
    return *it;
}

// The name is part of the key, so a renamed memo or song is rendered anew. The order of a song's
// ids counts too: "a,b" and "b,a" are different keys.
QString readyDragKey(const DragKind &kind)
{
    if (kind.isMemo())
        return QStringLiteral("memo|") + kind.memoID() + QLatin1Char('|') + kind.name;
    return QStringLiteral("song|") + kind.name + QLatin1Char('|') + std::get<QStringList>(kind.what).join(QLatin1Char(','));
}

namespace {
bool g_dragOutActive = false;
QStringList g_currentRefs;

struct FolderUse
{
    // ended is set when the drag is over. lastRead is the clock's time in milliseconds when files
    // were last handed out, and 0 means not yet.
    bool ended = false;
    qint64 lastRead = 0;
};
// Guards the two folder maps below, which are reached from several functions here.
std::mutex g_foldersLock;
QMap<QString, QString> g_tempFolders;    // kind → folder
QMap<QString, FolderUse> g_folderUse;    // drag folder → its use
// Replaceable through setDragFolderClock, so the quiet time can be passed without real waiting.
std::function<qint64()> g_nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
} // namespace

int g_dragOutsBegun = 0;

bool dragOutActive() { return g_dragOutActive; }
int dragOutsBegun() { return g_dragOutsBegun; }
void setDragOutActive(bool active)
{
    // Only the change from idle to active counts as a new drag; setting it active twice adds one.
    // Starting keeps refs that were set beforehand, while ending clears them.
    if (active && !g_dragOutActive)
        ++g_dragOutsBegun;
    g_dragOutActive = active;
    if (!active)
        g_currentRefs.clear();
}

namespace {
std::optional<QUuid> g_draggedSnippet;
std::optional<LastMemoDrag> g_lastMemoDrag;
} // namespace

std::optional<QUuid> draggedSnippetID() { return g_draggedSnippet; }
void setDraggedSnippetID(const std::optional<QUuid> &id) { g_draggedSnippet = id; }
const std::optional<LastMemoDrag> &lastMemoDrag() { return g_lastMemoDrag; }
void setLastMemoDrag(const std::optional<LastMemoDrag> &drag) { g_lastMemoDrag = drag; }

QStringList currentDragRefs() { return g_dragOutActive ? g_currentRefs : QStringList(); }
void setCurrentDragRefs(const QStringList &refs) { g_currentRefs = refs; }

namespace {
std::function<void(const QString &)> &dragMessageHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}
} // namespace

void setDragMessageHook(std::function<void(const QString &)> hook) { dragMessageHook() = std::move(hook); }

void postDragMessage(const QString &text)
{
    // Queued to the application object's thread, so the hook runs from the event loop and not
    // inside the caller, which may be in the middle of handing over files. The hook is looked up
    // on delivery, so one that was cleared meanwhile is not called.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [text] {
            if (dragMessageHook())
                dragMessageHook()(text);
        },
        Qt::QueuedConnection);
}

QMap<QString, QString> &readyDrags()
{
    static QMap<QString, QString> table;
    return table;
}

void recordReadyDrags(const QList<DragKind> &kinds, const DragRender &render)
{
    for (const DragKind &kind : kinds) {
        // A song is recorded by its folder without a check that it exists; readyCopies checks that
        // later. A memo without a copy gets no entry, and an older entry under its key stays.
        if (!kind.isMemo()) {
            readyDrags().insert(readyDragKey(kind), render.folder());
        } else if (auto copy = render.file(kind.memoID())) {
            readyDrags().insert(readyDragKey(kind), *copy);
        }
    }
}

bool readyDragInside(const QString &folder)
{
    for (const QString &path : std::as_const(readyDrags())) {
        if (isInsideAny(path, {folder}))
            return true;
    }
    return false;
}

std::optional<QStringList> readyCopies(const QList<DragKind> &kinds)
{
    QStringList out;
    for (const DragKind &kind : kinds) {
        const QString path = readyDrags().value(readyDragKey(kind));
        // All or nothing: one missing copy gives none for the whole drag, so the result has one
        // path per kind, in the same order, as DragMimeData::files() expects. An empty list of
        // kinds also gives none.
        if (path.isEmpty() || !QFileInfo::exists(path))
            return std::nullopt;
        out << path;
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

void keepTempFolder(const QString &folder, const QString &kind)
{
    QString previous;
    FolderUse use;
    bool tracked = false;
    {
        std::lock_guard<std::mutex> hold(g_foldersLock);
        previous = g_tempFolders.value(kind);
        g_tempFolders.insert(kind, folder);
        // Only drag folders have their use tracked. A previous folder of another kind is kept only
        // if it is the same folder or holds a ready copy.
        if (kind == QLatin1String("drag")) {
            g_folderUse.insert(folder, FolderUse{});
            if (g_folderUse.contains(previous)) {
                use = g_folderUse.value(previous);
                tracked = true;
            }
        }
    }
    // The ready table must be asked before removal, or a repeated drag would lose the copies it
    // could hand out again.
    if (previous.isEmpty() || previous == folder || readyDragInside(previous))
        return;
    // A folder whose drag ended without its files being asked for has lastRead 0, so with the
    // normal clock it counts as quiet at once.
    if (tracked && (!use.ended || g_nowMs() - use.lastRead < kDragFolderQuietMs))
        return; // a receiver may still be copying from it: left for the launch clean-up
    {
        std::lock_guard<std::mutex> hold(g_foldersLock);
        g_folderUse.remove(previous);
    }
    // The lock is released before this, so removing a large tree does not hold up other folder
    // bookkeeping.
    removeTreeNoFollow(previous);
}

void dragFolderEnded(const QString &folder)
{
    std::lock_guard<std::mutex> hold(g_foldersLock);
    for (auto it = g_folderUse.begin(); it != g_folderUse.end(); ++it) {
        // The added slash lets a song's subfolder match its drag folder but keeps "/tmp/a" from
        // matching "/tmp/ab".
        if (folder == it.key() || folder.startsWith(it.key() + QLatin1Char('/')))
            it->ended = true;
    }
}

void dragFolderRead(const QString &folder)
{
    std::lock_guard<std::mutex> hold(g_foldersLock);
    for (auto it = g_folderUse.begin(); it != g_folderUse.end(); ++it) {
        // Each hand-over restarts the quiet time, so a receiver that asks again keeps the folder
        // longer.
        if (folder == it.key() || folder.startsWith(it.key() + QLatin1Char('/')))
            it->lastRead = g_nowMs();
    }
}

void setDragFolderClock(std::function<qint64()> nowMs) { g_nowMs = std::move(nowMs); }

} // namespace vellory
