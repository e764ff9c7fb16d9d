#pragma once
// The real memo player behind the model's player seam: the model's calls go to it, and its
// loaded memo, playhead, playing flag, loop and sound are read from it.
#include "model/app_services.h"

#include <QObject>
#include <memory>

namespace vellory {

class Clock;
class Player;
namespace audio {
class AudioOutput;
}

class OwnedPlayer : public PlayerSeam
{
public:
    // `output`: where the sound goes; `clock` must outlive the player.
    OwnedPlayer(std::unique_ptr<audio::AudioOutput> output, Clock &clock);
    ~OwnedPlayer() override;

    Player &real() const { return *m_player; }

    std::optional<QString> currentID() const override;
    bool loaded() const override { return currentID().has_value(); }
    bool playing() const override;
    double currentTime() const override;
    std::optional<TimeRange> loop() const override;
    StudySound sound() const override;
    QString soundingFile(const QString &memoID, const QString &recording) const override;
    void setCouldNotOpenHook(std::function<void()> told) override { m_couldNotOpen = std::move(told); }
    void setCouldNotStartHook(std::function<void()> told) override { m_couldNotStart = std::move(told); }
    void setLoadedChangedHook(std::function<void()> told) override { m_loadedChanged = std::move(told); }
    void setPlayingChangedHook(std::function<void()> told) override { m_playingChanged = std::move(told); }

    // A recording given by a name inside `folder` is opened there.
    bool load(const Memo &memo, const QString &folder) override;
    void play(double from) override;
    void togglePlay() override;
    void seek(double to) override;
    void setLoop(std::optional<TimeRange> range) override;
    void playStretches(const QList<TimeRange> &stretches, std::function<void(int)> began) override;
    void unload() override;
    std::optional<StudySound> resetSound() override;
    void setSound(const QString &memoID, const StudySound &value) override;

private:
    // Tells the loaded-changed hook once the player's memo is another than when last told, and
    // then the playing-changed hook once it plays where it did not, or the other way round.
    void tellIfLoadedChanged();

    std::function<void()> m_couldNotOpen;
    std::function<void()> m_couldNotStart;
    std::function<void()> m_loadedChanged;
    std::function<void()> m_playingChanged;
    std::optional<QString> m_toldID;
    bool m_toldPlaying = false;
    std::unique_ptr<Player> m_player;
    QObject m_watch; // owns the connections to the player's signals
};

} // namespace vellory
