#pragma once
// A label that keeps to one line, shortening its text in the middle when it has too little
// room (a long folder path keeps its start and its last folder, and the buttons beside it
// stay in the window).
#include <QLabel>

namespace vellory {

class MiddleElidedLabel : public QLabel
{
public:
    MiddleElidedLabel(const QString &text, QWidget *parent);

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
};

} // namespace vellory
