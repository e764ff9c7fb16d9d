#pragma once
#include "ui/design/art/kept_picture.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QVariantAnimation>
#include <optional>
#include <utility>

namespace vellory {

class FocusRing;

// The app's push button: a rounded, ink-outlined face resting on a hard shadow that
// it sinks into when pressed. Primary buttons are filled with the accent (or the
// subtree's accent override), secondary ones with the quiet button fill; danger
// buttons show red text that turns into a red fill while hovered or pressed.
//
// The frame holds the face plus the shadow's depth on the trailing and bottom edges,
// and 2 × s above the face for the hover lift; the whole frame takes clicks.
class BrandButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Style { primary, secondary, danger };

    BrandButton(const QString &text, Style style, bool compact = false, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    bool compact() const { return m_compact; }
    bool hovering() const { return m_hovering; }

    // The shadow's depth, 4 × s (compact 3 × s).
    double depth() const;
    // Where the face rests, and where it is drawn now (moved by press or hover).
    QRectF restingFaceRect() const;
    QRectF faceRect() const;
    // The offset the face is heading for in its present state.
    QPointF targetOffset() const;
    // Danger buttons: hovered or pressed, and enabled.
    bool hot() const;

    // Jumps a running press, hover or colour change to its end (still pictures, tests).
    void finishMotion();
    // A picture drawn inside the face before the text, 10 points apart, the two centred as
    // one row (a key cap); a null picture takes it away.
    void setLeadingPicture(const QPixmap &picture);
    const QPixmap &leadingPicture() const { return m_leading; }
    // A bold down chevron after the text, 6 points apart, the two centred as one row (a
    // button that opens a menu).
    void setTrailingChevron(bool shown);
    bool trailingChevron() const { return m_chevron; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The button painted without its kept face, as every frame once drew it (tests compare
    // the two); and how often the kept face was drawn anew.
    void paintUncached(QPainter &painter);
    int faceRedraws() const { return m_face.redraws(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void stateChanged();
    void paintButton(QPainter &painter);
    std::pair<QColor, QColor> faceColours() const; // fill, label
    double paintOpacity() const;
    QString faceKey() const;
    QFont labelFont() const;
    QSizeF faceSize() const;
    QSizeF leadingSize() const;
    QSizeF trailingSize() const;
    double liftRoom() const;

    Style m_style;
    bool m_compact;
    bool m_hovering = false;
    QPointF m_offset;
    QPointF m_offsetTarget;
    double m_hotness = 0;
    QVariantAnimation m_offsetMove;
    QVariantAnimation m_hotFade;
    FocusRing *m_ring = nullptr;
    struct MeasuredFace
    {
        QString text;
        double scale;
        QSizeF size;
    };
    mutable std::optional<MeasuredFace> m_faceFor;
    QPixmap m_leading;
    bool m_chevron = false;
    // The face and shadow as last drawn: a list's buttons are painted on every scroll frame.
    KeptPicture m_face;
};

} // namespace vellory
