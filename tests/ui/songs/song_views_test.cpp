// The Songs page's views over a real app model: song cards, quiet tiles, the order menu, the
// song menu, song links, the cover waveform, the sound mix bar, chips and sound colours.
#include "ui/design_test_support.h"
#include "model/songspage/songs_page_model.h"
#include "model/finish/finish_model.h"
#include "model/model_fixture.h"
#include "playback/waveform_levels.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/fake_song_view_host.h"
#include "playback/waveform_overview.h"
#include "ui/design/controls/play_button.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/tint.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/song_colours.h"
#include "ui/design/tokens/theme.h"
#include "ui/songs/cover_waveform.h"
#include "ui/songs/quiet_tile.h"
#include "ui/songs/song_card.h"
#include "ui/songs/song_ink.h"
#include "ui/songs/song_link.h"
#include "ui/songs/song_menu.h"
#include "ui/songs/song_page_controls.h"
#include "ui/songs/songs_grid_page.h"
#include "ui/songs/sound_chip.h"
#include "ui/songs/sound_colours.h"
#include "ui/songs/sound_mix_bar.h"
#include "ui/newmemos/new_memo_marks.h"
#include "ui/tour/tour_spots.h"

#include "ui/design/motion/draw_ahead.h"
#include <QAccessible>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cstdlib>

namespace vellory::testing {
namespace {

// Tests the Songs page's widgets by sending them events, drawing them into images and comparing
// both with the app model behind them. Plain rules such as colours, bar widths and menu rows are
// checked on the functions that compute them, single cards, tiles and links on widgets of their
// own, and scrolling, card reuse and relayout on a whole grid page. CardHost answers what a card
// asks of its surroundings, such as the text for its dates. Some changes reach a widget through
// the event loop or an animation, so tests run pending events or poll with eventually before they
// look.
Song emptySong()
{
    Song kept = song("Empty", {});
    kept.keepEmpty = true;
    return kept;
}

// The cards' host here: one short day range for every song.
class CardHost final : public test::FakeSongViewHost
{
public:
    // Ignores its dates, so that count lines such as "2 memos · 1 Mar" can be compared as whole
    // strings whatever the memos' times are.
    QString dayRange(const QDateTime &, const QDateTime &) const override { return QStringLiteral("1 Mar"); }
};

// Starts a test with Ashes (a1, a2), Blue Sky (b1), Empty and the loose memo l1. A test that needs
// other songs either replaces the sort state through the model or, as the scrolling test does,
// drops app, writes a new file and builds the model again.
class SongViews : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        // Emptied before the sort file is written, so that nothing stored by an earlier test
        // reaches the model beside it.
        QDir(dataFolder()).removeRecursively();
        SongNaming::resetSharedForTesting();
        const QList<Memo> memos{memo("a1", "Ashes", 0), memo("a2", "Ashes 2", 10), memo("b1", "Blue Sky", 20),
                                memo("l1", "Loose", 5)};
        // The model is built from this file, so it has to be in place first.
        writeState(QStringLiteral("sort.json"),
                   sortOf({song("Ashes", {"a1", "a2"}), song("Blue Sky", {"b1"}), emptySong()}, {"l1"}));
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(memos);
    }
    void TearDown() override
    {
        // The model goes first so that it can start no further colour save, then the wait lets
        // running saves end, and the folder is removed last, when none of them can write into it
        // again.
        app.reset();
        SongsPageModel::waitForColourSaves();
        SongNaming::resetSharedForTesting();
        QDir(dataFolder()).removeRecursively();
        AppAppearance::shared().apply(false);
        test::DesignTest::TearDown();
    }
    // Returns a card that is sized but not shown. Its height is what it asks for at the present
    // scale, so useScale has to come before this call. The card is built on app and host and must
    // go before they do; a local in a test body does.
    std::unique_ptr<SongCard> card(const QString &name, int width = 300)
    {
        auto c = std::make_unique<SongCard>(*app, songID(name), host);
        c->resize(width, c->sizeHint().height());
        return c;
    }

    FakeLibrary library;
    std::unique_ptr<AppModel> app;
    CardHost host;
};

// ---- colours ---------------------------------------------------------------------------

TEST_F(SongViews, SoundColoursFollowTheirRules)
{
    EXPECT_TRUE(soundColourExamplesHold());
    // Each label has one colour for light and one for dark. An empty label has a pair as well, the
    // same as Bass.
    const struct
    {
        QString label;
        unsigned light;
        unsigned dark;
    } cases[] = {
        {"Keys", 0x2340FF, 0x6B80FF},  {"Talking", 0x8B8D98, 0xA9ABB6}, {"Whistling", 0x12A594, 0x2FC7B4},
        {"Bass", 0xE5484D, 0xFF7B80},  {"Perc", 0xC79A00, 0xFFC53D},    {"Not sure", 0x0090FF, 0x52B4FF},
        {"", 0xE5484D, 0xFF7B80},      {"Theremin", 0x5B5BD6, 0x9E9EF5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(soundColour(c.label), (SoundColourPair{c.light, c.dark})) << c.label.toStdString();
    // Labels are compared exactly as written, so "keys" does not get the colours of "Keys".
    EXPECT_NE(soundColour("keys"), soundColour("Keys")) << "another case is another label";
}

TEST_F(SongViews, InkOnSongColours)
{
    for (const SongColour colour : allSongColours()) {
        // Orange and yellow carry dark ink, the others light. The loop runs over allSongColours,
        // so a colour added there is held to light ink until it is named here.
        const bool dark = colour == SongColour::orange || colour == SongColour::yellow;
        EXPECT_EQ(songInkColour(colour), dark ? darkSongInk() : lightSongInk()) << title(colour).toStdString();
    }
}

// ---- the mix bar and chips -------------------------------------------------------------

TEST_F(SongViews, TheMixBarSharesAndReads)
{
    // Percentages are rounded one by one and need not add up to 100: three equal sounds read 33
    // each, 99 in all. The widths are not rounded to them: 2 to 1 reads 67 and 33 percent but
    // measures 200 and 100 of 300.
    const struct
    {
        SoundMix mix;
        QString heard;
        QList<double> widths; // of a 300 wide bar
    } cases[] = {
        {{}, "No sounds heard yet", {}},
        {{{"Guitar", 1}, {"Vocals", 1}}, "Sounds: Guitar 50 percent, Vocals 50 percent", {150, 150}},
        {{{"A", 1}, {"B", 1}, {"C", 1}}, "Sounds: A 33 percent, B 33 percent, C 33 percent", {100, 100, 100}},
        {{{"Guitar", 2}, {"Keys", 1}}, "Sounds: Guitar 67 percent, Keys 33 percent", {200, 100}},
        {{{"Guitar", 3}, {"Vocals", 2}, {"Keys", 1}}, "Sounds: Guitar 50 percent, Vocals 33 percent, Keys 17 percent",
         {150, 100, 50}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SoundMixBar::accessibleText(c.mix), c.heard);
        const auto parts = SoundMixBar::stretches(c.mix, 300);
        // ASSERT, because the loop below indexes both lists. For a mix without sounds both are
        // empty.
        ASSERT_EQ(parts.size(), c.widths.size());
        for (qsizetype i = 0; i < parts.size(); ++i)
            EXPECT_NEAR(parts[i].second, c.widths[i], 1e-9);
    }
    // Two parts of Guitar to one of Keys split the 300 at x 200, so x 50 is well inside Guitar and
    // x 250 inside Keys. The bar is 4 high and is sampled at y 2.
    SoundMixBar bar({{"Guitar", 2}, {"Keys", 1}}, 4);
    bar.resize(300, bar.height());
    const QImage picture = test::render(&bar);
    EXPECT_TRUE(test::near(picture.pixelColor(50, 2), srgb(0xF76B15), 4));
    EXPECT_TRUE(test::near(picture.pixelColor(250, 2), srgb(0x2340FF), 4));
}

TEST_F(SongViews, AChipGrowsWithItsLabel)
{
    SoundChip shortChip("Keys");
    SoundChip longChip("A very long sound label indeed");
    // The chip's width must come from its text; a fixed or capped width would fail by far more
    // than rounding.
    EXPECT_GT(longChip.sizeHint().width(), shortChip.sizeHint().width() + 100);
    EXPECT_EQ(longChip.accessibleName(), QStringLiteral("A very long sound label indeed"));
    shortChip.resize(shortChip.sizeHint());
    const QImage picture = test::render(&shortChip);
    // The sample at x 11 is the middle of the dot: 7 in plus half of its width of 8.
    const int y = picture.height() / 2;
    // The dot, 7 in and 8 wide, in the label's colour.
    EXPECT_TRUE(test::near(picture.pixelColor(11, y), srgb(0x2340FF), 6));
}

// ---- the cover waveform ----------------------------------------------------------------

TEST_F(SongViews, CoverBars)
{
    // A bar and the gap after it take 4 points at scale 1, so a width of 3.9 has room for none.
    EXPECT_TRUE(CoverWaveform::bars({0.5f}, QSizeF(3.9, 50), 1).empty()) << "under one bar wide";
    EXPECT_TRUE(CoverWaveform::bars({}, QSizeF(400, 50), 1).empty());
    // The step between bars grows with the scale; at 0 there is no step to divide the width by.
    EXPECT_TRUE(CoverWaveform::bars({1}, QSizeF(400, 50), 0).empty()) << "a scale of 0 draws nothing";
    // 16 / 4 gives four bars for two levels, so each level is drawn twice: bars 0 and 1 at level
    // 0, bars 2 and 3 at level 1.
    const std::vector<QRectF> bars = CoverWaveform::bars({0.0f, 1.0f}, QSizeF(16, 50), 1);
    ASSERT_EQ(bars.size(), 4u);
    // Bars are centred on the height: 2 high in 50 starts at (50 - 2) / 2 = 24.
    EXPECT_EQ(bars[0], QRectF(0, 24, 2, 2)) << "a level of 0 is still 2 high";
    EXPECT_EQ(bars[1], bars[0].translated(4, 0)) << "more bars than levels repeat a level";
    // The third bar starts at 2 × 4 = 8, and a level of 1 fills the whole height.
    EXPECT_EQ(bars[2], QRectF(8, 0, 2, 50));
    // At scale 1.2 the step is 4.8, and 240 / 4.8 = 50 bars, however many levels come in.
    const std::vector<QRectF> scaled = CoverWaveform::bars(std::vector<float>(2000, 0.5f), QSizeF(240, 40), 1.2);
    EXPECT_EQ(scaled.size(), 50u) << "one bar per 4 × s";

    // Going down to fewer values keeps the loudest of each stretch, 5 in the first and 7 in the
    // second, so short peaks are not averaged away.
    EXPECT_EQ(downsampleLevels({1, 5, 2, 7, 3}, 2), (std::vector<float>{5, 7}));
    // Going up to more values repeats them in order and makes up nothing between them.
    EXPECT_EQ(downsampleLevels({1, 2}, 4), (std::vector<float>{1, 1, 2, 2}));
    EXPECT_TRUE(downsampleLevels({1, 2}, 0).empty());
    EXPECT_TRUE(downsampleLevels({}, 3).empty());
}

// Covers share their pictures by levels and look: a cover given other levels draws those,
// and one given the first levels again draws them as before.
TEST_F(SongViews, CoversShareTheirPicturesOnlyForTheSameLevels)
{
    // Starts without levels, so the pictures compared below come from setLevels and not from the
    // constructor.
    CoverWaveform cover({}, QColor(30, 30, 30));
    cover.resize(120, 40);
    const std::vector<float> quiet(60, 0.1f), loud(60, 0.9f);
    cover.setLevels(quiet);
    const QImage first = test::render(&cover);
    // The size and colour stay the same here, so the levels alone must be enough to tell the two
    // pictures apart.
    cover.setLevels(loud);
    const QImage other = test::render(&cover);
    EXPECT_FALSE(other == first);
    // This cover gets its levels in the constructor, the first got them from setLevels; both ways
    // must lead to the same picture.
    CoverWaveform second(loud, QColor(30, 30, 30));
    second.resize(120, 40);
    EXPECT_TRUE(test::render(&second) == other) << "another cover of the same levels";
    // Back to levels drawn once before, after others have been drawn in between.
    cover.setLevels(quiet);
    EXPECT_TRUE(test::render(&cover) == first);
    // The levels are the ones just drawn, so a shared picture looked up by levels alone would come
    // back in the old colour.
    cover.setColour(QColor(200, 0, 0));
    EXPECT_FALSE(test::render(&cover) == first) << "a new colour is drawn anew";
}

// ---- the song card ---------------------------------------------------------------------

TEST_F(SongViews, ACardShowsItsSongAndActs)
{
    auto ashes = card("Ashes");
    // Shown for real, so that the press and the keys below reach the card as they would in the
    // app.
    ashes->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ashes.get()));
    EXPECT_EQ(ashes->shownName(), QStringLiteral("Ashes"));
    EXPECT_EQ(ashes->countLine(), QStringLiteral("2 memos · 1 Mar"));
    EXPECT_EQ(ashes->bestTake()->id, QStringLiteral("a2"));
    // Only the start is fixed: the name, then the count line; what follows the comma is not
    // checked here.
    EXPECT_TRUE(ashes->accessibleName().startsWith(QStringLiteral("Ashes, 2 memos · 1 Mar, ")));

    // cardRect is the card as drawn within its widget, so its centre is sure to be on the card
    // itself.
    QTest::mouseClick(ashes.get(), Qt::LeftButton, {}, ashes->cardRect().center().toPoint());
    EXPECT_TRUE(app->showingSongPage());
    EXPECT_EQ(app->songs().selectedSongID(), songID("Ashes"));

    // Return opens, Space plays, both left alone while input is blocked.
    app->backFromSongPage();
    // The app has just left the song page, so showingSongPage is false again and can tell whether
    // the key opened it.
    ashes->setFocus();
    // The same key is sent twice and only the host's flag changes in between, so the flag alone
    // must decide.
    host.blocked = true;
    QTest::keyClick(ashes.get(), Qt::Key_Return);
    EXPECT_FALSE(app->showingSongPage());
    host.blocked = false;
    QTest::keyClick(ashes.get(), Qt::Key_Return);
    EXPECT_TRUE(app->showingSongPage());
}

// The new dot follows the marks as they change, with no other change of the model.
TEST_F(SongViews, ACardsNewDotFollowsTheNewMarks)
{
    auto ashes = card("Ashes");
    ashes->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ashes.get()));
    // Found by its type among the card's children; ASSERT, as the lines below use it unchecked.
    NewDot *dot = ashes->findChild<NewDot *>();
    ASSERT_TRUE(dot);
    // isVisible is false for a child whose window is not shown, so without the show above this
    // would hold for any dot.
    EXPECT_FALSE(dot->isVisible());
    // One of the song's two memos is enough to bring the dot up. Nothing else in the model
    // changes, so the card has to listen to the marks themselves.
    app->newMemos().markArrived({QStringLiteral("a1")}, clock.now());
    QCoreApplication::processEvents();
    EXPECT_TRUE(dot->isVisible()) << "a memo of the song arrived";
    // Seeing that one memo clears the dot, as it was the only one marked.
    app->newMemos().markSeen({QStringLiteral("a1")});
    QCoreApplication::processEvents();
    EXPECT_FALSE(dot->isVisible()) << "and was seen";
}

TEST_F(SongViews, ScreenReadersOpenAndPlayACard)
{
    auto ashes = card("Ashes");
    ashes->show();
    // Qt's accessibility cache owns the interface, so the test must not delete it.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(ashes.get());
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->role(), QAccessible::Button);
    QAccessibleActionInterface *actions = heard->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->actionNames().contains(QStringLiteral("Play the best take")));
    // The press action has to do what a mouse press on the card does: select the song and show its
    // page.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(app->showingSongPage());
    EXPECT_EQ(app->songs().selectedSongID(), songID("Ashes"));
}

// The play button comes and goes with the controls as a fade of 0.12 s, easing out: it is still
// there, fading, just after the pointer left; with Reduce Motion it comes and goes at once.
TEST_F(SongViews, ACardsPlayButtonFadesWithItsControls)
{
    // Sends the hover straight to the widget, so the test does not depend on where the desktop's
    // pointer is. Enter and leave use the same point, since only the event's type matters here.
    const auto hover = [](QWidget *w, QEvent::Type type) {
        const QPointF inside(20, 20);
        QHoverEvent event(type, inside, w->mapToGlobal(inside), inside);
        QCoreApplication::sendEvent(w, &event);
    };
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "Reduce Motion" : "motion");
        // Set before the card is made, so that the card lives under this setting from the start.
        desktop->setReducedMotion(reduce);
        auto ashes = card("Ashes");
        ashes->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ashes.get()));
        PlayButton *play = ashes->playButton();
        // Found by its object name, so renaming the animation in the card breaks this test at the
        // ASSERT below.
        auto *fade = ashes->findChild<QVariantAnimation *>(QStringLiteral("vellory.playFade"));
        ASSERT_TRUE(fade);
        // Checked in both passes: the animation exists with the same length and curve under Reduce
        // Motion too, where the button is still expected to switch at once.
        EXPECT_EQ(fade->duration(), 120);
        EXPECT_EQ(fade->easingCurve(), easeOut());
        // The pointer may rest where an earlier window stood: it starts away from the card.
        hover(ashes.get(), QEvent::HoverLeave);
        ASSERT_TRUE(test::eventually([&] { return !play->isVisible(); }));

        hover(ashes.get(), QEvent::HoverEnter);
        ASSERT_TRUE(ashes->showsControls());
        // With Reduce Motion nothing is awaited and no events are run: the button must be there at
        // full strength as soon as the hover event returns.
        if (reduce) {
            EXPECT_TRUE(play->isVisible());
            // The fade sits on the button's parent and not on the button, which leaves the
            // button's own opacity free for the dimming under a press.
            EXPECT_EQ(wholeFade(play->parentWidget()), 1.0) << "at once";
        } else {
            EXPECT_EQ(fade->state(), QAbstractAnimation::Running) << "it fades in";
            // Visible alone would hold from the first frame of the fade, so the full strength is
            // waited for as well.
            ASSERT_TRUE(test::eventually([&] { return play->isVisible() && wholeFade(play->parentWidget()) == 1.0; }));
        }
        hover(ashes.get(), QEvent::HoverLeave);
        // The controls count as gone at once, while the button outlives them until its fade has
        // ended; the two must not be taken for the same thing.
        ASSERT_FALSE(ashes->showsControls());
        if (reduce) {
            EXPECT_FALSE(play->isVisible()) << "gone at once";
        } else {
            EXPECT_TRUE(play->isVisible()) << "still there, fading out";
            EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
            ASSERT_TRUE(test::eventually([&] { return !play->isVisible(); }));
        }
        // Faded in again, the button still dims under the press as every plain button does.
        hover(ashes.get(), QEvent::HoverEnter);
        // The press comes only after the fade has ended, so that the card is at rest when the
        // dimming is read.
        ASSERT_TRUE(test::eventually([&] { return play->isVisible() && wholeFade(play->parentWidget()) == 1.0; }));
        // Press and release are sent apart, because the dimming lasts only while the button is
        // held.
        QTest::mousePress(play, Qt::LeftButton, {}, play->rect().center());
        EXPECT_DOUBLE_EQ(play->labelOpacity(), 0.75);
        QTest::mouseRelease(play, Qt::LeftButton, {}, play->rect().center());
        EXPECT_DOUBLE_EQ(play->labelOpacity(), 1.0);
    }
}

// A film's pretended hover lifts the card of its song and shows its play button, as the
// pointer would; the other cards stay as they are, and the card comes down when it ends.
TEST_F(SongViews, AFilmsPretendedHoverLiftsOnlyItsSongsCard)
{
    // With Reduce Motion the play button switches at once, so each step below can be checked
    // without waiting for a fade.
    desktop->setReducedMotion(true);
    auto ashes = card("Ashes");
    ashes->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ashes.get()));
    // The pointer may rest where an earlier window stood: it starts away from the card.
    QHoverEvent leave(QEvent::HoverLeave, QPointF(20, 20), ashes->mapToGlobal(QPointF(20, 20)), QPointF(20, 20));
    QCoreApplication::sendEvent(ashes.get(), &leave);
    ASSERT_FALSE(ashes->hovered());
    // A fresh ID that belongs to no song: a hover is set, but not for this card.
    const QUuid other = QUuid::createUuid();
    // The steps build on each other: another song leaves the card down, its own lifts it, and none
    // at all must bring it down again from the lifted state.
    for (const auto &[song, lifted] : {std::pair{std::optional<QUuid>(other), false},
                                       std::pair{std::optional<QUuid>(ashes->songID()), true},
                                       std::pair{std::optional<QUuid>(), false}}) {
        FilmDirector::shared().setHoverSong(song);
        EXPECT_EQ(ashes->hovered(), lifted);
        EXPECT_EQ(ashes->showsControls(), lifted);
        EXPECT_EQ(ashes->playButton()->isVisible(), lifted);
    }
    // A card made while the film hovers its song comes up hovered.
    FilmDirector::shared().setHoverSong(ashes->songID());
    // The card is made after the hover was set, so it has to read the present state as it is built
    // and cannot wait for a change to be announced.
    EXPECT_TRUE(card("Ashes")->hovered());
    // The director is shared and the fixture's TearDown does not clear it, so a hover left here
    // could lift cards in later tests.
    FilmDirector::shared().setHoverSong(std::nullopt);
}

TEST_F(SongViews, ACardOfASongWithNoMemos)
{
    auto empty = card("Empty");
    EXPECT_EQ(empty->countLine(), QStringLiteral("No memos yet"));
    // Without a memo there is no best take, and callers must expect an empty result.
    EXPECT_FALSE(empty->bestTake());
    // The card is never shown, so isVisible would be false in any case. isVisibleTo asks whether
    // the button would show if the card did.
    EXPECT_FALSE(empty->playButton()->isVisibleTo(empty.get()));
    empty->setFocus();
    // Space normally plays the best take; with none it must do nothing.
    QTest::keyClick(empty.get(), Qt::Key_Space);
    EXPECT_FALSE(app->player().playing()) << "nothing to play";
}

TEST_F(SongViews, ACardShowsTheCachedOverviewOfItsBestTake)
{
    auto ashes = card("Ashes");
    ashes->show();
    // Until levels are there the waveform stays hidden, and the card does not show an empty one.
    EXPECT_FALSE(ashes->waveform()->isVisibleTo(ashes.get()));
    // Taken as a copy, so it stays valid whatever the model does while the levels load.
    Memo best = *app->songsPage().bestTake(songID("Ashes"));
    // The file is stored under the best take's ID and has to be on disk before warm is asked to
    // load it.
    writeWaveformFile(std::vector<float>(kOverviewValues, 0.8f), best.id);
    app->waveforms().warm({best});
    // The levels arrive some time after warm returns, so the test polls for up to 5 seconds
    // instead of looking once.
    ASSERT_TRUE(test::eventually([&] { return ashes->waveform()->isVisibleTo(ashes.get()); }, 5000));
    EXPECT_EQ(ashes->waveform()->levels().size(), size_t(kOverviewValues));
}

// Pictures of coloured, gold and empty cards and the tiles, in both appearances at two
// scales; the checks fail on a blank or placeholder picture.
TEST_F(SongViews, CardsAndTilesRender)
{
    // Blue Sky is set finished and Ashes is not, so the two cards cover both looks: gold for one
    // and the picked colour for the other.
    app->finish().previewFinished = {songID("Blue Sky")};
    app->songsPage().setPickedColour(SongColour::teal, songID("Ashes"));
    for (const bool dark : {false, true}) {
        for (const double scale : {1.0, 1.2}) {
            // Both are set before any card of this pass is made, because card() takes its height
            // from the scale in force.
            AppAppearance::shared().apply(dark);
            useScale(scale);
            const QString tag = QStringLiteral("%1-%2").arg(dark ? "dark" : "light").arg(scale);
            // The width grows with the scale, 320 at 1.0 and 384 at 1.2, and so do the sampling
            // points below, which keeps them on the same parts of the card.
            auto ashes = card("Ashes", int(320 * scale));
            const QImage coloured = test::render(ashes.get());
            test::savePicture(coloured, QStringLiteral("song-card-colour-%1.png").arg(tag));
            const QPoint centre = ashes->coverRect().center().toPoint();
            EXPECT_TRUE(test::near(coloured.pixelColor(centre.x(), int(ashes->coverRect().top() + 6 * scale)),
                                   songColour(SongColour::teal), 4))
                << "the cover in the song's colour, " << tag.toStdString();
            // A point in the lower part of the card, 30 in and 60 up from its bottom at scale 1,
            // where the bare paper shows.
            const QPoint inside(int(ashes->cardRect().left() + 30 * scale), int(ashes->cardRect().bottom() - 60 * scale));
            EXPECT_TRUE(test::near(coloured.pixelColor(inside), Theme::paper.resolve(dark), 4)) << tag.toStdString();

            auto gold = card("Blue Sky", int(320 * scale));
            EXPECT_TRUE(gold->finished());
            const QImage golden = test::render(gold.get());
            test::savePicture(golden, QStringLiteral("song-card-gold-%1.png").arg(tag));
            const QRectF cover = gold->coverRect();
            // The two samples lie near opposite corners of the cover, so a flat gold would fail
            // the comparison of their lightness even where it came close to one of the colours.
            const QColor lead = golden.pixelColor(int(cover.left() + 6 * scale), int(cover.top() + 6 * scale));
            const QColor trail = golden.pixelColor(int(cover.right() - 6 * scale), int(cover.bottom() - 8 * scale));
            EXPECT_TRUE(test::near(lead, QColor::fromRgbF(0.98f, 0.86f, 0.47f), 18)) << tag.toStdString();
            EXPECT_TRUE(test::near(trail, QColor::fromRgbF(0.76f, 0.56f, 0.14f), 18)) << tag.toStdString();
            EXPECT_GT(lead.lightness(), trail.lightness()) << "the gold runs from light to deep";

            QuietTile tile("Loose ideas", 3, "Ideas without a song yet.", true, [] {});
            // The tile's height depends on its width, so the width is fixed first and the height
            // asked for it.
            tile.resize(int(260 * scale), tile.heightForWidth(int(260 * scale)));
            const QImage tilePicture = test::render(&tile);
            test::savePicture(tilePicture, QStringLiteral("quiet-tile-%1.png").arg(tag));
            // Row 0 is the outline itself; the point 8 in from the lower right corner is the
            // tile's bare face.
            EXPECT_TRUE(test::near(tilePicture.pixelColor(tile.width() / 2, 0), Theme::ink.resolve(dark), 40))
                << "the ink outline, " << tag.toStdString();
            EXPECT_TRUE(test::near(tilePicture.pixelColor(tile.width() - 8, tile.height() - 8), Theme::paper.resolve(dark), 4));
        }
    }
}

// The glow behind a finished card reads as it is painted: breathing between its two levels,
// blurred by 7 points a unit of scale; a card that is not finished has none.
TEST_F(SongViews, AFinishedCardsGlowReadsAsItBreathes)
{
    app->finish().previewFinished = {songID("Blue Sky")};
    for (const double scale : {1.0, 1.2}) {
        useScale(scale);
        auto gold = card("Blue Sky", int(320 * scale));
        // The reading is optional: a finished card has one, others return nothing, which the last
        // check of the loop relies on.
        const std::optional<GoldGlowReading> glow = gold->glowReading();
        ASSERT_TRUE(glow) << scale;
        EXPECT_TRUE(glow->breathing) << scale;
        // The glow moves while the test runs, so a range is checked and not a value.
        EXPECT_GE(glow->level, 0.25) << scale;
        EXPECT_LE(glow->level, 0.4) << scale;
        // 7 at scale 1.0 and 8.4 at 1.2.
        EXPECT_DOUBLE_EQ(glow->blur, 7 * scale);
        EXPECT_FALSE(card("Ashes", int(320 * scale))->glowReading()) << scale;
    }
}

// ---- the quiet tiles -------------------------------------------------------------------

// A grid points its cards at other songs as it scrolls, and a card keeps pictures of its face,
// its frame and its words: a rebound card must draw exactly as a card made for that song.
TEST_F(SongViews, AReboundCardDrawsExactlyAsANewCardOfItsSong)
{
    app->finish().previewFinished = {songID("Blue Sky")};
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppAppearance::shared().apply(dark);
        const std::unique_ptr<SongCard> reused = card("Ashes");
        // Drawn once before it is rebound, so that the card already holds pictures of Ashes.
        // Without this there would be nothing old for it to show by mistake.
        test::render(reused.get());
        // Each step changes the look: plain to finished, finished to a song without memos, and
        // back to the song the card began with, whose first pictures must fit again.
        for (const QString &name : {QStringLiteral("Blue Sky"), QStringLiteral("Empty"), QStringLiteral("Ashes")}) {
            SCOPED_TRACE(name.toStdString());
            reused->rebind(songID(name));
            const std::unique_ptr<SongCard> fresh = card(name);
            // Compared pixel for pixel, so any leftover of the song before, even in one corner,
            // fails.
            EXPECT_TRUE(test::render(reused.get()) == test::render(fresh.get()));
        }
    }
}

TEST_F(SongViews, QuietTilesSayWhatTheyHold)
{
    // A count of 0 is read out as a number, while a tile with no count at all leaves it out, comma
    // included.
    EXPECT_EQ(QuietTile::accessibleText("Loose ideas", 0, "Ideas without a song yet."),
              QStringLiteral("Loose ideas, 0. Ideas without a song yet."));
    EXPECT_EQ(QuietTile::accessibleText("Probably nothing", std::nullopt, "Pocket recordings."),
              QStringLiteral("Probably nothing. Pocket recordings."));
    int clicks = 0;
    // The fourth argument switches the tile off; the callback counts, so a click that got through
    // would show.
    QuietTile off("Off", 1, "line", false, [&] { ++clicks; });
    off.resize(off.sizeHint());
    QTest::mouseClick(&off, Qt::LeftButton);
    EXPECT_EQ(clicks, 0) << "a disabled tile takes no clicks";
}

// A tile's count sets its digits in cells of one width: 11 stands where 88 stands, its ink
// centred on the same cells (plain figures put the narrow ones further left).
TEST_F(SongViews, ATilesCountSetsItsDigitsInCellsOfOneWidth)
{
    // Returns the mean x of the accent-coloured pixels, which is where the middle of the count
    // stands in the tile.
    const auto countCentre = [](int count) {
        QuietTile tile("Loose ideas", count, "Ideas without a song yet.", true, [] {});
        // Both tiles get the same width, so their centres can be compared directly.
        tile.resize(260, tile.heightForWidth(260));
        const QImage picture = test::render(&tile);
        const QColor accent = Tint::shared().accentColour().resolve(false);
        double sum = 0;
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (test::near(picture.pixelColor(x, y), accent, 30)) {
                    sum += x;
                    ++inked;
                }
        // -1 stands for no accent pixel found. It also avoids a division by zero, and the ASSERTs
        // below stop on it.
        return inked ? sum / inked : -1.0;
    };
    // The lambda resolves the accent for light, so the tiles have to be drawn in light too.
    AppAppearance::shared().apply(false);
    const double ones = countCentre(11);
    const double eights = countCentre(88);
    ASSERT_GT(ones, 0);
    ASSERT_GT(eights, 0);
    // Plain figures set 11 some 2.6 points left of 88; in cells only the glyphs' own shapes differ.
    EXPECT_NEAR(ones, eights, 1.5);
}

// ---- the grid page ---------------------------------------------------------------------

TEST_F(SongViews, TheGridPageShowsSongsInTheChosenOrderAndTheTiles)
{
    SongsGridPage page(*app, host);
    page.resize(1200, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Reads the cards afresh at each call, so one lambda serves before and after the order
    // changes.
    const auto names = [&] {
        QStringList out;
        for (SongCard *c : page.grid()->cardsInOrder())
            out.append(c->shownName());
        return out;
    };
    // The song without memos counts as well, so three cards stand here.
    EXPECT_EQ(names().size(), 3);
    EXPECT_FALSE(page.showsEmptyText());
    EXPECT_EQ(page.tiles().size(), 2);

    // Only the model's setting changes here; refresh is called directly so that the new order can
    // be read at once, without waiting for events.
    app->songsPage().setSongSort(SongSort::name);
    page.refresh();
    EXPECT_EQ(names(), (QStringList{"Ashes", "Blue Sky", "Empty"}));
    const BrandMenuItems rows = SongsGridPage::sortMenuItems(*app);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].title, QStringLiteral("A to Z"));
    // The chosen row carries the tick and the others a dotted circle, so the menu has to be built
    // after the order was set.
    EXPECT_EQ(rows[2].icon.symbolName(), QStringLiteral("checkmark"));
    EXPECT_EQ(rows[0].icon.symbolName(), QStringLiteral("circle.dotted"));

    // The Loose ideas tile opens its page.
    QTest::mouseClick(page.tiles()[0], Qt::LeftButton);
    EXPECT_EQ(app->songs().selectedSongID(), SongsModel::looseIdeasID());
    EXPECT_TRUE(app->showingSongPage());
}

TEST_F(SongViews, TheGridMakesCardsOnlyNearTheScreen)
{
    // 120 songs of one memo each, far more than fit on the screen. The memo's number is also its
    // time, so Song 119 is the newest and comes first and Song 0 is the oldest and comes last.
    QList<Memo> memos;
    QList<Song> songs;
    for (int i = 0; i < 120; ++i) {
        memos.append(memo(QStringLiteral("m%1").arg(i), QStringLiteral("Take %1").arg(i), i));
        songs.append(song(QStringLiteral("Song %1").arg(i), {QStringLiteral("m%1").arg(i)}));
    }
    // The old model goes before its file is replaced, and a new one is built afterwards, since the
    // songs are read from the file.
    app.reset();
    writeState(QStringLiteral("sort.json"), sortOf(songs));
    app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    app->songs().takeInLibrary(memos);
    SongsGridPage page(*app, host);
    page.resize(1200, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The rows ahead follow the first picture, a row at a time.
    for (int i = 0, before = -1; i < 20 && before != int(page.grid()->cards().size()); ++i) {
        // The loop ends when a run of the event loop has added no card, or after 20 runs. Starting
        // before at -1 makes sure that it runs at least once.
        before = int(page.grid()->cards().size());
        QCoreApplication::processEvents();
    }
    // The settled number of cards is the measure for the reuse check after scrolling.
    const int made = int(page.grid()->cards().size());
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 40) << "not all 120 cards";
    // A jump straight to the end, so that no row of the first screen stays in view.
    page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.grid()->cards().contains(songID("Song 0"))) << "the last row (the oldest song) is made";

    // Rows scrolled in reuse the cards of rows scrolled away, each showing its new song.
    EXPECT_LE(page.grid()->cardsMade(), made) << "cards are rebound, not made again";
    EXPECT_GT(page.grid()->cardsRebound(), 0);
    // The map's key is the song a card should stand for. Name, spoken name and best take are each
    // compared with the model, because a rebind that missed one of them would leave a card mixing
    // two songs.
    for (auto it = page.grid()->cards().cbegin(); it != page.grid()->cards().cend(); ++it) {
        SongCard *card = it.value();
        EXPECT_EQ(card->songID(), it.key());
        EXPECT_EQ(card->shownName(), app->songs().songName(it.key()));
        EXPECT_TRUE(card->accessibleName().startsWith(card->shownName() + QStringLiteral(", ")));
        EXPECT_EQ(card->bestTake()->id, app->songs().memosOfSong(it.key()).first().id);
    }
    // Back to the top, which makes the cards change songs a second time.
    page.verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.grid()->cards().contains(songID("Song 119"))) << "the first row again";
    EXPECT_EQ(page.grid()->cards().value(songID("Song 119"))->shownName(), QStringLiteral("Song 119"));
    // The tour finds a card by its song, also after the card was rebound.
    EXPECT_TRUE(TourSpotMark::find(QStringLiteral("song:") + songKey(songID("Song 119")), &page));
    // Song 0 has left the map. Its old card may live on under another song, so a search by the old
    // song must not find it.
    EXPECT_FALSE(page.grid()->cards().contains(songID("Song 0")));
    EXPECT_FALSE(TourSpotMark::find(QStringLiteral("song:") + songKey(songID("Song 0")), &page))
        << "a card now standing for another song is no spot of its old one";

    // A card drawn once and rebound, renamed or recoloured is drawn afresh, not from its last picture.
    SongCard *first = page.grid()->cards().value(songID("Song 119"));
    // Drawn once so that the card has a picture to keep; the two changes below must each replace
    // it.
    const QImage before = test::render(first);
    app->songs().renameSong(songID("Song 119"), QStringLiteral("Another name entirely"));
    QCoreApplication::processEvents();
    EXPECT_NE(test::render(first), before) << "the new name shows";
    app->songsPage().setPickedColour(SongColour::green, songID("Song 119"));
    QCoreApplication::processEvents();
    const QImage green = test::render(first);
    // Near the top edge of the cover, 6 down, where its plain colour shows.
    const QPoint cover(int(first->coverRect().center().x()), int(first->coverRect().top() + 6));
    EXPECT_TRUE(test::near(green.pixelColor(cover), songColour(SongColour::green), 4)) << "the new colour shows";
}

// Through size switches, each way, the grid takes the height its rows ask for at the new size
// and lays every card out again at it, also where the grid's width stays the same.
TEST_F(SongViews, TheGridLaysItsCardsOutAgainAtEveryNewSize)
{
    SongsGridPage page(*app, host);
    page.resize(1176, 730);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    SongCardGrid *grid = page.grid();
    // Declared outside the lambda so that the failure messages can still name what was wrong at
    // the last attempt.
    QStringList wrong;
    // Returns true when the grid and all its cards fit their own wishes, and otherwise notes each
    // mismatch in wrong. It is polled, so it clears the list first; the message then tells of the
    // last look and not of states long past.
    const auto laidOut = [&] {
        wrong.clear();
        const int asks = grid->heightForWidth(grid->width());
        // A difference of 1 is allowed for rounding at scales such as 1.2 and 0.9.
        if (std::abs(grid->height() - asks) > 1)
            wrong << QStringLiteral("grid %1 tall, asks %2").arg(grid->height()).arg(asks);
        const QList<SongCard *> cards = grid->cardsInOrder();
        // With three songs on a page this size every song must have its card; a missing one would
        // otherwise go unnoticed by the loop below.
        if (cards.size() != grid->songs().size())
            wrong << QStringLiteral("%1 of %2 cards").arg(cards.size()).arg(grid->songs().size());
        for (SongCard *card : cards) {
            // Two things can go wrong with a card after a switch: it keeps the height of the old
            // scale, or it lies partly outside the grid.
            if (std::abs(card->height() - card->sizeHint().height()) > 1 || !grid->rect().contains(card->geometry()))
                wrong << QStringLiteral("\"%1\" %2x%3 at %4,%5 (asks %6)")
                             .arg(card->shownName())
                             .arg(card->width())
                             .arg(card->height())
                             .arg(card->x())
                             .arg(card->y())
                             .arg(card->sizeHint().height());
        }
        return wrong.isEmpty();
    };
    // ASSERT: the switches mean nothing unless the layout is right to begin with.
    ASSERT_TRUE(test::eventually(laidOut, 2000)) << wrong.join(QStringLiteral(", ")).toStdString();
    // The sequence goes up, down, up again, from the largest straight to the smallest, and back to
    // normal.
    for (const double scale : {1.2, 1.0, 1.2, 0.9, 1.0}) {
        useScale(scale);
        EXPECT_TRUE(test::eventually(laidOut, 2000))
            << "at scale " << scale << ": " << wrong.join(QStringLiteral(", ")).toStdString();
    }
    // Switched to and fro while another page is in front, and in dark between.
    for (const double scale : {1.2, 0.9}) {
        // Hidden before the switch, so the new scale arrives while the page is not on screen.
        page.hide();
        useScale(scale);
        AppAppearance::shared().apply(true);
        // Lets the work of the switch run while the page is hidden, so that the second switch does
        // not simply cancel the first.
        QCoreApplication::processEvents();
        // The page returns at the scale it was hidden with, so its final size alone gives no sign
        // that its cards were measured at another scale in between.
        useScale(1.0);
        AppAppearance::shared().apply(false);
        page.show();
        EXPECT_TRUE(test::eventually(laidOut, 2000))
            << "shown again after a switch to " << scale << " while hidden: " << wrong.join(QStringLiteral(", ")).toStdString();
    }
}

// A hidden Songs page drawn ahead at Large in its window's size, three cards to a row where its
// first guess of a size held two rows of one, as a launch draws it: every card shows on screen
// once the page does.
TEST_F(SongViews, EveryCardComesUpWithAPageDrawnAheadOfItsVisit)
{
    useScale(1.2);
    QWidget holder;
    holder.resize(1280, 760);
    auto *page = new SongsGridPage(*app, host, &holder);
    // Hidden explicitly, because showing the holder would show its children with it.
    page->hide();
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    // The songs come in while the page waits hidden.
    app->songs().changeUndoably([](SortState &state) {
        state = sortOf({song("Ashes", {"a1"}), song("Blue Sky", {"b1"}), song("Cedar", {"a2"}), song("Dune", {"l1"})}, {});
    });
    SongCardGrid *grid = page->grid();
    // The grid learns of the songs through the event loop, and the page must hold all four before
    // it is drawn ahead.
    ASSERT_TRUE(test::eventually([&] { return grid->songs().size() == 4; }));
    // The order is what is tested: the page gets its true size, is drawn while still hidden, and
    // only then is shown.
    page->setGeometry(holder.rect());
    drawAhead(page);
    page->show();
    QStringList missing;
    EXPECT_TRUE(test::eventually([&] {
        missing.clear();
        // Grabbed from the screen and not rendered from the widget, since a render would draw the
        // card even if the window did not show it.
        const QImage screen = holder.windowHandle()->screen()->grabWindow(holder.winId()).toImage();
        for (const QUuid &id : grid->songs()) {
            SongCard *card = grid->cards().value(id);
            // A card that is absent, hidden or without height is noted and skipped, as there is
            // nothing to grab and compare.
            if (!card || !card->isVisible() || card->height() == 0) {
                missing << app->songs().songName(id);
                continue;
            }
            // The window shows the card as the card draws itself.
            const QImage drawn = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The grab is in device pixels, the card's position in points: at a ratio of 2, a card
            // at (10, 20) starts at (20, 40).
            const QPoint at = card->mapTo(&holder, QPoint(0, 0)) * screen.devicePixelRatio();
            int same = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    same += test::near(drawn.pixelColor(x, y), screen.pixelColor(at + QPoint(x, y)), 8);
            // Some pixels may differ; 95 in 100 must agree. A card of 300 by 200 pixels has
            // 60,000, of which at least 57,000 have to match within 8.
            if (same < 0.95 * drawn.width() * drawn.height())
                missing << app->songs().songName(id);
        }
        return missing.isEmpty();
    })) << "not on screen: " << missing.join(QStringLiteral(", ")).toStdString();
    // Puts the scale back to normal before the test ends.
    useScale(1.0);
}

// ---- the song menu ---------------------------------------------------------------------

TEST_F(SongViews, TheSongMenuRows)
{
    // Writes dividers as "-", so the comparisons below fix the grouping of the rows as well as
    // their order.
    const auto titles = [&](const QString &name) {
        QStringList out;
        for (const BrandMenuItem &row : songMenuItems(*app, songID(name)))
            out.append(row.isDivider() ? QStringLiteral("-") : row.title);
        return out;
    };
    // Without memos the song has no rows for exporting or for removing from the app, and their
    // dividers go with them.
    EXPECT_EQ(titles("Empty"), (QStringList{"Rename", "Combine with", "-", "Break up song", "-", "Colour", "Song settings…"}));
    EXPECT_EQ(titles("Ashes"), (QStringList{"Rename", "Combine with", "-", "Export song", "-", "Break up song", "-",
                                            "Colour", "Song settings…", "-", "Remove from Vellory"}));
    // Being finished adds one row and one divider; the rest of the menu keeps its order.
    app->finish().previewFinished = {songID("Empty")};
    EXPECT_EQ(titles("Empty"), (QStringList{"Rename", "Combine with", "-", "Mark not finished", "-", "Break up song", "-",
                                            "Colour", "Song settings…"}));
    // Loose ideas has an ID like a song but gets no menu, and neither does an ID that no song has.
    EXPECT_TRUE(songMenuItems(*app, SongsModel::looseIdeasID()).isEmpty());
    EXPECT_TRUE(songMenuItems(*app, QUuid::createUuid()).isEmpty());

    // Combine with lists the other songs; picking one combines with undo.
    const BrandMenuItems rows = songMenuItems(*app, songID("Ashes"));
    // Row 1 is "Combine with". std::get throws if the row holds another kind, so a changed menu
    // order fails here.
    const auto &combine = std::get<BrandMenuItem::Submenu>(rows[1].kind).items;
    QStringList others;
    for (const BrandMenuItem &row : combine)
        others.append(row.title);
    // Compared as sets, so the order of the songs in the submenu is left open.
    EXPECT_EQ(QSet<QString>(others.cbegin(), others.cend()), (QSet<QString>{"Blue Sky", "Empty"}));
    const auto into = std::find_if(combine.cbegin(), combine.cend(), [](const BrandMenuItem &r) { return r.title == "Blue Sky"; });
    std::get<BrandMenuItem::Action>(into->kind).run();
    // Blue Sky's one memo and the two of Ashes make 3.
    EXPECT_EQ(app->songs().memosOfSong(songID("Blue Sky")).size(), 3);
    app->songs().undo();
    // A single undo has to bring back the song together with both of its memos.
    EXPECT_EQ(app->songs().memosOfSong(songID("Ashes")).size(), 2);

    // Colour: eight colours, a divider and Automatic.
    const auto &colours = std::get<BrandMenuItem::Submenu>(rows[7].kind).items;
    // Eight colours at 0 to 7, the divider at 8 and Automatic at 9. The submenu is row 7 of the
    // Ashes menu, counting its dividers.
    ASSERT_EQ(colours.size(), 10);
    EXPECT_EQ(colours[5].title, QStringLiteral("Teal"));
    // The rows were built before the combining and its undo, and their actions must still work on
    // the same song.
    std::get<BrandMenuItem::Action>(colours[5].kind).run();
    EXPECT_EQ(app->songsPage().songColour(songID("Ashes")), SongColour::teal);
    // Automatic takes the picked colour away, so pickedColour is empty afterwards.
    std::get<BrandMenuItem::Action>(colours[9].kind).run();
    EXPECT_FALSE(app->songsPage().pickedColour(songID("Ashes")));
}

TEST_F(SongViews, OnlyOneSongLeavesCombineDisabled)
{
    // Ashes is left as the only song; the memo of Blue Sky becomes loose.
    app->songs().changeUndoably([](SortState &state) { state = sortOf({song("Ashes", {"a1", "a2"})}, {"b1", "l1"}); });
    const BrandMenuItems rows = songMenuItems(*app, songID("Ashes"));
    // The row stays in its place but is disabled, so the positions of the rows after it do not
    // shift.
    EXPECT_FALSE(rows[1].enabled);
    EXPECT_TRUE(std::get<BrandMenuItem::Submenu>(rows[1].kind).items.isEmpty());
}

// ---- the song page's info button ---------------------------------------------------------

TEST_F(SongViews, TheInfoButtonTogglesTheSongsPanel)
{
    SongInfoButton info(*app, songID("Ashes"));
    info.resize(info.sizeHint());
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
    EXPECT_EQ(info.accessibleName(), QStringLiteral("Song info"));
    const QPoint centre = info.rect().center();
    // A memo's panel is open first, so the press has to replace it. A button that merely closed
    // whatever is open would fail here.
    app->setDetail(Detail::memo("a1"));
    QTest::mouseClick(&info, Qt::LeftButton, {}, centre);
    EXPECT_EQ(app->detail(), Detail::song(songID("Ashes"))) << "a memo's panel gives way to the song's";
    QTest::mouseClick(&info, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(app->detail()) << "a second press closes it";
    for (const QPoint corner : {QPoint(1, 1), QPoint(22, 1), QPoint(1, 22)})
        QTest::mouseClick(&info, Qt::LeftButton, {}, corner);
    // A taken press toggles, so three taken presses would leave the panel open: open, closed,
    // open.
    EXPECT_FALSE(app->detail()) << "only the circle takes the press";
}

// ---- the song link ---------------------------------------------------------------------

TEST_F(SongViews, ASongLinkOpensOnlyOnAPressThatStaysPut)
{
    SongLink::Look look;
    // The place becomes part of the name under which the link's frame is published, as the frame
    // test below shows.
    look.place = QStringLiteral("row");
    // The link is given a memo and not a song; it finds the song the memo is in and shows that
    // one's name.
    SongLink link(*app, QStringLiteral("a1"), look);
    link.resize(200, 20);
    link.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&link));
    EXPECT_EQ(link.shownText(), QStringLiteral("Ashes"));
    EXPECT_EQ(link.accessibleName(), QStringLiteral("Open the song Ashes"));
    EXPECT_EQ(link.toolTip(), QStringLiteral("Open Ashes"));

    // A press still opens when it is let go 5 away along one axis, and no longer at 6. The last
    // row is refused for its 7 to the left, though it moved only 2 down.
    const struct
    {
        QPoint moved;
        bool opens;
    } presses[] = {{{0, 0}, true}, {{5, 0}, true}, {{0, -5}, true}, {{6, 0}, false}, {{0, 6}, false}, {{-7, 2}, false}};
    for (const auto &press : presses) {
        // Leaves the page opened by the press before, so that showingSongPage speaks for this
        // press alone.
        app->backFromSongPage();
        // The count is static and shared by all links, so only its growth can be compared.
        const qint64 before = SongLink::openCount();
        // From (20, 10) every release in the table still falls inside the link of 200 by 20. It is
        // therefore the distance that cancels the press, not leaving the link.
        const QPoint from(20, 10);
        QTest::mousePress(&link, Qt::LeftButton, {}, from);
        QTest::mouseRelease(&link, Qt::LeftButton, {}, from + press.moved);
        EXPECT_EQ(app->showingSongPage(), press.opens) << press.moved.x() << "," << press.moved.y();
        EXPECT_EQ(SongLink::openCount() - before, press.opens ? 1 : 0);
        // Holds for refused presses as well: the link keeps the press even when it does not open,
        // so the row does not act in its place.
        EXPECT_TRUE(SongLink::innerPressTaken()) << "the row under it leaves the press";
    }

    // A rename shows at once; a memo moved to Loose ideas shows the quiet word and does nothing.
    app->songs().renameSong(songID("Ashes"), QStringLiteral("Cinders"));
    // No events are run before this check, so the link has to follow the model directly.
    EXPECT_EQ(link.shownText(), QStringLiteral("Cinders"));
    EXPECT_EQ(link.toolTip(), QStringLiteral("Open Cinders"));
    // Moving off the song page first lets the last check tell whether the quiet word opened
    // anything.
    app->backFromSongPage();
    // The link still stands for a1; it is the memo's place that changes, and the link must notice
    // that by itself.
    app->songs().moveMemos({"a1"}, SongsModel::looseIdeasID());
    EXPECT_EQ(link.shownText(), QStringLiteral("Loose"));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(app->showingSongPage());
}

// A loose memo shows its quiet word, which is no link: its frame is published only while
// the memo is in a song, under the memo it stands for now.
TEST_F(SongViews, ASongLinkPublishesItsFrameOnlyWhileTheMemoIsInASong)
{
    // The launch arguments for filming are set before the link is made, so that they are in force
    // when it first publishes its frame.
    Defaults::shared().setLaunchArguments({"vellory", "-devTools", "YES", "-devFilm", "songs"});
    // The marks are shared, so frames published earlier are cleared and cannot answer for this
    // link.
    FrameMarks::shared().clear();
    SongLink::Look look;
    look.place = QStringLiteral("row");
    SongLink link(*app, QStringLiteral("a1"), look);
    link.resize(200, 20);
    link.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&link));
    // The key is built from the link's place and its memo: "songlink", "row", "a1".
    EXPECT_TRUE(FrameMarks::shared().contains("songlink:row:a1"));
    app->songs().moveMemos({"a1"}, SongsModel::looseIdeasID());
    QCoreApplication::processEvents();
    EXPECT_FALSE(FrameMarks::shared().contains("songlink:row:a1"));
    // A change of size is a moment at which a link would publish its frame again, so the check
    // that follows makes sure a loose memo's link stays out.
    link.resize(220, 20);
    EXPECT_FALSE(FrameMarks::shared().contains("songlink:row:a1")) << "nothing comes back as the link moves";
    // Back in a song, the same link must publish again without being made anew.
    app->songs().moveMemos({"a1"}, songID("Ashes"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(FrameMarks::shared().contains("songlink:row:a1"));
    // Two things happen at once: the old memo's frame has to be withdrawn, and the new one must
    // not be published because l1 is loose. No events are run, so both are expected before the
    // call returns.
    link.setMemoID(QStringLiteral("l1"));
    EXPECT_FALSE(FrameMarks::shared().contains("songlink:row:l1")) << "a loose memo's link";
    EXPECT_FALSE(FrameMarks::shared().contains("songlink:row:a1")) << "the memo it stood for before";
}

TEST_F(SongViews, TheLinksOpacities)
{
    SongLink::Look look;
    look.opacity = 0.8;
    look.looseOpacity = 0.55;
    SongLink inSong(*app, QStringLiteral("a1"), look);
    // The tolerance covers a colour stored in whole steps: 0.55 × 255 is 140.25, and 140 / 255
    // reads back as about 0.549.
    EXPECT_NEAR(inSong.textColour().alphaF(), 0.8, 0.01);
    // The same look is used for both links, so it is the memo's place alone that chooses between
    // the two opacities.
    SongLink loose(*app, QStringLiteral("l1"), look);
    EXPECT_NEAR(loose.textColour().alphaF(), 0.55, 0.01);
}

} // namespace
} // namespace vellory::testing
