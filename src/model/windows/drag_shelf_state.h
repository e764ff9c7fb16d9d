#pragma once
// The drag shelf's state, one for the windows area: whether the shelf of song tiles is up while
// memos are dragged, the tile under the drag pointer, and the frames the tiles recorded so a
// pointer is matched to a tile without searching the widget tree. Only `showing`, `count` and
// `hovered` are observed; frames, pointer and the drop action redraw nothing. The take-away
// after a drag runs on the clock it is handed. Main thread only.
#include "platform/clock.h"
#include "platform/observable.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace vellory {

class DragShelfState : public QObject
{
    Q_OBJECT
public:
    // A song's tile (its id) or the "+ New song" tile (a null id).
    struct Tile
    {
        QUuid song;
        static Tile newSong() { return Tile{}; }
        static Tile forSong(const QUuid &id) { return Tile{id}; }
        bool isNewSong() const { return song.isNull(); }
        bool operator==(const Tile &) const = default;
    };
    using TileFrames = QHash<QUuid, QRectF>; // keyed by Tile::song

    // `clock` must outlive the state.
    explicit DragShelfState(Clock &clock, QObject *parent = nullptr) : QObject(parent), m_clock(clock) {}

    VELLORY_OBSERVED(bool, showing, setShowing, false)
    VELLORY_OBSERVED(int, count, setCount, 0)
    VELLORY_OBSERVED(std::optional<Tile>, hovered, setHovered)

public:
    // Frames in the main window's content coordinates (origin top left).
    TileFrames tileFrames;
    QRectF shelfFrame;
    std::function<void(const Tile &, const QSet<QString> &)> onDrop;
    std::optional<QPointF> pointer; // the drag pointer on screen
    static constexpr qint64 kLeavingMs = 120;

    // Brings the shelf up for a drag of `count` memos with the drag pointer at `pointer` on
    // screen; a pending take-away is cancelled.
    void show(int count, const QPointF &pointer);
    // Takes the shelf away 0.12 s from now; nothing while it is down.
    void startLeaving();
    bool leavingPending() const { return m_leaving != 0; }
    // The tile under `at`, only within the strip; nothing over gaps, padding or the rule.
    std::optional<Tile> tile(const QPointF &at) const;
    // Clears the hover, then hands the ids to the drop action when one is installed.
    void drop(const QSet<QString> &memoIDs, const Tile &tile);

    void setTileFrame(const Tile &tile, const QRectF &frame) { tileFrames.insert(tile.song, frame); }
    void removeTileFrame(const Tile &tile) { tileFrames.remove(tile.song); }

private:
    Clock &m_clock;
    Clock::TimerId m_leaving = 0;
};

} // namespace vellory
