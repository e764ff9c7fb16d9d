#pragma once
// What a drag of files from outside would do, drawn over the main window: the whole
// window dimmed with the drop words, or a dashed page edge with a pill, or a tag naming
// the song under the pointer (with a solid edge around an open song page). Takes no
// pointer events. Fed by the shell from the drop state; positions in its own coordinates.
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace vellory {

struct DropOverlayView
{
    enum class Hint { none, page, song };
    bool big = false;     // the whole-window drop shows
    QString line;         // "Drop to add 3 memos"
    Hint hint = Hint::none;
    QRectF pageArea;      // empty until the page stack reported it
    QPointF pointer;
    QString tag;          // "Add to Velvet Sky" for a song
    bool songPageOpen = false;
    bool operator==(const DropOverlayView &) const = default;
};

class DropOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit DropOverlay(QWidget *parent = nullptr);

    void setView(const DropOverlayView &view);
    const DropOverlayView &view() const { return m_view; }
    // The big overlay's opacity (fades over 0.15 s).
    double bigOpacity() const { return m_opacity; }
    // Ends a fade under way at its end value (pictures and tests).
    void finishMotion();
    // Where the tag and the pill sit now (empty when not shown).
    QRectF tagRect() const;
    QRectF pillRect() const;
    // The tag's widest extent.
    static constexpr double kTagMaxWidth = 206;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBig(QPainter &painter, double s);
    void paintHint(QPainter &painter, double s);
    QString elidedTag(double s) const;

    DropOverlayView m_view;
    double m_opacity = 0;
    QVariantAnimation *m_fade;
};

} // namespace vellory
