/*
 * Takes one PartDRun through a fixed chain of step coroutines, each awaited to its end before the
 * next begins. The run carries the chosen song, its memos, the player and the set of memo ids used
 * in the closing comparison, and the steps share one Checks, so there is a single report. The
 * helpers for clicking a mark and waiting for one to show or go take plain string ids.
 */
#include "selfcheck/session26/part_d_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_player.h"
#include "model/study/study_actions.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session26/part_d_routines.h"
#include "selfcheck/session26/part_d_steps.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"

#include <QPointer>
#include <QWidget>

namespace vellory {

QString partDTF(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Looks up the mark's point, turns it from widget into window coordinates and clicks there. False
// means there was no window or no such mark and nothing was clicked; true says that the click was
// sent, not that it had an effect.
QCoro::Task<bool> clickMarkIn(const char *id, QWidget *window)
{
    QPointer<QWidget> w = window;
    if (!w)
        co_return false;
    const std::optional<QPointF> point = markPoint(QString::fromLatin1(id), w);
    if (!point)
        co_return false;
    const QPointF at = windowPointFromWidgetPoint(w, *point);
    co_await click(at, w);
    co_return true;
}

QCoro::Task<bool> markShows(const char *id, double seconds)
{
    // Held in this coroutine's frame, which lasts until the wait has ended, so the name outlives
    // the wait.
    const QString name = QString::fromLatin1(id);
    QCoro::Task<bool> waiting = markShowsWithin(name, seconds);
    co_return co_await std::move(waiting);
}

QCoro::Task<bool> markGoes(const char *id, double seconds)
{
    const QString name = QString::fromLatin1(id);
    QCoro::Task<bool> waiting = markGoneWithin(name, seconds);
    co_return co_await std::move(waiting);
}

QCoro::Task<bool> session26PartDTest(AppModel &app)
{
    Session24Tests::Checks checks;
    SongsModel &songs = app.songs();
    QPointer<QWidget> window = mainWindowForTests();
    const std::optional<Song> song = songWithThreeMemos(songs.state().songs, songs);
    if (!window || !song) {
        harnessNote(QStringLiteral("Part D test: needs a window and a song with three memos. Holds: false"));
        co_return false;
    }
    const QList<Memo> memos = songs.memosOfSong(song->id);
    // The cast gives null when the player is of another kind. The run then carries a null pointer
    // for the real player, which a step has to test before using it.
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    PartDRun run{app, checks, window, *song, memos, memos[0], memos[1], owned ? &owned->real() : nullptr, {}, {}};
    MemoMarks &marks = app.study().marks();
    // Copied before the first step, as it is both what gets saved back and what the end result is
    // compared with.
    const MarksFile marksFound = marks.file();

    hoverHolds().forgetMarksOnDisappear = true;
    // Drops what is recorded under these ids before the steps start, so an entry from earlier use
    // can't be taken for one that a step brought up.
    forgetMarks({QStringLiteral("sort:song:clear"), QStringLiteral("bigchange:card"),
                 QStringLiteral("bigchange:dontshow"), QStringLiteral("loop:heading"), QStringLiteral("slider:reset"),
                 QStringLiteral("building:watch"), QStringLiteral("building:what"), QStringLiteral("export:title"),
                 QStringLiteral("export:line"), QStringLiteral("export:cancel"), QStringLiteral("export:go"),
                 QStringLiteral("remove:dontask"), QStringLiteral("remove:go")});
    app.backFromSongPage();
    app.navigation().showTab(AppTab::songs);
    co_await pause(300);

    co_await partDClearInSong(run);
    co_await partDInfoAboveRemove(run);
    co_await partDNoteFlagMenu(run);
    co_await partDLoopHeading(run);
    co_await partDSlidersStay(run);
    co_await partDBigChangeCard(run);
    co_await partDBuildingButtons(run);
    co_await partDSettingsForward(run);
    co_await partDMiniPlayerName(run);
    co_await partDExportOneSong(run);
    co_await partDRemoveAndUndo(run);

    marks.save(marksFound);
    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
    co_await pause(300);
    // Memo ids are compared as a set, so a changed order doesn't count as a difference, while a
    // lost or added memo does.
    const bool asFound = marks.file() == marksFound && memoIDSet(songs) == run.idsBeforeRemoving;
    checks.note(QStringLiteral("the library is as it was found"), asFound);
    const bool holds = checks.report(QStringLiteral("Part D test"));
    hoverHolds().forgetMarksOnDisappear = false;
    co_return holds;
}

} // namespace vellory
