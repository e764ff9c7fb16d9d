#pragma once
#include "ui/design/motion/brand_icon.h"
#include "ui/design/tokens/dynamic_colour.h"
#include "ui/menus/brand_menu_controller.h"

#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace vellory {

// The red of destructive rows, the same in both appearances.
extern const DynamicColour destructiveRed;

// The window of one menu level: a frameless tool window that never takes focus or grabs
// the pointer (input reaches the menu through the app's event monitor). It draws the card
// from the controller's state and holds the controller weakly: a closed menu frees its
// panels, and a panel whose controller is gone draws nothing.
class BrandMenuPanel : public QWidget
{
    Q_OBJECT
public:
    using Level = BrandMenuController::Level;

    BrandMenuPanel(BrandMenuController *controller, Level level, QRectF frame, QWidget *appearanceSource);

    BrandMenuController *controller() const { return m_controller; }
    Level level() const { return m_level; }
    // The panel's place on screen, exact (the widget's own geometry is whole pixels).
    QRectF screenFrame() const { return m_frame; }
    void showWithoutActivating();
    // Tells assistive technology a menu opened.
    void announceOpened();
    // The view of the level drawn into `painter` at the panel's origin.
    void paintCard(QPainter &painter);

    // Jumps the card's entry to its end (still pictures, tests).
    void finishMotion();
    // How far the card has come in: 0 hidden, 1 fully shown.
    double appearance() const;
    // The row whose icon is playing its one-shot move (-1 when none), and the values the
    // icon of row `index` is drawn with now.
    int movingRow() const;
    MoveValues rowIconValues(int index) const;

    static void installAccessibility();
    // Whether the windowing system honours masks, raising and opacity.
    static bool windowMasksWork();
    // Without a compositor the clear corners would show black: the window is cut to the
    // card (top-left at the panel's origin) and its hard shadow.
    static QRegion windowMask(QRectF card, double s);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool dark() const;
    void paintRow(QPainter &painter, const BrandMenuItem &item, QRectF rect, int index, bool dark);
    void paintTypingRow(QPainter &painter, const BrandMenuItem &item, QRectF rect, bool dark);
    void paintFindField(QPainter &painter, QRectF rect, bool dark);
    // Sets off the lit row's icon move when a row newly lights up.
    void followLitRow();

    QPointer<BrandMenuController> m_controller;
    Level m_level;
    QRectF m_frame;
    QPointer<QWidget> m_appearanceSource;
    // The card pops in from 95 % at its anchor corner over 0.12 s once the menu asks it to show.
    QVariantAnimation m_appear;
    bool m_appearStarted = false;
    // The lit row (index and title, so a filtered list that puts another row under the
    // same index counts as a new lighting) and the move its icon plays.
    int m_litRow = -1;
    QString m_litTitle;
    int m_movingRow = -1;
    QVariantAnimation m_iconMove;
    QTimer m_reelFrames;
};

} // namespace vellory
