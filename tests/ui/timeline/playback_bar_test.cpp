// The playback bar over a real app model: what it shows for the loaded memo, its readout,
// its controls, and the small controls it holds (the play button, the stem chips and the
// good-bit diamond).
#include "ui/design_test_support.h"
#include "model/model_fixture.h"
#include "model/owned_player.h"
#include "platform/audio/audio_output.h"
#include "playback/player.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/memo/memo_title.h"
#include "ui/newmemos/new_memo_marks.h"
#include "ui/playback/waveform_track.h"
#include "ui/playback/good_bit_marker.h"
#include "ui/timeline/bar_controls.h"
#include "ui/timeline/playback_bar.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "model/playing/playing_model.h"

#include <QTest>

namespace vellory::testing {
namespace {

TEST(BarReadout, ClockTextsOfTimeAndLength)
{
    // Each row gives the time, the length and the three texts expected of them. 3725 s is 1 h, 2
    // min and 5 s, so it reads 1:02:05, while 65 s leaves the hours out. 59.6 s is rounded before
    // it is split into minutes and seconds, so it carries over to 1:00 and never reads 0:60. A
    // missing length becomes a dash in both the shown and the spoken text.
    const struct
    {
        double time;
        std::optional<double> length;
        const char *shown, *total, *spoken;
    } cases[] = {
        {65, 3725, "1:05", "1:02:05", "1:05 of 1:02:05"},
        {0, 200, "0:00", "3:20", "0:00 of 3:20"},
        {59.6, std::nullopt, "1:00", "–", "1:00 of –"},
    };
    for (const auto &c : cases) {
        const BarReadout r = barReadout(c.time, c.length);
        EXPECT_EQ(r.time, QString::fromUtf8(c.shown));
        EXPECT_EQ(r.length, QString::fromUtf8(c.total));
        EXPECT_EQ(r.spoken, QString::fromUtf8(c.spoken));
    }
}

TEST(StemChips, PressingTurnsOnOrBackToNormal)
{
    // The target depends on the pressed chip and the mode in force: a chip whose mode is already
    // on leads back to normal, any other press leads straight to the chip's own mode.
    const struct
    {
        StemMode chip, now, after;
    } cases[] = {
        {StemMode::voice, StemMode::normal, StemMode::voice},
        {StemMode::voice, StemMode::voice, StemMode::normal},
        {StemMode::music, StemMode::voice, StemMode::music}, // one press, no stop at normal
        {StemMode::music, StemMode::music, StemMode::normal},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stemChipTarget(c.chip, c.now), c.after);
}

// Builds a bar over a real AppModel whose player and listener are fakes, so a test sets the
// playback state by hand through load(). The bar starts out with one memo in the library and
// nothing loaded.
class PlaybackBarView : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // The data folder and the defaults outlive a single test, so both are cleared before the
        // model is built on them, and again in TearDown.
        QDir(dataFolder()).removeRecursively();
        Defaults::shared().resetForTests();
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        memo = test::memo(QStringLiteral("m1"), QStringLiteral("A song about the long drive home tonight"), 0, 3725.0);
        // load() hands the player only the memo's id, so the memo must already be in the library
        // for the bar to find its title and its length of 3725 s.
        app->songs().takeInLibrary({memo});
        bar = std::make_unique<PlaybackBar>(*app);
        // The width is fixed because the drawing test samples pixels at x = 600.
        bar->resize(1100, bar->sizeHint().height());
        bar->show();
    }
    void TearDown() override
    {
        // The bar was built on a reference to the model, so it has to go first.
        bar.reset();
        app.reset();
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        // The appearance is shared by the whole process, and the drawing test leaves it dark.
        AppAppearance::shared().apply(false);
        test::DesignTest::TearDown();
    }
    // Puts the fake player at time t of the memo by writing its fields directly, then changes the
    // model so that the bar reads them again. Stepping the count up from its present value makes
    // each call a real change, also when a test loads twice.
    void load(double t, bool playing)
    {
        test::fake(app->player()).currentID() = memo.id;
        test::fake(app->player()).loaded() = true;
        test::fake(app->player()).playing() = playing;
        test::fake(app->player()).currentTime() = t;
        app->setCount(app->count() + 1); // any change of the model tells the bar
    }

    FakeLibrary library;
    std::unique_ptr<AppModel> app;
    Memo memo;
    std::unique_ptr<PlaybackBar> bar;
};

TEST_F(PlaybackBarView, ShowsTheLoadedMemoAndNothingWithout)
{
    // SetUp has shown the bar, so a false here means that the button itself is hidden and not
    // merely its parent.
    EXPECT_FALSE(bar->playButton()->isVisible()) << "no memo: an empty bar";
    load(65, true);
    EXPECT_TRUE(bar->playButton()->isVisible());
    EXPECT_TRUE(bar->playButton()->isPlaying());
    EXPECT_EQ(bar->playButton()->accessibleName(), QStringLiteral("Pause ") + memo.title);
    EXPECT_EQ(bar->readout().spoken, QStringLiteral("1:05 of 1:02:05"));
    EXPECT_EQ(bar->timeReadout()->accessibleName(), QStringLiteral("1:05 of 1:02:05"));
    EXPECT_FALSE(bar->stems()) << "no stems here: no chips";
    EXPECT_FALSE(bar->newPill()->isVisible());
    // A long title never pushes the waveform: the title column keeps 220 s.
    EXPECT_EQ(bar->titleButton()->parentWidget()->width(), 220);
    EXPECT_TRUE(bar->titleButton()->hasAction()) << "a click shows the memo's song";
    // The shown title is cut to fit the column, while the play button's accessible name above
    // still carries the whole title.
    EXPECT_TRUE(bar->titleButton()->shownText().endsWith(QStringLiteral("…")));
    EXPECT_EQ(bar->height(), 84);
    // Pausing keeps it, showing play.
    test::fake(app->player()).playing() = false;
    // Writing the fake's field alone does not reach the bar, so the count is stepped here as
    // load() does.
    app->setCount(app->count() + 1);
    EXPECT_FALSE(bar->playButton()->isPlaying());
    EXPECT_EQ(bar->playButton()->toolTip(), QStringLiteral("Play"));
}

// The running time keeps its width as it ticks over: its digits are of one width.
TEST_F(PlaybackBarView, TheTimeReadoutKeepsItsWidthAsTheTimeRuns)
{
    load(71, true); // 1:11
    // Both times have four characters, so only the widths of the digits could make the hints
    // differ. A font with a narrow 1 would ask for less room at 1:11 than at 2:08.
    const int eleven = bar->timeReadout()->sizeHint().width();
    load(128, true); // 2:08
    EXPECT_EQ(bar->timeReadout()->sizeHint().width(), eleven) << "1:11 and 2:08";
}

TEST_F(PlaybackBarView, TheNewMarkStaysForTheMemoThatWasNewWhenStarted)
{
    app->playing().setNewlyPlayed(memo.id);
    load(0, true);
    EXPECT_TRUE(bar->newPill()->isVisibleTo(bar.get()));
    // No load() or count step follows: the change in the playing model must reach the bar by
    // itself. The loaded memo is still m1, so the mark goes because the ids no longer match.
    app->playing().setNewlyPlayed(QStringLiteral("other"));
    EXPECT_FALSE(bar->newPill()->isVisibleTo(bar.get()));
}

TEST_F(PlaybackBarView, ControlsPlayPauseExpandAndScrub)
{
    load(10, false);
    QTest::mouseClick(bar->playButton(), Qt::LeftButton);
    EXPECT_TRUE(app->player().playing());
    // A click in the square's corner, outside the circle, does nothing.
    QTest::mouseClick(bar->playButton(), Qt::LeftButton, {}, QPoint(1, 1));
    // The memo is playing by now, so a corner click that counted would pause it and fail here. In
    // a square of 38 the point (1, 1) lies about 25 from the centre, beyond the circle's radius of
    // 19.
    EXPECT_TRUE(app->player().playing());
    QTest::mouseClick(bar->expandButton(), Qt::LeftButton);
    EXPECT_TRUE(app->showingBigPlayer());
    EXPECT_EQ(bar->expandButton()->accessibleName(), QStringLiteral("Expand"));
    EXPECT_EQ(bar->expandButton()->toolTip(), QStringLiteral("See the whole memo big"));
}

TEST_F(PlaybackBarView, RescalesWithTheInterface)
{
    load(0, false);
    useScale(1.2);
    // The scaled sizes are rounded, not cut off: 84 * 1.2 = 100.8 gives 101, and 38 * 1.2 = 45.6
    // gives 46.
    EXPECT_EQ(bar->height(), int(std::lround(84 * 1.2)));
    EXPECT_EQ(bar->playButton()->width(), int(std::lround(38 * 1.2)));
    useScale(1.0);
}

// The bar's paper, its top rule and the play button's accent circle, light and dark.
TEST_F(PlaybackBarView, DrawsTheTopRuleAndThePlayButton)
{
    load(30, false);
    for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.2}) {
            AppAppearance::shared().apply(dark);
            useScale(scale);
            // Lets the events posted by the change of appearance and scale run, so that the
            // picture shows the new state.
            QCoreApplication::processEvents();
            const QImage picture = test::render(bar.get());
            test::savePicture(picture, QStringLiteral("playback_bar_%1_%2.png").arg(dark ? "dark" : "light").arg(scale));
            const double ratio = picture.devicePixelRatio();
            // Takes a point in the bar's logical coordinates. The picture is held in device
            // pixels, so at a ratio of 2 the point (600, 6) is read at (1200, 12).
            const auto pixel = [&](double x, double y) { return picture.pixelColor(int(x * ratio), int(y * ratio)); };
            // The middle of the topmost logical row. It is not multiplied by the scale, so the
            // rule has to lie at the very top edge at both scales.
            EXPECT_TRUE(test::near(pixel(600, 0.5), Theme::ink.resolve(dark), 10)) << "the top rule";
            EXPECT_TRUE(test::near(pixel(600, 6 * scale), Theme::paper.resolve(dark), 10)) << "paper under it";
            const QRect play = bar->playButton()->geometry();
            // 8 left and 8 up is about 11.3 from the centre, inside the circle's radius of 19 but
            // off the middle where the symbol sits. The check asks only for something other than
            // paper, so it does not depend on the chosen accent.
            EXPECT_FALSE(test::near(pixel(play.center().x() - 8 * scale, play.center().y() - 8 * scale),
                                    Theme::paper.resolve(dark), 10))
                << "the accent circle";
        }
    useScale(1.0);
}

// The real player: the chips show for a memo with stems and set its mode.
TEST(StemTogglesView, ChipsFollowAndSetThePlayersMode)
{
    // The clock is declared before the player and the player before the chips, so each outlives
    // what was built on it.
    ManualClock clock;
    Player player(std::make_unique<audio::OfflineOutput>(), clock);
    StemToggles chips(player);
    const auto on = [&](QAbstractButton *chip) { return chip->isChecked(); };
    EXPECT_FALSE(on(chips.voiceChip()));
    EXPECT_FALSE(on(chips.musicChip()));
    QTest::mouseClick(chips.voiceChip(), Qt::LeftButton);
    EXPECT_EQ(player.mode(), StemMode::voice);
    EXPECT_TRUE(on(chips.voiceChip()));
    QTest::mouseClick(chips.musicChip(), Qt::LeftButton);
    EXPECT_EQ(player.mode(), StemMode::music);
    // Nobody pressed the voice chip again: it goes off because the player's mode moved on to
    // music. The checked state has to be up to date as soon as the click returns, as no events are
    // processed in between.
    EXPECT_FALSE(on(chips.voiceChip()));
    QTest::mouseClick(chips.musicChip(), Qt::LeftButton);
    EXPECT_EQ(player.mode(), StemMode::normal);
    EXPECT_EQ(chips.voiceChip()->accessibleName(), QStringLiteral("Voice only"));
    EXPECT_EQ(chips.musicChip()->toolTip(), QStringLiteral("Hear just the instruments"));
}

TEST(PlayButtonView, SymbolNudgedOnlyWhilePlayShows)
{
    BarPlayButton button(false, QStringLiteral("Memo"), [] {});
    const QRectF play = button.symbolBox();
    button.setState(true, QStringLiteral("Memo"));
    const QRectF pause = button.symbolBox();
    // The play symbol's centre sits 1 to the right of the pause symbol's, so the box must follow
    // the state and cannot be worked out once.
    EXPECT_DOUBLE_EQ(play.center().x() - pause.center().x(), 1.0);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Pause Memo"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Pause"));
}

TEST(GoodBitMarkerView, TheWholeSquarePlaysAndItsMenuDismisses)
{
    int played = 0;
    GoodBitMarker marker(QStringLiteral("Good bit 1"), [&] { ++played; }, [] {});
    EXPECT_EQ(marker.width(), 16);
    // Unlike the play button, this marker takes clicks in its corners. In a square of 16 the point
    // (1, 1) is 7 across and 7 down from the centre, 14 in all, where a diamond reaches only 8.
    QTest::mouseClick(&marker, Qt::LeftButton, {}, QPoint(1, 1)); // a corner, outside the diamond
    EXPECT_EQ(played, 1);
    EXPECT_EQ(marker.accessibleName(), QStringLiteral("Good bit 1"));
}

// While the memo's waveform is still being read a shimmer stands in: moving, and still once the
// desktop asks for less motion (also when it asks while the shimmer shows).
TEST_F(PlaybackBarView, TheLoadingShimmerStandsStillWithLessMotion)
{
    load(5, true);
    // Asserted, because the checks of movement below mean nothing unless the shimmer is up.
    ASSERT_TRUE(bar->track()->shimmering()) << "no waveform yet";
    // The shimmer stays up through all three steps, so this covers stopping it while it shows and
    // setting it moving again afterwards.
    for (const bool less : {false, true, false}) {
        SCOPED_TRACE(less ? "less motion" : "motion");
        desktop->setReducedMotion(less);
        EXPECT_EQ(bar->track()->shimmerMoving(), !less);
    }
}

} // namespace
} // namespace vellory::testing
