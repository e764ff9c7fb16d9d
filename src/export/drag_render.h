#pragma once
// The render job behind one memo or song drag: WAV copies of the dragged memos, with their
// details, in a fresh "Vellory-drag-" folder of the private temporary folder. Made without
// touching the disk; rendered at most once, entry after entry, on the pool.
#include "export/export_metadata.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace vellory {

class DragRender : public std::enable_shared_from_this<DragRender>
{
public:
    struct Entry
    {
        QString memoID;
        QString source;
        QString fileName; // without extension; unique in its job (letter case ignored)
        ExportMetadata metadata;
    };

    // Registers the new folder under "drag" (see keepTempFolder).
    static std::shared_ptr<DragRender> make(QList<Entry> entries, const std::optional<QString> &subfolder = std::nullopt);
    // Renders into `base` (made by the render) instead, kept by whoever gave it: a check's own
    // scratch, never registered as the app's drag folder.
    static std::shared_ptr<DragRender> makeIn(const QString &base, QList<Entry> entries,
                                              const std::optional<QString> &subfolder = std::nullopt);

    const QString &folder() const { return m_folder; }
    const QString &baseFolder() const { return m_base; }
    const QList<Entry> &entries() const { return m_entries; }

    // Starts the render once; returns at once; any thread.
    void start();
    // Waits for every entry to be tried; false when `timeoutMs` passed first.
    bool wait(int timeoutMs) const;
    bool finished() const;
    // folder/fileName.wav of the first entry with the id, rendered or not.
    std::optional<QString> plannedPath(const QString &memoID) const;
    // The finished copy, or none.
    std::optional<QString> file(const QString &memoID) const;

    // Seconds the render took (tests and benchmarks).
    double took() const;

private:
    DragRender() = default;
    void run();

    QString m_base, m_folder;
    QList<Entry> m_entries;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_done;
    bool m_started = false, m_finished = false;
    QMap<QString, QString> m_files;
    double m_took = 0;
};

// One dragging item: a memo (its id) or a song (its memo ids, in song order).
struct DragKind
{
    std::variant<QString, QStringList> what;
    QString name;

    bool isMemo() const { return std::holds_alternative<QString>(what); }
    QString memoID() const { return isMemo() ? std::get<QString>(what) : QString(); }
};

// "memo|<id>|<name>" or "song|<name>|<id>,<id>…".
QString readyDragKey(const DragKind &kind);

// ---- process-wide drag state (main thread) -------------------------------------------------

// A drag out of the app is under way (memo, song or stretch).
bool dragOutActive();
void setDragOutActive(bool active);
// How many drags out have begun since launch: a drag that began and ended between two looks
// still counts (on a display whose drag loop returns at once).
int dragOutsBegun();

// The memo refs ("memo:<id>") of the drag under way. Only while a drag out is active, so an
// unrelated drop later never takes the last drag's memos.
QStringList currentDragRefs();
void setCurrentDragRefs(const QStringList &refs);

// The snippet whose card is being dragged, for as long as that drag lasts; the shelf's drop
// targets move the snippet named here and never read the drag's data for it.
std::optional<QUuid> draggedSnippetID();
void setDraggedSnippetID(const std::optional<QUuid> &id);

// The "memo:" refs of the latest memo drag and when it began (the shared clock's elapsedMs).
// The app's own drag under way is dragOutActive().
struct LastMemoDrag
{
    QStringList refs;
    qint64 beganMs = 0;
};
const std::optional<LastMemoDrag> &lastMemoDrag();
void setLastMemoDrag(const std::optional<LastMemoDrag> &drag);

// What a drag tells the user in passing (shown as the app's toast for 3 seconds): installed
// by the app model at launch. Without it nothing is shown.
void setDragMessageHook(std::function<void(const QString &)> hook);
// Posts `text` to the main thread for the hook; any thread.
void postDragMessage(const QString &text);

// Finished copies of earlier drags: key to file (memo) or folder (song).
QMap<QString, QString> &readyDrags();
void recordReadyDrags(const QList<DragKind> &kinds, const DragRender &render);
bool readyDragInside(const QString &folder);
// The ready copy of every kind when all of them still exist; none otherwise.
std::optional<QStringList> readyCopies(const QList<DragKind> &kinds);

// One live temporary folder per kind ("drag", "share"). The one it replaces is removed only
// when no ready copy lies in it and, for a drag, its drag has ended and no receiver asked for
// its files in the last few minutes; otherwise the day-old launch clean-up takes it.
void keepTempFolder(const QString &folder, const QString &kind);
// The drag whose files lie in `folder` ended / was asked for its files now.
void dragFolderEnded(const QString &folder);
void dragFolderRead(const QString &folder);
// How long a receiver may still be copying after its last request.
inline constexpr qint64 kDragFolderQuietMs = 5 * 60 * 1000;
// The clock the registry reads (tests move it).
void setDragFolderClock(std::function<qint64()> nowMs);

} // namespace vellory
