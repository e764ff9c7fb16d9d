#pragma once
// Hearing a song: its steps, trimmed to their sound, made into one throw-away demo under the
// fixed hear-as-song id and handed to the demo player, which renders it (30 ms joins) and
// plays it. The run's timeline, playhead and parts are the demo player's. Main thread only;
// the trimming reads audio on a background job, and the last hear or stop wins over a trim
// still under way. Nothing of it is saved.
#include "library/memo.h"
#include "playback/hear_as_song.h"
#include "study/marks_file.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {

class Clock;
class DemoPlayer;

class HearSession : public QObject
{
    Q_OBJECT
public:
    // The memo of a step, or nothing when it is no longer in the library.
    using MemoLookup = std::function<std::optional<Memo>(const QString &memoID)>;

    // The run's demo is dated by `clock`.
    HearSession(DemoPlayer &player, Clock &clock, QObject *parent = nullptr);
    ~HearSession() override;

    // Observed (changed()).
    std::optional<QUuid> songID() const { return m_songID; }
    const std::vector<HearAsSong::Step> &steps() const { return m_steps; }
    // The demo handed to the demo player, while the session holds a run.
    const std::optional<Demo> &demo() const { return m_demo; }
    // "<song name>, as a song".
    QString name() const { return m_demo ? m_demo->name : QString(); }
    // The session holds a run and the demo player is on it, playing or paused.
    bool isHearing() const;

    // Read at each redraw: the demo player's, while hearing.
    bool isPlaying() const;
    std::vector<double> starts() const;
    double duration() const;
    // The run's playhead in seconds.
    double time() const;
    // The block under the playhead, while hearing.
    std::optional<int> currentBlockIndex() const;

    // Starts hearing a song (after trimming), or pauses and resumes it when it is the song being
    // heard.
    void hear(const QUuid &songID, const QString &songName, const std::vector<HearAsSong::Step> &steps,
              MemoLookup memos);
    void togglePlay();
    // Plays the run from a time on its timeline.
    void playFrom(double runTime);
    // Next part, or previous part (the start of the part playing after its first 2 s).
    void skip(bool forward);
    // Stops hearing and empties the session; a trim under way is dropped.
    void stop();

    // A trim under way (tests wait for it to end).
    bool isBuilding() const { return m_building; }

    // The run's demo: one block per step in step order, each with a new id and no snippet.
    static Demo demoOf(const QUuid &songID, const QString &songName, const std::vector<HearAsSong::Step> &steps,
                       const QDateTime &made);

signals:
    void changed();

private:
    DemoPlayer &m_player;
    Clock &m_clock;
    std::optional<QUuid> m_songID;
    std::vector<HearAsSong::Step> m_steps;
    std::optional<Demo> m_demo;
    bool m_building = false;
    quint64 m_request = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Reads each step's stretch (48 kHz, two channels) and trims its quiet ends; a step without a
// recording or whose stretch cannot be read stays as it was. Any thread.
std::vector<HearAsSong::Step> trimQuietEnds(const std::vector<HearAsSong::Step> &steps,
                                            const std::vector<std::optional<QString>> &recordings);

} // namespace vellory
