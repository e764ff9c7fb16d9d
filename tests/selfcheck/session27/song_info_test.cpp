// The song info check's rules: which song it opens, the info button against the gear, the
// facts it expects, where a memo lives, and a run whose library or marks let it down.
#include "model/model_fixture.h"
#include "model/song_facts.h"
#include "platform/app_identity.h"
#include "selfcheck/session27/song_info_check.h"
#include "ui/design/environment/film_director.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace vellory::testing {
namespace {

// The ids are made from the names, so they can be compared with those of songs built elsewhere
// from the same name.
const QUuid kFirst = songID("First");
const QUuid kSecond = songID("Second");
const QUuid kThird = songID("Third");

TEST(SongInfoChoice, TheMostMemosWinAndTheEarlierOnATie)
{
    using Counts = QList<std::pair<QUuid, qsizetype>>;
    // The first row puts the smaller song in front, so neither taking the first song nor the last
    // of the largest passes. A song without memos is never chosen, even when there is no other.
    const struct
    {
        const char *name;
        Counts counts;
        std::optional<QUuid> chosen;
    } cases[] = {
        {"two of 5 and one of 3", {{kThird, 3}, {kFirst, 5}, {kSecond, 5}}, kFirst},
        {"the later song has more", {{kFirst, 2}, {kSecond, 3}}, kSecond},
        {"an empty song first", {{kFirst, 0}, {kSecond, 1}}, kSecond},
        {"every song empty", {{kFirst, 0}, {kSecond, 0}}, std::nullopt},
        {"no songs", {}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(songInfoSongChoice(c.counts), c.chosen) << c.name;
}

TEST(SongInfoPosition, SameSizeOnOneLineAFewPointsLeftOfTheGear)
{
    // The info button ends at 600 + 28 = 628, so a gear at 636 is 8 points away. Gaps from 4 to 12
    // are allowed, both ends included. In the taller row the middle stays at 19.75 + 14.25 = 34,
    // the same as the info button's, so the size alone makes it fail.
    const QRectF info(600, 20, 28, 28);
    const struct
    {
        const char *name;
        QRectF gear;
        bool holds;
    } cases[] = {
        {"8 apart", {636, 20, 28, 28}, true},
        {"4 apart", {632, 20, 28, 28}, true},
        {"12 apart", {640, 20, 28, 28}, true},
        {"3 apart", {631, 20, 28, 28}, false},
        {"13 apart", {641, 20, 28, 28}, false},
        {"middles 0.4 apart", {636, 20.4, 28, 28}, true},
        {"middles 1 apart", {636, 21, 28, 28}, false},
        {"half a point wider", {636, 20, 28.5, 28}, false},
        {"half a point taller, same middle", {636, 19.75, 28, 28.5}, false},
        {"on its left", {560, 20, 28, 28}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(songInfoPositionNote(info, c.gear).holds, c.holds) << c.name;
    // The text cuts fractions off: 28.9 reads 28, and the gap of 637.9 - 629.6 = 8.3 reads 8.
    EXPECT_EQ(songInfoPositionNote(QRectF(600.7, 20, 28.9, 28.2), QRectF(637.9, 20, 28.9, 28.2)).text,
              "the info button (28 by 28) is directly left of the gear (28 by 28), 8 points apart, on its line");
}

TEST(SongInfoPosition, MissingMarksFailWithZeroSizes)
{
    // Two empty rectangles agree in size and in their middles, but the gap of 0 is under the 4
    // points required, so marks that were never found cannot pass.
    const SongInfoNote note = songInfoPositionNote(QRectF(), QRectF());
    EXPECT_FALSE(note.holds);
    EXPECT_EQ(note.text, "the info button (0 by 0) is directly left of the gear (0 by 0), 0 points apart, on its line");
}

// The time is the same for each memo, 2:07 pm local, so only the day in March tells them apart.
SongFacts::Memo factsMemo(std::optional<double> duration, int day, std::optional<QString> key, std::optional<qint64> bpm,
                          const QString &place)
{
    return {duration, QDateTime(QDate(2026, 3, day), QTime(14, 7), Qt::LocalTime), key, bpm, place};
}

TEST(SongInfoFacts, TheNoteNamesTheFactsAndHoldsOnlyWhenTheyAreWhole)
{
    // The present is passed in, so the dates are worded the same on whatever day the test runs.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::LocalTime);
    // The lengths add up to 95 + 40 = 135 s, written as 2 min; the memo without a length still
    // counts as one of the three. The dates run from the earliest to the latest, not from first to
    // last in the list, which ends on the 7th. The memo without a tempo leaves the range at 88 to
    // 92.
    const SongFacts facts({factsMemo(95, 5, "A minor", 88, "Voice Memos"), factsMemo(40, 9, "A minor", 92, "Voice Memos"),
                           factsMemo(std::nullopt, 7, "C major", std::nullopt, "Phone \"backup\"")});
    const SongInfoNote note = songInfoFactsNote(facts, 3, true, true, now);
    EXPECT_TRUE(note.holds);
    EXPECT_EQ(note.text, "a click opens the song's Info with its facts: 3 memos, 2 min, 5 Mar, 2:07 pm to 9 Mar, 2:07 pm, "
                         "keys [\"A minor (2)\", \"C major (1)\"], tempo 88 to 92 bpm, in [\"Voice Memos (2)\", "
                         "\"Phone \\\"backup\\\" (1)\"]");

    // Starting from a row that holds, the next three change one input each. The last two fail
    // although the panel opened and the memo counts agree, because there is no known length to
    // show.
    const struct
    {
        const char *name;
        SongFacts facts;
        qsizetype memos;
        bool opened, shown, holds;
    } cases[] = {
        {"all there", facts, 3, true, true, true},
        {"the panel never opened", facts, 3, false, true, false},
        {"its facts never showed", facts, 3, true, false, false},
        {"a memo left out", facts, 4, true, true, false},
        {"no known lengths", SongFacts({factsMemo(std::nullopt, 5, {}, {}, "Voice Memos")}), 1, true, true, false},
        {"no memos", SongFacts(QList<SongFacts::Memo>{}), 0, true, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(songInfoFactsNote(c.facts, c.memos, c.opened, c.shown, now).holds, c.holds) << c.name;

    // Without memos the text must still be built: both dates are blank around "to", the lists are
    // empty and the tempo is not sure.
    const SongInfoNote bare = songInfoFactsNote(SongFacts(QList<SongFacts::Memo>{}), 0, true, true, now);
    EXPECT_EQ(bare.text, "a click opens the song's Info with its facts: 0 memos, 0 sec,  to , keys [], tempo not sure, in []");
}

TEST(SongInfoFacts, AMemoLivesWhereItsSourceSaysElseByItsID)
{
    // A source name comes before the id. Without one, the colon decides: "import:ab12" came from a
    // folder, while "imported-1" merely begins alike and is placed like an ordinary id.
    const struct
    {
        const char *id;
        std::optional<QString> source;
        const char *place;
    } cases[] = {
        {"import:ab12", std::nullopt, "A folder"},
        {"import:ab12", QString("Phone backup"), "Phone backup"},
        {"20240101 101500", std::nullopt, "Voice Memos"},
        {"imported-1", std::nullopt, "Voice Memos"},
    };
    for (const auto &c : cases) {
        Memo m = memo(c.id, "Take");
        m.sourceName = c.source;
        EXPECT_EQ(songFactsPlace(m, std::nullopt), c.place) << c.id;
    }
}

// Runs on a plain window that shows no song page, on a hand-driven clock.
class SongInfoRun : public ModelTest
{
protected:
    // The window gets its name and size but stays hidden; a test that wants the check to find a
    // main window has to show it.
    void SetUp() override
    {
        ModelTest::SetUp();
        window.setObjectName("main");
        window.resize(800, 600);
    }
    std::optional<bool> run()
    {
        std::optional<bool> result;
        // The result and the model are passed as arguments because a coroutine does not keep its
        // lambda's captures alive once the lambda is gone. The task starts at once and writes its
        // answer into the local result.
        [](std::optional<bool> &out, AppModel &model) -> QCoro::Task<> {
            out = co_await songInfoCheck(model);
        }(result, *app);
        // Time passes only when the clock is advanced, and processing events then lets the waiting
        // code go on. After 400 steps the loop gives up and an unset result is returned, which
        // differs from false, so a check that never ends fails the test instead of hanging it.
        for (int i = 0; i < 400 && !result; ++i) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
        return result;
    }
    QStringList reports() const { return log.lines().filter("Song info test"); }

    QWidget window;
};

TEST_F(SongInfoRun, NoMainWindowGivesFalseWithNoLine)
{
    // The library has a song with a memo, so the hidden window is the only reason for the false.
    make({memo("a", "Porch Light")}, sortOf({song("Porch Light", {"a"})}));
    EXPECT_EQ(run(), std::optional<bool>(false));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(SongInfoRun, ALibraryOfEmptySongsReportsTheOneFailedNoteAndOpensNothing)
{
    make({memo("a", "Loose one")}, sortOf({song("Empty", {})}, {"a"}));
    window.show();
    // A memo is left open on purpose, so the empty detail at the end shows that the check closed
    // it.
    app->setDetail(Detail::memo("a"));
    EXPECT_EQ(run(), std::optional<bool>(false));
    EXPECT_EQ(reports(), QStringList({"Song info test: a song to open FAILED. Holds: false"}));
    EXPECT_FALSE(app->showingSongPage());
    EXPECT_FALSE(app->detail().has_value());
    EXPECT_FALSE(hoverHolds().forgetMarksOnDisappear) << "put back";
}

TEST_F(SongInfoRun, MarksThatNeverShowFailThePositionSkipTheClicksAndStillReport)
{
    // Porch Light has two memos against one, so it must be opened although Blue Tape comes first.
    // The window is a plain widget that draws no buttons, so both marks stay empty rectangles.
    make({memo("a", "Porch Light", 1), memo("b", "Porch Light 2", 2), memo("c", "Blue Tape", 3)},
         sortOf({song("Blue Tape", {"c"}), song("Porch Light", {"a", "b"})}));
    window.show();
    EXPECT_EQ(run(), std::optional<bool>(false));
    const QStringList lines = reports();
    ASSERT_EQ(lines.size(), 1);
    // The start and the end of the line are compared, and the dates and other facts in between are
    // left open.
    EXPECT_TRUE(lines[0].startsWith("Song info test: the info button (0 by 0) is directly left of the gear (0 by 0), 0 "
                                    "points apart, on its line FAILED; a click opens the song's Info with its facts: 2 "
                                    "memos, 1 min, "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("; a second click closes it ok. Holds: false")) << "nothing opened, so closed holds";
    // The song page stays open on the chosen song; the Info panel is what must be closed.
    EXPECT_TRUE(app->showingSongPage());
    EXPECT_EQ(app->songs().selectedSongID(), std::optional<QUuid>(songID("Porch Light")));
    EXPECT_FALSE(app->detail().has_value());
}

} // namespace
} // namespace vellory::testing
