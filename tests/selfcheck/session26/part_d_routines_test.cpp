// What the Part D, your-parts and header checks judge with: the menus they read, the marks
// they wait for, the tool tips, the study sound in its three places, the card and button
// places, the header frames, the live file's offer rule and the awkward names.
#include "app/window_registry.h"
#include "model/navigation/navigation_model.h"
#include "export/exporter.h"
#include "model/model_fixture.h"
#include "selfcheck/examples/part_d_examples.h"
#include "selfcheck/session26/header_frames.h"
#include "selfcheck/session26/live_update_check.h"
#include "selfcheck/session26/part_d_measures.h"
#include "selfcheck/session26/part_d_routines.h"
#include "ui/design/environment/film_director.h"
#include "model/playing/playing_model.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Checks the small judges that the larger self-checks build on, mostly with tables of cases that
// sit on either side of a limit. The menu, card, button, frame and offer judges get hand-made
// values, so they need no running app. The marks and picks tests use the model fixture, since
// waits need its clock and picks need stored songs. Marks live in one store shared by the process,
// which is why that fixture clears it after each test. Menus are made from titles alone, and their
// rows do nothing when run.
BrandMenuItem titled(const QString &title) { return BrandMenuItem::action(title, BrandIcon::none(), [] {}); }

// Builds a catcher entry from titles, with "-" standing for a divider. The view stays null unless
// a test needs its width, as the narrowest-catcher test does.
CatcherEntry menuOf(const QStringList &titles, QWidget *view = nullptr)
{
    CatcherEntry entry;
    entry.view = view;
    for (const QString &title : titles)
        entry.items << (title == QLatin1String("-") ? BrandMenuItem::divider() : titled(title));
    return entry;
}

// The same widget is looked for before it is shown, while it is shown and after it is hidden, so
// the finder has to judge the present state and not merely that the window exists. The upper-case
// name shows that case is ignored.
TEST(SettingsWindowFinder, OnlyAShownWindowNamedSettingsInAnyCaseCounts)
{
    EXPECT_EQ(settingsWindowForTests(), nullptr);
    QWidget window;
    window.setProperty("windowIdentifier", QStringLiteral("SETTINGS"));
    EXPECT_EQ(settingsWindowForTests(), nullptr) << "made but hidden";
    window.show();
    EXPECT_EQ(settingsWindowForTests(), &window);
    window.hide();
    EXPECT_EQ(settingsWindowForTests(), nullptr);
}

// Exact means these three titles in this order and nothing more: an extra "Info" or a swapped pair
// fails, and so does an empty menu. Only dividers are passed over.
TEST(PartDMenus, EditColourDeleteIsExactDividersLeftOut)
{
    const struct
    {
        QStringList titles;
        bool exact;
    } cases[] = {
        {{"Edit", "-", "Colour", "Delete"}, true},
        {{"Edit", "Colour", "Delete"}, true},
        {{"Edit", "Colour", "Delete", "Info"}, false},
        {{"Colour", "Edit", "Delete"}, false},
        {{}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(menuIsEditColourDelete(menuOf(c.titles)), c.exact) << c.titles.join(",").toStdString();
    // The near miss comes first, so a filter that accepted any menu starting with the three titles
    // would return two here.
    const QList<CatcherEntry> found{menuOf({"Edit", "Colour", "Delete", "Info"}), menuOf({"Edit", "-", "Colour", "Delete"})};
    ASSERT_EQ(editColourDeleteMenus(found).size(), 1);
    EXPECT_EQ(menuTitles(editColourDeleteMenus(found).first()), QStringList({"Edit", "Colour", "Delete"}));
}

// Only the last two rows are judged, and every menu has to pass: in the fourth case the first menu
// is right, but "Info", "Play" spoils the whole list. With no menus there is nothing to break the
// rule, so it holds.
TEST(PartDMenus, EveryMenuEndsWithInfoAboveTheRow)
{
    const QString remove = QStringLiteral("Remove from Vellory");
    const struct
    {
        QList<QStringList> menus;
        bool holds;
    } cases[] = {
        {{{"Info", "Remove from Vellory"}}, true},
        {{{"Remove from Vellory"}}, false},
        {{{"Info", "Rename", "Remove from Vellory"}}, false},
        {{{"Play", "Info", "Remove from Vellory"}, {"Info", "Play"}}, false},
        {{}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(menusEndInfoThenRemove(c.menus, remove), c.holds);
    EXPECT_EQ(menuTitleLists({menuOf({"Play", "-", "Info"})}), QList<QStringList>({{"Play", "Info"}}));
}

// Order does not matter here, unlike in the rule about the menu's end. The two questions are not
// opposites: a menu without the remove row answers false to both, as "Info", "Rename" shows.
TEST(PartDMenus, RowAndInfoAnywhereInTheMenu)
{
    const QString remove = QStringLiteral("Remove from Vellory");
    const struct
    {
        QStringList titles;
        bool withInfo, withoutInfo;
    } cases[] = {
        {{"Info", "Remove from Vellory"}, true, false},
        {{"Remove from Vellory", "Info"}, true, false},
        {{"Remove from Vellory"}, false, true},
        {{"Info", "Rename"}, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(menuHasRowAndInfo(menuOf(c.titles), remove), c.withInfo);
        EXPECT_EQ(menuHasRowWithoutInfo(menuOf(c.titles), remove), c.withoutInfo);
    }
    const QList<QStringList> menus{{"Info"}, {"Remove from Vellory", "Info"}, {"Remove from Vellory"}};
    EXPECT_EQ(menusWithRowAndInfo(menus, remove), QList<QStringList>({{"Remove from Vellory", "Info"}}));
    const QList<CatcherEntry> found{menuOf({"Remove from Vellory"}), menuOf({"Info", "Remove from Vellory"})};
    // The first menu has the row but no "Info", so the search must pass over it and give the
    // second.
    const auto first = firstCatcher(found, menuHasRowAndInfo, remove);
    ASSERT_TRUE(first);
    EXPECT_EQ(menuTitles(*first), QStringList({"Info", "Remove from Vellory"}));
    // The row's title is handed through to the test function, so a title that is in none of the
    // menus gives no catcher.
    EXPECT_FALSE(firstCatcher(found, menuHasRowAndInfo, QStringLiteral("Rename")));
}

// Two views are 120 wide. The earlier one wins, and their different heights, 20 and 40, play no
// part. An empty list gives no value.
TEST(PartDMenus, TheNarrowestCatcherIsTheFirstOfEquals)
{
    QWidget wide, narrowA, narrowB;
    wide.resize(300, 20);
    narrowA.resize(120, 20);
    narrowB.resize(120, 40);
    const QList<CatcherEntry> found{menuOf({"a"}, &wide), menuOf({"b"}, &narrowA), menuOf({"c"}, &narrowB)};
    const auto narrowest = narrowestCatcher(found);
    ASSERT_TRUE(narrowest);
    EXPECT_EQ(narrowest->view, &narrowA);
    EXPECT_FALSE(narrowestCatcher({}));
}

// Rows can only be read from a "Part" that opens a side menu. A plain action with that title, or
// no such row at all, gives an empty list and not an error.
TEST(PartDMenus, APartRowThatIsAPlainActionGivesNoRows)
{
    EXPECT_TRUE(partRowsOf({titled("Part")}).isEmpty());
    EXPECT_TRUE(partRowsOf({titled("Info")}).isEmpty());
    const BrandMenuItems menu{titled("Info"),
                              BrandMenuItem::submenu("Part", BrandIcon::none(), {titled("Intro"), titled("Verse")})};
    EXPECT_EQ(menuTitles(partRowsOf(menu)), QStringList({"Intro", "Verse"}));
    EXPECT_TRUE(openMenuTitles().isEmpty()) << "no app menu open";
}

class PartDMarks : public ModelTest
{
protected:
    // The marks outlive the fixture, so a mark left here could answer a wait in a later test.
    void TearDown() override
    {
        FrameMarks::shared().clear();
        ModelTest::TearDown();
    }
    // Runs the wait on the test clock; `during` runs after each 50 ms step with the time.
    bool answer(std::function<QCoro::Task<bool>()> wait, std::function<void(int)> during = {})
    {
        std::optional<bool> result;
        // The wait is moved into the coroutine as a parameter, so the function object that made it
        // lives as long as the coroutine does.
        [](std::optional<bool> &out, std::function<QCoro::Task<bool>()> w) -> QCoro::Task<> {
            out = co_await w();
        }(result, std::move(wait));
        // Up to 100 steps, or 5 seconds, which is more than the longest wait asked for below, so a
        // wait that should time out has room to do so.
        for (int ms = 50; ms <= 5000 && !result; ms += 50) {
            clock.advance(50);
            // Runs after the clock step, so a change made at one time is first seen at the next
            // look. It is left out once the answer is in, so it can't alter marks after that.
            if (during && !result)
                during(ms);
        }
        EXPECT_TRUE(result.has_value());
        return result.value_or(false);
    }
};

// The late mark is recorded at 950 ms of a wait of 1 second, so only the look at 1000 ms can find
// it; a wait that gave up without a last look would fail. For the wait until a mark is gone,
// "here" stays put in the first call and times out, then goes at 300 ms in the second.
TEST_F(PartDMarks, AMarkAtOnceAtTheLastLookOrNever)
{
    FrameMarks &marks = FrameMarks::shared();
    marks.recordMark("here", QRectF(0, 0, 10, 10));
    EXPECT_TRUE(answer([] { return markShowsWithin("here", 2); }));
    EXPECT_FALSE(answer([] { return markShowsWithin("never", 1); }));
    EXPECT_TRUE(answer([] { return markShowsWithin("late", 1); },
                       [&](int ms) {
                           if (ms == 950)
                               marks.recordMark("late", QRectF(0, 0, 4, 4));
                       }))
        << "a mark that comes in the last step is still seen";
    EXPECT_FALSE(answer([] { return markGoneWithin("here", 1); }));
    EXPECT_TRUE(answer([] { return markGoneWithin("here", 2); },
                       [&](int ms) {
                           if (ms == 300)
                               marks.removeMark("here");
                       }));
}

// A name that was not recorded must do no harm, because a caller may forget marks that did not
// come up in its run.
TEST_F(PartDMarks, ForgettingLeavesTheOtherMarksAlone)
{
    FrameMarks &marks = FrameMarks::shared();
    marks.recordMark("a", QRectF(0, 0, 1, 1));
    marks.recordMark("b", QRectF(0, 0, 1, 1));
    forgetMarks({"a", "not there"});
    EXPECT_FALSE(marks.contains("a"));
    EXPECT_TRUE(marks.contains("b"));
}

// Tips are keyed by their text, with the class of the view as the value. Four views carry three
// different texts, so three entries remain. The walk goes root, label, inner, second, and the
// inner widget therefore replaces its label under the same text.
TEST(PartDToolTips, TheLaterViewWinsAndOfflineIsOneWordInAnyCase)
{
    QWidget root;
    root.setToolTip(QStringLiteral("Play"));
    auto *first = new QLabel(&root);
    first->setToolTip(QStringLiteral("Works OFFLINE"));
    auto *inner = new QWidget(first);
    inner->setToolTip(QStringLiteral("Works OFFLINE"));
    auto *second = new QWidget(&root);
    second->setToolTip(QStringLiteral("off line for now"));
    QHash<QString, QString> tips;
    collectToolTips(&root, tips);
    EXPECT_EQ(tips.size(), 3);
    EXPECT_EQ(tips.value("Works OFFLINE"), QStringLiteral("QWidget")) << "the inner view comes after its label";
    EXPECT_EQ(tips.value("Play"), QStringLiteral("QWidget"));
    const auto offline = offlineToolTips(tips);
    EXPECT_EQ(offline.keys(), QStringList({"Works OFFLINE"}));
    // The word may stand anywhere and in any case, but it has to be one word: "off line" with a
    // space does not count.
    for (const auto &[tip, holds] : {std::pair{"offline", true}, {"Offline only", true}, {"off line", false}, {"", false}})
        EXPECT_EQ(mentionsOffline(QString::fromLatin1(tip)), holds) << tip;
}

// A reading holds the sound the controls say, the one the engine plays, the one remembered and the
// memo that is loaded. All of them must agree with what is wanted, and each case but the first
// breaks just one.
TEST(PartDSound, EachLookCountsAndAMissNamesBothSounds)
{
    const StudySound wanted{1.25f, 2.0f, 0.9f};
    const StudySound otherRate{1.0f, 2.0f, 0.9f};
    const struct
    {
        const char *what;
        SoundReading reading;
        bool miss;
    } cases[] = {
        {"everywhere", {wanted, wanted, wanted, QStringLiteral("m")}, false},
        {"the units play another rate", {wanted, otherRate, wanted, QStringLiteral("m")}, true},
        {"nothing remembered", {wanted, wanted, std::nullopt, QStringLiteral("m")}, true},
        {"another memo loaded", {wanted, wanted, wanted, QStringLiteral("other")}, true},
        {"a NaN never matches", {{NAN, 2.0f, 0.9f}, wanted, wanted, QStringLiteral("m")}, true},
    };
    // Kept across the cases on purpose: the count must go up by one for a match as well as for a
    // miss, so it stands at 5 after the table.
    int count = 0;
    int looks = 0;
    for (const auto &c : cases) {
        QStringList misses;
        checkStudySound(QStringLiteral("paused"), count, c.reading, QStringLiteral("m"), misses, wanted);
        EXPECT_EQ(count, ++looks) << c.what;
        ASSERT_EQ(misses.size(), c.miss ? 1 : 0) << c.what;
        if (c.miss) {
            EXPECT_TRUE(misses.first().startsWith("paused: the controls say StudySound(")) << c.what;
        }
    }
    QStringList misses;
    checkStudySound(QStringLiteral("paused"), count, {wanted, otherRate, wanted, QStringLiteral("m")},
                    QStringLiteral("m"), misses, wanted);
    // Whole numbers keep their decimal, 1.0 and 2.0, and 0.9 is written short although a float
    // holds it only nearly. The controls come first and the engine second.
    EXPECT_EQ(misses.first(), "paused: the controls say StudySound(speed: 1.25, pitch: 2.0, varispeed: 0.9), the engine "
                              "plays StudySound(speed: 1.0, pitch: 2.0, varispeed: 0.9)");
}

// A default StudySound is the normal one. Each side is changed in turn, so a rule that looked at
// only one of them would fail one of the last two lines.
TEST(PartDSound, NormalOnlyWhenTheControlsAndTheUnitsAreBothBack)
{
    const StudySound plain;
    const StudySound faster{1.25f, 0, 1};
    EXPECT_TRUE(soundIsNormal(plain, plain));
    EXPECT_FALSE(soundIsNormal(faster, plain));
    EXPECT_FALSE(soundIsNormal(plain, faster));
}

class PartDPicks : public ModelTest
{
};

// The songs hold 2, 3 and 4 memos in stored order. A search for the largest would give "Four" and
// one that took the first song would give "Two", so only "the first with at least three" gives
// "Three".
TEST_F(PartDPicks, TheFirstSongInStoredOrderWithThreeMemosAndTheMemosOutsideIt)
{
    AppModel &model = make({memo("a", "A", 1), memo("b", "B", 2), memo("c", "C", 3), memo("d", "D", 4),
                            memo("e", "E", 5), memo("f", "F", 6), memo("g", "G", 7), memo("h", "H", 8),
                            memo("i", "I", 10), memo("loose", "Loose", 9)},
                           sortOf({song("Two", {"a", "b"}), song("Three", {"c", "d", "e"}),
                                   song("Four", {"f", "g", "h", "i"})},
                                  {"loose"}));
    SongsModel &songs = model.songs();
    const auto three = songWithThreeMemos(songs.state().songs, songs);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->name, "Three") << "the first in stored order, though a later one has more";
    // Cut down to "Two" alone, the list has no song that will do, and the answer is no value.
    EXPECT_FALSE(songWithThreeMemos(songs.state().songs.mid(0, 1), songs));

    const auto loose = firstMemoInNoSong(songs.allMemos(), songs);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->id, "loose");
    EXPECT_FALSE(firstMemoInNoSong({memo("a", "A", 1)}, songs));
    // The loose memo is outside every song. Memo "a" lies in "Two" and so counts as outside
    // "Three", which shows that the question is about the given song and not about being in no
    // song at all.
    for (const Song &song : songs.state().songs)
        EXPECT_TRUE(memoOutsideSong(memo("loose", "Loose", 9), songs, song.id));
    EXPECT_TRUE(memoOutsideSong(memo("a", "A", 1), songs, songID("Three")));
    EXPECT_FALSE(memoOutsideSong(memo("c", "C", 3), songs, songID("Three")));
}

// A song page shows only when the right song is selected and the page itself is open. The flag is
// shared with the All tab, so there it has to be off before that page counts as shown.
TEST_F(PartDPicks, PagesFlashesAndTheExportChooser)
{
    AppModel &model = make({memo("a", "A", 1)}, sortOf({song("One", {"a"}), song("Other", {})}));
    const QUuid one = songID("One");
    model.songs().setSelectedSongID(one);
    model.setTab(AppTab::songs);
    model.setShowingSongPage(false);
    EXPECT_FALSE(songPageShows(model, model.songs(), one)) << "the grid, though the song is selected";
    model.setShowingSongPage(true);
    EXPECT_TRUE(songPageShows(model, model.songs(), one));
    EXPECT_FALSE(songPageShows(model, model.songs(), songID("Other")));

    model.setTab(AppTab::all);
    model.setShowingSongPage(true);
    EXPECT_FALSE(allPageShows(model)) << "a song page still set";
    model.setShowingSongPage(false);
    EXPECT_TRUE(allPageShows(model));

    EXPECT_FALSE(memoFlashes(model, "a"));
    model.navigation().setFlashedMemoID(QStringLiteral("a"));
    EXPECT_TRUE(memoFlashes(model, "a"));
    EXPECT_FALSE(memoFlashes(model, "b"));

    Exporter &exporter = model.playing().songExporter();
    const struct
    {
        Exporter::Phase phase;
        bool asks;
    } phases[] = {
        {Exporter::Phase::choosing(one), true},
        {Exporter::Phase::choosing(std::nullopt), false},
        {Exporter::Phase::running(1, 3), false},
        {Exporter::Phase::finished({}), false},
        {Exporter::Phase::idle(), false},
    };
    // The exporter is put into each phase directly, so no export runs. Only choosing for this very
    // song asks for a place; choosing without a song does not.
    for (const auto &p : phases) {
        exporter.setPhase(p.phase);
        EXPECT_EQ(exportAsksPlace(model, one), p.asks);
    }
}

// The right places follow from the window: 1100 - 20 = 1080 for the right edge, 774 - 84 = 690 for
// the bottom with the bar and 774 - 20 = 754 without it. The allowance is 1.5, so 691.4 passes
// with 1.4 and a right edge at 1078.4 fails with 1.6. With the bar up, the card must also end
// above the name: a bottom of 690 against a name top of 689 fails.
TEST(BigChangeCardPlace, RightEdgeInsetsAndThePlayersName)
{
    // A 774 high window at scale 1: 84 under the card with the mini player, 20 without.
    const auto reading = [](double right, double withBar, double nameTop, double withoutBar, bool bar = true) {
        BigChangeCardReading r;
        r.windowWidth = 1100;
        r.windowHeight = 774;
        r.barShows = bar;
        // The rectangle is built from two corners, so a case gives only the right and bottom edges
        // that are judged; the card is 300 by 80 each time.
        r.cardWithBar = QRectF(QPointF(right - 300, withBar - 80), QPointF(right, withBar));
        r.nameInBar = QRectF(400, nameTop, 200, 16);
        r.cardWithoutBar = QRectF(QPointF(right - 300, withoutBar - 80), QPointF(right, withoutBar));
        r.insetWithBar = 84;
        // Without the bar, the first card is judged on this inset: 754 passes and 690, which would
        // be right with the bar, fails.
        r.insetWithoutBar = 20;
        return r;
    };
    const struct
    {
        const char *what;
        BigChangeCardReading reading;
        bool placed;
    } cases[] = {
        {"on its places", reading(1080, 690, 700, 754), true},
        {"within 1.5 of 690 and 754", reading(1080, 691.4, 700, 752.6), true},
        {"21.4 from the right", reading(1078.6, 690, 700, 754), true},
        {"21.6 from the right", reading(1078.4, 690, 700, 754), false},
        {"its bottom a point below the player's name", reading(1080, 690, 689, 754), false},
        {"no lower without the bar", reading(1080, 690, 700, 690), false},
        {"without the bar judged on the inset without it", reading(1080, 754, 0, 754, false), true},
        {"without the bar but on the bar's inset", reading(1080, 690, 0, 754, false), false},
        {"not measured: an empty rectangle", BigChangeCardReading{1100, 774, true, {}, {}, {}, 84, 20}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bigChangeCardPlaced(c.reading), c.placed) << c.what;
}

TEST(BuildingCardButtons, TheAppsOwnSmallButtonsSideBySide)
{
    const struct
    {
        const char *what;
        QRectF watch, what_;
        bool holds;
    } cases[] = {
        {"side by side", {20, 100, 120, 28}, {150, 100, 160, 28}, true},
        {"touching", {20, 100, 120, 24}, {140, 100, 160, 24}, true},
        {"23 tall", {20, 100, 120, 23}, {150, 100, 160, 23}, false},
        {"stacked", {20, 100, 120, 28}, {20, 132, 160, 28}, false},
        {"overlapping", {20, 100, 120, 28}, {139, 100, 160, 28}, false},
        {"middles 1.5 apart", {20, 100, 120, 28}, {150, 101.5, 160, 28}, false},
        {"never shown", {}, {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(smallButtonsSideBySide(c.watch, c.what_), c.holds) << c.what;
}

// The home frame is 1100 by 700, set 140 in and 60 down from the corner of the usable area and not
// of the desktop: on a second screen starting at 1920 it begins at 2060. Half of 2560 is 1280, but
// half of 1440 is only 720, so there the minimum of 980 takes over.
TEST(HeaderFrames, HomeLeftHalfMiddleAndTheTrip)
{
    const QRect usable(0, 25, 2560, 1415);
    EXPECT_EQ(headerHomeFrame(usable), QRect(140, 85, 1100, 700));
    EXPECT_EQ(headerHomeFrame(QRect(1920, 0, 1280, 800)), QRect(2060, 60, 1100, 700));
    EXPECT_EQ(headerLeftHalf(usable), QRect(0, 25, 1280, 1415));
    EXPECT_EQ(headerLeftHalf(QRect(0, 0, 1440, 875)), QRect(0, 0, 980, 875)) << "never under 980 wide";
    // No saved size on a big screen: 1280 by 820 in the middle; an odd area rounds halves
    // away from zero.
    EXPECT_EQ(headerMiddleFrame(usable, std::nullopt).size(), QSize(1280, 820));
    // Across, (2561 - 1280) / 2 = 640.5 becomes 641. Down, 25 + (1415 - 820) / 2 = 322.5 becomes
    // 323. Cutting off the fraction would put the frame one point off both ways.
    EXPECT_EQ(headerMiddleFrame(QRect(0, 25, 2561, 1415), std::nullopt), QRect(641, 323, 1280, 820));
    EXPECT_EQ(headerMiddleFrame(QRect(0, 0, 2560, 1440), QSize(1101, 701)), QRect(730, 370, 1101, 701));
    // 400 ms is still in time and 401 is not. A trip of 0 ms also fails, so a time that was never
    // measured does not pass as a fast one.
    for (const auto &[ms, holds] : {std::pair{0, false}, {1, true}, {200, true}, {400, true}, {401, false}})
        EXPECT_EQ(headerTripHolds(ms), holds) << ms;
}

// The version decides first, and the build counts only between equal versions. So 0.9 is offered
// the release in spite of its build 99, and 1.1 is not in spite of its build 1. "1" equals "1.0",
// which leaves build 2 against 3, and the release is offered.
TEST(LiveOfferRule, AnEarlierBuildIsOfferedTheReleaseItselfNever)
{
    const LatestRelease release{QStringLiteral("1.0"), 3, QStringLiteral("13.0"), QString(), {}};
    const struct
    {
        const char *version;
        qint64 build;
        bool offered;
    } cases[] = {
        {"1.0", 2, true}, {"1.0", 3, false}, {"1.0", 4, false}, {"0.9", 99, true}, {"1.1", 1, false}, {"1", 2, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(liveReleaseOffered(release, QString::fromLatin1(c.version), c.build), c.offered)
            << c.version << " build " << c.build;
}

// The count is fixed at 20, so a name dropped from the list fails here even when all the others
// still hold. The misses come back as text, and comparing that with an empty string makes a
// failure print what went wrong.
TEST(PartDExamples, TheThemeTheHeadingTheSortsAndTheAwkwardNames)
{
    EXPECT_TRUE(themeWordsExamplesHold());
    EXPECT_TRUE(exportHeadingExamplesHold());
    EXPECT_TRUE(sortMenuClearExamplesHold());
    EXPECT_EQ(awkwardNameCount(), 20);
    EXPECT_EQ(awkwardNameMisses(), QString());
    EXPECT_TRUE(awkwardNamesExamplesHold());
}

} // namespace
} // namespace vellory::testing
