#pragma once
// The small encouraging cards of the songs grid: a paper card with a section header, a close
// mark and its content; This week (its line) and On this day (a play button and its line).
#include <QAbstractButton>
#include <QWidget>
#include <functional>

class QLabel;

namespace vellory {

class PlainWholeButton;

class FinishCard : public QWidget
{
    Q_OBJECT
public:
    // No close mark when `onClose` is empty. The card takes `content`.
    FinishCard(const QString &title, std::function<void()> onClose, QWidget *content, QWidget *parent = nullptr);
    PlainWholeButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PlainWholeButton *m_close = nullptr;
};

// The line in InstrumentSans-Medium 12, wrapping as it needs.
QLabel *finishCardLine(const QString &text, QWidget *parent);

// "This week": the line; `onClose` closes the card and records the week; `shown` is called
// each time the card comes on screen (it records the week).
FinishCard *makeThisWeekCard(const QString &line, std::function<void()> onClose, std::function<void()> shown,
                             QWidget *parent = nullptr);
// "On this day": a play button titled with the memo's title, then the line.
FinishCard *makeOnThisDayCard(const QString &line, const QString &memoTitle, bool playing, std::function<void()> play,
                              std::function<void()> onClose, QWidget *parent = nullptr);

} // namespace vellory
