#pragma once
// The card that slides into the window's corner: a panel-coloured rounded card, 344 × s
// wide, outlined in ink on a hard shadow, its content in a column; with a close action, an
// "x" over its top-right corner. The done card is one of these.
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace vellory {

class AppModel;
class BrandButton;
class PixelHeading;
class TidyCloseButton;

class CornerCardFrame : public QWidget
{
    Q_OBJECT
public:
    // No close button without `close`; `closeHelp` is its help text.
    CornerCardFrame(const QString &closeHelp, std::function<void()> close, QWidget *parent = nullptr);

    // Adds a row to the content column (spacing 8 × s, leading-aligned).
    void addContent(QWidget *row, int spaceAbove = 0);
    TidyCloseButton *closeButton() const { return m_close; }
    // The card's own rectangle within the widget (the rest is room for the shadow).
    QRectF cardRect() const;
    static int cardWidth(double s);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVBoxLayout *m_column;
    TidyCloseButton *m_close = nullptr;
};

// "All 24 memos are in." / "See what I found." / "Show me", which answers the card.
class DoneCard : public CornerCardFrame
{
    Q_OBJECT
public:
    DoneCard(AppModel &model, int count, QWidget *parent = nullptr);

    int count() const { return m_count; }
    PixelHeading *heading() const { return m_heading; }
    BrandButton *showMe() const { return m_showMe; }

private:
    int m_count;
    PixelHeading *m_heading;
    BrandButton *m_showMe;
};

} // namespace vellory
