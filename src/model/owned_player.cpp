#include "model/owned_player.h"

#include "platform/audio/audio_output.h"
#include "playback/player.h"

#include <QFileInfo>

namespace vellory {

OwnedPlayer::OwnedPlayer(std::unique_ptr<audio::AudioOutput> output, Clock &clock)
    : m_player(std::make_unique<Player>(std::move(output), clock))
{
    // The hook is read when a load fails, so the launch may set it any time.
    m_player->onCouldNotOpen = [this] {
        if (onCouldNotOpen)
            onCouldNotOpen();
    };
    const auto follow = [this] { mirror(); };
    QObject::connect(m_player.get(), &Player::currentIDChanged, &m_watch, follow);
    QObject::connect(m_player.get(), &Player::isPlayingChanged, &m_watch, follow);
    QObject::connect(m_player.get(), &Player::currentTimeChanged, &m_watch, follow);
    QObject::connect(m_player.get(), &Player::loopChanged, &m_watch, follow);
}

OwnedPlayer::~OwnedPlayer()
{
    // No mirroring into a half-destroyed seam while the player winds down.
    m_watch.disconnect();
    QObject::disconnect(m_player.get(), nullptr, &m_watch, nullptr);
}

void OwnedPlayer::mirror()
{
    const std::optional<QString> was = currentID;
    currentID = m_player->currentID();
    loaded = currentID.has_value();
    playing = m_player->isPlaying();
    currentTime = m_player->currentTime();
    loop = m_player->loop();
    sound = m_player->sound();
    if (currentID != was && onLoadedChanged)
        onLoadedChanged();
}

bool OwnedPlayer::load(const Memo &memo, const QString &folder)
{
    Memo located = memo;
    if (!QFileInfo(memo.url).isAbsolute())
        located.url = folder + QLatin1Char('/') + memo.url;
    const bool opened = m_player->load(located);
    mirror();
    return opened;
}

void OwnedPlayer::play(double from)
{
    m_player->play(from);
    mirror();
}

void OwnedPlayer::togglePlay()
{
    m_player->togglePlay();
    mirror();
}

void OwnedPlayer::seek(double to)
{
    m_player->seek(to);
    mirror();
}

void OwnedPlayer::setLoop(std::optional<TimeRange> range)
{
    m_player->setLoop(range);
    mirror();
}

void OwnedPlayer::playStretches(const QList<TimeRange> &stretches, std::function<void(int)> began)
{
    m_player->playStretches(std::vector<TimeRange>(stretches.begin(), stretches.end()), std::move(began), nullptr);
    mirror();
}

void OwnedPlayer::unload()
{
    m_player->unload();
    mirror();
}

std::optional<StudySound> OwnedPlayer::resetSound()
{
    const std::optional<StudySound> before = m_player->resetSound();
    mirror();
    return before;
}

void OwnedPlayer::setSound(const QString &memoID, const StudySound &value)
{
    m_player->setSound(memoID, value.speed, value.pitch, value.varispeed);
    mirror();
}

} // namespace vellory
