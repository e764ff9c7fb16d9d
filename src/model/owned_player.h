#pragma once
// The real memo player behind the model's player seam: the model's calls go to it, and its
// loaded memo, playhead, playing flag and loop are mirrored into the seam's fields whenever
// they change, so the model and the screens read one place.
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

    // A recording given by a name inside `folder` is opened there.
    bool load(const Memo &memo, const QString &folder) override;
    void play(double from) override;
    void togglePlay() override;
    void seek(double to) override;
    void setLoop(std::optional<TimeRange> range) override;
    void playStretches(const QList<TimeRange> &stretches, std::function<void(int)> began) override;
    void unload() override;

private:
    void mirror();

    std::unique_ptr<Player> m_player;
    QObject m_watch; // owns the connections to the player's signals
};

} // namespace vellory
