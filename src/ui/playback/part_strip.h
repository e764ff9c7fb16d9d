#pragma once
// The middle of the hear bar: one block per part of the run, as wide as the part is long on
// the run's timeline, the part playing filled with the accent, and a playhead over them.
// Clicking a block asks to play the run from that part's start.
#include <QWidget>
#include <vector>

namespace vellory {

class PlainWholeButton;

struct PartStripLayout
{
    std::vector<QRectF> blocks;
    QRectF playhead;
};

// Block i spans from its start to the next start (the last one to the run's end; a part with no
// start begins at 0), less 3 × s, never under 2 points; a duration under 0.1 s counts as 0.1 s.
// The playhead stops 2 × s before the right edge.
PartStripLayout partStripLayout(int parts, const std::vector<double> &starts, double duration, double t,
                                QSizeF strip, double scale);

class HearBarPartStrip : public QWidget
{
    Q_OBJECT
public:
    explicit HearBarPartStrip(QWidget *parent = nullptr);

    // The run: each step's part, each block's start on the run's timeline, its length.
    void setRun(const std::vector<QString> &parts, const std::vector<double> &starts, double duration);
    // The playhead and the block under it.
    void setTime(double t, int current);

    const std::vector<PlainWholeButton *> &blocks() const { return m_blocks; }
    int current() const { return m_current; }
    PartStripLayout currentLayout() const;

    QSize sizeHint() const override;

signals:
    void playFrom(double runTime);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    std::vector<QString> m_parts;
    std::vector<double> m_starts;
    double m_duration = 0;
    double m_t = 0;
    int m_current = 0;
    std::vector<PlainWholeButton *> m_blocks;
    QWidget *m_playhead;
};

} // namespace vellory
