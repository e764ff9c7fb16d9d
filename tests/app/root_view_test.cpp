// The root view's layers and its reactions to selection, panel and player changes.
#include "app/root_view.h"
#include "app/root_view_watches.h"
#include "app/side_panel_routing.h"
#include "fake_shell_model.h"
#include "platform/clock.h"
#include "songs/song_pages.h"
#include "ui/design/tokens/interface_scale.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using Detail = ShellModel::Detail;
using Kind = Detail::Kind;

const QUuid kSongA = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid kSongB = QUuid::fromString(QStringLiteral("{66666666-2222-3333-4444-555555555555}"));

Detail memoPanel(const char *id) { return {Kind::memo, QString::fromUtf8(id), {}}; }
Detail songPanel(const QUuid &id) { return {Kind::song, {}, id}; }
Detail helpPanel(const QUuid &id) { return {Kind::helpFinish, {}, id}; }

// Every test drives time by hand.
struct ManualTime
{
    ManualClock clock;
    ManualTime() { Clock::setShared(&clock); }
    ~ManualTime() { Clock::setShared(nullptr); }
};

struct Root : ManualTime
{
    FakeShellModel model;
    RootView root{&model};

    Root()
    {
        root.resize(1280, 820);
        root.show();
        QCoreApplication::processEvents();
        model.calls.clear();
    }
    bool shows(const char *layer) const { return root.layer(QString::fromUtf8(layer))->isVisible(); }
};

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

TEST(RootView, TheMemoScreenClosesWhenTheSongThePanelOrTheMemoChanges)
{
    const struct
    {
        const char *name;
        std::function<void(FakeShellModel &)> change;
    } cases[] = {
        {"another song", [](FakeShellModel &m) { m.selectedSong = kSongB; }},
        {"the side panel opens", [](FakeShellModel &m) { m.detailValue = memoPanel("m1"); }},
        {"the memo unloads", [](FakeShellModel &m) { m.playing.reset(); }},
    };
    for (const auto &c : cases) {
        Root r;
        r.model.selectedSong = kSongA;
        r.model.touch();
        r.model.playing = QStringLiteral("m1");
        r.model.bigPlayer = true;
        r.model.touch();
        EXPECT_TRUE(r.root.memoScreenUp()) << c.name;
        EXPECT_TRUE(r.shows("BigPlayerView")) << c.name;
        r.model.calls.clear();
        c.change(r.model);
        r.model.touch();
        EXPECT_FALSE(r.model.bigPlayer) << c.name;
        EXPECT_TRUE(r.model.calls.contains(QStringLiteral("closeMemoStudy"))) << c.name;
        EXPECT_FALSE(r.shows("BigPlayerView")) << c.name;
    }
}

TEST(RootView, SelectionChangesRouteThePanelEndTicksAndCloseTheSongPage)
{
    Root r;
    r.model.detailValue = songPanel(kSongA);
    r.model.tickingValue = true;
    r.model.selectedMemos = {QStringLiteral("m7")};
    r.model.touch();
    EXPECT_EQ(r.model.detailValue, memoPanel("m7"));
    EXPECT_TRUE(r.model.tickingValue);
    r.model.selectedMemos.clear();
    r.model.touch();
    EXPECT_FALSE(r.model.tickingValue) << "unticking the last memo leaves tick mode";

    r.model.selectedSong = kSongA;
    r.model.touch();
    EXPECT_EQ(r.model.detailValue, songPanel(kSongA));
    r.model.songPage = true;
    r.model.selectedSong.reset();
    r.model.touch();
    EXPECT_FALSE(r.model.songPage) << "clearing the song closes its page";
    EXPECT_FALSE(r.model.detailValue) << "and its panel";
}

TEST(RootView, AHeldCornerCardIsAskedForAMomentAfterThePageIsUncovered)
{
    Root r;
    r.model.covered = true;
    r.model.touch();
    r.clock.advance(1000);
    EXPECT_FALSE(r.model.calls.contains(QStringLiteral("showWaitingCornerCard"))) << "covering does nothing";
    r.model.covered = false;
    r.model.touch();
    r.clock.advance(399);
    EXPECT_FALSE(r.model.calls.contains(QStringLiteral("showWaitingCornerCard")));
    r.clock.advance(1);
    EXPECT_EQ(r.model.calls.count(QStringLiteral("showWaitingCornerCard")), 1);
}

TEST(RootView, BarsAndTheToastStandWhereTheStateSays)
{
    Root r;
    const double s = interfaceScale();
    const struct
    {
        const char *name;
        ShellModel::Screen screen;
        bool hearing;
        std::optional<QString> playing;
        bool bigPlayer;
        bool ticked;
        bool hearBar, playbackBar, selectionBar;
        int toastSpace;
    } cases[] = {
        {"nothing loaded", ShellModel::Screen::songs, false, {}, false, false, false, false, false, 24},
        {"a memo loaded", ShellModel::Screen::songs, false, QStringLiteral("m1"), false, false, false, true, false, 84},
        {"hearing a song", ShellModel::Screen::songs, true, {}, false, false, true, false, false, 24},
        {"hearing, then a memo loads", ShellModel::Screen::songs, true, QStringLiteral("m1"), false, false, false, true, false, 84},
        {"the memo screen is up", ShellModel::Screen::songs, false, QStringLiteral("m1"), true, true, false, false, false, 140},
        {"ticked memos", ShellModel::Screen::songs, false, {}, false, true, false, false, true, 80},
        {"first-run screens show no bars", ShellModel::Screen::welcome, true, QStringLiteral("m1"), false, true, false, false, false, 140},
    };
    for (const auto &c : cases) {
        r.model.screenValue = c.screen;
        r.model.hearing = c.hearing;
        r.model.playing = c.playing;
        r.model.bigPlayer = c.bigPlayer;
        r.model.tickingValue = c.ticked;
        r.model.selectedMemos = c.ticked ? QSet<QString>{QStringLiteral("m9")} : QSet<QString>{};
        r.model.toastText = QStringLiteral("Saved");
        r.model.touch();
        EXPECT_EQ(r.shows("HearBar"), c.hearBar) << c.name;
        EXPECT_EQ(r.shows("PlaybackBar"), c.playbackBar) << c.name;
        EXPECT_EQ(r.shows("SelectionBar"), c.selectionBar) << c.name;
        EXPECT_TRUE(r.shows("ToastView")) << c.name;
        EXPECT_EQ(r.root.toastBottomSpace(), int(std::lround(c.toastSpace * s))) << c.name;
        QWidget *toast = r.root.layer(QStringLiteral("ToastView"));
        EXPECT_EQ(r.root.height() - toast->geometry().bottom() - 1, r.root.toastBottomSpace()) << c.name;
    }
    r.model.toastText.reset();
    r.model.touch();
    EXPECT_FALSE(r.shows("ToastView"));
}

TEST(RootView, TheDropHighlightShowsWhileOutsideFilesAreOverTheWindow)
{
    Root r;
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/someone/idea.wav"))});
    const auto enter = [&] {
        QDragEnterEvent event(QPoint(100, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&r.root, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(enter());
    EXPECT_TRUE(r.shows("DropOverlay"));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&r.root, &leave);
    EXPECT_FALSE(r.shows("DropOverlay")) << "leaving the window clears it at once";

    EXPECT_TRUE(enter());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&r.root, &drop);
    EXPECT_FALSE(r.shows("DropOverlay"));

    r.model.screenValue = ShellModel::Screen::greeting;
    r.model.touch();
    EXPECT_FALSE(enter()) << "the greeting takes no drops";
    EXPECT_FALSE(r.shows("DropOverlay"));
}

TEST(RootViewWatches, LoadingAMemoEndsHearingAndUnloadingLeavesIt)
{
    Root r;
    r.model.hearing = true;
    r.model.touch();
    r.model.playing.reset();
    r.model.touch();
    EXPECT_FALSE(r.model.calls.contains(QStringLiteral("stopHearing")));
    r.model.playing = QStringLiteral("m1");
    r.model.touch();
    EXPECT_TRUE(r.model.calls.contains(QStringLiteral("stopHearing")));
    r.model.calls.clear();
    r.model.hearing = true;
    r.model.playing.reset();
    r.model.touch();
    EXPECT_FALSE(r.model.calls.contains(QStringLiteral("stopHearing"))) << "unloading does not touch it";
}

TEST(RootViewWatches, AStaleHelpPanelCloses)
{
    Root r;
    r.model.detailValue = helpPanel(kSongA);
    r.model.selectedSong = kSongA;
    r.model.touch();
    r.model.stale = true;
    r.model.touch();
    EXPECT_FALSE(r.model.detailValue);
}

TEST(RootViewWatches, PickToFinishIsAskedForAfterItsWaitAlsoWhenDueAtFirstLook)
{
    ManualTime time;
    FakeShellModel model;
    model.due = true;
    RootView root(&model);
    root.show();
    time.clock.advance(699);
    EXPECT_FALSE(model.calls.contains(QStringLiteral("showPickToFinishIfDue")));
    time.clock.advance(1);
    EXPECT_EQ(model.calls.count(QStringLiteral("showPickToFinishIfDue")), 1);

    // Falling due again and then not due at once: the cut-short wait still asks.
    model.due = false;
    model.touch();
    model.due = true;
    model.touch();
    model.due = false;
    model.touch();
    EXPECT_EQ(model.calls.count(QStringLiteral("showPickToFinishIfDue")), 2);
    time.clock.advance(1000);
    EXPECT_EQ(model.calls.count(QStringLiteral("showPickToFinishIfDue")), 2);

    // The card is a sheet while its flag is set; closing it clears the flag.
    model.setPickToFinishShowing(true);
    QDialog *sheet = root.watches()->pickToFinishSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("PickToFinishCard"));
    sheet->reject();
    EXPECT_FALSE(model.pickShowing);
}

} // namespace
} // namespace vellory
