/*
 * Plays one recording at a time through the audio engine and, where a source has a gate, cuts its
 * sound with a short fade. Loading opens a source and attaches its node; playing fills the node's
 * schedule, at once or after the fade of what is still heard. Pieces of the schedule can carry a
 * job number, and a 10 ms timer on the main thread runs the jobs the engine reports as done. A
 * source's generation goes up when its schedule is given up, which silences jobs made for the old
 * one. Delayed callbacks hold m_alive weakly and do nothing once the player is gone.
 */
#include "playback/player.h"

#include "analysis/stems/stem_places.h"
#include "playback/fade_gate.h"
#include "platform/assert_main_thread.h"
#include "platform/bookmark.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/main_thread.h"
#include "platform/serial_queue.h"
#include "platform/stem_availability.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace vellory {

namespace {
constexpr qint64 kTickMs = 250;
constexpr qint64 kIdleMs = 30000;
constexpr qint64 kSoundSaveMs = 500;
constexpr qint64 kFadeCheckMs = 2;
// With checks 2 ms apart, a gate that does not fall silent holds up a cut for about 40 ms, then
// the cut goes ahead.
constexpr int kFadeWaits = 20;
constexpr double kCrossfadeSeconds = 0.12;
} // namespace

// Straight-line reading of a table sorted by its first values; outside the table the nearest end
// holds. Between (1, 0) and (2, 10), 1.5 gives 5.
double interpolate(const std::vector<std::pair<double, double>> &table, double x)
{
    if (table.empty())
        return 0;
    if (x <= table.front().first)
        return table.front().second;
    if (x >= table.back().first)
        return table.back().second;
    for (size_t i = 1; i < table.size(); ++i) {
        const auto &[x1, y1] = table[i];
        if (x == x1)
            return y1;
        if (x < x1) {
            const auto &[x0, y0] = table[i - 1];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    }
    return table.back().second;
}

const std::vector<std::pair<double, double>> &varispeedLatencyTable()
{
    // The varispeed resampler measured under 0.05 ms at every rate.
    static const std::vector<std::pair<double, double>> table{
        {0.5, 0}, {0.6, 0}, {0.8, 0}, {1.0, 0}, {1.5, 0}, {2.0, 0}};
    return table;
}

Player::Player(std::unique_ptr<audio::AudioOutput> output, Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_engine(std::make_unique<PlaybackEngine>(std::move(output))),
      m_startQueue(std::make_unique<SerialQueue>(QStringLiteral(".player-start")))
{
    m_remembered = loadRememberedSounds();
    FadeGate::fillSpares();
    std::weak_ptr<bool> alive = m_alive;
    // When the output is lost during play, play begins again from the last noted time, which the
    // ticker refreshes about every 250 ms. An engine found running again by then is left alone.
    m_engine->output().onLost = [this, alive] {
        runOnMain([this, alive] {
            if (alive.expired() || !m_source || !m_isPlaying || m_engine->isRunning())
                return;
            setPlaying(false);
            play(m_currentTime);
        });
    };
    m_events.setInterval(10);
    connect(&m_events, &QTimer::timeout, this, &Player::processAudioEvents);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Player::saveSoundsNow);
}

// The order matters: first the pending callbacks are disarmed, then the start queue is drained,
// and only then is the engine taken down.
Player::~Player()
{
    *m_alive = false;
    m_alive.reset();
    m_clock.cancel(m_ticker);
    m_clock.cancel(m_idle);
    // The start job holds a bare pointer to the engine, so it must be over before the engine is
    // deleted.
    m_startQueue->waitForIdle();
    saveSoundsNow();
    giveBackFolder();
    // The output stops for good before the sources its render thread reads go away.
    m_engine.reset();
}

void Player::setCurrentTime(double t)
{
    if (m_currentTime == t)
        return;
    m_currentTime = t;
    emit currentTimeChanged();
}

void Player::setPlaying(bool playing)
{
    if (m_isPlaying == playing)
        return;
    m_isPlaying = playing;
    // Only started here. processAudioEvents stops the timer itself, because fades and jobs can
    // outlast the play.
    if (playing)
        m_events.start();
    emit isPlayingChanged();
}

void Player::setCurrentID(std::optional<QString> id)
{
    if (m_currentID == id)
        return;
    m_currentID = std::move(id);
    emit currentIDChanged();
}

// Falls back to the recording when the stems are not usable. The stemsUsable hook, when set,
// decides alone; otherwise both stem files must exist, even though only one is returned.
QString Player::fileFor(const QString &memoID, const QString &recording, StemMode mode) const
{
    if (mode == StemMode::normal)
        return recording;
    const bool usable = stemsUsable ? stemsUsable(memoID)
                                    : StemAvailability::isAvailable() && QFileInfo::exists(stemVoiceURL(memoID))
                                          && QFileInfo::exists(stemMusicURL(memoID));
    if (!usable)
        return recording;
    return mode == StemMode::voice ? stemVoiceURL(memoID) : stemMusicURL(memoID);
}

// Pairs each access taken in load with one release; the reset makes a second call harmless.
void Player::giveBackFolder()
{
    if (!m_accessFolder)
        return;
    stopFolderAccess(*m_accessFolder);
    m_accessFolder.reset();
}

// Unloads first, so a failed load leaves nothing loaded and no folder held. The new source becomes
// m_source only once it is complete.
bool Player::load(const Memo &memo, const QString &folder)
{
    assertMainThread();
    unload();
    // m_lastLoadedID outlives unload, so the comparison is with the memo loaded last, even when
    // nothing is loaded now.
    if (resetsStemChoice(m_lastLoadedID, memo.id)) {
        if (m_mode != StemMode::normal) {
            m_mode = StemMode::normal;
            emit modeChanged();
        }
        if (m_loop) {
            m_loop.reset();
            emit loopChanged();
        }
        const StudySound next = m_remembered.value(memo.id, StudySound{});
        if (next != m_sound) {
            m_sound = next;
            emit soundChanged();
        }
    }
    m_lastLoadedID = memo.id;
    // Refused access is no reason not to try: the load goes on without holding it.
    if (!folder.isEmpty() && startFolderAccess(folder))
        m_accessFolder = folder;
    std::shared_ptr<PlayerSource> source = PlayerSource::open(fileFor(memo.id, memo.url, m_mode));
    // A stem file that exists but cannot be opened still leaves the recording to play.
    if (!source)
        source = PlayerSource::open(memo.url);
    if (!source) {
        appLogger().error("The player couldn't open a recording");
        giveBackFolder();
        if (onCouldNotOpen)
            onCouldNotOpen();
        return false;
    }
    m_originalURL = memo.url;
    applySound();
    // Attached before it becomes m_source, because liveTime and start use the source's node
    // without checking for null.
    attach(*source);
    m_source = source;
    m_length = double(source->frames()) / source->rate();
    setCurrentID(memo.id);
    return true;
}

void Player::expectRate(double rate)
{
    assertMainThread();
    if (rate > 0)
        m_engine->readyStretchersAt(int(std::lround(rate)));
}

// Clears the player's state at once, while a source still heard is handed to the fade and dropped
// when that ends. A new memo can therefore be loaded before the old one has gone quiet.
void Player::unload()
{
    assertMainThread();
    stopTicker();
    if (m_source) {
        if (isSounding(*m_source) || m_cutting || anyFadingSounding()) {
            ++m_source->generation;
            // Drops a play still waiting for an earlier fade, since its source is going away.
            m_startAfterFade = nullptr;
            std::weak_ptr<bool> alive = m_alive;
            // A strong pointer, as m_source is reset below while the fade still needs the source.
            std::shared_ptr<PlayerSource> unloaded = m_source;
            fadeOut(soundingAmongSourceAndFading(), [this, alive, unloaded] {
                if (alive.expired())
                    return;
                retireFading();
                drop(unloaded);
            }, nullptr);
        } else {
            retireFading();
            drop(m_source);
        }
    } else {
        retireFading();
    }
    m_source.reset();
    setCurrentID(std::nullopt);
    setPlaying(false);
    setCurrentTime(0);
    m_length = 0;
    m_originalURL.reset();
    giveBackFolder();
    scheduleIdle();
}

// Starts or restarts from a time, fading first when something is still heard. A plain play forgets
// any stretches; playStretches keeps them by passing true.
void Player::play(double from, bool keepStretches)
{
    assertMainThread();
    if (demoIsPlaying && demoIsPlaying() && stopDemo)
        stopDemo();
    if (!m_source)
        return;
    if (!keepStretches) {
        m_stretches.clear();
        m_stretchBegan = nullptr;
        m_afterStretch = nullptr;
    }
    cancelIdle();
    // Kept 10 ms short of the end and never below 0, so there is something to play: in a 10 s
    // recording, 12 becomes 9.99 and -1 becomes 0.
    const double t = std::min(std::max(m_length - 0.01, 0.0), std::max(from, 0.0));
    setCurrentTime(t);
    // Muting is done by gain alone, so the schedule and its timing run as usual.
    const bool muted = silentForTest || (filmRecorderActive && filmRecorderActive());
    m_engine->setGain(muted ? 0.0f : 1.0f);
    setPlaying(true);
    startTicker();
    if (!m_cutting && !isSounding(*m_source) && !anyFadingSounding()) {
        retireFading();
        start(m_source, t);
        return;
    }
    // Raised before the fade, so that an end reached while fading is not taken for the end of the
    // new play.
    ++m_source->generation;
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<PlayerSource> weakSource = m_source;
    fadeOut(soundingAmongSourceAndFading(), [this, alive] {
        if (!alive.expired())
            retireFading();
    }, [this, alive, weakSource] {
        auto source = weakSource.lock();
        if (alive.expired() || !source || source != m_source || !m_isPlaying)
            return;
        // Reads m_currentTime now rather than the time asked for, so the latest position wins if
        // it moved during the fade.
        start(source, m_currentTime);
    });
}

void Player::play(const Memo &memo, const QString &folder, double from)
{
    assertMainThread();
    // A memo that is already loaded is not opened again.
    if ((m_currentID == memo.id && m_source) || load(memo, folder))
        play(from);
}

// Fills the schedule and sets the node going. An engine at rest is started on the queue, away from
// the main thread, and the node is played when that reports back.
void Player::start(const std::shared_ptr<PlayerSource> &source, double t)
{
    schedule(*source, t);
    if (source->gate)
        source->gate->open();
    if (m_engine->isRunning()) {
        source->node->play();
        return;
    }
    // The start under way will play whatever m_source is when it ends, and its schedule has just
    // been filled above.
    if (m_starting)
        return;
    m_starting = true;
    m_startNoted = m_clock.elapsedMs();
    std::weak_ptr<bool> alive = m_alive;
    PlaybackEngine *engine = m_engine.get();
    m_startQueue->async([this, alive, engine] {
        const bool ok = engine->start();
        runOnMain([this, alive, ok] {
            if (alive.expired())
                return;
            m_starting = false;
            m_lastStartMs = m_clock.elapsedMs() - m_startNoted;
            // Paused while the engine was starting: the node must not begin.
            if (!m_isPlaying)
                return;
            if (ok && m_engine->isRunning() && m_source) {
                m_source->node->play();
            } else {
                appLogger().error("The audio engine wouldn't start");
                setPlaying(false);
                stopTicker();
                if (onCouldNotStart)
                    onCouldNotStart();
            }
        });
    });
}

// Waits for the start job, then delivers the events posted to the main thread, so that a caller
// sees the outcome at once.
void Player::settleStart()
{
    assertMainThread();
    m_startQueue->waitForIdle();
    QCoreApplication::sendPostedEvents(nullptr, 0);
}

void Player::pause()
{
    assertMainThread();
    if (m_isPlaying) {
        // Read before setPlaying(false): liveTime gives only the stored time once the player is
        // not playing.
        setCurrentTime(liveTime());
        setPlaying(false);
    }
    m_stretches.clear();
    m_stretchBegan = nullptr;
    m_afterStretch = nullptr;
    stopTicker();
    if (m_source) {
        // What the stopped schedule would have done at its ends can no longer come: the main
        // thread stops looking for it once the fade is over.
        ++m_source->generation;
        forgetJobs(*m_source);
        if (isSounding(*m_source) || m_cutting) {
            // A play still waiting for the fade is called off by the pause.
            m_startAfterFade = nullptr;
            std::weak_ptr<bool> alive = m_alive;
            std::weak_ptr<PlayerSource> paused = m_source;
            fadeOut(soundingAmongSourceAndFading(), [this, alive, paused] {
                if (alive.expired())
                    return;
                retireFading();
                auto source = paused.lock();
                // If play was asked for again during the fade, the node is left alone here; the
                // start that follows stops and refills it itself.
                if (source && !(m_isPlaying && source == m_source))
                    source->node->stop(*m_engine);
            }, nullptr);
        } else {
            retireFading();
            m_source->node->stop(*m_engine);
        }
    } else {
        retireFading();
    }
    scheduleIdle();
}

void Player::togglePlay()
{
    assertMainThread();
    if (!m_source)
        return;
    if (m_isPlaying) {
        pause();
        return;
    }
    // Within 0.55 s of the end, play begins again at the loop's start or at 0: a 60 s recording
    // paused at 59.5 s starts over.
    const double t = m_currentTime >= m_length - 0.55 ? (m_loop ? m_loop->lower : 0.0) : m_currentTime;
    play(t);
}

// While playing, a seek is a new play from that time, which also ends a run of stretches. Paused,
// only the time moves.
void Player::seek(double time)
{
    assertMainThread();
    if (!m_source)
        return;
    setCurrentTime(std::max(time, 0.0));
    if (m_isPlaying)
        play(m_currentTime);
}

void Player::skip(double seconds, std::optional<double> limit)
{
    assertMainThread();
    // A limit is approached to half a second at most: from 55 s, 10 s forward with a limit of 60
    // lands on 59.5.
    const double upper = limit ? std::max(*limit - 0.5, 0.0) : std::numeric_limits<double>::max();
    // The stored time can lag by a tick, so a skip while playing starts from the live one.
    const double from = m_isPlaying ? liveTime() : m_currentTime;
    seek(std::min(upper, std::max(from + seconds, 0.0)));
}

void Player::setLoop(std::optional<TimeRange> loop)
{
    assertMainThread();
    if (m_loop != loop) {
        m_loop = loop;
        emit loopChanged();
    }
    double t = m_isPlaying ? liveTime() : m_currentTime;
    // The upper bound counts as outside, since the loop has already turned back there.
    if (m_loop && (t < m_loop->lower || t >= m_loop->upper))
        t = m_loop->lower;
    setCurrentTime(t);
    // What is queued still follows the old loop, so the schedule has to be made anew.
    if (m_isPlaying)
        play(t);
}

// The place being heard, not the place last handed over: frames still held in the time and pitch
// unit, the varispeed and the output are taken off what the node has played.
double Player::liveTime() const
{
    // During a cut, or before the node runs, the node's count says nothing useful, so the stored
    // time stands.
    if (!m_isPlaying || m_cutting || !m_source || !m_source->node->isPlaying())
        return m_currentTime;
    const double e = m_engine->timePitchHeld() * 1000.0;
    const double g = m_engine->varispeedBypassed() ? 0 : interpolate(varispeedLatencyTable(), m_sound.varispeed);
    // Output delay is real time, while the count is in recording time. 100 ms at speed 1.5 and
    // varispeed 1 cover 150 ms of recording, 7200 frames at 48 kHz.
    const double out = m_engine->output().outputLatency() * 1000.0 * m_sound.speed * m_sound.varispeed;
    const qint64 compensation = qint64(std::round((e + m_sound.speed * g + out) / 1000.0 * m_source->rate()));
    return m_source->timeOfPlayed(m_source->node->playedFrames() - compensation);
}

void Player::tick()
{
    if (m_isPlaying)
        setCurrentTime(liveTime());
}

void Player::startTicker()
{
    if (m_ticker)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_ticker = m_clock.schedule(kTickMs, [this, alive] {
        if (alive.expired())
            return;
        // Zeroed first, or the startTicker() below would take the spent timer for a pending one
        // and return.
        m_ticker = 0;
        if (!m_isPlaying)
            return;
        // The next tick is set before this one is announced, so a listener that pauses on the new
        // time cancels it. Set afterwards, it would survive the pause.
        startTicker();
        tick();
    }, this);
}

void Player::stopTicker()
{
    if (!m_ticker)
        return;
    m_clock.cancel(m_ticker);
    m_ticker = 0;
}

// Rests the engine 30 s after a pause or unload. Until then a new play finds it running and starts
// without the queue.
void Player::scheduleIdle()
{
    cancelIdle();
    std::weak_ptr<bool> alive = m_alive;
    m_idle = m_clock.schedule(kIdleMs, [this, alive] {
        if (alive.expired())
            return;
        m_idle = 0;
        if (!m_isPlaying && !m_starting && m_engine->isRunning())
            m_engine->pause();
    }, this);
}

void Player::cancelIdle()
{
    if (m_idle)
        m_clock.cancel(m_idle);
    m_idle = 0;
}

// Ends a play in one of three ways: a run of stretches calls its action or pauses at its first
// start, a player that does not stay loaded unloads, and otherwise it pauses at the loop's start
// or at 0.
void Player::reachedEnd()
{
    if (!m_stretches.empty()) {
        // Copied now because pause() empties m_stretches.
        const double bound = m_stretches.front().lower;
        if (m_afterStretch) {
            // Moved out before the call, as the action may call playStretches and set a new one.
            auto after = std::move(m_afterStretch);
            m_afterStretch = nullptr;
            const int generation = m_source ? m_source->generation : 0;
            const PlayerSource *before = m_source.get();
            after();
            // The action may queue more; when it queued nothing, nothing would ever end this
            // play: stop at the bound instead of staying "playing" in silence.
            if (m_isPlaying && m_source.get() == before && (!m_source || m_source->generation == generation)) {
                pause();
                setCurrentTime(bound);
            }
            return;
        }
        pause();
        setCurrentTime(bound);
        return;
    }
    if (!staysLoaded) {
        unload();
        return;
    }
    pause();
    setCurrentTime(m_loop ? m_loop->lower : 0.0);
}

void Player::attach(PlayerSource &source)
{
    // The start job works on the engine from another thread, so the engine's nodes are not changed
    // until it is done.
    if (m_starting)
        m_startQueue->waitForIdle();
    // Sources of more than two channels get no gate; isSounding is then false for them and they
    // are cut without a fade.
    if (source.audio()->fileChannels() <= 2)
        source.gate = FadeGate::make();
    source.node = std::make_unique<PlayerNode>(source.audio(), source.gate ? source.gate->unit() : nullptr);
    m_engine->attach(source.node.get());
}

// Takes a source off the engine for good. With its node gone, a second call returns at once.
void Player::drop(const std::shared_ptr<PlayerSource> &source)
{
    if (!source || !source->node)
        return;
    if (m_starting)
        m_startQueue->waitForIdle();
    ++source->generation;
    forgetJobs(*source);
    source->node->stop(*m_engine);
    m_engine->detach(source->node.get());
    // The node and its gate unit stay alive until no render call can still reach them.
    auto node = std::make_shared<std::unique_ptr<PlayerNode>>(std::move(source->node));
    // Shared holders keep the closure copyable while the node and the unit each still have a
    // single owner.
    auto unit = std::make_shared<std::unique_ptr<FadeGateUnit>>();
    if (source->gate && source->gate->holdsUnit())
        *unit = source->gate->takeUnit();
    source->gate.reset();
    m_engine->retire([node, unit] {
        // The node goes before the unit is recycled, because it was built with a bare pointer to
        // it.
        node->reset();
        if (*unit)
            FadeGate::recycle(std::move(*unit));
    });
}

// Files a job under a fresh number for its piece to carry. Pieces that need no job carry 0.
quint64 Player::addJob(PlayerSource &source, std::function<void()> job)
{
    const quint64 id = m_nextJob++;
    m_jobs.emplace(id, Job{&source, source.generation, std::move(job)});
    return id;
}

// Queues one stretch of frames, with a ramp at each end when it is longer than three ramps. With
// ramps of 240 frames, 1000 frames become 240 in, 520 plain and 240 out.
void Player::queuePiece(PlayerSource &source, qint64 from, qint64 count, quint64 completion, CompletionType type)
{
    NodeSchedule *schedule = source.node->schedule();
    const qint64 n = source.rampFrames();
    const qint64 end = from + count;
    if (fadesCuts && 3 * n < count) {
        auto in = source.ramp(from, n, true);
        auto out = source.ramp(end - n, n, false);
        if (in) {
            schedule->push({from, n, in, 0, CompletionType::consumed});
            // Moved on only when the ramp was made, so whatever could not be ramped is still
            // played plain.
            from += n;
        }
        if (out) {
            if (end - n > from)
                schedule->push({from, end - n - from, nullptr, 0, CompletionType::consumed});
            // The job rides on the last part, so it reports the whole stretch.
            schedule->push({end - n, n, out, completion, type});
            return;
        }
    }
    schedule->push({from, end - from, nullptr, completion, type});
}

// Once a job is erased, a report that arrives late for its number finds nothing to run.
void Player::forgetJobs(const PlayerSource &source)
{
    for (auto it = m_jobs.begin(); it != m_jobs.end();)
        it = it->second.source == &source ? m_jobs.erase(it) : std::next(it);
}

// Empties the node and fills it again from a time. A loop comes first, then stretches, then the
// rest of the recording; the node is left stopped for the caller to play.
void Player::schedule(PlayerSource &source, double t)
{
    forgetJobs(source);
    const int g = ++source.generation;
    source.node->stop(*m_engine);
    const qint64 w = source.frameAt(t);
    source.origin = w;
    source.loop.reset();
    source.pieces.clear();
    const double rate = source.rate();
    const qint64 frames = source.frames();

    if (m_loop) {
        const qint64 H = source.frameAt(m_loop->lower);
        // The loop ends within the recording and, unless the recording itself ends sooner, at
        // least one frame after its start.
        const qint64 J = std::min(frames, std::max(qint64(std::round(m_loop->upper * rate)), H + 1));
        // From beyond the loop's end nothing turns back: the code below plays on as if there were
        // no loop.
        if (w < J) {
            source.loop = PlayerSource::LoopFrames{H, J};
            // The blend lasts 20 ms but at most a quarter of the loop: 960 frames for one second
            // at 48 kHz, 500 for a loop of 2000 frames.
            const qint64 B = fadesLoops ? std::min((J - H) / 4, qint64(rate * 0.02)) : 0;
            source.loopBlendFrames = B;
            // A loop that starts within a blend of the recording's beginning has too little sound
            // before it to blend with. Its own first B frames are used instead, and later passes
            // enter after them.
            source.loopJoin = (H < B && B > 0) ? B : 0;
            // Held at least one frame before the blend, so the first pass always has a plain part
            // leading into it.
            source.origin = std::max<qint64>(0, std::min(w, J - B - 1));
            source.firstPass = J - source.origin;
            scheduleLoopPass(source, source.origin, g, true);
            // Two further passes are queued ahead, and each pass adds another when it is used up,
            // so the node does not run dry while the main thread is busy.
            scheduleLoopPass(source, H + source.loopJoin, g, false);
            scheduleLoopPass(source, H + source.loopJoin, g, false);
            return;
        }
    }

    std::weak_ptr<bool> alive = m_alive;
    PlayerSource *raw = &source;
    if (!m_stretches.empty()) {
        for (int i = 0; i < int(m_stretches.size()); ++i) {
            // The first stretch starts at the time asked for, not at its own lower bound.
            const qint64 from = i == 0 ? w : std::clamp<qint64>(qint64(std::round(m_stretches[size_t(i)].lower * rate)), 0,
                                                                std::max<qint64>(frames - 1, 0));
            const qint64 end = std::min(frames, qint64(std::round(m_stretches[size_t(i)].upper * rate)));
            // An empty stretch is left out, but the others keep their number in the caller's list,
            // which is what `began` receives.
            if (from < end)
                source.pieces.push_back({from, end - from, i});
        }
        // A piece's end announces the start of the next, so `began` is not called for the first
        // one.
        for (size_t k = 0; k < source.pieces.size(); ++k) {
            const bool last = k + 1 == source.pieces.size();
            const int next = last ? 0 : source.pieces[k + 1].index;
            const CompletionType type =
                last ? (m_afterStretch ? CompletionType::rendered : CompletionType::playedBack) : CompletionType::playedBack;
            const quint64 job = addJob(source, [this, alive, raw, g, next, last] {
                // The order is part of the check: `raw` is followed only after it has been found
                // equal to m_source, so a source already freed is not touched.
                if (alive.expired() || m_source.get() != raw || raw->generation != g || !m_isPlaying)
                    return;
                if (last)
                    reachedEnd();
                else if (m_stretchBegan)
                    m_stretchBegan(next);
            });
            queuePiece(source, source.pieces[k].from, source.pieces[k].count, job, type);
        }
        return;
    }
    if (w < frames) {
        const quint64 job = addJob(source, [this, alive, raw, g] {
            if (alive.expired() || m_source.get() != raw || raw->generation != g || !m_isPlaying)
                return;
            reachedEnd();
        });
        queuePiece(source, w, frames - w, job, CompletionType::playedBack);
    }
}

// Queues one pass from `a` to the loop's end, closing with the blend. For a loop of frames 48000
// to 96000 and a blend of 960, the plain part stops at 95040, the blend mixes 95040 onward with
// 47040 onward, and the next pass enters at 48000.
void Player::scheduleLoopPass(PlayerSource &source, qint64 a, int generation, bool first)
{
    if (!source.loop || a >= source.loop->end)
        return;
    const qint64 start = source.loop->start;
    const qint64 end = source.loop->end;
    const qint64 B = source.loopBlendFrames;
    const qint64 tail = end - B;
    const qint64 head = source.loopJoin >= 1 ? start : start - B;
    std::shared_ptr<const std::vector<float>> blend;
    if (B > 0 && a < tail && head >= 0)
        blend = source.loopBlend(tail, head, B);
    std::weak_ptr<bool> alive = m_alive;
    PlayerSource *raw = &source;
    const quint64 job = addJob(source, [this, alive, raw, generation] {
        if (alive.expired() || m_source.get() != raw || raw->generation != generation || !raw->loop)
            return;
        // Keeps the generation it was given, so the chain of passes ends as soon as the source is
        // scheduled anew, paused or dropped.
        scheduleLoopPass(*raw, raw->loop->start + raw->loopJoin, generation, false);
    });
    NodeSchedule *schedule = source.node->schedule();
    const qint64 n = source.rampFrames();
    const qint64 bodyEnd = blend ? tail : end;
    qint64 from = a;
    // Only the first pass fades in; a ramp on later ones would be heard as a dip at each turn.
    if (first && n > 0 && fadesCuts && 3 * n < bodyEnd - a) {
        if (auto in = source.ramp(a, n, true)) {
            schedule->push({a, n, in, 0, CompletionType::consumed});
            from = a + n;
        }
    }
    if (blend) {
        if (bodyEnd > from)
            schedule->push({from, bodyEnd - from, nullptr, 0, CompletionType::consumed});
        // The buffer holds all channels interleaved, so its size is divided by their number to get
        // frames.
        schedule->push({0, qint64(blend->size()) / source.channels(), blend, job, CompletionType::consumed});
    } else {
        schedule->push({from, end - from, nullptr, job, CompletionType::consumed});
    }
}

// True only when there is sound that a gate can fade. With fadesCuts off it is false, and cuts
// happen at once.
bool Player::isSounding(const PlayerSource &source) const
{
    return fadesCuts && m_engine->isRunning() && source.node && source.node->isPlaying() && source.gate
           && source.gate->holdsUnit() && source.gate->isSounding();
}

bool Player::anyFadingSounding() const
{
    for (const auto &s : m_fading) {
        if (isSounding(*s))
            return true;
    }
    return false;
}

std::vector<std::shared_ptr<PlayerSource>> Player::soundingAmongSourceAndFading() const
{
    std::vector<std::shared_ptr<PlayerSource>> out;
    if (m_source && isSounding(*m_source))
        out.push_back(m_source);
    for (const auto &s : m_fading) {
        if (isSounding(*s))
            out.push_back(s);
    }
    return out;
}

// Closes the gates of the given sources and leaves the follow-up to watchFades. The `then` actions
// add up, while a new `thenStart` replaces the one waiting, so the last play asked for wins.
void Player::fadeOut(const std::vector<std::shared_ptr<PlayerSource>> &sources, std::function<void()> then,
                     std::function<void()> thenStart)
{
    if (then)
        m_afterFade.push_back(std::move(then));
    if (thenStart)
        m_startAfterFade = std::move(thenStart);
    for (const auto &s : sources) {
        if (s->gate && s->gate->holdsUnit()) {
            // A fall of 5 ms from full to silent: at 48 kHz, 1/240 off per frame.
            s->gate->fadeOut(float(-1.0 / (s->rate() * 0.005)));
            m_closing.push_back(s);
        }
    }
    // One watcher serves a cut; sources added while it runs are covered by it. It goes through the
    // clock even with nothing to fade, so the caller finishes its own changes first.
    if (!m_cutting) {
        m_cutting = true;
        std::weak_ptr<bool> alive = m_alive;
        m_clock.schedule(0, [this, alive] {
            if (!alive.expired())
                watchFades(0);
        }, this);
    }
}

void Player::watchFades(int waits)
{
    bool silent = true;
    for (const auto &s : m_closing) {
        if (s->gate && s->gate->holdsUnit() && !s->gate->isSilent())
            silent = false;
    }
    if (!silent && waits < kFadeWaits) {
        std::weak_ptr<bool> alive = m_alive;
        m_clock.schedule(kFadeCheckMs, [this, alive, waits] {
            if (!alive.expired())
                watchFades(waits + 1);
        }, this);
        return;
    }
    m_closing.clear();
    m_cutting = false;
    // The lists are emptied and m_cutting cleared before anything runs, because an action may
    // begin a new fade.
    auto after = std::move(m_afterFade);
    m_afterFade.clear();
    auto startAction = std::move(m_startAfterFade);
    m_startAfterFade = nullptr;
    // Clean-up first, then the start, so the new schedule is not stopped by what belonged to the
    // old one.
    for (auto &action : after)
        action();
    if (startAction)
        startAction();
}

// Drops the sources of a crossfade, finished or not. The raised number disarms its timer, and the
// volume is set to full because the new source may still be on its way up.
void Player::retireFading()
{
    ++m_fadeNumber;
    auto fading = std::move(m_fading);
    m_fading.clear();
    for (const auto &s : fading)
        drop(s);
    if (m_source && m_source->node)
        m_source->node->setVolume(1.0f);
}

// Swaps the file under a playing memo and keeps its place. While sound is running the two sources
// cross over; otherwise the old one is dropped at once.
void Player::setMode(StemMode mode)
{
    assertMainThread();
    if (mode == m_mode)
        return;
    const StemMode before = m_mode;
    m_mode = mode;
    emit modeChanged();
    // With nothing loaded only the choice is kept, for the next load to use or reset.
    if (!m_currentID || !m_originalURL || !m_source)
        return;
    std::shared_ptr<PlayerSource> fresh = PlayerSource::open(fileFor(*m_currentID, *m_originalURL, mode));
    if (!fresh) {
        // The old source keeps playing: the mode must say what is heard.
        m_mode = before;
        emit modeChanged();
        return;
    }
    // Read while m_source is still the old source, whose node knows the place.
    const double t = m_isPlaying ? liveTime() : m_currentTime;
    attach(*fresh);
    std::shared_ptr<PlayerSource> old = m_source;
    m_source = fresh;
    setCurrentTime(t);
    if (m_isPlaying && m_engine->isRunning()) {
        schedule(*fresh, t);
        fresh->node->setVolume(0.0f);
        fresh->node->play();
        // The old source plays on while it fades, but its jobs no longer count: it can neither end
        // the play nor add loop passes.
        ++old->generation;
        m_fading.push_back(old);
        const int number = ++m_fadeNumber;
        fresh->node->rampVolume(1.0f, kCrossfadeSeconds);
        old->node->rampVolume(0.0f, kCrossfadeSeconds);
        std::weak_ptr<bool> alive = m_alive;
        m_clock.schedule(qint64(kCrossfadeSeconds * 1000), [this, alive, number] {
            if (!alive.expired() && m_fadeNumber == number)
                retireFading();
        }, this);
        return;
    }
    // The engine is still starting: the frames are queued now, and the end of the start plays the
    // node.
    if (m_isPlaying)
        schedule(*fresh, t);
    drop(old);
}

void Player::playStretches(const std::vector<TimeRange> &stretches, std::function<void(int)> began,
                           std::function<void()> after)
{
    assertMainThread();
    if (!m_source || stretches.empty())
        return;
    const double t = stretches.front().lower;
    // A loop takes precedence: the stretches and both callbacks are then ignored, and play only
    // begins at the first stretch's start.
    if (!m_loop) {
        m_stretches = stretches;
        m_stretchBegan = std::move(began);
        m_afterStretch = std::move(after);
        play(t, true);
        return;
    }
    play(t);
}

void Player::applySound()
{
    m_engine->setTimePitch(m_sound.speed, m_sound.pitch);
    m_engine->setVarispeed(m_sound.varispeed);
}

// Read back from the engine rather than from m_sound, with a bypassed pitch counted as 0.
StudySound Player::unitSound() const
{
    return StudySound::clamped(m_engine->speed(), m_engine->timePitchBypassed() ? 0.0 : m_engine->pitchSemitones(),
                               m_engine->varispeed());
}

void Player::setSound(double speed, double pitch, double varispeed)
{
    assertMainThread();
    // The place is noted under the old speed, since liveTime uses m_sound to work out its delays.
    if (m_isPlaying)
        setCurrentTime(liveTime());
    const StudySound next = StudySound::clamped(speed, pitch, varispeed);
    if (next != m_sound) {
        m_sound = next;
        emit soundChanged();
    }
    applySound();
    if (m_currentID) {
        const RememberedSounds before = m_remembered;
        m_remembered.insert(*m_currentID, m_sound);
        // Setting the same sound again causes no write.
        if (m_remembered != before)
            scheduleSoundSave();
    }
}

void Player::setSound(const QString &memoID, double speed, double pitch, double varispeed)
{
    assertMainThread();
    // The loaded memo is changed aloud; for another memo only the remembered sound changes.
    if (m_currentID == memoID) {
        setSound(speed, pitch, varispeed);
        return;
    }
    const RememberedSounds before = m_remembered;
    m_remembered.insert(memoID, StudySound::clamped(speed, pitch, varispeed));
    if (m_remembered != before)
        scheduleSoundSave();
}

void Player::recallSound(const QString &memoID)
{
    assertMainThread();
    if (m_currentID != memoID || !m_remembered.contains(memoID))
        return;
    const StudySound kept = m_remembered.value(memoID);
    if (kept == m_sound)
        return;
    m_sound = kept;
    emit soundChanged();
    applySound();
}

// Plays neutral without touching m_remembered, so recallSound can bring the memo's own sound back.
void Player::neutralForNow()
{
    assertMainThread();
    if (m_sound.isNeutral())
        return;
    if (m_isPlaying)
        setCurrentTime(liveTime());
    m_sound = StudySound{};
    emit soundChanged();
    applySound();
}

std::optional<StudySound> Player::rememberedSound(const QString &memoID) const
{
    if (!m_remembered.contains(memoID))
        return std::nullopt;
    return m_remembered.value(memoID);
}

// Unlike neutralForNow this is remembered, as it goes through setSound. The sound it replaced is
// returned, or nothing when it was neutral already.
std::optional<StudySound> Player::resetSound()
{
    assertMainThread();
    if (m_sound.isNeutral())
        return std::nullopt;
    const StudySound kept = m_sound;
    setSound(1, 0, 1);
    return kept;
}

// Each change restarts the 500 ms wait, so dragging a control ends in one write, made from the
// copy taken at the last change.
void Player::scheduleSoundSave()
{
    if (m_soundSave)
        m_clock.cancel(m_soundSave);
    const RememberedSounds snapshot = withoutNeutral(m_remembered);
    std::weak_ptr<bool> alive = m_alive;
    m_soundSave = m_clock.schedule(kSoundSaveMs, [this, alive, snapshot] {
        if (alive.expired())
            return;
        m_soundSave = 0;
        saveRememberedSounds(snapshot);
    }, this);
}

void Player::saveSoundsNow()
{
    assertMainThread();
    // No timer pending means that everything has been written.
    if (!m_soundSave)
        return;
    m_clock.cancel(m_soundSave);
    m_soundSave = 0;
    saveRememberedSounds(m_remembered);
}

QString Player::latencyReport() const
{
    const bool tpOff = m_engine->timePitchBypassed();
    const bool vsOff = m_engine->varispeedBypassed();
    const double e = tpOff ? 0 : m_engine->timePitchHeld() * 1000.0;
    const double g = vsOff ? 0 : interpolate(varispeedLatencyTable(), m_sound.varispeed);
    // The output delay is shown as real time here, not scaled by speed as in liveTime.
    return QStringLiteral("time and pitch %1 ms%2, tape %3 ms%4, output %5 ms")
        .arg(qRound64(e))
        .arg(tpOff ? QStringLiteral(" (out of the way)") : QString())
        .arg(qRound64(g))
        .arg(vsOff ? QStringLiteral(" (out of the way)") : QString())
        .arg(qRound64(m_engine->output().outputLatency() * 1000));
}

QString Player::gateReport() const
{
    if (!m_source || !m_source->gate)
        return QStringLiteral("no gate");
    const FadeGateUnit *unit = m_source->gate->unit();
    return unit ? unit->passesText() : QStringLiteral("no unit");
}

// Runs the jobs of the pieces the engine reports as done. Numbers that were forgotten in the
// meantime are passed over.
void Player::processAudioEvents()
{
    assertMainThread();
    for (const CompletionEvent &event : m_engine->takeCompletions()) {
        auto it = m_jobs.find(event.completion);
        if (it == m_jobs.end())
            continue;
        // Taken out and erased before it runs, because a job may schedule anew and change m_jobs
        // under the iterator.
        auto job = std::move(it->second.run);
        m_jobs.erase(it);
        job();
    }
    // The timer lasts through the fade after a pause and stops once no play, fade or job is left;
    // setPlaying starts it again.
    if (!m_isPlaying && !m_cutting && m_jobs.empty())
        m_events.stop();
}

} // namespace vellory
