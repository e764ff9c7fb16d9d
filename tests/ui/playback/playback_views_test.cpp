/*
 * Tests the playback controls in three ways: as plain calculations, as widgets fed with a state,
 * and as a bar bound to a running session. The widgets take their whole state through setState and
 * answer the mouse with signals, so most tests set a state, click, and read a QSignalSpy or the
 * accessible texts. Whoever receives a signal has to hand the changed state back; where a test
 * needs that, a connected handler does it. The last test joins the real pieces: a HearSession runs
 * a DemoPlayer on an offline output, the bar follows the session, and its buttons act on the
 * player.
 */
#include "fixtures/audio_fixtures.h"
#include "platform/audio/audio_output.h"
#include "playback/hear_as_song.h"
#include "study/hear_session.h"
#include "playback/fade_gate.h"
#include "playback/player.h"
#include "study/demo_audio.h"
#include "study/demo_player.h"
#include "support/eventually.h"
#include "ui/design/controls/plain_whole_button.h"
#include "ui/design_test_support.h"
#include "ui/playback/hear_bar.h"
#include "ui/playback/hear_button.h"
#include "ui/playback/part_strip.h"
#include "ui/playback/waveform_track.h"
#include "ui/playback/good_bit_marker.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class PlaybackViewsTest : public test::DesignTest
{
};

TEST_F(PlaybackViewsTest, WaveformBarsTakeTheLoudestValueOfTheirSlice)
{
    std::vector<float> values(2000);
    // The values climb from 0 to 0.9 and start over after ten. A slice of ten therefore has 0.9 as
    // its loudest value, while a slice of one at the start has 0, which tells the two cases apart.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i % 10) / 10.0f;
    struct Case
    {
        int count;
        size_t bars;
        float first;
    };
    // 600 points at scale 1 give 200 bars of 10 values; 6000 give one value each; 7000 repeat.
    const Case cases[] = {{200, 200, 0.9f}, {2000, 2000, 0.0f}, {2333, 2333, 0.0f}, {0, 0, 0}, {-1, 0, 0}};
    for (const Case &c : cases) {
        // A count of zero or below is valid input and gives no bars.
        SCOPED_TRACE(c.count);
        const std::vector<float> bars = waveformBars(values, c.count);
        // Has to stop the test on a mismatch, as the first bar is read next.
        ASSERT_EQ(bars.size(), c.bars);
        if (!bars.empty()) {
            // Exact comparison is fine here: the loudest value is picked from the input, not
            // calculated, and 9 / 10 in float is the same number as 0.9f.
            EXPECT_EQ(bars[0], c.first);
        }
    }
    // With more bars than values, bar i reads the value at i * 2 / 5 rounded down. That gives 0,
    // 0, 0, 1, 1, so the first value appears three times and the second twice.
    const std::vector<float> repeated = waveformBars({0.1f, 0.7f}, 5);
    EXPECT_EQ(repeated, (std::vector<float>{0.1f, 0.1f, 0.1f, 0.7f, 0.7f})) << "each bar takes at least one value";
    EXPECT_TRUE(waveformBars({}, 10).empty());
}

TEST_F(PlaybackViewsTest, PartStripLaysBlocksAlongTheRunAndStopsThePlayheadInside)
{
    struct Case
    {
        const char *name;
        int parts;
        std::vector<double> starts;
        double duration, t, width;
        std::vector<QRectF> blocks; // x and width only are checked
        double playhead;
    };
    // Three parts in 30 s on 300 points make 10 points a second. Each part spans 100, and a gap of
    // 3 leaves 97. The playhead at 15 s stands at 150; at 30 s it would start at 300, but it is 2
    // wide and stops at 298.
    const Case cases[] = {
        {"three parts", 3, {0, 10, 20}, 30, 15, 300, {{0, 0, 97, 0}, {100, 0, 97, 0}, {200, 0, 97, 0}}, 150},
        {"at the end", 3, {0, 10, 20}, 30, 30, 300, {{0, 0, 97, 0}, {100, 0, 97, 0}, {200, 0, 97, 0}}, 298},
        {"a tiny part", 2, {0, 0.2}, 300, 0, 300, {{0, 0, 2, 0}, {0.2, 0, 296.8, 0}}, 0},
        {"no starts", 2, {}, 30, 0, 300, {{0, 0, 297, 0}, {0, 0, 297, 0}}, 0},
        {"no duration", 2, {0, 0}, 0, 0, 300, {{0, 0, 2, 0}, {0, 0, 297, 0}}, 0},
    };
    // In the tiny part, 0.2 s spans 0.2 points, less than the gap, so the block gets the minimum
    // width of 2, and the next one is 299.8 - 3 = 296.8. Without starts, both blocks run from 0 to
    // the end. Without a duration nothing is divided by it: the first block ends where the second
    // starts and gets the minimum, and the playhead stays at 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PartStripLayout layout = partStripLayout(c.parts, c.starts, c.duration, c.t, QSizeF(c.width, 44), 1.0);
        // The number of blocks follows the number of parts, even when there are no starts.
        ASSERT_EQ(layout.blocks.size(), c.blocks.size());
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            EXPECT_NEAR(layout.blocks[i].x(), c.blocks[i].x(), 1e-9) << i;
            EXPECT_NEAR(layout.blocks[i].width(), c.blocks[i].width(), 1e-9) << i;
            EXPECT_DOUBLE_EQ(layout.blocks[i].height(), 30);
        }
        EXPECT_NEAR(layout.playhead.x(), c.playhead, 1e-9);
        EXPECT_DOUBLE_EQ(layout.playhead.width(), 2);
    }
}

TEST_F(PlaybackViewsTest, HearBarReadsThePartPlayingAndWhetherANextOneExists)
{
    HearBarState state;
    state.shown = true;
    // demoName() adds ", as a song" to the title, as the bar's accessible name shows further down.
    state.name = HearAsSong::demoName("Porch Light");
    state.parts = {"Verse", "Chorus", "Bridge"};
    state.starts = {0, 10, 20};
    state.duration = 30;
    struct Case
    {
        double t;
        int current;
        const char *part;
        bool nextDisabled;
    };
    // At 9.9995 s the Chorus already counts as playing although it starts at 10, so a position a
    // hair before a start does not show the part before it. In the last part there is nothing to
    // go on to, and next is disabled.
    const Case cases[] = {{5, 0, "Verse", false}, {9.9995, 1, "Chorus", false}, {14, 1, "Chorus", false},
                          {25, 2, "Bridge", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.t);
        state.t = c.t;
        const HearBarReadout r = hearBarReadout(state);
        EXPECT_EQ(r.current, c.current);
        EXPECT_EQ(r.part, c.part);
        EXPECT_EQ(r.nextDisabled, c.nextDisabled);
    }
    // The copy keeps the last case's time of 25 s. The answer is still the first part, because
    // without starts the time cannot be matched to one.
    HearBarState empty = state;
    empty.starts.clear();
    EXPECT_EQ(hearBarReadout(empty).part, "Verse") << "no starts: the first step's part";
    EXPECT_TRUE(hearBarReadout(empty).nextDisabled);
    // At 14 s the start list says part 1, but only one name exists. The readout must give an empty
    // text instead of reading past the end of the names.
    HearBarState fewer = state;
    fewer.parts = {"Verse"};
    fewer.t = 14;
    EXPECT_EQ(hearBarReadout(fewer).part, "") << "more starts than steps: an empty second line";

    HearBar bar;
    state.t = 14;
    state.isPlaying = true;
    bar.setState(state);
    bar.resize(1000, bar.height());
    EXPECT_EQ(bar.titleBlock()->accessibleName(), "Porch Light, as a song. Now: Chorus");
    EXPECT_EQ(bar.timeReadout()->accessibleName(), "0:14 of 0:30");
    EXPECT_EQ(bar.playButton()->accessibleName(), "Pause");
    // 14 s lies in the second of three parts, so there is a part on either side to go to.
    EXPECT_TRUE(bar.nextButton()->isEnabled());
    EXPECT_TRUE(bar.previousButton()->isEnabled());
    const auto &blocks = bar.strip()->blocks();
    ASSERT_EQ(blocks.size(), 3u);
    // Only the block of the current part carries ", playing" in its name.
    EXPECT_EQ(blocks[1]->accessibleName(), "Chorus, playing");
    EXPECT_EQ(blocks[0]->accessibleName(), "Verse");
    // The tooltip puts the part's name into a sentence, hence the small letter.
    EXPECT_EQ(blocks[0]->toolTip(), "Play from the verse");
}

TEST_F(PlaybackViewsTest, HearBarControlsAskForTheirActionsAndARightClickForTheMenu)
{
    HearBarState state;
    state.shown = true;
    state.name = "Porch Light, as a song";
    state.parts = {"Verse", "Chorus", "Bridge"};
    state.starts = {0, 10, 20};
    state.duration = 30;
    HearBar bar;
    bar.setState(state);
    bar.resize(1000, bar.height());
    // The bar is shown so that the last check means something: in a bar never shown, the play
    // button would be invisible anyway.
    bar.show();
    // The spies must be in place before the first click, since they record only what is emitted
    // after they are connected.
    QSignalSpy toggled(&bar, &HearBar::togglePlay), previous(&bar, &HearBar::previousPart), next(&bar, &HearBar::nextPart),
        stopped(&bar, &HearBar::stop), played(&bar, &HearBar::playFrom), menu(&bar, &HearBar::menuRequested);
    QTest::mouseClick(bar.playButton(), Qt::LeftButton);
    QTest::mouseClick(bar.previousButton(), Qt::LeftButton);
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QTest::mouseClick(bar.stopButton(), Qt::LeftButton);
    QTest::mouseClick(bar.strip()->blocks()[2], Qt::LeftButton);
    // One click gives one signal of its own kind. The bar only asks; the state set above is not
    // changed by the clicks.
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(previous.count(), 1);
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(stopped.count(), 1);
    ASSERT_EQ(played.count(), 1);
    // The signal carries the time of the block in seconds, not its index: the third block is the
    // Bridge, which starts at 20.
    EXPECT_DOUBLE_EQ(played[0][0].toDouble(), 20) << "a block plays the run from its start";
    // A right click on a block must reach the bar as a menu request without also starting the
    // part, so both counts are checked.
    QTest::mouseClick(bar.strip()->blocks()[1], Qt::RightButton);
    QTest::mouseClick(&bar, Qt::RightButton);
    EXPECT_EQ(menu.count(), 2) << "over a block too";
    EXPECT_EQ(played.count(), 1) << "a right click plays nothing";

    state.shown = false;
    bar.setState(state);
    EXPECT_FALSE(bar.playButton()->isVisible()) << "no run: the bar draws nothing";
}

TEST_F(PlaybackViewsTest, HearButtonFollowsWhetherTheSongCanBeHeardAndIsHeard)
{
    struct Case
    {
        bool canHear, hearing;
        bool enabled;
        const char *glyph, *tip, *name, *hint;
    };
    // When the song cannot be heard, the tip and the spoken hint both carry the reason. When it
    // can, the hint is empty. While it is being heard, the glyph and the accessible name change to
    // pause, but the visible text stays the same.
    const Case cases[] = {
        {false, false, false, "play.fill", HearAsSong::kTip, "Hear it as a song", HearAsSong::kTip},
        {true, false, true, "play.fill", HearAsSongButton::kCanHearHelp, "Hear it as a song", ""},
        {true, true, true, "pause.fill", HearAsSongButton::kCanHearHelp, "Pause Hear it as a song", ""},
    };
    // One button goes through the cases in turn, so the second case also shows that the hint of
    // the disabled state is cleared.
    HearAsSongButton button;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        button.setState(c.canHear, c.hearing);
        EXPECT_EQ(button.isEnabled(), c.enabled);
        EXPECT_EQ(button.glyph(), c.glyph);
        EXPECT_EQ(button.toolTip(), c.tip);
        EXPECT_EQ(button.accessibleName(), c.name);
        EXPECT_EQ(button.accessibleDescription(), c.hint);
        EXPECT_EQ(button.text(), "Hear it as a song");
    }
}

TEST_F(PlaybackViewsTest, WaveformTrackScrubsTheLoadedMemoAndStartsAnotherWhereReleased)
{
    WaveformTrack track(48);
    track.resize(600, track.height());
    WaveformTrackState state;
    state.title = "Porch Light";
    state.duration = 10;
    // The 2000 equal values stand for a loaded waveform; their height plays no part in this test.
    state.values = std::vector<float>(2000, 0.5f);
    track.setState(state);
    QSignalSpy started(&track, &WaveformTrack::playMemoFrom), seeks(&track, &WaveformTrack::seekToFraction),
        toggles(&track, &WaveformTrack::togglePlay);

    struct Click
    {
        int x;
        double from;
    };
    // The track is 600 points for 10 s, or 60 points a second, so 540 means 9 s. 594 would be 9.9
    // s, but the start is held at 9.5, half a second before the end. A release left of the track
    // starts at 0.
    for (const Click &c : {Click{540, 9.0}, Click{594, 9.5}, Click{-20, 0.0}}) {
        QTest::mouseClick(&track, Qt::LeftButton, {}, QPoint(c.x, 30));
        ASSERT_FALSE(started.isEmpty());
        // takeLast() also removes the entry, so each click is judged by its own signal and the
        // list is empty again for the check after the drag.
        EXPECT_NEAR(started.takeLast()[0].toDouble(), c.from, 1e-9) << c.x;
    }
    EXPECT_TRUE(seeks.isEmpty()) << "a memo that is not loaded has no playhead to move";
    // Once the button is released, no drag position may remain.
    EXPECT_FALSE(track.dragFraction());

    // The loaded memo, playing: the press pauses it, the drag moves the playhead, the release resumes.
    state.isCurrent = true;
    state.isPlaying = true;
    state.time = 2;
    track.setState(state);
    // Plays the part of the track's owner: the track only asks for the toggle, and this handler
    // flips the state and hands it back. Without it the track would never learn that its press had
    // paused the memo.
    QObject::connect(&track, &WaveformTrack::togglePlay, [&] {
        state.isPlaying = !state.isPlaying;
        track.setState(state);
    });
    // The press asks for the pause at once, before any movement, so one toggle is counted here and
    // the second only on release.
    QTest::mousePress(&track, Qt::LeftButton, {}, QPoint(300, 30));
    EXPECT_EQ(toggles.count(), 1);
    EXPECT_FALSE(state.isPlaying);
    QTest::mouseMove(&track, QPoint(450, 30));
    // 450 of 600 points is 0.75. While dragging, the fraction comes from the pointer; the state
    // still holds a time of 2 s, which would be 0.2.
    EXPECT_DOUBLE_EQ(track.fraction(), 0.75) << "the played colour follows the pointer";
    QTest::mouseRelease(&track, Qt::LeftButton, {}, QPoint(450, 30));
    EXPECT_EQ(toggles.count(), 2);
    EXPECT_TRUE(state.isPlaying);
    // At least two seeks are expected from the press, the drag and the release. Their exact number
    // is left open; only the last position counts.
    ASSERT_GE(seeks.count(), 2);
    EXPECT_DOUBLE_EQ(seeks.last()[0].toDouble(), 0.75);
    // Once the memo is loaded, the mouse moves its playhead and must not ask to start a memo anew.
    EXPECT_TRUE(started.isEmpty());

    // Paused, a drag leaves it paused.
    state.isPlaying = false;
    track.setState(state);
    QTest::mouseClick(&track, Qt::LeftButton, {}, QPoint(60, 30));
    // Still the two toggles from the drag before: a press on a paused memo has nothing to pause,
    // so the release has nothing to resume.
    EXPECT_EQ(toggles.count(), 2);
    EXPECT_FALSE(state.isPlaying);
}

TEST_F(PlaybackViewsTest, WaveformTrackMarksEachGoodBitWithADiamondThatPlaysIt)
{
    WaveformTrack track(48);
    track.resize(300, track.height());
    WaveformTrackState state;
    state.title = "Porch Light";
    state.duration = 100;
    state.values = std::vector<float>(2000, 0.5f);
    // 300 points for 100 s make 3 points a second, so the marks belong at 30 and 150. The first
    // bit lasts only 0.2 s and still gets a marker, as only its start counts for the place.
    state.goodBits = {{10, 10.2}, {50, 60}};
    track.setState(state);
    track.show();
    ASSERT_EQ(track.markers().size(), 2u);
    const struct
    {
        const char *label;
        int centreX;
    } marks[] = {{"Good bit 1 of 2, 0:10", 30}, {"Good bit 2 of 2, 0:50", 150}};
    for (size_t i = 0; i < 2; ++i) {
        const GoodBitMarker *marker = track.markers()[i];
        EXPECT_EQ(marker->accessibleName(), QString::fromUtf8(marks[i].label));
        // QRect::center() works in whole numbers and can lie half a point off, hence the tolerance
        // of 1.
        EXPECT_NEAR(marker->geometry().center().x(), marks[i].centreX, 1) << "over the bit's start";
        EXPECT_NEAR(marker->geometry().center().y(), 8, 1) << "8 points down";
    }
    QSignalSpy played(&track, &WaveformTrack::playGoodBit);
    QTest::mouseClick(track.markers()[1], Qt::LeftButton, {}, track.markers()[1]->rect().center());
    ASSERT_EQ(played.count(), 1);
    // The signal counts from zero: the marker labelled 2 of 2 sends 1.
    EXPECT_EQ(played.first()[0].toInt(), 1);

    // The bits stay in the state; the flag alone takes the markers away.
    state.hideMarkers = true;
    track.setState(state);
    EXPECT_TRUE(track.markers().empty()) << "hidden with the markers setting";
}

TEST_F(PlaybackViewsTest, WaveformTrackHoverLabelNamesTheTimeAndChapterAndStaysInside)
{
    WaveformTrack track(48);
    track.resize(400, track.height());
    WaveformTrackState state;
    state.title = "Porch Light";
    state.duration = 100;
    state.chapters = {{0, "Intro"}, {60, "Chorus"}};
    track.setState(state);
    track.show();
    // 300 of 400 points is 75 s of 100, so 1:15, and the Chorus has been running since 60 s.
    QTest::mouseMove(&track, QPoint(300, 30));
    EXPECT_EQ(track.hoverText(), "1:15  Chorus");
    EXPECT_LT(track.hoverLabelRect().right(), 300) << "room on the left: the label sits left of the pointer";
    // 8 points are 2 s, which is in the Intro. A label to the left would not fit here, so it
    // changes sides.
    QTest::mouseMove(&track, QPoint(8, 30));
    EXPECT_GT(track.hoverLabelRect().left(), 8) << "near the left edge it sits right of the pointer";
    EXPECT_EQ(track.hoverText(), "0:02  Intro");
    QTest::mouseMove(&track, QPoint(399, 30));
    // The small allowance is for floating-point rounding, not for a visible overhang.
    EXPECT_LE(track.hoverLabelRect().right(), 400.0 + 1e-9) << "near the right edge it stops at the edge";
    EXPECT_EQ(track.accessibleName(), "Position in Porch Light");
    EXPECT_EQ(track.accessibleDescription(), "0:00 of 1:40");
    // The state was given no waveform values, and that is what makes the track shimmer.
    EXPECT_TRUE(track.shimmering()) << "no waveform yet";
    // The duration is optional. When it is unknown, the description shows a dash in place of the
    // total instead of 0:00.
    state.duration.reset();
    track.setState(state);
    EXPECT_EQ(track.accessibleDescription(), "0:00 of \u2013");
}

TEST_F(PlaybackViewsTest, HearBarFollowsASessionAndDrivesIt)
{
    // The pool belongs to the class and outlives a single test, so it is reset here for a known
    // start and again at the end for the tests that follow.
    FadeGate::resetPoolForTest();
    FadeGate::fillSpares();
    // Handed to each background render. It is declared before the player, so it is destroyed after
    // it.
    QObject renders;
    auto offline = std::make_unique<audio::OfflineOutput>();
    // Kept because the output itself moves into the player on the next line. The pointer is good
    // only as long as the player lives.
    audio::OfflineOutput *output = offline.get();
    DemoPlayer player(std::move(offline), clock);
    const QString folder = fixtures::freshFolder();
    QMap<QString, Memo> memos;
    for (const auto &[id, frequency] : {std::pair{QStringLiteral("verse"), 440.0}, std::pair{QStringLiteral("chorus"), 660.0}}) {
        Memo memo;
        memo.id = id;
        memo.url = folder + "/" + id + ".wav";
        memo.duration = 2;
        // The tone really lasts the 2 s written in the memo, so the start times checked below rest
        // on real audio.
        ASSERT_TRUE(fixtures::writeTone(memo.url, frequency, 2.0, 48000));
        memos[id] = memo;
    }
    // Gives the player its way of rendering: each block of the demo becomes a piece with its
    // memo's file and its start and end. The finished callback is moved on to the render, which
    // calls it later, so the caller must not expect the audio at once.
    player.renderer = [&](const Demo &demo, DemoPlayer::RenderDone done) {
        std::vector<DemoAudio::Piece> pieces;
        for (const DemoBlock &block : demo.blocks)
            pieces.push_back({memos.value(block.memoID).url, block.start, block.end});
        DemoAudio::renderInBackground(pieces, &renders, std::move(done));
    };
    {
        // The inner block ends the bar and the session, in that order, while the player they use
        // still exists.
        HearSession session(player, clock);
        const QUuid song = QUuid::createUuid();
        session.hear(song, "Porch Light", {{"Verse", "verse", 0, 2}, {"Chorus", "chorus", 0, 2}},
                     [&](const QString &id) -> std::optional<Memo> {
                         // An unknown id gives no memo, rather than the empty one that value()
                         // would return.
                         if (!memos.contains(id))
                             return std::nullopt;
                         return memos.value(id);
                     });
        // The run is rendered in the background, so playing starts some time after hear() returns
        // and has to be waited for.
        ASSERT_TRUE(test::eventually([&] { return session.isPlaying(); }));
        player.settleStart();

        HearBar bar;
        bar.resize(1000, bar.height());
        bar.show();
        bar.follow(&session);
        // follow() takes over the session's current state at once, so no waiting is needed before
        // these checks.
        EXPECT_TRUE(bar.state().shown);
        EXPECT_EQ(bar.state().name, "Porch Light, as a song");
        EXPECT_EQ(bar.state().parts, (std::vector<QString>{"Verse", "Chorus"}));
        ASSERT_EQ(bar.state().starts.size(), 2u);
        // 2 s less the 30 ms overlap is 1.97 s.
        EXPECT_NEAR(bar.state().starts[1], 1.97, 0.002) << "the chorus comes in 30 ms before the verse ends";
        EXPECT_TRUE(bar.state().isPlaying);

        QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
        // The halt before the new start fades down as the output is pulled.
        ASSERT_TRUE(test::eventually([&] {
            // The condition is tried again and again, and each try has to do some work: it
            // delivers waiting events and, during a fade, pulls a little audio. The offline output
            // does not run by itself, so without the pulling the fade would not end and the next
            // part would not start.
            QCoreApplication::processEvents();
            if (player.isFadingDown())
                output->pull(96);
            player.settleStart();
            // Both are needed: the right block alone could be seen while the player is still
            // halted between the two parts.
            return player.currentBlockIndex() == 1 && player.isPlaying();
        }));
        QTest::mouseClick(bar.playButton(), Qt::LeftButton);
        EXPECT_FALSE(player.isPlaying()) << "the round button pauses the run";
        // The player stops at the click itself, but the bar may hear of it a little later, so its
        // state is waited for.
        ASSERT_TRUE(test::eventually([&] { return !bar.state().isPlaying; }));
        QTest::mouseClick(bar.stopButton(), Qt::LeftButton);
        // Stopping clears the session's song and the player's demo; a paused run would keep both.
        EXPECT_FALSE(session.songID());
        EXPECT_FALSE(player.current());
        ASSERT_TRUE(test::eventually([&] { return !bar.state().shown; })) << "a stopped run: the bar draws nothing";
        // Detaches the bar while the session still exists.
        bar.follow(nullptr);
    }
    FadeGate::resetPoolForTest();
}

} // namespace
} // namespace vellory
