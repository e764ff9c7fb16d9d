#pragma once
// The scrubbable overview strip of one memo: its overview waveform as thin rounded bars, the
// played part in the accent, good bits as wash bands, chapter starts as ticks, and a time
// label with the chapter name while the pointer is over it. Fed by plain data; a press or drag
// moves the loaded memo's playhead (pausing it while the drag lasts) and a release over a memo
// that is not loaded asks to play it from there. While the waveform is not yet known a
// shimmering placeholder stands in.
#include <QTimer>
#include <QWidget>
#include <QString>
#include <optional>
#include <vector>

namespace vellory {

class GoodBitMarker;

// `count` bar heights from `values`: bar i is the largest value of its slice (at least one
// value each; with more bars than values neighbours repeat a value). Empty for no bars or values.
std::vector<float> waveformBars(const std::vector<float> &values, int count);

struct WaveformChapter
{
    double start = 0;
    QString label;
};

struct WaveformTrackState
{
    QString title;
    std::optional<double> duration;
    std::optional<std::vector<float>> values; // nothing: still loading
    std::vector<WaveformChapter> chapters;
    std::vector<std::pair<double, double>> goodBits; // start, end
    bool hideMarkers = false;
    bool reduceMotion = false;
    bool isCurrent = false; // the memo is the player's loaded one
    bool isPlaying = false;
    double time = 0; // the player's time when current
};

class WaveformTrack : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kHelp[] = "Click or drag to move through the memo";

    // `height`: the waveform area in points at scale 1 (the view is 16 more).
    explicit WaveformTrack(double height, QWidget *parent = nullptr);

    void setState(const WaveformTrackState &state);
    const WaveformTrackState &state() const { return m_state; }

    // What is drawn, for the views' checks.
    double length() const;
    double fraction() const;
    std::optional<double> dragFraction() const { return m_dragFraction; }
    std::optional<double> hover() const { return m_hover; }
    QString hoverText() const;
    QRectF hoverLabelRect() const;
    bool shimmering() const;
    // The shimmer moves (redrawn on a timer); with motion reduced it stands still.
    bool shimmerMoving() const { return m_shimmer.isActive(); }
    // One diamond per good bit (none while markers are hidden), over the bit's start.
    const std::vector<GoodBitMarker *> &markers() const { return m_markers; }
    // Five seconds on (`direction` 1) or back (-1) while the memo is the loaded one; else nothing.
    void step(int direction);

    QSize sizeHint() const override;

signals:
    void togglePlay();
    void seekToFraction(double fraction);
    // A release over a memo that is not loaded: play it from this time.
    void playMemoFrom(double seconds);
    // Adjusting by keyboard or assistive tools on the loaded memo.
    void skipBy(double seconds);
    // A good bit's diamond: play the memo from the bit, or "Not a good bit" (index into the
    // state's good bits).
    void playGoodBit(int index);
    void dismissGoodBit(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void remakeMarkers();
    void placeMarkers();
    double fractionAt(double x) const;
    void dragTo(double f);
    void updateAccessibility();

    double m_height;
    WaveformTrackState m_state;
    std::optional<double> m_dragFraction;
    bool m_resumeAfterScrub = false;
    std::optional<double> m_hover;
    QTimer m_shimmer;
    std::vector<GoodBitMarker *> m_markers;
    QString m_markersFor; // the good bits, the scale and the hiding the diamonds were made for
};

} // namespace vellory
