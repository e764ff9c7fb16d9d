/*
 * Plays chosen steps one after another on the player, as one run with its own clock. hear looks
 * the memos up, trims the steps on a pool thread, then returns to the main thread to store them
 * and start; the end of a stretch brings on the next step until none is left. A request number
 * drops builds overtaken by a newer hear or a stop. m_switching marks the session's own loads and
 * unloads, so the player's signal is not taken for someone else's.
 */
#include "playback/hear_session.h"

#include "platform/assert_main_thread.h"
#include "platform/audio/multichannel_reader.h"
#include "platform/main_thread.h"
#include "playback/player.h"

#include <QThreadPool>
#include <algorithm>

namespace vellory {

// The result keeps the length and order of steps; a step whose recording is absent, cannot be
// opened or gives no samples stays untrimmed.
std::vector<HearAsSong::Step> trimQuietEnds(const std::vector<HearAsSong::Step> &steps,
                                            const std::vector<std::optional<QString>> &recordings)
{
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
        // Samples are interleaved, left then right, so 96000 of them make 48000 frames, or one
        // second.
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

HearSession::HearSession(Player &player, QObject *parent) : QObject(parent), m_player(player)
{
    connect(&m_player, &Player::currentIDChanged, this, &HearSession::playerMemoChanged);
}

HearSession::~HearSession() { *m_alive = false; }

bool HearSession::isPlaying() const { return m_hearing && m_player.isPlaying(); }

// Steps of 22, 18, 20 and 26 s start at 0, 22, 40 and 60. A step that ends before it starts counts
// as 0 s, here as in duration and time, so the three agree.
std::vector<double> HearSession::starts() const
{
    std::vector<double> out;
    double at = 0;
    for (const HearAsSong::Step &step : m_steps) {
        out.push_back(at);
        at += std::max(step.end - step.start, 0.0);
    }
    return out;
}

double HearSession::duration() const
{
    double total = 0;
    for (const HearAsSong::Step &step : m_steps)
        total += std::max(step.end - step.start, 0.0);
    return total;
}

double HearSession::time() const
{
    if (!m_hearing || m_index < 0 || m_index >= int(m_steps.size()))
        return 0;
    const HearAsSong::Step &step = m_steps[size_t(m_index)];
    // The player counts in memo time: for a step of 4 to 30 that starts at 60 in the run, a player
    // time of 9 gives 5 here and 65 as the result.
    const double into = std::clamp((m_player.isPlaying() ? m_player.liveTime() : m_player.currentTime()) - step.start,
                                   0.0, std::max(step.end - step.start, 0.0));
    return starts()[size_t(m_index)] + into;
}

int HearSession::stepAt(double runTime) const
{
    const std::vector<double> s = starts();
    int index = 0;
    for (int i = 0; i < int(s.size()); ++i) {
        if (s[size_t(i)] <= runTime + 0.001)
            index = i;
    }
    return index;
}

void HearSession::hear(const QUuid &songID, const QString &songName, const std::vector<HearAsSong::Step> &steps,
                       MemoLookup memos, const QString &folder)
{
    assertMainThread();
    // Toggles only once the run is heard; a second call during the build starts a new one and
    // outdates the first.
    if (m_hearing && m_songID == songID) {
        togglePlay();
        return;
    }
    if (steps.size() < 2 || !memos)
        return;
    const quint64 number = ++m_request;
    // One entry per step, so the indexes match in trimQuietEnds. The lookup happens here, so the
    // trimming on the pool thread needs no call to memos.
    std::vector<std::optional<QString>> recordings;
    for (const HearAsSong::Step &step : steps) {
        const std::optional<Memo> memo = memos(step.memoID);
        recordings.push_back(memo ? std::optional<QString>(memo->url) : std::nullopt);
    }
    m_building = true;
    std::weak_ptr<bool> alive = m_alive;
    const QString name = HearAsSong::demoName(songName);
    QThreadPool::globalInstance()->start([this, alive, number, steps, recordings, songID, name, memos, folder] {
        std::vector<HearAsSong::Step> trimmed = trimQuietEnds(steps, recordings);
        runOnMain([this, alive, number, trimmed = std::move(trimmed), songID, name, memos, folder] {
            // An outdated result leaves m_building alone, since a newer hear may still be
            // building; stop has already cleared it.
            if (alive.expired() || number != m_request)
                return;
            m_building = false;
            m_songID = songID;
            m_steps = trimmed;
            m_name = name;
            m_memos = memos;
            m_folder = folder;
            m_hearing = true;
            emit changed();
            playStep(0, m_steps.front().start);
        });
    });
}

void HearSession::playStep(int index, double at)
{
    while (index < int(m_steps.size())) {
        const HearAsSong::Step &step = m_steps[size_t(index)];
        const std::optional<Memo> memo = m_memos ? m_memos(step.memoID) : std::nullopt;
        m_switching = true;
        const bool ready = memo && (m_player.currentID() == memo->id || m_player.load(*memo, m_folder));
        m_switching = false;
        if (!ready) {
            // A step that cannot be heard is passed over.
            ++index;
            // The old value was a time in the memo passed over, so the next step begins at its own
            // start.
            if (index < int(m_steps.size()))
                at = m_steps[size_t(index)].start;
            continue;
        }
        m_index = index;
        m_player.neutralForNow();
        if (m_player.loop())
            m_player.setLoop(std::nullopt);
        // Leaves at least 10 ms to play in a step that long. The inner max keeps the upper bound
        // from falling below the start, which std::clamp does not allow.
        const double from = std::clamp(at, step.start, std::max(step.start, step.end - 0.01));
        std::weak_ptr<bool> alive = m_alive;
        m_player.playStretches({TimeRange{from, step.end}}, nullptr, [this, alive, index] {
            if (!alive.expired())
                stepEnded(index);
        });
        emit changed();
        return;
    }
    endHearing();
}

void HearSession::stepEnded(int index)
{
    // The index comes from the stretch's callback, so an end reported for a step already left does
    // not move the run on.
    if (!m_hearing || index != m_index)
        return;
    if (index + 1 < int(m_steps.size()))
        playStep(index + 1, m_steps[size_t(index + 1)].start);
    else
        endHearing();
}

// The steps, name and song ID stay after the run ends and are cleared by stop; hearing the same
// song again still builds it anew, because m_hearing is off.
void HearSession::endHearing()
{
    if (m_hearing) {
        m_switching = true;
        m_player.unload();
        m_switching = false;
    }
    if (!m_hearing)
        return;
    m_hearing = false;
    emit changed();
}

void HearSession::togglePlay()
{
    assertMainThread();
    if (!m_hearing)
        return;
    if (m_player.isPlaying()) {
        m_player.pause();
        emit changed();
        return;
    }
    const HearAsSong::Step &step = m_steps[size_t(m_index)];
    const double at = m_player.currentTime() >= step.end - 0.01 ? step.start : m_player.currentTime();
    playStep(m_index, at);
}

// The inverse of time: run time 65, in a step that starts at 60 and spans 4 to 30 in its memo,
// plays from 9.
void HearSession::playFrom(double runTime)
{
    assertMainThread();
    if (!m_hearing || m_steps.empty())
        return;
    const int index = stepAt(runTime);
    const HearAsSong::Step &step = m_steps[size_t(index)];
    playStep(index, step.start + std::max(runTime - starts()[size_t(index)], 0.0));
}

void HearSession::skip(bool forward)
{
    assertMainThread();
    if (!m_hearing)
        return;
    const std::vector<double> s = starts();
    if (const auto target = HearAsSong::skipTarget(s, time(), forward))
        playFrom(s[size_t(*target)]);
}

void HearSession::stop()
{
    assertMainThread();
    ++m_request;
    m_building = false;
    endHearing();
    const bool had = m_songID || !m_steps.empty();
    m_songID.reset();
    m_steps.clear();
    m_name.clear();
    m_memos = nullptr;
    if (had)
        emit changed();
}

// The player is not unloaded here, as that would take away a memo just loaded into it by someone
// else.
void HearSession::playerMemoChanged()
{
    if (m_switching || !m_hearing)
        return;
    // Someone else loaded or unloaded the player: the run is no longer heard.
    m_hearing = false;
    emit changed();
}

} // namespace vellory
