/*
 * Runs a guided walk through the app: it picks a song and a memo to show, builds the list of stops
 * that have something to show, and moves the app to each stop's place before its card appears.
 * Moving on fades the card out, switches stop, and waits a short while for the ring round the new
 * spot. The delayed steps share a counter, moving, which goes up with every move and at the end,
 * so a step left over from an earlier move finds a different number and does nothing. Much of the
 * code asks currentStop, which answers just while the tour is running.
 */
#include "model/tour/tour_state.h"

#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "model/windows/windows_model.h"
#include "platform/announce.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/desktop_settings.h"
#include "platform/uptime.h"
#include "songs/songs_model.h"

#include <algorithm>

namespace vellory {
namespace {

// A card waits for its spot in looks of 20 ms, 25 at most, so it appears after about half a second
// even if no ring has come.
constexpr qint64 kTourLookMs = 20;
constexpr int kTourLookWaits = 25;
constexpr qint64 kTourMemoWaitMs = 150;

// The tab and the chosen song are not enough, since a song can be selected while its page is
// closed.
bool tourWindowShowsSongPage(const AppModel &model, const QUuid &song)
{
    return model.tab() == AppTab::songs && model.songs().selectedSongID() == song && model.showingSongPage();
}

std::optional<Song> tourSongOf(const AppModel &model, const std::optional<QUuid> &id)
{
    if (!id)
        return std::nullopt;
    for (const Song &song : model.songs().state().songs)
        if (song.id == *id)
            return song;
    return std::nullopt;
}

} // namespace

const QList<TourState::Stop> &TourState::allStops()
{
    static const QList<Stop> stops{Stop::songs,       Stop::song,   Stop::memo, Stop::keep,      Stop::drag,
                                   Stop::connections, Stop::sounds, Stop::all,  Stop::sortSwitch};
    return stops;
}

std::optional<TourState::Stop> TourState::stopFromRaw(int raw)
{
    // The bounds cover the nine stops of allStops, 0 to 8. The cast itself checks nothing, so the
    // upper bound has to grow with the list.
    if (raw < 0 || raw > 8)
        return std::nullopt;
    return Stop(raw);
}

// The song name is used by the first stop alone, and stopsFor leaves that stop out unless two
// songs have memos, so a tour that shows it has a name to put in.
TourState::Words TourState::words(Stop stop, const QString &song, const std::optional<QString> &sound)
{
    switch (stop) {
    case Stop::songs:
        return {QStringLiteral("Your songs"),
                QStringLiteral("Memos that belong together, in one place. ") + song + QStringLiteral(" has the most.")};
    case Stop::song:
        return {QStringLiteral("Inside a song"), QStringLiteral("See its parts, what it still needs, and your snippets.")};
    case Stop::memo:
        return {QStringLiteral("Open a memo"),
                QStringLiteral("Double click any memo to come here. Drag across the wave to grab a bit you like.")};
    case Stop::keep:
        return {QStringLiteral("Keep the good bits"),
                QStringLiteral("Right click what you grabbed and keep it as a snippet. Snippets build your demo.")};
    case Stop::drag:
        return {QStringLiteral("Drag it out"),
                QStringLiteral("Drag any memo or snippet straight into Ardour, Reaper or a folder.")};
    case Stop::connections:
        return {QStringLiteral("Connections"), QStringLiteral("Ideas that match, even months apart.")};
    case Stop::sounds:
        if (!sound)
            return {QStringLiteral("Sounds"), QStringLiteral("Find memos by what\u2019s in them.")};
        return {QStringLiteral("Sounds"), QStringLiteral("Find memos by what\u2019s in them, like ") + *sound + QLatin1Char('.')};
    case Stop::all:
        return {QStringLiteral("All"), QStringLiteral("Every memo in one list. Search finds any of them.")};
    case Stop::sortSwitch:
        return {QStringLiteral("Last thing"),
                QStringLiteral("Want new recordings put in the right song and named your way?")};
    }
    return {};
}

TourState::TourState(Clock &clock, DesktopSettings &desktop, QObject *parent)
    : QObject(parent), m_clock(clock), m_desktop(desktop)
{
}

double TourState::uptime() { return systemUptime(); }

AppModel *TourState::model() const { return m_model; }

// Keeps the order of allStops and drops what the library can't show. With one song that has memos,
// no connections and no known sounds, six are left: song, memo, keep, drag, all and sortSwitch. An
// empty library still gets sortSwitch, so the list is never empty.
QList<TourState::Stop> TourState::stopsFor(const StopFacts &facts)
{
    QList<Stop> stops;
    for (Stop stop : allStops()) {
        bool in = false;
        switch (stop) {
        case Stop::songs: in = facts.songsWithMemos >= 2; break;
        case Stop::song: in = facts.songsWithMemos >= 1; break;
        case Stop::memo:
        case Stop::keep: in = facts.hasMemo; break;
        case Stop::drag: in = facts.hasMemo && facts.songsWithMemos >= 1; break;
        case Stop::connections: in = facts.connectionShown; break;
        case Stop::sounds: in = facts.soundKnown; break;
        case Stop::all: in = facts.anyMemo; break;
        case Stop::sortSwitch: in = true; break;
        }
        if (in)
            stops.append(stop);
    }
    return stops;
}

void TourState::start(AppModel &model)
{
    assertMainThread();
    // Does nothing while a tour runs, on another screen, or while the window's input is blocked.
    if (running() || model.screen() != Screen::songs || (m_window && m_window->inputBlocked()))
        return;
    m_model = &model;
    SongsModel &songs = model.songs();

    // The song with the most memos; on a tie the earliest.
    std::optional<Song> tourSong;
    qsizetype most = 0;
    int withMemos = 0;
    for (const Song &song : songs.state().songs) {
        const qsizetype n = songs.memosOfSong(song.id).size();
        if (n == 0)
            continue;
        ++withMemos;
        if (n > most) {
            most = n;
            tourSong = song;
        }
    }
    setSongID(tourSong ? std::optional<QUuid>(tourSong->id) : std::nullopt);

    const QList<Memo> all = songs.allMemos();
    // The memo comes from the tour's song so that the song and memo stops fit together. All memos
    // are the fallback when no song has one.
    const QList<Memo> list = tourSong ? songs.memosOfSong(tourSong->id) : all;
    std::optional<QString> memo;
    // Takes the first memo with a known duration of at least 4, which leaves room to show a
    // selection, or else simply the first in the list.
    for (const Memo &m : list)
        if (m.duration && *m.duration >= 4) {
            memo = m.id;
            break;
        }
    if (!memo && !list.isEmpty())
        memo = list.first().id;
    setMemoID(memo);

    setStops(stopsFor({withMemos, memo.has_value(), model.windows().shownConnections() > 0,
                       !model.listening().labelTally(all).isEmpty(), !all.isEmpty()}));
    setIndex(0);
    pending.reset();
    // Has to come before enterStop, which finds no current stop until the tour is running, and
    // after the stops and index it reads.
    setRunning(true);
    model.study().hints().dismiss();
    enterStop();
    // The first card is let through whatever the counter says, since it may already be above 0
    // from an earlier tour.
    revealCard(0, true);
}

void TourState::startOnceClear(AppModel &model)
{
    assertMainThread();
    // The model may be gone by the time the timer fires. The guarded pointer then reads as null
    // and the start is dropped.
    QPointer<AppModel> source(&model);
    model.clock().schedule(0, [this, source] { startWhenClear(source, 0); }, this);
}

void TourState::startWhenClear(QPointer<AppModel> source, int tries)
{
    if (!source || running())
        return;
    const bool covered = source->navigation().showingWhatHappened() || (m_window && m_window->inputBlocked());
    // Looks again every 100 ms and stops waiting after 30 tries, about 3 seconds. By then it
    // starts over the what-happened view, but start still refuses while input is blocked.
    if (!covered || tries >= 30) {
        start(*source);
        return;
    }
    source->clock().schedule(100, [this, source, tries] { startWhenClear(source, tries + 1); }, this);
}

std::optional<TourState::Stop> TourState::currentStop() const
{
    if (!running() || index() < 0 || index() >= stops().size())
        return std::nullopt;
    return stops().at(index());
}

QStringList TourState::spotKeys() const
{
    const auto stop = currentStop();
    if (!stop)
        return {};
    switch (*stop) {
    case Stop::songs:
        if (!songID())
            return {};
        return {QStringLiteral("song:") + songID()->toString(QUuid::WithoutBraces).toUpper()};
    case Stop::song: return {QStringLiteral("song:page")};
    case Stop::memo: return {QStringLiteral("memo:wave")};
    // The selection comes before the wave, which is there as the second choice of spot.
    case Stop::keep: return {QStringLiteral("memo:selection"), QStringLiteral("memo:wave")};
    case Stop::drag: return {QStringLiteral("memo:row")};
    case Stop::connections: return {QStringLiteral("connections")};
    case Stop::sounds: return {QStringLiteral("sounds")};
    case Stop::all: return {QStringLiteral("all:search")};
    // With no spot to point at, the card for this stop is shown without waiting.
    case Stop::sortSwitch: return {};
    }
    return {};
}

bool TourState::placeIsShowing(const AppModel &model) const
{
    const auto stop = currentStop();
    // With no tour running there is no place to be in, so nothing counts as out of place.
    if (!stop)
        return true;
    const bool big = model.showingBigPlayer();
    switch (*stop) {
    case Stop::songs: return model.tab() == AppTab::songs && !model.showingSongPage() && !big;
    case Stop::song:
    case Stop::drag: return model.tab() == AppTab::songs && model.showingSongPage() && !big;
    case Stop::memo:
    case Stop::keep: return big;
    case Stop::connections: return model.tab() == AppTab::connections && !big;
    case Stop::sounds: return model.tab() == AppTab::heard && !big;
    case Stop::all: return model.tab() == AppTab::all && !big;
    case Stop::sortSwitch: return true;
    }
    return true;
}

void TourState::next()
{
    assertMainThread();
    if (!running())
        return;
    actedAt = uptime();
    // Counts from the stop being moved to, if there is one, so quick presses add up: at index 2
    // with 3 pending, another press goes to 4.
    const int c = pending.value_or(index());
    // Past the last stop, moving on ends the tour as done.
    if (c >= stops().size() - 1)
        end(true);
    else
        go(c + 1);
}

void TourState::back()
{
    assertMainThread();
    if (!running())
        return;
    const int c = pending.value_or(index());
    if (c < 1)
        return;
    actedAt = uptime();
    go(c - 1);
}

void TourState::go(int target)
{
    assertMainThread();
    // This move's own number. A fade still waiting from an earlier move sees that the counter has
    // gone on and leaves the stop alone.
    const int g = ++moving;
    pending = target;
    const bool still = m_desktop.reduceMotion();
    moves.append(still ? std::pair{0.0, 0.0} : std::pair{0.12, 0.18});
    // With reduced motion the switch happens at once and the card is shown without a fade or a
    // wait for the ring.
    if (still) {
        leaveMemoStop(target, false);
        setIndex(target);
        pending.reset();
        enterStop();
        setShown(true);
        return;
    }
    setShown(false);
    m_clock.schedule(
        kTourFadeOutMs,
        [this, target, g] {
            if (!running() || moving != g)
                return;
            // Has to run before the index changes, because it reads the current stop as the one
            // being left.
            leaveMemoStop(target, false);
            setIndex(target);
            pending.reset();
            enterStop();
            revealCard(g, false);
        },
        this);
}

// Brings the app to the place the current stop talks about, then sets and announces the card's
// words. It doesn't show the card; the callers do that afterwards.
void TourState::enterStop()
{
    AppModel *model = m_model;
    const auto stop = currentStop();
    if (!model || !stop)
        return;
    // The ring belonged to the last stop's spot. If it stayed, lookForSpot would take it for the
    // new one and show the card too soon.
    ring.reset();
    sawSpot = false;
    const std::optional<Song> song = tourSongOf(*model, songID());
    std::optional<Memo> memo;
    if (memoID())
        if (auto it = model->songs().memos().constFind(*memoID()); it != model->songs().memos().constEnd())
            memo = *it;

    switch (*stop) {
    case Stop::songs:
        model->navigation().showTab(AppTab::songs);
        model->backFromSongPage();
        break;
    case Stop::song:
        if (song)
            model->openSong(song->id, false);
        break;
    case Stop::memo:
    case Stop::keep: {
        bool wait = false;
        // The song page is opened first so that the memo opens over its own song. That change gets
        // a moment to settle, and so memoStep is told to wait.
        if (song && !tourWindowShowsSongPage(*model, song->id)) {
            model->openSong(song->id, false);
            wait = true;
        }
        if (memo)
            memoStep(wait, index(), *stop, memo->id);
        break;
    }
    case Stop::drag:
        // The memo row to drag is on the song page, so the big player has to be closed first.
        if (model->showingBigPlayer()) {
            model->setShowingBigPlayer(false);
            model->study().closeMemoStudy();
        }
        if (song && !tourWindowShowsSongPage(*model, song->id))
            model->openSong(song->id, false);
        break;
    case Stop::connections: model->navigation().showTab(AppTab::connections); break;
    case Stop::sounds: model->navigation().showTab(AppTab::heard); break;
    case Stop::all: model->navigation().showTab(AppTab::all); break;
    case Stop::sortSwitch: model->navigation().showTab(AppTab::home); break;
    }

    const QStringList tally = model->listening().labelTally(model->songs().allMemos());
    const Words w = words(*stop, song ? song->name : QString(),
                          tally.isEmpty() ? std::nullopt : std::optional<QString>(tally.first()));
    setHeading(w.heading);
    setLine(w.line);
    QWidget *main = m_window ? m_window->mainWidget() : nullptr;
    // Without a main widget the card's words are still set, but nothing is announced.
    if (main)
        announce(QStringLiteral("Stop %1 of %2. %3. %4")
                     .arg(index() + 1)
                     .arg(stops().size())
                     .arg(w.heading, w.line));
}

void TourState::memoStep(bool wait, int atIndex, Stop stop, QString memoID)
{
    auto step = [this, atIndex, stop, memoID] {
        AppModel *model = m_model;
        // The step may run after a wait. If the tour has ended or moved to another stop meanwhile,
        // it must not open a memo there.
        if (!model || !running() || index() != atIndex)
            return;
        // The memo is looked up again by id, since it may have left the library during the wait.
        auto it = model->songs().memos().constFind(memoID);
        if (it == model->songs().memos().constEnd())
            return;
        const Memo memo = *it;
        const auto playing = model->windows().playingMemoID();
        // Opened only if it isn't already the one in the big player, so going from the memo stop
        // to the keep stop carries on in the same study.
        if (!(model->showingBigPlayer() && playing && *playing == memoID))
            model->study().openMemoStudy(memo);
        MemoStudy &study = model->study().study();
        // A selection the user made is left as it is. Otherwise one is made from 30% of the
        // length, covering 20% but at least 2, and cut at the end: a length of 100 gives 30 to 50,
        // and 4 gives 1.2 to 3.2. madeSelection marks it as the tour's own, to be removed later.
        if (stop == Stop::keep && !study.selection()) {
            const double l = std::max(1.0, memo.duration.value_or(study.duration()));
            const double from = 0.3 * l;
            study.setSelection(TimeRange{from, std::min(from + std::max(0.2 * l, 2.0), l)});
            madeSelection = true;
        }
        if (stop == Stop::memo && madeSelection) {
            study.setSelection(std::nullopt);
            madeSelection = false;
        }
        model->study().hints().dismiss();
    };
    if (wait)
        m_clock.schedule(kTourMemoWaitMs, step, this);
    else
        step();
}

void TourState::leaveMemoStop(int next, bool force)
{
    AppModel *model = m_model;
    const auto stop = currentStop();
    if (!model || !stop || (*stop != Stop::memo && *stop != Stop::keep))
        return;
    // Going on to the keep stop leaves any selection in place, as that stop is about it. Ending
    // the tour sets force to skip this test, since no stop follows.
    if (!force && next >= 0 && next < stops().size() && stops().at(next) == Stop::keep) {
        model->study().hints().dismiss();
        return;
    }
    // Removes the selection if the tour made it. One the user made before the tour's turn stays.
    if (madeSelection) {
        model->study().study().setSelection(std::nullopt);
        madeSelection = false;
    }
    model->study().hints().dismiss();
}

void TourState::revealCard(int generation, bool first) { lookForSpot(index(), generation, first, 0); }

void TourState::lookForSpot(int atIndex, int generation, bool first, int waits)
{
    // Keeps looking while the stop has a spot and no ring is set. If the tour ends or the index
    // changes, the waiting stops at the next look.
    if (running() && index() == atIndex && !spotKeys().isEmpty() && !ring && waits < kTourLookWaits) {
        m_clock.schedule(
            kTourLookMs, [this, atIndex, generation, first, waits] { lookForSpot(atIndex, generation, first, waits + 1); },
            this);
        return;
    }
    // Checked again after the wait, so a card isn't shown for a stop that has been left or for a
    // move that a newer one has replaced.
    if (running() && index() == atIndex && (first || moving == generation))
        setShown(true);
}

void TourState::end(bool done)
{
    assertMainThread();
    if (!running())
        return;
    actedAt = uptime();
    // Has to come before running is turned off, or there would be no current stop and the tour's
    // selection would stay behind.
    leaveMemoStop(0, true);
    // Puts delayed steps of this tour out of date, so they can't act on a new tour started before
    // they fire.
    ++moving;
    pending.reset();
    setRunning(false);
    setShown(false);
    ring.reset();
    lastEnd = done ? QStringLiteral("done") : QStringLiteral("skipped");
    AppModel *model = m_model;
    // A skipped tour ends here and leaves the user where they were. One that is done is counted
    // and goes on to the home tab.
    if (!model || !done)
        return;
    ++finished;
    model->navigation().showTab(AppTab::home);
    // At least 20 memos and one song, counted as the menu's done moment counts them.
    if (model->windows().hasDoneMoment()) {
        openRecapOnWrapped = true;
        model->navigation().setShowingWhatHappened(true);
    }
}

} // namespace vellory
