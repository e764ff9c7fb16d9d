// The guard check's tools: each of the twelve surfaces opens, reads as up and closes on the
// model, and a wheel sent while a sheet covers the main window never reaches its page.
#include "app/app_under_test.h"
#include "app/page_guard.h"
#include "export/exporter.h"
#include "model/songspage/songs_page_model.h"
#include "model/navigation/navigation_model.h"
#include "selfcheck/session20/guard_prods.h"
#include "model/playing/playing_model.h"

#include <QWheelEvent>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class Session20GuardTools : public AppUnderTest
{
};

TEST_F(Session20GuardTools, EachSurfaceOpensReadsAsUpAndCloses)
{
    const QStringList names{"Wrapped",
                            "So what just happened?",
                            "Import",
                            "Tidy names",
                            "Send feedback",
                            "Remove from Vellory?",
                            "the Recently Deleted warning",
                            "Export",
                            "Sort again from scratch? (an alert)",
                            "4 new memos",
                            "Recently Deleted (the question)",
                            "Your Voice Memos looks empty"};
    // The export chooser opens on the main pages of a library with memos.
    withMemos({"m1", "m2"});
    onPage(AppTab::all);
    const QList<GuardSurface> surfaces = guardSurfaces();
    ASSERT_EQ(surfaces.size(), names.size());
    for (qsizetype i = 0; i < surfaces.size(); ++i) {
        const GuardSurface &surface = surfaces[i];
        EXPECT_EQ(surface.name, names[i]);
        EXPECT_FALSE(surface.isUp(model())) << names[i].toStdString();
        surface.open(model(), {"m1", "m2"});
        EXPECT_TRUE(surface.isUp(model())) << names[i].toStdString();
        surface.close(model());
        EXPECT_FALSE(surface.isUp(model())) << names[i].toStdString();
    }
    // The remove question names only the first memo on screen.
    surfaces[5].open(model(), {"m1", "m2"});
    EXPECT_EQ(model().songsPage().removeRequest()->memoIDs, QStringList{"m1"});
    // A running export is left alone by the close: it still reads as up.
    model().playing().songExporter().setPhase(Exporter::Phase::running(1, 3));
    surfaces[7].close(model());
    EXPECT_TRUE(surfaces[7].isUp(model()));
    model().playing().songExporter().setPhase(Exporter::Phase::idle());

    QStringList prods;
    for (const GuardProd &prod : guardMenuProds())
        prods << prod.name;
    EXPECT_EQ(prods, QStringList({"the pointer over two rows, a tab and the cog", "a click on another row",
                                  "a click on a tick circle", "a click on a tab", "a right click on another row",
                                  "the scroll wheel over the list", "Ctrl+2", "Ctrl+A", "Space"}));
}

class WheelCounter : public QWidget
{
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        event->accept();
    }
};

TEST_F(Session20GuardTools, AWheelBehindASheetNeverReachesThePage)
{
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    main.setGeometry(100, 100, 600, 400);
    auto *list = new WheelCounter;
    list->setParent(&main);
    list->setGeometry(0, 0, 600, 400);
    main.show();
    installPageGuard(app.get());

    EXPECT_TRUE(sendScrollWheel(model(), -4, &main, QPointF(300, 200)));
    EXPECT_EQ(list->wheels, 1);

    model().navigation().setShowingTidy(true);
    model().navigation().setSheetAttached(true);
    EXPECT_FALSE(sendScrollWheel(model(), -4, &main, QPointF(300, 200)));
    EXPECT_EQ(list->wheels, 1);

    model().navigation().setShowingTidy(false);
    model().navigation().setSheetAttached(false);
    installPageGuard(nullptr);
}

} // namespace
} // namespace vellory::testing
