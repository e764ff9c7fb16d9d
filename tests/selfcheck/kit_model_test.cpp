// The kit's readings and set-ups on a real app model over a fake library and a hand-driven
// clock: memos by original title, the fixture intake's wait, a synthetic memo drag, what the
// listener keeps for a memo, a song page's section titles.
#include "export/drag_render.h"
#include "model/model_fixture.h"
#include "analysis/stems/chapter.h"
#include "model/app_services.h"
#include "selfcheck/kit/fixtures.h"
#include "selfcheck/kit/lookups.h"
#include "selfcheck/kit/windows.h"
#include "support/fake_listener.h"
#include "support/memos.h"
#include "model/windows/windows_model.h"
#include "model/parts/parts_model.h"

#include <QMimeData>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using test::memo;

// Adds nothing to ModelTest; the separate name gives these tests a suite of their own.
class KitOnAModel : public ModelTest
{
};

TEST_F(KitOnAModel, AMemoIsFoundByItsOriginalTitleTheNewestFirst)
{
    Memo renamed = memo("c", "Renamed", 2);
    renamed.originalTitle = QStringLiteral("Hum");
    // Two memos share a title and differ in their last number, 0 and 5; b, with the higher one,
    // has to win as the newest.
    AppModel &model = make({memo("a", "Porch Light 1", 0), memo("b", "Porch Light 1", 5), renamed});
    const std::optional<Memo> found = memoOriginallyTitled(QStringLiteral("Porch Light 1"), model.songs());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, "b");
    ASSERT_TRUE(memoOriginallyTitled(QStringLiteral("Hum"), model.songs()));
    EXPECT_EQ(memoOriginallyTitled(QStringLiteral("Hum"), model.songs())->id, "c") << "a title the user changed";
    // "Renamed" is only what c is called now, and the lookup compares original titles, so it finds
    // nothing.
    EXPECT_FALSE(memoOriginallyTitled(QStringLiteral("Renamed"), model.songs()));
}

TEST_F(KitOnAModel, MemosTitledLikeAFixtureFollowTheTitleItHasNow)
{
    AppModel &model = make({memo("a", "Chorus idea", 0), memo("b", "Verse", 1), memo("c", "Hum 1", 2)});
    model.songs().renameMemo(QStringLiteral("c"), QStringLiteral("Chorus idea"));
    // Taken after the rename, so the copy of c in this list already carries its new title.
    const QList<Memo> among = model.songs().allMemos();
    QStringList ids;
    for (const Memo &m : memosTitledLike({QStringLiteral("Hum 1"), QStringLiteral("Verse")}, among, model))
        ids << m.id;
    // "Hum 1" leads to c through its original title, c is now called "Chorus idea", and a has that
    // title too, so both are returned. b stays out although "Verse" was asked for as well: the
    // title of one found memo decides, not each title given.
    EXPECT_EQ(ids, QStringList({"c", "a"})) << "the found memo's present title, whoever holds it";
    EXPECT_TRUE(memosTitledLike({QStringLiteral("Chorus idea 2")}, among, model).isEmpty()) << "not found";
    EXPECT_TRUE(memosTitledLike({}, among, model).isEmpty());
    // The result is picked from the list passed in, so an empty list gives nothing even though the
    // model holds a memo titled "Verse".
    EXPECT_TRUE(memosTitledLike({QStringLiteral("Verse")}, {}, model).isEmpty());
}

TEST_F(KitOnAModel, TheListenerHasLabelsEvenWhenEmptyAndChaptersOnlyWhenMoreThanOne)
{
    AppModel &model = make({memo("a", "One"), memo("b", "Two")});
    // An entry with no labels is still an entry: the reading asks whether something is kept for
    // the memo, not how much.
    test::fake(model.listener()).keptLabels().insert(QStringLiteral("a"), {});
    EXPECT_TRUE(listenerHasLabels(QStringLiteral("a"), model)) << "an empty label list counts";
    EXPECT_FALSE(listenerHasLabels(QStringLiteral("b"), model));
    struct Case
    {
        int chapters;
        bool has;
    };
    for (const Case &c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        QList<Chapter> chapters;
        for (int i = 0; i < c.chapters; ++i)
            chapters << Chapter{double(i * 30), QStringLiteral("Music"), std::nullopt};
        // Chapters follow another rule than labels: an entry with none or with one reads as no
        // chapters, and two are the fewest that count.
        test::fake(model.listener()).keptChapters().insert(QStringLiteral("a"), chapters);
        EXPECT_EQ(listenerHasChapters(QStringLiteral("a"), model), c.has) << c.chapters << " chapters";
    }
    EXPECT_FALSE(listenerHasChapters(QStringLiteral("zz"), model));
}

TEST_F(KitOnAModel, ASongPagesSectionTitlesLeaveUntitledSectionsOut)
{
    AppModel &model = make({memo("a", "Rain 1", 0), memo("b", "Rain 2", 1), memo("c", "Rain 3", 2)},
                           sortOf({song(QStringLiteral("Rain"), {"a", "b", "c"})}));
    const QUuid rain = songID(QStringLiteral("Rain"));
    EXPECT_TRUE(sectionTitles(rain, model).isEmpty()) << "a plain list has one untitled section";
    model.songParts().setPart(QStringLiteral("Chorus"), {QStringLiteral("a")});
    // Giving a to Chorus splits the page in two, and b and c fall under "Other takes". Before that
    // the three memos formed one section without a title, which is why the list was empty.
    EXPECT_EQ(sectionTitles(rain, model), QStringList({"Chorus", "Other takes"}));
    EXPECT_TRUE(sectionTitles(QUuid::createUuid(), model).isEmpty()) << "no such song";
}

TEST_F(KitOnAModel, TheIntakeWaitEndsAtOnceForAMemoThereAndAfterFortySecondsForNone)
{
    AppModel &model = make({memo("a", "Steady 1")});
    // The outer optional tells whether the wait has ended, the inner one whether it found a memo.
    // One optional could not tell "still waiting" from "ended with none".
    std::optional<std::optional<Memo>> result;
    const auto start = [&](const QString &title) {
        result.reset();
        // The lambda captures nothing and takes the title by value, because the lambda object is
        // gone after this statement while the coroutine may still be suspended. The model and the
        // result are references and must outlive the wait.
        [](AppModel &m, QString t, std::optional<std::optional<Memo>> &out) -> QCoro::Task<> {
            out = co_await importFixtureAndWait(QStringLiteral("/no/such/fixture/") + t + QStringLiteral(".wav"), t, m);
        }(model, title, result);
    };
    start(QStringLiteral("Steady 1"));
    // The clock has not moved since the start, so the answer must have come without any wait.
    ASSERT_TRUE(result) << "found at the first look";
    ASSERT_TRUE(*result);
    EXPECT_EQ((*result)->id, "a");

    start(QStringLiteral("Never 1"));
    clock.advance(39900);
    EXPECT_FALSE(result) << "not before 40 s";
    // 39.9 s and 0.2 s add up to 40.1 s, so the limit is held between 100 ms before and 100 ms
    // after 40 s.
    clock.advance(200);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    finishDropClosingLines();
}

TEST_F(KitOnAModel, ASyntheticMemoDragSetsTheAppUpAsARealOne)
{
    AppModel &model = make({memo("a", "Porch Light 1", 0), memo("b", "Rain 1", 5)});
    // The caller owns the returned data, hence the unique_ptr. An id that no memo has still starts
    // a drag, with no refs and an empty shelf on show.
    std::unique_ptr<QMimeData> none(memoDragPasteboard({QStringLiteral("zz")}, model));
    EXPECT_TRUE(dragOutActive());
    ASSERT_TRUE(lastMemoDrag());
    EXPECT_TRUE(lastMemoDrag()->refs.isEmpty());
    EXPECT_TRUE(model.windows().dragShelf().showing());
    EXPECT_EQ(model.windows().dragShelf().count(), 0);
    setDragOutActive(false);

    // The ids come in the wrong order and with a twice, so the expected refs show that the order
    // is the library's, not the caller's, and that repeats are dropped.
    std::unique_ptr<QMimeData> two(memoDragPasteboard({"a", "b", "a"}, model));
    EXPECT_EQ(lastMemoDrag()->refs, QStringList({"memo:b", "memo:a"})) << "library order, newest first, each once";
    EXPECT_EQ(currentDragRefs(), QStringList({"memo:b", "memo:a"}));
    EXPECT_EQ(model.windows().dragShelf().count(), 2);
    EXPECT_FALSE(two->formats().isEmpty());
    // The drag flag and the current refs are reached through free functions and belong to no
    // model, so they are put back by hand or the next test would begin in the middle of a drag.
    setDragOutActive(false);
    setCurrentDragRefs({});
    model.windows().dragShelf().setShowing(false);
}

} // namespace
} // namespace vellory::testing
