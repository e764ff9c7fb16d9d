#pragma once
// The bar that plays a song heard as one run: play/pause, the run's title with the part
// playing, previous part, the part strip, next part, the time and stop. Fed by plain data
// (setState), or following a HearSession, redrawn every 0.1 s while shown. A right click
// anywhere on it, over its buttons and blocks too, asks for the song's menu.
#include <QTimer>
#include <QWidget>
#include <vector>

namespace vellory {

class HearBarPartStrip;
class HearSession;
class PlainWholeButton;

struct HearBarState
{
    bool shown = false; // the session has a song and its demo; otherwise the bar draws nothing
    QString name;       // "<song>, as a song"
    std::vector<QString> parts;
    std::vector<double> starts; // each block's start in the demo player's render
    double duration = 0;
    double t = 0;
    bool isPlaying = false;
};

struct HearBarReadout
{
    int current = 0;    // the last block starting at or before t + 0.001; 0 when none
    QString part;       // that step's part, empty when there is no such step
    bool nextDisabled = true;
};
HearBarReadout hearBarReadout(const HearBarState &state);

class HearBar : public QWidget
{
    Q_OBJECT
public:
    explicit HearBar(QWidget *parent = nullptr);
    ~HearBar() override;

    void setState(const HearBarState &state);
    const HearBarState &state() const { return m_state; }
    HearBarReadout readout() const { return hearBarReadout(m_state); }
    // Reads the session every 0.1 s and drives it from the controls.
    void follow(HearSession *session);

    PlainWholeButton *playButton() const { return m_play; }
    PlainWholeButton *previousButton() const { return m_previous; }
    PlainWholeButton *nextButton() const { return m_next; }
    PlainWholeButton *stopButton() const { return m_stop; }
    HearBarPartStrip *strip() const { return m_strip; }
    QWidget *titleBlock() const { return m_title; }
    QWidget *timeReadout() const { return m_time; }

    QSize sizeHint() const override;

signals:
    void togglePlay();
    void previousPart();
    void nextPart();
    void stop();
    void playFrom(double runTime);
    void menuRequested(const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void readSession();
    // The buttons, the title's box, the spacing and the height at the interface size now.
    void fitToScale();

    HearBarState m_state;
    PlainWholeButton *m_play;
    QWidget *m_title;
    PlainWholeButton *m_previous;
    HearBarPartStrip *m_strip;
    PlainWholeButton *m_next;
    QWidget *m_time;
    PlainWholeButton *m_stop;
    QTimer m_redraw;
    HearSession *m_session = nullptr;
};

} // namespace vellory
