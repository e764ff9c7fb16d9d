// Opening and closing the memo screen, the details key, and time notes.
#include "model/study/study_actions.h"
#include "model/arrivals/arrivals_model.h"
#include "model/arrivals/new_memos.h"

#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "platform/assert_main_thread.h"
#include "songs/songs_model.h"
#include "study/marks_rules.h"
#include "model/playing/playing_model.h"

#include <algorithm>

namespace vellory {

// Opens and closes the memo screen and carries a time note from its adding to its deletion.
// Changes to notes go through m_marks.edit() with the songs model, and the token that comes back
// lets a toast or an abandoned note undo them. m_study holds the passing state: the note being
// edited, the newest note, and whether the memo was loaded just for this screen. An edit that ends
// with an empty new note is passed to finishEditingNote(), which takes the note away again.
StudyActions::StudyActions(AppModel &app, Clock &clock, Defaults &defaults, const QString &marksFile, QObject *parent)
    : QObject(parent), m_app(app), m_marks(clock, marksFile), m_hints(clock, defaults), m_study(&m_hints),
      m_chapterSetting(defaults)
{
}

void StudyActions::openMemoStudy(const Memo &memo)
{
    assertMainThread();
    if (m_app.screen() != Screen::songs || blocked() || !m_app.folder())
        return;
    PlayerSeam &player = m_app.player();
    // Read before load() can change the current memo, because loadedCold below depends on what was
    // there earlier.
    const bool wasLoaded = player.currentID() == memo.id;
    // Stood up for the memo as it loads, the playback bar would shrink the pages beneath to
    // make room, only to go again, and the pages grow back, as the screen comes.
    m_openingScreen = !m_app.showingBigPlayer();
    // A memo that is current but not loaded is loaded again. When loading fails, the memo is not
    // marked seen and no play is logged.
    if (!(wasLoaded && player.loaded()) && !player.load(memo, *m_app.folder())) {
        m_openingScreen = false;
        return;
    }
    m_app.newMemos().markSeen({memo.id});
    m_app.arrivals().logSongPlay(memo);
    if (ensureMoments)
        ensureMoments(memo, !m_app.showingBigPlayer());
    m_study.show(memo);
    // A cold memo was brought in for this screen alone, so closing may unload it. With the big
    // player already up and the same memo current, the earlier answer stands; clearing it there
    // would keep a cold memo loaded after closing.
    if (!wasLoaded)
        m_study.loadedCold = true;
    else if (!m_app.showingBigPlayer())
        m_study.loadedCold = false;
    m_app.setDetail(std::nullopt);
    m_openingScreen = false;
    if (!m_app.showingBigPlayer()) {
        m_app.setShowingBigPlayer(true);
        m_hints.offerZoom();
    }
}

void StudyActions::closeMemoStudy()
{
    assertMainThread();
    // Copied before it is cleared, since the last step still needs it. A memo that was current
    // before the screen opened stays loaded, and so does one that is still sounding.
    const bool cold = m_study.loadedCold;
    m_study.loadedCold = false;
    m_study.setWhyOpen(std::nullopt);
    m_study.setOthers({});
    m_hints.dismiss();
    if (cold && !m_app.player().playing())
        m_app.player().unload();
}

void StudyActions::playingChanged(bool playing)
{
    // Once played, the memo is no longer there just for the screen, so pausing and then closing
    // keeps it loaded.
    if (playing)
        m_study.loadedCold = false;
}

bool StudyActions::showMemoDetails()
{
    assertMainThread();
    // Asked at the moment of use and not once at the top, because closing the big player first can
    // change the answer.
    const auto canShow = [&] { return m_app.screen() == Screen::songs && !blocked(); };
    if (m_app.showingBigPlayer()) {
        if (const std::optional<Memo> playing = m_app.playing().playingMemo()) {
            m_app.setShowingBigPlayer(false);
            closeMemoStudy();
            if (canShow())
                m_app.setDetail(Detail::memo(playing->id));
            // The key counts as used even when the details could not be shown.
            return true;
        }
    }
    const QSet<QString> &selected = m_app.songs().selectedMemoIDs();
    if (selected.size() != 1)
        return false;
    const Detail panel = Detail::memo(*selected.cbegin());
    // A second press closes the panel. Closing does not ask canShow(); only opening does.
    if (m_app.detail() == panel)
        m_app.setDetail(std::nullopt);
    else if (canShow())
        m_app.setDetail(panel);
    return true;
}

namespace {

// The floor keeps the clamps below valid when the duration is missing or zero: such a memo counts
// as 0.001 seconds long.
double lengthOf(const Memo &memo) { return std::max(memo.duration.value_or(0), 0.001); }

// The note `id` of `memoID`, changed by `change`; nothing when there is no such note.
std::function<void(MarksFile &)> changingNote(const QString &memoID, const QUuid &id,
                                              std::function<void(TimeNote &)> change)
{
    // The ids are copied, but the callers' lambdas refer to their own locals, so the returned
    // function must not outlive the call that made it. Using find() avoids leaving an empty list
    // for a memo without notes.
    return [memoID, id, change = std::move(change)](MarksFile &f) {
        const auto list = f.notes.find(memoID);
        if (list == f.notes.end())
            return;
        for (TimeNote &n : *list)
            if (n.id == id) {
                change(n);
                return;
            }
    };
}

std::optional<TimeNote> findNote(const MarksFile &f, const QString &memoID, const QUuid &id)
{
    for (const TimeNote &n : f.notes.value(memoID))
        if (n.id == id)
            return n;
    return std::nullopt;
}

} // namespace

std::optional<QUuid> StudyActions::addTimeNote(const Memo &memo, double start, std::optional<double> end,
                                               const QString &text, std::optional<SongColour> colour)
{
    assertMainThread();
    // An infinite end is allowed, as it is clamped to the memo's length. NaN is refused because it
    // would slip through the comparisons in min and max.
    if (!std::isfinite(start) || (end && std::isnan(*end)))
        return std::nullopt;
    const double l = lengthOf(memo);
    TimeNote note{QUuid::createUuid(), std::min(std::max(start, 0.0), l), std::nullopt, cleanedNoteText(text), colour};
    if (end) {
        // In a 60 second memo, 58 to 75 becomes 58 to 60. A stretch under 0.1 seconds, such as 10
        // to 10.05, or an end before the start, becomes a point note with no end.
        const double e = std::min(l, std::max(note.start, *end));
        if (e - note.start >= 0.1)
            note.end = e;
    }
    const std::optional<QUuid> token =
        m_marks.edit([&](MarksFile &f) { f.notes[memo.id].append(note); }, m_app.songs());
    if (!token)
        return std::nullopt;
    m_study.setTab(MemoStudy::Tab::notes);
    m_study.setEditingAtFlag(true);
    m_study.setEditingNote(note.id);
    // Ties the note to the edit that added it, so that leaving it empty can undo the adding
    // itself.
    m_study.newNote = NewNote{note.id, *token};
    return note.id;
}

void StudyActions::editTimeNote(const QUuid &id, const QString &memoID, const QString &typed)
{
    assertMainThread();
    const QString text = cleanedNoteText(typed);
    m_marks.edit(changingNote(memoID, id, [&](TimeNote &n) { n.text = text; }), m_app.songs());
}

void StudyActions::moveTimeNote(const QUuid &id, const Memo &memo, double to)
{
    assertMainThread();
    if (std::isnan(to))
        return;
    const double l = lengthOf(memo);
    m_marks.edit(changingNote(memo.id, id,
                              [&](TimeNote &n) {
                                  if (!n.end) {
                                      n.start = std::min(l, std::max(0.0, to));
                                      return;
                                  }
                                  // A stretch keeps its length and stops at the memo's edges. In a
                                  // 60 second memo, 10 to 15 moved to 58 lands at 55 to 60.
                                  const double len = *n.end - n.start;
                                  n.start = std::min(std::max(0.0, l - len), std::max(0.0, to));
                                  n.end = n.start + len;
                              }),
                 m_app.songs());
}

void StudyActions::setTimeNoteColour(const QUuid &id, const QString &memoID, std::optional<SongColour> colour)
{
    assertMainThread();
    m_marks.edit(changingNote(memoID, id, [&](TimeNote &n) { n.colour = colour; }), m_app.songs());
}

void StudyActions::saveNoteEdit(const TimeNote &note, const QString &memoID, const QString &typed)
{
    assertMainThread();
    m_study.setEditingNote(std::nullopt);
    // The stored text as it is: nothing to store (a long note is not cut to 500).
    if (typed == note.text && !note.text.isEmpty())
        return;
    // Only a note that never had text is dropped here. Clearing a note that had some goes on to
    // editTimeNote() as an ordinary change.
    if (cleanedNoteText(typed).isEmpty() && note.text.isEmpty()) {
        finishEditingNote(note.id, memoID);
        return;
    }
    editTimeNote(note.id, memoID, typed);
}

void StudyActions::cancelNoteEdit(const QUuid &id, const QString &memoID)
{
    assertMainThread();
    m_study.setEditingNote(std::nullopt);
    // The stored text decides, not what was typed, so cancelling leaves a written note as it was.
    for (const TimeNote &stored : m_marks.notes(memoID))
        if (stored.id == id && stored.text.isEmpty())
            finishEditingNote(id, memoID);
}

void StudyActions::finishEditingNote(const QUuid &id, const QString &memoID)
{
    assertMainThread();
    // Another note may be open by now, and its editor must stay.
    if (m_study.editingNote() == id)
        m_study.setEditingNote(std::nullopt);
    const std::optional<TimeNote> note = findNote(m_marks.file(), memoID, id);
    if (!note || !note->text.isEmpty())
        return;
    const std::optional<NewNote> added = m_study.newNote;
    m_study.newNote.reset();
    // While the adding is still the latest undo step, undoing it removes the note. After a later
    // change that would undo the wrong thing, so the note is taken out by hand below.
    if (added && added->id == id && m_app.songs().isLatestUndo(added->token)) {
        m_app.songs().undoIfLatest(added->token);
        return;
    }
    MarksFile f = m_marks.file();
    f.notes[memoID].removeIf([&](const TimeNote &n) { return n.id == id; });
    if (f.notes[memoID].isEmpty())
        f.notes.remove(memoID);
    m_marks.save(f);
}

void StudyActions::deleteTimeNote(const QUuid &id, const QString &memoID)
{
    assertMainThread();
    const std::optional<QUuid> token = m_marks.edit(
        [&](MarksFile &f) {
            // An unknown memo or note leaves the file unchanged.
            const auto list = f.notes.find(memoID);
            if (list != f.notes.end())
                list->removeIf([&](const TimeNote &n) { return n.id == id; });
        },
        m_app.songs());
    if (m_study.editingNote() == id)
        m_study.setEditingNote(std::nullopt);
    if (token)
        m_app.cornerCards().showActionToast(QStringLiteral("Note deleted."), token);
}

bool StudyActions::notesMatch(const Memo &memo, const QString &query) const
{
    // An empty query has to be refused first, as contains() is true of an empty string for every
    // note.
    const QString q = query.toLower();
    if (q.isEmpty())
        return false;
    for (const TimeNote &n : m_marks.file().notes.value(memo.id))
        if (n.text.toLower().contains(q))
            return true;
    return false;
}

} // namespace vellory
