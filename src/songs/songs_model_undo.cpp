// How the songs model records undo steps (all through recordStep) and undoes them.
#include "songs/songs_model.h"
#include "songs/songs_model_support.h"

namespace vellory {

using namespace songs_detail;
using SortEdits::dropEmptySongs;
using SortEdits::placedIDs;

std::optional<QUuid> SongsModel::recordStep(Action restore, Action alsoRestore, bool withToken)
{
    UndoStep step{m_state, names(), handNamed(), std::move(restore), std::move(alsoRestore), std::nullopt};
    if (withToken)
        step.token = QUuid::createUuid();
    const std::optional<QUuid> token = step.token;
    m_history.record(std::move(step));
    Q_EMIT undoStackChanged();
    return token;
}

void SongsModel::clearHistory()
{
    m_history.clear();
    Q_EMIT undoStackChanged();
}

QUuid SongsModel::pushUndo(Action restore) { return *recordStep(std::move(restore), {}, true); }

void SongsModel::pushUndoAction(Action restore) { recordStep(std::move(restore), {}, false); }

void SongsModel::pushSnapshot() { recordStep({}, {}, true); }

void SongsModel::changeUndoably(const Change &change)
{
    SortState next = m_state;
    change(next);
    dropEmptySongs(next);
    if (next == m_state)
        return;
    pushSnapshot();
    // The new state first: observers of the revision rebuild their caches from it.
    setState(next);
    raiseRevision();
    saveSort(m_state);
    clearStaleSelection();
}

QUuid SongsModel::applyUndoable(Action alsoRestore, const Change &change)
{
    SortState next = m_state;
    change(next);
    dropEmptySongs(next);
    const QUuid token = *recordStep({}, std::move(alsoRestore), true);
    // The new state before the revision, as changeUndoably has it: a reader woken by the
    // revision (the Connections page) would otherwise keep a list made from the old sort.
    const bool changed = next != m_state;
    if (changed)
        setState(next);
    raiseRevision();
    if (changed) {
        saveSort(m_state);
        clearStaleSelection();
    }
    return token;
}

QUuid SongsModel::recordUndoStep(Action alsoRestore) { return applyUndoable(std::move(alsoRestore), [](SortState &) {}); }

void SongsModel::undo()
{
    std::optional<UndoStep> taken = m_history.takeLast();
    if (!taken)
        return;
    UndoStep step = std::move(*taken);
    Q_EMIT undoStackChanged();
    if (step.restore) {
        step.restore();
        raiseRevision();
        return;
    }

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
    if (step.names != names()) {
        setNames(step.names);
        saveNames();
        refreshTitles({});
    }
    if (step.handNamed != handNamed()) {
        setHandNamed(step.handNamed);
        saveHandNamed();
    }
    // Raised only once the state and the names are back, so no look-up cached on the revision
    // keeps the undone ones.
    raiseRevision();
    saveSort(m_state);
    clearStaleSelection();
    if (step.alsoRestore)
        step.alsoRestore();
}

bool SongsModel::undoIfLatest(const QUuid &token)
{
    if (!isLatestUndo(token))
        return false;
    undo();
    return true;
}

} // namespace vellory
