// The year in review's numbers from the library, and the card texts made from them.
#include "model/listening/listening_model.h"
#include "model/app_model.h"
#include "model/finish/finish_model.h"
#include "model/takes/goodbits_model.h"
#include "model/model_fixture.h"
#include "model/app_model_wrapped.h"
#include "support/fake_listener.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Every test here builds its library from bare memos, then reads the numbers back. What a memo was
// heard as is planted straight into the fake listener, so no sound is analysed, and the expected
// counts follow by hand from the dates, lengths and song lists.
class WrappedStatsTest : public ModelTest
{
protected:
    // The id is passed for both of the memo helper's first two arguments, so a memo is recognised
    // by its id alone. Length defaults to one minute, for tests where only the date matters.
    static Memo on(const QString &id, QDate day, double seconds = 60)
    {
        Memo m = memo(id, id, 0, seconds);
        m.date = QDateTime(day, QTime(12, 0)); // local noon: the same day in any zone
        return m;
    }
    // Plants one memo's analysis and labels as if the listener had kept them. A key or bpm given
    // as nullopt stays unset. The revision goes up last, when both maps already hold the new
    // entry, so whoever sees the new number finds the data behind it.
    void heard(AppModel &m, const QString &id, std::optional<QString> key, std::optional<int> bpm, QStringList labels = {})
    {
        AnalysisResult result;
        result.key = key;
        result.bpm = bpm;
        test::fake(m.listener()).keptAnalysis().insert(id, result);
        test::fake(m.listener()).keptLabels().insert(id, labels);
        ++test::fake(m.listener()).analysisRevision();
    }
};

TEST_F(WrappedStatsTest, ExamplesHold) { EXPECT_TRUE(wrappedHiddenNamesExamples()); }

TEST_F(WrappedStatsTest, AYearOfTheLibrary)
{
    // Five memos count for 2025: a1, a2, a3, b1 and l1. b2 falls in 2024, and j1 and j2 are marked
    // junk below. j1 is the longest of all, so letting it in would shift the hours, the busiest
    // month and the memo count together.
    const QList<Memo> memos{
        on("a1", QDate(2025, 3, 9), 1800), on("a2", QDate(2025, 3, 20), 1800), on("a3", QDate(2025, 5, 1), 600),
        on("b1", QDate(2025, 5, 2), 600),  on("b2", QDate(2024, 5, 3), 600),  on("j1", QDate(2025, 5, 4), 3600),
        on("j2", QDate(2023, 1, 1), 60),   on("l1", QDate(2025, 6, 1), 60),
    };
    // l1 belongs to no song and still counts as a memo of the year. j2 is loose too, and is the
    // only memo of 2023.
    AppModel &m = make(memos, sortOf({song("Porch Light", {"a1", "a2", "a3"}), song("Blue Tape", {"b1", "b2", "j1"})},
                                     {"j2", "l1"}));
    m.goodBitsModel().setJunkReasons({{"j1", "quiet"}, {"j2", "quiet"}});
    heard(m, "a1", "C major", 122, {"Guitar", "Not sure"});
    heard(m, "a2", "A minor", 123, {"Guitar", "Singing"});
    heard(m, "a3", "C major", 118, {"Piano"});
    heard(m, "b1", "A minor", 121, {"Singing", "Piano"});
    // Heard on a junk memo, so neither this key, this tempo nor Drums may turn up in the year's
    // favourites.
    heard(m, "j1", "D major", 90, {"Drums"});

    const WrappedStats stats = wrappedStats(m, 2025);
    EXPECT_EQ(stats.year, 2025);
    EXPECT_EQ(stats.memos, 5) << "junk and other years left out";
    EXPECT_EQ(stats.cards()[0].line, QStringLiteral("memos. ") + stats.hoursText() + QStringLiteral("."))
        << "the line ends with the hours, saying nothing of what it leaves out";
    // 4860 seconds, which is 1.35 hours. j1's 3600 seconds would have made it 2.35.
    EXPECT_DOUBLE_EQ(stats.hours, (1800 + 1800 + 600 + 600 + 60) / 3600.0);
    EXPECT_EQ(stats.favouriteKey, QStringLiteral("A minor")) << "a tie goes to the key that sorts first";
    EXPECT_EQ(stats.favouriteKeyCount, 2);
    // 122 and 121 are 120; 123 is 125; 118 is 120.
    EXPECT_EQ(stats.favouriteTempo, 120);
    EXPECT_EQ(stats.favouriteTempoCount, 3);
    // Guitar (a1, a2), Piano (a3, b1) and Singing (a2, b1) are heard twice each, so the expected
    // order is alphabetical. "Not sure", heard once, is not among them.
    EXPECT_EQ(stats.topSounds, (QStringList{"Guitar", "Piano", "Singing"}));
    // March and May both have two memos of the year (junk left out): the later wins.
    EXPECT_EQ(stats.busiestMonth, QStringLiteral("May 2025"));
    // March has a1 and a2, May has a3 and b1. Counting j1 would give May three, and the tie would
    // no longer be tested.
    EXPECT_EQ(stats.busiestMonthCount, 2);
    EXPECT_EQ(stats.songsOnTheGo, 2);
    EXPECT_EQ(stats.songsFinished, 0);
    EXPECT_EQ(stats.mostRecorded, QStringLiteral("Porch Light"));
    EXPECT_EQ(stats.mostRecordedCount, 3);
    // The month of the song's earliest memo, a1 on 9 March.
    EXPECT_EQ(stats.mostRecordedSince, QStringLiteral("March 2025"));
    // An assertion that ends the test, because the next check indexes into the list.
    ASSERT_EQ(stats.closest.size(), 2);
    // Equal at nothing found: the song with more memos overall comes first (both have three).
    EXPECT_EQ(stats.closest[0].name, QStringLiteral("Porch Light"));

    // Years come newest first. 2023 is missing because its single memo, j2, is junk.
    EXPECT_EQ(wrappedYears(m), (QList<int>{2025, 2024})) << "a year with only junk is not listed";
    // All time: Blue Tape's three memos count its junk one, and the tie keeps the earlier song.
    const WrappedStats ever = wrappedStats(m, std::nullopt);
    EXPECT_EQ(ever.mostRecorded, QStringLiteral("Porch Light"));
    EXPECT_EQ(ever.mostRecordedCount, 3);
    // A year without memos gives the same value as a default WrappedStats with just the year
    // filled in, so the cards can fall back to their blank texts.
    const WrappedStats none = wrappedStats(m, 2019);
    WrappedStats empty;
    empty.year = 2019;
    EXPECT_EQ(none, empty);
    // The five of 2025 plus b2 from 2024. Junk stays out of the all-time count as well.
    EXPECT_EQ(wrappedStats(m, std::nullopt).memos, 6);
}

// A damaged recording counts in the year as nowhere else: no memo, and none of its song's
// memos; a song of damaged recordings alone is still a song on the go, as Home counts it, but
// none the most recorded.
TEST_F(WrappedStatsTest, DamagedRecordingsCountAsNoMemoOfTheYear)
{
    AppModel &m = make({on("a1", QDate(2025, 3, 9)), on("a2", QDate(2025, 3, 20)), on("a3", QDate(2025, 3, 21)),
                        on("t1", QDate(2025, 4, 1)), on("t2", QDate(2025, 4, 2))},
                       sortOf({song("Porch Light", {"a1", "a2", "a3"}), song("Twin", {"t1", "t2"})}, {}));
    // Being a key in this map is what marks a recording as damaged here, so empty profiles are
    // enough. Of Porch Light's three memos only a1 still plays, and Twin has none left.
    test::fake(m.listener()).junk().failedReads =
        QMap<QString, JunkProfile>{{"a2", JunkProfile{}}, {"a3", JunkProfile{}}, {"t1", JunkProfile{}}, {"t2", JunkProfile{}}};
    // Must come after the map is filled: the refresh carries the failed reads into the model, and
    // the stats below depend on it.
    m.listening().refreshJunkReasons();
    const WrappedStats stats = wrappedStats(m, 2025);
    EXPECT_EQ(stats.memos, 1);
    EXPECT_EQ(stats.songsOnTheGo, 2);
    EXPECT_EQ(stats.mostRecorded, QStringLiteral("Porch Light"));
    // One, for a1. Counting the damaged a2 and a3 would give three.
    EXPECT_EQ(stats.mostRecordedCount, 1);

    // Marked finished, the song of damaged takes alone counts among the finished, no longer on
    // the go, as any finished song does.
    const auto songNamed = [&](const QString &name) {
        for (const Song &song : m.songs().state().songs)
            if (m.songs().songName(song.id) == name)
                return song.id;
        // A null id when no song bears the name. Nothing would then be marked finished, and the
        // counts below would expose the misspelt name.
        return QUuid();
    };
    // The rows build on each other, since both run on the same model: Twin is still finished when
    // Porch Light is marked. The two counts add up to two songs each time, as finishing moves a
    // song from one to the other.
    const struct
    {
        const char *finished;
        qint64 onTheGo, done;
    } cases[] = {{"Twin", 1, 1}, {"Porch Light", 0, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.finished);
        m.finish().markFinished(songNamed(QString::fromLatin1(c.finished)));
        const WrappedStats now = wrappedStats(m, 2025);
        EXPECT_EQ(now.songsOnTheGo, c.onTheGo);
        EXPECT_EQ(now.songsFinished, c.done);
    }
}

// A year whose memos are all damaged has no tab, and a damaged memo adds no minute of ideas
// to its year nor to all time.
TEST_F(WrappedStatsTest, AYearOfDamagedMemosAloneHasNoTabAndDamagedMemosAddNoMinutes)
{
    // In the first case 2027 holds only a damaged memo, so it is no listed year. Asked for anyway,
    // it has zero memos and zero hours, which reads as the plural "memos" and the lowest length
    // shown, 1 minute. In the last case 10 and 30 minutes add up to 40 for all time.
    const struct
    {
        const char *name;
        QList<Memo> memos;
        QStringList damaged;
        QList<int> years;
        QMap<int, QString> lines; // the memos card's line by year, 0 for all time
    } cases[] = {
        {"a damaged memo dated today alone in its year",
         {on("a1", QDate(2025, 3, 9), 600), on("d1", QDate(2027, 1, 2), 1800)},
         {"d1"},
         {2025},
         {{2027, "memos. 1 minute of ideas."}, {2025, "memo. 10 minutes of ideas."}, {0, "memo. 10 minutes of ideas."}}},
        {"a damaged memo beside one that plays",
         {on("a1", QDate(2025, 3, 9), 600), on("a2", QDate(2025, 4, 1), 3600)},
         {"a2"},
         {2025},
         {{2025, "memo. 10 minutes of ideas."}, {0, "memo. 10 minutes of ideas."}}},
        {"every memo damaged", {on("d1", QDate(2026, 5, 1), 600), on("d2", QDate(2027, 1, 2), 600)}, {"d1", "d2"}, {}, {}},
        {"none damaged",
         {on("a1", QDate(2025, 3, 9), 600), on("b1", QDate(2027, 1, 2), 1800)},
         {},
         {2027, 2025},
         {{2027, "memo. 30 minutes of ideas."}, {0, "memos. 40 minutes of ideas."}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Lets go of the previous round's model before a new one is made, so neither memos nor
        // damage carry over from one case to the next.
        app.reset();
        QStringList ids;
        for (const Memo &memo : c.memos)
            ids << memo.id;
        // No songs at all: every memo is loose, which keeps these cases to dates and lengths.
        AppModel &m = make(c.memos, sortOf({}, ids));
        QMap<QString, JunkProfile> failed;
        for (const QString &id : c.damaged)
            failed.insert(id, JunkProfile{});
        test::fake(m.listener()).junk().failedReads = failed;
        m.listening().refreshJunkReasons();
        // Confirms that the damage has reached the songs model before anything is counted. Without
        // this, a setup that failed to mark the memos would look like a counting error.
        for (const QString &id : c.damaged)
            ASSERT_TRUE(m.songs().isDamaged(id)) << id.toStdString();
        EXPECT_EQ(wrappedYears(m), c.years);
        for (auto it = c.lines.cbegin(); it != c.lines.cend(); ++it)
            EXPECT_EQ(wrappedStats(m, it.key() ? std::optional<int>(it.key()) : std::nullopt).cards()[0].line, it.value())
                << it.key();
    }
}

TEST_F(WrappedStatsTest, CardTexts)
{
    // Only the memo count and the hours are set. The count is not part of this line and merely
    // chooses between "memo" and "memos".
    const auto withHours = [](qint64 memos, double hours) {
        WrappedStats s;
        s.memos = memos;
        s.hours = hours;
        return s.cards()[0].line;
    };
    EXPECT_EQ(withHours(214, 6.2), QStringLiteral("memos. 6.2 hours of ideas."));
    // Below an hour the text turns to minutes: 0.7 × 60 = 42.
    EXPECT_EQ(withHours(12, 0.7), QStringLiteral("memos. 42 minutes of ideas."));
    // 0.001 hours is 0.06 minutes, which would round to nothing, so the text stops at 1 minute.
    EXPECT_EQ(withHours(1, 0.001), QStringLiteral("memo. 1 minute of ideas."));
    // 0.96 hours is 57.6 minutes but already reads as an hour, since it rounds to 1.0. The next
    // line comes down to the same text from above, with no ".0" and in the singular.
    EXPECT_EQ(withHours(30, 0.96), QStringLiteral("memos. 1 hour of ideas."));
    EXPECT_EQ(withHours(30, 1.04), QStringLiteral("memos. 1 hour of ideas."));
    // Longer totals drop the tenth that 6.2 keeps.
    EXPECT_EQ(withHours(30, 12.4), QStringLiteral("memos. 12 hours of ideas."));
    EXPECT_EQ(withHours(0, 0), QStringLiteral("memos. 1 minute of ideas."));

    const WrappedStats empty;
    const QList<WrappedStats::Card> blank = empty.cards();
    // Stops the test unless there are four cards, as indices 0 to 3 are read below. All four exist
    // even with nothing to tell, showing a zero, a dash or a short phrase instead.
    ASSERT_EQ(blank.size(), 4);
    EXPECT_EQ(blank[0].big, QStringLiteral("0"));
    EXPECT_EQ(blank[1].big, QStringLiteral("\u2013"));
    EXPECT_TRUE(blank[1].line.isEmpty());
    EXPECT_EQ(blank[2].big, QStringLiteral("No songs yet"));
    EXPECT_TRUE(blank[2].line.isEmpty());
    EXPECT_EQ(blank[3].big, QStringLiteral("\u2013"));
    EXPECT_TRUE(blank[3].line.isEmpty());

    WrappedStats s;
    s.busiestMonth = QStringLiteral("May 2026");
    s.songsOnTheGo = 35;
    // Each entry pairs a song name with its share done, from 0 to 1, so 0.8 prints as 80%.
    s.closest = {{QStringLiteral("Velvet Sky"), 0.8}, {QStringLiteral("Blue Tape"), 0.5}};
    s.mostRecorded = QStringLiteral("Velvet Sky");
    s.mostRecordedCount = 33;
    s.mostRecordedSince = QStringLiteral("March 2026");
    // Taken while no song is finished. Later changes to s do not reach this list, which the last
    // loop of the test reads again.
    QList<WrappedStats::Card> cards = s.cards();
    // The month has a place of its own on the card and appears even though no favourite key is
    // set.
    EXPECT_EQ(cards[1].second->second, QStringLiteral("Busiest month: May 2026."));
    EXPECT_EQ(cards[2].line, QStringLiteral("Velvet Sky 80%, Blue Tape 50%"));
    EXPECT_TRUE(cards[2].joinedText().contains(QLatin1String("35 songs on the go")));
    EXPECT_TRUE(cards[2].joinedText().contains(QLatin1String("Closest: Velvet Sky.")));
    // A count of zero finished songs is left unsaid.
    EXPECT_FALSE(cards[2].joinedText().contains(QLatin1String("0 songs finished")));
    EXPECT_EQ(cards[3].joinedText(), QStringLiteral("The one you keep coming back to, Velvet Sky, 33 memos since March 2026."));
    // The loop leaves songsFinished at 3, and the hidden songs line checked further down relies on
    // that value.
    for (const auto &[finished, line] : {std::pair{1, "Closest: Velvet Sky. 1 song finished."}, {3, "Closest: Velvet Sky. 3 songs finished."}}) {
        s.songsFinished = finished;
        EXPECT_EQ(s.songsLine(), QString::fromUtf8(line));
    }
    // Hidden names: the bar reads its percentage twice and the songs line names nothing.
    const WrappedStats hidden = s.hidingNames();
    EXPECT_EQ(hidden.cards()[2].line, QStringLiteral("80% there 80%, 50% there 50%"));
    EXPECT_EQ(hidden.songsLine(), QStringLiteral("3 songs finished."));
    // One entry per card, in card order. Hiding names keeps the comparison, and compareLine gives
    // nothing both for an empty entry (0) and for an index past the end (4).
    s.compare = {QString(), QString(), QString(), QStringLiteral("Your favourite in 2025 too.")};
    EXPECT_EQ(s.hidingNames().compare[3], QStringLiteral("Your favourite in 2025 too."));
    EXPECT_EQ(s.compareLine(3), QStringLiteral("Your favourite in 2025 too."));
    EXPECT_FALSE(s.compareLine(0));
    EXPECT_FALSE(s.compareLine(4));
    s.mostRecordedCount = 1;
    s.mostRecordedSince = QStringLiteral("May 2025");
    EXPECT_EQ(s.sinceLine(), QStringLiteral("1 memo since May 2025."));
    EXPECT_EQ(wrappedMonthText(QDateTime(QDate(2026, 3, 9), QTime(12, 0))), QStringLiteral("March 2026"));
    // The two code points are the opening curly double quote and the curly apostrophe. Song names
    // stand bare in the card texts.
    for (const WrappedStats::Card &card : cards)
        EXPECT_FALSE(card.joinedText().contains(QChar(0x201C)) || card.joinedText().contains(QChar(0x2019)));
}

TEST_F(WrappedStatsTest, CardAndComparisonExamplesHold)
{
    EXPECT_TRUE(wrappedExamples());
    // Read only after wrappedExamples has run, because that call writes the line looked for. Both
    // fragments must be found in the same log line.
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QLatin1String("Wrapped examples: Your songwriting, wrapped., 214, memos. 6.2 hours of ideas."))
               && line.contains(QLatin1String("Closest: Velvet Sky. 3 songs finished."));
    }));
    EXPECT_TRUE(wrappedComparisonExamplesHold());
}

TEST_F(WrappedStatsTest, AgainstLastYear)
{
    // Sets just the fields the comparison needs. The year itself stays unset, as againstLastYear
    // is given the earlier year as an argument.
    const auto year = [](qint64 memos, std::optional<QString> key, std::optional<qint64> tempo, qint64 onTheGo,
                         qint64 finished = 0) {
        WrappedStats s;
        s.memos = memos;
        s.favouriteKey = key;
        s.favouriteTempo = tempo;
        s.songsOnTheGo = onTheGo;
        s.songsFinished = finished;
        return s;
    };
    // Each case expects four lines, one per card, and QStringList(4) is four empty ones. With 19
    // memos last year nothing is compared, not even the equal tempo, while 20 is enough. An equal
    // key is mentioned ahead of a differing tempo, and tempo steps in when this year has no key.
    // Songs are on the go plus finished: 10 + 2 equals last year's 12.
    struct Case
    {
        const char *name;
        WrappedStats now, last;
        QStringList lines;
    } cases[] = {
        {"19 memos last year", year(60, "F minor", 90, 3), year(19, "A minor", 90, 1), QStringList(4)},
        {"20 memos last year", year(20, {}, {}, 1), year(20, {}, {}, 1), {"As many memos as 2025.", "", "As many songs as 2025.", ""}},
        {"one more", year(41, {}, {}, 2), year(40, {}, {}, 1), {"1 more memo than 2025.", "", "1 more song than 2025.", ""}},
        {"one fewer", year(40, {}, {}, 0), year(41, {}, {}, 1), {"1 fewer memo than 2025.", "", "1 fewer song than 2025.", ""}},
        {"two fewer", year(39, {}, {}, 0), year(41, {}, {}, 2), {"2 fewer memos than 2025.", "", "2 fewer songs than 2025.", ""}},
        {"same key, other tempo", year(30, "F minor", 90, 1), year(30, "F minor", 120, 1),
         {"As many memos as 2025.", "Same favourite key as 2025.", "As many songs as 2025.", ""}},
        {"no key, same tempo", year(30, {}, 120, 1), year(30, "F minor", 120, 1),
         {"As many memos as 2025.", "Same tempo as 2025.", "As many songs as 2025.", ""}},
        {"no key, other tempo", year(30, {}, 120, 1), year(30, {}, 118, 1),
         {"As many memos as 2025.", "In 2025 it was 118 bpm.", "As many songs as 2025.", ""}},
        {"finished count as songs", year(30, {}, {}, 10, 2), year(30, {}, {}, 12),
         {"As many memos as 2025.", "", "As many songs as 2025.", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.now.againstLastYear(c.last, 2025), c.lines) << c.name;
}

} // namespace
} // namespace vellory::testing
