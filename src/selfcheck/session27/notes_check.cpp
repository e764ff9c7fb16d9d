/*
 * Drives the real memo screen with posted clicks and keys, reads back the on-screen marks and the
 * study model, and turns each reading into a note that holds or fails. The functions that build
 * the notes work only on values handed to them, while notes27Check gathers those values and passes
 * the outcomes to one Checks object. Its steps form a chain: the first note is added, typed,
 * edited at its flag, tried in its row and finally deleted, so each step leans on the one before.
 * "hideMarkers" is part of that chain too, since the click near the start sets it and a late note
 * relies on it.
 */
#include "selfcheck/session27/notes_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/study/study_actions.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session27/later_probes.h"
#include "songs/songs_model.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/design/environment/film_director.h"
#include "ui/memo/memo_marks_menus.h"
#include "ui/tour/tour_spots.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

const QString kHideMarkers = QStringLiteral("hideMarkers");

QString ncBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString ncNoteMark(const QString &kind, const QUuid &note)
{
    // Upper-casing matters because QUuid writes its hex digits in lower case: kind "note:row:"
    // with an id starting 1f2e gives "note:row:1F2E...".
    return kind + note.toString(QUuid::WithoutBraces).toUpper();
}

// Asks for each numbered mark in turn, from 0: 3 slots look for "diamond:0", "diamond:1" and
// "diamond:2". A diamond numbered beyond the slots is not counted, so the result never exceeds
// diamondSlots.
int ncShownDiamonds(int diamondSlots)
{
    int shown = 0;
    for (int i = 0; i < diamondSlots; ++i)
        if (markExists(QStringLiteral("diamond:") + QString::number(i)))
            ++shown;
    return shown;
}

// Searches the memo's notes afresh on each call, so a caller inside a wait sees the current text.
// None means either no id or no note with that id in the memo, which is how the check recognises a
// dropped note.
std::optional<TimeNote> ncNote(AppModel &app, const QString &memoID, const std::optional<QUuid> &id)
{
    if (!id)
        return std::nullopt;
    for (const TimeNote &note : app.study().marks().notes(memoID))
        if (note.id == *id)
            return note;
    return std::nullopt;
}

// A typed character: the key of its letter (or the space bar) with its text.
void ncPressCharacter(QChar character, QWidget *window)
{
    // The space is dealt with first because the arithmetic below fits only the letters a to z.
    if (character == QLatin1Char(' ')) {
        postKeyPress(49, QStringLiteral(" "), window);
        return;
    }
    // Qt's letter keys run in sequence, so 'l', 11 places after 'a', becomes Qt::Key_A + 11, which
    // is Qt::Key_L. Lower-casing first lets a capital find the same key.
    const int wanted = Qt::Key_A + (character.toLower().unicode() - 'a');
    // Looks the table up backwards: the first code that maps to the wanted Qt key is posted, with
    // the character as first given for its text. When no code maps to it, nothing is posted.
    for (quint16 code = 0; code < 128; ++code)
        if (qtKeyForCode(code) == std::optional<int>(wanted)) {
            postKeyPress(code, QString(character), window);
            return;
        }
}

// True when the focus widget of the top-level window is one of Qt's three text editors or derives
// from one. A null window or no focus widget ends as false, since qobject_cast passes null
// through.
bool ncTextInputFocused(const QWidget *window)
{
    // The window's own focusWidget() is asked, not the application's, so the answer does not
    // depend on this window being the active one.
    const QWidget *focus = window ? window->window()->focusWidget() : nullptr;
    return qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus) ||
           qobject_cast<const QTextEdit *>(focus);
}

} // namespace

// Goes through the list twice so that having markers outranks being newer. With lengths 10, 20 and
// 30 s and markers 5, 0 and 2, the first pass picks the 30 s memo; had that one no markers, the
// second pass would pick the 20 s memo.
std::optional<Memo> chooseNotesMemo(const QList<Memo> &newestFirst, const std::function<int(const Memo &)> &markers)
{
    // Exactly 15.0 s is long enough, and the duration is tested for presence before it is read.
    const auto longEnough = [](const Memo &memo) { return memo.duration && *memo.duration >= 15.0; };
    for (const Memo &memo : newestFirst)
        if (longEnough(memo) && markers(memo) > 0)
            return memo;
    for (const Memo &memo : newestFirst)
        if (longEnough(memo))
            return memo;
    return std::nullopt;
}

LaterNote hideMarkersPlaceNote(const std::optional<QRectF> &hide, const std::optional<QRectF> &zoomOut, int shown,
                               int markerCount)
{
    const QString text = QStringLiteral("\"Hide markers\" sits left of the zoom buttons, on their row (") +
                         QString::number(shown) + QStringLiteral(" of ") + QString::number(markerCount) +
                         QStringLiteral(" markers showing)");
    // The zoom button may touch the right edge of Hide markers but not overlap it, and their
    // centres must be less than 14 apart in height: right edge 200, left edge 208 and centres at
    // 40 and 46 hold. At least one diamond must show unless the memo has no markers. A missing
    // frame fails the note.
    const bool holds = hide && zoomOut && zoomOut->left() >= hide->right() &&
                       std::abs(hide->center().y() - zoomOut->center().y()) < 14 && (shown > 0 || markerCount == 0);
    return {text, holds};
}

// Needs both halves: one diamond still drawn fails it even with the choice saved, and so does an
// unsaved choice with no diamonds left.
LaterNote hideMarkersTickedNote(int shown, bool hideMarkersNow)
{
    return {QStringLiteral("ticked with a click: ") + QString::number(shown) +
                QStringLiteral(" diamonds on the big waveform, and the choice is saved (") + ncBool(hideMarkersNow) +
                QLatin1Char(')'),
            hideMarkersNow && shown == 0};
}

LaterNote flagFieldNote(const FlagFieldReading &reading)
{
    // The position is for the reader only. Fractions are cut off, so 12.9 prints as 12, and a
    // missing field prints as "none".
    const QString where = reading.field ? QString::number(qint64(std::trunc(reading.field->left()))) +
                                              QStringLiteral(", ") +
                                              QString::number(qint64(std::trunc(reading.field->top())))
                                        : QStringLiteral("none");
    const QString text = QStringLiteral("a new note opens a field at its flag on the waveform (") + where +
                         QStringLiteral("), focused (") + ncBool(reading.focused) +
                         QStringLiteral("), and none in the Notes tab");
    // Heights grow downwards, so the field's top must have a smaller y than the waveform's bottom:
    // top 120 against bottom 180 holds, top 180 does not. The 0 for a missing field decides
    // nothing, because fieldShown and the other readings are tested as well.
    const double fieldTop = reading.field ? reading.field->top() : 0;
    const bool holds = reading.added && reading.fieldShown && reading.focused && reading.editingAtFlag &&
                       !reading.rowFieldShown && (!reading.wave || reading.wave->bottom() > fieldTop);
    return {text, holds};
}

// The count must have grown by exactly one, such as 4 to 5, so a second note created by the typing
// would fail it. The text is only quoted here; the caller has already compared it with the typed
// words to get saved.
LaterNote typedNoteNote(bool saved, const QString &text, qsizetype notesNow, qsizetype notesBefore)
{
    return {QStringLiteral("typing and Return save it (\"") + text + QStringLiteral("\")"),
            saved && notesNow == notesBefore + 1};
}

// An absent textNow never equals the expected words, so a note that vanished on Esc fails just as
// one that kept the "x" does.
LaterNote flagEditNote(bool atFlag, bool ended, bool screenUp, const std::optional<QString> &textNow)
{
    return {QStringLiteral("Edit from its flag edits it at the flag; Esc cancels and the words are as they were"),
            atFlag && ended && screenUp && textNow == std::optional<QString>(QString::fromUtf8(kTypedNoteWords))};
}

// Titles are matched whole and by case, so a longer title that merely contains "Edit" does not
// count.
LaterNote noteMenuNote(const QStringList &titles)
{
    return {QStringLiteral("the menu says Edit, not Rename: ") + textListLiteral(titles),
            titles.contains(QStringLiteral("Edit")) && !titles.contains(QStringLiteral("Rename"))};
}

QCoro::Task<bool> notes27Check(AppModel &app)
{
    // Held in a QPointer because the check suspends many times, and a window destroyed meanwhile
    // then reads as null instead of dangling.
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    Session24Tests::Checks checks;
    const QString title = QStringLiteral("Notes 27 test");
    Defaults &defaults = app.defaults();
    MemoStudy &study = app.study().study();
    // None records that the key was not set at all, which differs from a stored false and is
    // handed on as such when the setting is restored.
    const std::optional<bool> savedHideMarkers =
        defaults.contains(kHideMarkers) ? std::optional<bool>(defaults.boolValue(kHideMarkers)) : std::nullopt;
    hoverHolds().forgetMarksOnDisappear = true;

    RelationsModel &relations = app.relations();
    const std::optional<Memo> chosen = chooseNotesMemo(
        app.songs().allMemos(), [&relations](const Memo &memo) { return int(relations.momentsToShow(memo).size()); });
    if (!chosen) {
        checks.note(QStringLiteral("a memo of 15 seconds or more to open"), false);
        const bool result = checks.report(title);
        restoreHideMarkers(defaults, savedHideMarkers, app);
        co_return result;
    }
    const Memo memo = *chosen;
    const int markerCount = int(relations.momentsToShow(memo).size());
    // At least one slot, so a memo without markers still has "diamond:0" looked for.
    const int diamondSlots = std::max(markerCount, 1);
    // Starting from false means the later wait for true is not met by a value left from before.
    defaults.setValue(kHideMarkers, false);
    app.navigation().showTab(AppTab::all);
    app.study().openMemoStudy(memo);

    // Hide markers.
    co_await waitUntil(4, [&] { return app.showingBigPlayer() && markExists(QStringLiteral("markers:hide")); });
    // The wait's result is not kept: after a timeout the run goes on, and the note below fails for
    // want of a frame.
    co_await pause(900);
    const LaterNote place = hideMarkersPlaceNote(markFrame(QStringLiteral("markers:hide")),
                                                 markFrame(QStringLiteral("zoom:out")), ncShownDiamonds(diamondSlots), markerCount);
    checks.note(place.text, place.holds);
    // Without a frame there is no click, the setting stays false and the ticked note reports the
    // failure.
    if (const std::optional<QRectF> box = markFrame(QStringLiteral("markers:hide")))
        co_await click(framePoint(*box, 0.5, 0.5, window), window);
    co_await waitUntil(2, [&] { return defaults.boolValue(kHideMarkers); });
    co_await pause(500);
    const LaterNote ticked = hideMarkersTickedNote(ncShownDiamonds(diamondSlots), defaults.boolValue(kHideMarkers));
    checks.note(ticked.text, ticked.holds);
    checks.skip(QStringLiteral("the diamonds in the mini player"), QStringLiteral("the mini player is not looked at"));

    // A new note at its flag.
    const qsizetype notesBefore = app.study().marks().notes(memo.id).size();
    // A chosen memo lasts 15 s or more, and 0.4 x 15 is already 6, so the first note lands at 6 s.
    // The second goes 3 s later, at 9 s, still inside the shortest memo allowed.
    const double noteTime = memo.duration ? std::min(0.4 * *memo.duration, 6.0) : 4.0;
    const std::optional<QUuid> firstNote = app.study().addTimeNote(memo, noteTime, std::nullopt, QString(), std::nullopt);
    // Filled step by step and judged once at the end, so one note covers the field, its focus and
    // its place, and a missing piece shows up as false or none.
    FlagFieldReading reading;
    reading.added = firstNote.has_value();
    reading.fieldShown = co_await waitUntil(2, [&] { return markExists(QStringLiteral("note:flagfield")); });
    co_await pause(400);
    reading.field = markFrame(QStringLiteral("note:flagfield"));
    const std::optional<TourSpot> wave = TourSpotMark::find(QStringLiteral("memo:wave"), window);
    if (wave)
        reading.wave = wave->rect;
    reading.focused = ncTextInputFocused(window);
    reading.editingAtFlag = study.editingAtFlag();
    reading.rowFieldShown = markExists(QStringLiteral("note:field"));
    const LaterNote field = flagFieldNote(reading);
    checks.note(field.text, field.holds);

    const QString words = QString::fromUtf8(kTypedNoteWords);
    // The keys are posted to the window, one character at a time, not written into the field, so
    // this also exercises the focus read just above.
    for (const QChar character : words)
        ncPressCharacter(character, window);
    co_await pause(200);
    postKeyPress(36, QStringLiteral("\r"), window);
    // Saved means three things at once: editing has ended, the note still exists and its text is
    // exactly the typed words.
    const bool saved = co_await waitUntil(2, [&] {
        const std::optional<TimeNote> note = ncNote(app, memo.id, firstNote);
        return !study.editingNote() && note && note->text == words;
    });
    // Read again after the wait so that, on a timeout, the report quotes what the note really
    // holds.
    const std::optional<TimeNote> afterReturn = ncNote(app, memo.id, firstNote);
    const LaterNote typed = typedNoteNote(saved, afterReturn ? afterReturn->text : QString(),
                                          app.study().marks().notes(memo.id).size(), notesBefore);
    checks.note(typed.text, typed.holds);

    // The same start as the first note, but nothing is typed before Esc.
    const std::optional<QUuid> secondNote =
        app.study().addTimeNote(memo, noteTime + 3, std::nullopt, QString(), std::nullopt);
    co_await waitUntil(2, [&] { return markExists(QStringLiteral("note:flagfield")); });
    co_await pause(300);
    postKeyPress(53, QString(QChar(27)), window);
    const bool dropped = co_await waitUntil(2, [&] { return !study.editingNote() && !ncNote(app, memo.id, secondNote); });
    // One more than at the start is right here: the first note stays and the empty one leaves no
    // trace. The memo screen is tested too because the same Esc must end only the editing.
    checks.note(QStringLiteral("a new note left empty and Esc: it is dropped, and the memo screen stays open"),
                dropped && app.showingBigPlayer() && app.study().marks().notes(memo.id).size() == notesBefore + 1);

    // Editing at the flag, through the Edit row of the flag's menu.
    const std::optional<TimeNote> first = ncNote(app, memo.id, firstNote);
    // Finding the note implies that firstNote has a value, since ncNote gives none without an id,
    // so dereferencing it after this test is sound.
    if (!first || !markExists(ncNoteMark(QStringLiteral("timeline:note:"), *firstNote))) {
        checks.note(QStringLiteral("the new note's flag is on the waveform"), false);
    } else {
        // Runs the menu row's own action without opening the menu. The kind is tested first
        // because std::get throws when the variant holds something else. With no such row, the
        // wait below times out and the note fails.
        const std::optional<BrandMenuItem> edit = firstEditItem(timeNoteMenuItems(*first, memo.id, true, app));
        if (edit && std::holds_alternative<BrandMenuItem::Action>(edit->kind))
            std::get<BrandMenuItem::Action>(edit->kind).run();
        const QUuid noteID = *firstNote;
        const bool atFlag = co_await waitUntil(2, [&] { return editingAtFlag(study, noteID); });
        co_await pause(300);
        // "x" and Esc are posted only once the editor is open at the flag; otherwise they would go
        // to a memo screen with no note being edited.
        if (atFlag) {
            ncPressCharacter(QLatin1Char('x'), window);
            co_await pause(100);
            postKeyPress(53, QString(QChar(27)), window);
        }
        const bool ended = co_await waitUntil(2, [&] { return noNoteEditing(study); });
        const std::optional<TimeNote> now = ncNote(app, memo.id, firstNote);
        const LaterNote flagEdit =
            flagEditNote(atFlag, ended, app.showingBigPlayer(), now ? std::optional<QString>(now->text) : std::nullopt);
        checks.note(flagEdit.text, flagEdit.holds);
    }

    // Editing in the row, with a double click.
    if (!firstNote || !markExists(ncNoteMark(QStringLiteral("note:row:"), *firstNote))) {
        checks.note(QStringLiteral("the new note's row is in the Notes tab"), false);
    } else {
        const QUuid noteID = *firstNote;
        const std::optional<QRectF> row = markFrame(ncNoteMark(QStringLiteral("note:row:"), noteID));
        const QPointF point = row ? framePoint(*row, 0.5, 0.5, window) : QPointF(0, 0);
        co_await clickAndSettle(point, window);
        const bool inRow = co_await waitUntil(2, [&] { return editingInRow(study, noteID); });
        // Esc closes the row's editor so that the menu and the deletion below meet a note nobody
        // is editing.
        if (inRow) {
            postKeyPress(53, QString(QChar(27)), window);
            co_await waitUntil(2, [&] { return noNoteEditing(study); });
        }
        checks.note(QStringLiteral("a double click on its row in the Notes tab edits it in the row"), inRow);
    }

    // The menu's wording, the flag with markers hidden, and the note taken out again.
    if (const std::optional<TimeNote> note = ncNote(app, memo.id, firstNote)) {
        const LaterNote menu = noteMenuNote(menuItemTitles(timeNoteMenuItems(*note, memo.id, false, app)));
        checks.note(menu.text, menu.holds);
        // The setting has been true since the click on Hide markers, and no step here has written
        // it since; both facts are read again at this point.
        checks.note(QStringLiteral("with markers hidden the note's flag still shows"),
                    defaults.boolValue(kHideMarkers) && markExists(ncNoteMark(QStringLiteral("timeline:note:"), note->id)));
        // Comes after the last reading of the note, and leaves the memo without the note this
        // check added.
        app.study().deleteTimeNote(note->id, memo.id);
    }

    // The result is kept first and the setting restored afterwards, so putting things back cannot
    // alter what was judged.
    const bool result = checks.report(title);
    restoreHideMarkers(defaults, savedHideMarkers, app);
    co_return result;
}

} // namespace vellory
