#pragma once
// The memo screen's zoomable waveform strip over the real app model: the memo's levels with
// the playhead, loop, selection, note stretches, good-bit bands and chapter ticks; the note
// lane with its flags above, the snippet lane and the chapter lane below. A click seeks, a
// drag across picks out a stretch, the stretch slides, its handles move its ends and dragging
// it off the wave takes it out as a WAV. One painted widget; the window (first second and
// span) is the study state's. While this memo plays it repaints every 16 ms from the
// player's live time, otherwise once per change. Main thread only.
#include "analysis/listening/good_bit_finder.h"
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "playback/time_range.h"
#include "ui/timeline/timeline_geometry.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

namespace vellory {

class AppModel;
class MemoHintPill;
class MemoStudy;

class MemoTimeline : public QWidget
{
    Q_OBJECT
public:
    explicit MemoTimeline(AppModel &model, QWidget *parent = nullptr);
    ~MemoTimeline() override;

    // What the memo screen hands over. A new memo restarts the loads (peaks, overview,
    // chapters and good bits); peaks already ready are kept.
    void setMemo(const Memo &memo);
    void setChapters(const QList<Chapter> &chapters);
    void setGoodBits(const std::vector<GoodBit> &goodBits);
    void setWaveHeight(double waveHeight);

    const std::optional<Memo> &memo() const { return m_memo; }
    const QList<Chapter> &chapters() const { return m_chapters; }
    const std::vector<GoodBit> &goodBits() const { return m_goodBits; }
    double waveHeight() const { return m_waveHeight; }

    // The strip's fixed height for a wave height, at the current interface scale.
    static double timelineHeight(double waveHeight);

    // What is drawn now, for the views' checks.
    TimelineLanes lanes() const;
    QHash<QUuid, int> noteRowsNow() const;
    std::vector<float> columnsNow() const;
    double playheadTime() const;
    std::optional<TimeRange> loopNow() const;
    bool playingHere() const;
    bool animating() const { return m_tick.isActive(); }
    std::optional<QPointF> hover() const { return m_hover; }
    QString hoverText() const;
    // The strip's rectangles of the stretch's grab area and handles; empty when absent.
    QRectF grabArea() const;
    QRectF handle(bool start) const;
    QRectF chapterBlockRect(int index) const;
    QRectF diamondRect(int index) const;
    QRectF noteFlagRect(const QUuid &note) const;

    // Every drawing of the wave, process-wide (the self-check reads redraw rates).
    static qint64 waveformDrawCount();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Press { none, wave, grab, startHandle, endHandle, chapter, diamond, note };
    MemoStudy &study() const;
    void follow();
    void load();
    void syncTick();
    void reportFrame();
    void placePill();
    double w() const;
    double timeAt(double x) const;
    double xOf(double t) const;
    double snapped(double t) const;
    std::optional<TimeRange> stretch() const;
    double shownTime() const;
    void paintWave(QPainter &painter, const TimelineLanes &lanes, double time);
    void paintChapterLane(QPainter &painter, const TimelineLanes &lanes);
    void paintMarkers(QPainter &painter, const TimelineLanes &lanes);
    void paintSnippets(QPainter &painter, const TimelineLanes &lanes);
    void paintReadouts(QPainter &painter, const TimelineLanes &lanes);
    void paintTag(QPainter &painter, const QString &text, double centreX, double centreY);
    double tagWidth(const QString &text) const;
    int chapterAt(const QPointF &p) const;
    int diamondAt(const QPointF &p) const;
    std::optional<QUuid> noteAt(const QPointF &p) const;
    void pressEnded(const QPointF &p, Qt::KeyboardModifiers modifiers);
    void slideOrTakeOut(const QPointF &p);
    void takeOut(const TimeRange &from);
    void playChapter(int index);
    void updateAccessibility();
    void updateCursor(const QPointF &p);

    AppModel &m_model;
    std::optional<Memo> m_memo;
    QList<Chapter> m_chapters;
    std::vector<GoodBit> m_goodBits;
    double m_waveHeight = 100;

    // View state.
    std::optional<QPointF> m_hover;
    std::optional<double> m_anchor;
    std::optional<double> m_fixedEnd;
    struct Sliding
    {
        TimeRange from;
        double grab = 0;
        bool looped = false;
    };
    std::optional<Sliding> m_sliding;
    int m_outPress = -1;
    int m_pressNumber = 0;
    Press m_press = Press::none;
    int m_pressIndex = -1;
    QPointF m_pressPoint;
    bool m_pressMoved = false;
    std::optional<std::pair<QUuid, double>> m_noteDrag;

    QTimer m_tick;
    QPointer<MemoHintPill> m_pill;
    quint64 m_loadGeneration = 0;
};

} // namespace vellory
