#pragma once
// The frame the two Recently Deleted sheets share: a heading in the pixel style, one
// wrapping line, and a "no" and a "yes" button at the trailing end, on the sheet paper.
// Escape answers no, Return yes. The sheet never closes itself: its presenter follows the
// app model's flag that the answer turns off.
#include <QWidget>
#include <functional>

class QLabel;

namespace vellory {

class BrandButton;
class PixelHeading;

class AnswerSheet : public QWidget
{
    Q_OBJECT
public:
    struct Answer
    {
        QString title;
        QString help;
        std::function<void()> run;
    };

    AnswerSheet(const QString &heading, Answer no, Answer yes, QWidget *parent = nullptr);

    QString heading() const;
    QString line() const;
    BrandButton *noButton() const { return m_no; }
    BrandButton *yesButton() const { return m_yes; }

protected:
    void setLine(const QString &text);
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PixelHeading *m_heading = nullptr;
    QLabel *m_line = nullptr;
    BrandButton *m_no = nullptr;
    BrandButton *m_yes = nullptr;
    std::function<void()> m_answerNo;
    std::function<void()> m_answerYes;
};

} // namespace vellory
