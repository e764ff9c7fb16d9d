// The memo timeline: its lanes and arithmetic alone, then the strip over a real app model:
// clicks seek, drags select, Shift-clicks extend, handles and slides move the stretch, and
// the drawing puts the accent, playhead, chapters and diamonds where they belong.
#include "ui/design/motion/motion.h"
#include "ui/design/motion/shown_fade.h"
#include "ui/design/motion/whole_fade.h"
#include "model/listening/listening_model.h"
#include "ui/design_test_support.h"
#include "fixtures/audio_fixtures.h"
#include "platform/work_pool.h"
#include <QThreadPool>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include "model/model_fixture.h"
#include "model/study/study_actions.h"
#include "playback/peaks.h"
#include "playback/memo_cache_name.h"
#include "playback/waveform_overview.h"
#include "study/memo_marks.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "study/memo_study.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/memo/ink_field.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_item.h"
#include "ui/menus/menu_entry.h"
#include "ui/design/environment/film_director.h"
#include "ui/timeline/memo_timeline.h"
#include "ui/timeline/timeline_geometry.h"
#include "ui/timeline/why_panel.h"

#include <QAbstractButton>
#include <QMap>
#include <QLineEdit>
#include <QTest>
#include <QVariantAnimation>
#include <QToolTip>

namespace vellory::testing {
namespace {

// ---- the arithmetic alone --------------------------------------------------------------

TEST(TimelineGeometry, LanesFollowTheRowsOfNotes)
{
    const struct
    {
        double wave;
        int rows;
        double s;
        double noteLane, waveTop, waveBottom, chapterTop;
    } cases[] = {
        {100, 0, 1, 18, 18, 118, 136},   // no notes: the wave at 18 … 118
        {100, 1, 1, 33, 33, 118, 136},   // notes in two rows
        {100, 4, 1, 78, 78, 118, 136},   // five rows: the wave keeps 40
        {30, 0, 1, 18, 18, 58, 76},      // never under 40 s tall
        {100, 0, 1.2, 21.6, 21.6, 121.6, 143.2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wave << " rows " << c.rows << " at " << c.s);
        const TimelineLanes l = timelineLanes(c.wave, c.rows, c.s);
        EXPECT_DOUBLE_EQ(l.noteLane, c.noteLane);
        EXPECT_DOUBLE_EQ(l.waveTop, c.waveTop);
        EXPECT_DOUBLE_EQ(l.waveTop + l.wave, c.waveBottom);
        EXPECT_DOUBLE_EQ(l.chapterTop, c.chapterTop);
    }
    EXPECT_DOUBLE_EQ(timelineHeight(100, 1), 164);
    EXPECT_DOUBLE_EQ(timelineHeight(100, 1.2), 176.8);
}

TEST(TimelineGeometry, ColumnsTakeTheLoudestOverviewValueOfTheirSlice)
{
    const std::vector<float> overview{0.1f, 0.9f, 0.3f, 0.2f};
    // Two columns over a 4 s memo: slices 0..2 and 2..4.
    EXPECT_EQ(timelineColumns(nullptr, &overview, 2, 0, 4, 4), (std::vector<float>{0.9f, 0.3f}));
    // More columns than values: every slice holds at least one value.
    EXPECT_EQ(timelineColumns(nullptr, &overview, 8, 0, 4, 4).size(), 8u);
    EXPECT_FLOAT_EQ(timelineColumns(nullptr, &overview, 8, 0, 4, 4)[3], 0.9f);
    // A window past the end gives silent columns.
    EXPECT_EQ(timelineColumns(nullptr, &overview, 2, 4, 4, 4), (std::vector<float>{0, 0}));
    // No length, no overview or no room: no bars.
    EXPECT_TRUE(timelineColumns(nullptr, &overview, 2, 0, 4, 0).empty());
    EXPECT_TRUE(timelineColumns(nullptr, nullptr, 2, 0, 4, 4).empty());
    EXPECT_TRUE(timelineColumns(nullptr, &overview, 0, 0, 4, 4).empty());
}

TEST(TimelineGeometry, NotesFillFiveRowsThenTheRowsThatEndFirst)
{
    QList<NoteFlagPlace> notes;
    for (int i = 0; i < 7; ++i)
        notes.append({QUuid::createUuid(), 10.0 + i * 0.1, 60});
    const QHash<QUuid, int> rows = noteRows(notes, 0, 100, 1000, 1);
    ASSERT_EQ(rows.size(), 7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows.value(notes[i].id), i);
    EXPECT_EQ(rows.value(notes[5].id), 0); // the row that ends first
    EXPECT_EQ(rows.value(notes[6].id), 1);
    EXPECT_EQ(highestRow(rows), 4);
    // Notes far apart share the first row; notes off the strip get none.
    const QList<NoteFlagPlace> apart{{QUuid::createUuid(), 10, 60}, {QUuid::createUuid(), 50, 60},
                                     {QUuid::createUuid(), 500, 60}};
    const QHash<QUuid, int> spread = noteRows(apart, 0, 100, 1000, 1);
    EXPECT_EQ(spread.value(apart[0].id), 0);
    EXPECT_EQ(spread.value(apart[1].id), 0);
    EXPECT_FALSE(spread.contains(apart[2].id));
    EXPECT_EQ(highestRow({}), 0);
}

TEST(TimelineGeometry, ShortTextIsOneLineOfTwentyFourCharacters)
{
    EXPECT_EQ(noteShortText(QStringLiteral("two\nlines")), QStringLiteral("two lines"));
    EXPECT_EQ(noteShortText(QStringLiteral("exactly twenty-four char")), QStringLiteral("exactly twenty-four char"));
    EXPECT_EQ(noteShortText(QStringLiteral("the chorus comes in right here")), QStringLiteral("the chorus comes in righ…"));
    EXPECT_EQ(noteShortText(QStringLiteral("the chorus comes in      here")), QStringLiteral("the chorus comes in…"));
}

TEST(TimelineGeometry, ChapterBlocksStopShortOfTheNextAndStayInTheLane)
{
    const struct
    {
        const char *name;
        int index;
        double start, end;
        bool drawn;
        double x, width;
        bool shaded;
    } cases[] = {
        {"whole", 0, 0, 100, true, 0, 997, true},
        {"second", 1, 50, 100, true, 500, 497, false},
        {"starts before the window", 2, -10, 20, true, 0, 197, true},
        {"too short: 6 wide", 1, 40, 40.2, true, 400, 6, false},
        {"short at the right edge: pushed left", 1, 99.95, 100.2, true, 994, 6, false},
        {"after the window", 1, 100, 120, false, 0, 0, false},
        {"ends before the window", 1, -20, 0, false, 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto place = chapterBlockPlace(c.index, c.start, c.end, 0, 100, 1000, 1);
        ASSERT_EQ(place.has_value(), c.drawn);
        if (!place)
            continue;
        EXPECT_NEAR(place->x, c.x, 1e-9);
        EXPECT_NEAR(place->width, c.width, 1e-9);
        EXPECT_EQ(place->shaded, c.shaded);
    }
    EXPECT_FALSE(chapterSplitZoneX(0, 500, 1000, 1));
    EXPECT_EQ(chapterSplitZoneX(1, 500, 1000, 1), 494);
    EXPECT_FALSE(chapterSplitZoneX(1, 3, 1000, 1));
    EXPECT_FALSE(chapterSplitZoneX(1, 997, 1000, 1));
}

TEST(TimelineGeometry, ReadoutSitsLeftOfThePointerUnlessThereIsNoRoom)
{
    EXPECT_DOUBLE_EQ(readoutTagCentre(200, 80, 1000, 1), 146);
    EXPECT_DOUBLE_EQ(readoutTagCentre(50, 80, 1000, 1), 104);
    EXPECT_DOUBLE_EQ(readoutTagCentre(50, 80, 100, 1), 60); // never past the limit
}

// ---- the strip over the app model -------------------------------------------------------

// A colour at `alpha` over `under`.
QColor withAlphaOn(const QColor &colour, double alpha, const QColor &under)
{
    const auto mix = [&](int a, int b) { return int(std::lround(a * alpha + b * (1 - alpha))); };
    return QColor(mix(colour.red(), under.red()), mix(colour.green(), under.green()), mix(colour.blue(), under.blue()));
}

class MemoTimelineView : public test::DesignTest
{
protected:
    void SetUp() override
    {
        test::DesignTest::SetUp();
        QDir(dataFolder()).removeRecursively();
        Defaults::shared().resetForTests();
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        memo = test::memo(QStringLiteral("m1"), QStringLiteral("Morning idea"), 0, 100.0);
        app->songs().takeInLibrary({memo});
        study().show(memo);
        // The memo's overview is kept, so the timeline's own load finds its levels.
        writeWaveformFile(std::vector<float>(kOverviewValues, 0.8f), memo.id);
        timeline = std::make_unique<MemoTimeline>(*app);
        timeline->setWaveHeight(100);
        timeline->setMemo(memo);
        timeline->resize(1000, int(timeline->sizeHint().height()));
        timeline->show();
    }
    void TearDown() override
    {
        timeline.reset();
        app.reset();
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        AppAppearance::shared().apply(false);
        test::DesignTest::TearDown();
    }
    MemoStudy &study() { return app->study().study(); }
    void focusTheStrip(Qt::FocusReason reason)
    {
        timeline->activateWindow();
        QApplication::setActiveWindow(timeline.get());
        timeline->setFocus(reason);
        ASSERT_TRUE(test::eventually([&] { return timeline->hasFocus(); }));
    }
    // The memo loaded in the player at `t`.
    void loaded(double t, bool playing = false)
    {
        test::fake(app->player()).currentID() = memo.id;
        test::fake(app->player()).loaded() = true;
        test::fake(app->player()).playing() = playing;
        test::fake(app->player()).currentTime() = t;
    }
    QPoint at(double seconds, double y = 60) const { return QPoint(int(std::lround(seconds * 10)), int(y)); }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}, int steps = 4)
    {
        QTest::mousePress(timeline.get(), Qt::LeftButton, modifiers, from);
        const QPoint step = (to - from) / steps;
        for (int i = 1; i < steps; ++i) {
            QMouseEvent move(QEvent::MouseMove, from + step * i, timeline->mapToGlobal(from + step * i), Qt::NoButton,
                             Qt::LeftButton, modifiers);
            QCoreApplication::sendEvent(timeline.get(), &move);
        }
        QMouseEvent move(QEvent::MouseMove, to, timeline->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(timeline.get(), &move);
        QTest::mouseRelease(timeline.get(), Qt::LeftButton, modifiers, to);
    }

    FakeLibrary library;
    std::unique_ptr<AppModel> app;
    Memo memo;
    std::unique_ptr<MemoTimeline> timeline;
};

TEST_F(MemoTimelineView, AClickSeeksAndClearsWhatWasPickedOut)
{
    loaded(0);
    study().setOthers({TimeRange{1, 2}});
    study().setWhyOpen(5.0);
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, at(40));
    EXPECT_NEAR(app->player().currentTime(), 40, 0.05);
    EXPECT_TRUE(study().others().isEmpty());
    EXPECT_FALSE(study().whyOpen());
    // A click outside a selection clears it; one inside seeks and keeps it.
    study().setSelection(TimeRange{10, 20});
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, at(15));
    EXPECT_NEAR(app->player().currentTime(), 15, 0.05);
    EXPECT_TRUE(study().selection());
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, at(60));
    EXPECT_FALSE(study().selection());
}

TEST_F(MemoTimelineView, DragsAcrossPickOutAStretchOnlySidewaysAndNotTooShort)
{
    loaded(0);
    drag(at(20), at(30));
    ASSERT_TRUE(study().selection());
    EXPECT_NEAR(study().selection()->lower, 20, 0.05);
    EXPECT_NEAR(study().selection()->upper, 30, 0.05);
    // Up and down alone never selects; it seeks like a click.
    study().setSelection(std::nullopt);
    drag(at(50, 30), at(50, 110));
    EXPECT_FALSE(study().selection());
    EXPECT_NEAR(app->player().currentTime(), 50, 0.05);
    // Three points sideways is still a click.
    drag(at(70), at(70.3));
    EXPECT_FALSE(study().selection());
}

TEST_F(MemoTimelineView, ShiftClicksExtendFromTheNearerEnd)
{
    const struct
    {
        const char *name;
        std::optional<TimeRange> before;
        double click;
        double lower, upper;
    } cases[] = {
        {"no selection: from the playhead", std::nullopt, 50, 30, 50},
        {"before the middle moves the start", TimeRange{10, 20}, 12, 12, 20},
        {"after the middle moves the end", TimeRange{10, 20}, 18, 10, 18},
        {"the middle moves the end", TimeRange{10, 20}, 15, 10, 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loaded(30);
        study().setSelection(c.before);
        // A click outside the grab area, so from the wave's own press.
        if (c.before)
            study().setSelection(c.before);
        QTest::mouseClick(timeline.get(), Qt::LeftButton, Qt::ShiftModifier, at(c.click));
        ASSERT_TRUE(study().selection());
        EXPECT_NEAR(study().selection()->lower, c.lower, 0.05);
        EXPECT_NEAR(study().selection()->upper, c.upper, 0.05);
    }
}

TEST_F(MemoTimelineView, EndsSnapToChapterStartsWithinSixPoints)
{
    // 1000 points over 60 s: 0.2 s is 3.3 points (snaps), 0.5 s is 8.3 points (does not).
    study().setWindow(0, 60);
    timeline->setChapters({Chapter{0, QStringLiteral("Verse"), {}}, Chapter{30, QStringLiteral("Chorus"), {}}});
    loaded(0);
    const auto x = [](double t) { return QPoint(int(std::lround(t / 60 * 1000)), 60); };
    drag(x(10), x(29.8));
    ASSERT_TRUE(study().selection());
    EXPECT_DOUBLE_EQ(study().selection()->upper, 30);
    study().setSelection(std::nullopt);
    drag(x(10), x(29.5));
    ASSERT_TRUE(study().selection());
    EXPECT_NEAR(study().selection()->upper, 29.5, 0.07);
}

TEST_F(MemoTimelineView, HandlesMoveOneEndAndTurnAroundTheOther)
{
    loaded(0);
    study().setSelection(TimeRange{40, 60});
    drag(at(60), at(70));
    EXPECT_NEAR(study().selection()->lower, 40, 0.05);
    EXPECT_NEAR(study().selection()->upper, 70, 0.05);
    // Dragged past the other end, the start handle turns the stretch around it.
    drag(at(40), at(80));
    EXPECT_NEAR(study().selection()->lower, 70, 0.05);
    EXPECT_NEAR(study().selection()->upper, 80, 0.05);
    // Within 0.1 s of the other end it stops changing.
    drag(at(80), at(70.05), {}, 1);
    EXPECT_NEAR(study().selection()->upper, 80, 0.05);
}

TEST_F(MemoTimelineView, SlidingKeepsTheLengthInsideTheMemoAndMovesAMatchingLoop)
{
    loaded(0);
    study().setSelection(TimeRange{90, 94});
    drag(at(92), at(99));
    EXPECT_NEAR(study().selection()->lower, 96, 0.05);
    EXPECT_NEAR(study().selection()->upper, 100, 0.05);
    study().setSelection(TimeRange{2, 6});
    drag(at(4), at(1));
    EXPECT_NEAR(study().selection()->lower, 0, 0.05);
    // A selection that is the loop takes the loop with it on release.
    test::fake(app->player()).loop() = TimeRange{20, 30};
    study().setSelection(TimeRange{20, 30});
    drag(at(25), at(45));
    ASSERT_TRUE(app->player().loop());
    EXPECT_NEAR(app->player().loop()->lower, 40, 0.05);
    EXPECT_FALSE(study().loopPreview());
    // With no selection the grab area is the loop, and no handles show.
    study().setSelection(std::nullopt);
    EXPECT_FALSE(timeline->grabArea().isEmpty());
    EXPECT_TRUE(timeline->handle(true).isEmpty());
}

// A stretch narrower than two handles (8 points here) still slides by its middle; its edges
// stay handles.
TEST_F(MemoTimelineView, ANarrowStretchSlidesByItsMiddleAndKeepsItsHandles)
{
    loaded(0);
    study().setSelection(TimeRange{60, 60.8});
    drag(at(60.4), at(70.4));
    ASSERT_TRUE(study().selection());
    EXPECT_NEAR(study().selection()->lower, 70, 0.05);
    EXPECT_NEAR(study().selection()->upper, 70.8, 0.05);
    drag(at(69.6), at(65));
    ASSERT_TRUE(study().selection());
    EXPECT_NEAR(study().selection()->lower, 65, 0.05) << "the start handle, outside the stretch";
    EXPECT_NEAR(study().selection()->upper, 70.8, 0.05);
}

TEST_F(MemoTimelineView, HoverReadoutShowsTheTimeAndTheChapter)
{
    timeline->setChapters({Chapter{0, QStringLiteral("Verse"), {}}, Chapter{50, QStringLiteral("Chorus"), {}}});
    QTest::mouseMove(timeline.get(), at(65));
    EXPECT_EQ(timeline->hoverText(), QStringLiteral("1:05  Chorus"));
    timeline->setChapters({});
    EXPECT_EQ(timeline->hoverText(), QStringLiteral("1:05"));
}

// A name too long for its block shows in the tag while the pointer rests on the block; a zoom
// that makes the block wide enough writes the name in it, and the tag goes with the pointer
// still where it was.
TEST_F(MemoTimelineView, ANameThatComesToFitLeavesTheTagWithThePointerAtRest)
{
    timeline->setChapters({Chapter{0, QStringLiteral("Verse"), {}}, Chapter{50, QStringLiteral("The long way round"), {}},
                           Chapter{53, QStringLiteral("Bridge"), {}}});
    ASSERT_FALSE(timeline->chapterNameFits(1));
    const QPoint onBlock(int(timeline->chapterBlockRect(1).center().x()), int(timeline->chapterBlockRect(1).center().y()));
    QTest::mouseMove(timeline.get(), onBlock);
    ASSERT_EQ(study().hoveredBlock(), 1) << "the name shows in the tag";

    const struct
    {
        const char *zoom;
        double start, span;
        std::optional<int> hovered;
    } zooms[] = {
        {"in a little: still too narrow", 40, 60, 1},
        {"in far enough for the name", 45, 10, std::nullopt},
    };
    for (const auto &z : zooms) {
        study().setStart(z.start);
        study().setSpan(z.span);
        EXPECT_EQ(study().hoveredBlock(), z.hovered) << z.zoom;
    }
    EXPECT_TRUE(timeline->chapterNameFits(1));
}

TEST_F(MemoTimelineView, ANoteInUseAddsARowAndPushesTheWaveDown)
{
    const double base = timeline->lanes().waveTop;
    app->study().addTimeNote(memo, 20, std::nullopt, QStringLiteral("a long first note here"), std::nullopt);
    app->study().addTimeNote(memo, 20.5, std::nullopt, QStringLiteral("second"), std::nullopt);
    EXPECT_EQ(highestRow(timeline->noteRowsNow()), 1);
    EXPECT_DOUBLE_EQ(timeline->lanes().waveTop, base + 15);
}

// The pixels: accent bars left of the playhead only, the playhead, chapter fills, diamonds.
TEST_F(MemoTimelineView, DrawsBarsPlayheadChaptersAndDiamonds)
{
    for (const bool dark : {false, true})
        for (const double scale : {1.0, 1.2}) {
            SCOPED_TRACE(::testing::Message() << (dark ? "dark " : "light ") << scale);
            AppAppearance::shared().apply(dark);
            useScale(scale);
            timeline->setWaveHeight(100);
            timeline->resize(1000, timeline->sizeHint().height());
            // Levels come from the overview's cache file.
            ASSERT_TRUE(test::eventually([&] {
                const auto found = app->waveforms().waveforms().constFind(memo.id);
                return found != app->waveforms().waveforms().constEnd() && found->front() > 0.7f;
            }));
            loaded(50);
            timeline->setChapters({Chapter{0, QStringLiteral("Verse"), {}}, Chapter{50, QStringLiteral("Chorus"), {}}});
            timeline->setGoodBits({GoodBit{70, 80, 1, {}, {}}});
            study().setSelection(TimeRange{20, 30});
            study().setOthers({TimeRange{60, 65}});
            if (app->study().marks().notes(memo.id).isEmpty()) {
                // Two notes close together take two rows; a snippet lies under the wave.
                app->study().addTimeNote(memo, 12, std::nullopt, QStringLiteral("here it lifts"), SongColour::purple);
                app->study().addTimeNote(memo, 13, 16.0, QStringLiteral("and the harmony"), std::nullopt);
                app->study().makeSnippet(memo, 80, 90, SongColour::teal);
                study().setSelection(TimeRange{20, 30});
            }
            test::fake(app->player()).loop() = TimeRange{40, 48};
            timeline->setChapters({Chapter{0, QStringLiteral("Verse"), {}}, Chapter{50, QStringLiteral("Chorus"), {}}});
            ASSERT_EQ(timeline->lanes().noteLane, 18 * interfaceScale() + 15 * interfaceScale());
            const QImage picture = test::render(timeline.get());
            test::savePicture(picture, QStringLiteral("memo_timeline_%1_%2.png").arg(dark ? "dark" : "light").arg(scale));
            const double s = interfaceScale();
            const TimelineLanes l = timeline->lanes();
            const QColor accent = Tint::shared().accentColour().resolve(dark);
            const QColor ink = Theme::ink.resolve(dark);
            const int mid = int(l.waveTop + l.wave / 2);
            const auto pixel = [&](double x, double y) { return picture.pixelColor(int(x * picture.devicePixelRatio()), int(y * picture.devicePixelRatio())); };
            ASSERT_FALSE(timeline->columnsNow().empty());
            {
                const double later = int(900 / (3 * s)) * 3 * s + s; // clear of the bands and stretches
                EXPECT_TRUE(test::near(pixel(10 * 3 * s + s, mid), accent, 40)) << "a bar left of the playhead";
                EXPECT_FALSE(test::near(pixel(later, mid), accent, 40)) << "a bar right of the playhead";
                EXPECT_TRUE(test::near(pixel(later, mid), withAlphaOn(Theme::ink.resolve(dark), 0.35, pixel(later + 1.5 * s, mid)), 40))
                    << "drawn in the line colour at 0.35";
            }
            EXPECT_TRUE(test::near(pixel(500, l.waveTop + 3 * s), ink, 10)) << "the playhead";
            const QRectF first = timeline->chapterBlockRect(0);
            EXPECT_TRUE(test::near(pixel(first.left() + 20 * s, first.bottom() - 4 * s),
                                   Tint::shared().washColour().resolve(dark), 10))
                << "the shaded first chapter";
            const QRectF diamond = timeline->diamondRect(0);
            ASSERT_FALSE(diamond.isEmpty());
            EXPECT_TRUE(test::near(pixel(diamond.center().x(), diamond.center().y()), accent, 30)) << "the diamond";
        }
    useScale(1.0);
}

TEST_F(MemoTimelineView, NothingToDrawStillDrawsBandsAndPlayhead)
{
    // No peaks, no overview, a memo of length 0 and marks past the end: no crash, no bars.
    Memo empty = test::memo(QStringLiteral("m0"), QStringLiteral("Empty"), 1, 0.0);
    app->songs().takeInLibrary({memo, empty});
    study().show(empty);
    timeline->setMemo(empty);
    timeline->setChapters({Chapter{5, QStringLiteral("Late"), {}}, Chapter{2, QStringLiteral("Early"), {}}});
    timeline->setGoodBits({GoodBit{9, 3, 1, {}, {}}});
    EXPECT_TRUE(timeline->columnsNow().empty());
    const QImage picture = test::render(timeline.get());
    EXPECT_FALSE(picture.isNull());
}

// A memo's levels are read once the strip has drawn a frame of it. The strip drew a frame of
// one memo, and another came before that frame's read began: the first memo's read goes, and
// the second's waits for a frame of its own.
TEST_F(MemoTimelineView, AReadWaitingForItsFrameGoesWhenAnotherMemoComesFirst)
{
    const Memo first = test::memo(QStringLiteral("waiting-first"), QStringLiteral("First"), 0, 60.0);
    const Memo second = test::memo(QStringLiteral("waiting-second"), QStringLiteral("Second"), 1, 80.0);
    app->songs().takeInLibrary({memo, first, second});
    writeWaveformFile(std::vector<float>(kOverviewValues, 0.5f), first.id);
    writeWaveformFile(std::vector<float>(kOverviewValues, 0.6f), second.id);
    MemoTimeline strip(*app);
    strip.setWaveHeight(100);
    strip.resize(1000, int(strip.sizeHint().height()));
    QImage frame(strip.size(), QImage::Format_ARGB32_Premultiplied);
    const auto readStarted = [&](const Memo &m) {
        return PeakStore::shared().isBuilding(m.id) || PeakStore::shared().ready().contains(m.id)
               || app->waveforms().waveforms().contains(m.id);
    };
    // What the strip set going after its frame, and nothing drawn.
    const auto afterTheFrame = [&] { QCoreApplication::sendPostedEvents(&strip, QEvent::MetaCall); };
    strip.setMemo(first);
    afterTheFrame();
    EXPECT_FALSE(readStarted(first)) << "no frame drawn, nothing read";
    strip.render(&frame);
    strip.setMemo(second);
    afterTheFrame();
    EXPECT_FALSE(readStarted(first)) << "the first memo's read went with it";
    EXPECT_FALSE(readStarted(second)) << "the second memo's read began before its first frame";
    strip.render(&frame);
    afterTheFrame();
    EXPECT_TRUE(readStarted(second)) << "its frame drawn, the second memo is read";
    EXPECT_TRUE(test::eventually([&] { return app->waveforms().waveforms().contains(second.id); }));
    EXPECT_FALSE(readStarted(first));
}

// A long memo opened for the first time ever: until its peaks and overview are in, the strip
// draws a first look at its overview, asked for once the strip has drawn a frame of the memo.
TEST_F(MemoTimelineView, ALongMemoNeverOpenedDrawsAFirstLookBeforeItsFineWaveform)
{
    const QString folder = fixtures::freshFolder();
    // Ten minutes of AAC for the memo opened, as a recording is: its whole decode takes far
    // longer than its first look's few short reads.
    const auto longMemo = [&](const QString &id, int minutes, double seconds, const char *kind) {
        Memo m = test::memo(id, QStringLiteral("Long jam ") + id, minutes, seconds);
        m.url = folder + u'/' + id + QString::fromLatin1(kind);
        return m;
    };
    const Memo looked = longMemo(QStringLiteral("looked"), 2, 120, ".wav");
    const Memo opened = longMemo(QStringLiteral("opened"), 3, 600, ".m4a");
    ASSERT_TRUE(fixtures::writeTone(looked.url, 220, 120, 8000));
    ASSERT_TRUE(fixtures::writeTone(folder + QStringLiteral("/opened.wav"), 220, 600, 16000));
    ASSERT_TRUE(fixtures::convertAudio(folder + QStringLiteral("/opened.wav"), opened.url));
    app->songs().takeInLibrary({memo, looked, opened});

    // Drawn from the first look alone: the strip has drawn no frame, so nothing finer is read.
    study().show(looked);
    MemoTimeline strip(*app);
    strip.setWaveHeight(100);
    strip.resize(1000, int(strip.sizeHint().height()));
    strip.setMemo(looked);
    ASSERT_TRUE(strip.columnsNow().empty());
    app->waveforms().sketch(looked);
    ASSERT_TRUE(test::eventually([&] { return app->waveforms().sketches().contains(looked.id); }));
    ASSERT_FALSE(PeakStore::shared().ready().contains(looked.id));
    ASSERT_FALSE(app->waveforms().waveforms().contains(looked.id));
    const std::vector<float> columns = strip.columnsNow();
    ASSERT_FALSE(columns.empty());
    EXPECT_TRUE(std::any_of(columns.cbegin(), columns.cend(), [](float v) { return v > 0.1f; }));
    QImage sketched(strip.size(), QImage::Format_ARGB32_Premultiplied);
    sketched.fill(Qt::transparent);
    strip.render(&sketched);

    // Opened: its first frame holds nothing of it yet; once drawn, the strip asks for the first
    // look beside the peaks, and it is in before the overview that a whole decode builds.
    // Nothing else of earlier work waits in the pool ahead of the reads this open asks for.
    ASSERT_TRUE(workPool().waitForDone(30'000));
    QCoreApplication::processEvents();
    study().show(opened);
    strip.setMemo(opened);
    QImage bare(strip.size(), QImage::Format_ARGB32_Premultiplied);
    bare.fill(Qt::transparent);
    strip.render(&bare);
    EXPECT_GT(test::worstChannelDifference(bare, sketched), 60) << "the first look's bars are drawn";
    QCoreApplication::sendPostedEvents(&strip, QEvent::MetaCall);
    EXPECT_FALSE(PeakStore::shared().isBuilding(opened.id)) << "the whole decode waits for the first look";
    ASSERT_TRUE(test::eventually([&] {
        return app->waveforms().sketches().contains(opened.id) || app->waveforms().waveforms().contains(opened.id);
    }));
    EXPECT_TRUE(app->waveforms().sketches().contains(opened.id)) << "the strip asked for a first look";
    EXPECT_TRUE(PeakStore::shared().isBuilding(opened.id) || PeakStore::shared().ready().contains(opened.id))
        << "the fine waveform is built once the first look is in";
}

// A row's first click selects it and the second opens it: in between, a long memo selected
// alone has the first look its screen would take taken ahead, so the strip draws bars on its
// first frame. Two selected, or a memo with its peaks or overview kept, take none ahead.
TEST_F(MemoTimelineView, ALongMemoSelectedAloneHasItsFirstLookInForItsStripsFirstFrame)
{
    const QString folder = fixtures::freshFolder();
    const auto longMemo = [&](const QString &id, int minutes) {
        Memo m = test::memo(id, QStringLiteral("Long jam ") + id, minutes, 120);
        m.url = folder + u'/' + id + QStringLiteral(".wav");
        EXPECT_TRUE(fixtures::writeTone(m.url, 220, 120, 8000));
        return m;
    };
    const Memo alone = longMemo(QStringLiteral("alone"), 1);
    const Memo beside = longMemo(QStringLiteral("beside"), 2);
    const Memo withPeaks = longMemo(QStringLiteral("peaks"), 3);
    const Memo withOverview = longMemo(QStringLiteral("overview"), 4);
    QDir().mkpath(QFileInfo(peaksFilePath(withPeaks.id)).path());
    QFile peaksFile(peaksFilePath(withPeaks.id));
    ASSERT_TRUE(peaksFile.open(QIODevice::WriteOnly));
    peaksFile.close();
    writeWaveformFile(std::vector<float>(kOverviewValues, 0.5f), withOverview.id);
    app->songs().takeInLibrary({memo, alone, beside, withPeaks, withOverview});
    app->setFolder(folder);
    app->setScreen(Screen::songs);

    const struct
    {
        const char *name;
        QSet<QString> selected;
    } none[] = {
        {"two selected", {alone.id, beside.id}},
        {"its peaks kept", {withPeaks.id}},
        {"its overview kept", {withOverview.id}},
    };
    for (const auto &c : none) {
        SCOPED_TRACE(c.name);
        app->songs().setSelectedMemoIDs(c.selected);
        ASSERT_TRUE(workPool().waitForDone(30'000));
        QCoreApplication::processEvents();
        for (const QString &id : c.selected)
            EXPECT_FALSE(app->waveforms().sketches().contains(id)) << "no first look ahead of " << qPrintable(id);
    }

    app->songs().setSelectedMemoIDs({alone.id});
    ASSERT_TRUE(test::eventually([&] { return app->waveforms().sketches().contains(alone.id); }))
        << "the memo selected alone has its first look in before its open";
    MemoTimeline strip(*app);
    strip.setWaveHeight(100);
    strip.resize(1000, int(strip.sizeHint().height()));
    QImage bare(strip.size(), QImage::Format_ARGB32_Premultiplied);
    bare.fill(Qt::transparent);
    study().show(beside);
    strip.setMemo(beside);
    strip.render(&bare);
    QImage first(strip.size(), QImage::Format_ARGB32_Premultiplied);
    first.fill(Qt::transparent);
    study().show(alone);
    strip.setMemo(alone);
    strip.render(&first);
    EXPECT_GT(test::worstChannelDifference(first, bare), 60) << "its first frame draws the first look's bars";
    QCoreApplication::sendPostedEvents(&strip, QEvent::MetaCall);
    EXPECT_TRUE(PeakStore::shared().isBuilding(alone.id) || PeakStore::shared().ready().contains(alone.id))
        << "with its first look in, the fine waveform is built at once";
}

// Arrowing through a list selects memo after memo: one first look ahead runs at a time, and
// only the newest selection waits for its turn. An open meanwhile of the memo whose look is on
// its way builds its fine waveform once that look is in, not beside it.
TEST_F(MemoTimelineView, FirstLooksAheadOfManySelectionsRunOneAtATimeForTheNewest)
{
    const QString folder = fixtures::freshFolder();
    QList<Memo> memos;
    for (int i = 0; i < 6; ++i) {
        Memo m = test::memo(QStringLiteral("m%1").arg(i + 2), QStringLiteral("Jam %1").arg(i), i + 1, 120);
        m.url = folder + u'/' + m.id + QStringLiteral(".wav");
        ASSERT_TRUE(fixtures::writeTone(m.url, 220, 120, 8000));
        memos.append(m);
    }
    app->songs().takeInLibrary(QList<Memo>{memo} + memos);
    app->setFolder(folder);
    app->setScreen(Screen::songs);
    for (const Memo &m : std::as_const(memos))
        app->songs().setSelectedMemoIDs({m.id});

    const Memo &first = memos.first();
    MemoTimeline strip(*app);
    strip.setWaveHeight(100);
    strip.resize(1000, int(strip.sizeHint().height()));
    study().show(first);
    strip.setMemo(first);
    QImage frame(strip.size(), QImage::Format_ARGB32_Premultiplied);
    strip.render(&frame);
    QCoreApplication::sendPostedEvents(&strip, QEvent::MetaCall);
    EXPECT_FALSE(PeakStore::shared().isBuilding(first.id)) << "the whole decode waits for the look on its way";

    ASSERT_TRUE(test::eventually([&] { return app->waveforms().sketches().contains(memos.last().id); }))
        << "the newest selection takes its turn";
    ASSERT_TRUE(workPool().waitForDone(30'000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(app->waveforms().sketches().contains(first.id) || app->waveforms().waveforms().contains(first.id));
    for (qsizetype i = 1; i + 1 < memos.size(); ++i)
        EXPECT_FALSE(app->waveforms().sketches().contains(memos[i].id)) << "passed over: " << qPrintable(memos[i].id);
    EXPECT_TRUE(PeakStore::shared().isBuilding(first.id) || PeakStore::shared().ready().contains(first.id))
        << "the fine waveform is built once the first look is in";
}

TEST_F(MemoTimelineView, AnimatesOnlyWhileThisMemoPlays)
{
    loaded(10, true);
    timeline->setMemo(memo); // any change makes it look again
    EXPECT_TRUE(timeline->animating());
    test::fake(app->player()).playing() = false;
    timeline->setChapters({});
    EXPECT_FALSE(timeline->animating());
    test::fake(app->player()).currentID() = QStringLiteral("other");
    test::fake(app->player()).playing() = true;
    timeline->setChapters({});
    EXPECT_FALSE(timeline->animating());
    EXPECT_DOUBLE_EQ(timeline->playheadTime(), 0);
}

} // namespace
} // namespace vellory::testing

namespace vellory::testing {
namespace {

QStringList menuTitles(const QList<BrandMenuItem> &rows)
{
    QStringList titles;
    for (const BrandMenuItem &row : rows)
        titles.append(row.title);
    return titles;
}

TEST_F(MemoTimelineView, TheMenuActsOnTheStretchInsideTheSelectionElseOnTheTime)
{
    study().setSelection(TimeRange{10, 20});
    const QStringList stretch{"Make a snippet", "Add a note", "Loop this", "Split here", "Colour", "Copy"};
    for (double t : {12.0, 10.0, 20.0})
        EXPECT_EQ(menuTitles(timeline->menuItems(t)), stretch) << t;
    EXPECT_EQ(menuTitles(timeline->menuItems(25)), (QStringList{"Add a note here", "Split here"}));
    app->study().chapterSetting().setOn(false);
    EXPECT_EQ(menuTitles(timeline->menuItems(25)), (QStringList{"Add a note here"}));
    // "Add a note here" starts the note at the time, without an end.
    std::get<BrandMenuItem::Action>(timeline->menuItems(25).first().kind).run();
    const QList<TimeNote> notes = app->study().marks().notes(memo.id);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_DOUBLE_EQ(notes.first().start, 25);
    EXPECT_FALSE(notes.first().end);
}

TEST_F(MemoTimelineView, AColourRecoloursAMatchingSnippetOrMakesOne)
{
    study().setSelection(TimeRange{10, 20});
    const auto teal = [&] {
        const QList<BrandMenuItem> rows = timeline->menuItems(12);
        const BrandMenuItem &colour = rows[4];
        EXPECT_EQ(colour.title, QStringLiteral("Colour"));
        const BrandMenuItem &row = colour.submenuItems()[5];
        EXPECT_EQ(row.title, QStringLiteral("Teal"));
        std::get<BrandMenuItem::Action>(row.kind).run();
    };
    teal();
    ASSERT_EQ(app->study().marks().snippetsForMemo(memo.id).size(), 1);
    study().setSelection(TimeRange{10.03, 19.98});
    teal();
    const QList<Snippet> kept = app->study().marks().snippetsForMemo(memo.id);
    ASSERT_EQ(kept.size(), 1) << "the same stretch is recoloured, not kept twice";
    EXPECT_EQ(kept.first().colour, SongColour::teal);
}

TEST_F(MemoTimelineView, AMenuWithoutAPointerActsAtThePlayhead)
{
    loaded(42);
    EXPECT_DOUBLE_EQ(timeline->menuTime(std::nullopt), 42);
    EXPECT_DOUBLE_EQ(timeline->menuTime(std::nullopt, 10.0), 10);
}

TEST_F(MemoTimelineView, AChapterBlockOffersRemovingOnlyASplitBeforeIt)
{
    timeline->setChapters({Chapter{0, QStringLiteral("Verse"), {}}, Chapter{50, QStringLiteral("Chorus"), {}}});
    EXPECT_EQ(menuTitles(timeline->chapterBlockMenu(0)), (QStringList{"Rename", "Loop this"}));
    EXPECT_EQ(menuTitles(timeline->chapterBlockMenu(1)), (QStringList{"Rename", "Loop this", "", "Remove split"}));
    std::get<BrandMenuItem::Action>(timeline->chapterBlockMenu(1).first().kind).run();
    EXPECT_EQ(study().tab(), MemoStudy::Tab::chapters);
    EXPECT_EQ(study().renamingChapter(), 50.0);
}

// Each block and each line between two chapters is a place of its own that a right click
// opens a menu on; the lines offer only Remove split, the first block never does.
TEST_F(MemoTimelineView, BlocksAndTheLinesBetweenThemAreRightClickPlacesOfTheirOwn)
{
    ASSERT_TRUE(app->study().splitChapters({30, 60}, memo));
    ASSERT_EQ(app->listening().chapters(memo).size(), 3);
    timeline->setChapters(app->listening().chapters(memo));
    timeline->repaint();
    QMap<QString, QStringList> places;
    for (BrandMenuCatcher *catcher : timeline->findChildren<BrandMenuCatcher *>()) {
        auto *zone = qobject_cast<QWidget *>(catcher->parent());
        if (!zone || zone == timeline.get() || !zone->isVisible())
            continue;
        const std::optional<BrandMenuItems> rows = catcher->itemsAt(zone->mapToGlobal(zone->rect().center()));
        ASSERT_TRUE(rows);
        places.insert(zone->objectName() + QString::number(zone->geometry().left()), menuTitles(*rows));
    }
    QStringList lines, blocks;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        (it.key().startsWith(QLatin1String("chapterline")) ? lines : blocks) << it.value().join(QLatin1Char('|'));
    EXPECT_EQ(lines, (QStringList{"Remove split", "Remove split"}));
    blocks.sort();
    EXPECT_EQ(blocks, (QStringList{"Rename|Loop this", "Rename|Loop this||Remove split", "Rename|Loop this||Remove split"}));

    // A real right click just left of the second chapter's start lands on its line and
    // removes that split.
    BrandMenuItems opened;
    BrandMenuController::openHook = [&](BrandMenuItems items) {
        opened = items;
        return BrandMenuItems{};
    };
    const QPoint onLine(int(timeline->chapterBlockRect(1).left()) - 1, int(timeline->chapterBlockRect(1).center().y()));
    // Through the window, as the desktop delivers it, so the place under the point takes it.
    ASSERT_TRUE(timeline->windowHandle());
    QTest::mouseClick(timeline->windowHandle(), Qt::RightButton, {}, onLine);
    BrandMenuController::openHook = nullptr;
    ASSERT_EQ(menuTitles(opened), (QStringList{"Remove split"}));
    std::get<BrandMenuItem::Action>(opened.first().kind).run();
    EXPECT_EQ(app->listening().chapters(memo).size(), 2);
}

// The lane's lines follow its one placing rule: a split within 4 px of either edge of the
// lane has no line of its own, one inside it has its 9 px line from 6 px before the split.
TEST_F(MemoTimelineView, ASplitCloseToAnEdgeOfTheLaneHasNoLineOfItsOwn)
{
    // 100 s over 1000 px: 10 px a second.
    timeline->setChapters({Chapter{0, QStringLiteral("A")}, Chapter{0.2, QStringLiteral("B")},
                           Chapter{50, QStringLiteral("C")}, Chapter{99.8, QStringLiteral("D")}});
    timeline->repaint();
    QList<QRect> lines;
    for (BrandMenuCatcher *catcher : timeline->findChildren<BrandMenuCatcher *>())
        if (auto *zone = qobject_cast<QWidget *>(catcher->parent());
            zone && zone != timeline.get() && zone->isVisible() && zone->objectName().startsWith(QLatin1String("chapterline")))
            lines.append(zone->geometry());
    ASSERT_EQ(lines.size(), 1) << "only the split at 50 s";
    EXPECT_EQ(lines.first().left(), 494);
    EXPECT_EQ(lines.first().width(), 9);
}

} // namespace
} // namespace vellory::testing

namespace vellory::testing {
namespace {

TEST(WhyLines, StrongestReasonsFirstAtMostTwo)
{
    GoodBitWhy back;
    back.others = {{70, 80}, {100, 110}};
    back.energy = 0.95;
    back.fullness = 0.8;
    GoodBitWhy last;
    last.others = {{10, 20}};
    GoodBitWhy loud;
    loud.energy = 0.7;
    const struct
    {
        const char *name;
        GoodBit bit;
        std::optional<QString> word;
        QStringList lines;
    } cases[] = {
        {"a ready line alone", GoodBit{30, 40, 1, back, QStringLiteral("Chorus lands.")}, std::nullopt, {"Chorus lands."}},
        {"coming back, then loudness", GoodBit{30, 40, 1, back, {}}, QStringLiteral("guitar"),
         {"Comes back 2 times. Next at 1:10.", "Biggest moment in this memo."}},
        {"the last time", GoodBit{30, 40, 1, last, {}}, std::nullopt, {"Comes back once more. This is the last time."}},
        {"louder than most", GoodBit{30, 40, 1, loud, {}}, std::nullopt, {"Louder than most of this memo."}},
        {"no reason", GoodBit{30, 40, 1, GoodBitWhy{}, {}}, std::nullopt, {"Marked as a standout moment."}},
        {"no why", GoodBit{30, 40, 1, {}, {}}, std::nullopt, {"Marked as a standout moment."}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(goodBitWhyLines(c.bit, c.word), c.lines) << c.name;
    GoodBitWhy full;
    full.fullness = 0.8;
    EXPECT_EQ(goodBitWhyLines(GoodBit{1, 2, 1, full, {}}, QStringLiteral("keys")),
              QStringList{QStringLiteral("Voice and keys together.")});
}

TEST_F(MemoTimelineView, ADiamondTogglesItsPanelAndAnotherMovesIt)
{
    timeline->setGoodBits({GoodBit{20, 25, 1, {}, {}}, GoodBit{60, 65, 1, {}, {}}, GoodBit{150, 160, 1, {}, {}}});
    EXPECT_EQ(timeline->diamondLabel(0), QStringLiteral("Good bit 1 of 3, 0:20. Why this is marked."));
    EXPECT_TRUE(timeline->diamondRect(2).isEmpty()) << "out of view";
    const QPoint first = timeline->diamondRect(0).center().toPoint();
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, first);
    ASSERT_TRUE(timeline->whyPanel());
    EXPECT_EQ(study().whyOpen(), 20.0);
    EXPECT_EQ(timeline->whyPanel()->x(), 180);
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, timeline->diamondRect(1).center().toPoint());
    ASSERT_TRUE(timeline->whyPanel());
    EXPECT_DOUBLE_EQ(timeline->whyPanel()->bit().start, 60);
    EXPECT_EQ(timeline->whyPanel()->x(), 580);
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, timeline->diamondRect(1).center().toPoint());
    EXPECT_FALSE(study().whyOpen());
    EXPECT_FALSE(timeline->whyPanel());
    // With motion on it fades in, easing out over 0.12 s, and fades out where it stood.
    desktop->setReducedMotion(false);
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, first);
    ASSERT_TRUE(timeline->whyPanel());
    const auto *in = runningControlFade(timeline->whyPanel());
    ASSERT_TRUE(in) << "it fades in";
    EXPECT_EQ(in->duration(), 120);
    EXPECT_EQ(in->easingCurve(), easeOut());
    EXPECT_LT(wholeFade(timeline->whyPanel()), 1.0);
    const auto ghosts = [&] { return timeline->findChildren<FadingGhost *>(Qt::FindDirectChildrenOnly); };
    ASSERT_TRUE(test::eventually([&] { return ghosts().isEmpty(); }, 2000)) << "the panels closed before are gone";
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, first);
    EXPECT_FALSE(timeline->whyPanel());
    EXPECT_EQ(ghosts().size(), 1) << "it fades where it stood";
    // An open panel stays while the markers are hidden; its close button closes it.
    study().setWhyOpen(60.0);
    Defaults::shared().setValue(QStringLiteral("hideMarkers"), true);
    timeline->setChapters({});
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, first);
    EXPECT_EQ(study().whyOpen(), 60.0) << "no diamond to click while hidden";
    ASSERT_TRUE(timeline->whyPanel());
    QTest::mouseClick(timeline->whyPanel()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(study().whyOpen());
}

} // namespace
} // namespace vellory::testing

namespace vellory::testing {
namespace {

TEST_F(MemoTimelineView, ASnippetBandSelectsItsStretchWithoutPlaying)
{
    loaded(0);
    const auto id = app->study().makeSnippet(memo, 30, 40, SongColour::green);
    ASSERT_TRUE(id);
    study().setSelection(std::nullopt);
    const QRectF band = timeline->snippetBandRect(0);
    ASSERT_FALSE(band.isEmpty());
    EXPECT_DOUBLE_EQ(band.width(), 100);
    // Zoomed out far, a short band keeps 5 s.
    study().setWindow(0, 100);
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, band.center().toPoint());
    ASSERT_TRUE(study().selection());
    EXPECT_DOUBLE_EQ(study().selection()->lower, 30);
    EXPECT_DOUBLE_EQ(study().selection()->upper, 40);
    EXPECT_EQ(study().tab(), MemoStudy::Tab::snippets);
    EXPECT_DOUBLE_EQ(app->player().currentTime(), 0) << "a band's click does not play";
}

TEST_F(MemoTimelineView, AFlagJumpsToItsNoteAndDragsItAlongTheMemo)
{
    loaded(0);
    const auto id = app->study().addTimeNote(memo, 20, 30.0, QStringLiteral("bridge idea"), std::nullopt);
    ASSERT_TRUE(id);
    study().setTab(MemoStudy::Tab::snippets);
    const QRectF flag = timeline->noteFlagRect(*id);
    ASSERT_FALSE(flag.isEmpty());
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, flag.center().toPoint());
    EXPECT_DOUBLE_EQ(app->player().currentTime(), 20);
    EXPECT_EQ(study().tab(), MemoStudy::Tab::notes);
    // Dragged far right, a stretch note stops with its end at the memo's end.
    drag(flag.center().toPoint(), QPoint(995, int(flag.center().y())));
    const QList<TimeNote> notes = app->study().marks().notes(memo.id);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_NEAR(notes.first().start, 90, 0.05);
}

// A double click on a flag opens the small field right there, with the caret after the note's
// text; what each end of it does.
TEST_F(MemoTimelineView, TheFieldAtAFlagEditsTheNoteWhereItStands)
{
    struct Case
    {
        const char *name;
        QString stored;
        std::function<void(QLineEdit *)> end;
        std::optional<QString> kept; // the note's text after, or gone
    };
    const QList<Case> cases{
        {"Return keeps what was typed", QStringLiteral("bridge"),
         [](QLineEdit *e) {
             e->selectAll();
             QTest::keyClicks(e, QStringLiteral("  chorus lift "));
             QTest::keyClick(e, Qt::Key_Return);
         },
         QStringLiteral("chorus lift")},
        {"typing goes on after the text", QStringLiteral("bridge"),
         [](QLineEdit *e) {
             QTest::keyClicks(e, QStringLiteral(" lift"));
             QTest::keyClick(e, Qt::Key_Return);
         },
         QStringLiteral("bridge lift")},
        {"Esc leaves the text", QStringLiteral("bridge"),
         [](QLineEdit *e) {
             QTest::keyClicks(e, QStringLiteral("xyz"));
             QTest::keyClick(e, Qt::Key_Escape);
         },
         QStringLiteral("bridge")},
        {"an empty new note saved goes", QString(), [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_Return); }, std::nullopt},
        {"an empty new note cancelled goes", QString(), [](QLineEdit *e) { QTest::keyClick(e, Qt::Key_Escape); },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const TimeNote &n : app->study().marks().notes(memo.id))
            app->study().deleteTimeNote(n.id, memo.id);
        const auto id = app->study().addTimeNote(memo, 20, std::nullopt, c.stored, std::nullopt);
        ASSERT_TRUE(id);
        const QRectF flag = timeline->noteFlagRect(*id);
        QTest::mouseDClick(timeline.get(), Qt::LeftButton, {}, flag.center().toPoint());
        ASSERT_EQ(timeline->noteEditedAtFlag(), id);
        InkField *field = timeline->noteFieldNow();
        ASSERT_TRUE(field);
        EXPECT_TRUE(field->isVisible());
        EXPECT_EQ(field->text(), c.stored);
        // A note opens to be written on: the caret after its text, nothing of it picked out.
        auto *line = qobject_cast<QLineEdit *>(field->editor());
        ASSERT_TRUE(line);
        EXPECT_EQ(line->selectedText().toStdString(), "") << "picked out as the field opens";
        EXPECT_EQ(line->cursorPosition(), c.stored.size()) << "the caret as the field opens";
        // The field stands at the flag, beside the bare flag.
        EXPECT_NEAR(timeline->noteFieldRect().left(), flag.left(), 1);
        c.end(line);
        EXPECT_FALSE(study().editingNote());
        EXPECT_TRUE(test::eventually([&] { return !timeline->noteFieldNow(); }));
        std::optional<QString> after;
        for (const TimeNote &n : app->study().marks().notes(memo.id))
            if (n.id == *id)
                after = n.text;
        EXPECT_EQ(after, c.kept);
    }
}

TEST_F(MemoTimelineView, TheFieldNearTheRightEdgeIsPulledInsideTheStrip)
{
    ASSERT_DOUBLE_EQ(interfaceScale(), 1.0);
    // The strip is 1000 wide, 10 points a second: the field keeps 240 + 20 inside it.
    const struct
    {
        double start;
        double left;
    } places[]{{0, 0}, {50, 498}, {99, 740}};
    for (const auto &place : places) {
        const auto id = app->study().addTimeNote(memo, place.start, std::nullopt, QStringLiteral("n"), std::nullopt);
        study().setEditingAtFlag(true);
        study().setEditingNote(*id);
        EXPECT_NEAR(timeline->noteFieldRect().left(), place.left, 0.01) << place.start;
        study().setEditingNote(std::nullopt);
    }
    // Edited elsewhere (the notes tab), the flag is drawn and no field shows.
    const auto id = app->study().addTimeNote(memo, 30, std::nullopt, QStringLiteral("n"), std::nullopt);
    study().setEditingAtFlag(false);
    study().setEditingNote(*id);
    EXPECT_FALSE(timeline->noteFieldNow());
}

TEST_F(MemoTimelineView, AFlagsRightClickOffersTheNotesRowsWithEditingAtTheFlag)
{
    const auto id = app->study().addTimeNote(memo, 20, std::nullopt, QStringLiteral("hook"), std::nullopt);
    focusTheStrip(Qt::TabFocusReason);
    QTest::keyClick(timeline.get(), Qt::Key_Tab);
    ASSERT_TRUE(timeline->focusedItem());
    EXPECT_EQ(timeline->focusedItem()->note, *id);
    BrandMenuItems rows;
    BrandMenuController::openHook = [&](BrandMenuItems items) {
        rows = items;
        return BrandMenuItems{};
    };
    QTest::keyClick(timeline.get(), Qt::Key_F10, Qt::ShiftModifier);
    const BrandMenuItems byKey = rows;
    rows.clear();
    QTest::mouseClick(timeline.get(), Qt::RightButton, {}, timeline->noteFlagRect(*id).center().toPoint());
    BrandMenuController::openHook = nullptr;
    ASSERT_FALSE(rows.isEmpty()) << "a right click on the flag opens the note's menu";
    ASSERT_EQ(byKey.size(), rows.size()) << "the keyboard opens the same menu";
    const auto edit = std::find_if(rows.cbegin(), rows.cend(), [](const BrandMenuItem &r) { return r.title == QStringLiteral("Edit"); });
    ASSERT_NE(edit, rows.cend());
    std::get<BrandMenuItem::Action>(edit->kind).run();
    EXPECT_TRUE(test::eventually([&] { return timeline->noteFieldNow() != nullptr; }))
        << "the menu's Edit opens the field at the flag";
}

// Tab walks the painted flags, diamonds and chapter blocks before leaving the strip; Return
// does what a click does on each.
// What the pointer's help says over each painted thing, read through the help event as the
// desktop sends it; and what a screen reader hears for a snippet band.
TEST_F(MemoTimelineView, HoverHelpAndThePointerNameWhatLiesUnderIt)
{
    loaded(0);
    const auto hook = app->study().addTimeNote(memo, 10, std::nullopt, QStringLiteral("hook"), std::nullopt);
    const auto bare = app->study().addTimeNote(memo, 80, std::nullopt, QString(), std::nullopt);
    const auto snippet = app->study().makeSnippet(memo, 30, 40, SongColour::green);
    ASSERT_TRUE(hook && bare && snippet);
    const QList<Snippet> kept = app->study().marks().snippetsForMemo(memo.id);
    ASSERT_EQ(kept.size(), 1);
    ASSERT_FALSE(kept.first().name.isEmpty());
    timeline->setGoodBits({GoodBit{45, 48, 1, {}, {}}});
    study().setSelection(TimeRange{60, 70});
    QCoreApplication::processEvents();
    const QRectF grab = timeline->grabArea();
    const QRectF start = timeline->handle(true);
    ASSERT_FALSE(grab.isEmpty());
    ASSERT_FALSE(start.isEmpty());
    const QPointF wave(950, grab.center().y());
    struct Row
    {
        const char *over;
        QPointF at;
        QString help;
        Qt::CursorShape pointer;
    };
    const QList<Row> rows{
        {"the grab area", grab.center(),
         QStringLiteral("Drag along to move it; drag up or down off the waveform to take it out as a WAV"),
         Qt::OpenHandCursor},
        {"a handle", start.center(), QString(), Qt::SizeHorCursor},
        {"a flag with text", timeline->noteFlagRect(*hook).center(), QStringLiteral("hook Drag it sideways to move it."),
         Qt::SizeHorCursor},
        {"a flag without text", timeline->noteFlagRect(*bare).center(),
         QStringLiteral("Note at 1:20. Drag it sideways to move it."), Qt::SizeHorCursor},
        {"a diamond", timeline->diamondRect(0).center(), QStringLiteral("Why this is marked"), Qt::PointingHandCursor},
        {"a snippet band", timeline->snippetBandRect(0).center(), kept.first().name, Qt::PointingHandCursor},
        {"the bare wave", wave, QString(), Qt::ArrowCursor},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.over);
        EXPECT_EQ(timeline->helpTextAt(row.at), row.help);
        QMouseEvent move(QEvent::MouseMove, row.at, timeline->mapToGlobal(row.at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(timeline.get(), &move);
        EXPECT_EQ(timeline->cursor().shape(), row.pointer) << "the pointer's shape";
        if (row.help.isEmpty())
            continue;
        const QPoint local = row.at.toPoint();
        QHelpEvent help(QEvent::ToolTip, local, timeline->mapToGlobal(local));
        QCoreApplication::sendEvent(timeline.get(), &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), row.help);
    }
    QToolTip::hideText();

    // Tab reaches the band after the diamond; a screen reader hears its name and stretch, and
    // Return selects the stretch as a click does.
    study().setSelection(std::nullopt);
    focusTheStrip(Qt::TabFocusReason);
    std::optional<MemoTimeline::KeyItem> item;
    for (int i = 0; i < 4 && !(item && item->kind == MemoTimeline::KeyItem::Kind::snippet); ++i) {
        QTest::keyClick(timeline.get(), Qt::Key_Tab);
        item = timeline->focusedItem();
    }
    ASSERT_TRUE(item && item->kind == MemoTimeline::KeyItem::Kind::snippet);
    EXPECT_EQ(timeline->accessibleName(),
              QStringLiteral("Snippet ") + kept.first().name + QStringLiteral(", 0:30 to 0:40 \u00B7 10s"));
    QTest::keyClick(timeline.get(), Qt::Key_Return);
    ASSERT_TRUE(study().selection());
    EXPECT_DOUBLE_EQ(study().selection()->lower, 30);
    EXPECT_DOUBLE_EQ(study().selection()->upper, 40);
}

// With the film on, the strip's painted things publish their frames as drawn: each id lands
// where its item is, and nothing is published while marks are off.
TEST_F(MemoTimelineView, PaintedThingsPublishTheirFrameMarksWhileTheFilmIsOn)
{
    loaded(0);
    const auto note = app->study().addTimeNote(memo, 10, std::nullopt, QStringLiteral("hook"), std::nullopt);
    const auto snippet = app->study().makeSnippet(memo, 30, 40, SongColour::green);
    ASSERT_TRUE(note && snippet);
    const QString snippetID = app->study().marks().snippetsForMemo(memo.id).value(0).id.toString(QUuid::WithoutBraces).toUpper();
    // The second bit lies past the shown stretch: no diamond for it.
    timeline->setGoodBits({GoodBit{45, 48, 1, {}, {}}, GoodBit{95, 99, 1, {}, {}}});
    // "Verse" fits its wide block; the long name of the narrow last block does not.
    timeline->setChapters({Chapter{0, QStringLiteral("Verse"), {}}, Chapter{50, QStringLiteral("Chorus"), {}},
                           Chapter{85, QStringLiteral("A very long outro name"), {}}});
    study().setWindow(0, 90);
    study().setSelection(TimeRange{60, 70});
    // The tag shows over the block whose name does not fit.
    study().setHoveredBlock(2);
    // A new note opens its field at the flag; closed, the flag itself shows.
    study().setEditingNote(std::nullopt);
    const auto paintWith = [&](const QStringList &arguments) {
        FrameMarks::shared().clear();
        Defaults::shared().setLaunchArguments(arguments);
        timeline->repaint();
        QCoreApplication::processEvents();
    };
    paintWith({QStringLiteral("vellory")});
    EXPECT_TRUE(FrameMarks::shared().names().isEmpty()) << "marks off: nothing is recorded";

    paintWith({QStringLiteral("vellory"), QStringLiteral("-devTools"), QStringLiteral("YES"), QStringLiteral("-devFilm"),
               QStringLiteral("songs")});
    const QPointF origin = globalFrame(timeline.get()).topLeft();
    struct Row
    {
        QString id;
        QRectF where; // in the strip; empty: only that it is there
    };
    const QList<Row> published{
        {QStringLiteral("timeline:selection"), timeline->grabArea()},
        {QStringLiteral("timeline:handle:start"), timeline->handle(true)},
        {QStringLiteral("timeline:handle:end"), timeline->handle(false)},
        {QStringLiteral("timeline:snippet:") + snippetID, timeline->snippetBandRect(0)},
        {QStringLiteral("timeline:note:") + note->toString(QUuid::WithoutBraces).toUpper(), timeline->noteFlagRect(*note)},
        {QStringLiteral("diamond:0"), timeline->diamondRect(0)},
        {QStringLiteral("timeline:strip"), {}},
        {QStringLiteral("chapterblock:0"), timeline->chapterBlockRect(0)},
        {QStringLiteral("chapterblock:1"), timeline->chapterBlockRect(1)},
        {QStringLiteral("chaptername:0"), {}},
        {QStringLiteral("chapterline:1"), {}},
        {QStringLiteral("chapterlabel"), {}},
    };
    for (const Row &row : published) {
        SCOPED_TRACE(row.id.toStdString());
        const std::optional<QRectF> frame = FrameMarks::shared().frame(row.id);
        ASSERT_TRUE(frame);
        if (!row.where.isEmpty()) {
            EXPECT_EQ(*frame, row.where.translated(origin));
        }
    }
    ASSERT_FALSE(timeline->chapterBlockRect(2).isEmpty()) << "the narrow block shows";
    for (const char *absent : {"diamond:1", "chaptername:2"})
        EXPECT_FALSE(FrameMarks::shared().contains(QString::fromLatin1(absent))) << absent;
    Defaults::shared().setLaunchArguments({QStringLiteral("vellory")});
    FrameMarks::shared().clear();
}

// While marks follow what is on screen, a diamond that stops being drawn takes its mark
// back: markers hidden, or the bit gone; with marks kept, the last frame stays as before.
TEST_F(MemoTimelineView, DiamondsThatAreNoLongerDrawnTakeTheirMarksBack)
{
    loaded(0);
    timeline->setGoodBits({GoodBit{20, 25, 1, {}, {}}, GoodBit{45, 48, 1, {}, {}}});
    Defaults::shared().setLaunchArguments(
        {QStringLiteral("vellory"), QStringLiteral("-devTools"), QStringLiteral("YES"), QStringLiteral("-devFilm"),
         QStringLiteral("songs")});
    const auto paint = [&] {
        timeline->repaint();
        QCoreApplication::processEvents();
    };
    const bool forgetBefore = hoverHolds().forgetMarksOnDisappear;
    for (const bool forget : {true, false}) {
        SCOPED_TRACE(forget ? "marks follow the screen" : "marks kept");
        hoverHolds().forgetMarksOnDisappear = forget;
        FrameMarks::shared().clear();
        Defaults::shared().setValue(QStringLiteral("hideMarkers"), false);
        timeline->setGoodBits({GoodBit{20, 25, 1, {}, {}}, GoodBit{45, 48, 1, {}, {}}});
        paint();
        ASSERT_TRUE(FrameMarks::shared().contains(QStringLiteral("diamond:0")));
        ASSERT_TRUE(FrameMarks::shared().contains(QStringLiteral("diamond:1")));
        timeline->setGoodBits({GoodBit{20, 25, 1, {}, {}}});
        paint();
        EXPECT_NE(FrameMarks::shared().contains(QStringLiteral("diamond:1")), forget) << "the second bit gone";
        Defaults::shared().setValue(QStringLiteral("hideMarkers"), true);
        paint();
        EXPECT_NE(FrameMarks::shared().contains(QStringLiteral("diamond:0")), forget) << "markers hidden";
    }
    hoverHolds().forgetMarksOnDisappear = forgetBefore;
    Defaults::shared().remove(QStringLiteral("hideMarkers"));
    Defaults::shared().setLaunchArguments({QStringLiteral("vellory")});
    FrameMarks::shared().clear();
}

TEST_F(MemoTimelineView, TheKeyboardReachesFlagsDiamondsAndBlocks)
{
    loaded(0);
    const auto note = app->study().addTimeNote(memo, 10, std::nullopt, QStringLiteral("hook"), std::nullopt);
    timeline->setGoodBits({GoodBit{40, 45, 1, {}, {}}});
    timeline->setChapters({Chapter{0, QStringLiteral("Verse"), {}}, Chapter{50, QStringLiteral("Chorus"), {}}});
    focusTheStrip(Qt::TabFocusReason);
    struct Step
    {
        MemoTimeline::KeyItem::Kind kind;
        QString label;
    };
    const QList<Step> steps{
        {MemoTimeline::KeyItem::Kind::flag, QStringLiteral("Note at 0:10: hook")},
        {MemoTimeline::KeyItem::Kind::diamond, QStringLiteral("Good bit 1 of 1, 0:40. Why this is marked.")},
        {MemoTimeline::KeyItem::Kind::block, QStringLiteral("Play from 0:00, Verse")},
        {MemoTimeline::KeyItem::Kind::block, QStringLiteral("Play from 0:50, Chorus")},
    };
    for (const Step &step : steps) {
        QTest::keyClick(timeline.get(), Qt::Key_Tab);
        ASSERT_TRUE(timeline->focusedItem()) << step.label.toStdString();
        EXPECT_EQ(timeline->focusedItem()->kind, step.kind);
        EXPECT_EQ(timeline->accessibleName(), step.label);
    }
    QTest::keyClick(timeline.get(), Qt::Key_Tab);
    EXPECT_FALSE(timeline->focusedItem()) << "past the last block, Tab leaves the painted items";
    // Back in from behind lands on the last block; Shift+Tab steps back to the diamond.
    timeline->clearFocus();
    focusTheStrip(Qt::BacktabFocusReason);
    ASSERT_TRUE(timeline->focusedItem());
    EXPECT_EQ(timeline->focusedItem()->index, 1);
    QTest::keyClick(timeline.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(timeline.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(timeline->focusedItem());
    EXPECT_EQ(timeline->focusedItem()->kind, MemoTimeline::KeyItem::Kind::diamond);
    QTest::keyClick(timeline.get(), Qt::Key_Return);
    EXPECT_EQ(study().whyOpen(), 40.0) << "Return on a diamond opens its panel";
    QTest::keyClick(timeline.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    study().setTab(MemoStudy::Tab::snippets);
    QTest::keyClick(timeline.get(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(app->player().currentTime(), 10) << "Return on a flag jumps to its note";
    EXPECT_EQ(study().tab(), MemoStudy::Tab::notes);
    ASSERT_TRUE(note);
}

} // namespace
} // namespace vellory::testing
