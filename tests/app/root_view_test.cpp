// The root view's layers and its reactions to selection, panel and player changes.
#include "app/root_view.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "app/root_view_watches.h"
#include "app/side_panel_routing.h"
#include "app_under_test.h"
#include "model/finish/finish_model.h"
#include "model/import/import_model.h"
#include "model/windows/windows_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/announce.h"
#include "ui/import/drop_overlay.h"
#include "study/pick_to_finish.h"
#include "ui/finish/pick_to_finish_views.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/controls/plain_whole_button.h"
#include "support/eventually.h"
#include "support/fake_player.h"
#include "platform/clock.h"
#include "songs/song_pages.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/motion/come_and_go.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/cover_fade.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/timeline/playback_bar.h"
#include "platform/desktop_settings.h"

#include <QDialog>
#include <QLayout>
#include <QGraphicsOpacityEffect>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QVariantAnimation>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using Kind = Detail::Kind;

// Nothing in the library is stored under these IDs; they serve where a test needs only two song
// IDs that differ.
const QUuid kSongA = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid kSongB = QUuid::fromString(QStringLiteral("{66666666-2222-3333-4444-555555555555}"));

// Each helper fills the one ID its kind uses and leaves the other empty, so its result can be
// compared whole with the panel that the routing gives.
Detail memoPanel(const char *id) { return {Kind::memo, QString::fromUtf8(id), {}}; }
Detail songPanel(const QUuid &id) { return {Kind::song, {}, id}; }
Detail helpPanel(const QUuid &id) { return {Kind::helpFinish, {}, id}; }

// A shown root view over the real model, launched, then on the main pages at Home with
// three memos in the library.
class RootViewTest : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        withMemos({QStringLiteral("m1"), QStringLiteral("m7"), QStringLiteral("m9")});
    }
    // A dropped file is handled after the drop event has returned. Waiting for that work here, and
    // ending the drop's closing lines, keeps both from running on into the teardown of the app
    // they use.
    void TearDown() override
    {
        EXPECT_TRUE(test::eventually([&] { return !app->importModel().dropRunning(); }));
        finishDropClosingLines();
        AppUnderTest::TearDown();
    }
    // The fixed window size gives the geometry checks the same room each time. Events run once
    // after show(), so the layers are laid out before the app goes to Home.
    RootView &showRoot()
    {
        RootView &root = keep(new RootView(app.get()));
        root.resize(1280, 820);
        root.show();
        QCoreApplication::processEvents();
        onPage(AppTab::home);
        return root;
    }
    // isVisible() is true only while every ancestor is shown too, so the root view must be on
    // screen for this to mean anything. The name must be that of an existing layer, as the result
    // is used unchecked.
    bool shows(const RootView &root, const char *layer) const { return root.layer(QString::fromUtf8(layer))->isVisible(); }
    // The player holds this memo (or none), as playing it would leave it, and reports the
    // change as a player does; the model passes it on to its views.
    void load(const std::optional<QString> &id)
    {
        // Both fields are set before the callback runs, so whoever hears of the change already
        // reads the new state.
        test::fake(app->player()).currentID() = id;
        test::fake(app->player()).loaded() = id.has_value();
        ASSERT_TRUE(test::fake(app->player()).onLoadedChanged) << "the model hears the player's loaded memo";
        test::fake(app->player()).onLoadedChanged();
    }
    // Tick mode goes on before the memos are selected. An empty set leaves the mode alone, which
    // lets a test see whether the root view ends it by itself.
    void tick(const QSet<QString> &ids)
    {
        if (!ids.isEmpty())
            app->memoListArea().setTicking(true);
        app->songs().setSelectedMemoIDs(ids);
    }
};

// Each row gives the open panel, the song just selected and the panel expected after it. Selecting
// never opens a closed panel. A real song replaces a memo or song panel, while Loose ideas, a
// special page or no song closes a song panel. Help to finish stays only for its own song.
TEST(SidePanelRouting, SelectingASong)
{
    const struct
    {
        const char *name;
        std::optional<Detail> panel;
        std::optional<QUuid> song;
        std::optional<Detail> after;
    } cases[] = {
        {"no panel stays closed", std::nullopt, kSongA, std::nullopt},
        {"a memo panel switches to a real song", memoPanel("m1"), kSongA, songPanel(kSongA)},
        {"a song panel follows the song", songPanel(kSongA), kSongB, songPanel(kSongB)},
        {"Loose ideas keeps a memo panel", memoPanel("m1"), SongPages::looseIdeasID(), memoPanel("m1")},
        {"Loose ideas closes a song panel", songPanel(kSongA), SongPages::looseIdeasID(), std::nullopt},
        {"a special page closes a song panel", songPanel(kSongA), SongPages::nothingPageID(), std::nullopt},
        {"no song closes a song panel", songPanel(kSongA), std::nullopt, std::nullopt},
        {"help to finish stays with its song", helpPanel(kSongA), kSongA, helpPanel(kSongA)},
        {"help to finish closes for another song", helpPanel(kSongA), kSongB, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detailAfterSongSelected(c.panel, c.song), c.after) << c.name;
}

// The panel changes only when it is open, is not help to finish, and exactly one memo is selected:
// with m2 alone a panel on song A turns to m2, but with m2 and m3 together a panel on m1 stays.
TEST(SidePanelRouting, SelectingMemos)
{
    const struct
    {
        const char *name;
        std::optional<Detail> panel;
        QSet<QString> memos;
        std::optional<Detail> after;
    } cases[] = {
        {"no panel stays closed", std::nullopt, {QStringLiteral("m2")}, std::nullopt},
        {"one memo shows in the panel", songPanel(kSongA), {QStringLiteral("m2")}, memoPanel("m2")},
        {"the same memo changes nothing", memoPanel("m2"), {QStringLiteral("m2")}, memoPanel("m2")},
        {"two memos change nothing", memoPanel("m1"), {QStringLiteral("m2"), QStringLiteral("m3")}, memoPanel("m1")},
        {"help to finish stays", helpPanel(kSongA), {QStringLiteral("m2")}, helpPanel(kSongA)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detailAfterMemosSelected(c.panel, c.memos), c.after) << c.name;
}

TEST_F(RootViewTest, TheMemoScreenClosesWhenTheSongThePanelOrTheMemoChanges)
{
    RootView &root = showRoot();
    const struct
    {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"another song", [&] { app->songs().setSelectedSongID(kSongB); }},
        {"the side panel opens", [&] { app->setDetail(memoPanel("m1")); }},
        {"the memo unloads", [&] { load(std::nullopt); }},
    };
    for (const auto &c : cases) {
        // Each round starts from the same state: no panel, song A, m1 loaded. It is set up before
        // the memo screen opens, because these are the very changes that close it. Every case then
        // makes a real change: A to B, no panel to m1, or m1 to nothing.
        app->setDetail(std::nullopt);
        app->songs().setSelectedSongID(kSongA);
        load(QStringLiteral("m1"));
        app->setShowingBigPlayer(true);
        EXPECT_TRUE(root.memoScreenUp()) << c.name;
        EXPECT_TRUE(shows(root, "BigPlayerView")) << c.name;
        c.change();
        // No events run between the change and these checks, so both the flag and the layer must
        // follow at once.
        EXPECT_FALSE(app->showingBigPlayer()) << c.name;
        EXPECT_FALSE(shows(root, "BigPlayerView")) << c.name;
    }
}

TEST_F(RootViewTest, SelectionChangesRouteThePanelEndTicksAndCloseTheSongPage)
{
    showRoot();
    // The panel has to be open already, since ticking a memo does not open a closed one.
    app->setDetail(songPanel(kSongA));
    tick({QStringLiteral("m7")});
    EXPECT_EQ(app->detail(), memoPanel("m7"));
    EXPECT_TRUE(app->memoListArea().ticking());
    tick({});
    EXPECT_FALSE(app->memoListArea().ticking()) << "unticking the last memo leaves tick mode";

    // This also shows that unticking left the panel open: had it closed, selecting a song would
    // have kept it closed.
    app->songs().setSelectedSongID(kSongA);
    EXPECT_EQ(app->detail(), songPanel(kSongA));
    app->setShowingSongPage(true);
    app->songs().setSelectedSongID(std::nullopt);
    EXPECT_FALSE(app->showingSongPage()) << "clearing the song closes its page";
    EXPECT_FALSE(app->detail()) << "and its panel";
}

TEST_F(RootViewTest, BarsAndTheToastStandWhereTheStateSays)
{
    RootView &root = showRoot();
    const double s = interfaceScale();
    // The toast space is given before interface scaling, so 84 becomes 105 at a scale of 1.25. It
    // grows from 24 with no bar to 80 above the selection bar and 84 above the playback bar. It is
    // 140 while the memo screen is up and on the first-run screen, where neither bar shows even
    // with a memo loaded and ticked.
    const struct
    {
        const char *name;
        Screen screen;
        std::optional<QString> playing;
        bool bigPlayer;
        bool ticked;
        bool playbackBar, selectionBar;
        int toastSpace;
    } cases[] = {
        {"nothing loaded", Screen::songs, {}, false, false, false, false, 24},
        {"a memo loaded", Screen::songs, QStringLiteral("m1"), false, false, true, false, 84},
        {"the memo screen is up", Screen::songs, QStringLiteral("m1"), true, true, false, false, 140},
        {"ticked memos", Screen::songs, {}, false, true, false, true, 80},
        {"first-run screens show no bars", Screen::welcome, QStringLiteral("m1"), false, true, false, false, 140},
    };
    for (const auto &c : cases) {
        app->setScreen(c.screen);
        load(c.playing);
        app->setShowingBigPlayer(c.bigPlayer);
        tick(c.ticked ? QSet<QString>{QStringLiteral("m9")} : QSet<QString>{});
        // tick() can turn tick mode on but not off, so the mode is set outright here for each row,
        // whatever the row before left behind.
        app->memoListArea().setTicking(c.ticked);
        app->cornerCards().setToast(QStringLiteral("Saved"));
        EXPECT_FALSE(shows(root, "HearBar")) << c.name << ": no song is heard";
        // The playback bar eases in and out with a loaded memo and with the memo screen.
        EXPECT_TRUE(test::eventually([&] { return shows(root, "PlaybackBar") == c.playbackBar; })) << c.name;
        // Unlike the playback bar, this one needs no waiting: its visibility changes at once, and
        // only a picture of it lingers while fading.
        EXPECT_EQ(shows(root, "SelectionBar"), c.selectionBar) << c.name;
        EXPECT_TRUE(shows(root, "ToastView")) << c.name;
        EXPECT_EQ(root.toastBottomSpace(), int(std::lround(c.toastSpace * s))) << c.name;
        QWidget *toast = root.layer(QStringLiteral("ToastView"));
        // QRect::bottom() is top + height - 1, hence the extra 1. In a window 820 high, a toast at
        // top 700 with height 36 has its bottom at 735, which leaves 820 - 735 - 1 = 84 beneath
        // it.
        EXPECT_EQ(root.height() - toast->geometry().bottom() - 1, root.toastBottomSpace()) << c.name;
    }
    app->cornerCards().setToast(std::nullopt);
    EXPECT_FALSE(shows(root, "ToastView"));
}

// A memo loaded on the songs screen brings the bar up from the window's bottom edge, fading in,
// over 0.15 s (easing out); unloaded, it goes down the same way. The memo screen takes it away
// and gives it back over 0.2 s; with Reduce Motion every change is at once.
TEST_F(RootViewTest, ThePlaybackBarComesUpAndGoesDownWithTheLoadedMemo)
{
    RootView &root = showRoot();
    app->setScreen(Screen::songs);
    auto *bar = qobject_cast<PlaybackBar *>(root.layer(QStringLiteral("PlaybackBar")));
    ASSERT_TRUE(bar);
    // The bar's full height is the same 84, scaled and rounded, that the toast keeps clear when a
    // memo is loaded.
    const int whole = int(std::lround(84 * interfaceScale()));
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "Reduce Motion" : "motion");
        auto reader = std::make_unique<FixedSettingsReader>();
        reader->setReducedMotion(reduced);
        // The settings take over the reader, so each round makes its own. It must be in place
        // before the memo loads, because that load is the first change to be timed.
        DesktopSettings::shared().setReader(std::move(reader));
        load(QStringLiteral("m1"));
        ASSERT_TRUE(shows(root, "PlaybackBar"));
        // The window has other animations, so the bar's own is found by the layer name in its "of"
        // property. The same object is read again below for the memo screen, so the bar must reuse
        // one animation and change its duration from 150 to 200.
        QVariantAnimation *rise = nullptr;
        for (QVariantAnimation *motion : root.findChildren<QVariantAnimation *>())
            if (motion->property("of").toString() == QLatin1String("PlaybackBar"))
                rise = motion;
        if (reduced) {
            EXPECT_EQ(bar->height(), whole) << "at once";
            EXPECT_EQ(wholeFade(bar), 1.0);
        } else {
            ASSERT_TRUE(rise);
            EXPECT_EQ(rise->duration(), 150);
            EXPECT_EQ(rise->easingCurve(), easeOut());
            // These two are read before any events run after the load, while the bar is still near
            // the start of its way up.
            EXPECT_LT(bar->height(), whole) << "it comes up from the bottom edge";
            EXPECT_LT(wholeFade(bar), 1.0) << "fading in";
            ASSERT_TRUE(test::eventually([&] { return bar->height() == whole && wholeFade(bar) == 1.0; }));
        }
        // The memo screen: the bar goes down as it opens and comes back up as it closes, easing
        // out over 0.2 s (at once with Reduce Motion), while the pages beneath keep their size
        // throughout, so they come back as they were left.
        QWidget *pages = root.findChild<QWidget *>(QStringLiteral("SongsScreen"))->layout()->itemAt(0)->widget();
        const QSize pagesSize = pages->size();
        // Opening has to come before closing: the bar goes down and then returns, so the round
        // ends with it at full height again, ready for the unload below.
        for (const bool up : {true, false}) {
            SCOPED_TRACE(up ? "the memo screen opens" : "the memo screen closes");
            app->setShowingBigPlayer(up);
            if (reduced) {
                EXPECT_EQ(shows(root, "PlaybackBar"), !up) << "at once";
            } else {
                ASSERT_TRUE(rise);
                EXPECT_EQ(rise->state(), QAbstractAnimation::Running);
                EXPECT_EQ(rise->duration(), 200);
                EXPECT_EQ(rise->easingCurve(), easeOut());
                EXPECT_TRUE(shows(root, "PlaybackBar")) << "still moving";
                // The size is compared at each poll while the animation runs, not just at the end,
                // so a resize that was undone before the bar came to rest would still be caught if
                // a poll saw it.
                bool held = true;
                ASSERT_TRUE(test::eventually([&] {
                    held = held && pages->size() == pagesSize;
                    return rise->state() != QAbstractAnimation::Running;
                }));
                EXPECT_TRUE(held) << "the pages moved with the bar";
                EXPECT_EQ(shows(root, "PlaybackBar"), !up);
            }
            ASSERT_TRUE(test::eventually([&] { return pages->size() == pagesSize; }));
        }
        EXPECT_EQ(bar->height(), whole);

        load(std::nullopt);
        if (reduced) {
            EXPECT_FALSE(shows(root, "PlaybackBar")) << "gone at once";
        } else {
            EXPECT_TRUE(shows(root, "PlaybackBar")) << "going down";
            ASSERT_TRUE(test::eventually([&] { return !shows(root, "PlaybackBar"); }));
        }
    }
    // Takes the fixed reader away again, so Reduce Motion does not carry over into later tests
    // through the shared settings.
    DesktopSettings::shared().setReader(nullptr);
}

// The memo screen, the selection bar and the toast come with a fade and leave
// a picture of themselves that fades out, while their own state changes at once. The selection
// bar rises into place from under the page's foot as it fades in; the others stand still.
TEST_F(RootViewTest, TheFootLayersAndTheToastComeAndGoWithAFade)
{
    RootView &root = showRoot();
    app->setScreen(Screen::songs);
    const struct
    {
        const char *layer;
        bool fromTheFoot;
        std::function<void(bool)> set;
    } cases[] = {
        {"ToastView", false,
         [&](bool on) { app->cornerCards().setToast(on ? std::optional(QStringLiteral("Saved")) : std::nullopt); }},
        {"SelectionBar", true,
         [&](bool on) {
             // Turning this off both clears the ticks and ends tick mode, so the bar has no reason
             // left to show.
             tick(on ? QSet<QString>{QStringLiteral("m9")} : QSet<QString>{});
             app->memoListArea().setTicking(on);
         }},
        {"BigPlayerView", false,
         [&](bool on) {
             // The memo stays loaded when the screen is turned off too. Unloading it would close
             // the memo screen as well, and the test would no longer show that the flag alone does
             // it.
             load(QStringLiteral("m1"));
             app->setShowingBigPlayer(on);
         }},
    };
    // The picture is a sibling of the layer, a direct child of the same parent, and has the same
    // name whichever layer left it. Each case therefore waits for its picture to go before the
    // next case begins.
    const auto leaving = [&](QWidget *layer) {
        return layer->parentWidget()->findChild<QWidget *>(QStringLiteral("leavingPicture"), Qt::FindDirectChildrenOnly);
    };
    for (const auto &c : cases) {
        QWidget *layer = root.layer(QString::fromUtf8(c.layer));
        c.set(true);
        ASSERT_TRUE(layer->isVisible()) << c.layer << ": it shows at once";
        // Drawn through a fading effect, or (the memo screen) under a fading picture of the
        // page it covers.
        const auto *fade = qobject_cast<QGraphicsOpacityEffect *>(layer->graphicsEffect());
        // Once the fade is over the effect is removed from the layer, and Qt deletes an effect
        // that is taken off. So the kept pointer is only compared with the current one here, never
        // followed.
        const auto fading = [&] { return fade ? layer->graphicsEffect() == fade : fadingInOverPicture(layer); };
        ASSERT_TRUE(fading()) << c.layer << ": it fades in";
        EXPECT_LT(fade ? fade->opacity() : shownOverPicture(layer), 1.0) << c.layer;
        // From the foot: first drawn just below the page's bottom edge, then lower by less and less.
        const auto *coming = dynamic_cast<const ComingIn *>(fade);
        // How far below its resting place the layer is drawn. Without a rising effect it is 0,
        // which is what the toast and the memo screen must give. It reads the effect, so it may be
        // called only while fading() holds.
        const auto lower = [&] { return coming ? coming->lower() : 0; };
        // The distance from the layer's top to its parent's bottom edge: with a parent 820 high
        // and a layer at 740 it is 80, and drawn 80 lower the layer lies just out of sight.
        const int below = layer->parentWidget()->height() - layer->geometry().top();
        EXPECT_EQ(lower(), c.fromTheFoot ? below : 0) << c.layer;
        int lowest = lower();
        bool rose = true;
        EXPECT_TRUE(test::eventually([&] {
            // This check must come first in each poll, because lower() reads an effect that no
            // longer exists once the fade has ended. The last offset is kept in lowest for the
            // same reason, so the check after the loop needs no effect.
            if (!fading())
                return true;
            rose = rose && lower() <= lowest;
            lowest = lower();
            return false;
        })) << c.layer << ": drawn plainly once in";
        EXPECT_TRUE(rose) << c.layer << ": it only rises";
        if (c.fromTheFoot)
            EXPECT_LT(lowest, below) << c.layer << ": on its way up";
        // The layer itself must be hidden before any events run; what is still seen fading is the
        // separate picture.
        c.set(false);
        EXPECT_FALSE(layer->isVisible()) << c.layer << ": it is gone at once";
        EXPECT_TRUE(leaving(layer)) << c.layer << ": its picture fades out where it stood";
        EXPECT_TRUE(test::eventually([&] { return !leaving(layer); })) << c.layer << ": and goes";
    }
    // With Reduce Motion each comes and goes at once, in its place.
    auto reader = std::make_unique<FixedSettingsReader>();
    reader->setReducedMotion(true);
    DesktopSettings::shared().setReader(std::move(reader));
    // The same cases run again with nothing to wait for: each check follows its change directly,
    // so even a very short fade would fail here.
    for (const auto &c : cases) {
        QWidget *layer = root.layer(QString::fromUtf8(c.layer));
        c.set(true);
        EXPECT_TRUE(layer->isVisible()) << c.layer;
        EXPECT_FALSE(layer->graphicsEffect()) << c.layer << ": drawn whole where it rests";
        EXPECT_FALSE(fadingInOverPicture(layer)) << c.layer;
        c.set(false);
        EXPECT_FALSE(leaving(layer)) << c.layer << ": it leaves no picture";
    }
    DesktopSettings::shared().setReader(nullptr);
}

TEST_F(RootViewTest, TheDropHighlightShowsWhileOutsideFilesAreOverTheWindow)
{
    RootView &root = showRoot();
    QMimeData files;
    // There need be no such file: the highlight depends on what the drag carries, and the drop is
    // expected to add nothing. The events hold only a pointer to this data, so it has to outlive
    // them.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/someone/idea.wav"))});
    // Returns whether the root view accepted the drag, which is how it says that it would take a
    // drop.
    const auto enter = [&] {
        QDragEnterEvent event(QPoint(100, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&root, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(enter());
    EXPECT_TRUE(shows(root, "DropOverlay"));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&root, &leave);
    EXPECT_FALSE(shows(root, "DropOverlay")) << "leaving the window clears it at once";

    EXPECT_TRUE(enter());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&root, &drop);
    EXPECT_FALSE(shows(root, "DropOverlay"));
    // The model took the drop: a file that is not there adds nothing, and says so.
    EXPECT_TRUE(test::eventually([&] { return app->cornerCards().toast() == QStringLiteral("Nothing added."); }));

    app->setScreen(Screen::greeting);
    EXPECT_FALSE(enter()) << "the greeting takes no drops";
    EXPECT_FALSE(shows(root, "DropOverlay"));
}

// Over the Songs page the drop shows the page's dashed edge with its pill near the page's
// foot; over a song card, the tag naming that song, told once as it comes.
TEST_F(RootViewTest, ADragShowsThePagePillAndOverASongCardItsTag)
{
    const auto made = app->songs().makeSong({QStringLiteral("m1")});
    ASSERT_TRUE(made);
    RootView &root = showRoot();
    // A window away from the desktop's corner: the cards, the page and the pointer still agree.
    root.move(400, 300);
    onPage(AppTab::songs);
    // Cards and page report their areas as they are laid out, so events must run before those
    // areas are read below.
    QCoreApplication::processEvents();
    auto *overlay = qobject_cast<DropOverlay *>(root.layer(QStringLiteral("DropOverlay")));
    ASSERT_TRUE(overlay);
    const QRectF page = app->windows().outsideDrop().pageArea();
    ASSERT_GT(page.width(), 0) << "the page stack reported its area";
    QRectF card;
    for (const OutsideDrop::Card &c : std::as_const(app->windows().outsideDrop().cards))
        if (c.song == made->first && c.page == app->currentPage())
            card = c.frame; // the Songs page's card, not the one Home showed
    ASSERT_FALSE(card.isEmpty()) << "the song's card takes drops";

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/someone/idea.wav"))});
    // Centred and 4 pixels above the page's bottom edge, a spot clear of the song's card, so the
    // drag counts as over the page itself.
    const QPointF empty(page.center().x(), page.bottom() - 4);
    QDragEnterEvent enter(empty.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&root, &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_EQ(overlay->view().hint, DropOverlayView::Hint::page);
    const QRectF pill = overlay->pillRect();
    ASSERT_FALSE(pill.isEmpty());
    const double s = interfaceScale();
    // The pill's top is 54 scaled pixels above the page's bottom: at scale 1 a page ending at 800
    // puts it at 746. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(pill.top(), page.bottom() - 54 * s, 1);
    EXPECT_NEAR(pill.center().x(), page.center().x(), 1) << "centred across the page";

    // Cleared just before the drag reaches the card, so the count below covers this visit alone.
    clearAnnouncements();
    QDragMoveEvent move(card.center().toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&root, &move);
    EXPECT_EQ(overlay->view().hint, DropOverlayView::Hint::song);
    const QString tag = QStringLiteral("Add to ") + app->songs().songName(made->first);
    EXPECT_EQ(overlay->view().tag, tag);
    EXPECT_TRUE(app->windows().outsideDrop().tagShownAtMs.has_value());
    // A small step that stays on the same card: the tag has to follow the pointer without being
    // announced again.
    QDragMoveEvent again((card.center() + QPointF(3, 2)).toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&root, &again);
    EXPECT_EQ(announcements().count(tag), 1) << "told once as the tag comes, not at every move";
    // The tag starts 14 scaled pixels right of the pointer but no further right than 220 from the
    // window's right edge. At scale 1 in a window 1280 wide, a pointer at 300 gives 314, while one
    // at 1100 gives 1060 rather than 1114.
    EXPECT_NEAR(overlay->tagRect().left(), std::min(std::round(card.center().x() + 3) + 14 * s, overlay->width() - 220 * s), 1)
        << "beside the pointer";

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&root, &leave);
    EXPECT_EQ(overlay->view().hint, DropOverlayView::Hint::none);
}

TEST_F(RootViewTest, AStaleHelpPanelCloses)
{
    showRoot();
    const auto made = app->songs().makeSong({QStringLiteral("m1")});
    ASSERT_TRUE(made);
    app->setDetail(helpPanel(made->first));
    EXPECT_EQ(app->detail(), helpPanel(made->first)) << "its song is there and unfinished";
    // Making the song is the last step that can be undone, so this takes the song away while its
    // help panel is open. The panel must close with no call to setDetail().
    app->songs().undo();
    EXPECT_FALSE(app->detail()) << "its song is gone";
}

TEST_F(RootViewTest, PickToFinishIsAskedForAfterItsWaitAlsoWhenDueAtFirstLook)
{
    // Two unfinished songs and the card owed: due on the main pages.
    app->songs().makeSong({QStringLiteral("m1")});
    app->songs().makeSong({QStringLiteral("m7")});
    Defaults::shared().setValue(QString::fromLatin1(kPickToFinishDueKey), true);
    onPage(AppTab::home);
    // The card is due before any root view exists, so the view gets no change to react to and has
    // to find this out when it first looks.
    ASSERT_TRUE(app->finish().pickToFinishDue());
    RootView &root = keep(new RootView(app.get()));
    root.show();
    onPage(AppTab::home);
    // The wait is 700 ms on the test's own clock: nothing at 699, and the card on the next
    // millisecond.
    clock.advance(699);
    EXPECT_FALSE(app->finish().pickToFinish().showing());
    clock.advance(1);
    EXPECT_TRUE(app->finish().pickToFinish().showing());

    // The card is a sheet while its flag is set; closing it clears the flag, and it is settled.
    QDialog *sheet = root.watches()->pickToFinishSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("PickToFinishCard"));
    auto *card = sheet->findChild<PickToFinishCard *>();
    ASSERT_TRUE(card) << "the card itself, not a stand-in";
    EXPECT_EQ(card->rowButtons().size(), 2);
    // Closing the dialog by itself, without choosing anything, must settle the matter in the model
    // as well.
    sheet->reject();
    EXPECT_FALSE(app->finish().pickToFinish().showing());
    EXPECT_FALSE(app->finish().pickToFinishDue());
}

TEST_F(RootViewTest, ThePickToFinishCardOffersTheThreeClosestAndPicksOrSaysNotNow)
{
    // Four songs, one more than the card has rows, so that the limit of three is really put to the
    // test.
    withMemos({QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3"), QStringLiteral("m7")});
    for (const char *id : {"m1", "m2", "m3", "m7"})
        app->songs().makeSong({QString::fromLatin1(id)});
    for (const bool pick : {true, false}) {
        SCOPED_TRACE(pick ? "a row picked" : "Not now");
        // Both rounds share one model and one set of defaults. The first round's done mark would
        // keep the card from being asked for again, so it is removed, the due mark is set and the
        // strip song is cleared.
        Defaults::shared().remove(QString::fromLatin1(kPickToFinishDoneKey));
        Defaults::shared().setValue(QString::fromLatin1(kPickToFinishDueKey), true);
        app->finish().pickToFinish().setStripSong(std::nullopt);
        RootView &root = showRoot();
        clock.advance(700);
        QDialog *sheet = root.watches()->pickToFinishSheet();
        ASSERT_TRUE(sheet);
        auto *card = sheet->findChild<PickToFinishCard *>();
        ASSERT_TRUE(card);
        const QList<QUuid> closest = app->finish().unfinishedSongsByCloseness();
        ASSERT_GE(closest.size(), 4);
        ASSERT_EQ(card->rowButtons().size(), 3) << "the first three only";
        // The rows must follow the model's order of closeness. The ". " after the name makes the
        // match exact: without it, a row for "Song 10" would also pass for "Song 1".
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(card->rowButtons()[i]->accessibleName().startsWith(app->songs().songName(closest[i]) +
                                                                            QStringLiteral(". ")))
                << i << ": " << card->rowButtons()[i]->accessibleName().toStdString();
        // The second row is picked, not the first, so a card that always passed on the closest
        // song would fail.
        if (pick)
            QTest::mouseClick(card->rowButtons()[1], Qt::LeftButton);
        else
            QTest::mouseClick(card->notNowButton(), Qt::LeftButton);
        EXPECT_FALSE(app->finish().pickToFinish().showing());
        // The flag clears at once, but the dialog may take some turns of the event loop to go.
        EXPECT_TRUE(test::eventually([&] { return !root.watches()->pickToFinishSheet(); }));
        if (pick) {
            EXPECT_EQ(app->finish().pickToFinish().stripSong(), closest[1]);
            EXPECT_TRUE(app->showingSongPage());
            EXPECT_EQ(app->songs().selectedSongID(), closest[1]);
        } else {
            EXPECT_FALSE(app->finish().pickToFinish().stripSong());
        }
        // Either answer counts as done, which is why moving the clock well past another whole wait
        // brings nothing up.
        EXPECT_TRUE(Defaults::shared().boolValue(QString::fromLatin1(kPickToFinishDoneKey)));
        clock.advance(2000);
        EXPECT_FALSE(app->finish().pickToFinish().showing()) << "it asks once";
        // This round's root view has to be gone before the next is made, or two of them would
        // react to the same model. Deferred deletions are sent by hand because the test never
        // returns to an event loop that would carry them out.
        views.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    app->finish().pickToFinish().setStripSong(std::nullopt);
}

TEST_F(RootViewTest, AWaitCutShortByACoverAsksAtOnceAndTheModelSaysNotNow)
{
    app->songs().makeSong({QStringLiteral("m1")});
    app->songs().makeSong({QStringLiteral("m7")});
    Defaults::shared().setValue(QString::fromLatin1(kPickToFinishDueKey), true);
    showRoot();
    clock.advance(300);
    // The cover comes 300 ms into the 700 ms wait. It ends the wait early, and the question then
    // put to the model is turned down because the main pages are covered.
    app->navigation().setShowingWrapped(true);
    EXPECT_FALSE(app->finish().pickToFinish().showing()) << "asked while covered: not now";
    // By now 1300 ms have passed since the start, well beyond the first deadline, so the old wait
    // is not still running beneath the cover.
    clock.advance(1000);
    EXPECT_FALSE(app->finish().pickToFinish().showing());
    app->navigation().setShowingWrapped(false);
    // The wait starts again from nothing: if the first 300 ms still counted, the card would come
    // after 400 ms and already be showing at 699.
    clock.advance(699);
    EXPECT_FALSE(app->finish().pickToFinish().showing()) << "due again: a whole wait again";
    clock.advance(1);
    EXPECT_TRUE(app->finish().pickToFinish().showing());
}

} // namespace
} // namespace vellory::testing
