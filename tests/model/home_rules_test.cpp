/*
 * Checks the wording and the choices on the home page: status lines, new memo counts, the
 * greeting, the song to pick up and the waiting line. Most tests walk a table of inputs and
 * expected results. The rules take the current time, and the greeting its random draw, as
 * arguments, so a test can fix both and hit a limit to the second. The greeting, the pick-up store
 * and the waiting line also store values in the one shared Defaults, so their tests reset it
 * first. The greeting is kept for the whole process as well and needs a reset of its own.
 */
#include "model/home/greeting.h"
#include "model/home/home_self_check.h"
#include "model/home/home_texts.h"
#include "model/wrapped/wrapped_stats.h"
#include "model/arrivals/new_since_list.h"
#include "model/home/pick_up.h"
#include "model/home/waiting_line_rule.h"
#include "platform/defaults.h"
#include "study/pick_to_finish.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(SongStatusLine, CountsPartsAndNeedsReadAsOneLine)
{
    // Parts are named in the order verse, chorus, bridge, outro, whatever the set holds first, so
    // {"Outro", "Verse"} reads "Verse and outro". Names must match exactly: "verse" in lower case,
    // "Intro" and "Hook" count as nothing, and that row still needs all four. A single missing
    // part changes "Needs" to "Just needs", and the count is printed as given, even -1.
    const struct
    {
        int memos;
        QSet<QString> parts;
        bool lyrics, take;
        const char *line;
    } cases[] = {
        {7, {"Verse", "Chorus"}, false, true, "7 memos. Verse and chorus are here. Needs a bridge, an outro and lyrics."},
        {1, {"Chorus"}, true, true, "1 memo. Chorus is here. Needs a verse, a bridge and an outro."},
        {3, {}, true, true, "3 memos. Needs a verse, a chorus, a bridge and an outro."},
        {2, {"Verse", "Chorus", "Bridge", "Outro"}, true, true,
         "2 memos. Verse, chorus, bridge and outro are here. Everything's here."},
        {0, {"Verse", "Chorus", "Bridge"}, true, true, "0 memos. Verse, chorus and bridge are here. Just needs an outro."},
        {-1, {"Intro", "Hook", "verse"}, true, true, "-1 memos. Needs a verse, a chorus, a bridge and an outro."},
        {4, {"Outro", "Verse"}, true, true, "4 memos. Verse and outro are here. Needs a chorus and a bridge."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(songStatusLine(c.memos, {c.parts, c.lyrics, c.take}), QString::fromUtf8(c.line));
    // With no part it knows there is no sentence at all, so the status line can leave it out.
    EXPECT_EQ(partsHereSentence({"Intro"}), std::nullopt);
}

TEST(HomeTexts, CountsAndLinksReadAsTheyShould)
{
    // Songs and connections are left out at zero, together with their dot, while the memo count
    // stays even at 0. Each count picks its own singular, and 12000 is written without a
    // separator.
    const struct
    {
        qint64 memos, songs, connections;
        const char *line;
    } lines[] = {
        {0, 0, 0, "0 memos"}, {1, 1, 0, "1 memo \u00B7 1 song"}, {12, 3, 5, "12 memos \u00B7 3 songs \u00B7 5 connections"},
        {40, 0, 2, "40 memos \u00B7 2 connections"}, {1, 0, 1, "1 memo \u00B7 1 connection"},
        {12000, 0, 0, "12000 memos"},
    };
    for (const auto &c : lines)
        EXPECT_EQ(homeStatusLine(c.memos, c.songs, c.connections), QString::fromUtf8(c.line));
    // One song is worded without a number; from the plural on, the number appears.
    EXPECT_EQ(seeAllSongsText(1), "See your song");
    EXPECT_EQ(seeAllSongsText(12), "See all 12 songs");
    EXPECT_EQ(songsSoFarText(1), "1 song so far.");
    EXPECT_EQ(songsSoFarText(7), "7 songs so far.");
    // The width grows in step with the scale: 1508 at 1, so 1809.6 at 1.2.
    EXPECT_DOUBLE_EQ(homeColumnWidth(1.2), 1508 * 1.2);
}

TEST(NewSinceSummary, SaysHowManyAreNewAndHowManyWentIntoSongs)
{
    // n is the number of new memos and k how many of them went into songs. When k equals n the
    // wording depends on the size: "It" for 1, "Both" for 2, "All 4" for 4. A smaller k is given
    // as a number and 0 is not mentioned. With n at zero or below, k is ignored, as in the row -2,
    // 3.
    const struct
    {
        qint64 n, k;
        const char *sentence;
    } cases[] = {
        {0, 0, "Nothing new since last time."}, {-2, 3, "Nothing new since last time."},
        {1, 0, "1 new memo."}, {1, 1, "1 new memo. It already went into its song."},
        {3, 0, "3 new memos."}, {3, 1, "3 new memos. 1 already went into its song."},
        {2, 2, "2 new memos. Both already went into their songs."},
        {4, 4, "4 new memos. All 4 already went into their songs."},
        {3, 2, "3 new memos. 2 already went into their songs."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(newSinceSummary(c.n, c.k), QString::fromUtf8(c.sentence)) << c.n << " " << c.k;
    EXPECT_TRUE(newSinceSummaryHolds());
    EXPECT_TRUE(homeTopSelfCheck());
}

TEST(NewSinceList, RemembersUnseenMemosAndListsThemNewestFirst)
{
    NewSinceList list;
    QSignalSpy told(&list, &NewSinceList::idsChanged);
    list.remember({"a", "b"});
    // "a" is known already, so this call must not signal. The next one brings "c" along with it
    // and signals once, making two in all.
    list.remember({"a"});
    EXPECT_EQ(told.count(), 1);
    list.remember({"a", "c"});
    EXPECT_EQ(list.ids(), (QSet<QString>{"a", "b", "c"}));
    EXPECT_EQ(told.count(), 2);

    // These memos carry nothing but an id, so the result can take its order only from this list,
    // which stands for newest first.
    QList<Memo> all;
    for (const char *id : {"n1", "n2", "n3", "n4"}) {
        Memo memo;
        memo.id = QString::fromUtf8(id);
        all.append(memo);
    }
    QStringList shown;
    // A memo is listed if either set holds it. "gone" is in a set but not among the memos and is
    // passed over, and n1 comes before n3 although it is in the second set.
    for (const Memo &memo : newSinceMemos(all, {"n3", "gone"}, {"n1"}))
        shown.append(memo.id);
    EXPECT_EQ(shown, (QStringList{"n1", "n3"}));
}

TEST(StillBuilding, TheTitleNeverCountsPastTheTotal)
{
    // In the first row 80 - 20 = 60 heavy ones are still open, and 120 - 60 gives 60 done. In the
    // third, 90 of 80 would lead to 130, so the title stops at 120. The total is the larger of
    // library and memos: 120 over 100 there, 150 over 120 in the last row. Without heavy work,
    // done is used as it is.
    const struct
    {
        int done, heavyDone, heavyTotal, library;
        qint64 memos;
        const char *title;
    } cases[] = {
        {0, 20, 80, 120, 120, "Still building: 60 of 120"},
        {7, 0, 0, 0, 30, "Still building: 7 of 30"},
        {0, 90, 80, 120, 100, "Still building: 120 of 120"},
        {0, 20, 80, 120, 150, "Still building: 60 of 150"},
    };
    for (const auto &c : cases) {
        ListenProgress progress;
        progress.done = c.done;
        progress.heavyDone = c.heavyDone;
        progress.heavyTotal = c.heavyTotal;
        progress.library = c.library;
        EXPECT_EQ(stillBuildingTitle(progress, c.memos), QString::fromUtf8(c.title));
    }
}

TEST(PickUpChoice, PickedThenLatestRecentTouchThenClosest)
{
    // A fixed moment, so the limits below can be tested to the second.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // The ids differ in their last digit, which makes their text order a, b, c, d; the row with
    // equal times depends on that.
    const QUuid a("{00000000-0000-0000-0000-00000000000A}"), b("{00000000-0000-0000-0000-00000000000B}"),
        c("{00000000-0000-0000-0000-00000000000C}"), d("{00000000-0000-0000-0000-00000000000D}");
    const QList<QUuid> abc{a, b, c};
    const auto at = [&](qint64 seconds) { return now.addSecs(seconds); };
    // A picked song wins if it is a candidate, then the latest touch that counts, then the first
    // candidate. A touch counts up to 14 days back, 14 * 86,400 = 1,209,600 seconds, with that
    // second included, and up to 60 seconds ahead. Touches outside these limits, or on songs that
    // are no candidates, are ignored, so those rows fall back to a.
    const struct
    {
        const char *name;
        std::optional<QUuid> picked;
        QHash<QUuid, QDateTime> touched;
        QList<QUuid> candidates;
        std::optional<QUuid> choice;
    } cases[] = {
        {"a picked candidate beats a newer touch", b, {{a, now}}, abc, b},
        {"a picked song that is no candidate is passed over", d, {{c, at(-86'400)}}, abc, c},
        {"the latest recent touch", std::nullopt, {{b, at(-172'800)}, {c, at(-432'000)}}, abc, b},
        {"15 days old counts for nothing", std::nullopt, {{c, at(-1'296'000)}}, abc, a},
        {"a touched non-candidate counts for nothing", std::nullopt, {{d, now}}, {a, b}, a},
        {"no candidates", std::nullopt, {{a, now}}, {}, std::nullopt},
        {"exactly 14 days still counts", std::nullopt, {{c, at(-1'209'600)}}, abc, c},
        {"a second older does not", std::nullopt, {{c, at(-1'209'601)}}, abc, a},
        {"60 s in the future counts", std::nullopt, {{c, at(60)}}, abc, c},
        {"61 s in the future does not", std::nullopt, {{c, at(61)}}, abc, a},
        {"equal times: the smaller id text", std::nullopt, {{c, now}, {b, now}}, abc, b},
    };
    for (const auto &k : cases)
        EXPECT_EQ(pickUpChoice(k.picked, k.touched, k.candidates, now), k.choice) << k.name;
    // At most three songs in the order given, without the chosen one: leaving out a lets d move up
    // into third place.
    EXPECT_EQ(closestSongsOf({a, b, c, d}, std::nullopt), (QList<QUuid>{a, b, c}));
    EXPECT_EQ(closestSongsOf({a, b, c, d}, a), (QList<QUuid>{b, c, d}));
    EXPECT_EQ(closestSongsOf({a, b, c}, std::nullopt), (QList<QUuid>{a, b, c}));
}

// The tests here share two kinds of state: the values in Defaults and the greeting fixed for the
// process. Both are cleared before each test, or the first greeting shown would answer for all the
// tests after it.
class GreetingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Defaults::shared().resetForTests();
        resetHomeGreetingForTests();
    }
    void TearDown() override { resetHomeGreetingForTests(); }
    static QDateTime at(int hour, int minute = 0)
    {
        // Local time, because the greeting goes by the hour on the user's clock.
        return QDateTime(QDate(2026, 3, 4), QTime(hour, minute), Qt::LocalTime);
    }
    // Every line the rule can give at this moment, drawing each candidate in turn.
    static QSet<QString> reachable(const QDateTime &now, bool selfCheck = false, bool nothingNew = false)
    {
        QSet<QString> lines;
        // Thirteen draws are enough because the tests expect 12 lines at most. With 10 candidates,
        // picks 10 to 12 wrap round to 0 to 2 and add nothing new to the set.
        for (int pick = 0; pick < 13; ++pick) {
            // pickGreeting() stores the line it drew, and a stored line is left out of the next
            // draw. Putting the old value back gives every pick the same candidates.
            const QVariant last = Defaults::shared().value("lastGreeting");
            lines.insert(pickGreeting(Defaults::shared(),
                                      {false, selfCheck, now, [pick](int bound) { return pick % bound; }, nothingNew}));
            Defaults::shared().setValue("lastGreeting", last);
        }
        return lines;
    }
};

TEST_F(GreetingTest, TheHourAddsItsLineAndTheLastLineIsNeverDrawnAgain)
{
    Defaults::shared().setValue("lastGreeting", "Back at it.");
    const QSet<QString> afternoon = reachable(at(14));
    // The afternoon has 11 lines, and the one stored as last is left out.
    EXPECT_EQ(afternoon.size(), 10);
    EXPECT_FALSE(afternoon.contains("Back at it."));
    const QString drawn = pickGreeting(Defaults::shared(), {false, false, at(14), [](int) { return 0; }});
    EXPECT_EQ(Defaults::shared().stringValue("lastGreeting"), drawn);

    // The draw above stored its line, which would lower each count below by one.
    Defaults::shared().remove("lastGreeting");
    const struct
    {
        QDateTime now;
        bool upLate, morning;
    } hours[] = {{at(3, 30), true, false}, {at(7), false, true}, {at(11), false, false}, {at(23, 59), false, false}};
    // Eleven lines fit any hour, and "Up late?" or "Morning." makes twelve. At 11:00 the morning
    // is already over, and 23:59 is not yet late.
    for (const auto &h : hours) {
        const QSet<QString> lines = reachable(h.now);
        EXPECT_EQ(lines.contains("Up late?"), h.upLate) << h.now.toString().toStdString();
        EXPECT_EQ(lines.contains("Morning."), h.morning);
        EXPECT_EQ(lines.size(), h.upLate || h.morning ? 12 : 11) << "with no last line every candidate can come";
    }
}

TEST_F(GreetingTest, NothingNewLeavesOutOnlyTheLineThatAsksForANewMemo)
{
    // At 7:00 "Morning." is in the draw, which gives 12 lines; dropping "Got a new one?" leaves
    // 11.
    const struct
    {
        bool nothingNew;
        int lines;
    } cases[] = {{false, 12}, {true, 11}};
    for (const auto &c : cases) {
        const QSet<QString> lines = reachable(at(7), false, c.nothingNew);
        EXPECT_EQ(lines.contains("Got a new one?"), !c.nothingNew);
        EXPECT_EQ(lines.size(), c.lines) << "every other line of the hour can still come";
    }
}

TEST_F(GreetingTest, TheFirstVisitWelcomesAndStoresNothing)
{
    Defaults::shared().setValue("lastGreeting", "Hello again.");
    EXPECT_EQ(homeGreeting(Defaults::shared(), at(14)), "Here's everything you've made.");
    // From here on this would no longer be a first visit, yet the greeting is already fixed, so
    // neither the flag nor the new hour changes it.
    Defaults::shared().setValue("homeSeen", true);
    EXPECT_EQ(homeGreeting(Defaults::shared(), at(3)), "Here's everything you've made.") << "fixed for the process";
    // The welcome is not an everyday line, so the last one drawn stays stored.
    EXPECT_EQ(Defaults::shared().stringValue("lastGreeting"), "Hello again.");
}

TEST_F(GreetingTest, TheGreetingStaysWhileTheAppRuns)
{
    Defaults::shared().setValue("homeSeen", true);
    // Draws the last candidate, which is where the line for the hour stands; 4:59 still counts as
    // late.
    const QString first = homeGreeting(Defaults::shared(), at(4, 59), false, [](int bound) { return bound - 1; });
    EXPECT_EQ(first, "Up late?");
    // Another hour and another draw would give another line if the greeting were worked out again.
    EXPECT_EQ(homeGreeting(Defaults::shared(), at(11), false, [](int) { return 0; }), first);
}

TEST_F(GreetingTest, OnlyASelfCheckBuildReadsAnEverydayDevGreeting)
{
    // "Morning." is refused because it belongs to an hour and is not an everyday line, and "Hey,
    // you." because it is no greeting the rule knows. The last row has a valid line but no self
    // check, so it is ignored.
    const struct
    {
        const char *dev;
        bool selfCheck;
        bool used;
    } cases[] = {{"Hello again.", true, true}, {"Morning.", true, false}, {"Hey, you.", true, false},
                 {"Hello again.", false, false}};
    for (const auto &c : cases) {
        // Cleared for each row, so the stored value checked at the end can come only from this
        // row's draw.
        Defaults::shared().remove("lastGreeting");
        Defaults::shared().setValue("devGreeting", c.dev);
        const QString line = pickGreeting(Defaults::shared(), {false, c.selfCheck, at(14), [](int) { return 0; }});
        EXPECT_EQ(line == QString::fromUtf8(c.dev), c.used) << c.dev;
        EXPECT_EQ(Defaults::shared().contains("lastGreeting"), !c.used) << "a dev greeting is not stored";
    }
}

TEST_F(GreetingTest, TheSelfCheckHoldsAndCatchesARepeatingDraw)
{
    EXPECT_TRUE(greetingSelfCheck());
    // A source that always gives the first candidate never reaches most lines.
    EXPECT_FALSE(greetingSelfCheck([](int) { return 0; }));
}

TEST(PickUpStoreTour, TouchesWhileTheTourRunsAreNotRecordedAndAPickTellsTheHomePage)
{
    Defaults::shared().resetForTests();
    PickUpStore store(Defaults::shared());
    QSignalSpy told(&store, &PickUpStore::changed);
    bool touring = true;
    // The store asks this function at each touch, so flipping the variable ends the tour without
    // setting it again.
    store.setTourRunning([&touring] { return touring; });
    const QUuid song = QUuid::createUuid();
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    store.touch(song, at);
    // A touch during the tour is dropped, not put off: it reaches neither memory nor Defaults, and
    // no signal is sent.
    EXPECT_TRUE(store.touched().isEmpty());
    EXPECT_FALSE(Defaults::shared().contains("songsTouched"));
    touring = false;
    store.touch(song, at);
    EXPECT_EQ(store.touched().value(song), at);
    store.pick(song);
    store.pick(song);
    EXPECT_EQ(told.count(), 2) << "one touch and one pick; the same pick again tells nobody";
    // Leaves no picked or touched song behind for tests that use the same Defaults.
    Defaults::shared().resetForTests();
}

TEST(PickUpStoreTour, BadStoredValuesAreSkipped)
{
    Defaults::shared().resetForTests();
    // The form used for the stored keys: upper case, without braces.
    const QString good = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    Defaults::shared().setValue("pickUpSong", "not a song");
    // One entry has a bad key, one a good key with text for a time, and one is sound in both. A
    // bad entry must not cost the others.
    Defaults::shared().setValue("songsTouched",
                                QVariantMap{{"nope", 1.0}, {good, QStringLiteral("yesterday")}, {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), 1'700'000'000.0}});
    PickUpStore store(Defaults::shared());
    EXPECT_EQ(store.picked(), std::nullopt);
    EXPECT_EQ(store.touched().size(), 1) << "only the entry with a UUID and a number";
    Defaults::shared().resetForTests();
}

TEST(WaitingLineRule, HiddenUntilFiveMoreWaitOrAWeekHasPassed)
{
    constexpr double now = 1'800'000'000;
    constexpr double week = WaitingLineHide::kWeekSeconds;
    // The line returns once five more wait than at the time of hiding: hidden at 3, it stays away
    // at 7 and shows at 8. It also returns after a full week, with that second included. A hide
    // stamped in the future does not hold, and with nothing waiting the line stays away even if it
    // was never hidden.
    const struct
    {
        const char *name;
        qint64 waiting;
        // The count and the time of the hide; a count of -1 means it was never hidden.
        WaitingLineHide hide;
        bool shows;
    } cases[] = {
        {"never hidden", 3, {-1, 0}, true},
        {"nothing waits", 0, {-1, 0}, false},
        {"hidden at 3, 7 wait", 7, {3, now - 60}, false},
        {"hidden at 3, 8 wait", 8, {3, now - 60}, true},
        {"hidden at 0, 4 wait", 4, {0, now}, false},
        {"hidden at 0, 5 wait", 5, {0, now}, true},
        {"hidden just under a week ago", 3, {3, now - week + 1}, false},
        {"hidden a week ago", 3, {3, now - week}, true},
        {"a hide stamped in the future", 3, {3, now + 3600}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(waitingLineShows(c.waiting, c.hide, now), c.shows) << c.name;
}

TEST(WaitingLineRule, TheHideIsKeptAndBadStoredValuesReadAsUnset)
{
    Defaults &defaults = Defaults::shared();
    defaults.resetForTests();
    EXPECT_EQ(WaitingLineHide::read(defaults).count, -1) << "the default";
    EXPECT_EQ(WaitingLineHide::read(defaults).at, 0);
    // The half second must survive storing. It has an exact binary form, so the plain comparison
    // below is sound.
    WaitingLineHide{6, 1'700'000'000.5}.write(defaults);
    EXPECT_EQ(WaitingLineHide::read(defaults).count, 6);
    EXPECT_EQ(WaitingLineHide::read(defaults).at, 1'700'000'000.5);
    // Wrong types, a fraction and an infinity. 2.5 is not rounded to a count but read as unset,
    // and so is an infinite time.
    const struct
    {
        QVariant count, at;
    } bad[] = {{QStringLiteral("six"), QStringLiteral("yesterday")}, {2.5, QVariantList{1}}, {QVariantMap{}, qInf()}};
    for (const auto &b : bad) {
        // These replace the good values written above, so -1 and 0 can come only from refusing
        // what is stored.
        defaults.setValue(QStringLiteral("waitingHiddenCount"), b.count);
        defaults.setValue(QStringLiteral("waitingHiddenAt"), b.at);
        EXPECT_EQ(WaitingLineHide::read(defaults).count, -1) << b.count.toString().toStdString();
        EXPECT_EQ(WaitingLineHide::read(defaults).at, 0);
    }
    defaults.resetForTests();
}

} // namespace
} // namespace vellory::testing
