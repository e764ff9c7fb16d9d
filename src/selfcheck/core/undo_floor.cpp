#include "selfcheck/core/undo_floor.h"

#include "songs/songs_model.h"

namespace vellory {

UndoFloor::UndoFloor(const SongsModel &songs)
    : m_serial(songs.undoStack().isEmpty() ? 0 : songs.undoStack().last().serial)
{
}

bool UndoFloor::reached(const SongsModel &songs) const
{
    return songs.undoStack().isEmpty() || songs.undoStack().last().serial <= m_serial;
}

int UndoFloor::undoToFloor(SongsModel &songs) const
{
    // The history never holds more steps than its limit, so no more can be newer than
    // the mark; the bound also stops an undo that records a step of its own.
    int undone = 0;
    while (!reached(songs) && undone < UndoHistory::kLimit) {
        songs.undo();
        ++undone;
    }
    return undone;
}

} // namespace vellory
