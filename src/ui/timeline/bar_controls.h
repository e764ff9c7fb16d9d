#pragma once
// The small controls of the playback area: the round play/pause button at the start of the
// playback bar and the two stem chips that play only the voice or only the music of a memo
// whose stems are split.
#include "ui/design/controls/plain_whole_button.h"

#include <QWidget>
#include <functional>

namespace vellory {

class AppModel;
class Chip;
class Player;
enum class StemMode;

// A 38 s circle in the accent with an ink ring and the play or pause symbol; only the
// circle takes clicks.
class BarPlayButton : public PlainWholeButton
{
    Q_OBJECT
public:
    BarPlayButton(bool isPlaying, const QString &title, std::function<void()> action, QWidget *parent = nullptr);
    void setState(bool isPlaying, const QString &title);
    bool isPlaying() const { return m_playing; }
    // Where the symbol is drawn: nudged 1 point right while it shows "play.fill".
    QRectF symbolBox() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool m_playing;
    QString m_title;
};

// The mode the chip sets when pressed in mode `now`: its own mode, or normal when it is on.
StemMode stemChipTarget(StemMode chip, StemMode now);

// "Voice only" and "No voice", exclusive through the player's one mode.
class StemToggles : public QWidget
{
    Q_OBJECT
public:
    explicit StemToggles(Player &player, QWidget *parent = nullptr);
    QAbstractButton *voiceChip() const { return m_voice; }
    QAbstractButton *musicChip() const { return m_music; }

private:
    void follow();
    Player &m_player;
    QAbstractButton *m_voice;
    QAbstractButton *m_music;
    Chip *m_voiceLook;
    Chip *m_musicLook;
};

} // namespace vellory
