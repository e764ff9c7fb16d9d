/*
 * Gives menu tests a fixed visible area, a pointer they set by hand, and row builders that note
 * which rows ran. SetUp installs these through static members of BrandMenuController, so they
 * apply to whatever menu a test opens. TearDown closes the current menu and settles before it
 * lifts the visible area.
 */
#pragma once
#include "ui/design_test_support.h"
#include "platform/logger.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/menus/menu_text.h"

#include <QCoreApplication>
#include <QStringList>

namespace vellory::test {

// A 1600 × 1000 screen, a pointer the test moves, the log captured, and every menu closed
// and freed afterwards.
class MenuTest : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        BrandMenuController::visibleAreaForTest = QRectF(0, 0, 1600, 1000);
        // Reads the member on each call, so a test can place the pointer before it opens a menu.
        BrandMenuController::pointerSource = [this] { return pointer; };
        BrandMenuController::openHook = nullptr;
        BrandMenuController::lastDestructivePick.reset();
    }
    void TearDown() override
    {
        if (BrandMenuController *menu = BrandMenuController::current())
            menu->close(false, QStringLiteral("test over"));
        settle();
        BrandMenuController::visibleAreaForTest.reset();
        DesignTest::TearDown();
    }
    // Lets queued calls and deferred deletes run.
    static void settle()
    {
        // Several rounds, because an event handled in one can post another or ask for a deferred
        // delete.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Moves the pointer to `p` and lets `ms` pass after the move.
    void moveTo(BrandMenuController *menu, QPointF p, qint64 ms = 0)
    {
        // Set before the call, so code that asks pointerSource during the move sees the same
        // place.
        pointer = p;
        menu->pointerMoved(p);
        if (ms)
            clock.advance(ms);
    }
    QPointF rowCentre(BrandMenuController *menu, int index, bool inSub = false)
    {
        // The index must name a row that has a frame; the result is not checked.
        return menu->rowFrame(index, inSub)->center();
    }

    QPointF pointer{-100, -100};
    LogCapture log;
};

// The action keeps the pointer, so `ran` must outlive the item; null gives a row that records
// nothing.
inline BrandMenuItem act(const QString &title, QStringList *ran = nullptr)
{
    return BrandMenuItem::action(title, BrandIcon::none(), [ran, title] {
        if (ran)
            ran->append(title);
    });
}

inline BrandMenuItem disabled(BrandMenuItem item)
{
    item.enabled = false;
    return item;
}

// Song n lands at row n + 1: songRows(2) gives "New song", the divider, "Song 1" at 2 and "Song 2"
// at 3.
inline BrandMenuItems songRows(int count, QStringList *ran = nullptr)
{
    BrandMenuItems rows;
    rows.append(act(QStringLiteral("New song"), ran));
    rows.append(BrandMenuItem::divider());
    for (int i = 0; i < count; ++i)
        rows.append(act(QStringLiteral("Song %1").arg(i + 1), ran));
    return rows;
}

} // namespace vellory::test
