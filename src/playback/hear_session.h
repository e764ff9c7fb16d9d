#pragma once
// Hearing a song: its steps, trimmed to their sound, played one after another through the
// memo player as one run with its own timeline (each step's start is the sum of the lengths
// before it). Main thread only; the trimming reads audio on a background job, and the last
// hear or stop wins over a trim still under way.
#include "library/memo.h"
#include "playback/hear_as_song.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {

class Player;

class HearSession : public QObject
{
    Q_OBJECT
public:
    // The memo of a step, or nothing when it is no longer in the library.
    using MemoLookup = std::function<std::optional<Memo>(const QString &memoID)>;

    explicit HearSession(Player &player, QObject *parent = nullptr);
    ~HearSession() override;

    // Observed (changed()).
    std::optional<QUuid> songID() const { return m_songID; }
    const std::vector<HearAsSong::Step> &steps() const { return m_steps; }
    // "<song name>, as a song".
    QString name() const { return m_name; }
    // The run is the player's: playing or paused on one of its steps.
    bool isHearing() const { return m_hearing; }

    // Read at each redraw.
    bool isPlaying() const;
    std::vector<double> starts() const;
    double duration() const;
    // The run's playhead in seconds.
    double time() const;

    // Starts hearing a song (after trimming), or pauses and resumes it when it is the song being
    // heard. `folder` is the library folder the player holds while a step's memo is loaded.
    void hear(const QUuid &songID, const QString &songName, const std::vector<HearAsSong::Step> &steps,
              MemoLookup memos, const QString &folder);
    void togglePlay();
    // Plays the run from a time on its timeline.
    void playFrom(double runTime);
    // Next part, or previous part (the start of the part playing after its first 2 s).
    void skip(bool forward);
    // Stops hearing and empties the session; a trim under way is dropped.
    void stop();

    // A trim under way (tests wait for it to end).
    bool isBuilding() const { return m_building; }

signals:
    void changed();

private:
    void playStep(int index, double at);
    void stepEnded(int index);
    void endHearing();
    void playerMemoChanged();
    int stepAt(double runTime) const;

    Player &m_player;
    std::optional<QUuid> m_songID;
    std::vector<HearAsSong::Step> m_steps;
    QString m_name;
    MemoLookup m_memos;
    QString m_folder;
    bool m_hearing = false;
    bool m_switching = false;
    bool m_building = false;
    int m_index = 0;
    quint64 m_request = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Reads each step's stretch (48 kHz, two channels) and trims its quiet ends; a step without a
// recording or whose stretch cannot be read stays as it was. Any thread.
std::vector<HearAsSong::Step> trimQuietEnds(const std::vector<HearAsSong::Step> &steps,
                                            const std::vector<std::optional<QString>> &recordings);

} // namespace vellory
