#pragma once
// One block of a demo as a tile on the demo page: part chip, memo title, times and the
// stretch of the memo's waveform. A click plays the demo from this block, a sideways drag
// moves the block, a drag on either end trims it, and a right click offers "Swap take" and
// "Remove". The tile changes nothing itself: the host wires the signals to the demo edits
// (saved at once, with undo) and makes the tiles again from the saved demo.
#include "study/marks_file.h"
#include "ui/menus/brand_menu_item.h"

#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

namespace vellory {

class DemoBlockView : public QWidget
{
    Q_OBJECT
public:
    // What the library knows of the block's memo; a memo gone leaves it all empty.
    struct MemoInfo
    {
        QString title;
        std::optional<double> duration;
        std::vector<float> levels; // overview levels 0 … 1, spread over the whole memo
    };

    DemoBlockView(const Demo &demo, int index, MemoInfo memo, QWidget *parent = nullptr);

    const DemoBlock &block() const { return m_demo.blocks.at(m_index); }
    int index() const { return m_index; }
    // The block as shown: the stored one, or the bounds of a trim being dragged.
    DemoBlock shownBlock() const;
    void setLevels(std::vector<float> levels);

    // The index the block takes after a sideways drag of `dx` pixels.
    int moveTarget(double dx) const;
    // The (start, end) shown while an end is dragged `distance` pixels sideways.
    std::pair<double, double> trimPreview(double distance, bool atStart) const;
    // Where a click plays the demo from: this block's start in the rendered demo.
    double playFrom() const;
    // The right-click rows, built afresh.
    BrandMenuItems menuItems();
    // "0:12 to 0:31 · 19.0s" of the shown block.
    QString timeText() const;

    double moving() const { return m_moving; }
    std::optional<std::pair<double, double>> trim() const { return m_trim; }
    // The handle strips at either end, in widget coordinates.
    QRect startHandle() const;
    QRect endHandle() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void played(double from);
    void moved(int to);
    void trimmed(double start, double end);
    void swapAsked();
    void removeAsked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Grab { none, tile, startHandle, endHandle };
    void showMoving(double dx);
    void refreshShape();

    Demo m_demo;
    int m_index;
    MemoInfo m_memo;
    double m_moving = 0;
    std::optional<std::pair<double, double>> m_trim;
    Grab m_grab = Grab::none;
    QPointF m_pressedAt; // global
    bool m_dragging = false;
    QPoint m_restingAt;
};

} // namespace vellory
