// The one undo history of the app (at most 20 steps, in memory only) and the two paths
// through which edits of the sort become steps.
#include "songs/songs_model.h"
#include "songs/songs_model_support.h"

namespace vellory {

using namespace songs_detail;

namespace {

constexpr qsizetype kUndoLimit = 20;

} // namespace

SongsModel::Snapshot SongsModel::snapshotNow() const { return Snapshot{m_state, m_names, m_handNamed, {}, {}, {}}; }

void SongsModel::pushStep(Snapshot step)
{
    m_undoStack.append(std::move(step));
    Q_EMIT undoStackChanged();
    if (m_undoStack.size() > kUndoLimit) {
        m_undoStack.remove(0, m_undoStack.size() - kUndoLimit);
        Q_EMIT undoStackChanged();
    }
}

QUuid SongsModel::pushUndo(Action restore)
{
    Snapshot step = snapshotNow();
    step.restore = std::move(restore);
    step.token = QUuid::createUuid();
    const QUuid token = *step.token;
    pushStep(std::move(step));
    return token;
}

void SongsModel::pushUndoAction(Action restore)
{
    Snapshot step = snapshotNow();
    step.restore = std::move(restore);
    pushStep(std::move(step));
}

void SongsModel::pushSnapshot()
{
    Snapshot step = snapshotNow();
    step.token = QUuid::createUuid();
    pushStep(std::move(step));
}

void SongsModel::changeUndoably(const Change &change)
{
    SortState next = m_state;
    change(next);
    dropEmptySongs(next);
    if (next == m_state)
        return;
    pushSnapshot();
    raiseRevision();
    setState(next);
    saveSort(m_state);
    clearStaleSelection();
}

QUuid SongsModel::applyUndoable(Action alsoRestore, const Change &change)
{
    const QUuid token = QUuid::createUuid();
    SortState next = m_state;
    change(next);
    dropEmptySongs(next);
    Snapshot step = snapshotNow();
    step.alsoRestore = std::move(alsoRestore);
    step.token = token;
    pushStep(std::move(step));
    raiseRevision();
    if (next != m_state) {
        setState(next);
        saveSort(m_state);
        clearStaleSelection();
    }
    return token;
}

void SongsModel::attachToLastUndo(Action action)
{
    if (m_undoStack.isEmpty())
        return;
    Snapshot &step = m_undoStack.last();
    Action before = std::move(step.alsoRestore);
    step.alsoRestore = [before = std::move(before), action = std::move(action)] {
        if (before)
            before();
        if (action)
            action();
    };
}

void SongsModel::undo()
{
    if (m_undoStack.isEmpty())
        return;
    Snapshot step = m_undoStack.takeLast();
    Q_EMIT undoStackChanged();
    if (step.restore) {
        step.restore();
        raiseRevision();
        return;
    }
    raiseRevision();

    SortState next = step.state;
    auto gone = [&](const QString &id) {
        return m_heldMemosAreWhole && !m_memos.contains(id) && !isOutOfReach(id);
    };
    for (Song &song : next.songs)
        song.memoIDs.removeIf(gone);
    next.looseIDs.removeIf(gone);
    dropEmptySongs(next);
    const QStringList placed = placedIDs(step.state);
    const QSet<QString> placedSet(placed.cbegin(), placed.cend());
    QSet<QString> arrived;
    for (auto it = m_memos.cbegin(); it != m_memos.cend(); ++it)
        if (!placedSet.contains(it.key()))
            arrived.insert(it.key());
    next.looseIDs.append(oldestFirst(arrived));
    setState(next);

    if (step.names != m_names) {
        setNames(step.names);
        saveNames();
        refreshTitles({});
    }
    if (step.handNamed != m_handNamed) {
        setHandNamed(step.handNamed);
        saveHandNamed();
    }
    saveSort(m_state);
    clearStaleSelection();
    if (step.alsoRestore)
        step.alsoRestore();
}

bool SongsModel::isLatestUndo(const QUuid &token) const
{
    return !m_undoStack.isEmpty() && m_undoStack.last().token && *m_undoStack.last().token == token;
}

bool SongsModel::undoIfLatest(const QUuid &token)
{
    if (!isLatestUndo(token))
        return false;
    undo();
    return true;
}

QUuid SongsModel::recordUndoStep(Action alsoRestore) { return applyUndoable(std::move(alsoRestore), [](SortState &) {}); }

} // namespace vellory
