#pragma once
#include "ui/menus/brand_menu_controller.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace vellory {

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

    static void installAccessibility();
    // Whether the windowing system honours masks, raising and opacity.
    static bool windowMasksWork();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool dark() const;
    void paintRow(QPainter &painter, const BrandMenuItem &item, QRectF rect, int index, bool dark);
    void paintTypingRow(QPainter &painter, const BrandMenuItem &item, QRectF rect, bool dark);
    void paintFindField(QPainter &painter, QRectF rect, bool dark);

    QPointer<BrandMenuController> m_controller;
    Level m_level;
    QRectF m_frame;
    QPointer<QWidget> m_appearanceSource;
};

} // namespace vellory
