// The memo list: search, filter chips, orders and the flip.
#include "model_fixture.h"
#include "model/memolist/memo_list_model.h"
#include "model/study/study_actions.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "model/songspage/songs_page_model.h"
#include "support/memo_ids.h"
#include "platform/name_order.h"
#include "model/parts/parts_model.h"
#include "analysis/stems/stem_file.h"

#include <algorithm>
#include <functional>

namespace vellory::testing {
namespace {

using MemoListTest = ModelTest;

// Each order is a stable sort over the newest-first list, and the flip reverses the finished list.
// By length, d and a tie at 30 s and stay d, a; flipped they become a, d. Sorting with the
// comparison turned round would have left them as d, a.
TEST_F(MemoListTest, OrdersAndTheFlip)
{
    // Newest first is the base order: e, d, c, b, a.
    QList<Memo> memos{memo("a", "Take 10", 1, 30), memo("b", "take 2", 2, 0), memo("c", "Idea", 3, 90),
                      memo("d", "Idea", 4, 30), memo("e", "Verse", 5, 60)};
    // Gives b no length at all, which must sort like 0 s and not drop it from the list.
    memos[1].duration.reset();
    struct Case
    {
        const char *name;
        MemoSort sort;
        bool flipped;
        QStringList order;
    };
    const Case cases[] = {
        {"date", MemoSort::date, false, {"e", "d", "c", "b", "a"}},
        {"date flipped", MemoSort::date, true, {"a", "b", "c", "d", "e"}},
        {"length: no length counts 0 s", MemoSort::length, false, {"c", "e", "d", "a", "b"}},
        {"length flipped", MemoSort::length, true, {"b", "a", "d", "e", "c"}},
        {"name: 2 before 10, equal names keep the base order", MemoSort::name, false, {"d", "c", "b", "a", "e"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = make(memos, sortOf({}, {"a", "b", "c", "d", "e"}));
        m.memoListArea().setMemoSort(c.sort);
        m.memoListArea().setMemoSortFlipped(c.flipped);
        EXPECT_EQ(idsOf(m.memoListArea().memoList()), c.order);
        app.reset();
    }
}

// The order is worked out once per change of what it sorts by and kept between reads: it
// must still be the order a fresh sort gives, after every change of names, lengths, the
// memos the search and chips keep, and the order or flip.
TEST_F(MemoListTest, TheOrderStaysTheFreshSortsThroughEveryChange)
{
    // Names the collator orders with care: case, accents, digits by value, equal names.
    const QStringList titles{"take 10", "Take 2", "Ébauche", "eclair", "Ebauche", "Zed", "zed", "a1b",
                             "A01b", "Idea", "idea", "Take 2"};
    QList<Memo> memos;
    // Lengths repeat as 0, 10, 20, 30, so three memos share each one and the order by length
    // depends on how ties are settled.
    for (int i = 0; i < titles.size(); ++i)
        memos.append(memo(QStringLiteral("m%1").arg(i), titles[i], i + 1, 10.0 * (i % 4)));
    QStringList loose;
    for (const Memo &each : memos)
        loose.append(each.id);
    AppModel &m = make(memos, sortOf({}, loose));
    MemoListModel &list = m.memoListArea();
    // What a fresh stable sort of the newest-first list gives.
    const auto fresh = [&] {
        QList<Memo> base = m.songs().allMemos();
        if (!list.search().isEmpty())
            base.removeIf([&](const Memo &memo) { return !memo.title.toLower().contains(list.search().toLower()); });
        if (list.memoSort() == MemoSort::name)
            std::stable_sort(base.begin(), base.end(), [](const Memo &a, const Memo &b) { return nameComesFirst(a.title, b.title); });
        else if (list.memoSort() == MemoSort::length)
            std::stable_sort(base.begin(), base.end(), [](const Memo &a, const Memo &b) {
                // Longest first, with a missing length as 0. The sort has to be stable: equal
                // lengths must keep the newest-first order of the base.
                return a.duration.value_or(0) > b.duration.value_or(0);
            });
        if (list.memoSortFlipped())
            std::reverse(base.begin(), base.end());
        return idsOf(base);
    };
    struct Step
    {
        const char *name;
        std::function<void()> change;
    };
    // The steps build on one another: each starts from the names, lengths, search and order the
    // earlier ones left. Moving one changes what the later ones test.
    const Step steps[] = {
        {"by name", [&] { list.setMemoSort(MemoSort::name); }},
        {"read again", [] {}},
        {"a memo renamed", [&] { m.songs().renameMemo("m3", "Aardvark"); }},
        {"two names swapped", [&] {
             // m0 and m5 exchange titles, so the list holds the same names as before and just
             // their owners differ. An order kept by comparing the names without their memos would
             // miss this.
             m.songs().renameMemo("m0", "Zed");
             m.songs().renameMemo("m5", "take 10");
         }},
        {"flipped", [&] { list.setMemoSortFlipped(true); }},
        {"a search keeps fewer", [&] { list.setSearch("take"); }},
        {"the search gone", [&] { list.setSearch(""); }},
        {"by length", [&] { list.setMemoSort(MemoSort::length); }},
        {"not flipped", [&] { list.setMemoSortFlipped(false); }},
        {"lengths changed", [&] {
             QList<Memo> longer = m.songs().allMemos();
             // Turns the lengths round: 0, 10, 20 and 30 become 100, 90, 80 and 70. The shortest
             // memos are now the longest, while ties must still fall newest first.
             for (Memo &memo : longer)
                 memo.duration = 100 - memo.duration.value_or(0);
             m.songs().takeInLibrary(longer);
         }},
        {"by name again", [&] { list.setMemoSort(MemoSort::name); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(idsOf(list.memoList()), fresh());
    }
}

TEST_F(MemoListTest, FiltersNarrowToMemosCarryingEveryChip)
{
    AppModel &m = make({memo("a", "Chorus", 1), memo("b", "Chorus 2", 2), memo("c", "Verse", 3)},
                       sortOf({}, {"a", "b", "c"}));
    // a has both chips, Guitar as a label and Chorus from its title. b has Chorus without Guitar,
    // and c has Guitar without Chorus.
    test::fake(m.listener()).keptLabels() = {{"a", {"Guitar"}}, {"b", {"Vocals"}}, {"c", {"Guitar"}}};
    m.memoListArea().setActiveFilters({"Guitar", "Chorus"});
    EXPECT_EQ(idsOf(m.memoListArea().memoList()), QStringList{"a"});
    // The chips are cleared first because c doesn't carry Chorus and would otherwise be kept out
    // of the search below.
    m.memoListArea().setActiveFilters({});
    m.memoListArea().setSearch("  VERSE ");
    EXPECT_EQ(idsOf(m.memoListArea().memoList()), QStringList{"c"});
}

// When the style service gives a list, that list is the answer. No title here contains "jazz", so
// b can come only from the service; for other searches it returns std::nullopt, which means no
// answer rather than an empty one.
TEST_F(MemoListTest, AStyleSearchAnswersAlone)
{
    AppServices services = library.services();
    services.styleResults = [](const QString &search) -> std::optional<QList<Memo>> {
        if (search == "jazz")
            return QList<Memo>{memo("b", "x")};
        return std::nullopt;
    };
    app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    app->songs().takeInLibrary({memo("a", "a", 1), memo("b", "b", 2)});
    app->memoListArea().setSearch("jazz");
    app->memoListArea().setMemoSortFlipped(true);
    EXPECT_EQ(idsOf(app->memoListArea().memoList()), QStringList{"b"});
}

// The search reaches past titles: heard words, time notes, sound labels; a music style
// answers alone and in its own order, whatever the order and flip.
TEST_F(MemoListTest, TheSearchFindsHeardWordsNotesLabelsAndStyles)
{
    AppModel &m = make({memo("a", "Morning", 1), memo("b", "Walk", 2), memo("c", "Ballad", 3),
                        memo("d", "Jazz sketch", 4), memo("e", "jazz two", 5), memo("f", "Other", 6)},
                       sortOf({}, {"a", "b", "c", "d", "e", "f"}));
    HeardLine line;
    line.words = {HeardWord{"Golden", 1, 1.5, 0.9}, HeardWord{"light", 1.5, 2, 0.9}};
    test::fake(m.listener()).lyrics().insert("a", {line});
    ASSERT_TRUE(m.study().addTimeNote(m.songs().memos().value("b"), 3, std::nullopt, "Bridge idea", std::nullopt));
    test::fake(m.listener()).keptLabels() = {{"c", {"Guitar"}}};
    // The flip stays on for all the cases, but only "jazz" finds more than one memo. There the
    // result must be e, d; with the flip applied it would be d, e.
    m.memoListArea().setMemoSortFlipped(true);

    struct Case
    {
        const char *search;
        QStringList found;
    };
    const Case cases[] = {
        {"golden", {"a"}},         // sung words
        {"  BRIDGE ", {"b"}},      // a time note, trimmed and lower-cased
        {"guitar", {"c"}},         // a sound label read from the words
        {"walk!", {"b"}},          // punctuation at the ends set aside
        {"nothing like it", {}},
        {"jazz", {"e", "d"}},      // a style: newest first, the flip not applied
        {"(", {}},                 // a pattern character is only text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        m.memoListArea().setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(idsOf(m.memoListArea().memoList()), c.found);
    }
}

TEST_F(MemoListTest, SettingTheSameOrderWritesItAndTellsNoOne)
{
    AppModel &m = make();
    // The signal is named as text, which isn't checked at compile time. If the signal is renamed,
    // this string has to follow, since a spy on an unknown signal also counts 0.
    QSignalSpy spy(&m.memoListArea(), SIGNAL(memoSortChanged()));
    // Removes the stored value so that finding "Date" at the end proves the call wrote it, though
    // the order in use was date already.
    Defaults::shared().remove("memoSort");
    m.memoListArea().setMemoSort(MemoSort::date);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(Defaults::shared().stringValue("memoSort"), "Date");
}

// Clearing has to undo three separate things: the ticked memos, kept with the songs, and the
// ticking mode and its anchor, kept with the list.
TEST_F(MemoListTest, ClearingTicksAndPlaces)
{
    AppModel &m = make({memo("a", "a", 1), memo("b", "b", 2), memo("c", "c", 3)},
                       sortOf({song("Summer", {"b", "a", "gone"})}, {"c"}));
    m.songs().setSelectedMemoIDs({"a"});
    m.memoListArea().setTicking(true);
    m.memoListArea().setTickAnchor(QStringLiteral("a"));
    m.memoListArea().clearTicks();
    EXPECT_TRUE(m.songs().selectedMemoIDs().isEmpty());
    EXPECT_FALSE(m.memoListArea().ticking());
    EXPECT_FALSE(m.memoListArea().tickAnchor().has_value());

    // b stands first in Summer's list yet is number 2, after a, which was recorded earlier. "gone"
    // belongs to no memo and doesn't push the number to 3. A loose memo such as c gets 1 and no
    // song.
    EXPECT_EQ(m.songsPage().songAndPosition("b"), (std::pair<int, std::optional<QUuid>>{2, songID("Summer")}));
    EXPECT_EQ(m.songsPage().songAndPosition("c"), (std::pair<int, std::optional<QUuid>>{1, std::nullopt}));
}

// The chips' labels and parts are kept per row between reads: each change to what they come
// from shows in the next read.
TEST_F(MemoListTest, TheChipsFollowEveryChangeOfLabelsPartsAndTitles)
{
    AppModel &m = make({memo("a", "Chorus", 1), memo("b", "Chorus 2", 2), memo("c", "Verse", 3)},
                       sortOf({}, {"a", "b", "c"}));
    test::FakeListener &listener = test::fake(m.listener());
    listener.keptLabels() = {{"a", {"Guitar"}}, {"b", {"Vocals"}}, {"c", {"Guitar"}}};
    // The chips are set once and left alone, so each later difference in the list comes from the
    // labels, parts or titles beneath them.
    m.memoListArea().setActiveFilters({"Guitar", "Chorus"});
    struct Step
    {
        const char *name;
        std::function<void()> change;
        QStringList kept;
    };
    // The steps add up. b gains Guitar and joins a; c joins through its new title; a leaves
    // because its stem list replaces the kept Guitar. Then the part chosen for c overrides the
    // Chorus in its title, which leaves b, until the labels are cleared and no memo carries
    // Guitar.
    const Step steps[] = {
        {"first read", [] {}, {"a"}},
        {"read again", [] {}, {"a"}},
        {"a label heard", [&] { listener.keptLabels()["b"] = {"Vocals", "Guitar"}; }, {"b", "a"}},
        {"a memo renamed into the part", [&] { m.songs().renameMemo("c", "Chorus idea"); }, {"c", "b", "a"}},
        {"the stems hear no guitar", [&] {
             StemRecord record;
             record.shown = QStringList{"Vocals"};
             listener.keptStems().insert("a", record);
         }, {"c", "b"}},
        {"a part chosen by hand", [&] { m.songParts().setPartOverrides({{"c", "Verse"}}); }, {"b"}},
        {"the labels all gone", [&] { listener.keptLabels().clear(); }, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(idsOf(m.memoListArea().memoList()), step.kept);
    }
}

} // namespace
} // namespace vellory::testing
