// The shell reads the app model through its adapter: screens, pages, sheets, what covers the
// page, and one change signal per real change.
#include "app/app_model_shell.h"
#include "app/tidy_shell_source.h"
#include "export/exporter.h"
#include "model/tidy_model.h"
#include "ui/names/names_page_source.h"
#include "model/app_model.h"
#include "model/study_actions.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace vellory {
namespace {

// Each test gets a fresh model with a shell over it, on a clock moved by hand. The shared clock
// and the Defaults store outlive a single test, so both are set up before the model is built and
// put back after it is gone.
class AppModelShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        Defaults::shared().resetForTests();
        model = std::make_unique<AppModel>(clock, Defaults::shared());
        shell = std::make_unique<AppModelShell>(*model);
    }
    void TearDown() override
    {
        // The shell was built on a reference to the model, so it goes first; the shared clock is
        // let go last, when neither is left.
        shell.reset();
        model.reset();
        Defaults::shared().resetForTests();
        Clock::setShared(nullptr);
    }

    ManualClock clock;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppModelShell> shell;
};

TEST_F(AppModelShellTest, LaunchWithoutAFolderShowsTheWelcomeScreen)
{
    QSignalSpy changed(shell.get(), &ShellModel::changed);
    shell->launch();
    EXPECT_EQ(shell->screen(), ShellModel::Screen::welcome);
    EXPECT_GE(changed.count(), 1);
    // Only the signals of the next call should count; launching may send more than one.
    changed.clear();
    model->setScreen(Screen::welcome); // no change, no signal
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(AppModelShellTest, TabsAndSheetsGoThroughTheModel)
{
    shell->showTab(ShellModel::Tab::heard);
    EXPECT_EQ(model->tab(), AppTab::heard);
    EXPECT_EQ(shell->tab(), ShellModel::Tab::heard);

    // The sheets are walked by number from 0 to sheetCount - 1, so a sheet added to the enum
    // within that range is tested here too.
    for (int i = 0; i < ShellModel::sheetCount; ++i) {
        const auto sheet = ShellModel::Sheet(i);
        SCOPED_TRACE(i);
        // This sheet opens from a request that says what to remove, so a bare true through the
        // shell is not used; it is closed through the shell like the others.
        if (sheet == ShellModel::Sheet::removeConfirm)
            model->setRemoveRequest(RemoveRequest{QUuid::createUuid(), {"a"}});
        else
            shell->setSheetShowing(sheet, true);
        EXPECT_TRUE(shell->sheetShowing(sheet));
        // The question about stopping the build is the one sheet that counts as showing while the
        // page stays uncovered.
        EXPECT_EQ(shell->pageCovered(), sheet != ShellModel::Sheet::askingStopBuild);
        shell->setSheetShowing(sheet, false);
        EXPECT_FALSE(shell->sheetShowing(sheet));
        // Each sheet is down again before the next goes up, so a covered page can only come from
        // the sheet under test.
        EXPECT_FALSE(shell->pageCovered());
    }
}

TEST_F(AppModelShellTest, WhatCoversThePage)
{
    // Covered and blocked are separate answers: an open menu or the connections intro blocks input
    // while the page still counts as uncovered, so one cannot be worked out from the other.
    struct Case
    {
        const char *name;
        std::function<void(AppModel &, AppModelShell &)> set;
        bool covered;
        bool blocked;
    };
    const Case cases[] = {
        {"nothing", [](AppModel &, AppModelShell &) {}, false, false},
        {"a side panel in a wide window", [](AppModel &m, AppModelShell &) { m.setDetail(Detail::memo("a")); }, false, false},
        {"a side panel in a narrow window",
         [](AppModel &m, AppModelShell &) {
             m.setDetail(Detail::memo("a"));
             m.setNarrowWindow(true);
         },
         true, true},
        {"a popover", [](AppModel &, AppModelShell &s) { s.setWindowCovers({.popoverUp = true}); }, true, true},
        {"an app menu", [](AppModel &, AppModelShell &s) { s.setWindowCovers({.menuOpen = true}); }, false, true},
        {"the connections intro", [](AppModel &m, AppModelShell &) { m.setIntroUp(true); }, false, true},
        {"the question before sorting again", [](AppModel &m, AppModelShell &) { m.setConfirmingResort(true); }, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new model, so a panel or narrow window set by one does not
        // reach the next. The old shell goes before the model it refers to is replaced.
        shell.reset();
        model = std::make_unique<AppModel>(clock, Defaults::shared());
        shell = std::make_unique<AppModelShell>(*model);
        model->setScreen(Screen::songs);
        c.set(*model, *shell);
        EXPECT_EQ(shell->pageCovered(), c.covered);
        EXPECT_EQ(shell->inputBlocked(), c.blocked);
    }
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

TEST_F(AppModelShellTest, SnippetsAreCopiedThroughTheDesktopClipboard)
{
    // The clipboard belongs to the whole process, so the count is compared with its value here and
    // not with a fixed number.
    const qint64 before = model->study().pasteboard.changeCount();
    model->study().pasteboard.writeText(QStringLiteral("Velvet Sky 0:30 to 0:35 · 5s"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Velvet Sky 0:30 to 0:35 · 5s"));
    EXPECT_GT(model->study().pasteboard.changeCount(), before);
    // The model outlives the shell here: its pasteboard must still take a write, and its count
    // reads 0 once the shell is gone. TearDown then resets an already empty pointer, which does
    // nothing.
    shell.reset();
    model->study().pasteboard.writeText(QStringLiteral("after the shell")); // nothing left to write to
    EXPECT_EQ(model->study().pasteboard.changeCount(), 0);
}

TEST_F(AppModelShellTest, TheTidyViewsAndTheNamesPageAreServedByTheModel)
{
    TidyShellSource *tidy = shell->tidyViews();
    NamesPageSource *names = shell->namesPage();
    ASSERT_TRUE(tidy && names);
    tidy->setShowingTidy(true);
    EXPECT_TRUE(model->showingTidy());
    EXPECT_TRUE(shell->sheetShowing(ShellModel::Sheet::tidy));

    // Made after the tidy sheet was opened, so the signals from opening it are not counted as
    // style changes.
    QSignalSpy changed(shell.get(), &ShellModel::changed);
    names->noteStyleChanged();
    tidy->noteStyleChanged();
    // Both sources feed one counter: a new model starts at 0, and one note from each makes 2.
    EXPECT_EQ(model->tidyModel().namingStyleRevision(), 2);
    EXPECT_GE(changed.count(), 2) << "a style pick redraws the window's naming views";

    EXPECT_FALSE(tidy->firstListenFinished());
    // Written to the store behind the source's back; an answer kept from the call before would
    // still be false.
    Defaults::shared().setValue(QStringLiteral("firstListenFinished"), true);
    EXPECT_TRUE(tidy->firstListenFinished()) << "read straight from the store";
    // Addresses are compared, so the source must hand out the model's own object and not an equal
    // copy.
    EXPECT_EQ(&tidy->bigChangeCards(), &model->tidyModel().bigChangeCards());

    // An empty library: the fixed examples, nothing to show or rename.
    EXPECT_EQ(names->exampleName(NamingScheme::plainWords), QStringLiteral("Velvet Sky Chorus 3"));
    EXPECT_TRUE(names->renameExamples(5).isEmpty());
    EXPECT_EQ(names->renameAll(), 0);
    EXPECT_EQ(tidy->messyCount(), 0);
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

// The export chooser is a sheet on the songs screen, and its coming and going is told.
TEST_F(AppModelShellTest, TheExportChooserCountsAsASheetOnTheSongsScreen)
{
    Memo memo;
    memo.id = "a";
    memo.title = memo.originalTitle = "A";
    memo.url = "/recordings/a.m4a";
    model->songs().takeInLibrary({memo});
    model->setScreen(Screen::songs);
    // Made after the library and the screen are set, so what it counts comes from asking for the
    // export.
    QSignalSpy changed(shell.get(), &ShellModel::changed);
    model->askExport(std::nullopt);
    EXPECT_TRUE(shell->sheetUp());
    EXPECT_GE(changed.count(), 1);
    changed.clear();
    // The chooser is closed on the exporter and not through the shell, yet the shell must still
    // notice and signal the change.
    model->songExporter().dismiss();
    EXPECT_FALSE(shell->sheetUp());
    EXPECT_GE(changed.count(), 1);
}

} // namespace
} // namespace vellory
