#pragma once
// The undo step that was newest when a check began, known by its serial (the history
// keeps only its last 20 steps, so a depth would point at another step later). A check's
// undo loop stops when that step is on top again and never undoes a step it did not make.
#include <QtGlobal>

namespace vellory {

class SongsModel;

class UndoFloor
{
public:
    // Marks the newest step of `songs` now (none when the history is empty).
    explicit UndoFloor(const SongsModel &songs);

    // The marked step is on top again, or nothing newer than it is left to undo.
    bool reached(const SongsModel &songs) const;
    // Undoes the steps newer than the mark, newest first, until it is reached; gives how
    // many it undid.
    int undoToFloor(SongsModel &songs) const;

private:
    quint64 m_serial = 0;
};

} // namespace vellory
