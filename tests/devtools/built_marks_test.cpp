// The app's own windows publish their frame marks once the film is on, and the developer
// rows join the main window's commands after the page rows.
#include "app/main_commands.h"
#include "model/songspage/songs_page_model.h"
#include "app/main_window.h"
#include "app/root_view.h"
#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/top_bar.h"
#include "app/settings_window.h"
#include "devtools/devmode/dev_menu.h"
#include "model/model_fixture.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/menus/app_menu_items.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/guide/guide_doc.h"
#include "ui/guide/guide_window.h"
#include "ui/tour/tour_card.h"
#include "model/tour/tour_state.h"
#include "model/playing/playing_model.h"

#include <QAction>
#include <QScrollArea>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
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
    m.navigation().showTab(AppTab::songs);
    MainCommands::setMoreRows(devToolsMenuRows);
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
        // The cog's mark is its place in the bar, 2 points in from each side of the square that
        // overhangs it: a check widening the mark by 2 stays on the cog.
        if (const std::optional<QRectF> cog = FrameMarks::shared().frame(QStringLiteral("cog"))) {
            const QWidget *square = window.rootView()->topBar()->cog();
            const QRectF drawn(square->mapTo(&window, QPoint(0, 0)), QSizeF(square->size()));
            const double side = 2 * interfaceScale();
            EXPECT_EQ(cog->adjusted(-side, 0, side, 0), drawn);
        }

        FilmDirector &d = FilmDirector::shared();
        d.resetForScene();
        ASSERT_TRUE(d.moveToMark(QStringLiteral("tab:Songs"), 0.8));
        d.now = 0.8;
        EXPECT_EQ(d.pointerPoint(), FrameMarks::shared().frame(QStringLiteral("tab:Songs"))->center());
        hoverHolds().filmHold = false;

        // The developer block follows "All" in the command list as two rows that open its
        // parts beside, so the app menu and each side menu fit a 1000-pixel screen under the
        // bar, and no side menu becomes a finder.
        const QList<QAction *> &actions = window.commands()->actions();
        const auto all = std::find_if(actions.begin(), actions.end(), [](QAction *a) { return a->text() == "All"; });
        ASSERT_NE(all, actions.end());
        ASSERT_LT(std::distance(actions.begin(), all) + 3, actions.size());
        EXPECT_TRUE((*(all + 1))->isSeparator());
        EXPECT_EQ((*(all + 2))->text(), "Developer: Staging");
        EXPECT_EQ((*(all + 3))->text(), "Developer: Window");
        const auto cardHeight = [](const BrandMenuItems &items) {
            double height = 12;
            for (const BrandMenuItem &item : items)
                height += item.rowHeight(1.0);
            return height;
        };
        const BrandMenuItems rows = appMenuItems(actions);
        EXPECT_LT(cardHeight(rows), 1000 - 60);
        QStringList titles;
        BrandMenuItems block;
        for (const BrandMenuItem &row : rows)
            if (row.title.startsWith("Developer")) {
                ASSERT_TRUE(row.isSubmenu()) << row.title.toStdString();
                EXPECT_FALSE(BrandMenuController::searchable(row.submenuItems())) << row.title.toStdString();
                EXPECT_LT(cardHeight(row.submenuItems()), 1000 - 60);
                block += row.submenuItems();
            }
        for (const BrandMenuItem &row : block)
            titles << (row.isDivider() ? QStringLiteral("—") : row.title);
        EXPECT_EQ(titles, (QStringList{"Show Memo Detail", "Show Song Detail In Colour (not saved)",
                                       "Show Good Bits On The Playback Bar", "Close Detail", "Settings: General",
                                       "Settings: Theme", "Settings: Names", "Settings: Import", "Settings: Export",
                                       "Settings: About", "Save Snapshot", "Save Settings Snapshot", "Window 1280 x 820",
                                       "Window 980 x 640", "Light", "Dark"}))
            << titles.join(", ").toStdString();
        const auto snapshot = std::find_if(block.begin(), block.end(), [](const BrandMenuItem &r) { return r.title == "Save Snapshot"; });
        ASSERT_NE(snapshot, block.end());
        EXPECT_EQ(snapshot->shortcut, QKeySequence("Ctrl+Alt+Shift+S").toString(QKeySequence::NativeText));
        const QList<QAction *> onWindow = window.actions();
        EXPECT_TRUE(std::any_of(onWindow.begin(), onWindow.end(), [](QAction *a) {
            return a->text() == "Save Snapshot" && a->shortcut() == QKeySequence("Ctrl+Alt+Shift+S");
        })) << "the block's keys work on the window";
    }
    MainCommands::setMoreRows({});
    FrameMarks::shared().clear();
}

// With the marks on, each screen the app builds publishes the fixed marks of its elements and
// the marks of its items, reached through the model as the film and the harness reach them.
// Home is the top bar's own button here, not a tab. The memo screen closes by its back pill,
// which carries both marks; the timeline's painted things publish as they are drawn.
TEST_F(BuiltMarks, EveryScreenPublishesItsMarks)
{
    FrameMarks::shared().clear();
    Defaults::shared().setLaunchArguments({"vellory", "-devTools", "YES", "-devFilm", "songs"});
    QTemporaryDir recordings;
    QList<Memo> memos{memo("a", "Porch Light"), memo("b", "Harbour"), memo("c", "Harbour 2")};
    for (Memo &m : memos) {
        m.url = recordings.filePath(m.id + ".m4a");
        QFile file(m.url);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    AppModel &m = make(memos, sortOf({song("Porch Light", {"a"}), song("Harbour", {"b", "c"})}));
    m.setFolder(recordings.path());
    m.setScreen(Screen::songs);
    const QString harbour = songID("Harbour").toString(QUuid::WithoutBraces).toUpper();
    const QString porch = songID("Porch Light").toString(QUuid::WithoutBraces).toUpper();
    MainWindow window(&m);
    window.resize(1280, 820);
    window.show();

    const struct
    {
        const char *screen;
        std::function<void()> reach;
        QStringList marks;
    } screens[] = {
        {"the top bar and Home", [&] { m.navigation().showTab(AppTab::home); },
         {"page:area", "corner:stack", "tabs", "tab:Songs", "tab:Connections", "tab:Sounds", "tab:All", "logo",
          "home", "cog", "home:content"}},
        {"the Songs grid", [&] { m.navigation().showTab(AppTab::songs); },
         {"songs:content", "tile:loose", "sort:songs", "card:" + porch, "card:" + harbour}},
        {"a song page", [&] { m.songsPage().goToSong(songID("Harbour")); },
         {"sort:song", "songsettings:gear:" + harbour, "play:b", "play:c", "info:b", "songlink:row:b"}},
        {"the All page", [&] { m.navigation().showTab(AppTab::all); }, {"sort:all", "list:rows", "play:a", "info:a"}},
        {"the Connections page", [&] { m.navigation().showTab(AppTab::connections); }, {"connections:cards"}},
        {"the Sounds page", [&] { m.navigation().showTab(AppTab::heard); }, {"heard:content"}},
        {"the playback bar", [&] { m.playing().play(memos[1]); }, {"bar:root", "memotitle:bar", "songlink:bar:b"}},
        {"the memo screen", [&] { m.setShowingBigPlayer(true); },
         {"memoscreen", "memoscreen:box", "memoscreen:right", "memoscreen:back", "memoscreen:close", "memoscreen:play",
          "memotitle:screen",
          "songlink:big:b", "markers:hide", "zoom:out", "zoom:in", "zoom:fit", "memotab:Notes", "memotab:Snippets",
          "timeline", "slider:speed", "slider:pitch", "slider:varispeed"}},
    };
    for (const auto &s : screens) {
        s.reach();
        for (int i = 0; i < 5; ++i) {
            clock.advance(400);
            QCoreApplication::processEvents();
        }
        QStringList missing;
        for (const QString &mark : s.marks)
            if (!FrameMarks::shared().contains(mark))
                missing << mark;
        EXPECT_TRUE(missing.isEmpty()) << s.screen << ": " << missing.join(", ").toStdString();
    }

    // On the memo screen's timeline: a note's flag, a snippet's band and a picked-out stretch
    // with its handles.
    const std::optional<QUuid> note = m.study().addTimeNote(memos[1], 5, std::nullopt, QStringLiteral("hook"), std::nullopt);
    const std::optional<QUuid> snippet = m.study().makeSnippet(memos[1], 10, 15, std::nullopt);
    ASSERT_TRUE(note && snippet);
    m.study().study().setSelection(TimeRange{20, 25});
    const QString snippetID = m.study().marks().snippetsForMemo(memos[1].id).value(0).id.toString(QUuid::WithoutBraces).toUpper();
    for (int i = 0; i < 5; ++i) {
        clock.advance(400);
        QCoreApplication::processEvents();
    }
    QStringList missing;
    for (const QString &mark : {QStringLiteral("timeline:selection"), QStringLiteral("timeline:handle:start"),
                                QStringLiteral("timeline:handle:end"),
                                QStringLiteral("timeline:note:") + note->toString(QUuid::WithoutBraces).toUpper(),
                                QStringLiteral("timeline:snippet:") + snippetID})
        if (!FrameMarks::shared().contains(mark))
            missing << mark;
    EXPECT_TRUE(missing.isEmpty()) << "the timeline: " << missing.join(", ").toStdString();
    FrameMarks::shared().clear();
}

// A list's mark covers its items and stops there: the space the page keeps below its last
// item lies outside it, so what is measured from the mark to the end of the scrolled content
// is that space.
TEST_F(BuiltMarks, AListsMarkEndsAtItsLastItem)
{
    FrameMarks::shared().clear();
    Defaults::shared().setLaunchArguments({"vellory", "-devTools", "YES", "-devFilm", "songs"});
    AppModel &m = make({memo("a", "Porch Light"), memo("b", "Harbour"), memo("c", "Harbour 2")},
                       sortOf({song("Porch Light", {"a"}), song("Harbour", {"b", "c"})}));
    m.setScreen(Screen::songs);
    MainWindow window(&m);
    window.resize(1280, 820);
    window.show();
    const double s = InterfaceScale::shared().value();

    const struct
    {
        const char *page;
        AppTab tab;
        const char *mark;
    } lists[] = {
        {"All", AppTab::all, "list:rows"},
        {"Songs", AppTab::songs, "songs:content"},
        {"Sounds", AppTab::heard, "heard:content"},
    };
    for (const auto &list : lists) {
        m.navigation().showTab(list.tab);
        for (int i = 0; i < 5; ++i) {
            clock.advance(400);
            QCoreApplication::processEvents();
        }
        const QString name = QString::fromUtf8(list.mark);
        QWidget *marked = nullptr;
        for (QWidget *w : window.findChildren<QWidget *>())
            if (w->isVisible() && w->property(filmMarkProperty()).toString() == name)
                marked = w;
        ASSERT_NE(marked, nullptr) << list.page;
        QScrollArea *area = nullptr;
        for (QWidget *up = marked; up && !area; up = up->parentWidget())
            area = qobject_cast<QScrollArea *>(up);
        ASSERT_TRUE(area && area->widget()) << list.page;
        const std::optional<QRectF> frame = FrameMarks::shared().frame(name);
        ASSERT_TRUE(frame.has_value()) << list.page;
        const double contentBottom = globalFrame(area->widget()).bottom();
        EXPECT_GT(frame->height(), 0) << list.page;
        // These lists are short: the space below is at least the closing 24 points.
        EXPECT_GE(contentBottom - frame->bottom(), 24 * s - 1) << list.page << ": mark " << frame->bottom()
                                                               << ", content " << contentBottom;
    }
    FrameMarks::shared().clear();
}

// The Settings window, the guide and the tour's card publish their marks once shown.
TEST_F(BuiltMarks, SettingsTheGuideAndTheTourCardPublishTheirMarks)
{
    FrameMarks::shared().clear();
    Defaults::shared().setLaunchArguments({"vellory", "-devTools", "YES", "-devFilm", "songs"});
    AppModel &m = make({memo("a", "Porch Light")}, sortOf({song("Porch Light", {"a"})}));
    m.setScreen(Screen::songs);
    SettingsWindow settings(&m);
    settings.show();
    GuideWindow guide;
    guide.resize(980, 680);
    guide.show();
    TourCard card(m.tour(), Defaults::shared());
    card.show();
    QCoreApplication::processEvents();
    QStringList wanted{"settings:chapters", "settings:updates", "settings:checknow", "settings:resort", "guide:window",
                       "guide:search", "guide:pdf", "guide:title", "tour:card", "tour:heading", "tour:line",
                       "tour:next", "tour:skip"};
    if (!GuideDoc::loaded().sections.isEmpty())
        wanted << QStringLiteral("guide:section:") + GuideDoc::loaded().sections.first().id;
    QStringList missing;
    for (const QString &mark : wanted)
        if (!FrameMarks::shared().contains(mark))
            missing << mark;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    // A search that finds nothing says so, and that line is marked too.
    QTest::keyClicks(guide.searchField(), QStringLiteral("qqzz"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(FrameMarks::shared().contains(QStringLiteral("guide:nothing")));
    FrameMarks::shared().clear();
}

} // namespace
} // namespace vellory::testing
