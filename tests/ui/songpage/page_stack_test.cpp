// The page stack over a real app model on a hand-driven clock: how long a page fades in, when
// the old page goes, what two quick changes leave, and the changes that show a page at once.
#include "ui/design_test_support.h"
#include "model/memolist/memo_list_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/model_fixture.h"
#include "model/windows/windows_model.h"
#include "model/navigation/navigation_model.h"
#include "ui/design/motion/draw_ahead.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/songpage/page_stack.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <map>

namespace vellory::testing {
namespace {

class PageStackTest : public test::DesignTest
{
public:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        writeState(QStringLiteral("sort.json"), sortOf({song("Ashes", {"a1"}), song("Blue Sky", {"b1"})}));
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary({memo("a1", "Ashes", 0), memo("b1", "Blue Sky", 20)});
    }
    void TearDown() override
    {
        stack.reset();
        dropKept();
        app.reset();
        SongsPageModel::waitForColourSaves();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        test::DesignTest::TearDown();
    }
    // Tab pages the stack never took are still ours.
    void dropKept()
    {
        for (auto &[tab, page] : kept)
            if (page && !page->parent())
                delete page.data();
        kept.clear();
    }
    PageStack &make(AppTab tab)
    {
        stack.reset();
        dropKept();
        for (AppTab t : allAppTabs()) {
            kept[t] = makeKept ? makeKept() : new QWidget;
            kept[t]->setObjectName(storedText(t));
        }
        app->storeTab(tab);
        PageStack::Pages pages;
        pages.kept = [this](AppTab t) { return kept[t].data(); };
        pages.make = [this](const PageKey &key) {
            if (onMake)
                onMake();
            auto *page = new QWidget;
            page->setObjectName(key.id.toString());
            return page;
        };
        stack = std::make_unique<PageStack>(*app, app->currentPage(), pages);
        stack->resize(800, 600);
        stack->show();
        return *stack;
    }
    void openSong(const QString &name)
    {
        app->songs().setSelectedSongID(songID(name));
        app->setShowingSongPage(true);
    }
    // The queued push and the layer coming into view.
    static void turn() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }
    QList<PageKey> keys() const
    {
        QList<PageKey> list;
        for (const PageStack::Layer &layer : stack->layers())
            list.append(layer.key);
        return list;
    }

    FakeLibrary library;
    std::unique_ptr<AppModel> app;
    std::map<AppTab, QPointer<QWidget>> kept;
    std::unique_ptr<PageStack> stack;
    std::function<void()> onMake;
    std::function<QWidget *()> makeKept;
};

// A tab page that notes how it was drawn, sized and shown.
class NotingPage : public QWidget
{
public:
    int paints = 0, shows = 0;
    QSize paintedAt, toldSize;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        paintedAt = size();
    }
    void resizeEvent(QResizeEvent *event) override { toldSize = event->size(); }
    void showEvent(QShowEvent *) override { ++shows; }
};

TEST_F(PageStackTest, TheFirstPageShowsAtOnceAndSettled)
{
    PageStack &s = make(AppTab::songs);
    ASSERT_EQ(s.layers().size(), 1);
    EXPECT_EQ(s.layers()[0].id, 0);
    EXPECT_TRUE(s.revealed().contains(0));
    EXPECT_EQ(s.settled(), 0);
    EXPECT_EQ(s.topPage(), kept[AppTab::songs].data());
    EXPECT_EQ(wholeFade(s.topPage()), 1.0);
}

TEST_F(PageStackTest, FadeLengthsAndSettlesByTheTable)
{
    struct Case
    {
        const char *name;
        AppTab from;
        std::function<void(PageStackTest &)> change;
        bool reduceMotion;
        double length; // seconds
    };
    const Case cases[] = {
        {"grid to a song page", AppTab::songs, [](PageStackTest &t) { t.openSong("Ashes"); }, false, 0.135},
        {"Home to the grid", AppTab::home, [](PageStackTest &t) { t.app->setTab(AppTab::songs); }, false, 0.095},
        {"the grid to All", AppTab::songs, [](PageStackTest &t) { t.app->setTab(AppTab::all); }, false, 0.095},
        {"Reduce Motion shows at once", AppTab::songs, [](PageStackTest &t) { t.openSong("Ashes"); }, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop->setReducedMotion(c.reduceMotion);
        PageStack &s = make(c.from);
        QWidget *old = s.topPage();
        c.change(*this);
        EXPECT_EQ(s.layers().size(), 1) << "the push waits for the main loop";
        turn();
        if (c.length > 0) {
            ASSERT_EQ(s.layers().size(), 2);
        }
        EXPECT_NEAR(pageTimings().lastRevealLength, c.length, 1e-9);
        if (c.length > 0) {
            QWidget *coming = s.topPage();
            // Its first frame is drawn as the reveal begins: a frame of the fade, not one of
            // nothing that leaves the page out of sight until the next.
            EXPECT_GT(wholeFade(coming), 0.0) << "the first frame of the fade shows the page coming";
            clock.advance(qint64(c.length * 500));
            EXPECT_GT(wholeFade(coming), 0.0);
            EXPECT_LT(wholeFade(coming), 1.0);
            EXPECT_TRUE(old->isVisible()) << "the old page stays under the fade";
            clock.advance(qint64(c.length * 500) + 16);
            EXPECT_EQ(wholeFade(coming), 1.0);
        } else {
            turn();
        }
        EXPECT_EQ(s.layers().size(), 1);
        EXPECT_EQ(s.settled(), s.layers().back().id);
        EXPECT_TRUE(s.layers().back().key == app->currentPage());
        EXPECT_FALSE(old->isVisible()) << "the page left is gone";
    }
}

TEST_F(PageStackTest, APageSlowerThanTheFadeShowsAtOnce)
{
    PageStack &s = make(AppTab::songs);
    onMake = [this] { clock.advance(150); };
    openSong("Ashes");
    turn();
    EXPECT_EQ(pageTimings().lastRevealLength, 0.0);
    EXPECT_NEAR(pageTimings().lastRevealLag, 0.15, 1e-9);
    EXPECT_EQ(wholeFade(s.topPage()), 1.0);
    turn();
    EXPECT_EQ(s.layers().size(), 1) << "the old page goes on the next turn";
}

TEST_F(PageStackTest, TwoQuickChangesKeepOnlyTheLast)
{
    make(AppTab::songs);
    // Song A's page is pushed; before it comes into view the user asks for song B.
    bool asked = false;
    onMake = [&] {
        if (!std::exchange(asked, true))
            openSong("Blue Sky");
    };
    openSong("Ashes");
    turn();
    turn();
    const QList<PageKey> expected{PageKey::songsGrid(), PageKey::song(songID("Blue Sky"))};
    EXPECT_EQ(keys(), expected);

    // And back to the grid instead: the grid stays the only layer.
    app->setShowingSongPage(false);
    make(AppTab::songs);
    asked = false;
    onMake = [&] {
        if (!std::exchange(asked, true))
            app->setShowingSongPage(false);
    };
    openSong("Ashes");
    turn();
    turn();
    EXPECT_EQ(keys(), QList<PageKey>{PageKey::songsGrid()});
    EXPECT_FALSE(stack->topPage()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(PageStackTest, NoPageTakesClicksBetweenThePushAndTheReveal)
{
    PageStack &s = make(AppTab::songs);
    openSong("Ashes");
    QCoreApplication::processEvents(); // the push only
    if (s.layers().size() == 2 && !s.revealed().contains(s.layers().back().id)) {
        EXPECT_TRUE(s.topPage()->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_TRUE(kept[AppTab::songs]->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    turn();
    EXPECT_FALSE(s.topPage()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(kept[AppTab::songs]->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(PageStackTest, TheSamePageAgainDoesNothing)
{
    PageStack &s = make(AppTab::songs);
    app->setTab(AppTab::songs);
    app->memoListArea().setTicking(false);
    turn();
    EXPECT_EQ(s.layers().size(), 1);
    EXPECT_EQ(s.layers()[0].id, 0);
}

TEST_F(PageStackTest, AMemoScreenCutShowsThePageAtOnceAndClosesTheMemoScreen)
{
    PageStack &s = make(AppTab::songs);
    app->setShowingBigPlayer(true);
    app->navigation().showTab(AppTab::home);
    // In the change that moved the tab, before the main loop draws a frame: the top bar
    // already shows the new tab, so the page must too.
    EXPECT_EQ(s.topPage(), kept[AppTab::home].data());
    EXPECT_FALSE(app->showingBigPlayer());
    turn();
    EXPECT_EQ(pageTimings().lastRevealLength, 0.0);
    EXPECT_EQ(s.topPage(), kept[AppTab::home].data());
    // The page left goes in the same change: no frame shows the new page over the old one.
    EXPECT_EQ(s.layers().size(), 1);
    EXPECT_FALSE(kept[AppTab::songs]->isVisible());
    EXPECT_FALSE(app->showingBigPlayer());
    EXPECT_FALSE(app->navigation().memoScreenCut());
    // The model's own wait for the cut runs out, as it would in the app, before the model goes.
    clock.advance(NavigationModel::memoScreenCutAfterMs + 1000);
    turn();
}

// While the app is idle after the stack stands, the tab pages not yet shown are laid out at the
// stack's size and drawn once off screen, never shown: their first visit finds them ready.
TEST_F(PageStackTest, TabPagesNotYetShownAreDrawnAheadWhileIdleAndNeverShown)
{
    makeKept = [] { return new NotingPage; };
    PageStack &s = make(AppTab::songs);
    const auto page = [&](AppTab tab) { return static_cast<NotingPage *>(kept[tab].data()); };
    const auto idle = [&](qint64 ms) {
        for (qint64 t = 0; t < ms; t += 10) {
            clock.advance(10);
            QCoreApplication::processEvents();
        }
    };
    // Hidden (the first run in front), the stack draws nothing ahead: it has no real size yet.
    s.hide();
    idle(1000);
    for (AppTab tab : allAppTabs())
        EXPECT_EQ(page(tab)->paints, 0) << storedText(tab).toStdString();
    s.show();
    idle(1000);
    for (AppTab tab : allAppTabs()) {
        SCOPED_TRACE(storedText(tab).toStdString());
        if (tab == AppTab::songs)
            continue;
        EXPECT_GT(page(tab)->paints, 0) << "drawn ahead of its first visit";
        EXPECT_EQ(page(tab)->paintedAt, s.size());
        EXPECT_EQ(page(tab)->toldSize, s.size()) << "its widgets hear the size they will show at";
        EXPECT_EQ(page(tab)->shows, 0) << "what a page does on being shown waits for its visit";
        EXPECT_FALSE(page(tab)->isVisible());
    }
    // Its visit then shows it as ever.
    app->setTab(AppTab::all);
    turn();
    EXPECT_EQ(s.topPage(), kept[AppTab::all].data());
    EXPECT_EQ(page(AppTab::all)->shows, 1);
}

// A list that makes its rows for the height it is told, each row holding a label laid out in it.
class RowsForHeight : public NotingPage
{
public:
    static constexpr int rowHeight = 100;
    QList<NotingPage *> rows, labels;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        NotingPage::resizeEvent(event);
        while (rows.size() * rowHeight < event->size().height()) {
            auto *row = new NotingPage;
            row->setParent(this);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(8, 8, 8, 8);
            auto *label = new NotingPage;
            line->addWidget(label);
            row->setGeometry(0, int(rows.size()) * rowHeight, width(), rowHeight);
            row->show();
            rows.append(row);
            labels.append(label);
        }
    }
};

// A frame that places its list over its whole inside as it paints, as a grid placing its cards
// on its first picture does.
class PlacesOnPaint : public QWidget
{
public:
    RowsForHeight *list = new RowsForHeight;
    PlacesOnPaint() { list->setParent(this); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (list->geometry() != rect().adjusted(4, 4, -4, -4))
            list->setGeometry(rect().adjusted(4, 4, -4, -4));
    }
};

// A page that builds what its first visit shows as it is drawn ahead, from what its widgets heard.
class BuildsAhead : public NotingPage
{
public:
    PlacesOnPaint *frame = new PlacesOnPaint;
    int rowsFound = -1;
    QSize listHeard;
    BuildsAhead()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(10, 20, 10, 20);
        column->addWidget(frame);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == drawAheadEvent()) {
            rowsFound = int(frame->list->rows.size());
            listHeard = frame->list->toldSize;
            return true;
        }
        return NotingPage::event(event);
    }
};

// A page drawn ahead hears, before it builds for its first visit, the sizes given in it while it
// was first drawn, as a page hears those given while hidden as it first shows: the list placed
// as its frame paints has heard its height and made the rows it holds. Every widget in the page,
// the rows and what they hold, has heard its size once the page is drawn.
TEST_F(PageStackTest, APageDrawnAheadHearsTheSizesGivenInItBeforeItBuilds)
{
    makeKept = [] { return new BuildsAhead; };
    PageStack &s = make(AppTab::songs);
    s.resize(900, 700);
    for (qint64 t = 0; t < 1000; t += 10) {
        clock.advance(10);
        QCoreApplication::processEvents();
    }
    for (AppTab tab : allAppTabs()) {
        if (tab == AppTab::songs)
            continue;
        SCOPED_TRACE(storedText(tab).toStdString());
        auto *page = static_cast<BuildsAhead *>(kept[tab].data());
        RowsForHeight *list = page->frame->list;
        EXPECT_FALSE(page->isVisible());
        ASSERT_EQ(list->size(), QSize(872, 652));
        EXPECT_EQ(page->listHeard, list->size()) << "the list has heard its size as the page builds ahead";
        EXPECT_EQ(page->rowsFound, 7) << "the rows 652 pixels hold are there as the page builds ahead";
        QList<NotingPage *> widgets{page, list};
        widgets += list->rows;
        widgets += list->labels;
        for (NotingPage *widget : std::as_const(widgets))
            EXPECT_EQ(widget->toldSize, widget->size()) << widget->metaObject()->className() << " at " << widget->x() << ","
                                                        << widget->y();
    }
}

TEST_F(PageStackTest, FadeRules)
{
    const PageKey song = PageKey::song(songID("x"));
    EXPECT_EQ(PageStack::fadeDuration(PageKey::songsGrid(), song), 0.16);
    EXPECT_EQ(PageStack::fadeDuration(song, PageKey::demo(songID("d"))), 0.16);
    EXPECT_EQ(PageStack::fadeDuration(PageKey::home(), PageKey::songsGrid()), 0.12);
    EXPECT_EQ(PageStack::fadeDuration(PageKey::songsGrid(), PageKey::heard()), 0.12);
    EXPECT_NEAR(PageStack::fadeLength(0.16, 0.2, false), 0.0, 1e-12);
    EXPECT_NEAR(PageStack::fadeLength(0.16, -1, false), 0.16, 1e-12) << "never longer than the duration";
    EXPECT_EQ(PageStack::hardStopMs(0.16, 0), 178);
    EXPECT_EQ(PageStack::hardStopMs(0.16, 1), 0);
}

TEST_F(PageStackTest, ASongPageRisesWhileOutsideFilesWouldDropIntoItsSong)
{
    PageStack &s = make(AppTab::songs);
    openSong("Ashes");
    turn();
    clock.advance(300);
    QWidget *page = s.topPage();
    ASSERT_EQ(page->y(), 0);
    app->windows().outsideDrop().setEffect(OutsideDrop::Effect::onSong(songID("Ashes")));
    EXPECT_EQ(page->y(), -2);
    app->windows().outsideDrop().setEffect(OutsideDrop::Effect::onSong(songID("Blue Sky")));
    EXPECT_EQ(page->y(), 0) << "another song's drop";
    desktop->setReducedMotion(true);
    app->windows().outsideDrop().setEffect(OutsideDrop::Effect::onSong(songID("Ashes")));
    EXPECT_EQ(page->y(), 0) << "Reduce Motion keeps it in place";
    app->windows().outsideDrop().setEffect(std::nullopt);
}

} // namespace
} // namespace vellory::testing
