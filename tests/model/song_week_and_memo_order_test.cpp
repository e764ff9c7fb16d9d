// The song of the week rule and each song's own order of its memos.
#include "model/model_fixture.h"
#include "model/model_records.h"
#include "model/song_memo_sorts.h"
#include "model/song_of_the_week.h"
#include "platform/defaults.h"
#include "study/finish_calendar.h"

namespace vellory::testing {
namespace {

// Covers the tie-break between songs, how a stored pick is read back, and the week key it is
// stored under.
TEST(SongOfTheWeekRule, PicksAndStoredPicks)
{
    EXPECT_TRUE(SongOfTheWeek::examplesHold());
    // The ids are random, so they are put in order by their key text first; otherwise the expected
    // winner would change from run to run.
    QUuid low = QUuid::createUuid(), high = QUuid::createUuid();
    if (songKey(high) < songKey(low))
        std::swap(low, high);
    const QDateTime day = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // Equal in every way but the id: the smaller id text wins whichever comes first.
    EXPECT_EQ(SongOfTheWeek::pick({{high, 1, day}, {low, 1, day}}), low);
    EXPECT_EQ(SongOfTheWeek::pick({{low, 1, day}, {high, 1, day}}), low);

    const QString week = QStringLiteral("2026-48");
    const QString id = songKey(low);
    const struct
    {
        // Stored as the week, a bar and the song's key. An empty part between two bars is skipped,
        // but a third part with text, another week or an id that doesn't parse gives no pick.
        std::optional<QString> stored;
        std::optional<QUuid> read;
    } cases[] = {
        {week + "|" + id, low},       {week + "||" + id, low}, {week + "|" + id + "|x", std::nullopt},
        {"2026-47|" + id, std::nullopt}, {week + "|not a uuid", std::nullopt}, {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SongOfTheWeek::storedPick(c.stored, week), c.read) << c.stored.value_or("(none)").toStdString();

    // ISO weeks start on Monday and belong to the year of their Thursday. 1 January 2027 is a
    // Friday, so it still counts to week 53 of 2026; Monday the 4th opens week 1, written without
    // a leading zero.
    EXPECT_EQ(isoWeekKey(QDateTime(QDate(2027, 1, 1), QTime(12, 0))), QStringLiteral("2026-53"));
    EXPECT_EQ(isoWeekKey(QDateTime(QDate(2027, 1, 4), QTime(12, 0))), QStringLiteral("2027-1"));
}

class SongMemoOrder : public ModelTest
{
protected:
    static QStringList ids(const QList<Memo> &memos)
    {
        QStringList out;
        for (const Memo &m : memos)
            out.append(m.id);
        return out;
    }
};

TEST_F(SongMemoOrder, OrdersInsideASection)
{
    // Take 10 and Take 2 share minute and length, so newest, oldest and longest must fall back on
    // the id. In the section b stands before a, so merely keeping the given order would fail.
    Memo take10 = memo("b", "Take 10", 5, 30);
    Memo take2 = memo("a", "Take 2", 5, 30);
    Memo chorus = memo("d", "Chorus", 1, std::nullopt);
    Memo bridge = memo("c", "bridge idea", 9, 60);
    const QList<Memo> section{take10, chorus, take2, bridge};
    const struct
    {
        SongMemoSort sort;
        QStringList order;
    } cases[] = {
        {SongMemoSort::myOrder, {"b", "d", "a", "c"}},
        {SongMemoSort::newest, {"c", "a", "b", "d"}}, // a and b at the same moment: smaller id first
        {SongMemoSort::oldest, {"d", "a", "b", "c"}},
        {SongMemoSort::name, {"c", "d", "a", "b"}}, // bridge before Chorus, Take 2 before Take 10
        {SongMemoSort::longest, {"c", "a", "b", "d"}}, // no length counts as 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(SongMemoSorts::ordered(section, c.sort)), c.order) << storedText(c.sort).toStdString();
    // Recorded at minute 0 against minute 5, so breaking the tie by time, oldest first, would put
    // e ahead.
    Memo same = memo("e", "Take 2", 0, 30);
    EXPECT_EQ(ids(SongMemoSorts::ordered({take2, same}, SongMemoSort::name)), (QStringList{"a", "e"}))
        << "equal names keep their order";
}

TEST_F(SongMemoOrder, ChoicesAreKeptPerSong)
{
    const QUuid one = songID("One"), two = songID("Two");
    SongMemoSorts sorts(Defaults::shared());
    EXPECT_EQ(sorts.sort(one), SongMemoSort::myOrder);
    sorts.setSort(SongMemoSort::longest, one);
    EXPECT_EQ(sorts.sort(one), SongMemoSort::longest);
    EXPECT_EQ(sorts.sort(two), SongMemoSort::myOrder) << "another song is left alone";
    // A second object over the same Defaults; it knows the choice only if the first one stored it.
    SongMemoSorts again(Defaults::shared());
    EXPECT_EQ(again.sort(one), SongMemoSort::longest) << "read back from songMemoSorts";
    // Going back to the default order removes the song's entry instead of storing it, which leaves
    // the map empty.
    again.setSort(SongMemoSort::myOrder, one);
    EXPECT_TRUE(Defaults::shared().value("songMemoSorts").toMap().isEmpty()) << "My order is never stored";
}

TEST_F(SongMemoOrder, BadStoredOrdersReadAsMyOrder)
{
    const QUuid one = songID("One");
    // Two values that aren't maps, then a map whose entry is a number, then one whose entry is
    // text but no known order. The last has the right shape, so just its wording is refused.
    const QVariant stored[] = {QVariant(QStringLiteral("garbage")), QVariant(42),
                               QVariant(QVariantMap{{songKey(one), 7}}),
                               QVariant(QVariantMap{{songKey(one), QStringLiteral("newest")}})};
    for (const QVariant &value : stored) {
        // Replaces the value from the round before; the SongMemoSorts below is made anew, so it
        // has to read this one.
        Defaults::shared().setValue("songMemoSorts", value);
        EXPECT_EQ(SongMemoSorts(Defaults::shared()).sort(one), SongMemoSort::myOrder) << value.toString().toStdString();
    }
}

} // namespace
} // namespace vellory::testing
