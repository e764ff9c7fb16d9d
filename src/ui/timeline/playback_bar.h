#pragma once
// The strip along the bottom of the working screen while a memo is loaded: play/pause, the
// memo's title with its "New" mark and its song, the overview waveform for scrubbing with
// its good-bit diamonds, the stem chips when the memo has stems, the time and length, and
// the button that opens the memo screen. It keeps no state: every change of the app model
// or the player rebuilds what it shows. Main thread only.
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class QAbstractButton;
class QHBoxLayout;

namespace vellory {

class AppModel;
class BarPlayButton;
class GoodBitMarker;
class MemoTitle;
class NewMemoPill;
class Player;
class SongLink;
class StemToggles;
class WaveformTrack;

// "1:05", "/" and "1:02:05"; an en dash for a length not known.
struct BarReadout
{
    QString time;
    QString length;
    QString spoken; // "1:05 of 1:02:05"
};
BarReadout barReadout(double time, std::optional<double> length);

class PlaybackBar : public QWidget
{
    Q_OBJECT
public:
    explicit PlaybackBar(AppModel &model, QWidget *parent = nullptr);
    ~PlaybackBar() override;

    BarPlayButton *playButton() const { return m_play; }
    MemoTitle *titleButton() const { return m_title; }
    NewMemoPill *newPill() const { return m_pill; }
    WaveformTrack *track() const { return m_track; }
    // None while the memo has no usable stems.
    StemToggles *stems() const { return m_stems; }
    QWidget *timeReadout() const { return m_time; }
    QAbstractButton *expandButton() const { return m_expand; }
    const BarReadout &readout() const { return m_readout; }

    QSize sizeHint() const override;

    // How far the bar has come up from the window's bottom edge, 0 to 1: it takes that share of
    // its height, its top part showing, and fades as one picture with it.
    void setRise(double rise);
    double rise() const { return m_rise; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow();
    void followPlayer();

    int fullHeight() const;

    AppModel &m_model;
    QWidget *m_face; // the row at its whole height, from the bar's top
    double m_rise = 1;
    QHBoxLayout *m_row;
    BarPlayButton *m_play;
    QWidget *m_titleColumn;
    MemoTitle *m_title = nullptr;
    QHBoxLayout *m_titleLine;
    double m_titleScale = 0;
    NewMemoPill *m_pill;
    QWidget *m_songSlot;
    SongLink *m_song = nullptr;
    WaveformTrack *m_track;
    StemToggles *m_stems = nullptr;
    QWidget *m_time;
    QAbstractButton *m_expand;
    BarReadout m_readout;
    QPointer<Player> m_player;
    std::optional<QString> m_memoID;
};

} // namespace vellory
