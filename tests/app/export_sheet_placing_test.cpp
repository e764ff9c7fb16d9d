// The export sheet over the main window: up while the exporter is busy, down under the
// Recently Deleted warning, its buttons starting or putting away the export.
#include "app/export_sheet_placing.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "ui/export/export_sheet.h"
#include "model/playing/playing_model.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Drives the sheet through a real AppModel with a fake listener and player. Two facts are kept
// apart throughout: placing->sheet() tells whether the sheet is up, playing().exportOpen() whether
// the export is still under way.
class ExportSheetPlacingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manual clock and the emptied defaults go in before the model is built, so that the
        // model starts from them and not from what an earlier test left.
        Clock::setShared(&clock);
        Defaults::shared().resetForTests();
        model = std::make_unique<AppModel>(clock, Defaults::shared(), AppServices::standard(), std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        Memo memo;
        memo.id = "a";
        memo.title = "First take";
        memo.originalTitle = memo.title;
        // Only a path inside the temporary folder; the fixture writes no recording there.
        memo.url = recordings.filePath("a.m4a");
        memo.date = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
        model->songs().takeInLibrary({memo});
        model->setFolder(recordings.path());
        model->setScreen(Screen::songs);
        host.resize(600, 400);
        host.show();
        placing = new ExportSheetPlacing(*model, &host);
    }
    // Takes things down in reverse: placing was built on a reference to the model, so it goes
    // first. The shared clock is let go last, because it points at a member that dies with the
    // fixture.
    void TearDown() override
    {
        delete placing;
        model.reset();
        Defaults::shared().resetForTests();
        Clock::setShared(nullptr);
    }

    // Null when no sheet is up or no button has that name, so the tests assert that the sheet is
    // there before they click.
    QAbstractButton *button(const char *name) const
    {
        return placing->sheet() ? placing->sheet()->findChild<QAbstractButton *>(name) : nullptr;
    }
    // Waits for the sheet to go, as it need not be gone when the click or model change returns.
    // Its coming up is checked at once, without a wait.
    bool sheetDown() const { return test::eventually([this] { return placing->sheet() == nullptr; }, 2000); }

    ManualClock clock;
    QTemporaryDir recordings;
    QWidget host;
    std::unique_ptr<AppModel> model;
    ExportSheetPlacing *placing = nullptr;
};

TEST_F(ExportSheetPlacingTest, TheExportCommandBringsTheSheetUpAndCancelPutsItAway)
{
    EXPECT_EQ(placing->sheet(), nullptr);
    model->playing().askExport(std::nullopt);
    ASSERT_NE(placing->sheet(), nullptr);
    EXPECT_NE(placing->sheet()->findChild<ExportSheet *>(), nullptr);
    EXPECT_TRUE(model->playing().exportOpen());

    QTest::mouseClick(button("secondary"), Qt::LeftButton);
    EXPECT_TRUE(sheetDown());
    EXPECT_FALSE(model->playing().exportOpen());
}

TEST_F(ExportSheetPlacingTest, ConfirmStartsTheExportWhichAsksForAPlace)
{
    QStringList asked;
    // Stands in for the folder panel and has to be set before the confirm is clicked. Returning
    // nullopt is the answer of a user who cancels.
    model->playing().songExporter().chooseFolder = [&asked](const QString &startIn) -> std::optional<QString> {
        asked << startIn;
        return std::nullopt; // the user cancels the folder panel
    };
    model->playing().askExport(std::nullopt);
    ASSERT_NE(placing->sheet(), nullptr);
    QTest::mouseClick(button("primary"), Qt::LeftButton);
    // Checked straight after the click with no wait, so the confirm must ask within the click
    // itself, and just once.
    EXPECT_EQ(asked.size(), 1) << "the confirm asked for a place";
    EXPECT_TRUE(sheetDown()) << "a cancelled panel ends the export";
    EXPECT_FALSE(model->playing().exportOpen());
}

TEST_F(ExportSheetPlacingTest, TheSheetStaysDownUnderTheRecentlyDeletedWarning)
{
    model->playing().askExport(std::nullopt);
    ASSERT_NE(placing->sheet(), nullptr);
    // The warning hides the sheet without ending the export: exportOpen() stays true, and that is
    // what lets the sheet return once the warning is cleared.
    model->recentlyDeleted().setShowingDeletedWarning(true);
    EXPECT_TRUE(sheetDown());
    EXPECT_TRUE(model->playing().exportOpen()) << "the export itself goes on";
    model->recentlyDeleted().setShowingDeletedWarning(false);
    EXPECT_NE(placing->sheet(), nullptr);
}

TEST_F(ExportSheetPlacingTest, EscapeDismissesAChooser)
{
    model->playing().askExport(std::nullopt);
    ASSERT_NE(placing->sheet(), nullptr);
    // The key goes to the sheet itself, not to one of its buttons, and must end the export just as
    // the cancel button does.
    QTest::keyClick(placing->sheet(), Qt::Key_Escape);
    EXPECT_TRUE(sheetDown());
    EXPECT_FALSE(model->playing().exportOpen());
}

} // namespace
} // namespace vellory
