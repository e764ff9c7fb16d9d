#pragma once
// A line of text drawn in one of our faces at a design size: shortened in the middle when
// too long, or wrapping; a new text can crossfade in.
#include "ui/design/tokens/fonts.h"

#include <QColor>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace vellory {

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
    // Wraps onto more lines instead of shortening, each line placed by `alignment`.
    void setWraps(bool wraps, Qt::Alignment alignment = Qt::AlignLeft);
    // Sets its digits in cells of equal width, so figures that tick over keep their place (a
    // line too long for its width is drawn as usual).
    void setEqualDigits(bool equal);
    bool equalDigits() const { return m_equalDigits; }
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
    Qt::Alignment m_wrapAlignment = Qt::AlignLeft;
    bool m_fades = false;
    bool m_equalDigits = false;
    QString m_old;
    double m_progress = 1;
    QVariantAnimation *m_fade = nullptr;
};

} // namespace vellory
