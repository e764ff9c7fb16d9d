#pragma once
// A label that keeps to one line, shortening its text when it has too little room: in the
// middle, a long folder path keeps its start and its last folder; at the end, a long name
// keeps its start. The buttons beside it stay in the window.
#include <QLabel>

namespace vellory {

class ElidedLabel : public QLabel
{
public:
    ElidedLabel(const QString &text, Qt::TextElideMode mode, QWidget *parent);

    // The whole text; text() is what is shown (shortened or not).
    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    // The whole text's width, rounded up: a hint rounded down would cut the last fraction
    // of a pixel and shorten a text that fits.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int fullWidth() const;
    // Shortened only when the whole text does not fit.
    void follow();

    QString m_full;
    Qt::TextElideMode m_mode;
};

} // namespace vellory
