// The Part D check's waits ask their own questions: the page, the flash, the switch, and the
// memo counts (two memos gone at once are not "one fewer" but are "fewer").
#include "app/sheet_window.h"
#include "model/model_fixture.h"
#include "model/navigation/navigation_model.h"
#include "selfcheck/session26/part_d_waits.h"

#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Drives the wait coroutines on the test clock and compares each yes or no with state set up in
// the model, the defaults or a real window. The fixture's helper starts a wait and steps the clock
// until it answers. The last test starts its wait by hand, because it has to change the page while
// the wait is still running.
class PartDWaits : public ModelTest
{
protected:
    // Runs the wait to its end on the test clock.
    bool answer(std::function<QCoro::Task<bool>()> wait)
    {
        std::optional<bool> result;
        // The wait goes in as a parameter so that the coroutine's own frame keeps it; a capture
        // would die with this temporary lambda at the first suspension.
        [](std::optional<bool> &out, std::function<QCoro::Task<bool>()> w) -> QCoro::Task<> {
            out = co_await w();
        }(result, std::move(wait));
        // At most 1000 steps of 50 ms, so a wait that never answers fails the expectation after 50
        // s of test time instead of hanging.
        for (int i = 0; i < 1000 && !result; ++i)
            clock.advance(50);
        EXPECT_TRUE(result.has_value());
        return result.value_or(false);
    }
};

TEST_F(PartDWaits, EachWaitAsksItsOwnQuestion)
{
    AppModel &model = make({memo("a", "One", 1), memo("b", "Two", 2), memo("c", "Three", 3)});
    const qsizetype now = model.songs().allMemosCount();
    ASSERT_EQ(now, 3);
    // The memo waits take the count from before. With 3 memos now, now + 1 = 4 means one went; now
    // + 2 = 5 means two went, which the "one fewer" wait refuses and the "fewer" wait accepts.
    const struct
    {
        const char *what;
        std::function<QCoro::Task<bool>()> wait;
        bool holds;
    } cases[] = {
        {"one went", [&] { return waitForOneMemoFewer(model.songs(), now + 1, 2); }, true},
        {"two went at once", [&] { return waitForOneMemoFewer(model.songs(), now + 2, 2); }, false},
        {"none went", [&] { return waitForOneMemoFewer(model.songs(), now, 2); }, false},
        {"fewer, two went", [&] { return waitForFewerMemos(model.songs(), now + 2, 2); }, true},
        {"fewer, none went", [&] { return waitForFewerMemos(model.songs(), now, 2); }, false},
        {"no flash", [&] { return waitForFlashOver(model, 4); }, true},
        {"not on All", [&] { return waitForAllPage(model, 2); }, false},
        {"no memo screen", [&] { return waitForMemoScreen(model, 3); }, false},
        {"cards on", [] { return waitForBigChangeCardsOff(1); }, false},
        {"no sheet without a window", [] { return waitForSheet(nullptr, 2); }, false},
        {"no Settings window", [] { return waitForSettingsWindowGone(2); }, true},
        {"no export", [&] { return waitForExportFinished(model, 1); }, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(answer(c.wait), c.holds) << c.what;

    // These three changes turn round three answers from the table: the page, the flash and the
    // switch.
    model.setTab(AppTab::all);
    model.navigation().setFlashedMemoID(QString("a"));
    Defaults::shared().setValue("bigChangeCardsOff", true);
    EXPECT_TRUE(answer([&] { return waitForAllPage(model, 2); }));
    EXPECT_FALSE(answer([&] { return waitForFlashOver(model, 4); }));
    EXPECT_TRUE(answer([] { return waitForBigChangeCardsOff(1); }));
}

TEST_F(PartDWaits, OnlyASheetOverTheWindowCountsAsItsSheet)
{
    make();
    QWidget window;
    window.show();
    // Another dialog of the window's, shown over it, is not a sheet.
    QDialog plain(&window);
    plain.show();
    EXPECT_FALSE(answer([&] { return waitForSheet(&window, 2); })) << "a plain dialog";
    plain.hide();
    SheetWindow sheet(QStringLiteral("remove"), new QLabel(QStringLiteral("Remove?")), true, &window);
    sheet.open();
    EXPECT_TRUE(answer([&] { return waitForSheet(&window, 2); })) << "a sheet shown";
    // The hidden sheet still exists as an object, so the wait has to go by what is shown, not by
    // what exists.
    sheet.hide();
    EXPECT_FALSE(answer([&] { return waitForSheet(&window, 2); })) << "the sheet put away";
}

TEST_F(PartDWaits, AnAnswerThatComesLateInTheLimitStillCounts)
{
    AppModel &model = make();
    std::optional<bool> result;
    [](std::optional<bool> &out, AppModel &m) -> QCoro::Task<> { out = co_await waitForAllPage(m, 2); }(result, model);
    // The page changes at 1.9 s of a 2 s limit, and 200 ms more bring the clock to 2.1 s, by when
    // the wait must have answered yes.
    clock.advance(1900);
    EXPECT_FALSE(result);
    model.setTab(AppTab::all);
    clock.advance(200);
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
}

} // namespace
} // namespace vellory::testing
