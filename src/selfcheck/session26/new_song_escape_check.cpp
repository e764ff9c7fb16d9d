/*
 * Makes new songs, sends Escape to their name edit and looks at which ones remain. The key goes
 * through a helper that posts it to the window and, if the edit doesn't end, finishes the edit
 * through the model. The song ids and the newest undo serial read at the start serve twice: they
 * show what a new song left behind, and they tell the closing undo loop when to stop. One second
 * song serves for both the memo case and the name case.
 */
#include "selfcheck/session26/new_song_escape_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/navigation/navigation_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/tidy/tidy_model.h"
#include "model/windows/windows_model.h"
#include "platform/clock.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/session26/group1_pieces.h"
#include "songs/big_change_cards.h"
#include "songs/songs_model.h"

#include <QPointer>

namespace vellory {
namespace {

constexpr quint16 kNewSongEscapeCode = 53;

QString escTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Gives the first song in list order whose id isn't in `before`, so it names the right one only
// while a single song is new. The second use relies on the first song having gone again.
std::optional<QUuid> firstNewSongID(const SongsModel &songs, const QList<QUuid> &before)
{
    for (const Song &song : songs.state().songs)
        if (!before.contains(song.id))
            return song.id;
    return std::nullopt;
}

bool songListed(const SongsModel &songs, const QUuid &id)
{
    const QList<Song> &all = songs.state().songs;
    return std::any_of(all.cbegin(), all.cend(), [&id](const Song &song) { return song.id == id; });
}

} // namespace

QCoro::Task<QString> pressEscapeOnNewSongName(QUuid songID, QWidget *window, SongsModel &songs, AppModel &app)
{
    postKeyPress(kNewSongEscapeCode, QString(QChar(0x1B)), window);
    const std::function<bool()> ended = [&songs] { return noSongBeingRenamed(songs); };
    const bool byKey = co_await waitUntil(1.2, ended, &app);
    if (byKey)
        co_return QString::fromLatin1(kEscapeByKey);
    // A false answer means the edit wasn't finished there, so both records of it are cleared by
    // hand: the song being renamed and the page's song waiting for a name.
    if (!app.songsPage().finishNamingNewSong(songID, QString())) {
        songs.setRenamingSongID(std::nullopt);
        app.songsPage().setNewSongToName(std::nullopt);
    }
    co_return QString::fromLatin1(kEscapeByField);
}

QCoro::Task<bool> session26NewSongEscTest(AppModel &app)
{
    Session24Tests::Checks checks;
    QWidget *window = mainWindowForTests();
    if (!window)
        co_return false;
    // Turns null if the window is destroyed during one of the waits, where the plain pointer would
    // be left dangling.
    QPointer<QWidget> held(window);
    SongsModel &songs = app.songs();

    app.backFromSongPage();
    app.navigation().showTab(AppTab::songs);
    co_await pause(500, &app);

    // Kept as a list, so the comparisons with it also fail when the songs come back in another
    // order.
    const QList<QUuid> idsBefore = songIDList(songs);
    const quint64 newestBefore = newestUndoSerial(songs);
    // Set up before the first song is made, so that the user's own undo steps lie below it.
    const UndoFloor floor(songs);
    BigChangeCards &cards = app.tidyModel().bigChangeCards();
    // A card already open would make the later test for no card fail, so it is closed first and
    // the shown cards are counted after that.
    cards.close();
    const qsizetype cardsBefore = cards.shown().size();

    // A new song never used.
    app.windows().makeNewSong();
    co_await pause(700, &app);
    const std::optional<QUuid> first = firstNewSongID(songs, idsBefore);
    // `first` is tested before the comparisons, because two empty optionals compare equal and a
    // song that was never made could otherwise pass them.
    const bool made = first && app.showingSongPage() && app.songsPage().newSongToName() == first &&
                      songs.renamingSongID() == first;
    QString means;
    if (first)
        means = co_await pressEscapeOnNewSongName(*first, held.data(), songs, app);
    co_await pause(500, &app);
    const bool noSuchSong = songIDList(songs) == idsBefore;
    const bool gridBack = !app.showingSongPage();
    const bool undoAsWas = newestUndoSerial(songs) == newestBefore;
    const bool noCard = !cards.current() && cards.shown().size() == cardsBefore;
    const bool noToast = !app.cornerCards().toast().has_value();
    checks.note(QStringLiteral("New song then Escape (by ") + means + QStringLiteral("): it was made and open for its name (") +
                    escTrueFalse(made) + QStringLiteral("), and after Escape there is no such song (") +
                    escTrueFalse(noSuchSong) + QStringLiteral("), the grid is back (") + escTrueFalse(gridBack) +
                    QStringLiteral("), the undo list is as it was (") + escTrueFalse(undoAsWas) +
                    QStringLiteral("), no card (") + escTrueFalse(noCard) + QStringLiteral("), no toast (") +
                    escTrueFalse(noToast) + QLatin1Char(')'),
                made && noSuchSong && gridBack && undoAsWas && noCard && noToast);

    const QList<Memo> memos = songs.allMemos();
    // Without a memo to move, the later cases and the undo loop are left out and the report covers
    // the first case alone.
    if (memos.isEmpty())
        co_return checks.report(QStringLiteral("New song Escape test"));

    const Memo kept = memos.first();
    app.windows().makeNewSong();
    co_await pause(600, &app);
    if (const std::optional<QUuid> second = firstNewSongID(songs, idsBefore)) {
        // A new song with a memo in it.
        songs.moveMemosToSong({kept.id}, *second);
        co_await pause(300, &app);
        // Both records of the name edit are set again after the move, so Escape meets a song that
        // still counts as new and waiting for its name.
        songs.setRenamingSongID(*second);
        app.songsPage().setNewSongToName(*second);
        co_await pause(400, &app);
        co_await pressEscapeOnNewSongName(*second, held.data(), songs, app);
        co_await pause(400, &app);
        const bool editEnded = !songs.renamingSongID().has_value();
        const bool stays = songListed(songs, *second);
        checks.note(QStringLiteral("a new song with a memo in it: Escape ends the name edit (") + escTrueFalse(editEnded) +
                        QStringLiteral(") and the song stays (") + escTrueFalse(stays) + QLatin1Char(')'),
                    editEnded && stays);

        // A new song with a name.
        songs.renameSong(*second, QStringLiteral("Kept on purpose"));
        songs.setRenamingSongID(*second);
        co_await pause(400, &app);
        co_await pressEscapeOnNewSongName(*second, held.data(), songs, app);
        co_await pause(300, &app);
        const bool named = songListed(songs, *second);
        const QString name = named ? songs.songName(*second) : QString();
        checks.note(QStringLiteral("a new song with a name: Escape ends the name edit and the song stays (") + name +
                        QLatin1Char(')'),
                    named && name == QLatin1String("Kept on purpose"));
    }

    // Both conditions are needed: the ids show that the made songs are gone, the serial that no
    // step of this check is still the newest one.
    undoOwnSteps(songs, floor, kNewSongEscapeMostUndos,
                 [&] { return songIDList(songs) == idsBefore && newestUndoSerial(songs) == newestBefore; });
    app.backFromSongPage();
    co_await pause(300, &app);
    checks.note(QStringLiteral("the library is as it was found (") + QString::number(songs.state().songs.size()) +
                    QStringLiteral(" songs)"),
                songIDList(songs) == idsBefore);
    co_return checks.report(QStringLiteral("New song Escape test"));
}

} // namespace vellory
