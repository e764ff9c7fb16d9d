// The app's own windows publish their frame marks once the film is on, and the developer
// rows join the main window's commands after the page rows.
#include "app/main_commands.h"
#include "app/main_window.h"
#include "devtools/devmode/dev_menu.h"
#include "model/model_fixture.h"
#include "ui/design/environment/film_director.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using BuiltMarks = ModelTest;

TEST_F(BuiltMarks, TheMainWindowPublishesItsMarksAndTheFilmPointerFindsThem)
{
    FrameMarks::shared().clear();
    Defaults::shared().setLaunchArguments({"vellory", "-devTools", "YES", "-devFilm", "songs"});
    AppModel &m = make({memo("a", "Porch Light"), memo("b", "Harbour"), memo("c", "Harbour 2")},
                       sortOf({song("Porch Light", {"a"}), song("Harbour", {"b", "c"})}));
    m.setScreen(Screen::songs);
    m.showTab(AppTab::songs);
    MainCommands::setMoreRows(devToolsRows);
    {
        MainWindow window(&m);
        window.resize(1280, 800);
        window.show();
        QCoreApplication::processEvents();

        QStringList missing;
        QStringList wanted{"tabs", "tab:Songs", "tab:Connections", "tab:Sounds", "tab:All", "logo", "cog"};
        for (const char *name : {"Porch Light", "Harbour"})
            wanted << QStringLiteral("card:") + songID(name).toString(QUuid::WithoutBraces).toUpper();
        for (const QString &name : wanted)
            if (!FrameMarks::shared().contains(name))
                missing << name;
        EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();

        FilmDirector &d = FilmDirector::shared();
        d.resetForScene();
        ASSERT_TRUE(d.moveToMark(QStringLiteral("tab:Songs"), 0.8));
        d.now = 0.8;
        EXPECT_EQ(d.pointerPoint(), FrameMarks::shared().frame(QStringLiteral("tab:Songs"))->center());
        hoverHolds().filmHold = false;

        // The developer block follows "All" in the command list.
        const QList<QAction *> &actions = window.commands()->actions();
        const auto all = std::find_if(actions.begin(), actions.end(), [](QAction *a) { return a->text() == "All"; });
        ASSERT_NE(all, actions.end());
        ASSERT_LT(std::distance(actions.begin(), all) + 2, actions.size());
        EXPECT_TRUE((*(all + 1))->isSeparator());
        EXPECT_EQ((*(all + 2))->text(), "Show Memo Detail");
        EXPECT_TRUE(window.commands()->action("Save Snapshot"));
    }
    MainCommands::setMoreRows({});
    FrameMarks::shared().clear();
}

} // namespace
} // namespace vellory::testing
