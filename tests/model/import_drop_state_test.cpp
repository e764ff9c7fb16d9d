// While files are dragged over the window: the effect under the pointer and the words for
// what the drag carries.
#include "fixtures/audio_fixtures.h"
#include "model/windows/windows_model.h"
#include "platform/announce.h"
#include "platform/defaults.h"
#include "model_fixture.h"

#include "support/eventually.h"

namespace vellory::testing {
namespace {

TEST(DropEffect, FixedExamplesHold)
{
    EXPECT_TRUE(dropEffectExamplesHold());
    EXPECT_TRUE(canTakeDrop(Screen::welcome));
    EXPECT_FALSE(canTakeDrop(Screen::sorting));
}

TEST(DropTrace, KeepsTheSixtyNewestLinesAndNothingWithoutTheMarksSwitch)
{
    QStringList trace;
    // One line more than is kept: the 61st pushes out "1", so the list runs from "2" to "61".
    for (int i = 1; i <= 61; ++i)
        OutsideDrop::keepTraceLine(trace, QString::number(i));
    ASSERT_EQ(trace.size(), 60);
    EXPECT_EQ(trace.first(), "2");
    EXPECT_EQ(trace.last(), "61");

    // The test programs are not the self-check build: the switch is never read.
    Defaults::shared().setValue(QStringLiteral("devMarks"), true);
    DropOverlayState overlay;
    OutsideDrop drop(overlay);
    drop.note(QStringLiteral("entered"));
    EXPECT_TRUE(drop.trace.isEmpty());
    // The defaults are shared by the whole program, so the switch must not stay on for other
    // tests.
    Defaults::shared().remove(QStringLiteral("devMarks"));
}

TEST_F(ModelTest, PointerOverCardsAndPages)
{
    AppModel &m = make({memo("a", "A")}, sortOf({song("Song", {"a"})}));
    m.setScreen(Screen::songs);
    m.setTab(AppTab::home);
    OutsideDrop &drop = m.windows().outsideDrop();
    DropOverlayState &overlay = m.windows().dropOverlay();
    // The pointer given to outsideDragMoved() has this added before it is compared with the areas
    // below, which are in the shifted coordinates.
    drop.origin = QPointF(100, 50);
    drop.setPageArea(QRectF(300, 50, 700, 600));
    drop.cards.insert(QUuid::createUuid(), {songID("Song"), std::nullopt, QRectF(400, 100, 200, 100)});

    const struct
    {
        const char *name;
        QPointF at; // root view coordinates
        OutsideDrop::Effect effect;
    } cases[] = {
        {"on the card", {350, 100}, OutsideDrop::Effect::onSong(songID("Song"))},
        {"beside it", {700, 400}, OutsideDrop::Effect::page()},
        {"card outside the page area", {150, 100}, OutsideDrop::Effect::page()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m.windows().outsideDragMoved(c.at);
        EXPECT_EQ(drop.effect(), c.effect);
        EXPECT_EQ(drop.pointer(), c.at + drop.origin);
        EXPECT_FALSE(overlay.big());
    }
    // The loop ended off the card, so the pointer goes back onto it to start the song's time
    // again.
    m.windows().outsideDragMoved({350, 100});
    ASSERT_TRUE(drop.songSinceMs.has_value());
    EXPECT_EQ(drop.targetSong(), songID("Song"));
    m.setTab(AppTab::all);
    // The same point on another tab now gives the big effect, card or no card. The move is sent
    // again so that the effect is worked out for the new tab.
    m.windows().outsideDragMoved({350, 100});
    EXPECT_EQ(drop.effect(), OutsideDrop::Effect::big());
    EXPECT_TRUE(overlay.big());
    drop.leave();
    EXPECT_EQ(drop.effect(), std::nullopt);
    EXPECT_FALSE(drop.songSinceMs.has_value());
}

TEST(DropOverlayCount, CountsAudioAndForgetsItOnLeaving)
{
    const QString dir = fixtures::freshFolder();
    for (const char *name : {"a.m4a", "b.wav", "c.zip", "d.txt"})
        ASSERT_TRUE(fixtures::writeTextFile(dir + QLatin1Char('/') + QString::fromLatin1(name)));
    DropOverlayState state;
    // Announcements are kept for the whole program; those of earlier tests would spoil the exact
    // comparison below.
    clearAnnouncements();
    state.enter({dir});
    // The count arrives some time after enter() returns, so it has to be waited for. Of the four
    // files the text file is left out.
    ASSERT_TRUE(test::eventually([&] { return state.count() == std::optional<int>(3); }));
    EXPECT_EQ(state.line(), QStringLiteral("Drop to add 3 memos"));
    EXPECT_EQ(announcements(), QStringList{QStringLiteral("Drop to add 3 memos")}) << "told once counted";
    state.setBig(true);
    EXPECT_TRUE(state.isShowing());

    state.enter({dir});
    state.clear(); // gone, whether or not the count came back
    // Gives a count that was still on its way the chance to arrive. It must not bring back the
    // state that clear() took away.
    QCoreApplication::processEvents();
    EXPECT_EQ(state.count(), std::nullopt);
    EXPECT_EQ(state.line(), QStringLiteral("Drop to add memos"));
    EXPECT_FALSE(state.isShowing());

    // Nothing that could be loaded: the words say so once the (empty) count is back.
    clearAnnouncements();
    state.enter({});
    EXPECT_TRUE(test::eventually([&] { return announcements() == QStringList{QStringLiteral("Drop to add memos")}; }));
    state.clear();
}

} // namespace
} // namespace vellory::testing
