#pragma once
#include <QPointer>
#include <QWidget>

namespace vellory {

// A transparent widget laid over a host widget (or over part of it, and beyond its
// edge when the host has a parent): it follows the host's geometry, visibility and
// stacking, takes no clicks and never changes the layout.
class DecorationOverlay : public QWidget
{
    Q_OBJECT
public:
    // With `insideHost` the overlay is a child of the host and cannot leave its
    // rectangle; otherwise it may reach `outset()` beyond it: it sits in the nearest
    // ancestor of the host with room for all of it (never above a scroll area's
    // viewport, which clips the host too).
    // Subclasses that override hostArea() or outset() call place() once they are made.
    DecorationOverlay(QWidget *host, bool insideHost);

    QWidget *host() const { return m_host; }
    // The part of the host the overlay covers, in host coordinates (the host's rect by default).
    virtual QRectF hostArea() const;
    virtual double outset() const { return 0; }
    // The overlay's own rectangle as it maps to the host area.
    QRectF areaInOverlay() const;

    void place();

    // A layer over the whole of its parent (an intro and its dim) that decorations beside it
    // must stay under: they raise themselves above every other sibling, never above it.
    static void keepAboveDecorations(QWidget *layer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where an overlay beyond the host belongs now, and the area it covers there.
    QWidget *roomyAncestor(QRectF &area) const;
    void follow(QWidget *parent);
    // Above every sibling widget already, bar the layers kept above decorations.
    bool onTop() const;
    // Raises the overlay, then puts the layers kept above decorations back over it.
    void raiseUnderCovers();
    void watchChain();

    QPointer<QWidget> m_host;
    // The host's ancestors up to and including the overlay's parent: their moves,
    // sizes and visibility move the overlay.
    QList<QPointer<QWidget>> m_chain;
    bool m_wantsInside;
    // A raise asked for by siblings being added, made once at the next turn of the event loop.
    bool m_raiseQueued = false;
    // Placing for a move or a resize of the host or a container, which a layout pass may be making.
    bool m_inGeometryEvent = false;
    // A showing put off until that pass is over.
    bool m_showQueued = false;
    // Inside the host when asked, or for as long as the host has no parent.
    bool m_insideHost;
};

} // namespace vellory
