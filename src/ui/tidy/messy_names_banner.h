#pragma once
// The strip above the songs grid that says how many memos have messy names and opens the
// tidy sheet. It never works names out itself: it counts only when the current style's names
// are ready and otherwise asks for a preparation. Closing it hides it for 14 days. Main
// thread.
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace vellory {

class BrandButton;
class PlainWholeButton;
class TidyCloseButton;
class TidyViewSource;

class MessyNamesBanner : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAtLeast = 10;
    static constexpr double kHiddenSeconds = 1'209'600; // 14 days

    explicit MessyNamesBanner(TidyViewSource &source, QWidget *parent = nullptr);

    // Reads the state again and shows or hides the strip; asks for a preparation when the
    // first full listen has finished and nothing is listening.
    void refresh();
    int count() const { return m_count; }
    QString text() const;
    BrandButton *tidyButton() const { return m_tidy; }
    PlainWholeButton *closeButton() const;
    void closeForAWhile();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Its margins, spacing, line and close button at the scale of now.
    void rescale();
    // The close button, 16 in from the trailing edge, in the middle of the strip's height.
    void placeClose();

    TidyViewSource &m_source;
    int m_count = 0;
    QHBoxLayout *m_row;
    QLabel *m_label;
    BrandButton *m_tidy;
    TidyCloseButton *m_close;
};

} // namespace vellory
