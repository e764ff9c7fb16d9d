/*
 * Runs one song's steps through the demo player as a single demo. hear looks up the recordings on
 * the main thread, trims the steps on a pool thread and comes back to the main thread to store the
 * run and play it. A request number, raised by each new run and each stop, tells a returning trim
 * whether it is still wanted. The session keeps the song, the steps and the demo, while the
 * playing state is read from the player and counts only while isHearing holds.
 */
#include "study/hear_session.h"

#include "platform/assert_main_thread.h"
#include "platform/audio/multichannel_reader.h"
#include "platform/clock.h"
#include "platform/main_thread.h"
#include "platform/work_pool.h"
#include "study/demo_player.h"

#include <QThreadPool>
#include <algorithm>

namespace vellory {

std::vector<HearAsSong::Step> trimQuietEnds(const std::vector<HearAsSong::Step> &steps,
                                            const std::vector<std::optional<QString>> &recordings)
{
    // Starting from a full copy lets each early continue below leave its step untouched, and keeps
    // the result as long as the input and in the same order.
    std::vector<HearAsSong::Step> out = steps;
    const size_t pairs = std::min(steps.size(), recordings.size());
    for (size_t i = 0; i < pairs; ++i) {
        if (!recordings[i])
            continue;
        audio::MultichannelRequest request;
        request.sampleRate = 48000;
        request.channels = 2;
        request.start = steps[i].start;
        request.end = steps[i].end;
        auto reader = audio::MultichannelReader::open(*recordings[i], request);
        if (!reader)
            continue;
        auto samples = (*reader)->readAll();
        if (!samples || samples->empty())
            continue;
        // The samples are interleaved, left before right: frame 3 is at indexes 6 and 7. The
        // halving relies on the two channels asked for above.
        const size_t frames = samples->size() / 2;
        std::vector<float> left(frames), right(frames);
        for (size_t f = 0; f < frames; ++f) {
            left[f] = (*samples)[2 * f];
            right[f] = (*samples)[2 * f + 1];
        }
        out[i] = HearAsSong::trimmed(steps[i], left, right);
    }
    return out;
}

Demo HearSession::demoOf(const QUuid &songID, const QString &songName, const std::vector<HearAsSong::Step> &steps,
                         const QDateTime &made)
{
    Demo demo;
    demo.id = HearAsSong::kDemoID;
    // QUuid prints lower case within braces by default, so both are changed here.
    demo.songID = songID.toString(QUuid::WithoutBraces).toUpper();
    demo.name = HearAsSong::demoName(songName);
    for (const HearAsSong::Step &step : steps)
        demo.blocks.append(DemoBlock{QUuid::createUuid(), step.memoID, step.start, step.end, step.part, std::nullopt});
    demo.made = made;
    return demo;
}

HearSession::HearSession(DemoPlayer &player, Clock &clock, QObject *parent)
    : QObject(parent), m_player(player), m_clock(clock)
{
    // Another demo taking the player, a stop, the end of the run or a pause: the bar and the
    // button read it again.
    connect(&m_player, &DemoPlayer::currentChanged, this, &HearSession::changed);
    connect(&m_player, &DemoPlayer::isPlayingChanged, this, &HearSession::changed);
    connect(&m_player, &DemoPlayer::startsChanged, this, &HearSession::changed);
}

HearSession::~HearSession() { *m_alive = false; }

// The demo id is the same for every song, so it tells only that the player is on a heard run;
// which song that is stands in m_songID.
bool HearSession::isHearing() const { return m_demo && m_player.current() == HearAsSong::kDemoID; }

bool HearSession::isPlaying() const { return isHearing() && m_player.isPlaying(); }

std::vector<double> HearSession::starts() const { return isHearing() ? m_player.starts() : std::vector<double>(); }

double HearSession::duration() const { return isHearing() ? m_player.duration() : 0; }

double HearSession::time() const { return isHearing() ? m_player.time() : 0; }

std::optional<int> HearSession::currentBlockIndex() const
{
    return isHearing() ? m_player.currentBlockIndex() : std::nullopt;
}

void HearSession::hear(const QUuid &songID, const QString &songName, const std::vector<HearAsSong::Step> &steps,
                       MemoLookup memos)
{
    assertMainThread();
    // This comes before the check of the steps, so a second press on the song being heard pauses
    // or resumes it whatever steps are passed.
    if (isHearing() && m_songID == songID) {
        togglePlay();
        return;
    }
    // Returning before the request number is raised leaves a current run, or a trim under way, as
    // it was.
    if (steps.size() < 2 || !memos)
        return;
    const quint64 number = ++m_request;
    std::vector<std::optional<QString>> recordings;
    // The lookup runs here so that the pool job needs only copied values. Each step adds one
    // entry, even an empty one, because trimQuietEnds pairs steps and recordings by index.
    for (const HearAsSong::Step &step : steps) {
        const std::optional<Memo> memo = memos(step.memoID);
        recordings.push_back(memo ? std::optional<QString>(memo->url) : std::nullopt);
    }
    m_building = true;
    std::weak_ptr<bool> alive = m_alive;
    workPool().start([this, alive, number, steps, recordings, songID, songName] {
        std::vector<HearAsSong::Step> trimmed = trimQuietEnds(steps, recordings);
        runOnMain([this, alive, number, trimmed = std::move(trimmed), songID, songName] {
            // The order matters: m_request is read through this, which may be gone. The captured
            // weak pointer does not keep m_alive's flag in being, so it expires with the session.
            // A number that no longer matches means a later hear or stop has taken over, and
            // m_building is then left to that one.
            if (alive.expired() || number != m_request)
                return;
            m_building = false;
            Demo demo = demoOf(songID, songName, trimmed, m_clock.now());
            // The whole run is stored before changed() goes out, so a listener that reads the
            // session back finds the new song, steps and demo together.
            m_songID = songID;
            m_steps = trimmed;
            m_demo = demo;
            emit changed();
            // The demo player unloads the memo player once its render is back.
            m_player.play(demo, 0);
        });
    });
}

void HearSession::togglePlay()
{
    assertMainThread();
    // This tests m_demo and not isHearing(), so the call still reaches the player with this run
    // after another demo has taken its place.
    if (m_demo)
        m_player.togglePlay(*m_demo);
}

void HearSession::playFrom(double runTime)
{
    assertMainThread();
    if (isHearing())
        m_player.play(*m_demo, std::max(runTime, 0.0));
}

void HearSession::skip(bool forward)
{
    assertMainThread();
    if (!isHearing())
        return;
    const std::vector<double> starts = m_player.starts();
    // The target is an index into this same copy of the starts. Without a target the playhead
    // stays where it is.
    if (const auto target = HearAsSong::skipTarget(starts, m_player.time(), forward))
        m_player.play(*m_demo, starts[size_t(*target)]);
}

void HearSession::stop()
{
    assertMainThread();
    // Raising the number makes a trim still under way drop its result when it returns to the main
    // thread.
    ++m_request;
    m_building = false;
    // Another demo that has since taken the player is left playing.
    if (m_player.current() == HearAsSong::kDemoID)
        m_player.stop();
    // Read before the fields are emptied, so that stopping an empty session emits nothing from
    // here.
    const bool had = m_songID || !m_steps.empty() || m_demo;
    m_songID.reset();
    m_steps.clear();
    m_demo.reset();
    if (had)
        emit changed();
}

} // namespace vellory
