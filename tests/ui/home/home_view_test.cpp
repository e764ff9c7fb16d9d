// The Home page over a real app model: its sections and counts, the pick-up card and its
// menu, the new-since card, compact rows, the small cards, the layout of the two columns and
// pictures of the page.
#include "ui/design_test_support.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/navigation/navigation_model.h"
#include "model/arrivals/arrivals_model.h"
#include "playback/waveform_overview.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/fake_home_host.h"
#include "support/fake_song_view_host.h"
#include "model/home/greeting.h"
#include "model/arrivals/new_since_list.h"
#include "model/finish/finish_model.h"
#include "model/model_fixture.h"
#include "study/pick_to_finish.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/home/compact_memo_row.h"
#include "ui/memos/tick_box.h"
#include "ui/home/home_cards.h"
#include "ui/building/building_parts.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/home/home_text.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/controls/build_text.h"
#include "ui/design/controls/tabular_text.h"
#include "analysis/listening/listener_activity.h"
#include "ui/home/home_view.h"
#include "ui/home/new_since_card.h"
#include "ui/home/pick_up_card.h"
#include "ui/home/side_or_under.h"
#include "ui/home/waiting_line.h"
#include "model/home/waiting_line_rule.h"
#include "model/ticks/memo_ticks.h"
#include "model/import/import_model.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/tidy/tidy_close_button.h"
#include "ui/songs/quiet_tile.h"
#include "ui/songs/song_card.h"
#include "ui/songs/cover_waveform.h"
#include "model/relations/relations_model.h"

#include <QPainter>
#include <QScrollBar>
#include <QTest>

namespace vellory::testing {
namespace {

// A Home host whose waiting line reads `words` with the count put in.
class WaitingWords final : public test::FakeHomeHost
{
public:
    // QString::arg puts the count where %1 stands, so "%1 waiting" with a count of 2 reads "2
    // waiting". A test sets the words before it builds or refreshes the page that asks for them.
    QString waitingMemosText(qint64 count) const override { return words.arg(count); }
    QString words;
};

// Four songs (Ashes has two memos) and two loose memos; "n1" and "n2" are new.
class HomeViews : public test::DesignTest
{
protected:
    // Much of what these tests touch outlives a single fixture: files in the data folder, the
    // shared song naming, the kept greeting and the static row anchor that Shift-clicks range
    // from. Each is put back here as well as in TearDown or by the test itself, so a test starts
    // from the same state whichever one ran before it.
    void SetUp() override
    {
        test::DesignTest::SetUp();
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        resetHomeGreetingForTests();
        CompactMemoRow::anchorID().reset();
    }
    // The order matters. The pages were built over *app, so they are destroyed while the model
    // still lives. The wait for colour saves comes before the folder is removed, so that a save
    // still under way does not write into it afterwards. The base fixture is taken down last,
    // mirroring SetUp.
    void TearDown() override
    {
        views.clear();
        app.reset();
        SongsPageModel::waitForColourSaves();
        resetHomeGreetingForTests();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        // The picture tests switch the shared appearance to dark and leave it on the last value of
        // their loops, so light is put back for whatever test runs next.
        AppAppearance::shared().apply(false);
        test::DesignTest::TearDown();
    }
    // Builds the model over a known library of 7 + extraLoose memos. The third argument of memo()
    // sets the age order: the songs' takes lie at 0 to 40, the extras from 70 upwards and the new
    // memos at 500 and 510, so "n2" is the newest and "n1" comes next, ahead of the extras for the
    // small counts used here. Call it before home(), which dereferences `app`.
    void library(int extraLoose = 0)
    {
        // The new memos come hours after the songs' takes: none is "recorded with" a song.
        QList<Memo> memos{memo("a1", "Ashes", 0),  memo("a2", "Ashes 2", 10), memo("b1", "Blue Sky", 20),
                          memo("c1", "Coda", 30),  memo("d1", "Drift", 40),   memo("n1", "New idea", 500),
                          memo("n2", "Hum", 510)};
        QStringList loose{"n1", "n2"};
        // Each extra memo goes into both lists: `memos` makes it exist in the library and `loose`
        // keeps it outside every song in the sort. Their ids run "x0", "x1" and so on, and the
        // waiting-line tests use those ids as arrivals.
        for (int i = 0; i < extraLoose; ++i) {
            memos.append(memo(QStringLiteral("x%1").arg(i), QStringLiteral("Extra %1").arg(i), 70 + i));
            loose.append(QStringLiteral("x%1").arg(i));
        }
        // The sort is written before the model is constructed, so the songs are already on disk
        // whenever the model comes to read them.
        writeState(QStringLiteral("sort.json"), sortOf({song("Ashes", {"a1", "a2"}), song("Blue Sky", {"b1"}),
                                                        song("Coda", {"c1"}), song("Drift", {"d1"})},
                                                       loose));
        // The model takes ownership of the fake listener and player. Tests that need to steer them
        // reach them afterwards through test::fake(app->listener()) or test::fake(app->player()).
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library_.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(memos);
        app->setScreen(Screen::songs);
        // The arrival is marked after the memos are taken in, at the test clock's time, so the
        // new-since card has two known memos to list.
        app->newMemos().markArrived({"n1", "n2"}, clock.now());
    }
    // The page over `host`, the fixture's plain one unless given.
    HomeView &home(int width = 1400, HomeHost *host = nullptr)
    {
        auto view = std::make_unique<HomeView>(*app, host ? *host : homeHost, songHost);
        view->resize(width, 1400);
        view->show();
        // The events that showing the page queues are run first and the refresh follows, so a test
        // gets a page that is laid out and up to date without waiting itself.
        QCoreApplication::processEvents();
        view->refresh();
        views.push_back(std::move(view));
        return static_cast<HomeView &>(*views.back());
    }

    FakeLibrary library_;
    std::unique_ptr<AppModel> app;
    test::FakeHomeHost homeHost;
    WaitingWords waitingHost; // for the pages that show the waiting line's words
    test::FakeSongViewHost songHost;
    // Declared last, so the pages would be destroyed before the model and the hosts even without
    // the explicit clear in TearDown.
    std::vector<std::unique_ptr<QWidget>> views;
};

// The numbers come from fixed parts. Side by side, a 706 wide main piece, a gap of 28 and a 380
// wide side piece make exactly 1114, and the height is the taller piece, 300. One point less puts
// the side piece under the main one after a gap of 34, so 300 + 34 + 200 = 534.
TEST(SideOrUnderLayout, SideBySideFrom1114AndOtherwiseTheSidePieceUnder)
{
    // The pieces are made without a parent. Adding one to the layout makes it a child of the
    // widget the layout is set on, which then deletes it, so nothing here has to.
    const auto piece = [](int height) {
        auto *w = new QWidget;
        w->setFixedHeight(height);
        return w;
    };
    QWidget host;
    auto *layout = new SideOrUnder(&host);
    QWidget *main = piece(300), *side = piece(200);
    layout->addWidget(main);
    layout->addWidget(side);
    const struct
    {
        int width;
        QRect main, side;
        int height;
    } cases[] = {
        {1114, {0, 0, 706, 300}, {734, 0, 380, 200}, 300},
        {1113, {0, 0, 1113, 300}, {0, 334, 1107, 200}, 534},
        {4, {0, 0, 4, 300}, {0, 334, 0, 200}, 534},
    };
    for (const auto &c : cases) {
        // The layout is driven directly, without showing the host, so the rectangles are those the
        // layout computes for this width and no window system size limit comes into it.
        layout->setGeometry(QRect(0, 0, c.width, layout->heightForWidth(c.width)));
        EXPECT_EQ(main->geometry(), c.main) << c.width;
        EXPECT_EQ(side->geometry(), c.side) << c.width;
        EXPECT_EQ(layout->heightForWidth(c.width), c.height);
    }
    QWidget lonely;
    auto *one = new SideOrUnder(&lonely);
    // The layout arranges exactly two pieces. With one or with three it reports a height of 0, and
    // the third piece is added here to check the count from above as well as from below.
    one->addWidget(piece(100));
    EXPECT_EQ(one->heightForWidth(1200), 0);
    one->addWidget(piece(100));
    one->addWidget(piece(100));
    EXPECT_EQ(one->heightForWidth(1200), 0) << "three pieces take no room either";
}

TEST_F(HomeViews, TheFullPageShowsItsSectionsAndCounts)
{
    library();
    HomeView &page = home();
    EXPECT_EQ(page.form(), HomeView::Form::full);
    EXPECT_EQ(page.greeting(), "Here's everything you've made.");
    // Five takes in four songs and the two loose memos make 7.
    EXPECT_EQ(page.statusLine(), "7 memos \u00B7 4 songs");
    ASSERT_NE(page.pickUpCard(), nullptr);
    const QUuid pickUp = page.pickUpCard()->songID();
    // Four songs less the one on the pick-up card leave three for the grid, so none of the closest
    // is cut off by a limit here.
    EXPECT_EQ(page.closestCards().size(), 3);
    for (SongCard *card : page.closestCards())
        EXPECT_NE(card->songID(), pickUp) << "the pick-up song is not among the closest";
    EXPECT_EQ(page.seeAllLink()->text(), "See all 4 songs");
    // This is an ASSERT because first() on the next line needs a row. Of the 7 memos the newest 5
    // are listed: n2, n1, d1, c1 and b1.
    ASSERT_EQ(page.latestRows().size(), 5);
    EXPECT_EQ(page.latestRows().first()->memo().id, "n2") << "newest first";
    const QList<QuietTile *> tiles = page.tiles();
    ASSERT_EQ(tiles.size(), 3);
    // The first tile counts the loose memos, which are n1 and n2.
    EXPECT_EQ(tiles[0]->count(), 2);
    EXPECT_FALSE(tiles[2]->isEnabled()) << "the year tile waits for 20 memos";
    // Showing the full page is what records this default. The empty-library test checks the
    // opposite, that a page without memos leaves the key unset.
    EXPECT_TRUE(Defaults::shared().boolValue("homeSeen"));
    EXPECT_EQ(page.newSinceCard()->summary(), "2 new memos.");
    EXPECT_TRUE(page.stillBuildingCard()->isHidden()) << "no listening runs";
}

TEST_F(HomeViews, TheYearTileComesAliveAtTwentyMemosWithASong)
{
    // 7 + 13 is exactly 20, the first count at which the tile is enabled.
    library(13);
    HomeView &page = home();
    EXPECT_TRUE(page.tiles()[2]->isEnabled());
    EXPECT_EQ(page.tiles()[2]->accessibleName(), QuietTile::accessibleText("Your Wrapped", std::nullopt, "4 songs so far."));
}

TEST_F(HomeViews, AnEmptyLibraryShowsTheEmptyCardAndAWaitingSortAboveIt)
{
    // The model is made directly instead of through library(), so there are no songs and no memos
    // and the form depends only on the two values set in the loop.
    app = std::make_unique<AppModel>(clock, Defaults::shared(), library_.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    app->setScreen(Screen::songs);
    const struct
    {
        bool waiting;
        int count;
        HomeView::Form form;
    } cases[] = {{false, 0, HomeView::Form::empty},
                 {true, 3, HomeView::Form::waitingAndEmpty},
                 {true, 0, HomeView::Form::empty}};
    HomeView &page = home();
    for (const auto &c : cases) {
        app->arrivals().setSortWaiting(c.waiting);
        app->setCount(c.count);
        page.refresh();
        EXPECT_EQ(page.form(), c.form);
        EXPECT_EQ(page.waitingCard()->isHidden(), c.form != HomeView::Form::waitingAndEmpty);
    }
    EXPECT_FALSE(Defaults::shared().contains("homeSeen")) << "an empty Home is not a seen Home";
    // The loop ended in the empty form, so the empty card is the one on show when its button is
    // clicked.
    QTest::mouseClick(page.emptyCard()->importButton(), Qt::LeftButton);
    EXPECT_TRUE(app->importModel().showingImport());
}

// The waiting card's count keeps its digits one width: 11 and 88 memos take the same room.
TEST_F(HomeViews, TheWaitingCardsCountTakesOneWidthForAsManyDigits)
{
    app = std::make_unique<AppModel>(clock, Defaults::shared(), library_.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    app->setScreen(Screen::songs);
    app->arrivals().setSortWaiting(true);
    waitingHost.words = QStringLiteral("%1 memos are waiting.");
    HomeView &page = home(1400, &waitingHost);
    // The text is looked up again after each refresh, so the measurement does not depend on the
    // refresh keeping the same widget. The lookup goes by the sentence's ending, which therefore
    // has to match the words given to waitingHost.
    const auto lineWidth = [&](int count) {
        app->setCount(count);
        page.refresh();
        for (HomeText *text : page.waitingCard()->findChildren<HomeText *>())
            if (text->text().endsWith(QStringLiteral("are waiting.")))
                return text->sizeHint().width();
        return -1;
    };
    const int narrow = lineWidth(11);
    // The -1 for "no such text" has to be ruled out here. Otherwise two failed lookups would
    // compare equal below and the test would pass without measuring anything.
    ASSERT_GT(narrow, 0);
    EXPECT_EQ(lineWidth(88), narrow);
}

TEST_F(HomeViews, PickAnotherSongListsTheClosestAndChoosingOneMovesTheCard)
{
    library();
    HomeView &page = home();
    const QUuid current = page.pickUpCard()->songID();
    const BrandMenuItems items = pickAnotherSongMenu(*app, current);
    // Six entries: the heading, the three songs other than the current one, a divider and "See all
    // songs". Items 1 to 3 are therefore the songs, and items[2] is the second of them.
    ASSERT_EQ(items.size(), 6);
    EXPECT_TRUE(items[0].heading);
    EXPECT_EQ(items[0].title, "Pick another song");
    EXPECT_TRUE(items[4].isDivider());
    EXPECT_EQ(items[5].title, "See all songs");
    const BrandMenuItem &choice = items[2];
    // `kind` is a variant, and std::get throws if the entry holds something other than an action,
    // so picking a heading or divider by a wrong index fails the test.
    std::get<BrandMenuItem::Action>(choice.kind).run();
    QCoreApplication::processEvents();
    EXPECT_NE(page.pickUpCard()->songID(), current);
    EXPECT_EQ(page.pickUpCard()->shownName(), choice.title);

    // The song page is opened first so that the check below proves something: the action has to
    // close it as well as switch to the songs tab.
    app->setShowingSongPage(true);
    std::get<BrandMenuItem::Action>(items[5].kind).run();
    EXPECT_FALSE(app->showingSongPage());
    EXPECT_EQ(app->tab(), AppTab::songs);
}

TEST_F(HomeViews, ThePickUpCardReadsItsSongAndOpensIt)
{
    library();
    HomeView &page = home();
    PickUpCard *card = page.pickUpCard();
    // The model decides which song the card starts on, so the test sets one itself. Ashes is the
    // only song with two takes, and that gives the "2 memos. " the status line is checked for.
    card->setSong(songID("Ashes"));
    EXPECT_EQ(card->shownName(), "Ashes");
    EXPECT_TRUE(card->statusLine().startsWith("2 memos. ")) << card->statusLine().toStdString();
    EXPECT_FALSE(card->hearButton()->isEnabled()) << "no parts labelled";
    EXPECT_EQ(card->hearButton()->toolTip(), "Label two parts to hear it as a song.");
    QTest::mouseClick(card->openButton(), Qt::LeftButton);
    EXPECT_EQ(app->songs().selectedSongID(), songID("Ashes"));
    EXPECT_TRUE(app->showingSongPage());
    // This card stands outside a page, so its width can be set freely. Its height depends on its
    // width and is asked for anew at each size.
    PickUpCard alone(*app, songID("Blue Sky"), homeHost);
    alone.resize(560, alone.heightForWidth(560));
    alone.show();
    EXPECT_TRUE(alone.actionsStacked()) << "a narrow card stacks its actions";
    alone.resize(900, alone.heightForWidth(900));
    EXPECT_FALSE(alone.actionsStacked());
}

// The pick-up card is a card: its waveform build waits its turn behind the other cards'.
TEST_F(HomeViews, ThePickUpCardsWaveformWaitsForTheCardsQueue)
{
    library();
    // Blue Sky has a single take, b1, so the waveform watched for below is known. ASSERT guards
    // the dereferences of `best` further down.
    const std::optional<Memo> best = app->songsPage().bestTake(songID("Blue Sky"));
    ASSERT_TRUE(best);
    WaveformQueue &queue = WaveformQueue::shared();
    // Cards of earlier pages may still hold the turn: it is free once their builds end.
    ASSERT_TRUE(test::eventually([&] { return !queue.busy(); }));
    // The test takes the turn itself with an empty callback and holds it until leave(). A single
    // card is used instead of a whole page, so that its request is the one in line and waiting()
    // settles at 1.
    queue.enter([] {});
    PickUpCard card(*app, songID("Blue Sky"), homeHost);
    card.resize(900, card.heightForWidth(900));
    card.show();
    EXPECT_TRUE(test::eventually([&] { return queue.waiting() == 1; })) << "in line behind the card holding the turn";
    // Seeing the request in line does not show that nothing was built, so the store is checked too
    // while the turn is still held.
    EXPECT_FALSE(app->waveforms().waveforms().contains(best->id));
    queue.leave();
    // Waiting until the queue is free again, and not just until the waveform is there, keeps this
    // card's turn from reaching into the next test that uses the shared queue.
    EXPECT_TRUE(test::eventually([&] { return app->waveforms().waveforms().contains(best->id) && !queue.busy(); }))
        << "built once its turn came";
}

// Files dropped on the pick-up card go to the song it shows now, not the one it showed first.
TEST_F(HomeViews, ThePickUpCardTakesDropsForTheSongItShowsNow)
{
    library();
    // Each drop target shows as a child named for its song.
    class DropsHost final : public test::FakeHomeHost
    {
    public:
        // Each call leaves a QObject parented to the card and named for the song. If the card kept
        // the target of its earlier song, two names would be listed and the comparison after
        // setSong() would fail.
        void takeDrops(QWidget *card, const QUuid &song, double) override
        {
            (new QObject(card))->setObjectName(QStringLiteral("drops:") + song.toString());
        }
    } host;
    // The card is declared after `host`, so it is destroyed first and does not outlive the host it
    // refers to.
    PickUpCard card(*app, songID("Blue Sky"), host);
    const auto dropTargets = [&card] {
        QStringList names;
        for (const QObject *child : card.children())
            if (child->objectName().startsWith(QLatin1String("drops:")))
                names << child->objectName();
        return names;
    };
    EXPECT_EQ(dropTargets(), QStringList{"drops:" + songID("Blue Sky").toString()});
    card.setSong(songID("Ashes"));
    EXPECT_EQ(dropTargets(), QStringList{"drops:" + songID("Ashes").toString()});
}

TEST_F(HomeViews, NewSinceListsNewMemosKeepsThemAfterPlayingAndAddsToTheSong)
{
    library();
    HomeView &page = home();
    NewSinceCard *card = page.newSinceCard();
    // The newest is listed first, so row 0 is n2 and row 1 is n1. The checks below rely on that
    // order.
    ASSERT_EQ(card->rows().size(), 2);
    EXPECT_TRUE(card->rows()[0]->showsNewMark());
    EXPECT_EQ(card->rows()[0]->whereText(), "Not in a song yet.");
    app->newMemos().markSeen({"n2"});
    card->refresh();
    // Marking a memo as seen removes its mark but not its row, so the list does not shift under
    // someone playing through it. The summary at the end likewise still counts 2 memos.
    ASSERT_EQ(card->rows().size(), 2) << "a memo seen while the card shows stays listed";
    EXPECT_FALSE(card->rows()[0]->showsNewMark());
    app->songs().moveMemos({"n1"}, songID("Blue Sky"));
    card->refresh();
    EXPECT_EQ(card->rows()[1]->whereText(), "Went into Blue Sky.");
    EXPECT_EQ(card->summary(), "2 new memos. 1 already went into its song.");
}

TEST_F(HomeViews, CompactRowsSelectTickAndRangeByClicks)
{
    library();
    HomeView &page = home();
    const QList<CompactMemoRow *> rows = page.latestRows();
    const auto selected = [this] { return app->songs().selectedMemoIDs(); };
    // One point, taken from the first row, serves for every click in this test, in each row's own
    // coordinates. It stays away from the edges, where a row's small controls could take the
    // click.
    const QPoint middle(rows[0]->width() / 2, rows[0]->height() / 2);
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, middle);
    EXPECT_EQ(selected(), (QSet<QString>{rows[0]->memo().id}));
    EXPECT_FALSE(app->memoListArea().ticking());
    // The first click left the anchor on row 0, so a Shift-click on row 3 takes rows 0 to 3, four
    // memos, and turns ticking on.
    QTest::mouseClick(rows[3], Qt::LeftButton, Qt::ShiftModifier, middle);
    EXPECT_EQ(selected().size(), 4);
    EXPECT_TRUE(app->memoListArea().ticking());
    // A second Shift-click replaces the range instead of adding to it: measured from the same
    // anchor, row 1 gives rows 0 and 1, and rows 2 and 3 are dropped.
    QTest::mouseClick(rows[1], Qt::LeftButton, Qt::ShiftModifier, middle);
    EXPECT_EQ(selected(), (QSet<QString>{rows[0]->memo().id, rows[1]->memo().id})) << "the anchor stayed on the first";
    // Both calls are needed to get back to a plain list: one empties the selection, the other
    // leaves the ticking state, which the Ctrl-click below has to start from scratch.
    app->memoListArea().clearTicks();
    app->memoListArea().setTicking(false);
    QTest::mouseClick(rows[2], Qt::LeftButton, Qt::ControlModifier, middle);
    EXPECT_EQ(selected(), (QSet<QString>{rows[2]->memo().id}));
    QTest::mouseClick(rows[2], Qt::LeftButton, Qt::ControlModifier, middle);
    EXPECT_TRUE(selected().isEmpty()) << "Ctrl-click twice ticks and unticks";
    // A double click while ticking ends ticking and opens nothing.
    QTest::mouseClick(rows[2], Qt::LeftButton, Qt::ControlModifier, middle);
    QTest::mouseDClick(rows[4], Qt::LeftButton, {}, middle);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_FALSE(app->memoListArea().ticking());
}

// How far the pointer may wander in the second click of a double click on a new memo before
// the click opens nothing.
TEST_F(HomeViews, ADoubleClickOnANewMemoOpensItOnlyIfThePointerStaysWithinFourPoints)
{
    library();
    app->setFolder(QDir::tempPath());
    HomeView &page = home();
    NewSinceRow *row = nullptr;
    for (NewSinceRow *r : page.newSinceCard()->rows())
        if (r->memo().id == "n1")
            row = r;
    ASSERT_TRUE(row);
    // The events are built by hand because the pointer has to move between the second press and
    // its release. A release names the left button with none held any more, while a move names no
    // button and has the left one held, as Qt reports real ones. sendEvent delivers at once, so
    // the order is as written.
    const auto send = [row](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), row->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(row, &event);
    };
    const struct
    {
        const char *what;
        QPoint moved;
        bool opens;
    } cases[] = {
        {"held still", {0, 0}, true},   {"3 points across", {3, 0}, true}, {"4 points across", {4, 0}, false},
        {"4 points down", {0, 4}, false}, {"5 points across", {5, 0}, false},
    };
    // The memo screen asks the player for the memo as it opens (the fixture's recordings are
    // not on disk, so no more comes of it).
    int asked = 0;
    test::fake(app->player()).onCouldNotOpen = [&asked] { ++asked; };
    const QPoint at(row->width() / 2, row->height() / 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The counter starts again for each case, so an opening in one case is not carried into
        // the next.
        asked = 0;
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, at + c.moved, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at + c.moved, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(asked == 1, c.opens);
    }
}

TEST_F(HomeViews, ACompactRowsTickCircleTicksOnTheFirstClickAndPublishesWhereItIs)
{
    library();
    HomeView &page = home();
    const QList<CompactMemoRow *> rows = page.latestRows();
    ASSERT_GE(rows.size(), 2);
    // A static switch shared by every row in the process. The rows are refreshed after it is set
    // so that they take it up, and it is put back at the end of the test for the tests that
    // follow.
    TickSlot::tickBoxesAlwaysShown() = true;
    for (CompactMemoRow *row : rows)
        row->refresh();
    TickBox *box = rows[1]->tickSlot()->box();
    ASSERT_TRUE(box->isVisibleTo(rows[1])) << "the circle shows without hover while the frames are recorded";
    EXPECT_TRUE(tickFramePoint(rows[1]->memo().id, page.window()).has_value());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(app->memoListArea().ticking()) << "a click on the circle ticks at once, with no hover first";
    EXPECT_EQ(app->songs().selectedMemoIDs(), (QSet<QString>{rows[1]->memo().id}));
    // The second circle adds to the selection instead of replacing it, unlike a plain click on a
    // row. Unticking the first one below then leaves row 0 alone.
    QTest::mouseClick(rows[0]->tickSlot()->box(), Qt::LeftButton);
    EXPECT_EQ(app->songs().selectedMemoIDs().size(), 2);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(app->songs().selectedMemoIDs(), (QSet<QString>{rows[0]->memo().id})) << "a second click unticks";
    TickSlot::tickBoxesAlwaysShown() = false;
}

TEST_F(HomeViews, TheStillBuildingCardShowsOnlyWhileListening)
{
    library();
    ListenProgress progress;
    progress.phase = ListenProgress::Phase::Heavy;
    progress.library = 120;
    progress.heavyTotal = 80;
    progress.heavyDone = 20;
    test::fake(app->listener()).shownProgress = progress;
    // The empty second argument is the action behind the card's button, and without one the button
    // stays disabled.
    StillBuildingCard card(*app, {});
    EXPECT_FALSE(card.isHidden());
    EXPECT_EQ(card.title(), "Still building: 60 of 120");
    EXPECT_FALSE(card.whatButton()->isEnabled()) << "no tour to start";
    // The phase is changed on the fake alone, with nothing sent to the card, so it is refresh()
    // that reads the listener again and hides the card.
    test::fake(app->listener()).shownProgress.phase = ListenProgress::Phase::Done;
    card.refresh();
    EXPECT_TRUE(card.isHidden());
}

// The card's count has digits of one width; under it the line of what the listening does now
// fades each new text in, ink at 0.8, and the card keeps 26 of clear room below itself.
TEST_F(HomeViews, TheStillBuildingCardDrawsItsCountItsNowLineAndItsGap)
{
    library();
    ListenProgress progress;
    progress.phase = ListenProgress::Phase::Quick;
    progress.done = 1;
    test::fake(app->listener()).shownProgress = progress;
    test::fake(app->listener()).activity() = ListenerActivity{ListenerActivity::Kind::sorting, {}};
    StillBuildingCard card(*app, {});
    card.resize(900, card.sizeHint().height());
    card.show();
    auto *count = card.findChild<TabularText *>();
    ASSERT_TRUE(count) << "the count drawn with digits of one width";
    const int narrow = count->sizeHint().width();
    const QString before = card.title();
    test::fake(app->listener()).shownProgress.done = 5;
    card.refresh();
    // The title has to have changed, or the equal widths below would come from the same text
    // measured twice.
    ASSERT_NE(card.title(), before);
    EXPECT_EQ(count->sizeHint().width(), narrow) << card.title().toStdString();

    EXPECT_EQ(card.nowText(), QStringLiteral("Sorting into songs"));
    test::fake(app->listener()).activity() = ListenerActivity{ListenerActivity::Kind::connections, {}};
    card.refresh();
    EXPECT_EQ(card.nowLine()->text(), QStringLiteral("Looking for connections"));
    EXPECT_EQ(card.nowLine()->font().family(), appFont(Face::instrumentSansMedium, 13).family());
    // Checked straight after the refresh, before any events run, while the fade can hardly have
    // begun. The picture below is taken after it ends, since a half-faded line would show less ink
    // than the 0.8 measured.
    EXPECT_LT(card.nowLine()->fadeProgress(), 1) << "the new line fades in";
    EXPECT_TRUE(test::eventually([&] { return card.nowLine()->fadeProgress() == 1; }));
    const QImage line = test::render(card.nowLine());
    EXPECT_NEAR(test::strongestInk(line, Theme::ink.resolve(false), line.pixelColor(0, 0)), 0.8, 0.02) << "ink at 0.8";

    const QImage picture = test::render(&card);
    // The gap is worked out in picture pixels: 26 points, times the interface scale, times the
    // picture's pixel ratio.
    const int gap = int(std::lround(26 * interfaceScale() * picture.devicePixelRatio()));
    // The gap shows what lies under the card, one colour across.
    const QColor under = picture.pixelColor(0, picture.height() - 1);
    const auto rowIsClear = [&](int y) {
        for (int x = 0; x < picture.width(); ++x)
            if (!test::near(picture.pixelColor(x, y), under, 2))
                return false;
        return true;
    };
    for (int y = picture.height() - gap; y < picture.height(); ++y)
        ASSERT_TRUE(rowIsClear(y)) << "row " << y << " of the gap below";
    // The gap covers the lowest `gap` rows. The row directly above it is left out of both checks,
    // since rounding may fall there, and the one above that must already show the card.
    EXPECT_FALSE(rowIsClear(picture.height() - gap - 2)) << "the card's edge above the gap";
}

// The card's ring is a small one: 44 points square, its line 5 points wide, with no percentage
// over it (the building screen's large ring carries that), at Default and at Large.
TEST_F(HomeViews, TheStillBuildingCardsRingIsSmallAndThin)
{
    library();
    ListenProgress progress;
    progress.phase = ListenProgress::Phase::Heavy;
    progress.library = 120;
    progress.heavyTotal = 80;
    progress.heavyDone = 60;
    test::fake(app->listener()).shownProgress = progress;
    for (const double scale : {1.0, 1.2}) {
        SCOPED_TRACE(scale);
        useScale(scale);
        StillBuildingCard card(*app, {});
        card.resize(900, card.sizeHint().height());
        card.show();
        auto *ring = card.findChild<BuildRing *>();
        ASSERT_TRUE(ring);
        // The line's thickness is measured below at the right end of the middle row, a quarter of
        // the way round the ring. The arc has to reach beyond that, or there would be no accent
        // pixels to count.
        ASSERT_GT(ring->shownFraction(), 0.3) << "the arc reaches past the ring's right side";
        // 44 points at Default and 52.8, rounded to 53, at Large.
        const int side = int(std::lround(44 * scale));
        EXPECT_EQ(ring->size(), QSize(side, side));
        EXPECT_FALSE(ring->findChild<PixelHeading *>()) << "no percentage over the small ring";
        test::savePicture(test::render(&card), QStringLiteral("still-building-card-%1.png").arg(scale));
        // Across the middle row from the right edge in: the accent arc's line.
        const QImage picture = test::render(ring);
        const double dpr = picture.devicePixelRatio();
        const QColor accent = Tint::shared().accentColour().in(ring);
        const int y = picture.height() / 2;
        int line = 0;
        // The scan stops at the middle, so it crosses the line once and not again on the left. The
        // wide colour tolerance of 40 takes in softened edge pixels, and the 1.5 points allowed
        // below make up for their number varying. The line should come to 5 points at scale 1 and
        // 6 at 1.2.
        for (int x = picture.width() - 1; x >= picture.width() / 2; --x)
            line += test::near(picture.pixelColor(x, y), accent, 40) ? 1 : 0;
        EXPECT_NEAR(line / dpr, 5 * scale, 1.5) << "the ring's line";
    }
}

TEST_F(HomeViews, PicturesOfThePageShowItsParts)
{
    library();
    for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.2}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark ? "dark" : "light").arg(scale).toStdString());
            AppAppearance::shared().apply(dark);
            useScale(scale);
            // The page of the round before goes first, and a new one is built under the appearance
            // and scale just set, so each picture shows a page made entirely in that look.
            views.clear();
            HomeView &page = home(int(1500 * scale));
            page.resize(int(1500 * scale), int(1300 * scale));
            QCoreApplication::processEvents();
            // The widget inside the scroll area is drawn, not the area itself, so the picture
            // holds the whole page and not just the part in view.
            const QImage picture = test::render(page.scrollArea()->widget());
            test::savePicture(picture, QStringLiteral("home-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            const QColor accent = Tint::shared().accentColour().resolve(dark);
            EXPECT_GT(test::countNear(picture, accent, 8), 200) << "accent heading pixels";
            const QColor cover = songColour(app->songsPage().songColour(page.pickUpCard()->songID()));
            // The expected area grows with the square of the scale: 10000 pixels at 1.0 and 14400
            // at 1.2.
            EXPECT_GT(test::countNear(picture, cover, 4), int(10000 * scale * scale)) << "the pick-up cover";
            EXPECT_GT(test::countNear(picture, Theme::ink.resolve(dark), 8), 2000) << "outlines and ink";
            EXPECT_EQ(page.latestRows().size(), 5);
            EXPECT_EQ(page.tiles().size(), 3);
        }
    // The pages were built over the model that the next line replaces, so they have to be gone
    // before it is destroyed.
    views.clear();
    app = std::make_unique<AppModel>(clock, Defaults::shared(), library_.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    HomeView &empty = home(1200);
    const QImage picture = test::render(empty.emptyCard());
    test::savePicture(picture, QStringLiteral("home-empty-light-1.png"));
    EXPECT_GT(test::countNear(picture, Theme::ink.resolve(false), 8), 500) << "the empty card's border";
}

TEST_F(HomeViews, TheButtonsAndTilesGoWhereTheySay)
{
    library();
    HomeView &page = home();
    QTest::mouseClick(page.tiles()[0], Qt::LeftButton);
    EXPECT_EQ(app->songs().selectedSongID(), SongsModel::looseIdeasID());
    // Back to Home with the song page closed, so that the last check can only hold if the new-song
    // button opens the page itself.
    app->setShowingSongPage(false);
    app->navigation().showTab(AppTab::home);
    const qsizetype songs = app->songs().state().songs.size();
    QTest::mouseClick(page.newSongButton(), Qt::LeftButton);
    EXPECT_EQ(app->songs().state().songs.size(), songs + 1);
    EXPECT_TRUE(app->showingSongPage());
}

TEST_F(HomeViews, AVeryLongSongNameStaysOnOneLine)
{
    library();
    app->songs().renameSong(songID("Drift"), QString(10'000, QLatin1Char('o')));
    PickUpCard card(*app, songID("Drift"), homeHost);
    card.resize(900, card.heightForWidth(900));
    card.show();
    // The card keeps the full name and limits just how it is drawn. Ten thousand letters wrapped
    // at a width of 900 would need far more than the 400 of height allowed below.
    EXPECT_EQ(card.shownName().size(), 10'000);
    EXPECT_LT(card.heightForWidth(900), 400) << "the name does not wrap";
}

TEST_F(HomeViews, AddFilesANewMemoIntoTheSongItSoundsLikeAsOneUndoableStep)
{
    library();
    Connection sounds;
    sounds.id = QStringLiteral("c1");
    sounds.kind = Connection::memoToSong;
    sounds.memoA = QStringLiteral("n1");
    // The "c1" here is the memo id of Coda's take. The connection's own id above happens to be the
    // same text but names something else.
    sounds.memoB = QStringLiteral("c1"); // the song's take it sounds like, as the finder names it
    sounds.songB = songID("Coda");
    ConnectionsFile file;
    file.connections = {sounds};
    // The connections are in place and marked ready before the page is built, so the row already
    // offers its song when it is first read.
    app->relations().setConnectionsFile(file);
    app->relations().setConnectionsReady(true);
    HomeView &page = home();
    NewSinceRow *row = nullptr;
    for (NewSinceRow *r : page.newSinceCard()->rows())
        if (r->memo().id == "n1")
            row = r;
    ASSERT_TRUE(row);
    EXPECT_EQ(row->whereText(), "Not in a song yet. Sounds like Coda? Add it.");
    ASSERT_FALSE(row->addButton()->isHidden());
    EXPECT_EQ(row->addButton()->accessibleName(), "Add to Coda");
    EXPECT_EQ(row->addButton()->toolTip(), "Move it into Coda");
    QTest::mouseClick(row->addButton(), Qt::LeftButton);
    EXPECT_EQ(app->songs().songByMemo().value("n1").first, songID("Coda"));
    page.refresh();
    // The same `row` pointer is read again, so the card has to keep its row widgets across a
    // refresh even when a memo's place changes.
    EXPECT_EQ(row->whereText(), "Went into Coda.");
    EXPECT_TRUE(row->addButton()->isHidden());
    EXPECT_EQ(page.newSinceCard()->summary(), "2 new memos. 1 already went into its song.");
    ASSERT_TRUE(app->songs().canUndo());
    app->songs().undo();
    // Coda started with c1 alone, so a count of 1 means n1 has left it again. The look-up is
    // checked separately because it has to follow the undo too.
    EXPECT_EQ(app->songs().memosOfSong(songID("Coda")).size(), 1) << "one undo puts it back";
    EXPECT_FALSE(app->songs().songByMemo().contains("n1")) << "and the memo-to-song look-up says so";
}

TEST_F(HomeViews, TheWaitingLineStandsWhileMemosWaitAndItsCloseHidesItUntilFiveMore)
{
    library(8);
    waitingHost.words = QStringLiteral("%1 waiting");
    app->arrivals().setArrivals({"x0", "x1"});
    HomeView &page = home(1400, &waitingHost);
    WaitingLine *line = page.waitingLine();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->line(), "2 waiting");

    QTest::mouseClick(line->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(line->isVisible()) << "hidden by its close";
    const WaitingLineHide kept = WaitingLineHide::read(Defaults::shared());
    // Closing stores the number waiting and the moment, in seconds as a double, made from the
    // clock's milliseconds. The line's return is judged against these two values.
    EXPECT_EQ(kept.count, 2);
    EXPECT_EQ(kept.at, double(clock.now().toMSecsSinceEpoch()) / 1000);

    // No refresh is called here. The page has to follow the change in arrivals by itself once
    // events have run, and only then is the visibility read.
    const auto waitOn = [&](const QSet<QString> &ids) {
        app->arrivals().setArrivals(ids);
        QCoreApplication::processEvents();
        return line->isVisible();
    };
    // The close was stored at 2 waiting. Six is 4 more and stays hidden, while seven is 5 more and
    // shows the line.
    EXPECT_FALSE(waitOn({"x0", "x1", "x2", "x3", "x4", "x5"})) << "four more are not enough";
    EXPECT_TRUE(waitOn({"x0", "x1", "x2", "x3", "x4", "x5", "x6"})) << "five more bring it back";
    EXPECT_EQ(line->line(), "7 waiting");
    // Falling back to 2 hides the line again, so its return at seven did not wipe the stored
    // close. Three waiting after the week is just 1 more than 2, so there it is the time that
    // brings the line back, not the count.
    EXPECT_FALSE(waitOn({"x0", "x1"}));
    clock.advance(qint64(WaitingLineHide::kWeekSeconds * 1000));
    EXPECT_TRUE(waitOn({"x0", "x1", "x3"})) << "a week on it stands again";

    // "Sort them" files the waiting memos; with none left the line takes no room.
    QTest::mouseClick(line->sortButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(app->arrivals().arrivals().isEmpty());
    EXPECT_FALSE(line->isVisible());
}

TEST_F(HomeViews, ComingOnScreenListsTheLatestMemosAndAsksForTheConnectionsNudge)
{
    library();
    HomeView &page = home();
    QStringList latest;
    for (CompactMemoRow *row : page.latestRows())
        latest.append(row->memo().id);
    ASSERT_EQ(latest.size(), 5);
    EXPECT_EQ(MemoTicks::of(*app).listOnScreen(), latest);
    // Another list wrote its own while Home was away; Home writes its own again on coming back.
    page.hide();
    // Overwriting the list while the page is hidden makes the next check meaningful: `latest` can
    // only be there again if showing the page wrote it.
    MemoTicks::of(*app).setListOnScreen({"c1"});
    page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(MemoTicks::of(*app).listOnScreen(), latest);

    // With a connection found and the first listen done, coming on screen starts the nudge's wait.
    Connection found;
    found.kind = Connection::memoToMemo;
    found.memoA = QStringLiteral("n1");
    found.memoB = QStringLiteral("n2");
    found.origin = Connection::lyric;
    found.id = Connection::makeID(found.kind, found.memoA, found.memoB);
    ConnectionsFile file;
    file.connections = {found};
    app->relations().setConnectionsFile(file);
    Defaults::shared().setValue(QStringLiteral("firstListenFinished"), true);
    // The page is already on screen when the connection and the default are set, and that alone
    // starts no timer. It takes the hide and show below.
    EXPECT_FALSE(app->cornerCards().nudgeTimer());
    page.hide();
    page.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(app->cornerCards().nudgeTimer()) << "coming on screen asks for the nudge";
    clock.advance(30'000);
    const CornerCard nudge{CornerCard::Kind::connections, 1};
    // After the 30 seconds the nudge may be the card on show or may be waiting its turn behind
    // another, and either counts.
    EXPECT_TRUE(app->cornerCards().cornerCard() == nudge || app->cornerCards().cornerCardWaiting() == nudge);
    // The defaults are shared between tests, so both keys are removed. The second is not written
    // by this test itself; removing it covers a nudge recorded along the way.
    Defaults::shared().remove(QStringLiteral("firstListenFinished"));
    Defaults::shared().remove(QStringLiteral("connectionsNudged"));
}

TEST_F(HomeViews, AClosestCardThatComesOrGoesFadesWhileTheOthersStay)
{
    library();
    HomeView &page = home();
    const QList<SongCard *> before = page.closestCards();
    ASSERT_GE(before.size(), 2);
    // Picking one of the closest songs to pick up takes it out of the grid and brings in the next.
    const QUuid wasPickUp = page.pickUpCard()->songID();
    const QUuid leaving = before.first()->songID();
    // The two songs change places: the picked one leaves the grid for the pick-up card, and the
    // song that was there takes up the free place, so the grid keeps its number of cards.
    app->finish().pickUpStore().pick(leaving);
    QCoreApplication::processEvents();
    const QList<SongCard *> after = page.closestCards();
    QList<QUuid> ids;
    for (SongCard *card : after)
        ids.append(card->songID());
    EXPECT_FALSE(ids.contains(leaving));
    EXPECT_TRUE(ids.contains(wasPickUp)) << "the song that was on the card comes into the grid";
    for (SongCard *card : after) {
        if (card->songID() == wasPickUp)
            EXPECT_LT(wholeFade(card), 1) << "the newcomer fades in";
        else
            EXPECT_TRUE(before.contains(card) && wholeFade(card) == 1) << "a card that stays is not made again";
    }
    ASSERT_EQ(page.leavingClosestCards().size(), 1) << "the one that went fades out where it stood";
    // A QPointer turns null when its object is deleted, so the wait below ends on the widget's
    // destruction and not merely on its being hidden.
    QPointer<QWidget> gone = page.leavingClosestCards().first();
    EXPECT_TRUE(gone->isVisible());
    EXPECT_TRUE(test::eventually([&] { return !gone; })) << "and is gone after its fade";
    for (SongCard *card : page.closestCards())
        EXPECT_EQ(wholeFade(card), 1);
}

// A refresh that keeps the closest songs shows their cards refreshed in the same turn: a frame
// drawn right after it has the waveforms just read for their art, not the art without them.
TEST_F(HomeViews, ClosestCardsThatStayShowTheirWaveformsInTheRefreshThatReadThem)
{
    library();
    HomeView &page = home();
    const QList<SongCard *> cards = page.closestCards();
    ASSERT_FALSE(cards.isEmpty());
    const std::vector<float> kept(kOverviewValues, 0.7f);
    for (SongCard *card : cards) {
        // Starting without levels is what gives the last check its meaning: any levels found there
        // came from the files written in this loop.
        ASSERT_TRUE(card->waveform()->levels().empty()) << "nothing kept for its best take yet";
        const std::optional<Memo> take = app->songsPage().bestTake(card->songID());
        ASSERT_TRUE(take);
        writeWaveformFile(kept, take->id);
    }
    // No events are run between this refresh and the checks, so a card that put off its update to
    // a later turn of the event loop would still have empty levels.
    page.refresh();
    EXPECT_EQ(page.closestCards(), cards) << "the same cards stay";
    for (SongCard *card : cards)
        EXPECT_FALSE(card->waveform()->levels().empty()) << card->shownName().toStdString();
}

TEST_F(HomeViews, PicturesOfTheWaitingLineShowItsCardAndControls)
{
    // The two extra memos are the "x0" and "x1" set as arrivals in each round.
    library(2);
    for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.2}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark ? "dark" : "light").arg(scale).toStdString());
            AppAppearance::shared().apply(dark);
            useScale(scale);
            views.clear();
            app->arrivals().setArrivals({"x0", "x1"});
            waitingHost.words = QStringLiteral("%1 memos are waiting.");
            HomeView &page = home(int(1500 * scale), &waitingHost);
            WaitingLine *line = page.waitingLine();
            ASSERT_TRUE(line->isVisible());
            const QImage picture = test::render(line);
            test::savePicture(picture, QStringLiteral("home-waiting-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            const int width = picture.width();
            // The wash has to fill at least as many pixels as 20 full rows of the picture, or 24
            // at the larger scale, which tells a filled card from stray pixels of a similar
            // colour.
            EXPECT_GT(test::countNear(picture, Tint::shared().washColour().resolve(dark), 6), width * int(20 * scale))
                << "the wash card";
            EXPECT_GT(test::countNear(picture, Theme::ink.resolve(dark), 8), 2 * width) << "its outline and words";
            EXPECT_GT(line->sortButton()->width(), 0);
            EXPECT_TRUE(line->closeButton()->isVisible());
            EXPECT_EQ(line->closeButton()->accessibleName(), "Close");
        }
}

} // namespace
} // namespace vellory::testing
