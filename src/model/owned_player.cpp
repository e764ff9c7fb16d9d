/*
 * Passes the model's calls to one Player and tells the model's hooks when the loaded memo or the
 * playing state changes. News comes by two routes, the player's signals and the end of each
 * forwarded command, and both lead to tellIfLoadedChanged(). That check compares with what was
 * last told, so a change that arrives by both routes is told once.
 */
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
        // An unset hook is skipped, since calling an empty std::function throws.
        if (m_couldNotOpen)
            m_couldNotOpen();
    };
    m_player->onCouldNotStart = [this] {
        if (m_couldNotStart)
            m_couldNotStart();
    };
    const auto follow = [this] { tellIfLoadedChanged(); };
    // m_watch is the context of these connections because this class is not itself a QObject.
    QObject::connect(m_player.get(), &Player::currentIDChanged, &m_watch, follow);
    QObject::connect(m_player.get(), &Player::isPlayingChanged, &m_watch, follow);
    QObject::connect(m_player.get(), &Player::currentTimeChanged, &m_watch, follow);
    QObject::connect(m_player.get(), &Player::loopChanged, &m_watch, follow);
}

OwnedPlayer::~OwnedPlayer()
{
    // Nothing told from a half-destroyed seam while the player winds down.
    m_watch.disconnect();
    QObject::disconnect(m_player.get(), nullptr, &m_watch, nullptr);
}

std::optional<QString> OwnedPlayer::currentID() const { return m_player->currentID(); }
QString OwnedPlayer::soundingFile(const QString &memoID, const QString &recording) const
{
    // With nothing loaded the empty optional equals no id, so the recording comes back as given,
    // as it does for a memo other than the loaded one.
    return m_player->currentID() == memoID ? m_player->fileFor(memoID, recording, m_player->mode()) : recording;
}
bool OwnedPlayer::playing() const { return m_player->isPlaying(); }
double OwnedPlayer::currentTime() const { return m_player->currentTime(); }
std::optional<TimeRange> OwnedPlayer::loop() const { return m_player->loop(); }
StudySound OwnedPlayer::sound() const { return m_player->sound(); }

void OwnedPlayer::tellIfLoadedChanged()
{
    const std::optional<QString> was = m_toldID;
    // The new id is stored before the hook runs. A hook that calls back into this player then
    // compares with the new id, and the same change is not told again.
    m_toldID = m_player->currentID();
    if (m_toldID != was && m_loadedChanged)
        m_loadedChanged();
    // Read only after the loaded hook has returned, so a play or stop made inside that hook,
    // already told by the nested check, is not told twice.
    const bool wasPlaying = m_toldPlaying;
    m_toldPlaying = m_player->isPlaying();
    if (m_toldPlaying != wasPlaying && m_playingChanged)
        m_playingChanged();
}

bool OwnedPlayer::load(const Memo &memo, const QString &folder)
{
    // Works on a copy, leaving the caller's memo alone: "a.m4a" in folder "/rec" opens as
    // "/rec/a.m4a", while an absolute path stays as it is.
    Memo located = memo;
    if (!QFileInfo(memo.url).isAbsolute())
        located.url = folder + QLatin1Char('/') + memo.url;
    const bool opened = m_player->load(located);
    // The check runs whether or not the load succeeded.
    tellIfLoadedChanged();
    return opened;
}

void OwnedPlayer::play(double from)
{
    m_player->play(from);
    tellIfLoadedChanged();
}

void OwnedPlayer::togglePlay()
{
    m_player->togglePlay();
    tellIfLoadedChanged();
}

void OwnedPlayer::seek(double to)
{
    m_player->seek(to);
    tellIfLoadedChanged();
}

void OwnedPlayer::setLoop(std::optional<TimeRange> range)
{
    m_player->setLoop(range);
    tellIfLoadedChanged();
}

void OwnedPlayer::playStretches(const QList<TimeRange> &stretches, std::function<void(int)> began)
{
    m_player->playStretches(std::vector<TimeRange>(stretches.begin(), stretches.end()), std::move(began), nullptr);
    tellIfLoadedChanged();
}

void OwnedPlayer::unload()
{
    m_player->unload();
    tellIfLoadedChanged();
}

std::optional<StudySound> OwnedPlayer::resetSound()
{
    const std::optional<StudySound> before = m_player->resetSound();
    tellIfLoadedChanged();
    return before;
}

void OwnedPlayer::setSound(const QString &memoID, const StudySound &value)
{
    m_player->setSound(memoID, value.speed, value.pitch, value.varispeed);
    tellIfLoadedChanged();
}

} // namespace vellory
