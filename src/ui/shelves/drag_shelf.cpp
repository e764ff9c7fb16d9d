/*
 * Shows the strip of song tiles during a memo drag and turns drag positions into a hovered tile
 * and a drop. DragShelfState holds what the strip and its tiles share: whether it shows, the
 * pointer, the hovered tile and each tile's frame. Its showingChanged signal rebuilds the tiles
 * and starts the rise or the fall, and every step of that motion goes through place and layTiles,
 * which record the frames anew. Drag events then look up the pointer among those frames, so frames
 * and pointer must share the window's coordinates. A timer chain scrolls the tiles near the side
 * edges while the strip shows, and the callback installed on appearance does the filing.
 */
#include "ui/shelves/drag_shelf.h"
#include "model/windows/windows_model.h"

#include "export/drag_mime.h"
#include "export/drag_render.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/ticks/memo_ticks.h"
#include "songs/songs_model.h"
#include "ui/design/art/hard_shadow.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/controls/tabular_text.h"
#include "ui/design/tokens/fonts.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QTextLayout>
#include <QWheelEvent>
#include <cmath>

namespace vellory {

namespace {

// These lengths are unscaled; each use multiplies them by interfaceScale().
constexpr double kDragShelfHeight = 92;
constexpr double kDragShelfTileWidth = 156;
constexpr double kDragShelfTileHeight = 60;
constexpr double kDragShelfGap = 10;
constexpr double kDragShelfEnd = 16;
constexpr qint64 kDragShelfRefsMs = 60000;

// The memo ids a drop carries: the app's memo refs (or those of the drag under way), else the
// refs of a memo drag begun less than a minute ago.
QSet<QString> dragShelfMemoIDs(const QMimeData *data)
{
    // Refs in the drop itself win, and the remembered drag is a fallback for data that yields
    // none. Of its refs, those with another prefix than "memo:" are skipped, and mid(5) cuts the
    // prefix: "memo:abc" gives "abc". The set then folds duplicates.
    QStringList ids = readMemoRefs(data);
    if (ids.isEmpty())
        if (const auto &last = lastMemoDrag(); last && Clock::shared().elapsedMs() - last->beganMs < kDragShelfRefsMs)
            for (const QString &ref : last->refs)
                if (ref.startsWith(QLatin1String("memo:")))
                    ids << ref.mid(5);
    return QSet<QString>(ids.cbegin(), ids.cend());
}

} // namespace

// ---- a tile -------------------------------------------------------------------------------

ShelfTile::ShelfTile(const QString &title, std::optional<int> count, std::optional<QColor> colour,
                     DragShelfState::Tile tile, QWidget *parent)
    : QWidget(parent), m_title(title), m_count(count), m_colour(colour), m_tile(tile)
{
    // Name and size are fixed here, at construction. A later change of count or scale reaches the
    // strip through the new tiles that rebuildTiles makes at the next appearance.
    setAccessibleName(accessibleLabel());
    resize(sizeHint());
}

QSize ShelfTile::sizeHint() const
{
    const double s = interfaceScale();
    return QSize(int(std::round(kDragShelfTileWidth * s)), int(std::round(kDragShelfTileHeight * s)));
}

// The hover is not stored in the tile but asked of the parent strip, which reads the shared state.
// With no tile hovered the optional is empty and the comparison is false, as it is for a tile
// whose parent is not a DragShelf.
bool ShelfTile::isHovered() const
{
    const auto *shelf = qobject_cast<const DragShelf *>(parentWidget());
    return shelf && shelf->hovered() == m_tile;
}

QString ShelfTile::accessibleLabel() const
{
    if (!m_count)
        return m_title;
    return m_title + QStringLiteral(", ") + QString::number(*m_count) + QStringLiteral(" memos");
}

void ShelfTile::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    const bool hovered = isHovered();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Theme::ink.in(this);
    const QColor onAccent = Theme::paper.in(this);
    const QColor accent = Tint::shared().accentColour().in(this);
    const QColor fore = hovered ? onAccent : ink;
    // The face stops 3 × s short of the right and bottom edges, leaving the shadow its room inside
    // the widget.
    const double depth = 3 * s;
    const QRectF face(0, 0, width() - depth, height() - depth);
    paintHardShadow(p, this, face, depth, 8 * s, hovered);
    p.fillPath(continuousRoundedRect(face, 8 * s), hovered ? accent : Theme::buttonFill.in(this));
    strokeInside(p, face, 8 * s, hovered ? 2.5 * s : 1.5 * s, ink);

    double x = 12 * s;
    const double right = face.right() - 12 * s;
    double countWidth = 0;
    QFont countFont = appFont(Face::instrumentSansSemiBold, 12 * s);
    // The count's width is taken off before the title is laid out, so the two cannot overlap. At
    // scale 1 the face ends at 153 and its content at 141; with a colour dot the title starts at
    // 32, which leaves 109 less the count and its gap of 8.
    if (m_count)
        countWidth = tabularAdvance(QFontMetricsF(countFont), QString::number(*m_count)) + 8 * s;
    if (m_colour) {
        const QRectF dot(x, face.center().y() - 6 * s, 12 * s, 12 * s);
        p.setBrush(*m_colour);
        p.setPen(QPen(hovered ? onAccent : ink, 1.5 * s));
        // Half of the 1.5 × s pen falls outside the path it follows, so an inset of 0.75 × s keeps
        // the ring within the dot's 12 × s square.
        p.drawEllipse(dot.adjusted(0.75 * s, 0.75 * s, -0.75 * s, -0.75 * s));
        x += 12 * s + 8 * s;
    }
    const QFont titleFont = appFont(m_colour ? Face::instrumentSansSemiBold : Face::instrumentSansBold, 13 * s);
    const QFontMetricsF tm(titleFont);
    const double textWidth = std::max(0.0, right - countWidth - x);
    // At most two lines, the second cut with an ellipsis.
    QStringList lines;
    {
        QTextLayout layout(m_title, titleFont);
        layout.beginLayout();
        int consumed = 0;
        for (int i = 0; i < 2; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width has to be set before the line's start and length are read, since it
            // decides where the line breaks.
            line.setLineWidth(textWidth);
            // The second line takes the whole rest of the title, not just the part that fitted, so
            // the ellipsis appears exactly when something is left over. A title that fits on one
            // line ends the loop at the invalid second line.
            const QString text = i == 1 ? tm.elidedText(m_title.mid(line.textStart()), Qt::ElideRight, textWidth)
                                        : m_title.mid(line.textStart(), line.textLength()).trimmed();
            lines << text;
            consumed = line.textStart() + line.textLength();
        }
        layout.endLayout();
        Q_UNUSED(consumed);
    }
    p.setFont(titleFont);
    p.setPen(fore);
    // The block of one or two lines is centred on the face. y is the top of a line while drawText
    // wants the baseline, hence the ascent added below.
    double y = face.center().y() - lines.size() * tm.height() / 2;
    for (const QString &line : std::as_const(lines)) {
        p.drawText(QPointF(x, y + tm.ascent()), line);
        y += tm.height();
    }
    if (m_count) {
        p.setFont(countFont);
        p.setPen(hovered ? onAccent : accent);
        const QString text = QString::number(*m_count);
        const QFontMetricsF cm(countFont);
        drawTabular(p, QPointF(right - tabularAdvance(cm, text), face.center().y() - cm.height() / 2 + cm.ascent()), text);
    }
}

// ---- the strip -----------------------------------------------------------------------------

DragShelf::DragShelf(AppModel &model, QWidget *host)
    : QWidget(host), m_model(&model), m_state(&model.windows().dragShelf())
{
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("Drop on a song"));
    hide();
    DragShelfState &state = *m_state;
    connect(&state, &DragShelfState::showingChanged, this, [this] { showingChanged(); });
    connect(&state, &DragShelfState::hoveredChanged, this, [this] {
        for (ShelfTile *tile : std::as_const(m_tiles))
            tile->update();
    });
    m_motion.setDuration(160);
    m_motion.setEasingCurve(easeOut());
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_rise = value.toDouble();
        place();
    });
    // This runs when a motion reaches its end, not when showingChanged stops it halfway. The check
    // on showing leaves the strip up after a rise and hides it after a fall.
    connect(&m_motion, &QVariantAnimation::finished, this, [this] {
        if (!m_state || !m_state->showing())
            hide();
    });
    // A drag may already be under way when the strip is built, and no signal would come for it
    // then.
    if (state.showing())
        showingChanged();
}

// The state belongs to the model and can outlive the strip, so the tile frames are withdrawn here,
// while the tiles still exist to name them. The pending step is cancelled even when the state is
// gone.
DragShelf::~DragShelf()
{
    if (m_step)
        Clock::shared().cancel(m_step);
    if (!m_state)
        return;
    DragShelfState &state = *m_state;
    for (ShelfTile *tile : std::as_const(m_tiles))
        state.removeTileFrame(tile->tile());
}

// Both ends, the tiles and the gaps between them. Three tiles at scale 1 take 32 + 468 + 20 = 520.
// The max keeps an empty strip from counting a gap of -1.
double DragShelf::contentWidth() const
{
    const double s = interfaceScale();
    const auto n = double(m_tiles.size());
    return (2 * kDragShelfEnd + n * kDragShelfTileWidth + std::max(0.0, n - 1) * kDragShelfGap) * s;
}

// Starts the rise or the fall from wherever the strip stands. The running motion is stopped but
// m_rise is kept, so a drag that ends and begins again turns the strip round without a jump.
void DragShelf::showingChanged()
{
    if (!m_state)
        return;
    DragShelfState &state = *m_state;
    m_motion.stop();
    if (state.showing()) {
        m_scroll = 0;
        rebuildTiles();
        // Each appearance installs the drop action (the model held weakly) and the auto-scroll.
        QPointer<AppModel> weak = m_model;
        state.onDrop = [weak](const DragShelfState::Tile &tile, const QSet<QString> &ids) {
            if (!weak)
                return;
            // Ids that the library does not hold are dropped, and if none remain nothing is filed,
            // so such a drop cannot make an empty song.
            QSet<QString> known;
            for (const QString &id : ids)
                if (weak->songs().memos().contains(id))
                    known.insert(id);
            if (known.isEmpty())
                return;
            if (tile.isNewSong())
                MemoTicks::of(*weak).newSongFromMemos(known, true);
            else
                MemoTicks::of(*weak).moveMemos(known, tile.song, true);
        };
        show();
        raise();
        scheduleStep();
        // It fades in as it rises; with Reduce Motion it only fades.
        m_motion.setStartValue(m_rise);
        // Start and end must both be double, because QVariantAnimation interpolates between values
        // of one type; an int 1 here would break the motion.
        m_motion.setEndValue(1.0);
        nameFade(&m_motion, this, true);
        m_motion.start();
        // The frames that rebuildTiles recorded belong to the strip's former geometry. Placing it
        // now records them where it stands.
        place();
    } else {
        if (m_step) {
            Clock::shared().cancel(m_step);
            m_step = 0;
        }
        // The frames go as the fall begins, so a pointer over the sinking strip no longer matches
        // a tile.
        for (ShelfTile *tile : std::as_const(m_tiles))
            state.removeTileFrame(tile->tile());
        // With the strip or its host out of sight there is nothing to animate, so it goes straight
        // to the end state. The explicit hide keeps it from coming back when the host is shown
        // again.
        if (!isVisible()) {
            m_rise = 0;
            hide();
            place();
        } else {
            m_motion.setStartValue(m_rise);
            m_motion.setEndValue(0.0);
            nameFade(&m_motion, this, false);
            m_motion.start();
        }
    }
}

void DragShelf::finishMotion()
{
    // Moving the clock to the end sends out the last value. The lines after this block set the end
    // state once more, so the call also works with no motion running, and a strip whose state is
    // gone ends up hidden.
    if (m_motion.state() == QAbstractAnimation::Running) {
        m_motion.setCurrentTime(m_motion.duration());
        m_motion.stop();
    }
    const bool up = m_state && m_state->showing();
    m_rise = up ? 1 : 0;
    setVisible(up);
    place();
}

void DragShelf::rebuildTiles()
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
    if (!m_model)
        return;
    AppModel &model = *m_model;
    // The new-song tile comes first and carries neither count nor colour. The loose ideas entry
    // gets no tile, so memos cannot be dropped there from the strip. Without a model the strip
    // stays empty.
    m_tiles.append(new ShelfTile(QStringLiteral("+ New song"), std::nullopt, std::nullopt, DragShelfState::Tile::newSong(), this));
    for (const SongsModel::SidebarItem &item : model.songs().sidebarItems()) {
        if (item.id == SongsModel::looseIdeasID())
            continue;
        m_tiles.append(new ShelfTile(item.name, int(item.count), songColour(model.songsPage().songColour(item.id)),
                                     DragShelfState::Tile::forSong(item.id), this));
    }
    // Qt does not show children added to a parent that is already visible, which is the case when
    // the strip turns round during its fall.
    for (ShelfTile *tile : std::as_const(m_tiles))
        tile->show();
    layTiles();
}

void DragShelf::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const double s = interfaceScale();
    const int h = int(std::round(kDragShelfHeight * s));
    // Rising from just under the bottom edge to its place as it fades in; with Reduce Motion
    // it stands in its place and only fades.
    const int y = host->height() - (reduceMotion() ? h : int(std::round(h * m_rise)));
    setGeometry(0, y, host->width(), h);
    setWholeFade(this, m_rise);
    raise();
    layTiles();
}

// Puts the tiles in a row shifted left by m_scroll and records where they ended up. It runs after
// every change of tiles, size, place or scroll, since a stale frame would match the pointer to the
// wrong tile.
void DragShelf::layTiles()
{
    const double s = interfaceScale();
    if (!m_state)
        return;
    DragShelfState &state = *m_state;
    // Ten tiles at scale 1 need 32 + 1560 + 90 = 1682, so a strip 1200 wide scrolls by at most
    // 482. Clamping here also pulls the scroll back when the host grows wider.
    const double maxScroll = std::max(0.0, contentWidth() - viewWidth());
    m_scroll = std::clamp(m_scroll, 0.0, maxScroll);
    double x = kDragShelfEnd * s - m_scroll;
    // The 2 × s is the rule painted along the top edge; the tiles are centred in what lies below
    // it, at 17 for scale 1.
    const double top = 2 * s + (kDragShelfHeight * s - 2 * s - kDragShelfTileHeight * s) / 2;
    QWidget *host = window();
    for (ShelfTile *tile : std::as_const(m_tiles)) {
        tile->move(int(std::round(x)), int(std::round(top)));
        x += (kDragShelfTileWidth + kDragShelfGap) * s;
        // place also runs during the fall, and without this check it would put back the frames
        // that showingChanged has just removed.
        if (state.showing())
            state.setTileFrame(tile->tile(), QRectF(tile->mapTo(host, QPoint(0, 0)), QSizeF(tile->size())));
    }
    if (state.showing())
        state.shelfFrame = QRectF(mapTo(host, QPoint(0, 0)), QSizeF(size()));
}

void DragShelf::paintEvent(QPaintEvent *)
{
    const double s = interfaceScale();
    QPainter p(this);
    p.fillRect(rect(), Theme::card.in(this));
    p.fillRect(QRectF(0, 0, width(), 2 * s), Theme::ink.in(this));
}

// Arms a single step, and each step arms the next for as long as the strip shows. Cancelling the
// pending one first keeps it to one chain, however often this is called.
void DragShelf::scheduleStep()
{
    if (m_step)
        Clock::shared().cancel(m_step);
    QPointer<DragShelf> self(this);
    m_step = Clock::shared().schedule(
        kAutoScrollMs,
        [self] {
            if (!self)
                return;
            // This timer has fired, so its id is forgotten before scheduleStep could try to cancel
            // it.
            self->m_step = 0;
            if (!self->m_state || !self->m_state->showing())
                return;
            self->autoScrollStep();
            self->scheduleStep();
        },
        this);
}

// Works from the last pointer recorded in the state, so the tiles keep moving while the drag is
// held still. The pointer is in global coordinates and is brought into the window's first.
void DragShelf::autoScrollStep()
{
    const double s = interfaceScale();
    const double maxScroll = std::max(0.0, contentWidth() - viewWidth());
    if (maxScroll <= 0)
        return;
    const std::optional<QPointF> pointer = m_state ? m_state->pointer : std::nullopt;
    QWidget *host = window();
    if (!pointer || !host)
        return;
    const QPointF inWindow = host->mapFromGlobal(*pointer);
    const double x = inWindow.x();
    const double y = host->height() - inWindow.y(); // from the bottom edge
    // The zone reaches from 20 × s below the window's bottom edge to 202 × s above it, well past
    // the strip's own 92 × s.
    if (!(y < 202 * s && y > -20 * s))
        return;
    const double edge = 84 * s;
    const double view = viewWidth();
    // The speed grows evenly from 0 at the inner border of the edge zone to 14 pixels a step at
    // the side. At scale 1, x = 42 gives -14 × 42 / 84 = -7. A pointer beyond the side counts as
    // on it. In a strip so narrow that the zones overlap, the right one wins.
    double speed = 0;
    if (x < edge)
        speed = -14 * (edge - std::max(x, 0.0)) / edge;
    if (x > view - edge)
        speed = 14 * (std::min(x, view) - (view - edge)) / edge;
    const double next = std::min(maxScroll, std::max(m_scroll + speed, 0.0));
    if (next != m_scroll) {
        m_scroll = next;
        layTiles();
    }
}

// Gives window coordinates, the ones layTiles records the frames in.
QPointF DragShelf::contentPoint(const QPointF &local) const { return QPointF(mapTo(window(), local.toPoint())); }

// Records the pointer for the auto-scroll, lights the tile under it and tells whether there is
// one. A foreign drag returns before either is touched.
bool DragShelf::dragUpdate(QDropEvent *event)
{
    if (!m_state)
        return false;
    DragShelfState &state = *m_state;
    if (!dragOutActive() && dragShelfMemoIDs(event->mimeData()).isEmpty())
        return false;
    state.pointer = QPointF(mapToGlobal(event->position().toPoint()));
    const std::optional<DragShelfState::Tile> tile = state.tile(contentPoint(event->position()));
    state.setHovered(tile);
    return tile.has_value();
}

void DragShelf::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted over the whole strip so every move is seen; a gap or the rule only answers "no".
    if (!dragOutActive() && dragShelfMemoIDs(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // The result is ignored on purpose of the rule above: Qt sends no moves to a widget that
    // refused the enter, so a drag entering over a gap could not reach a tile later.
    dragUpdate(event);
    event->acceptProposedAction();
}

void DragShelf::dragMoveEvent(QDragMoveEvent *event)
{
    if (dragUpdate(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DragShelf::dragLeaveEvent(QDragLeaveEvent *)
{
    // The hover alone is cleared; the recorded pointer stays, and autoScrollStep goes on reading
    // it.
    if (m_state)
        m_state->setHovered(std::nullopt);
}

void DragShelf::dropEvent(QDropEvent *event)
{
    if (!m_state) {
        event->ignore();
        return;
    }
    DragShelfState &state = *m_state;
    const bool own = dragOutActive() || !dragShelfMemoIDs(event->mimeData()).isEmpty();
    const std::optional<DragShelfState::Tile> tile = own ? state.tile(contentPoint(event->position())) : std::nullopt;
    if (!tile) {
        state.setHovered(std::nullopt);
        event->ignore();
        return;
    }
    const QSet<QString> ids = dragShelfMemoIDs(event->mimeData());
    // A drag of the app's own passes the first test even when it carries no memo ids, so the ids
    // are checked again before the drop is accepted.
    if (ids.isEmpty()) {
        event->ignore();
        return;
    }
    state.drop(ids, *tile);
    event->acceptProposedAction();
}

void DragShelf::wheelEvent(QWheelEvent *event)
{
    // A wheel turn over the strip is the page's, as it would be without the strip.
    event->ignore();
}

} // namespace vellory
