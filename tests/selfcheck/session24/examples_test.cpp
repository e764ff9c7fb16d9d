// Session 24's examples: the lists it works out itself hold on the app's rules and fail on a
// rule moved, and the runner writes the heading and 31 lines, five of them skipped as
// measuring nothing, with a failing naming list's further line after it.
#include "analysis/listening/part_names.h"
#include "model/model_fixture.h"
#include "selfcheck/examples/session24_examples.h"
#include "platform/defaults.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_item.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// A rule moved by one differs from the right one on a single menu size, so the list fails only if
// it has an example of that size. Rejecting "> 12" shows it has a menu of exactly 13 rows without
// an input, and rejecting "> 14" shows one of exactly 14.
TEST(Session24Examples, ThePartMenuListCatchesAMovedBound)
{
    EXPECT_TRUE(partMenuExamplesHold());
    // Dividers are left out of the count, so a menu with 13 entries and some dividers still counts
    // as 13.
    const auto plainRows = [](const QList<BrandMenuItem> &rows) {
        return std::count_if(rows.cbegin(), rows.cend(), [](const BrandMenuItem &r) { return !r.isDivider(); });
    };
    const auto hasInput = [](const QList<BrandMenuItem> &rows) {
        return std::any_of(rows.cbegin(), rows.cend(), [](const BrandMenuItem &r) { return r.isInput(); });
    };
    const struct
    {
        const char *name;
        // The last rule drops the input test and must fail too, which shows that the list has a
        // menu with more than 13 rows and an input row among them.
        std::function<bool(const QList<BrandMenuItem> &)> rule;
        bool holds;
    } rules[] = {
        {"more than 13, no input", [&](const QList<BrandMenuItem> &r) { return !hasInput(r) && plainRows(r) > 13; }, true},
        {"13 is enough", [&](const QList<BrandMenuItem> &r) { return !hasInput(r) && plainRows(r) > 12; }, false},
        {"15 needed", [&](const QList<BrandMenuItem> &r) { return !hasInput(r) && plainRows(r) > 14; }, false},
        {"an input row keeps the field", [&](const QList<BrandMenuItem> &r) { return plainRows(r) > 13; }, false},
    };
    for (const auto &r : rules)
        EXPECT_EQ(partMenuExamplesHold(r.rule), r.holds) << r.name;
}

// The two menus tried here leave out the song's own part or put it too early. Both must be
// refused, so the list checks the order of the names as well as their presence.
TEST(Session24Examples, TheSongPartChoicesListWantsTheSongsOwnPartAfterOtherTakes)
{
    EXPECT_TRUE(songPartChoicesHold());
    // Builds a menu out of bare names, with no icon and an action that does nothing.
    const auto rows = [](const QStringList &names) {
        QList<BrandMenuItem> out;
        for (const QString &name : names)
            out << BrandMenuItem::action(name, BrandIcon::none(), [] {});
        return out;
    };
    // The built-in names followed by Other takes, which is the part of the menu that does not
    // depend on the song.
    const QStringList fixed = builtInPartNames() + QStringList{otherTakesName()};
    const struct
    {
        const char *name;
        std::function<QList<BrandMenuItem>(const QStringList &)> menu;
    } wrong[] = {
        {"the fixed list only", [&](const QStringList &) { return rows(fixed); }},
        {"the own part before Other takes",
         [&](const QStringList &own) { return rows(builtInPartNames() + own + QStringList{otherTakesName()}); }},
    };
    for (const auto &w : wrong)
        EXPECT_FALSE(songPartChoicesHold(w.menu)) << w.name;
}

TEST(Session24Examples, TheWaitingStemsAndUnreadableListsHoldOnTheAppsRulesAndNotOnOthers)
{
    EXPECT_TRUE(waitingLineExamplesHold());
    // Putting the reason straight after the prefix is refused, and so is the next line's fixed
    // text that ignores the reason. The line therefore has to depend on the reason without merely
    // repeating it.
    EXPECT_FALSE(waitingLineExamplesHold([](const QString &reason) { return "Waiting: " + reason; }));
    EXPECT_FALSE(waitingLineExamplesHold([](const QString &) { return QStringLiteral("Waiting: the computer is busy"); }));
    EXPECT_TRUE(stemsFolderExamplesHold());
    // The older rule, "/" made "_": two memos would share a folder.
    EXPECT_FALSE(stemsFolderExamplesHold([](QString id) { return id.replace('/', '_').replace(':', '_'); }));
    // A prefix keeps different ids different, so this fails for another reason than the rule
    // above: the list checks more than that folders are not shared.
    EXPECT_FALSE(stemsFolderExamplesHold([](const QString &id) { return "x" + id; }));
    EXPECT_TRUE(unreadableRecordingExampleHolds());
    EXPECT_TRUE(quietChapterExamplesHold());
}

class Session24ExampleLines : public ModelTest
{
};

TEST_F(Session24ExampleLines, AHeadingAndThirtyOneLinesWithFiveMeasuringNothing)
{
    make();
    runSession24Examples();
    const QStringList all = log.lines();
    // The heading is found by its beginning, because what follows "running as" depends on the
    // build and the machine.
    const auto heading = std::find_if(all.cbegin(), all.cend(), [](const QString &l) {
        return l.startsWith("Session 24: these self tests are running as ");
    });
    // Asserted because the next line reads through the iterator.
    ASSERT_NE(heading, all.cend());
    EXPECT_TRUE(heading->contains(" code on ")) << heading->toStdString();
    QStringList lines;
    // This prefix catches both "Self test. " and "Self test skipped. ", so skipped lists count
    // towards the 31 lines too.
    for (const QString &line : all)
        if (line.startsWith("Self test"))
            lines << line;
    const QList<Session24Example> examples = session24Examples();
    ASSERT_EQ(examples.size(), 31);
    ASSERT_EQ(lines.size(), 31) << lines.join("\n").toStdString();
    int nothing = 0;
    for (int i = 0; i < 31; ++i) {
        const ExampleEntry &e = examples[i].entry;
        // The check itself is a function that may be empty. An empty one is skipped, and measured
        // then picks the reason: true gives "not built in this build", false gives "nothing is
        // measured for it".
        if (!e.holds)
            EXPECT_EQ(lines[i], "Self test skipped. " + e.name + ": " +
                                    (e.measured ? "not built in this build" : "nothing is measured for it"))
                << i + 1;
        else
            EXPECT_EQ(lines[i], "Self test. " + e.name + " hold: true") << i + 1;
        nothing += e.measured ? 0 : 1;
    }
    EXPECT_EQ(nothing, 5);
    // The positions count from 1, hence the - 1. Together with the total of 5 above, this shows
    // that these are the only entries that measure nothing.
    for (int list : {6, 14, 19, 27, 31})
        EXPECT_FALSE(examples[list - 1].entry.measured) << list;
    // Pins index 16, the seventeenth entry, which the next test replaces by number.
    EXPECT_EQ(examples[16].entry.name, "three naming styles examples");
}

TEST_F(Session24ExampleLines, AFailingNamingStylesListAddsItsLineAfterIt)
{
    make();
    // A copy of the list is changed and handed to the runner, so the list that session24Examples()
    // builds is left as it was.
    QList<Session24Example> examples = session24Examples();
    examples[16].entry.holds = [] { return false; };
    examples[16].lineWhenFailing = [] { return QStringLiteral("Three naming styles, not holding: a | b"); };
    runSession24Examples(examples);
    const QStringList lines = log.lines();
    const qsizetype failed = lines.indexOf("Self test. three naming styles examples hold: false");
    ASSERT_NE(failed, -1);
    // Besides guarding the index on the next line, this keeps the search start of failed + 2 no
    // further than the end of the list.
    ASSERT_LT(failed + 1, lines.size());
    EXPECT_EQ(lines[failed + 1], "Three naming styles, not holding: a | b");
    // The naming lists write lines of their own between the verdicts.
    const auto next = std::find_if(lines.cbegin() + failed + 2, lines.cend(),
                                   [](const QString &l) { return l.startsWith("Self test"); });
    ASSERT_NE(next, lines.cend());
    EXPECT_TRUE(next->startsWith("Self test. naming examples after the styles changed"));
    // Asks the unchanged list, whose own function must give some text even when it is called
    // without a failure.
    EXPECT_FALSE(session24Examples()[16].lineWhenFailing().isEmpty());
}

// Run as the app runs it, the zoom list's zooms count as the user's: the zoom hint is done.
TEST_F(Session24ExampleLines, TheZoomListMarksTheZoomHintDone)
{
    AppModel &app = make();
    // Set to false first, so that true at the end can only come from the run.
    Defaults::shared().setValue(QStringLiteral("hintZoomed"), false);
    const QList<SessionExamplesList> &lists = sessionExamplesLists();
    // The list is looked up by its session number, so its place among the others may change.
    const auto ours = std::find_if(lists.cbegin(), lists.cend(), [](const SessionExamplesList &l) { return l.session == 24; });
    ASSERT_NE(ours, lists.cend());
    ours->run(app);
    EXPECT_TRUE(log.lines().contains("Self test. memo screen zoom examples hold: true"));
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("hintZoomed")));
}

} // namespace
} // namespace vellory::testing
