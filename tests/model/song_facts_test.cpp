/*
 * Checks how SongFacts sums up a song's memos as text and figures, and how songFactsPlace words
 * where a memo came from. The two helpers build input with fixed days, so a test spells out just
 * the fields it is about. A table then compares the wording of keys, tempos and places, while
 * separate tests cover memos without a length and the order in which a place is chosen.
 */
#include "model/song_facts.h"

#include "library/memo.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Fixed to UTC, so the same seconds give the same day whatever time zone the machine is set to.
QDateTime songFactsDay(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

// Key and tempo may be absent; the defaults stand for a ten-second memo from Voice Memos. The
// braces below fill the struct by position, so the order there has to follow its fields.
SongFacts::Memo songFactsMemo(std::optional<QString> key, std::optional<qint64> bpm, QString place = "Voice Memos",
                              std::optional<double> duration = 10.0, qint64 day = 1700000000)
{
    return {duration, songFactsDay(day), std::move(key), bpm, std::move(place)};
}

TEST(SongFacts, TheWorkedExamplesHold) { EXPECT_TRUE(SongFacts::examplesHold()); }

// A tally is shown in brackets once there are at least two different values: Zed twice and A
// folder once give "Zed (2)", "A folder (1)". The larger tally goes first, and equal ones go by
// code point.
TEST(SongFacts, KeysTemposAndPlacesAreWordedByTheirTally)
{
    struct Case
    {
        const char *name;
        QList<SongFacts::Memo> memos;
        QStringList keys;
        // None when no memo has a tempo. Otherwise the lowest and highest as numbers: 1200 and 88
        // give "88 to 1200 bpm", though 1200 sorts first as text.
        std::optional<QString> tempos;
        QStringList places;
    };
    const Case cases[] = {
        {"one key met five times has no count",
         QList<SongFacts::Memo>(5, songFactsMemo("A minor", 90)),
         {"A minor"}, "90 bpm", {"Voice Memos"}},
        {"two keys once each, in code-point order",
         {songFactsMemo("C major", std::nullopt), songFactsMemo("A minor", std::nullopt)},
         {"A minor (1)", "C major (1)"}, std::nullopt, {"Voice Memos"}},
        {"case matters and capitals sort first",
         {songFactsMemo("a minor", 1), songFactsMemo("A minor", 1)},
         {"A minor (1)", "a minor (1)"}, "1 bpm", {"Voice Memos"}},
        {"one tempo thrice is never a range",
         {songFactsMemo(std::nullopt, 100), songFactsMemo(std::nullopt, 100), songFactsMemo(std::nullopt, 100)},
         {}, "100 bpm", {"Voice Memos"}},
        {"a range without grouping",
         {songFactsMemo(std::nullopt, 1200), songFactsMemo(std::nullopt, 88)},
         {}, "88 to 1200 bpm", {"Voice Memos"}},
        {"the most met place first",
         {songFactsMemo(std::nullopt, std::nullopt, "A folder"), songFactsMemo(std::nullopt, std::nullopt, "Zed"),
          songFactsMemo(std::nullopt, std::nullopt, "Zed")},
         {}, std::nullopt, {"Zed (2)", "A folder (1)"}},
    };
    for (const Case &c : cases) {
        const SongFacts facts(c.memos);
        EXPECT_EQ(facts.keys, c.keys) << c.name;
        EXPECT_EQ(facts.tempos, c.tempos) << c.name;
        EXPECT_EQ(facts.places, c.places) << c.name;
        EXPECT_EQ(facts.count, c.memos.size()) << c.name;
    }
}

TEST(SongFacts, MemosWithoutALengthCountButAddNothing)
{
    // The later memo is passed first, so first and last have to come from comparing days, not from
    // the order in the list.
    const SongFacts facts({songFactsMemo(std::nullopt, std::nullopt, "Voice Memos", std::nullopt, 1700000300),
                           songFactsMemo(std::nullopt, std::nullopt, "Voice Memos", std::nullopt, 1700000100)});
    EXPECT_EQ(facts.count, 2);
    EXPECT_EQ(facts.total, 0);
    EXPECT_EQ(facts.first, songFactsDay(1700000100));
    EXPECT_EQ(facts.last, songFactsDay(1700000300));
}

TEST(SongFacts, APlaceIsTheSourceElseAFolderForImportsElseTheRecordingsFolder)
{
    const QString folder = QStringLiteral("/home/sam/Phone memos/Recordings/");
    Memo memo;
    memo.id = "import:ABC:/a.m4a";
    EXPECT_EQ(songFactsPlace(memo, folder), "A folder");
    memo.sourceName = QStringLiteral("Phone backup");
    EXPECT_EQ(songFactsPlace(memo, folder), "Phone backup");
    // Starts over with an empty memo; the source name set above would otherwise still win over the
    // folder.
    memo = Memo{};
    memo.id = "20230101 101010.m4a";
    // The path ends in a slash, yet its last named part is what counts.
    EXPECT_EQ(songFactsPlace(memo, folder), "Recordings") << "the folder it was read from, by its name";
    EXPECT_EQ(songFactsPlace(memo, std::nullopt), "Voice Memos");
}

} // namespace
} // namespace vellory
