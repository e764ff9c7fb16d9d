/*
 * Takes the running app through a fixed round and notes what it sees: a song made of one memo and
 * undone, the shelf of Loose ideas, Ctrl+W in two windows, and a memo's sound set and reset. The
 * functions before the coroutine choose the memos, work out what to expect and read answers from
 * the marks, the song list and the remembered sounds. The round acts on the app's own library, so
 * the song is undone and the sound reset along the way. It ends with false and no report when
 * there is no main window or the app goes away during a wait.
 */
#include "selfcheck/session27/leftovers_check.h"

#include "app/settings_window.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/owned_player.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "playback/player.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "songs/songs_model.h"
#include "ui/design/environment/windows.h"
#include "ui/shelves/snippet_shelf.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <charconv>

namespace vellory {
namespace {

// The kit's key table: 13 is W.
constexpr quint16 kLeftoversKeyW = 13;

QString leftoversFlag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Without a precision, to_chars writes the shortest text that reads back as the same float, which
// has no point for whole numbers: -2 comes out as "-2" and gets ".0", 0.75 stays as it is, and a
// text with an exponent is left alone. 32 characters are ample for it.
QString leftoversShortestFloat(float value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, int(end - buffer)) : QStringLiteral("nan");
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// The mark's name carries the id in capitals without braces, while QUuid writes small letters with
// braces by default, so the id is turned into that form here.
bool leftoversSectionShows(const QUuid &songID)
{
    return markExists(QStringLiteral("snippets:section:") + songID.toString(QUuid::WithoutBraces).toUpper());
}

// Keeps the stored order, so comparing two of these lists finds a moved song as well as a missing
// or added one.
QList<QUuid> leftoversSongIDs(const SongsModel &songs)
{
    QList<QUuid> ids;
    for (const Song &song : songs.state().songs)
        ids << song.id;
    return ids;
}

// Loads the sounds anew at each call and does not ask the player, so a repeated ask sees what has
// been stored meanwhile.
std::optional<StudySound> leftoversSoundOnFile(const QString &memoID)
{
    const RememberedSounds sounds = loadRememberedSounds();
    const auto found = sounds.constFind(memoID);
    return found == sounds.cend() ? std::nullopt : std::optional<StudySound>(*found);
}

// No window and a hidden window count alike, so the wait after Ctrl+W ends in either case.
bool leftoversSettingsShows()
{
    const QWidget *settings = settingsWindow();
    return settings && settings->isVisible();
}

} // namespace

std::optional<QString> leftoversMemoChoice(const QList<Memo> &loose, const QList<QList<Memo>> &songs)
{
    if (!loose.isEmpty())
        return loose.first().id;
    // With Loose ideas empty and songs of 2, 3 and 5 memos, the choice is the last memo of the
    // second song.
    for (const QList<Memo> &memos : songs)
        if (memos.size() >= 3)
            return memos.last().id;
    return std::nullopt;
}

bool looseSectionExpected(qsizetype looseMemos, bool hasSnippets, bool hasDemos)
{
    // One loose memo with an empty shelf gives false; the same memo with one demo gives true.
    return looseMemos >= 2 || hasSnippets || hasDemos;
}

std::optional<Memo> sliderMemoChoice(const QList<Memo> &newestFirst)
{
    // A memo of unknown length is passed over, and one of exactly 5 s is not long enough.
    for (const Memo &memo : newestFirst)
        if (memo.duration && *memo.duration > 5)
            return memo;
    return std::nullopt;
}

QString soundOnFileText(const std::optional<StudySound> &sound)
{
    if (!sound)
        return QStringLiteral("nothing");
    return leftoversShortestFloat(sound->speed) + QStringLiteral(", ") + leftoversShortestFloat(sound->pitch) + QStringLiteral(", ") +
           leftoversShortestFloat(sound->varispeed);
}

QCoro::Task<bool> leftoversCheck(AppModel &app)
{
    Session24Tests::Checks checks;
    // Settings and Ctrl+W need the app's windows; without a main window nothing is touched.
    if (!mainWindowForTests())
        co_return false;
    // The app can go away while the coroutine is suspended. This pointer is tested after the
    // waits, before app, songs or the player is used again.
    const QPointer<AppModel> alive(&app);
    SongsModel &songs = app.songs();
    const QUuid loose = SongsModel::looseIdeasID();

    // The Snippets section of a one-memo song.
    const QList<QUuid> idsBefore = leftoversSongIDs(songs);
    QList<QList<Memo>> songMemos;
    // Loose ideas is left out here because it goes to the choice as a list of its own.
    for (const QUuid &id : idsBefore)
        if (id != loose)
            songMemos << songs.memosOfSong(id);
    const std::optional<QString> chosen = leftoversMemoChoice(songs.memosOfSong(loose), songMemos);
    if (!chosen) {
        checks.note(QStringLiteral("a memo to make a one memo song from"), false);
    } else {
        const std::optional<std::pair<QUuid, QUuid>> made = songs.makeSong(QSet<QString>{*chosen});
        co_await pause(300);
        if (!alive)
            co_return false;
        if (!made) {
            checks.note(QStringLiteral("a one memo song could be made"), false);
        } else {
            const auto [songID, token] = *made;
            const qsizetype count = songs.memosOfSong(songID).size();
            // This asks the app's rule for the shelf; whether the page really draws the section is
            // judged separately below, by its mark.
            checks.note(QStringLiteral("a song with one memo (") + QString::number(count) +
                            QStringLiteral(") has the Snippets section"),
                        count == 1 && showsSnippetShelf(songID, app));
            app.openSong(songID, true);
            const QUuid shown = songID;
            std::function<bool()> drawn = [shown] { return leftoversSectionShows(shown); };
            const bool pageDraws = co_await waitUntil(3, drawn);
            if (!alive)
                co_return false;
            checks.note(QStringLiteral("and its page draws it"), pageDraws);
            // The song's page is left before the undo takes away the song it shows.
            app.setScreen(Screen::songs);
            const bool undone = songs.undoIfLatest(token);
            co_await pause(300);
            if (!alive)
                co_return false;
            const QList<QUuid> idsAfter = leftoversSongIDs(songs);
            // Undo's own answer is not enough: the list must also equal the one taken at the
            // start, in the same order.
            checks.note(QStringLiteral("the song is taken back again (") + leftoversFlag(undone) + QLatin1Char(')'),
                        undone && !idsAfter.contains(songID) && idsAfter == idsBefore);
        }
    }
    // The expected answer is worked out from what Loose ideas holds now, so the note suits any
    // library, with or without the section.
    const bool expected = looseSectionExpected(songs.memosOfSong(loose).size(),
                                               !app.study().snippetsForSong(loose).isEmpty(),
                                               !app.demoActions().demos(loose).isEmpty());
    checks.note(QStringLiteral("Loose ideas with nothing on its shelf has no Snippets section unless it has 2 memos"),
                showsSnippetShelf(loose, app) == expected);

    // Ctrl+W.
    showSettingsWindow();
    std::function<bool()> settingsUp = [] { return leftoversSettingsShows(); };
    const bool opened = co_await waitUntil(4, settingsUp);
    co_await pause(400);
    if (!alive)
        co_return false;
    // The window is asked for again because it may have gone during the pause.
    if (opened && settingsWindow()) {
        postKeyPress(kLeftoversKeyW, QStringLiteral("w"), settingsWindow(), Qt::ControlModifier);
        std::function<bool()> settingsGone = [] { return !leftoversSettingsShows(); };
        const bool closed = co_await waitUntil(3, settingsGone);
        checks.note(QStringLiteral("Ctrl+W in Settings closes it"), closed);
        // The next step is about the main window with Settings closed, so a Settings window that
        // ignored the key is closed directly.
        if (!closed && settingsWindow())
            settingsWindow()->close();
    } else {
        checks.note(QStringLiteral("Settings opened"), false);
    }
    if (const QPointer<QWidget> main = visibleMainWindow()) {
        postKeyPress(kLeftoversKeyW, QStringLiteral("w"), main, Qt::ControlModifier);
        co_await pause(400);
        // Fetched afresh after the pause, since a window that reacted to the key may be hidden or
        // gone.
        const QWidget *still = visibleMainWindow();
        checks.note(QStringLiteral("Ctrl+W with Settings closed does nothing to the main window"),
                    still && still->isVisible());
    }
    if (!alive)
        co_return false;

    // The study sound on file.
    auto *owned = dynamic_cast<OwnedPlayer *>(&app.player());
    const std::optional<Memo> slider = sliderMemoChoice(songs.allMemos());
    if (!slider || !app.folder() || !owned) {
        checks.note(QStringLiteral("a memo to set the sliders on"), false);
        co_return checks.report(QStringLiteral("Leftovers test"));
    }
    Player &player = owned->real();
    // The right memo without a source still needs loading, so both are tested before the load is
    // skipped.
    if (!(player.currentID() == slider->id && player.source()))
        player.load(*slider, *app.folder());
    co_await pause(300);
    if (!alive)
        co_return false;
    player.setSound(0.75, -2, 1.1);
    const QString memoID = slider->id;
    std::function<bool()> onFile = [memoID] { return leftoversSoundOnFile(memoID).has_value(); };
    const bool written = co_await waitUntil(3, onFile);
    if (!alive)
        co_return false;
    const std::optional<StudySound> entry = leftoversSoundOnFile(memoID);
    // Built from the same three numbers through clamped, so the entry is compared with
    // StudySound's own form of them and not with bare doubles.
    const StudySound wanted = StudySound::clamped(0.75, -2, 1.1);
    checks.note(QStringLiteral("speed 0.75, pitch 2 down and varispeed 1.1 are on file for the memo (") +
                    soundOnFileText(entry) + QLatin1Char(')'),
                written && entry == wanted);
    {
        // This player has a silent output and was never given the sound, so it can know it only
        // from what was stored. The braces end it before the real player is reset.
        Player fresh(std::make_unique<audio::NullOutput>(), Clock::shared());
        checks.note(QStringLiteral("a player made now (as at the next launch) starts with them"),
                    fresh.rememberedSound(memoID) == entry);
    }
    player.resetSound();
    // Reset has to remove the memo's entry; an entry with neutral values would not satisfy this
    // wait.
    std::function<bool()> offFile = [memoID] { return !leftoversSoundOnFile(memoID).has_value(); };
    checks.note(QStringLiteral("Reset takes them off the file"), co_await waitUntil(3, offFile));
    co_return checks.report(QStringLiteral("Leftovers test"));
}

} // namespace vellory
