#pragma once
// Text of a few lines that wraps at word breaks to its width: laid out once per width and
// kept as a picture, so a scrolling list repaints it without shaping the words again.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace vellory {

class WrappedText : public QWidget
{
    Q_OBJECT
public:
    WrappedText(const QString &text, const QFont &font, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // A new text, laid out again at the next ask (a reused view pointed at another row).
    void setText(const QString &text);
    // A new font (the interface scale changed), laid out and drawn again in it.
    void setTextFont(const QFont &font);
    // The height `text` takes at `width` in `font`, without a widget: a list works out its
    // rows' places before it makes their views.
    static int heightFor(const QString &text, const QFont &font, int width);
    void setColour(const QColor &colour);
    // A colour asked for at each drawing, so it follows the appearance and the accent.
    void setColour(std::function<QColor(const QWidget *)> colour);
    QColor colour() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void laidOutAgain();
    // The lines at `width`: each line's text start and length.
    QList<std::pair<int, int>> linesAt(int width) const;
    static QList<std::pair<int, int>> linesOf(const QString &text, const QFont &font, int width);

    QString m_text;
    QFont m_font;
    std::optional<QColor> m_colour; // else the palette's text colour
    std::function<QColor(const QWidget *)> m_colourOf; // before either
    mutable QHash<int, int> m_heights; // width -> height
    QImage m_picture;
    int m_pictureWidth = -1;
    QRgb m_pictureColour = 0;
};

} // namespace vellory
