#pragma once
// The moving pieces of the building screen: a line of text, the progress ring with its
// percentage, the memo wall, the counters that bump when they rise, and a step row.
#include "model/building_figures.h"
#include "ui/design/tokens/fonts.h"

#include <QColor>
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
class PixelHeading;
class PulsingSquares;
class RingLayer;

// One line of text in a face at a design size (scaled at every drawing), in ink at an
// opacity or in a colour asked for at each drawing; shortened in the middle when too long.
class BuildText : public QWidget
{
    Q_OBJECT
public:
    using Colour = std::function<QColor(const QWidget *)>;
    BuildText(const QString &text, Face face, double designSize, double opacity = 1, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setFace(Face face);
    Face face() const { return m_face; }
    void setOpacity(double opacity);
    void setColour(Colour colour) { m_colour = std::move(colour); }
    // Wraps onto more lines instead of shortening.
    void setWraps(bool wraps);
    // A new text replaces the old one with a crossfade of 0.15 s while shown, unless motion
    // is reduced.
    void setFades(bool fades) { m_fades = fades; }
    // How far the crossfade has come (1 when none runs), and the text fading out.
    double fadeProgress() const { return m_progress; }
    QString fadingOut() const { return m_progress < 1 ? m_old : QString(); }
    QFont font() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Face m_face;
    double m_designSize;
    double m_opacity;
    Colour m_colour;
    bool m_wraps = false;
    bool m_fades = false;
    QString m_old;
    double m_progress = 1;
    QVariantAnimation *m_fade = nullptr;
};

// The ring of the overall fraction with the floored percentage over its centre; heard as
// "Progress" with the rounded percentage.
class BuildRing : public QWidget
{
    Q_OBJECT
public:
    explicit BuildRing(QWidget *parent = nullptr);

    void set(double fraction, bool done);
    double shownFraction() const { return m_shown; }
    QString percentText() const;
    RingLayer *ring() const { return m_ring; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    RingLayer *m_ring;
    PixelHeading *m_percent;
    double m_shown = 0;
    bool m_set = false;
};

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

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AppModel &m_model;
    PulsingSquares *m_pulse;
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
// the number rose (unless motion is reduced).
class BumpCounter : public QWidget
{
    Q_OBJECT
public:
    explicit BumpCounter(const QString &label, QWidget *parent = nullptr);

    void set(int value, std::optional<int> of);
    int value() const { return m_value; }
    std::optional<int> of() const { return m_of; }
    bool bumped() const { return m_bumped; }
    QString label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    int m_value = 0;
    std::optional<int> m_of;
    bool m_bumped = false;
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
