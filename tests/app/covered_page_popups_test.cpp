// What stands over a covered page keeps its own pointer effects: the page is marked behind a
// dim while a popup or sheet is up, the popup's and sheet's controls are not.
#include "app/root_view.h"
#include "app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "songs/song_naming.h"
#include "support/eventually.h"
#include "ui/design/environment/environment.h"
#include "ui/songs/song_settings_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class CoveredPagePopups : public AppUnderTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        writeState(QStringLiteral("sort.json"), sortOf({song("Night drive", {"n1", "n2"})}));
        make({memo("n1", "Night drive", 10), memo("n2", "Night drive 2", 20)});
    }
    void TearDown() override
    {
        SongNaming::shared().setPanelSong(std::nullopt);
        AppUnderTest::TearDown();
    }
    static SongSettingsPanel *shownPanel()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (SongSettingsPanel *panel : top->findChildren<SongSettingsPanel *>())
                if (panel->isVisible())
                    return panel;
        return nullptr;
    }
};

// The song's settings panel hangs from its gear on the page; while it is up the page reads
// covered, and the panel's buttons still light under the pointer.
TEST_F(CoveredPagePopups, TheSongSettingsPanelsButtonsReactWhileThePageIsCovered)
{
    RootView &root = keep(new RootView(app.get()));
    root.resize(1280, 820);
    onPage(AppTab::songs);
    root.show();
    app->openSong(songID("Night drive"), false);
    ASSERT_TRUE(test::eventually([&] { clock.advance(50); return root.currentPage() && root.currentPage()->objectName() == "SongDetail"; }));
    SongNaming::shared().setPanelSong(songID("Night drive"));
    SongSettingsPanel *panel = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (panel = shownPanel()); }));
    // What the page guard finds while the popup is up.
    app->navigation().setPopoverUp(true);
    ASSERT_TRUE(test::eventually([&] { return environmentFlag(root.currentPage(), env::behindDim); }));
    const QList<QAbstractButton *> buttons = panel->findChildren<QAbstractButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QAbstractButton *button : buttons)
        EXPECT_FALSE(environmentFlag(button, env::behindDim)) << button->text().toStdString();
}

} // namespace
} // namespace vellory::testing
