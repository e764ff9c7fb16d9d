#pragma once
// The shelf that rises from the bottom of the main window while memos are dragged: a
// "+ New song" tile, then one tile per song. The strip is also the drop catcher: it matches
// the drag pointer to a tile through the frames the tiles recorded (DragShelfState), lights
// the hovered tile, and a drop on a tile files the memos into that song or a new one. Clicks
// and wheel turns over it reach the tiles and the page as usual. Main thread.
#include "model/windows/drag_shelf_state.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace vellory {

class AppModel;

class ShelfTile : public QWidget
{
    Q_OBJECT
public:
    // `count` and `colour` only for a song's tile.
    ShelfTile(const QString &title, std::optional<int> count, std::optional<QColor> colour, DragShelfState::Tile tile,
              QWidget *parent);
    const DragShelfState::Tile &tile() const { return m_tile; }
    const QString &title() const { return m_title; }
    bool isHovered() const;
    // "Porch Light, 3 memos", or "+ New song".
    QString accessibleLabel() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    std::optional<int> m_count;
    std::optional<QColor> m_colour;
    DragShelfState::Tile m_tile;
};

class DragShelf : public QWidget
{
    Q_OBJECT
public:
    // `host` is the main window's content; the shelf spans its bottom edge.
    DragShelf(AppModel &model, QWidget *host);
    ~DragShelf() override;

    static constexpr qint64 kAutoScrollMs = 16;

    // Where the strip stands in the host and the tiles on it; called when the host resizes.
    void place();
    QList<ShelfTile *> tiles() const { return m_tiles; }
    double scroll() const { return m_scroll; }
    double contentWidth() const;
    double viewWidth() const { return width(); }
    // One step of the edge auto-scroll (the timer runs it every 16 ms while the strip shows).
    void autoScrollStep();
    // Jumps a running rise or fall to its end (still pictures, tests).
    void finishMotion();
    // The tile under the drag pointer; none when the model is gone.
    std::optional<DragShelfState::Tile> hovered() const
    {
        return m_state ? m_state->hovered() : std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void showingChanged();
    void rebuildTiles();
    void layTiles();
    void scheduleStep();
    bool dragUpdate(QDropEvent *event);
    QPointF contentPoint(const QPointF &local) const;

    QPointer<AppModel> m_model;
    QPointer<DragShelfState> m_state; // the model's, gone with it
    QList<ShelfTile *> m_tiles;
    double m_scroll = 0;
    double m_rise = 0; // 0 down, 1 up
    QVariantAnimation m_motion;
    Clock::TimerId m_step = 0;
};

} // namespace vellory
