#pragma once
// The Space check: while a memo plays, every key typed into four text boxes in turn (a
// row's in-place name, a song's name, the memo search box, a memo's notes) lands in the box
// and the memo plays on; with the typing switch off the spaces reach the player instead. In
// front, Tab and Space reach a song card, which plays its take; with the Space-owner switch
// off the same Space plays the loaded memo. Behind other windows (devSpaceBehind, or the
// window could not be brought forward) keys are handed straight to the window and the card
// part is not run. It undoes its renames, puts the notes back, clears the search, turns both
// switches on again, unloads the player and ends on Home. Main thread.
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

struct SpaceNote
{
    QString text;
    bool holds = false;
};

// One row rename while a memo plays.
struct RowRenameResult
{
    QString fieldText;
    bool playedOn = true;
    double biggestJump = 0;
    double arrowsMoved = 0;
    QString savedName;
};
// Claim 1: every key in the field, the memo on, no jump of 2 s, the name saved.
SpaceNote spaceRowNote(const RowRenameResult &rename, bool playingNow);
// Claim 5: the notes end with what was typed (the last 11 characters shown).
SpaceNote spaceNotesNote(const QString &notes, bool playedOn);
// Claim 6: the old way, the spaces reach the player.
SpaceNote spaceOldWayNote(const RowRenameResult &rename);
// The last note in front: whether Tab reaches every control here.
QString tabFocusNote(bool allControls);

// The check; reports "Space test". No window, no song with two memos or no memo: false and
// no line.
QCoro::Task<bool> session24SpaceTest(AppModel &app);

} // namespace vellory
