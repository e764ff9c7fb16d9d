/*
 * Plays, finds, builds and exports demos, which are ordered lists of stretches cut from memos. The
 * long jobs are coroutines on the main thread: a find or a build is started through DemoBuilds,
 * which allows one current job per song and holds its progress, message and cancel flag, while
 * rendering and file writing happen in the background. Demos and snippets live in the marks file,
 * so a job reads that file again after its last wait, changes the copy and saves it without
 * waiting in between. The demo player and the editor are made on first use and joined to the rest
 * of the app through callbacks.
 */
#include "model/study/demo_actions.h"
#include "model/app_model_private.h"

#include "analysis/listening/locked_ids.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/parts/parts_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "model/clock_sleep.h"
#include "model/study/export_actions.h"
#include "model/takes/goodbits_model.h"
#include "model/owned_listener.h"
#include "model/study/study_actions.h"
#include "platform/assert_main_thread.h"
#include "platform/work_pool.h"
#include "study/memo_study.h"
#include "model/takes/takes_model.h"
#include "model/tidy/tidy_model.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "platform/temp_folder.h"
#include "playback/player.h"
#include "playback/waveform_overview.h"
#include "songs/safe_file_name.h"
#include "songs/song_naming.h"
#include "songs/songs_model.h"
#include "study/demo_drag.h"
#include "study/demo_edits.h"
#include "study/demo_player.h"
#include "study/demo_wav.h"
#include "study/marks_rules.h"
#include "study/memo_marks.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <coroutine>
#include <qcoro/qcorofuture.h>

namespace vellory {

namespace {

// How long the take search sleeps between two looks at the listener.
constexpr qint64 kTakeSearchPollMs = 300;
// Measured from the last change in the number of heard memos, not from the start of the search, so
// a long search goes on as long as memos keep being heard.
constexpr qint64 kTakeSearchPatienceMs = 60000;


// Awaits a render on a worker thread.
struct RenderAwait
{
    // Shared by the awaiter and the render callback, so the callback still has somewhere to write
    // whatever becomes of the awaiter.
    struct State
    {
        bool done = false;
        std::coroutine_handle<> handle;
        std::optional<DemoAudio::Rendered> result;
    };
    std::vector<DemoAudio::Piece> pieces;
    QObject *context = nullptr;
    std::shared_ptr<State> state = std::make_shared<State>();

    // With no pieces the coroutine doesn't suspend and no render starts; await_resume then gives
    // the empty result.
    bool await_ready() const noexcept { return pieces.empty(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        state->handle = handle;
        DemoAudio::renderInBackground(std::move(pieces), context, [s = state](std::optional<DemoAudio::Rendered> r) {
            // Resuming a coroutine twice is undefined behaviour, so a second callback is dropped.
            if (s->done)
                return;
            s->done = true;
            s->result = std::move(r);
            s->handle.resume();
        });
    }
    std::optional<DemoAudio::Rendered> await_resume() { return std::move(state->result); }
};

} // namespace

// ---- DemoBuilds -------------------------------------------------------------------------------

void DemoBuilds::start(const QUuid &song, Work work)
{
    // A song is busy while it has a job or a progress entry, and a second start is then ignored.
    // The number tells this job from a later one for the same song, and the flag is shared with
    // the work so that cancel can reach it.
    assertMainThread();
    if (tasks.contains(song) || progress().contains(song))
        return;
    setMessage(song, std::nullopt);
    DemoProgress p = progress();
    p.insert(song, 0);
    setProgressMap(p);
    const int number = ++started;
    ++begun;
    // Counts jobs that have not returned yet, cancelled ones included, so it can reach 2 for a
    // song when a new job starts before the cancelled one has ended.
    const int now = ++running[song];
    mostAtOnce = std::max(mostAtOnce, now);
    auto cancelled = std::make_shared<bool>(false);
    // Must come before run: the coroutine starts at once and may finish without ever suspending.
    // Its clean-up would then find no job, and the entry added afterwards would keep the song
    // busy.
    tasks.insert(song, Job{number, cancelled});
    run(song, number, std::move(work), cancelled);
}

// Holds the work by value in its own frame, which matters because the work is a lambda coroutine
// whose captures live in that object; they must last until the await ends.
QCoro::Task<void> DemoBuilds::run(QUuid song, int number, Work work, std::shared_ptr<bool> cancelled)
{
    QPointer<DemoBuilds> self(this);
    co_await work(cancelled);
    // The builds may have been destroyed during the await, so no member is touched before this
    // check.
    if (!self)
        co_return;
    if (--running[song] <= 0)
        running.remove(song);
    // Only the current job clears the entries. If job 1 is cancelled and job 2 starts for the same
    // song, job 1 ends later, finds number 2 and leaves the progress of job 2 alone.
    if (tasks.contains(song) && tasks[song].number == number) {
        tasks.remove(song);
        DemoProgress p = progress();
        p.remove(song);
        setProgressMap(p);
    }
}

void DemoBuilds::setProgress(double fraction, const QUuid &song)
{
    assertMainThread();
    // Without an entry there is no current job, so a late report from a cancelled one doesn't
    // bring its progress back.
    if (!progress().contains(song))
        return;
    DemoProgress p = progress();
    p[song] = std::clamp(fraction, 0.0, 1.0);
    setProgressMap(p);
}

void DemoBuilds::setFinding(bool on, const QUuid &song)
{
    assertMainThread();
    DemoSongSet f = finding();
    if (on)
        f.insert(song);
    else
        f.remove(song);
    setFindingSet(f);
}

void DemoBuilds::setMessage(const QUuid &song, const std::optional<QString> &text)
{
    assertMainThread();
    DemoMessages m = message();
    if (text)
        m[song] = *text;
    else
        m.remove(song);
    setMessageMap(m);
}

// Raises the flag but doesn't stop the coroutine, which goes on until it next looks at the flag.
// The job and its progress go right away, so a new one can start for the song at once; the running
// count falls only when the old coroutine returns.
void DemoBuilds::cancel(const QUuid &song)
{
    assertMainThread();
    if (tasks.contains(song)) {
        *tasks[song].cancelled = true;
        tasks.remove(song);
    }
    DemoProgress p = progress();
    p.remove(song);
    setProgressMap(p);
    setFinding(false, song);
}

// ---- DemoActions --------------------------------------------------------------------------------

DemoActions::DemoActions(AppModel &app, QObject *parent) : QObject(parent), m_app(app)
{
    // Only stored here and called on the first use of player(), so a replacement has to be set
    // before then.
    makeOutput = [] { return audio::makeBestOutput(); };
}

DemoActions::~DemoActions() = default;

// Makes the demo player on first use and gives it its hooks. By default it unloads the memo player
// through the app model; a player passed to wireMemoPlayer takes the place of that hook.
DemoPlayer &DemoActions::player()
{
    assertMainThread();
    if (!m_player) {
        m_player = std::make_unique<DemoPlayer>(makeOutput(), m_app.clock());
        m_player->renderer = [this](const Demo &demo, DemoPlayer::RenderDone done) {
            DemoAudio::renderInBackground(demoPieces(demo), this, std::move(done));
        };
        m_player->unloadMemoPlayer = [this] {
            PlayerSeam &memoPlayer = m_app.player();
            // A paused memo is not playing but is still loaded, hence the second test.
            if (memoPlayer.playing() || memoPlayer.currentID())
                memoPlayer.unload();
        };
        if (m_wiredMemoPlayer)
            unloadWiredMemoPlayer();
    }
    return *m_player;
}

// Needs m_player to exist, so both callers check or create it first. The memo player is captured
// as it is now; wiring another one calls this again.
void DemoActions::unloadWiredMemoPlayer()
{
    m_player->unloadMemoPlayer = [memo = m_wiredMemoPlayer] {
        if (memo && (memo->isPlaying() || memo->currentID()))
            memo->unload();
    };
}

void DemoActions::wireMemoPlayer(Player &memoPlayer)
{
    assertMainThread();
    // The memo player may outlive the demos (the app model drops them first).
    QPointer<DemoActions> self(this);
    // Asking or stopping doesn't create the demo player: if none has been made, the answer is
    // false and there is nothing to stop.
    memoPlayer.demoIsPlaying = [self] { return self && self->m_player && self->m_player->isPlaying(); };
    memoPlayer.stopDemo = [self] {
        if (self && self->m_player)
            self->m_player->stop();
    };
    // The demo player is made on first use, with the output a test may set after the model
    // was made; it gets the hook then, or now when it is already there.
    m_wiredMemoPlayer = &memoPlayer;
    if (m_player)
        unloadWiredMemoPlayer();
}

DemoEdits &DemoActions::edits()
{
    assertMainThread();
    if (!m_edits) {
        m_edits = std::make_unique<DemoEdits>(m_app.study().marks(), m_app.songs());
        // Looks at m_player directly, since player() would open an audio output just to find that
        // nothing is playing.
        m_edits->stopPlayerIfCurrent = [this](const QUuid &id) {
            if (m_player && m_player->current() == id)
                m_player->stop();
        };
        m_edits->closePageIfOpen = [this](const QUuid &id) {
            if (m_app.openDemoID() == id)
                m_app.setOpenDemoID(std::nullopt);
        };
        m_edits->tellBigChange = [this](const QString &text, const QUuid &token) {
            m_app.tidyModel().tellBigChange(text, token);
        };
    }
    return *m_edits;
}

QList<Demo> DemoActions::demos(const QUuid &songID) const
{
    return DemoLibrary::demosForSong(m_app.study().marks().file(), songID, m_app.songs());
}

std::optional<Demo> DemoActions::demo(const QUuid &demoID) const
{
    return DemoLibrary::demoWithID(m_app.study().marks().file(), demoID, m_app.songs());
}

std::optional<Demo> DemoActions::upToDate(const Demo &demo) const { return DemoLibrary::upToDate(demo, m_app.songs()); }

QString DemoActions::nextDemoName(const QUuid &songID) const
{
    return DemoLibrary::nextDemoName(m_app.study().marks().file(), songID);
}

QString DemoActions::demoFileName(const QUuid &demoID, const QUuid &songID) const
{
    // The song's own naming style wins; the app-wide setting is used when it has none.
    const NamingScheme scheme = m_app.naming().style(songID).value_or(currentNamingScheme(m_app.defaults()));
    return DemoLibrary::demoFileName(m_app.study().marks().file(), demoID, songID, m_app.songs(), scheme);
}

// Takes the given memos out of the saved demos and returns the function that undoes it, or nothing
// when no change was needed, in which case nothing is saved either.
std::optional<std::function<void()>> DemoActions::dropDemoBlocks(const QSet<QString> &memoIDs)
{
    MemoMarks &marks = m_app.study().marks();
    const MarksFile before = marks.file();
    const std::optional<MarksFile> after = DemoLibrary::withoutMemos(before, memoIDs);
    if (!after)
        return std::nullopt;
    marks.save(*after);
    QPointer<MemoMarks> kept(&marks);
    // Puts back only what the removal changed, so marks saved since stay.
    return [kept, before, changed = *after] {
        if (kept)
            kept->save(MemoMarks::restoreChanged(kept->file(), before, changed));
    };
}

// A block whose memo is no longer in the library gives no piece, so the list can be shorter than
// demo.blocks, or empty.
std::vector<DemoAudio::Piece> DemoActions::demoPieces(const Demo &demo) const
{
    std::vector<DemoAudio::Piece> pieces;
    for (const DemoBlock &block : demo.blocks) {
        const auto memo = m_app.songs().memos().constFind(block.memoID);
        if (memo != m_app.songs().memos().constEnd())
            pieces.push_back({memo->url, block.start, block.end});
    }
    return pieces;
}

QCoro::Task<std::optional<DemoAudio::Rendered>> DemoActions::renderDemo(Demo demo)
{
    assertMainThread();
    // A named awaiter: a temporary one in a co_await is destroyed twice by this compiler.
    RenderAwait waiting{demoPieces(demo), this};
    std::optional<DemoAudio::Rendered> rendered = co_await waiting;
    co_return rendered;
}

void DemoActions::playDemo(const QUuid &demoID)
{
    assertMainThread();
    if (const std::optional<Demo> found = demo(demoID))
        player().play(*found, 0);
}

// Plays the snippets one after another as a temporary demo with a fixed id that is never saved. A
// single snippet goes to the study player instead. The fixed id is how a second call sees that
// this list is already playing and pauses it; a call while paused builds the demo again from the
// snippets passed in.
void DemoActions::playAllSnippets(const QList<Snippet> &snippets)
{
    assertMainThread();
    if (!m_app.folder() || snippets.isEmpty() || !m_app.songs().memos().contains(snippets.first().memoID))
        return;
    MemoStudy &study = m_app.study().study();
    if (snippets.size() == 1) {
        m_app.study().playSnippet(snippets.first());
        return;
    }
    DemoPlayer &demoPlayer = player();
    if (demoPlayer.current() == playAllDemoID && demoPlayer.isPlaying()) {
        demoPlayer.pause();
        study.setPlayingSnippet(std::nullopt);
        return;
    }
    Demo demo;
    demo.id = playAllDemoID;
    const auto holder = m_app.songs().songByMemo().constFind(snippets.first().memoID);
    demo.songID = holder != m_app.songs().songByMemo().constEnd() ? songKey(holder->first) : QString();
    demo.name = QStringLiteral("Play all");
    demo.made = m_app.clock().now();
    QList<QUuid> ids;
    for (const Snippet &s : snippets) {
        demo.blocks.append(DemoBlock{QUuid::createUuid(), s.memoID, s.start, s.end, s.part.value_or(s.name), s.id});
        ids.append(s.id);
    }
    study.setPlayingSnippet(ids.first());
    QPointer<AppModel> app(&m_app);
    // Set before play so that it is there from the first block on. With three snippets, indexes 0
    // to 2 mark the matching snippet as playing, and -1 or 3 clears the mark.
    demoPlayer.onBlock = [app, ids](int index) {
        if (!app)
            return;
        app->study().study().setPlayingSnippet(index >= 0 && index < ids.size() ? std::optional(ids[index])
                                                                                 : std::nullopt);
    };
    demoPlayer.play(demo, 0);
}

// ---- the take search ------------------------------------------------------------------------------

DemoSongFacts DemoActions::songFacts(const QUuid &songID)
{
    assertMainThread();
    DemoSongFacts facts;
    const SongsModel &songs = m_app.songs();
    const BestTakeFile *measures = nullptr;
    // Best-take measures are kept only by this kind of listener; with another kind the pointer
    // stays null and the memos go without a measure.
    if (auto *owned = dynamic_cast<OwnedListener *>(&m_app.listener()))
        measures = &owned->real().keptBestTakes();
    for (const Memo &memo : songs.memosOfSong(songID)) {
        if (songs.removedIDs().contains(memo.id))
            continue;
        DemoSongFacts::MemoFacts f;
        f.id = memo.id;
        f.date = memo.date;
        f.duration = memo.duration;
        f.inLibrary = songs.memos().contains(memo.id);
        for (const QString &part : m_app.songParts().parts(memo))
            if (part != QStringLiteral("Other takes"))
                f.parts.append(part);
        // "Other takes" has been left out above, so a memo with only that label counts as having
        // no part and gets a guess from its takes.
        if (f.parts.isEmpty()) {
            const QString guess = m_app.relations().takesModel().guessPartFromTakes(memo, songID);
            if (!guess.isEmpty())
                f.guessedPart = guess;
        }
        if (const std::optional<AnalysisResult> analysis = m_app.listening().analysis(memo)) {
            f.analysed = true;
            f.key = analysis->key;
            f.bpm = analysis->bpm;
        }
        if (measures && measures->measures.contains(memo.id))
            f.measure = measures->measures.value(memo.id);
        f.goodBits = m_app.goodBitsModel().goodBits(memo);
        f.waveform = readWaveformFile(memo.id);
        facts.memos.append(f);
    }
    facts.snippets = shelf(songID);
    facts.picks = m_app.relations().takesModel().bestTakePicksOfSong(songID);
    return facts;
}

QSet<QString> DemoActions::demoParts(const QUuid &songID)
{
    assertMainThread();
    return DemoTakes::parts(songFacts(songID));
}

QList<DemoTake> DemoActions::demoTakes(const QString &part, const QUuid &songID)
{
    assertMainThread();
    return DemoTakes::takes(part, songFacts(songID));
}

std::optional<DemoTakePlan> DemoActions::demoTakePlan(const QUuid &songID)
{
    assertMainThread();
    return DemoTakes::plan(songFacts(songID));
}

QList<Snippet> DemoActions::shelf(const QUuid &songID) const { return m_app.study().snippetsForSong(songID); }

bool DemoActions::waitsForListener(const QString &memoID) const
{
    // While listening runs or a listen waits to run, a memo the wall has not counted heard
    // still has its take measures, picks and good bits to come.
    if (m_app.listener().isIdle())
        return false;
    return !m_app.listener().wall().heard.contains(memoID);
}

// ---- building ------------------------------------------------------------------------------------

void DemoActions::findDemoTakes(const QUuid &songID)
{
    assertMainThread();
    if (m_builds.isBusy(songID))
        return;
    // While a memo is still waiting, a missing plan proves nothing, because its measures may yet
    // complete one. Only when none waits can the search be refused here, without starting a job.
    bool anyWaits = false;
    for (const Memo &memo : m_app.songs().memosOfSong(songID))
        anyWaits = anyWaits || waitsForListener(memo.id);
    if (!anyWaits && !demoTakePlan(songID)) {
        m_builds.setMessage(songID, QString::fromUtf8(kNotEnoughParts));
        return;
    }
    // Set before start because the work begins at once and may switch the mark off again before
    // start returns.
    m_builds.setFinding(true, songID);
    QPointer<DemoActions> self(this);
    m_builds.start(songID, [self, songID](std::shared_ptr<bool> cancelled) -> QCoro::Task<void> {
        if (self)
            co_await self->runTakeSearch(songID, cancelled);
    });
}

// Works in three steps: wait until the listener has heard the song's memos, make a plan of takes,
// then turn the takes into snippets at the end of the song's shelf. Each way out after the wait
// switches the finding mark off; the progress entry is left to DemoBuilds::run or cancel.
QCoro::Task<void> DemoActions::runTakeSearch(QUuid songID, std::shared_ptr<bool> cancelled)
{
    QStringList ids;
    for (const Memo &memo : m_app.songs().memosOfSong(songID))
        ids.append(memo.id);
    QStringList waiting;
    for (const QString &id : ids)
        if (waitsForListener(id))
            waiting.append(id);
    // The waiting memos are in the locked set for the length of the loop and leave it however the
    // loop ends: all heard, cancelled or out of patience.
    if (!waiting.isEmpty()) {
        for (const QString &id : waiting)
            m_app.lockedIDs().insert(id);
        std::optional<int> lastHeard;
        qint64 patienceFrom = 0;
        while (!*cancelled) {
            int heard = 0;
            for (const QString &id : ids)
                heard += waitsForListener(id) ? 0 : 1;
            if (heard == ids.size())
                break;
            // Any change in the count starts the patience again. The empty first value makes the
            // first round count as a change, which sets the starting time.
            if (!lastHeard || *lastHeard != heard) {
                lastHeard = heard;
                patienceFrom = m_app.clock().elapsedMs();
            }
            // Running out of patience is not a failure: the search goes on with whatever is known
            // by now.
            if (m_app.clock().elapsedMs() - patienceFrom > kTakeSearchPatienceMs)
                break;
            // Waiting takes up the first 0.9 of the bar: 3 of 4 memos heard gives 0.675. The rest
            // is for planning and saving.
            m_builds.setProgress(heard * 0.9 / std::max<qsizetype>(ids.size(), 1), songID);
            co_await ClockSleep{m_app.clock(), kTakeSearchPollMs, this};
        }
        for (const QString &id : waiting)
            m_app.lockedIDs().remove(id);
    }
    if (*cancelled) {
        m_builds.setFinding(false, songID);
        co_return;
    }
    m_builds.setProgress(0.95, songID);
    const std::optional<DemoTakePlan> plan = demoTakePlan(songID);
    if (!plan) {
        m_builds.setMessage(songID, QString::fromUtf8(kNotEnoughParts));
        m_builds.setFinding(false, songID);
        co_return;
    }
    // Each take to a snippet: the user's own, one made just now, one this song already lists
    // with the same stretch (never another song's), else a new one.
    const QList<Snippet> listed = shelf(songID);
    QList<Snippet> made;
    QList<QUuid> picked;
    for (const auto &[part, take] : *plan) {
        std::optional<QUuid> id = take.snippetID;
        // The stretch must match exactly; a start or end that differs even slightly leads to a new
        // snippet.
        const auto same = [&](const Snippet &s) {
            return s.memoID == take.memoID && s.start == take.lower && s.end == take.upper;
        };
        if (!id)
            for (const Snippet &s : made)
                if (same(s)) {
                    id = s.id;
                    break;
                }
        if (!id)
            for (const Snippet &s : listed)
                if (same(s)) {
                    id = s.id;
                    break;
                }
        if (!id) {
            Snippet s;
            s.id = QUuid::createUuid();
            s.memoID = take.memoID;
            s.start = take.lower;
            s.end = take.upper;
            const QString title = m_app.songs().memos().value(take.memoID).title;
            // The name is the part and the memo's title, cut to 60 characters. A memo missing from
            // the library gives an empty title.
            s.name = firstCharacters(part + QStringLiteral(", ") + title, 60);
            s.part = part;
            s.made = m_app.clock().now();
            s.byBuilder = true;
            made.append(s);
            id = s.id;
        }
        // Two parts can land on the same snippet, for instance when both take the same stretch of
        // one memo; it is then listed once.
        if (!picked.contains(*id))
            picked.append(*id);
    }
    // Counts distinct snippets, not parts, so a plan of two parts sharing one stretch stops here.
    // Nothing has been saved yet, and the snippets just made are dropped.
    if (picked.size() < 2) {
        m_builds.setMessage(songID, QString::fromUtf8(kNotEnoughParts));
        m_builds.setFinding(false, songID);
        co_return;
    }
    // Read after the waiting is over, so marks saved during the search are kept.
    MarksFile changed = m_app.study().marks().file();
    changed.snippets.append(made);
    QList<QUuid> order = changed.order.value(songKey(songID));
    // Snippets already in the order move to the end, in the order of the plan: with [a, b, c] and
    // picks [c, a] the result is [b, c, a].
    order.removeIf([&](const QUuid &id) { return picked.contains(id); });
    order.append(picked);
    changed.order.insert(songKey(songID), order);
    saveWithUndo(changed);
    m_builds.setProgress(1, songID);
    QSet<QUuid> shelfIDs;
    // The shelf is read again after the save, so the remembered set includes the new snippets.
    for (const Snippet &s : shelf(songID))
        shelfIDs.insert(s.id);
    m_builds.foundShelf.insert(songID, shelfIDs);
    m_builds.setMessage(songID, QString::fromUtf8(kFoundTakes));
    m_builds.setFinding(false, songID);
}

// Replaces the whole marks file, so the caller must have taken its copy from the current file with
// no co_await in between, or marks saved meanwhile would be lost.
void DemoActions::saveWithUndo(const MarksFile &changed)
{
    m_app.study().marks().edit([&](MarksFile &file) { file = changed; }, m_app.songs());
}

// Copies the shelf into a new demo at once, so later changes to the snippets don't reach the
// build. A demo needs at least two snippets, and one that matches a saved demo is refused by
// naming that demo.
void DemoActions::buildDemo(const QUuid &songID)
{
    assertMainThread();
    if (m_builds.isBusy(songID))
        return;
    const QList<Snippet> snippets = shelf(songID);
    if (snippets.isEmpty()) {
        m_builds.setMessage(songID, QString::fromUtf8(kNotEnoughParts));
        return;
    }
    if (snippets.size() == 1) {
        m_builds.setMessage(songID, QString::fromUtf8(kTwoOrMore));
        return;
    }
    Demo demo;
    demo.id = QUuid::createUuid();
    demo.songID = songKey(songID);
    demo.name = nextDemoName(songID);
    demo.made = m_app.clock().now();
    for (const Snippet &s : snippets)
        demo.blocks.append(DemoBlock{QUuid::createUuid(), s.memoID, s.start, s.end, s.part.value_or(s.name), s.id});
    for (const Demo &saved : demos(songID)) {
        // Compares memo, start and end, block by block and in order. The same stretches in another
        // order make a different demo, while a changed label alone does not.
        const bool same = saved.blocks.size() == demo.blocks.size() &&
                          std::equal(saved.blocks.begin(), saved.blocks.end(), demo.blocks.begin(),
                                     [](const DemoBlock &a, const DemoBlock &b) {
                                         return a.memoID == b.memoID && a.start == b.start && a.end == b.end;
                                     });
        if (same) {
            m_builds.setMessage(songID, saved.name + QStringLiteral(" is already built from these."));
            return;
        }
    }
    QPointer<DemoActions> self(this);
    m_builds.start(songID, [self, demo, songID](std::shared_ptr<bool> cancelled) -> QCoro::Task<void> {
        if (self)
            co_await self->runDemoBuild(demo, songID, cancelled);
    });
}

// Renders the demo only to learn whether its recordings can be read: the audio is dropped and just
// the list of blocks is saved. A cancelled build returns after the render without saving or
// leaving a message.
QCoro::Task<void> DemoActions::runDemoBuild(Demo demo, QUuid songID, std::shared_ptr<bool> cancelled)
{
    m_builds.setProgress(0.3, songID);
    const std::optional<DemoAudio::Rendered> rendered = co_await renderDemo(demo);
    if (*cancelled)
        co_return;
    if (rendered && rendered->missing == 0) {
        m_builds.setProgress(1, songID);
        MarksFile changed = m_app.study().marks().file();
        changed.demos.append(demo);
        saveWithUndo(changed);
        showDemoReady(demo);
        co_return;
    }
    // No result at all counts every block as missing: a demo of four blocks reports 4, while a
    // render that lacked one piece reports 1.
    m_builds.setMessage(songID, DemoAudio::couldNotMakeText(rendered ? rendered->missing : int(demo.blocks.size())));
}

void DemoActions::showDemoReady(const Demo &demo)
{
    assertMainThread();
    m_app.cornerCards().showActionToast(demo.name + QStringLiteral(" is ready."), std::nullopt, std::nullopt, demo.id);
}

// ---- leaving the app -------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> DemoActions::exportDemo(Demo demo, QUuid songID, QString folder)
{
    assertMainThread();
    if (refuseIfReadFolder(m_app, folder))
        co_return std::nullopt;
    const std::optional<DemoAudio::Rendered> rendered = co_await renderDemo(demo);
    if (!rendered) {
        m_app.cornerCards().showToast(QStringLiteral("Couldn't read the recordings."), 3);
        co_return std::nullopt;
    }
    const NamingScheme scheme = m_app.naming().style(songID).value_or(currentNamingScheme(m_app.defaults()));
    const QString path = QDir(folder).filePath(demoExportName(folder, demoFileName(demo.id, songID), scheme));
    // A file already at this path is left as it is, and the export ends without a toast.
    if (QFileInfo::exists(path))
        co_return std::nullopt;
    // Shared so that the worker's lambda keeps the samples alive for the whole write without
    // copying them.
    auto audio = std::make_shared<const DemoAudio::Rendered>(std::move(*rendered));
    QFuture<Status> writing = QtConcurrent::run(&workPool(), [audio, path] { return writeDemoWAV(audio->left, audio->right, path); });
    const Status written = co_await writing;
    m_app.cornerCards().showToast(written.ok() ? demo.name + QStringLiteral(" exported.")
                                 : QStringLiteral("Couldn't export ") + demo.name + QStringLiteral("."),
                    3);
    co_return written.ok() ? std::optional(path) : std::nullopt;
}

std::shared_ptr<DemoDragFile> DemoActions::beginDemoDrag(const Demo &demo)
{
    assertMainThread();
    const QUuid songID = QUuid::fromString(demo.songID);
    // QUuid::fromString gives a null id for text that is not a UUID; without a song there is no
    // file name to offer, so no drag starts.
    if (songID.isNull())
        return nullptr;
    return DemoDragFile::start(demoPieces(demo), demoFileName(demo.id, songID));
}

} // namespace vellory
