// How the lists, cards, bars and the memo screen come and go in the running app, driven by
// the user's keys and clicks: each change read as it starts (which view fades, in or out, and
// for how long), once with motion and once with the desktop asking for less, when every one of
// them is drawn at once.
#include "held_listener.h"
#include "songwriters_road.h"

#include "model/memolist/memo_list_model.h"
#include "platform/desktop_settings.h"
#include "support/fade_recorder.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/home/home_view.h"
#include "ui/home/pick_up_card.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/songs/song_card.h"
#include "ui/songpage/page_stack.h"
#include "ui/songpage/songs_screen.h"
#include "ui/songs/songs_grid_page.h"
#include "ui/connections/sounds_page.h"
#include "ui/home/corner_card_host.h"
#include "ui/import/import_sheet.h"
#include "ui/memos/listening_pill.h"
#include "ui/shelves/drag_shelf.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/windows/windows_model.h"
#include "model/windows/drag_shelf_state.h"
#include "ui/design/motion/motion.h"
#include "model/navigation/navigation_model.h"
#include "model/connections/connections_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/tour/tour_state.h"
#include "ui/connections/connection_card.h"
#include "ui/design/controls/brand_button.h"
#include "ui/connections/connections_page.h"
#include "ui/panels/detail_panel.h"
#include "ui/songpage/song_detail.h"
#include "ui/songs/song_page_controls.h"
#include "ui/tour/tour_card.h"
#include "ui/tour/tour_overlay.h"
#include "ui/wrapped/wrapped_cards.h"
#include "ui/wrapped/wrapped_page.h"

#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QMoveEvent>
#include <QWindow>
#include <QTemporaryDir>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <functional>

namespace vellory::testing {
namespace main_road_motion_test {

// With less motion asked for by the desktop, or not.
class MainRoadMotion : public SongwritersRoad, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SongwritersRoad::SetUp();
        auto reader = std::make_unique<FixedSettingsReader>();
        desktop = reader.get();
        desktop->setReducedMotion(GetParam());
        DesktopSettings::shared().setReader(std::move(reader));
    }
    void TearDown() override
    {
        SongwritersRoad::TearDown();
        DesktopSettings::shared().setReader(nullptr);
    }

    AllMemosView *allPage() const { return qobject_cast<AllMemosView *>(root()->currentPage()); }
    MemoCard *anyCard() const
    {
        AllMemosView *page = allPage();
        const QList<MemoCard *> cards = page ? page->list()->builtCards() : QList<MemoCard *>();
        return cards.isEmpty() ? nullptr : cards.first();
    }
    void typeSearch(const QString &text)
    {
        QLineEdit *field = allPage()->searchField();
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(field, text);
    }

    FixedSettingsReader *desktop = nullptr; // owned by DesktopSettings
    test::FadeRecorder fades;
};

// The widths a widget is given, in order.
class ResizeRecorder : public QObject
{
public:
    explicit ResizeRecorder(QWidget *widget) { widget->installEventFilter(this); }
    std::vector<int> widths;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            widths.push_back(static_cast<QResizeEvent *>(event)->size().width());
        return false;
    }
};

// A view that comes or goes with a change, and how long its fade runs with motion and with
// less motion (0: at once).
struct Seen
{
    QString of;
    bool in;
    int ms;
    int lessMs = 0;
};

// One change a user makes and the views that come or go with it.
struct Change
{
    const char *what;
    std::function<void()> make;
    std::function<bool()> done;
    std::vector<Seen> seen;
};

// Each view of the change faded, for as long as it should, or came or went at once.
void expectFades(const test::FadeRecorder &fades, const std::vector<Seen> &seen, bool less)
{
    for (const Seen &view : seen) {
        SCOPED_TRACE((view.of + (view.in ? QStringLiteral(" in") : QStringLiteral(" out"))).toStdString());
        const std::optional<int> ms = fades.lengthOf(view.of, view.in);
        const int wanted = less ? view.lessMs : view.ms;
        if (wanted == 0)
            EXPECT_FALSE(ms) << "at once, yet a fade of " << ms.value_or(0) << " ms";
        else
            EXPECT_EQ(ms, std::optional<int>(wanted)) << (ms ? "another length" : "no fade");
    }
}

TEST_P(MainRoadMotion, ListsBarsAndTheMemoScreenComeAndGoAsTheyShould)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    const int total = int(app->songs().allMemos().size());
    ASSERT_TRUE(test::eventually([&] { return allPage()->list()->builtCards().size() == total; }));
    QString picked;
    const auto builtCards = [&] { return int(allPage()->list()->builtCards().size()); };
    const auto tickPicked = [&] {
        MemoCard *card = allPage()->list()->cardFor(picked);
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton, Qt::ControlModifier, QPoint(card->width() / 2, card->height() / 2 - 2));
    };
    // A click picks the memo's card; Return opens it full-window.
    const auto pickPicked = [&] {
        MemoCard *card = allPage()->list()->cardFor(picked);
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
    };
    const auto openPicked = [&] {
        ASSERT_NO_FATAL_FAILURE(pickPicked());
        QTest::keyClick(allPage()->list(), Qt::Key_Return);
    };
    QWidget *selectionBar = root()->layer(QStringLiteral("SelectionBar"));
    QWidget *toast = root()->layer(QStringLiteral("ToastView"));
    const std::vector<Change> changes{
        {"a search leaves memos out of the All list: their cards fade out",
         [&] { typeSearch(QStringLiteral("Night")); }, [&] { return builtCards() == 2; }, {{QStringLiteral("leavingCard"), false, 250}}},
        {"clearing it brings them back: their cards fade in",
         [&] { typeSearch(QString()); }, [&] { return builtCards() == total; }, {{QStringLiteral("vellory::MemoCard"), true, 250}}},
        {"ticking a memo brings the selection bar up",
         [&] {
             picked = anyCard()->memo().id;
             tickPicked();
         },
         [&] { return selectionBar->isVisible(); }, {{QStringLiteral("SelectionBar"), true, 160}}},
        {"taking the tick off takes it down",
         [&] { tickPicked(); }, [&] { return !selectionBar->isVisible(); }, {{QStringLiteral("SelectionBar"), false, 160}}},
        {"Space on a picked memo plays it and the playback bar comes up",
         [&] {
             ASSERT_NO_FATAL_FAILURE(pickPicked());
             QTest::keyClick(allPage()->list(), Qt::Key_Space);
         },
         [&] { QWidget *bar = root()->layer(QStringLiteral("PlaybackBar")); return bar && bar->isVisible(); },
         {{QStringLiteral("PlaybackBar"), true, 150}}},
        {"Return opens the memo screen",
         [&] { openPicked(); }, [&] { return root()->memoScreenUp(); },
         {{QStringLiteral("BigPlayerView"), true, 200},
          {QStringLiteral("PlaybackBar"), false, 200},
          // Its one-time hint comes up (only fading with less motion, for as long).
          {QStringLiteral("vellory::MemoHintPill"), true, 200, 200}}},
        {"Escape closes it with its fade",
         [&] { QTest::keyClick(window(), Qt::Key_Escape); }, [&] { return !root()->memoScreenUp(); },
         {{QStringLiteral("BigPlayerView"), false, 200}, {QStringLiteral("PlaybackBar"), true, 200}}},
        {"choosing its own page's tab over it leaves it at once",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openPicked());
             ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); }));
             QTest::mouseClick(button(root()->topBar(), QStringLiteral("All")), Qt::LeftButton);
         },
         [&] { return !root()->memoScreenUp(); },
         {{QStringLiteral("BigPlayerView"), false, 0}, {QStringLiteral("PlaybackBar"), true, 0}}},
        {"a tab clicked over it cuts it away at once",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openPicked());
             ASSERT_TRUE(test::eventually([&] { return root()->memoScreenUp(); }));
             QTest::mouseClick(button(root()->topBar(), QStringLiteral("Songs")), Qt::LeftButton);
         },
         [&] { return !root()->memoScreenUp(); },
         {{QStringLiteral("BigPlayerView"), false, 0}, {QStringLiteral("PlaybackBar"), true, 0}}},
        {"removing a ticked memo tells so in the toast",
         [&] {
             QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
             ASSERT_TRUE(test::eventually([&] { return allPage() && allPage()->isVisible() && allPage()->list()->cardFor(picked); }));
             ASSERT_NO_FATAL_FAILURE(tickPicked());
             QTest::keyClick(allPage()->list(), Qt::Key_Backspace, Qt::ControlModifier);
             QDialog *ask = nullptr;
             ASSERT_TRUE(test::eventually([&] { return (ask = sheet(QStringLiteral("RemoveConfirmSheet"))) != nullptr; }));
             QTest::keyClick(ask->findChild<RemoveConfirmSheet *>(), Qt::Key_Return);
         },
         [&] { return toast->isVisible() && button(toast, QStringLiteral("Undo")); }, {{QStringLiteral("ToastView"), true, 200}}},
        {"its Undo brings the memo back and the toast goes",
         [&] {
             ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RemoveConfirmSheet")); }));
             click(toast, QStringLiteral("Undo"));
         },
         [&] { return !toast->isVisible() && allPage()->list()->cardFor(picked); }, {{QStringLiteral("ToastView"), false, 200}}},
    };

    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        fades.clear();
        ASSERT_NO_FATAL_FAILURE(change.make());
        ASSERT_TRUE(test::eventually(change.done));
        expectFades(fades, change.seen, GetParam());
    }
}

// On Home, choosing another song to pick up takes that song out of the closest songs and brings
// in the one that was on the card: one card fades out where it stood and one fades in.
TEST_P(MainRoadMotion, HomesClosestSongCardsComeAndGoAsTheyShould)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    expectInsideOn(QStringLiteral("HomeView"));
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home);
    ASSERT_TRUE(test::eventually([&] { return home->pickUpCard() && home->pickUpCard()->isVisible() && !home->closestCards().isEmpty(); }));
    const QUuid offered = home->pickUpCard()->songID();
    const auto closest = [&] {
        QList<QUuid> ids;
        for (SongCard *card : home->closestCards())
            ids.append(card->songID());
        return ids;
    };
    QUuid chosen;
    const std::vector<Change> changes{
        {"another song picked up: its closest card goes and the one on the card comes",
         [&] {
             QTest::mouseClick(home->pickUpCard()->moreButton(), Qt::LeftButton);
             ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
             BrandMenuController *menu = BrandMenuController::current();
             chosen = home->closestCards().first()->songID();
             const QString name = chosen == SongsModel::looseIdeasID() ? QStringLiteral("Loose ideas") : app->songs().songName(chosen);
             const std::optional<int> index = menu->indexOfTitle(name, false);
             ASSERT_TRUE(index);
             const std::optional<QRectF> row = menu->rowFrame(*index, false);
             ASSERT_TRUE(row);
             QWidget *panel = menu->rootPanel();
             QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
         },
         [&] { return home->pickUpCard()->songID() == chosen && closest().contains(offered) && !closest().contains(chosen); },
         {{QStringLiteral("vellory::SongCard"), false, 250}, {QStringLiteral("vellory::SongCard"), true, 250}}},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        fades.clear();
        ASSERT_NO_FATAL_FAILURE(change.make());
        ASSERT_TRUE(test::eventually(change.done));
        expectFades(fades, change.seen, GetParam());
    }
    // Once through, no leaving card is left over the page.
    EXPECT_TRUE(test::eventually([&] { return home->leavingClosestCards().isEmpty(); }));
}

// On the Songs page, a song broken up from its card's menu takes its card off the grid, fading
// out where it stood; Undo on the card that tells of it brings the song back, its card fading in.
TEST_P(MainRoadMotion, TheSongsGridsCardsComeAndGoAsTheyShould)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    auto *page = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(page && page->isVisible());
    const int songs = int(app->songs().state().songs.size());
    ASSERT_GE(songs, 2);
    const auto shownCards = [&] {
        int n = 0;
        for (SongCard *card : page->grid()->cardsInOrder())
            n += card->isVisible() ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(test::eventually([&] { return shownCards() == songs; }));
    QUuid broken;
    QWidget *undo = nullptr;
    const std::vector<Change> changes{
        {"a song broken up leaves the grid: its card fades out",
         [&] {
             SongCard *card = page->grid()->cardsInOrder().value(0);
             ASSERT_TRUE(card);
             broken = card->songID();
             QTest::mouseClick(card, Qt::RightButton, {}, card->cardRect().center().toPoint());
             ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
             BrandMenuController *menu = BrandMenuController::current();
             const std::optional<int> index = menu->indexOfTitle(QStringLiteral("Break up song"), false);
             ASSERT_TRUE(index);
             const std::optional<QRectF> row = menu->rowFrame(*index, false);
             ASSERT_TRUE(row);
             QWidget *panel = menu->rootPanel();
             QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
         },
         [&] { return shownCards() == songs - 1; }, {{QStringLiteral("leavingSongCard"), false, 250}}},
        {"Undo brings it back: its card fades in",
         [&] {
             ASSERT_TRUE(test::eventually([&] { return (undo = button(window(), QStringLiteral("Undo"))) != nullptr; }));
             QTest::mouseClick(undo, Qt::LeftButton);
         },
         [&] { return shownCards() == songs && page->grid()->cards().contains(broken); },
         {{QStringLiteral("songsGridCard"), true, 250}}},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        fades.clear();
        ASSERT_NO_FATAL_FAILURE(change.make());
        ASSERT_TRUE(test::eventually(change.done));
        expectFades(fades, change.seen, GetParam());
    }
    // Once through, no picture of a card is left over the grid.
    EXPECT_TRUE(test::eventually([&] { return !page->grid()->findChild<QWidget *>(QStringLiteral("leavingSongCard")); }));
}

// A memo's details beside the All page, opened with Ctrl+I and closed by the panel's Close: it
// comes in on a quick spring and goes on a short ease-out; with less motion it only fades,
// quickly, both ways.
TEST_P(MainRoadMotion, TheDetailPanelComesAndGoesAsItShould)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    ASSERT_NO_FATAL_FAILURE(resizeWindow(1280, 820));
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    ASSERT_TRUE(test::eventually([&] { return anyCard() && anyCard()->isVisible(); }));
    const auto side = [&] { return root()->findChild<QWidget *>(QStringLiteral("SidePanel")); };
    auto *screen = root()->findChild<SongsScreen *>();
    ASSERT_TRUE(screen);
    auto *pages = screen->findChild<PageStack *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(pages);
    // The pages' widths while the panel moves: the main area narrows and widens with it.
    ResizeRecorder widths(pages);
    const int full = pages->width();
    const int room = int(std::lround(SongsScreen::panelWidth * interfaceScale()));
    const auto widthsBetween = [&] {
        return int(std::count_if(widths.widths.begin(), widths.widths.end(),
                                 [&](int w) { return w > full - room && w < full; }));
    };
    const std::vector<Change> changes{
        {"Ctrl+I opens the picked memo's details beside the page",
         [&] {
             MemoCard *card = anyCard();
             QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2 - 2));
             ASSERT_TRUE(test::eventually([&] { return app->songs().selectedMemoIDs().size() == 1; }));
             QTest::keyClick(window(), Qt::Key_I, Qt::ControlModifier);
         },
         [&] { return side() && side()->isVisible() && wholeFade(side()) == 1.0; },
         {{QStringLiteral("SidePanel"), true, 400, 120}}},
        {"its Close takes it away",
         [&] { click(side(), QStringLiteral("Close")); },
         [&] { return !side(); }, {{QStringLiteral("SidePanel"), false, 180, 120}}},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        fades.clear();
        widths.widths.clear();
        ASSERT_NO_FATAL_FAILURE(change.make());
        ASSERT_TRUE(test::eventually(change.done));
        expectFades(fades, change.seen, GetParam());
        EXPECT_GT(widthsBetween(), 0) << "the pages took the panel's room at once";
    }
    EXPECT_EQ(pages->width(), full);
}

// Home's corner cards, the listening pill and Sounds' label cards
// Inside a first build of a few memos, the user brings in a folder of more: while they are
// listened to the top bar's pill comes; when the listen ends, with Sounds on screen, the card
// of a sound heard only in the new memos comes, and so does the done card in the corner (the
// library now holds more than nineteen memos); the pill goes once the listen rests, and the done
// card's "Show me" takes it away.
TEST_P(MainRoadMotion, WhatAListenBringsComesAndGoesAsItShould)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    QTemporaryDir brought;
    constexpr int kBrought = 16;
    for (int n = 0; n < kBrought; ++n) {
        ProgressionSpec idea;
        idea.key = KeySpec{n % 12, n >= 12};
        idea.timbre = n % 2 ? Timbre::Guitar : Timbre::Piano;
        idea.repeats = 1;
        idea.seed = 100 + n; // none a copy of a memo already in
        ASSERT_TRUE(writeProgression(brought.filePath(QStringLiteral("Idea %1.wav").arg(n + 1)), idea));
    }
    HeldListener *edge = nullptr;
    ASSERT_NO_FATAL_FAILURE(launchHearing(std::make_unique<HeldListener>(), &edge));
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000));
    // The first memos all sound of guitar.
    QMap<QString, QStringList> guitar;
    for (const Memo &memo : app->songs().allMemos())
        guitar.insert(memo.id, {QStringLiteral("Guitar")});
    edge->finishHeavy(guitar);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 5000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    edge->rest();
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    auto *pill = root()->topBar()->findChild<ListeningPill *>();
    ASSERT_TRUE(pill);
    ASSERT_TRUE(test::eventually([&] { return !pill->isVisible(); })) << "the pill rests with the listen";

    click(root()->topBar(), QStringLiteral("Sounds"));
    expectInsideOn(QStringLiteral("SoundsPage"));
    if (QWidget *gotIt = button(window(), QStringLiteral("Got it")))
        QTest::mouseClick(gotIt, Qt::LeftButton); // the page's one-time intro
    auto *sounds = root()->currentPage()->findChild<HeardView *>();
    if (!sounds)
        sounds = qobject_cast<HeardView *>(root()->currentPage());
    ASSERT_TRUE(sounds);
    const auto cardOf = [&](const QString &label) {
        for (LabelCard *card : sounds->cards())
            if (card->item().label == label && card->isVisible())
                return card;
        return static_cast<LabelCard *>(nullptr);
    };
    ASSERT_TRUE(test::eventually([&] { return cardOf(QStringLiteral("Guitar")) && !app->navigation().introUp(); }));
    auto *corner = root()->findChild<CornerCardHost *>();
    ASSERT_TRUE(corner);
    const int before = int(app->songs().allMemos().size());
    ImportSheet::setPicker([&](bool, const QString &, const QString &) { return QStringList{brought.path()}; });
    const QString importing = QStringLiteral("ImportSheet");
    const std::vector<Change> changes{
        {"memos brought in are listened to: the listening pill comes",
         [&] {
             click(root()->topBar(), QStringLiteral("Import"));
             ASSERT_TRUE(test::eventually([&] { return sheet(importing); }));
             click(sheet(importing), QStringLiteral("A folder"));
             ASSERT_TRUE(test::eventually([&] { return button(sheet(importing), QStringLiteral("Bring them in")); }, 10'000));
             click(sheet(importing), QStringLiteral("Bring them in"));
             ASSERT_TRUE(test::eventually([&] { return !sheet(importing); }, 10'000));
             ASSERT_TRUE(test::eventually([&] { return int(app->songs().allMemos().size()) == before + kBrought && edge->running; }, 20'000));
             // The toast that tells of them (with its action, it holds the corner) goes in its time.
             ASSERT_TRUE(test::eventually([&] { return !app->cornerCards().toast(); }, 10'000));
             ListenProgress some;
             some.phase = ListenProgress::Phase::Heavy;
             some.done = 3;
             some.total = kBrought;
             some.fraction = 0.2;
             edge->heavyProgress(some);
         },
         [&] { return pill->isVisible(); }, {{pill->objectName(), true, 300}}},
        {"the listen ends with Sounds on screen: a new sound's card comes, and the done card",
         [&] {
             window()->activateWindow();
             QMap<QString, QStringList> piano;
             for (const Memo &memo : app->songs().allMemos())
                 if (!guitar.contains(memo.id))
                     piano.insert(memo.id, {QStringLiteral("Piano")});
             ASSERT_EQ(int(piano.size()), kBrought);
             edge->finishHeavy(piano);
         },
         [&] { return cardOf(QStringLiteral("Piano")) && corner->cardShows() && corner->card() && corner->card()->isVisible(); },
         {{QStringLiteral("LabelCard"), true, 250}, {QStringLiteral("DoneCard"), true, kSoftSpringMs, 120}}},
        {"the listen rests: the pill goes",
         [&] { edge->rest(); }, [&] { return !pill->isVisible(); }, {{pill->objectName(), false, 300}}},
        {"the done card's Show me takes it away",
         [&] { click(corner->card(), QStringLiteral("Show me")); },
         [&] { return !corner->cardShows() && sheet(QStringLiteral("WhatHappenedSheet")); },
         {{QStringLiteral("DoneCard"), false, kSoftSpringMs, 120}}},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        fades.clear();
        ASSERT_NO_FATAL_FAILURE(change.make());
        ASSERT_TRUE(test::eventually(change.done));
        expectFades(fades, change.seen, GetParam());
    }
    ImportSheet::setPicker(nullptr);
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
}

// The drag shelf
// The places a widget is moved to, in order.
class MoveRecorder : public QObject
{
public:
    explicit MoveRecorder(QWidget *widget) { widget->installEventFilter(this); }
    std::vector<int> tops;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            tops.push_back(static_cast<QMoveEvent *>(event)->pos().y());
        return false;
    }
};

// A memo card dragged on All brings the drag shelf up from under the window's bottom edge,
// fading in as it rises (with less motion it stands in its place and only fades, as long);
// the drag's end takes it away the same way. On the tests' platform the toolkit's drag has no
// loop of its own and ends as it starts, so the shelf comes and goes again 0.12 s later.
TEST_P(MainRoadMotion, TheDragShelfComesAndGoesWithADrag)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("AllPage"));
    ASSERT_TRUE(test::eventually([&] { return anyCard() && anyCard()->isVisible(); }));
    auto *shelf = root()->findChild<DragShelf *>();
    ASSERT_TRUE(shelf);
    QWindow *hand = window()->windowHandle();
    const DragShelfState &state = app->windows().dragShelf();
    MoveRecorder moves(shelf);
    bool came = false;
    QObject::connect(&state, &DragShelfState::showingChanged, shelf, [&] { came = came || state.showing(); });
    const std::vector<Change> changes{
        {"a memo card dragged: the shelf comes up",
         [&] {
             MemoCard *card = anyCard();
             const QPoint from = card->mapTo(window(), QPoint(card->width() / 2, card->height() / 2 - 2));
             QTest::mousePress(hand, Qt::LeftButton, {}, from);
             QTest::mouseMove(hand, from + QPoint(0, 12));
             QTest::mouseMove(hand, from + QPoint(0, 40));
         },
         [&] { return came; }, {{QStringLiteral("vellory::DragShelf"), true, 160, 160}}},
        {"the drag's end takes it away",
         [] {}, [&] { return !state.showing() && !shelf->isVisible(); }, {{QStringLiteral("vellory::DragShelf"), false, 160, 160}}},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        fades.clear();
        ASSERT_NO_FATAL_FAILURE(change.make());
        ASSERT_TRUE(test::eventually(change.done));
        expectFades(fades, change.seen, GetParam());
    }
    QTest::mouseRelease(hand, Qt::LeftButton, {}, window()->rect().center());
    // It rose from below its place and sank back there, or with less motion stood in it.
    const int standsAt = shelf->parentWidget()->height() - shelf->height();
    const bool belowItsPlace = std::any_of(moves.tops.begin(), moves.tops.end(), [&](int top) { return top > standsAt; });
    EXPECT_EQ(belowItsPlace, !GetParam()) << (GetParam() ? "it moved with less motion" : "it did not rise");
}


// The tour, the year in review, finish views and connections

// The heights a widget is given, in order.
class HeightRecorder : public QObject
{
public:
    explicit HeightRecorder(QWidget *widget) { widget->installEventFilter(this); }
    std::vector<int> heights;
    int between(int low, int high) const
    {
        return int(std::count_if(heights.begin(), heights.end(), [&](int h) { return h > low && h < high; }));
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            heights.push_back(static_cast<QResizeEvent *>(event)->size().height());
        return false;
    }
};

// A click on the row of the app's own menu that is up now.
void clickMenuRow(const QString &title)
{
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> index = menu->indexOfTitle(title, false);
    ASSERT_TRUE(index) << title.toStdString();
    const std::optional<QRectF> row = menu->rowFrame(*index, false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
}

// The app menu's row, as the user takes it: the window's Menu button, then the row.
void takeMenuRow(QWidget *menuButton, const QString &title)
{
    ASSERT_TRUE(menuButton) << "no Menu button";
    QTest::mouseClick(menuButton, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(clickMenuRow(title));
}

void runChanges(const std::vector<Change> &changes, test::FadeRecorder &fades, bool less)
{
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        fades.clear();
        ASSERT_NO_FATAL_FAILURE(change.make());
        ASSERT_TRUE(test::eventually(change.done));
        expectFades(fades, change.seen, less);
    }
}

// The tour taken from the app menu: its card fades in, and out and in again around each step;
// at the drag stop a faint copy of the memo row slides away as it fades (fades in place with
// less motion), for as long either way.
TEST_P(MainRoadMotion, TheToursCardAndItsGhostComeAndGoAsTheyShould)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    TourState &tour = app->tour();
    auto *overlay = root()->findChild<TourOverlay *>();
    ASSERT_TRUE(overlay);
    const auto next = [&] {
        QWidget *button = overlay->card()->findChild<QWidget *>(QStringLiteral("tour:next"));
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    };
    const auto onStop = [&](qsizetype index) { return tour.running() && tour.shown() && tour.index() == index && overlay->fade() == 1.0; };
    const int runsBefore = tour.ghostRuns;
    const std::vector<Change> changes{
        {"\"Take the tour\" from the app menu brings its first card in",
         [&] {
             // The menu takes no click just after the window came up.
             clock.advance(2000);
             ASSERT_NO_FATAL_FAILURE(takeMenuRow(button(window(), QStringLiteral("Menu")), QStringLiteral("Take the tour")));
         },
         [&] { return onStop(0); }, {{QStringLiteral("tour:card"), true, 180}}},
        {"Next takes the card out and brings it in at the next stop",
         [&] { next(); }, [&] { return onStop(1); },
         {{QStringLiteral("tour:card"), false, 120}, {QStringLiteral("tour:card"), true, 180}}},
        {"Next up to the drag stop: the row's copy goes",
         [&] {
             while (tour.currentStop() != TourState::Stop::drag) {
                 ASSERT_LT(tour.index() + 1, tour.stops().size()) << "a tour with a drag stop";
                 const qsizetype at = tour.index() + 1;
                 ASSERT_NO_FATAL_FAILURE(next());
                 ASSERT_TRUE(test::eventually([&] { return onStop(at); }, 5000)) << "stop " << at;
             }
         },
         [&] { return tour.ghostRuns > runsBefore && overlay->ghostOpacity() < 0.6; },
         {{QStringLiteral("tourGhost"), false, 900, 900}}},
    };
    ASSERT_NO_FATAL_FAILURE(runChanges(changes, fades, GetParam()));
    EXPECT_EQ(tour.ghostSlid, !GetParam()) << "slides away with motion, fades in place without";
    click(overlay->card(), QStringLiteral("Skip tour"));
    EXPECT_TRUE(test::eventually([&] { return !tour.running() && !overlay->isVisible(); }));
}

// A song marked finished from its panel: "Finished." grows from a little smaller while it
// fades in (at once with less motion); marked not finished again, the button is back at once.
TEST_P(MainRoadMotion, TheFinishedHeadingComesInAsItShould)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    ASSERT_NO_FATAL_FAILURE(resizeWindow(kOpenedSize));
    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid);
    SongCard *card = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (card = grid->grid()->cardsInOrder().value(0)) && card->isVisible(); }));
    QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
    SongInfoButton *info = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        auto *page = qobject_cast<SongDetail *>(root()->currentPage());
        return page && (info = page->findChild<SongInfoButton *>()) && info->isVisible();
    }));
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    SongDetailPanel *panel = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        QWidget *side = root()->findChild<QWidget *>(QStringLiteral("SidePanel"));
        return side && (panel = side->findChild<SongDetailPanel *>()) && wholeFade(side) == 1.0;
    }));
    const auto heading = [&]() -> QWidget * {
        QWidget *shown = panel->findChild<QWidget *>(QStringLiteral("FinishedHeading"));
        return shown && shown->isVisible() ? shown : nullptr;
    };
    const std::vector<Change> changes{
        {"\"Mark finished\" shows the song finished",
         [&] { click(panel, QStringLiteral("Mark finished")); }, [&] { return heading() != nullptr; },
         {{QStringLiteral("FinishedHeading"), true, 600}}},
        {"\"Mark not finished\" from its menu brings the button back at once",
         [&] {
             QWidget *shown = heading();
             ASSERT_TRUE(shown);
             QTest::mouseClick(shown, Qt::RightButton, {}, shown->rect().center());
             ASSERT_NO_FATAL_FAILURE(clickMenuRow(QStringLiteral("Mark not finished")));
         },
         [&] { return !heading() && button(panel, QStringLiteral("Mark finished")); },
         {{QStringLiteral("FinishedHeading"), true, 0}, {QStringLiteral("FinishedHeading"), false, 0}}},
    };
    ASSERT_NO_FATAL_FAILURE(runChanges(changes, fades, GetParam()));
}

// A connection answered "Not the same": its card keeps its place a moment telling so, then
// fades and closes up (with less motion it goes at once, after the same moment).
TEST_P(MainRoadMotion, AnAnsweredConnectionsCardLeavesAsItShould)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    Song target;
    ASSERT_NO_FATAL_FAILURE(leaveATakeWaitingToJoin(&target));

    QTest::keyClick(window(), Qt::Key_3, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("ConnectionsPage"));
    if (test::eventually([&] { return button(window(), QStringLiteral("Got it")) != nullptr; }, 2000))
        click(window(), QStringLiteral("Got it"));
    auto *page = root()->currentPage()->findChild<ConnectionsView *>();
    if (!page)
        page = qobject_cast<ConnectionsView *>(root()->currentPage());
    ASSERT_TRUE(page);
    QPointer<ConnectionCard> card;
    ASSERT_TRUE(test::eventually([&] {
        const QList<ConnectionCard *> cards = page->cards();
        return cards.size() == 1 && (card = cards.first())->isVisible() && card->notSameButton() && card->notSameButton()->isVisible();
    }));
    HeightRecorder heights(card);
    int told = 0;
    const std::vector<Change> changes{
        {"\"Not the same\": the card stays, telling so",
         [&] { QTest::mouseClick(card->notSameButton(), Qt::LeftButton); },
         [&] { return card && card->isVisible() && card->leavingCard(); }, {{QStringLiteral("ConnectionCard"), false, 0}}},
        {"a moment later it fades and closes up",
         [&] {
             told = card->height();
             heights.heights.clear();
         },
         [&] { return page->cards().isEmpty(); }, {{QStringLiteral("ConnectionCard"), false, 150}}},
    };
    ASSERT_NO_FATAL_FAILURE(runChanges(changes, fades, GetParam()));
    if (GetParam())
        EXPECT_EQ(heights.between(0, told), 0) << "closed up at once";
    else
        EXPECT_GT(heights.between(0, told), 0) << "closed up at once, yet its motion was wanted";
}

// Over a year of memos, the app menu opens the year in review: a click on the card
// brings the next one in sliding (fading in over the one held under it with less motion), and
// so do choosing another year and a sideways drag.
TEST_P(MainRoadMotion, TheYearInReviewsCardsComeAndGoAsTheyShould)
{
    // Twenty memos and more, one a month back over the last year and more.
    for (int month = 1; month <= 15; ++month)
        memos.add(QStringLiteral("Idea %1").arg(month), month % 2 ? QStringLiteral("summer.wav") : QStringLiteral("night.wav"),
                  std::nullopt, clock.now().addMonths(-month));
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    ASSERT_GE(app->songs().allMemos().size(), 20) << memos.folder.recordings().size() << " recordings";
    // The first build of twenty memos ends on its recap, put away; the app menu's row opens
    // the year in review.
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("WhatHappenedSheet")) != nullptr; }, 5000));
    ASSERT_NO_FATAL_FAILURE(putTheRecapAway());
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    clock.advance(2000);
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(takeMenuRow(button(window(), QStringLiteral("Menu")), QStringLiteral("Your songwriting, wrapped")));
    WrappedPage *review = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = w->isVisible() ? w->findChild<WrappedPage *>() : nullptr; found && found->isVisible())
                review = found;
        return review && review->cards()->cardView()->isVisible();
    }, 5000)) << "the year in review comes up";
    WrappedCards *cards = review->cards();
    WrappedCardView *card = cards->cardView();
    ASSERT_TRUE(review->yearSwitch()) << "a switch between the years";
    const auto chip = [&](const QString &tip) -> QWidget * {
        for (QWidget *w : review->yearSwitch()->findChildren<QWidget *>())
            if (w->isVisible() && w->toolTip() == tip)
                return w;
        return nullptr;
    };
    const QString lastYear = QString::number(clock.now().date().year() - 1);
    const std::vector<Change> changes{
        {"a click on the card brings the next one",
         [&] { QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center()); }, [&] { return cards->index() == 1; },
         {{QStringLiteral("vellory::WrappedCardView"), true, 300, 150}}},
        {"another year chosen brings its card",
         [&] {
             QWidget *year = chip(QStringLiteral("Just ") + lastYear);
             ASSERT_TRUE(year) << lastYear.toStdString();
             QTest::mouseClick(year, Qt::LeftButton);
         },
         [&] { return cards->year() == lastYear.toInt(); }, {{QStringLiteral("vellory::WrappedCardView"), true, 300, 150}}},
        {"a drag to the right brings the card before back",
         [&] {
             const QPoint from = card->rect().center();
             QTest::mousePress(card, Qt::LeftButton, {}, from);
             for (int x = 10; x <= 120; x += 10)
                 QTest::mouseMove(card, from + QPoint(x, 0));
             QTest::mouseRelease(card, Qt::LeftButton, {}, from + QPoint(120, 0));
         },
         [&] { return cards->index() == 0; }, {{QStringLiteral("vellory::WrappedCardView"), true, 300, 150}}},
    };
    ASSERT_NO_FATAL_FAILURE(runChanges(changes, fades, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Motion, MainRoadMotion, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "LessMotion" : "WithMotion"; });

} // namespace main_road_motion_test
} // namespace vellory::testing
