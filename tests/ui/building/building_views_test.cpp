// The building screen and the stop popup drawn offscreen in light and dark at two scales,
// with pixel checks that fail on a blank or stand-in screen, and the screen's parts read
// back: the ring's spoken value, the counters' bump, the wall's squares and the controls of
// each state.
#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/firstrun/building_figures.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/memos.h"
#include "ui/building/building_parts.h"
#include "ui/building/building_view.h"
#include "ui/building/stop_build_sheet.h"
#include "ui/design/motion/shown_fade.h"
#include "model/tour/tour_state.h"
#include "ui/wrapped/wrapped_page.h"
#include "ui/building/what_happened_sheet.h"
#include "ui/design/tokens/theme.h"
#include <QAbstractButton>
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/motion/pulse_layers.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/tint.h"
#include "ui/design_test_support.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <qcoro/qcorotask.h>
#include <QDir>
#include <QFileInfo>

namespace vellory::test {
namespace {

class BuildingViews : public DesignTest
{
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        QDir(QFileInfo(sortFileLocation()).path()).removeRecursively();
    }
    void TearDown() override
    {
        view.reset();
        app.reset();
        QDir(QFileInfo(sortFileLocation()).path()).removeRecursively();
        DesignTest::TearDown();
    }

    // A first build of `n` memos in two songs, halfway through its heavy pass.
    AppModel &midBuild(int n = 254)
    {
        AppServices services = AppServices::standard();
        services.stemsAvailable = [] { return true; };
        app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        QList<Memo> memos;
        QStringList first, second;
        for (int i = 0; i < n; ++i) {
            memos.append(memo(QStringLiteral("m%1").arg(i), QStringLiteral("Idea %1").arg(i), i));
            (i % 3 == 0 ? first : second).append(memos.last().id);
        }
        app->songs().takeInLibrary(memos);
        SortState sort = app->songs().state();
        sort.songs = {Song{QUuid::createUuid(), QStringLiteral("Summer"), {}, first, std::nullopt},
                      Song{QUuid::createUuid(), QStringLiteral("Night drive"), {}, second, std::nullopt}};
        sort.looseIDs.clear();
        app->songs().setState(sort);
        app->firstRun().startBuilding();
        test::FakeListener &edge = test::fake(app->listener());
        edge.shownProgress = edge.rawProgress =
            ListenProgress{ListenProgress::Phase::Heavy, 0, n, n, n, n, n, n / 2, n, n, 0, 1};
        edge.activity() = ListenerActivity::listening(QStringLiteral("car park melody"));
        edge.skippable = std::pair{QStringLiteral("m3"), QStringLiteral("car park melody")};
        const QList<Memo> order = app->firstRun().wallMemos();
        for (int i = 0; i < n / 2; ++i)
            edge.wallNow.heard.insert(order[i].id);
        edge.wallNow.hearing = {order[n / 2].id};
        return *app;
    }
    BuildingView &show()
    {
        view = std::make_unique<BuildingView>(app.get());
        view->resize(1280, 800);
        view->show();
        view->refresh();
        return *view;
    }

    std::unique_ptr<AppModel> app;
    std::unique_ptr<BuildingView> view;
};

TEST_F(BuildingViews, MidBuildDrawsRingWallAndCountersInBothAppearancesAndScales)
{
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            const std::string at = (dark ? "dark " : "light ") + std::to_string(scale);
            useScale(scale);
            AppAppearance::shared().apply(dark);
            midBuild();
            BuildingView &screen = show();
            QCoreApplication::processEvents();
            const QImage picture = render(&screen);
            savePicture(picture, QStringLiteral("building-mid-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));

            const QColor accent = Tint::shared().accentColour().in(&screen);
            // The ring's arc: accent pixels inside the ring's square, about half way round.
            const QRect ring(screen.ring()->mapTo(&screen, QPoint(0, 0)), screen.ring()->size());
            EXPECT_GT(countNear(picture.copy(ring), accent, 12), 500) << at;
            // The wall: one square a memo, the heard ones in their songs' colours.
            MemoWall *wall = screen.wall();
            EXPECT_EQ(wall->looks().size(), 254) << at;
            EXPECT_EQ(wall->layout().perSquare, 1) << at;
            const QRect wallRect(wall->mapTo(&screen, QPoint(0, 0)), wall->size());
            const QImage wallPicture = picture.copy(wallRect);
            EXPECT_GT(countNear(wallPicture, QColor(wallSongFill(wall->looks()[0].colour)), 4), 60 * scale * scale * 20) << at;
            EXPECT_GT(countNear(wallPicture, Tint::shared().washColour().in(&screen), 4), 60 * 50) << at << " waiting squares";
            // The counters and the heading.
            EXPECT_EQ(screen.counters()[0]->accessibleName(), QStringLiteral("Heard 127 of 254")) << at;
            EXPECT_EQ(screen.counters()[1]->value(), 2) << at;
            EXPECT_EQ(screen.heading()->text(), QStringLiteral("Building your library.")) << at;
            EXPECT_TRUE(screen.skipLink()->isVisible()) << at;
            EXPECT_EQ(screen.steps().size(), 5) << at;
            EXPECT_EQ(screen.steps()[3]->state(), StepRow::State::inProgress) << at;
            EXPECT_TRUE(screen.cancelButton()->isVisible()) << at;
            EXPECT_FALSE(screen.showMeButton()->isVisible()) << at;
            view.reset();
            app.reset();
        }
}

TEST_F(BuildingViews, TheStatesOfTheBottom)
{
    AppModel &m = midBuild(24);
    BuildingView &screen = show();
    m.firstRun().setLeavingBuild(true);
    EXPECT_TRUE(screen.leavePanel()->isVisible());
    EXPECT_FALSE(screen.cancelButton()->isVisible());
    QCoreApplication::processEvents(); // the layout follows the new bottom
    savePicture(render(&screen), QStringLiteral("building-leaving.png"));
    m.firstRun().setLeavingBuild(false);

    m.firstRun().setStoppingBuild(true);
    EXPECT_FALSE(screen.cancelButton()->isEnabled());
    EXPECT_FALSE(screen.finishLaterButton()->isEnabled());
    EXPECT_FALSE(screen.skipLink()->isVisible());
    m.firstRun().setStoppingBuild(false);

    m.firstRun().setWatchingBuild(true);
    m.firstRun().setBuildDone(false);
    screen.refresh();
    EXPECT_TRUE(screen.backHomeButton()->isVisible());
    EXPECT_FALSE(screen.cancelButton()->isVisible()) << "watching with no import in hand";
    m.firstRun().setWatchingBuild(false);

    m.firstRun().setBuildDone(true);
    EXPECT_EQ(screen.heading()->text(), QStringLiteral("All 24 memos are in."));
    EXPECT_EQ(screen.timeLine()->text(), QStringLiteral("Everything's in."));
    EXPECT_EQ(screen.ring()->percentText(), QStringLiteral("100%"));
    EXPECT_TRUE(screen.showMeButton()->isVisible());
    EXPECT_FALSE(screen.finishLaterButton()->isVisible());
    EXPECT_TRUE(screen.nowLine()->text().isEmpty());
    for (const StepRow *step : screen.steps())
        EXPECT_EQ(step->state(), StepRow::State::done);
    QCoreApplication::processEvents();
    savePicture(render(&screen), QStringLiteral("building-done.png"));
}

// The wall shows what the listener heard, also once the build is done: a memo it never heard
// stays waiting, and the wall's spoken line counts the heard memos of every memo on it.
TEST_F(BuildingViews, TheWallShowsWhatWasHeardOnceTheBuildIsDone)
{
    AppModel &m = midBuild(24);
    test::FakeListener &edge = test::fake(m.listener());
    const QList<Memo> order = m.firstRun().wallMemos();
    edge.wallNow.hearing.clear();
    edge.wallNow.heard.clear();
    for (int i = 0; i < 21; ++i)
        edge.wallNow.heard.insert(order[i].id);
    m.firstRun().setBuildDone(true);
    BuildingView &screen = show();
    MemoWall *wall = screen.wall();
    wall->refresh();
    ASSERT_EQ(wall->looks().size(), 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(wall->looks()[i].kind == WallLook::Kind::waiting, i >= 21) << "square " << i;
    }
    EXPECT_EQ(wall->accessibleDescription(), QStringLiteral("21 of 24 heard"));
}

TEST_F(BuildingViews, TheWelcomeBackLineTakesTheNowLinesPlace)
{
    AppModel &m = midBuild(24);
    BuildingView &screen = show();
    EXPECT_TRUE(screen.nowLine()->isVisible());
    m.firstRun().setWelcomeBackLine(QStringLiteral("Welcome back. Carrying on from 12 of 24."));
    EXPECT_TRUE(screen.welcomeLine()->isVisible());
    EXPECT_FALSE(screen.nowLine()->isVisible());
    EXPECT_FALSE(screen.skipLink()->isVisible());
}

TEST_F(BuildingViews, RingSaysTheRoundedPercentAndShowsTheFlooredOne)
{
    BuildRing ring(180, 10, true);
    ring.set(0.625, false);
    EXPECT_EQ(ring.percentText(), QStringLiteral("62%"));
    EXPECT_EQ(ring.accessibleDescription(), QStringLiteral("63 percent"));
    ring.set(0.2, true);
    EXPECT_EQ(ring.accessibleDescription(), QStringLiteral("100 percent"));
    EXPECT_EQ(ring.accessibleName(), QStringLiteral("Progress"));
}

// The screen is made before the size the app starts at is known. Each later switch of the
// interface size gives the ring its square at that size, with the circle drawn out to the square's
// edge and the percentage in its middle.
TEST_F(BuildingViews, TheRingTakesEachInterfaceSizeItIsSwitchedTo)
{
    midBuild(24);
    BuildingView &screen = show();
    BuildRing *ring = screen.ring();
    auto *percent = ring->findChild<PixelHeading *>();
    ASSERT_TRUE(percent);
    // Small, Large, an Auto step, and back to Default.
    for (const double scale : {0.9, 1.2, 1.15, 1.0}) {
        SCOPED_TRACE(scale);
        useScale(scale);
        const int side = int(std::lround(180 * scale));
        // Laid out whole in its column, not cut off at its foot.
        EXPECT_TRUE(test::eventually([&] { return ring->size() == QSize(side, side) && ring->visibleRegion() == QRegion(ring->rect()); }))
            << "the ring is " << ring->width() << "x" << ring->height() << ", " << ring->visibleRegion().boundingRect().height()
            << " of it in sight; " << side << " square wanted";
        // The accent arc, past half way round from the top, reaches from the circle's top to its foot.
        const QImage picture = render(&screen);
        const QColor accent = Tint::shared().accentColour().in(&screen);
        const QPoint at = ring->mapTo(&screen, QPoint(0, 0));
        const QRect square = QRect(at, ring->size()).intersected(picture.rect());
        int top = picture.height(), foot = -1;
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                if (near(picture.pixelColor(x, y), accent, 12)) {
                    top = std::min(top, y);
                    foot = std::max(foot, y);
                }
        EXPECT_NEAR(foot - top + 1, side, 3) << "the drawn circle from " << top << " to " << foot;
        EXPECT_NEAR(top, at.y(), 2) << "the circle's top at the square's";
        EXPECT_EQ(percent->geometry().size(), percent->sizeHint());
        const QPoint off = percent->geometry().center() - ring->rect().center();
        EXPECT_LE(off.manhattanLength(), 2) << "the percentage " << off.x() << "," << off.y() << " off the middle";
    }
}

TEST_F(BuildingViews, CountersBumpOnlyWhenTheyRise)
{
    BumpCounter counter(QStringLiteral("Keys"));
    counter.set(3, std::nullopt);
    const struct
    {
        int to;
        bool reduce;
        bool bumps;
    } cases[] = {{5, false, true}, {3, false, false}, {3, false, false}, {9, true, false}};
    for (const auto &c : cases) {
        desktop->setReducedMotion(c.reduce);
        counter.set(c.to, std::nullopt);
        EXPECT_EQ(counter.bumped(), c.bumps) << c.to;
        if (c.bumps) {
            EXPECT_LT(counter.scale(), 1.18) << "it grows, from where it stood";
            EXPECT_TRUE(test::eventually([&] { return counter.scale() == 1.18; }, 2000)) << "and stays enlarged";
        }
        clock.advance(200);
        EXPECT_FALSE(counter.bumped()) << "the bump ends";
        if (c.bumps)
            EXPECT_GT(counter.scale(), 1) << "going back takes its time too";
        EXPECT_TRUE(test::eventually([&] { return counter.scale() == 1; }, 2000)) << c.to;
    }
    counter.set(147, 254);
    EXPECT_EQ(counter.accessibleName(), QStringLiteral("Keys 147 of 254"));
}

TEST_F(BuildingViews, ComingOnScreenIsNotedAndAHiddenScreenLeavesModelChangesAlone)
{
    AppModel &m = midBuild(24);
    BuildingView::shownAtUptime().reset();
    view = std::make_unique<BuildingView>(app.get());
    view->resize(1280, 800);
    EXPECT_FALSE(m.firstRun().sortingScreenShown());
    m.firstRun().setLeavingBuild(true);
    EXPECT_FALSE(view->leavePanel()->isVisibleTo(view.get())) << "hidden, it works nothing out";
    view->show();
    EXPECT_TRUE(m.firstRun().sortingScreenShown());
    EXPECT_TRUE(BuildingView::shownAtUptime().has_value());
    EXPECT_TRUE(view->leavePanel()->isVisible()) << "shown, it catches up";
}

// The figures of the time-left line and the counters' "of" keep their width as they tick over.
TEST_F(BuildingViews, FiguresThatTickOverKeepTheirWidth)
{
    midBuild(24);
    BuildingView &screen = show();
    BuildText *line = screen.timeLine();
    const struct
    {
        const char *narrow;
        const char *wide;
    } cases[] = {{"About 11 minutes left.", "About 40 minutes left."},
                 {"About 2 minutes left.", "About 8 minutes left."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.narrow);
        line->setText(QString::fromUtf8(c.narrow));
        const int narrow = line->sizeHint().width();
        line->setText(QString::fromUtf8(c.wide));
        EXPECT_EQ(line->sizeHint().width(), narrow);
    }
    const QFontMetricsF small(appFont(Face::instrumentSansMedium, 13 * interfaceScale()));
    ASSERT_NE(small.horizontalAdvance(QStringLiteral("111")), small.horizontalAdvance(QStringLiteral("888")))
        << "the face spaces its digits by their shapes";
    BumpCounter heard(QStringLiteral("Heard"));
    heard.set(1000, 1111);
    const QImage ones = render(&heard);
    heard.set(1000, 8881);
    const QImage eights = render(&heard);
    // The last figure of "of 1111" and of "of 8881" ends at the same place.
    const auto rightmostInk = [](const QImage &image, int rows) {
        const QRgb ground = image.pixel(image.width() - 1, 0);
        int right = -1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != ground && x > right)
                    right = x;
        return right;
    };
    const int rows = int(QFontMetricsF(appFont(Face::dotoExtraBold, 22 * interfaceScale())).height());
    EXPECT_NEAR(rightmostInk(ones, rows), rightmostInk(eights, rows), 2);
}

TEST_F(BuildingViews, TheNowLineCrossfadesToItsNextTextUnlessMotionIsReduced)
{
    midBuild(24);
    BuildingView &screen = show();
    QCoreApplication::processEvents();
    for (bool reduce : {false, true}) {
        desktop->setReducedMotion(reduce);
        const QString before = screen.nowLine()->text();
        const QString next = QStringLiteral("kitchen keys ") + QString::number(reduce);
        test::fake(app->listener()).activity() = ListenerActivity::splitting(next);
        screen.refresh();
        EXPECT_EQ(screen.nowLine()->text(), QStringLiteral("Splitting voice from music in \"%1\"").arg(next));
        if (reduce) {
            EXPECT_EQ(screen.nowLine()->fadeProgress(), 1) << "changed at once";
            continue;
        }
        EXPECT_LT(screen.nowLine()->fadeProgress(), 1);
        EXPECT_EQ(screen.nowLine()->fadingOut(), before);
        EXPECT_TRUE(test::eventually([&] { return screen.nowLine()->fadeProgress() == 1; }, 2000));
        EXPECT_TRUE(screen.nowLine()->fadingOut().isEmpty());
    }
}

// Screen readers hear the "now" line as a status line whose words change: static text
// flagged as animated, named by its words.
TEST_F(BuildingViews, TheNowLineIsHeardAsALineThatUpdatesOften)
{
    midBuild(24);
    BuildingView &screen = show();
    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(screen.nowLine());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->role(), QAccessible::StaticText);
    EXPECT_TRUE(line->state().animated);
    EXPECT_EQ(line->text(QAccessible::Name), QStringLiteral("Listening to \"car park melody\""));
}

// The controls come and go with a fade while the screen shows: a control coming in starts
// clear and ends at its resting opacity ("Cancel" quieter); one going is out of the layout
// at once while its picture fades where it stood. With motion reduced it all happens at once.
TEST_F(BuildingViews, TheControlsFadeInAndOut)
{
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        desktop->setReducedMotion(reduce);
        AppModel &m = midBuild(24);
        BuildingView &screen = show();
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(wholeFade(screen.cancelButton()), 0.72) << "shown from the start at rest";
        QGraphicsEffect *pressDim = screen.skipLink()->graphicsEffect();
        ASSERT_TRUE(pressDim) << "the link dims while pressed";
        m.firstRun().setBuildDone(true);
        EXPECT_FALSE(screen.skipLink()->isVisible()) << "nothing left to skip";
        EXPECT_EQ(screen.skipLink()->graphicsEffect(), pressDim) << "its own effect is left alone";
        m.firstRun().setBuildDone(false);
        ASSERT_TRUE(test::eventually([&] { return screen.skipLink()->isVisible(); }, 2000));
        QTest::mouseClick(screen.skipLink(), Qt::LeftButton); // pressing it dims through that same effect
        EXPECT_EQ(screen.skipLink()->graphicsEffect(), pressDim);
        m.firstRun().setBuildDone(true);
        EXPECT_TRUE(screen.showMeButton()->isVisible());
        EXPECT_FALSE(screen.finishLaterButton()->isVisible()) << "gone from the layout at once";
        EXPECT_FALSE(screen.cancelButton()->isVisible());
        const QList<FadingGhost *> ghosts = screen.findChildren<FadingGhost *>();
        if (reduce) {
            EXPECT_DOUBLE_EQ(wholeFade(screen.showMeButton()), 1.0);
            EXPECT_TRUE(ghosts.isEmpty());
            continue;
        }
        EXPECT_LT(wholeFade(screen.showMeButton()), 0.5) << "coming in from clear";
        const auto ghostOf = [&](QWidget *control) -> FadingGhost * {
            for (FadingGhost *g : ghosts)
                if (g->geometry() == QRect(control->mapTo(&screen, QPoint(0, 0)), control->size()))
                    return g;
            return nullptr;
        };
        EXPECT_TRUE(ghostOf(screen.finishLaterButton())) << "\"Finish later\" fades where it stood";
        ASSERT_TRUE(ghostOf(screen.cancelButton()));
        EXPECT_LE(ghostOf(screen.cancelButton())->opacity(), 0.72) << "from its quieter rest";
        EXPECT_TRUE(test::eventually([&] {
            return wholeFade(screen.showMeButton()) == 1.0 && screen.findChildren<FadingGhost *>().isEmpty();
        }, 2000));
        m.firstRun().setBuildDone(false);
        EXPECT_TRUE(test::eventually([&] { return wholeFade(screen.cancelButton()) == 0.72; }, 2000))
            << "back to its quieter rest";
        view.reset();
        app.reset();
    }
}

// The build turning done eases its controls out over 0.3 s; any other change of the bottom
// (the leave-for-now panel, going back to building) keeps the screen's 0.15 s, eased in and out.
TEST_F(BuildingViews, TheBuildTurningDoneFadesItsControlsSlowerThanOtherChanges)
{
    desktop->setReducedMotion(false);
    AppModel &m = midBuild(24);
    BuildingView &screen = show();
    QCoreApplication::processEvents();
    const auto fadeOf = [](QWidget *control) {
        return runningControlFade(control);
    };
    const auto ghostFade = [&] {
        const QList<FadingGhost *> ghosts = screen.findChildren<FadingGhost *>();
        return ghosts.isEmpty() ? nullptr : ghosts.first()->findChild<QVariantAnimation *>();
    };
    struct Case
    {
        const char *change;
        std::function<void()> make;
        std::function<QWidget *()> comingIn;
        int ms;
    };
    const Case cases[] = {
        {"done", [&] { m.firstRun().setBuildDone(true); }, [&] { return screen.showMeButton(); }, 300},
        {"back to building", [&] { m.firstRun().setBuildDone(false); }, [&] { return screen.finishLaterButton(); },
         150},
        {"leaving", [&] { m.firstRun().setLeavingBuild(true); }, [&] { return screen.leavePanel(); }, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_TRUE(test::eventually([&] { return screen.findChildren<FadingGhost *>().isEmpty(); }, 2000));
        c.make();
        QVariantAnimation *in = fadeOf(c.comingIn());
        ASSERT_TRUE(in) << "it fades in";
        EXPECT_EQ(in->duration(), c.ms);
        QVariantAnimation *out = ghostFade();
        ASSERT_TRUE(out) << "what goes fades where it stood";
        EXPECT_EQ(out->duration(), c.ms) << "at the same pace";
        EXPECT_EQ(in->easingCurve(), out->easingCurve());
    }
    // The two paces ease differently: the done turn's curve is not the usual one.
    m.firstRun().setLeavingBuild(false);
    ASSERT_TRUE(test::eventually([&] { return screen.findChildren<FadingGhost *>().isEmpty(); }, 2000));
    m.firstRun().setBuildDone(true);
    const QEasingCurve doneCurve = fadeOf(screen.showMeButton())->easingCurve();
    m.firstRun().setBuildDone(false);
    EXPECT_NE(fadeOf(screen.finishLaterButton())->easingCurve(), doneCurve);
    EXPECT_LT(doneCurve.valueForProgress(0.25), 1.0);
    EXPECT_GT(doneCurve.valueForProgress(0.25), fadeOf(screen.finishLaterButton())->easingCurve().valueForProgress(0.25))
        << "easing out: most of the way early";
}

// Between the counters and the bottom part there are 30 points of room in a tall window; a
// short one takes them down to 14 first.
TEST_F(BuildingViews, TheRoomAboveTheBottomPartIsBetween14And30Points)
{
    midBuild(24);
    BuildingView &screen = show();
    QWidget *counters = screen.counters().first()->parentWidget();
    QWidget *reassure = nullptr;
    for (BuildText *text : screen.findChildren<BuildText *>())
        if (text->text() == QStringLiteral("Your originals aren't being touched."))
            reassure = text->parentWidget()->parentWidget();
    ASSERT_TRUE(reassure);
    const double scale = interfaceScale();
    struct Case
    {
        int height;
        double room;
    };
    for (const Case &c : {Case{1400, 30}, Case{300, 14}}) {
        SCOPED_TRACE(c.height);
        screen.resize(1280, c.height);
        QCoreApplication::processEvents();
        const int top = reassure->mapTo(&screen, QPoint(0, 0)).y();
        const int bottom = counters->mapTo(&screen, QPoint(0, counters->height())).y();
        EXPECT_EQ(top - bottom, int(std::lround(c.room * scale)));
    }
}

// Before the wall is laid out, its width is the showing window's (at most 1000 points)
// less the screen's margins, never under 200 points; 780 with no window at all.
TEST_F(BuildingViews, TheWallsFirstWidthFollowsTheWindow)
{
    midBuild(24);
    EXPECT_EQ(MemoWall::firstWidth(), 780) << "no window";
    struct Case
    {
        int windowWidth;
        double wall;
    };
    for (const Case &c : {Case{1280, 888}, Case{900, 788}, Case{250, 200}}) {
        QWidget window;
        window.resize(c.windowWidth, 600);
        window.show();
        EXPECT_EQ(MemoWall::firstWidth(), c.wall) << c.windowWidth;
        MemoWall wall(*app);
        EXPECT_EQ(wall.layoutWidth(), c.wall) << "a wall never laid out keeps the guess";
        EXPECT_EQ(wall.layout().columns, wallLayout(24, c.wall, 1).columns);
    }
    BuildingView &screen = show();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.wall()->layoutWidth(), screen.wall()->width()) << "laid out, it takes its own width";
}

// A first load reads the library only once the building screen it asked for is up (then
// one frame more), waiting on the model's clock; a screen in a window not showing is never
// waited for, and a screen that never comes up is waited for 20 short checks at most.
TEST_F(BuildingViews, AFirstLoadWaitsForTheBuildingScreenOnTheModelsClock)
{
    struct Case
    {
        const char *name;
        bool windowShown;
        bool screenFollows;
        qint64 waitMs;
    };
    const Case cases[] = {
        {"the screen comes up", true, true, 17},
        {"the screen never comes up", true, false, 20 * 10 + 17},
        {"no window showing", false, true, 0},
    };
    QTemporaryDir recordings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(sortFileLocation()).path()).removeRecursively();
        std::atomic<int> reads = 0;
        AppServices services = AppServices::standard();
        services.readLibrary = [&reads](const QString &, const QSet<QString> &) -> Result<MemoLibrary::LoadResult> {
            ++reads;
            MemoLibrary::LoadResult one;
            one.memos = {memo(QStringLiteral("m0"), QStringLiteral("Idea"), 0)};
            return one;
        };
        app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->setFolder(recordings.path());
        auto window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        auto *screen = new BuildingView(app.get(), window.get());
        screen->hide();
        // As the root view does: the screen shows while the model's screen is the building one.
        if (c.screenFollows)
            QObject::connect(app.get(), &AppModel::changed, screen,
                             [screen, model = app.get()] { screen->setVisible(model->screen() == Screen::sorting); });
        if (c.windowShown)
            window->show();
        QCoro::Task<void> load = app->loadLibraryAndSongs();
        if (c.waitMs > 0) {
            clock.advance(c.waitMs - 1);
            QTest::qWait(30);
            EXPECT_EQ(reads, 0) << "still waiting for the screen";
            clock.advance(1);
        }
        QCoro::waitFor(load);
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(app->screen(), Screen::sorting);
        window.reset();
        app.reset();
    }
}

TEST_F(BuildingViews, StopPopupDrawsAndAnswers)
{
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            useScale(scale);
            AppAppearance::shared().apply(dark);
            AppModel &m = midBuild(24);
            m.firstRun().askToStopBuild();
            ASSERT_TRUE(m.firstRun().askingStopBuild());
            StopBuildSheet sheet(m.firstRun());
            sheet.adjustSize();
            sheet.show();
            const QImage picture = render(&sheet);
            savePicture(picture, QStringLiteral("stop-build-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            EXPECT_EQ(picture.width(), int(std::lround(420 * scale)));
            const QColor accent = Tint::shared().accentColour().in(&sheet);
            const QRect keep(sheet.keepGoingButton()->mapTo(&sheet, QPoint(0, 0)), sheet.keepGoingButton()->size());
            EXPECT_GT(countNear(picture.copy(keep), accent, 12), 300) << "the primary button is filled";
            EXPECT_EQ(sheet.accessibleName(), QStringLiteral("Stop building? Nothing will be saved."));
            sheet.keepGoingButton()->click();
            EXPECT_FALSE(m.firstRun().askingStopBuild());
            EXPECT_EQ(m.screen(), Screen::sorting);
            app.reset();
        }
}

} // namespace
} // namespace vellory::test

namespace vellory::test {
namespace {

TEST(WhatHappenedCounts, OnlyCountsAboveZeroInTheirOrder)
{
    using Row = WhatHappenedSheet::CountRow;
    EXPECT_EQ(WhatHappenedSheet::counts(254, 31, 0, 12, 4, 0),
              (QList<Row>{{254, "memos found"}, {31, "songs made"}, {12, "best takes picked"}, {4, "lyrics heard"}}));
    EXPECT_EQ(WhatHappenedSheet::counts(1, 2, 3, 4, 5, 6).size(), 6);
    EXPECT_EQ(WhatHappenedSheet::counts(1, 2, 3, 4, 5, 6).last(), (Row{6, "set aside"}));
    EXPECT_TRUE(WhatHappenedSheet::counts(0, 0, 0, 0, 0, 0).isEmpty());
}

class Recap : public BuildingViews
{
protected:
    // The sheet once it has come in whole. `afterTour`: opened by a completed tour, which asks
    // for the year in review.
    WhatHappenedSheet &open(bool fromHelp, bool afterTour = false)
    {
        WhatHappenedSheet &recap = comeUp(fromHelp, afterTour);
        clock.advance(WhatHappenedSheet::kEnterMs);
        return recap;
    }
    // The sheet just up, before it has come in.
    WhatHappenedSheet &comeUp(bool fromHelp, bool afterTour = false)
    {
        // A sheet over the model of an earlier opening goes before that model does.
        sheet.reset();
        AppModel &m = midBuild(24);
        m.firstRun().goInside(QStringLiteral("everything finished"));
        m.storeTab(AppTab::songs);
        m.navigation().setShowingWhatHappened(true);
        WhatHappenedSheet::openFromHelp() = fromHelp;
        m.tour().openRecapOnWrapped = afterTour;
        sheet = std::make_unique<WhatHappenedSheet>(m, [this] { ++tours; }, [this] { ++settings; });
        sheet->show();
        QCoreApplication::processEvents();
        return *sheet;
    }
    QAbstractButton *button(const QString &text) const
    {
        QCoreApplication::processEvents(); // a page made anew shows its controls
        for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == text)
                return b;
        return nullptr;
    }
    void TearDown() override
    {
        sheet.reset();
        BuildingViews::TearDown();
    }
    std::unique_ptr<WhatHappenedSheet> sheet;
    int tours = 0;
    int settings = 0;
};

// The sheet, its pages or the year in review, comes in as one picture fading from clear to
// whole on the model's clock; with motion reduced it stands whole at once.
TEST_F(Recap, ComesInFadingFromClearToWholeUnlessMotionIsReduced)
{
    for (const bool afterTour : {false, true})
        for (const bool reduce : {false, true}) {
            SCOPED_TRACE(afterTour ? "the year in review" : "the pages");
            SCOPED_TRACE(reduce ? "reduced motion" : "motion");
            desktop->setReducedMotion(reduce);
            WhatHappenedSheet &recap = comeUp(false, afterTour);
            if (reduce) {
                EXPECT_EQ(wholeFade(&recap), 1.0);
                EXPECT_FALSE(recap.graphicsEffect());
                continue;
            }
            EXPECT_EQ(wholeFade(&recap), 0.0);
            EXPECT_EQ(countNear(render(&recap), Theme::paper.in(&recap), 2), 0) << "nothing of it is drawn yet";
            clock.advance(WhatHappenedSheet::kEnterMs / 2);
            EXPECT_GT(wholeFade(&recap), 0.2);
            EXPECT_LT(wholeFade(&recap), 0.8);
            clock.advance(WhatHappenedSheet::kEnterMs / 2);
            EXPECT_EQ(wholeFade(&recap), 1.0);
            EXPECT_FALSE(recap.graphicsEffect()) << "drawn plainly once in";
            recap.hide();
            recap.show();
            EXPECT_EQ(wholeFade(&recap), 1.0) << "it comes in once";
        }
}

TEST_F(Recap, CountsPageDrawsItsCellsAndSkipGoesHome)
{
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            useScale(scale);
            AppAppearance::shared().apply(dark);
            WhatHappenedSheet &recap = open(false);
            EXPECT_EQ(recap.countRows().first(), (WhatHappenedSheet::CountRow{24, "memos found"}));
            const QImage picture = render(&recap);
            savePicture(picture, QStringLiteral("recap-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            EXPECT_EQ(picture.width(), int(std::lround(600 * scale)));
            const QList<QWidget *> cells = recap.findChildren<QWidget *>(QStringLiteral("CountCell"));
            ASSERT_EQ(cells.size(), 2) << "memos found, songs made";
            EXPECT_EQ(cells[0]->accessibleName(), QStringLiteral("24 memos found"));
            const QRect cell(cells[0]->mapTo(&recap, QPoint(0, 0)), cells[0]->size());
            EXPECT_GT(countNear(picture.copy(cell), Tint::shared().accentColour().in(&recap), 12), 40) << "the number";
            EXPECT_GT(countNear(picture.copy(cell), Theme::card.in(&recap), 2), cell.width() * cell.height() / 3);
            sheet.reset();
            app.reset();
        }
    WhatHappenedSheet &recap = open(false);
    // "Idea 1", "Idea 2" … are wild names: once the names are looked at, the answer leads to
    // the names page first.
    // The names are looked at in slices on the model's clock, a turn of the main thread apart.
    ASSERT_TRUE(test::eventually([&] {
        clock.advance(1);
        return recap.pageCount() == 2;
    })) << recap.pageCount();
    ASSERT_TRUE(button(QStringLiteral("Skip")));
    EXPECT_TRUE(button(QStringLiteral("Show me around")));
    EXPECT_FALSE(button(QStringLiteral("Done")));
    // "Skip" is plain text beside the primary button, not a second button shape.
    EXPECT_FALSE(qobject_cast<BrandButton *>(button(QStringLiteral("Skip"))));
    EXPECT_EQ(button(QStringLiteral("Skip"))->toolTip(), QStringLiteral("Go straight in"));
    EXPECT_EQ(button(QStringLiteral("Skip"))->cursor().shape(), Qt::PointingHandCursor);
    button(QStringLiteral("Skip"))->click();
    EXPECT_EQ(recap.page(), 1);
    EXPECT_TRUE(app->navigation().showingWhatHappened());
    ASSERT_TRUE(button(QStringLiteral("Rename them")));
    EXPECT_EQ(recap.nameRows().size(), 3);
    EXPECT_FALSE(button(QStringLiteral("Skip"))) << "the names page has only Back in its bar";
    button(QStringLiteral("Back"))->click();
    EXPECT_EQ(recap.page(), 0);
    button(QStringLiteral("Skip"))->click();
    ASSERT_TRUE(button(QStringLiteral("Not now")));
    button(QStringLiteral("Not now"))->click();
    EXPECT_FALSE(app->navigation().showingWhatHappened());
    EXPECT_EQ(app->tab(), AppTab::home);
    clock.advance(5000);
    EXPECT_EQ(tours, 0) << "Skip starts no tour";
}

TEST_F(Recap, ShowMeAroundWaitsUntilNothingCoversTheWindow)
{
    const struct
    {
        const char *cover;
        void (NavigationModel::*set)(const bool &);
    } covers[] = {{"an open menu", &NavigationModel::setMenuOpen},
                  {"the connections intro", &NavigationModel::setIntroUp},
                  {"a popover", &NavigationModel::setPopoverUp}};
    for (const auto &c : covers) {
        SCOPED_TRACE(c.cover);
        tours = 0;
        open(false);
        (app->navigation().*c.set)(true);
        ASSERT_TRUE(button(QStringLiteral("Show me around")));
        button(QStringLiteral("Show me around"))->click();
        // The names page follows only when there are wild names to offer.
        if (QAbstractButton *notNow = button(QStringLiteral("Not now")))
            notNow->click();
        EXPECT_FALSE(app->navigation().showingWhatHappened());
        clock.advance(1000);
        EXPECT_EQ(tours, 0) << "still covered";
        (app->navigation().*c.set)(false);
        clock.advance(100);
        EXPECT_EQ(tours, 1);
    }
    tours = 1;

    open(false);
    app->navigation().setMenuOpen(true);
    ASSERT_TRUE(button(QStringLiteral("Show me around")));
    button(QStringLiteral("Show me around"))->click();
    // The names page follows only when there are wild names to offer.
    if (QAbstractButton *notNow = button(QStringLiteral("Not now")))
        notNow->click();
    clock.advance(3000);
    EXPECT_EQ(tours, 2) << "after about 3 s the tour starts anyway";
}

TEST_F(Recap, FromHelpIsOnePageWithDone)
{
    WhatHappenedSheet &recap = open(true);
    EXPECT_TRUE(recap.fromHelp());
    EXPECT_FALSE(WhatHappenedSheet::openFromHelp()) << "taken by this sheet";
    EXPECT_EQ(recap.pageCount(), 1);
    EXPECT_FALSE(button(QStringLiteral("Skip")));
    ASSERT_TRUE(button(QStringLiteral("Done")));
    button(QStringLiteral("Done"))->click();
    EXPECT_FALSE(app->navigation().showingWhatHappened());
    EXPECT_EQ(app->tab(), AppTab::songs) << "Done switches no page";
}

TEST(WhatHappenedBar, TheButtonsOfEachPage)
{
    const struct
    {
        bool fromHelp;
        int page;
        bool namesPage;
        QStringList titles;
    } cases[] = {
        {false, 0, false, {"Skip", "Show me around"}},
        {false, 1, true, {"Back"}},
        {true, 0, false, {"Done"}},
        {true, 1, false, {"Back", "Done"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WhatHappenedSheet::barTitles(c.fromHelp, c.page, c.namesPage), c.titles)
            << c.fromHelp << " " << c.page << " " << c.namesPage;
}

// At the end of a completed tour the recap opens on the year in review, once; its Done
// closes the sheet. The next recap shows its own pages again.
TEST_F(Recap, AfterACompletedTourItOpensOnTheYearInReviewOnce)
{
    for (const bool fromHelp : {false, true}) {
        SCOPED_TRACE(fromHelp);
        WhatHappenedSheet &recap = open(fromHelp, true);
        EXPECT_FALSE(app->tour().openRecapOnWrapped) << "taken by the sheet";
        ASSERT_TRUE(recap.wrappedPage());
        EXPECT_TRUE(recap.wrappedPage()->isVisible());
        EXPECT_TRUE(recap.findChildren<QWidget *>(QStringLiteral("CountCell")).isEmpty());
        QAbstractButton *done = button(fromHelp ? QStringLiteral("Done") : QStringLiteral("Let's go"));
        ASSERT_TRUE(done);
        done->click();
        EXPECT_FALSE(app->navigation().showingWhatHappened());
        WhatHappenedSheet &again = open(fromHelp);
        EXPECT_FALSE(again.wrappedPage());
    }
}

} // namespace
} // namespace vellory::test
