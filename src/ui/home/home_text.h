#pragma once
// A painted line of text for the Home views: one line cut at the end, or wrapped to at most
// a number of lines, in a colour asked at every drawing (so the appearance can change).
#include <QFont>
#include <QWidget>
#include <functional>

namespace vellory {

class HomeText : public QWidget
{
    Q_OBJECT
public:
    using Colour = std::function<QColor(const QWidget *)>;
    // `maxLines` 1: one line cut with an ellipsis; more: wrapped, the last line cut; 0: no limit.
    HomeText(const QString &text, const QFont &font, Colour colour, int maxLines = 1, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColour(Colour colour);
    void setAlignment(Qt::Alignment align) { m_align = align; update(); }
    // Draws every digit in a cell as wide as the widest, so figures that change don't shift
    // the line.
    void setTabularDigits(bool on);
    // The lines drawn at `width` (tests read them).
    QStringList linesAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines != 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    Colour m_colour;
    int m_maxLines;
    Qt::Alignment m_align = Qt::AlignLeft;
    bool m_tabular = false;
    // The lines last laid out, kept until the text, the font or the width changes: a
    // scrolled page paints every frame, and the layout is the costly part of a paint.
    mutable QStringList m_lines;
    mutable int m_linesWidth = -1;
};

} // namespace vellory
