#pragma once
// The notes check: on the memo screen of a memo of 15 seconds or more, Hide markers sits
// left of the zoom buttons and its click hides the big waveform's diamonds and is kept; a
// new note opens a field at its flag (Return keeps the typed words, Esc drops an empty new
// note); the note is edited in place at its flag and in its row; its menu says Edit; its
// flag shows with markers hidden. The mini player is not looked at. "hideMarkers" is put
// back and the memo screen closed. Main thread.
#include "library/memo.h"
#include "selfcheck/session27/help_finish_check.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// Of the memos newest first: the first of 15 s or more with markers, else the first of
// 15 s or more; a memo without a length never.
std::optional<Memo> chooseNotesMemo(const QList<Memo> &newestFirst, const std::function<int(const Memo &)> &markers);

// Note 1: Hide markers (H) against the zoom-out button (Z), with the diamonds showing.
LaterNote hideMarkersPlaceNote(const std::optional<QRectF> &hide, const std::optional<QRectF> &zoomOut, int shown,
                               int markerCount);
// Note 2: after the click.
LaterNote hideMarkersTickedNote(int shown, bool hideMarkersNow);

// Note 3: the field at the new note's flag, measured against the waveform's own frame (the
// zero rectangle when the waveform is not found).
struct FlagFieldReading
{
    bool added = false;
    bool fieldShown = false;
    bool focused = false;
    bool editingAtFlag = false;
    bool rowFieldShown = false;
    std::optional<QRectF> field;
    // The waveform the field must start above; none when it is not on screen, and then
    // only the other rules decide.
    std::optional<QRectF> wave;
};
LaterNote flagFieldNote(const FlagFieldReading &reading);
// Note 4: "lift here" typed and Return.
LaterNote typedNoteNote(bool saved, const QString &text, qsizetype notesNow, qsizetype notesBefore);
// Note 6: Edit from its flag, "x", Esc.
LaterNote flagEditNote(bool atFlag, bool ended, bool screenUp, const std::optional<QString> &textNow);
// Note 8: the menu's titles.
LaterNote noteMenuNote(const QStringList &titles);

// The typed words.
inline const char *const kTypedNoteWords = "lift here";

// The check: reports "Notes 27 test" and gives whether every note held. No main window:
// false, with no note.
QCoro::Task<bool> notes27Check(AppModel &app);

} // namespace vellory
