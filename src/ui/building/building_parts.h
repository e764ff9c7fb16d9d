#pragma once
// The moving pieces of the building screen: a line of text, the progress ring with its
// percentage, the memo wall, the counters that bump when they rise, and a step row.
#include "model/firstrun/building_figures.h"
#include "ui/design/controls/build_text.h"
#include "ui/design/motion/shown_fade.h"
#include "ui/design/tokens/fonts.h"

#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <QHash>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

namespace vellory {

class AppModel;
class BarsLayer;
class MemoWall;
struct Memo;
class PixelHeading;
class PulsingSquares;
class RingLayer;

// The ring of the overall fraction in a square of `size` points drawn with a `stroke` point
// line (both times the interface scale); heard as "Progress" with the rounded percentage. The
// building screen lays the floored percentage over its centre (`showsPercent`).
class BuildRing : public QWidget
{
    Q_OBJECT
public:
    BuildRing(double size, double stroke, bool showsPercent, QWidget *parent = nullptr);

    void set(double fraction, bool done);
    double shownFraction() const { return m_shown; }
    QString percentText() const;
    RingLayer *ring() const { return m_ring; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The ring fills the square; the percentage stands in its middle.
    void placeParts();

    double m_size;
    double m_stroke;
    RingLayer *m_ring;
    PixelHeading *m_percent = nullptr;
    double m_shown = 0;
    bool m_set = false;
};

// Whether a memo counts among the memos that are in, as Home and All count them: not a damaged
// recording, of which nothing can be heard. (A memo of Recently Deleted is among them only when
// the user chose to dig through them.)
bool memoCountsAsIn(const AppModel &model, const Memo &memo);

// One square a memo (or several) on a 13-point grid, coloured by how far it is heard; the
// squares being heard pulse on a layer above.
class MemoWall : public QWidget
{
    Q_OBJECT
public:
    explicit MemoWall(AppModel &model, QWidget *parent = nullptr);

    // Works the looks out again; repaints only when they or the columns changed.
    void refresh();
    const QList<WallLook> &looks() const { return m_looks; }
    const WallLayout &layout() const { return m_layout; }
    int paints() const { return m_paints; }
    // The square's fill for a look.
    QColor fill(const WallLook &look) const;
    QRectF squareRect(int index) const;

    QSize sizeHint() const override;
    // The width the wall is laid out at before its first layout: the first showing window's
    // width (at most 1000 points) less the screen's side margins, at least 200 points; 780
    // without any window.
    static double firstWidth();
    double layoutWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AppModel &m_model;
    PulsingSquares *m_pulse;
    double m_width;
    QList<WallLook> m_looks;
    WallLayout m_layout;
    int m_paints = 0;
    // One drawn square a fill, at the scale and pixel ratio it was drawn for: a paint copies
    // it to each square instead of filling a rounded outline per square.
    QHash<QRgb, QPixmap> m_tiles;
    double m_tilesScale = 0;
    qreal m_tilesRatio = 0;
};

// A number in the pixel heading face, its "of" and its label; enlarged for a moment after
// the number rose (unless motion is reduced): it grows to 1.18 easing out over 0.11 s, and
// 0.11 s after the rise goes back easing in over 0.11 s.
class BumpCounter : public QWidget
{
    Q_OBJECT
public:
    explicit BumpCounter(const QString &label, QWidget *parent = nullptr);

    void set(int value, std::optional<int> of);
    int value() const { return m_value; }
    std::optional<int> of() const { return m_of; }
    bool bumped() const { return m_bumped; }
    // How much the number is enlarged this moment (1 at rest).
    double scale() const { return m_scale; }
    QString label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    int m_value = 0;
    std::optional<int> m_of;
    void easeScaleTo(double target, const QEasingCurve &curve);

    bool m_bumped = false;
    double m_scale = 1;
    QVariantAnimation m_grow;
    bool m_set = false;
    quint64 m_unbump = 0;
};

// A step of the build: a mark (done, in progress, waiting) and its title.
class StepRow : public QWidget
{
    Q_OBJECT
public:
    enum class State { done, inProgress, waiting };
    StepRow(const BuildingStep &step, QWidget *parent = nullptr);

    void setState(State state);
    State state() const { return m_state; }
    int index() const { return m_index; }
    QString title() const { return m_title->text(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_index;
    State m_state = State::waiting;
    BuildText *m_title;
    BarsLayer *m_bars;
};

} // namespace vellory
