#pragma once
// The memo screen: one memo full-window over the songs screen for close study. Top to bottom:
// the header (back pill, the memo's title and song, "Hide markers", the zoom buttons), the
// waveform timeline, the play row, then the tab box beside the study controls. It owns no
// state of its own: the study state, the player and the model's flag hold it all. While its
// memo plays a 50 ms tick on the model's clock follows the playhead (turning the page when
// zoomed in) and keeps the play row, the current chapter and the sliders up to date; paused,
// the screen wakes only when the player or the models tell it of a change.
#include "library/memo.h"
#include "ui/memo/memo_screen_layout.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;
class QTimer;
class QVBoxLayout;

namespace vellory {

class AppModel;
class BackPill;
class MemoTabs;
class MemoTimeline;
class MemoTitle;
class StudyControls;

// "0:12 to 0:18 · 6s" picked out; the time readout "0:07 of 1:32".
QString memoScreenTimeReadout(double current, std::optional<double> duration);

class BigPlayerView : public QWidget
{
    Q_OBJECT

public:
    explicit BigPlayerView(AppModel &model, QWidget *parent = nullptr);
    ~BigPlayerView() override;

    // The memo shown: the player's loaded memo.
    std::optional<Memo> memo() const { return m_memo; }
    // Brings every part up to date with the model (called on every model change).
    Q_SLOT void refresh();
    // The last height split and widths laid out.
    MemoScreenSplit split() const { return m_split; }
    MemoScreenWidths widths() const { return m_widths; }
    MemoTabs *tabs() const { return m_tabs; }
    StudyControls *controls() const { return m_controls; }
    MemoTimeline *timeline() const { return m_timeline; }
    BackPill *backPill() const { return m_back; }
    QWidget *playRow() const { return m_playRow; }
    // Whether the follow tick runs now: only while this memo plays.
    bool following() const { return m_tick != 0; }
    // The one tick of the follow loop (tests drive it through the clock).
    void tick();
    // The back pill's action: leaves the screen when it is up.
    void leave();
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void follow();
    void appear();
    bool fadesIn() const;
    void fadeIn();
    void disappear();
    void relayout();
    void remakeControls();
    void refreshLive();
    bool playsHere() const;
    void syncTick();
    void playerChanged();
    void skip(double seconds);
    void installKeys();

    AppModel &m_model;
    std::optional<Memo> m_memo;
    QVBoxLayout *m_column = nullptr;
    BackPill *m_back = nullptr;
    MemoTitle *m_title = nullptr;
    QWidget *m_titleBlock = nullptr;
    QWidget *m_songLink = nullptr;
    QWidget *m_markers = nullptr;
    QWidget *m_zoom = nullptr;
    MemoTimeline *m_timeline = nullptr;
    QWidget *m_timelineHolder = nullptr;
    QWidget *m_playRow = nullptr;
    QWidget *m_lower = nullptr;
    MemoTabs *m_tabs = nullptr;
    StudyControls *m_controls = nullptr;
    QList<QWidget *> m_zoomButtons;
    QWidget *m_playButton = nullptr;
    QWidget *m_chip = nullptr;
    QLabel *m_chipText = nullptr;
    QWidget *m_readout = nullptr;
    // What the window showed where the screen comes, taken as it is asked to show; kept from
    // one showing to the next so its memory is ready.
    QImage m_beneath;
    bool m_beneathTaken = false;
    QTimer *m_roomAhead = nullptr;
    MemoScreenSplit m_split;
    MemoScreenWidths m_widths;
    quint64 m_tick = 0;
    bool m_shown = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    bool m_readoutDragged = false;
    bool m_dying = false;
};

} // namespace vellory
