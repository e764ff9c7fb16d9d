// The All page's list on its own: a bare songs model and links that answer from memory. No
// app model is made.
#include "model/memolist/memo_list_model.h"

#include "model/area_alone_fixture.h"
#include "support/fake_memo_list_links.h"
#include "support/memo_ids.h"

#include <QSignalSpy>

namespace vellory::testing {
namespace {

// Only the fields the cases sort or search on are filled in. No date is given, so the date cases
// expect plain library order, a, b, c, and its reverse when flipped.
Memo listedMemo(const QString &id, const QString &title, double seconds)
{
    Memo memo;
    memo.id = id;
    memo.title = title;
    memo.duration = seconds;
    return memo;
}

class MemoListModelTest : public AreaAloneTest
{
protected:
    void SetUp() override
    {
        AreaAloneTest::SetUp();
        links.library = {listedMemo("a", "Blue morning", 30), listedMemo("b", "Attic", 90),
                         listedMemo("c", "Blue night", 60)};
        // Lengths and tempos disagree on purpose: 30, 90 and 60 seconds put b first, while 140 for
        // a and 70 for c put c first. b gets no analysis, so the tempo order has a memo to place
        // last.
        AnalysisResult slow;
        slow.bpm = 70;
        AnalysisResult fast;
        fast.bpm = 140;
        links.analyses = {{"a", fast}, {"c", slow}};
    }
    test::FakeMemoListLinks links;
};

TEST_F(MemoListModelTest, TheSearchTheChipsAndTheOrderShapeTheList)
{
    struct Case
    {
        const char *name;
        QString search;
        QSet<QString> chips;
        MemoSort sort;
        bool flipped;
        QStringList ids;
    };
    const Case cases[] = {
        {"everything, newest first", {}, {}, MemoSort::date, false, {"a", "b", "c"}},
        {"the search, trimmed and lower case", "  BLUE ", {}, MemoSort::date, false, {"a", "c"}},
        {"a chip keeps memos carrying it as label or part", {}, {"Verse"}, MemoSort::date, false, {"a", "b"}},
        {"two chips keep memos carrying both", {}, {"Verse", "Guitar"}, MemoSort::date, false, {"a"}},
        {"longest first", {}, {}, MemoSort::length, false, {"b", "c", "a"}},
        {"slowest first, no tempo last", {}, {}, MemoSort::tempo, false, {"c", "a", "b"}},
        {"by name", {}, {}, MemoSort::name, false, {"b", "a", "c"}},
        {"flipped", {}, {}, MemoSort::date, true, {"c", "b", "a"}},
    };
    // a carries Guitar as a label and Verse as a part, b only Verse as a part. Asking for both
    // chips must therefore look across labels and parts together and leave just a.
    links.memoLabels = {{"a", {"Guitar"}}};
    links.memoParts = {{"a", {"Verse"}}, {"b", {"Verse"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is new each round but the settings behind it are not, and the order is kept
        // there. Each case therefore sets both the sort and the flip, even to their usual values.
        MemoListModel list(defaults, songs, links);
        list.setSearch(c.search);
        list.setActiveFilters(c.chips);
        list.setMemoSort(c.sort);
        list.setMemoSortFlipped(c.flipped);
        EXPECT_EQ(idsOf(list.memoList()), c.ids);
    }
    // Index 1 is the second case's question, with "  BLUE " trimmed and lowered before it reaches
    // the links. Moving the cases around moves this index.
    EXPECT_EQ(links.searchesAsked.at(1), QStringLiteral("blue"));
}

TEST_F(MemoListModelTest, AStyleSearchIsAnsweredByTheStyleSearchAloneInItsOrder)
{
    MemoListModel list(defaults, songs, links);
    // By name, "Blue morning" (a) would come before "Blue night" (c), and no memo here carries
    // Verse. Getting c, a back shows that neither the sort nor the chip touches a style answer.
    links.styled = QList<Memo>{links.library[2], links.library[0]};
    list.setMemoSort(MemoSort::name);
    list.setActiveFilters({"Verse"});
    EXPECT_EQ(idsOf(list.memoList()), (QStringList{"c", "a"}));
    EXPECT_TRUE(links.searchesAsked.isEmpty());
}

TEST_F(MemoListModelTest, TheOrderIsKeptInTheSettingsAndReadBackByTheNextList)
{
    {
        MemoListModel list(defaults, songs, links);
        EXPECT_EQ(list.memoSort(), MemoSort::date);
        QSignalSpy changed(&list, &MemoListModel::changed);
        list.setMemoSort(MemoSort::tempo);
        list.setMemoSort(MemoSort::tempo);
        list.setMemoSortFlipped(true);
        // Three calls, two signals: the second tempo is the value already held and stays silent.
        EXPECT_EQ(changed.count(), 2);
    }
    MemoListModel again(defaults, songs, links);
    EXPECT_EQ(again.memoSort(), MemoSort::tempo);
    EXPECT_TRUE(again.memoSortFlipped());
}

TEST_F(MemoListModelTest, ClearingTicksEndsTickingUnticksEveryMemoAndDropsTheAnchor)
{
    MemoListModel list(defaults, songs, links);
    // The ticks live in the songs model, while ticking and the anchor live in the list, so
    // clearing has to reach both.
    songs.setSelectedMemoIDs({"a", "b"});
    list.setTicking(true);
    list.setTickAnchor(QStringLiteral("a"));
    list.clearTicks();
    EXPECT_TRUE(songs.selectedMemoIDs().isEmpty());
    EXPECT_FALSE(list.ticking());
    EXPECT_FALSE(list.tickAnchor());
}

} // namespace
} // namespace vellory::testing
