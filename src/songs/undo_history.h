#pragma once
// The one undo history of the app: at most 20 steps, in memory only, newest last. Every
// step goes in through record(); what a step holds and what undoing it does is the songs
// model's business.
#include "songs/sort_state.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

// One undo step: the songs' values from before the change, or an action that puts another
// store back.
struct UndoStep
{
    using Action = std::function<void()>;

    SortState state;
    QHash<QString, QString> names;
    QSet<QString> handNamed;
    Action restore;     // when set, undo runs only this
    Action alsoRestore; // run at the end of undoing a step without `restore`
    std::optional<QUuid> token;
    // Given by record(): larger for every later step, never reused, so a step is known by
    // it however far the history has moved.
    quint64 serial = 0;
};

class UndoHistory
{
public:
    static constexpr qsizetype kLimit = 20;

    const QList<UndoStep> &steps() const { return m_steps; }
    bool isEmpty() const { return m_steps.isEmpty(); }

    // The one way in: the step goes last with the next serial, and the oldest go beyond
    // the limit.
    void record(UndoStep step);
    // Runs `action` after the last step's own extra restore; nothing without a step.
    void attachToLast(UndoStep::Action action);
    // The last step, taken off; nothing when there is none.
    std::optional<UndoStep> takeLast();
    void removeLast();
    // The last step carries this token.
    bool isLatest(const QUuid &token) const;
    void clear() { m_steps.clear(); }

private:
    QList<UndoStep> m_steps;
};

} // namespace vellory
