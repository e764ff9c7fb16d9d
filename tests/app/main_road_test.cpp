// The main road: the app built through the same wiring as main(), over a generated Voice
// Memos folder, driven only by what a user does (clicks and keys on what the screen shows),
// from the first launch to the Songs screen. Each step asserts what the user sees; the
// Recordings folder is left byte for byte and date for date as it was.
#include "app/app_wiring.h"
#include "app/first_run/first_run_heading.h"
#include "app/first_run/greeting_view.h"
#include "app/first_run/ink_text.h"
#include "app/first_run/welcome_view.h"
#include "app/main_window.h"
#include "app/root_view.h"
#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/top_bar.h"
#include "ui/building/building_parts.h"
#include "ui/building/building_view.h"
#include "ui/import/import_sheet.h"
#include "ui/design/controls/pixel_heading.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "library/recordings_folder.h"
#include "model/connections/connections_model.h"
#include "model/model_fixture.h"
#include "support/eventually.h"
#include "support/folder_snapshot.h"
#include "support/local_https_server.h"
#include "platform/maker_addresses.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/menus/menu_entry.h"
#include "ui/menus/toast_view.h"
#include "ui/songs/quiet_tile.h"
#include "ui/songs/song_card.h"
#include "ui/songs/song_page_controls.h"
#include "ui/songs/song_settings_panel.h"
#include "ui/songs/songs_grid_page.h"
#include "model/home/greeting.h"
#include "study/pick_to_finish.h"
#include "ui/home/compact_memo_row.h"
#include "ui/home/home_view.h"
#include "ui/home/pick_up_card.h"
#include "model/study/study_actions.h"
#include "ui/memoscreen/big_player_view.h"
#include "ui/memo/memo_tabs.h"
#include "ui/design/environment/film_mark.h"
#include "ui/design/controls/page_heading.h"
#include "ui/memos/all_memos_view.h"
#include "ui/memos/confirm_sheet.h"
#include "ui/memos/memo_card.h"
#include "ui/memos/memo_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QStandardPaths>

namespace vellory::testing {
namespace {

using namespace vellory::fixtures;
// The listening edge: hears every memo at once, so a first build ends in moments. Everything
// else of the app is the real one.
class InstantListener : public ListenerSeam
{
public:
    QPointer<AppModel> host;
    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount) override
    {
        ListenerSeam::start(memos, folder, newCount);
        QTimer::singleShot(20, qApp, [host = host] {
            if (!host)
                return;
            host->listenerQuickFinished();
            host->listenerFinished();
        });
    }
};

// The memos of a songwriter's folder: takes of two songs, a spoken note, a silent memo and,
// when asked, one memo in Recently Deleted.
struct MemoFolder
{
    QTemporaryDir sources;
    VoiceMemosFolder folder;

    QString source(const QString &name) const { return sources.filePath(name); }

    void add(const QString &title, const QString &audio, std::optional<QDateTime> deleted = std::nullopt)
    {
        VoiceMemoRecording r;
        r.fileName = title + QStringLiteral(".m4a");
        r.title = title;
        r.sourceAudio = source(audio);
        r.deletedAt = deleted;
        folder.add(r);
    }

    // The usual library; `allDeleted`: every memo sits in Recently Deleted.
    bool buildSongwriters(bool withDeleted, bool allDeleted = false)
    {
        ProgressionSpec summer;
        summer.repeats = 1;
        ProgressionSpec night;
        night.key = KeySpec{9, true};
        night.numerals = {"i", "VI", "III", "VII"};
        night.timbre = Timbre::Guitar;
        night.repeats = 1;
        if (!writeProgression(source("summer.wav"), summer) || !writeProgression(source("night.wav"), night)
            || !writeSpeech(source("notes.wav"), SpeechSpec{})
            || !writeFixtureWav(source("silence.wav"), std::vector<float>(kMusicRate * 2, 0.0f)))
            return false;
        const std::optional<QDateTime> gone =
            allDeleted ? std::optional(QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC)) : std::nullopt;
        add("Summer", "summer.wav", gone);
        add("Summer 2", "summer.wav", gone);
        add("Night drive", "night.wav", gone);
        add("Night drive 2", "night.wav", gone);
        add("Verse notes", "notes.wav", gone);
        add("New Recording", "silence.wav", gone);
        if (withDeleted && !allDeleted)
            add("Old idea", "summer.wav", QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
        return folder.build();
    }
};

class MainRoad : public ModelTest
{
protected:
    void TearDown() override
    {
        wiring.reset();
        WelcomeView::setFolderChooser(nullptr);
        ModelTest::TearDown();
    }

    // ---- the app, as main() builds it ---------------------------------------------------
    void launch()
    {
        wiring.reset();
        app.reset();
        auto listener = std::make_unique<InstantListener>();
        InstantListener *edge = listener.get();
        app = std::make_unique<AppModel>(running, Defaults::shared(), AppServices::standard(), std::move(listener));
        edge->host = app.get();
        wiring = std::make_unique<AppWiring>(*app);
        window()->resize(1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(test::eventually([&] { return app->screen() != Screen::starting; }, 20'000));
    }
    MainWindow *window() const { return wiring->mainWindow(); }
    RootView *root() const { return window()->rootView(); }
    // The folder the folder panel hands back when the user picks one.
    void willChoose(std::optional<QString> folder)
    {
        WelcomeView::setFolderChooser([folder](QWidget *) { return folder; });
    }

    // ---- what the user sees ---------------------------------------------------------------
    template <class T> T *onScreen() const
    {
        T *found = root()->currentScreen()->findChild<T *>();
        if (!found)
            found = qobject_cast<T *>(root()->currentScreen());
        return found && found->isVisible() ? found : nullptr;
    }
    // A visible control in `in` whose text or accessible name is `title`.
    static QWidget *button(QWidget *in, const QString &title)
    {
        for (QWidget *w : in->findChildren<QWidget *>()) {
            auto *b = qobject_cast<QAbstractButton *>(w);
            if (w->isVisible() && ((b && b->text() == title) || w->accessibleName() == title))
                return w;
        }
        return nullptr;
    }
    // The sheet up over the main window with this name.
    QDialog *sheet(const QString &name) const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == name)
                return d;
        return nullptr;
    }
    QString screenName() const { return root()->currentScreen()->objectName(); }

    // ---- what the user does ---------------------------------------------------------------
    void click(QWidget *in, const QString &title)
    {
        QWidget *b = button(in, title);
        ASSERT_TRUE(b) << "no button \"" << title.toStdString() << "\" on " << in->objectName().toStdString();
        ASSERT_TRUE(b->isEnabled()) << title.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void giveAccess(const std::optional<QString> &folder)
    {
        willChoose(folder);
        WelcomeView *welcome = onScreen<WelcomeView>();
        ASSERT_TRUE(welcome) << "on " << screenName().toStdString();
        click(welcome, QStringLiteral("Give access to Voice Memos"));
    }
    void waitForScreen(Screen screen, int ms = 30'000)
    {
        ASSERT_TRUE(test::eventually([&] { return app->screen() == screen; }, ms))
            << "screen stayed " << int(app->screen()) << ", showing " << screenName().toStdString();
        QCoreApplication::processEvents();
    }

    // ---- checks at the steps --------------------------------------------------------------
    void expectWelcome(const std::optional<QString> &message)
    {
        WelcomeView *welcome = onScreen<WelcomeView>();
        ASSERT_TRUE(welcome) << "on " << screenName().toStdString();
        const auto *heading = welcome->findChild<FirstRunHeading *>();
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text(), QStringLiteral("Let's find your voice memos."));
        EXPECT_EQ(heading->height(), heading->heightForWidth(heading->width())) << "the whole heading shows";
        EXPECT_GT(heading->lines(heading->width()).size(), 1) << "it wraps at the column's width";
        EXPECT_EQ(welcome->messageLine()->isVisible(), message.has_value());
        if (message)
            EXPECT_EQ(welcome->messageLine()->text(), *message);
    }
    void expectGreeting(int memos)
    {
        GreetingView *greeting = onScreen<GreetingView>();
        ASSERT_TRUE(greeting) << "on " << screenName().toStdString();
        EXPECT_EQ(greeting->heading()->text(), QStringLiteral("Found %1 voice memos.").arg(memos));
        EXPECT_EQ(greeting->heading()->height(), greeting->heading()->heightForWidth(greeting->heading()->width()));
        EXPECT_TRUE(greeting->sortButton()->isEnabled());
    }
    void expectInsideOn(const QString &page)
    {
        EXPECT_EQ(screenName(), QStringLiteral("SongsScreen"));
        ASSERT_TRUE(root()->currentPage());
        EXPECT_EQ(root()->currentPage()->objectName(), page);
        EXPECT_TRUE(root()->topBar()->isVisible());
    }

    SystemClock running;
    MemoFolder memos;
    std::unique_ptr<AppWiring> wiring;
};

TEST_F(MainRoad, FromWelcomeThroughTheQuestionToTheSongsScreen)
{
    ASSERT_TRUE(memos.buildSongwriters(true)) << memos.folder.error().toStdString();
    const QMap<QString, QString> before = test::folderSnapshot(memos.folder.path());

    launch();
    expectWelcome(std::nullopt);

    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    expectGreeting(6);
    EXPECT_TRUE(hasRecordingsBookmark()) << "the chosen folder is kept for the next launch";

    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("RecentlyDeletedSheet")); }));
    QDialog *question = sheet(QStringLiteral("RecentlyDeletedSheet"));
    EXPECT_TRUE(button(question, QStringLiteral("Skip them")));
    click(question, QStringLiteral("Dig through them"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RecentlyDeletedSheet")); }));

    // The building screen shows while every memo is heard, then gives way to the inside.
    waitForScreen(Screen::sorting);
    EXPECT_EQ(screenName(), QStringLiteral("BuildingView"));
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    EXPECT_EQ(app->songs().allMemos().size(), 7) << "Recently Deleted dug through";
    EXPECT_FALSE(app->songs().state().songs.isEmpty());

    // The tabs switch the pages.
    for (const auto &[tab, page] : {std::pair{"Songs", "SongsPage"}, std::pair{"All", "AllPage"},
                                    std::pair{"Home", "HomeView"}}) {
        click(root()->topBar(), QString::fromLatin1(tab));
        expectInsideOn(QString::fromLatin1(page));
    }

    // A second launch goes straight in.
    launch();
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    // The Songs screen shows before the library is read; the memos follow.
    EXPECT_TRUE(test::eventually([&] { return app->songs().allMemos().size() == 7; }, 20'000));

    wiring.reset();
    EXPECT_EQ(test::folderSnapshot(memos.folder.path()), before) << "nothing in the Recordings folder changed";
}

TEST_F(MainRoad, TheGreetingsOtherWays)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();

    // "Not now": the main pages open on Home with nothing sorted.
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    expectGreeting(6);
    click(onScreen<GreetingView>(), QStringLiteral("Not now"));
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    EXPECT_TRUE(app->songs().state().songs.isEmpty());
    EXPECT_TRUE(app->sortWaiting());

    // Nothing was sorted, so the next launch greets again.
    launch();
    waitForScreen(Screen::greeting);
    expectGreeting(6);
}

TEST_F(MainRoad, ChoosingADifferentFolderGoesBackToTheWelcome)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Choose a different folder"));
    waitForScreen(Screen::welcome);
    expectWelcome(std::nullopt);
    EXPECT_FALSE(hasRecordingsBookmark());
}

TEST_F(MainRoad, EveryMemoInRecentlyDeletedAsksWhetherToDigForGold)
{
    ASSERT_TRUE(memos.buildSongwriters(false, true)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("LooksEmptySheet")); }, 30'000));
    QDialog *empty = sheet(QStringLiteral("LooksEmptySheet"));
    EXPECT_TRUE(button(empty, QStringLiteral("Not now")));
    click(empty, QStringLiteral("Dig for gold"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("LooksEmptySheet")); }));
    ASSERT_TRUE(test::eventually([&] { return app->songs().allMemos().size() == 6; }, 30'000));
}

TEST_F(MainRoad, AFolderThatCannotServeLeavesTheWelcomeUsable)
{
    QTemporaryDir empty;
    QTemporaryDir gone;
    const QString vanished = gone.path() + QStringLiteral("/Recordings");
    const struct
    {
        QString folder;
        const char *message;
    } cases[] = {
        {empty.path(), "I couldn't find any voice memos in that folder. Please choose the Recordings folder."},
        {vanished, "I couldn't keep access to that folder. Please try again."},
    };
    launch();
    for (const auto &c : cases) {
        giveAccess(c.folder);
        ASSERT_TRUE(test::eventually([&] { return app->message().has_value(); }, 20'000)) << c.message;
        QCoreApplication::processEvents();
        EXPECT_EQ(app->screen(), Screen::welcome);
        expectWelcome(QString::fromUtf8(c.message));
        // Cancelling the panel leaves the screen as it was.
        giveAccess(std::nullopt);
        QCoreApplication::processEvents();
        expectWelcome(QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(QDir(empty.path()).isEmpty()) << "nothing is written into a chosen folder";
}

TEST_F(MainRoad, AKeptFolderThatIsGoneAsksForItAgain)
{
    QTemporaryDir place;
    const QString folder = place.path() + QStringLiteral("/Recordings");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(saveRecordingsBookmark(folder).ok());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    launch();
    waitForScreen(Screen::welcome);
    expectWelcome(QStringLiteral("I couldn't reopen the folder you chose last time. Please choose it again."));
}

// The app menu at the top bar's end, through the app's one event hub.
TEST_F(MainRoad, TheAppMenuOpensPicksAndCloses)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Not now"));
    waitForScreen(Screen::songs);

    QWidget *menuButton = root()->topBar()->appMenu();
    const auto open = [&] {
        QTest::mouseClick(menuButton, Qt::LeftButton);
        return BrandMenuController::current() != nullptr;
    };
    const auto closed = [] { return test::eventually([] { return !BrandMenuController::current(); }, 2000); };

    ASSERT_TRUE(open());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Escape);
    EXPECT_TRUE(closed()) << "Escape closes it";

    ASSERT_TRUE(open());
    QTest::mouseClick(root()->currentPage(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(closed()) << "a click outside closes it";

    // A row picked by click: "All" shows the All page.
    ASSERT_TRUE(open());
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> all = menu->indexOfTitle(QStringLiteral("All"), false);
    ASSERT_TRUE(all);
    const std::optional<QRectF> row = menu->rowFrame(*all, false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    ASSERT_TRUE(panel && panel->isVisible()) << "the menu's panel is on screen";
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
    EXPECT_TRUE(closed());
    expectInsideOn(QStringLiteral("AllPage"));

    // A row picked by Return: the lit row runs.
    ASSERT_TRUE(open());
    menu = BrandMenuController::current();
    const std::optional<int> home = menu->indexOfTitle(QStringLiteral("Home"), false);
    ASSERT_TRUE(home);
    for (int step = 0; menu->rootHighlight() != home && step < 40; ++step)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Down);
    ASSERT_EQ(menu->rootHighlight(), home);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window(), Qt::Key_Return);
    EXPECT_TRUE(closed());
    expectInsideOn(QStringLiteral("HomeView"));
}

// ---- the building screen, as the user sees it ------------------------------------------------

// A listening edge that holds its run until the test lets it end, so the building screen
// stays up while the user looks at it, skips, asks to stop and stops.
class HeldListener : public ListenerSeam
{
public:
    QPointer<AppModel> host;
    bool running = false;
    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount) override
    {
        ListenerSeam::start(memos, folder, newCount);
        running = true;
    }
    bool isIdle() const override { return !running; }
    void stop() override
    {
        ListenerSeam::stop();
        running = false;
    }
    void finish()
    {
        running = false;
        shownProgress.phase = rawProgress.phase = ListenProgress::Phase::Done;
        if (!host)
            return;
        host->listenerQuickFinished();
        host->listenerFinished();
    }
};

class MainRoadBuilding : public MainRoad
{
protected:
    void launchHeld()
    {
        wiring.reset();
        app.reset();
        auto listener = std::make_unique<HeldListener>();
        edge = listener.get();
        app = std::make_unique<AppModel>(running, Defaults::shared(), AppServices::standard(), std::move(listener));
        edge->host = app.get();
        wiring = std::make_unique<AppWiring>(*app);
        window()->resize(1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(test::eventually([&] { return app->screen() != Screen::starting; }, 20'000));
    }
    // `asked`: the Recently Deleted question comes first (the choice is not made yet).
    void sortThem(bool asked)
    {
        click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
        if (asked) {
            ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("RecentlyDeletedSheet")); }));
            click(sheet(QStringLiteral("RecentlyDeletedSheet")), QStringLiteral("Dig through them"));
        }
        waitForScreen(Screen::sorting);
    }
    static QStringList trashed()
    {
        const QString files = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/Trash/files");
        return QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // A key pressed in `at`'s window, which is the active one as it is for the user.
    void key(QWidget *at, Qt::Key which)
    {
        if (QApplication::activeWindow() != at->window()) {
            // The offscreen platform gives no window back its activation when a sheet closes.
            QApplication::setActiveWindow(at->window());
        }

        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : at, which);
        QCoreApplication::processEvents();
    }

    HeldListener *edge = nullptr;
};

TEST_F(MainRoadBuilding, TheBuildingScreenSkipsLeavesStopsAndFinishes)
{
    ASSERT_TRUE(memos.buildSongwriters(true)) << memos.folder.error().toStdString();
    const QMap<QString, QString> before = test::folderSnapshot(memos.folder.path());
    launchHeld();
    // The welcome's other way in opens the import sheet; Escape puts it away.
    click(onScreen<WelcomeView>(), QStringLiteral("Use a different folder"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("ImportSheet")); }));
    EXPECT_TRUE(button(sheet(QStringLiteral("ImportSheet")), QStringLiteral("A folder")));
    key(sheet(QStringLiteral("ImportSheet")), Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")); }));
    EXPECT_EQ(app->screen(), Screen::welcome);

    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    sortThem(true);

    // What the screen tells while the listen runs.
    BuildingView *view = onScreen<BuildingView>();
    ASSERT_TRUE(view) << "on " << screenName().toStdString();
    EXPECT_EQ(view->heading()->text(), QStringLiteral("Building your library."));
    EXPECT_EQ(view->timeLine()->text(), QStringLiteral("Working out how long…"));
    ASSERT_TRUE(test::eventually([&] { return view->wall()->looks().size() == 7; }, 5000));
    EXPECT_EQ(view->counters()[0]->accessibleName(), QStringLiteral("Heard 0 of 7"));
    EXPECT_TRUE(button(view, QStringLiteral("Finish later")));
    EXPECT_FALSE(button(view, QStringLiteral("Show me")));

    // Halfway through the heavy pass, with a memo in hand that can be skipped.
    edge->shownProgress = edge->rawProgress = ListenProgress{ListenProgress::Phase::Heavy, 0, 7, 7, 7, 7, 7, 3, 7, 7, 0, 1};
    edge->activity = ListenerActivity::listening(QStringLiteral("Night drive"));
    edge->skippable = std::pair{app->songs().allMemos().first().id, QStringLiteral("Night drive")};
    ASSERT_TRUE(test::eventually([&] { return button(view, QStringLiteral("Skip this memo")); }, 3000));
    EXPECT_EQ(view->nowLine()->text(), QStringLiteral("Listening to \"Night drive\""));
    EXPECT_EQ(view->counters()[0]->accessibleName(), QStringLiteral("Heard 3 of 7"));
    EXPECT_EQ(view->ring()->percentText(), QStringLiteral("48%"));
    click(view, QStringLiteral("Skip this memo"));
    EXPECT_EQ(edge->skipped.size(), 1);
    EXPECT_TRUE(test::eventually([&] { return !button(view, QStringLiteral("Skip this memo")); }, 3000));

    // "Finish later" asks; "Keep going" stays.
    click(view, QStringLiteral("Finish later"));
    EXPECT_TRUE(view->leavePanel()->isVisible());
    click(view, QStringLiteral("Keep going"));
    EXPECT_FALSE(view->leavePanel()->isVisible());

    // "Cancel" asks in the app's own popup; Return and Escape keep going.
    for (Qt::Key answer : {Qt::Key_Return, Qt::Key_Escape}) {
        click(view, QStringLiteral("Cancel"));
        ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("StopBuildSheet")); }));
        EXPECT_TRUE(button(sheet(QStringLiteral("StopBuildSheet")), QStringLiteral("Stop building")));
        key(sheet(QStringLiteral("StopBuildSheet")), answer);
        EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("StopBuildSheet")); })) << int(answer);
        EXPECT_EQ(app->screen(), Screen::sorting);
        EXPECT_TRUE(edge->running) << "the build carries on";
    }

    // "Stop building": everything made goes to the Trash, and the greeting shows again.
    click(view, QStringLiteral("Cancel"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("StopBuildSheet")); }));
    click(sheet(QStringLiteral("StopBuildSheet")), QStringLiteral("Stop building"));
    waitForScreen(Screen::greeting);
    expectGreeting(7); // Recently Deleted was dug through: the choice stays
    EXPECT_TRUE(test::eventually([&] { return !app->stoppingBuild(); }, 5000));
    EXPECT_FALSE(edge->running);
    EXPECT_FALSE(QFileInfo::exists(sortFileLocation())) << "no sort kept";
    const QStringList inTrash = trashed();
    ASSERT_EQ(inTrash.size(), 1);
    EXPECT_TRUE(inTrash.first().startsWith(QStringLiteral("Vellory cancelled build "))) << inTrash.first().toStdString();

    // A second go runs to the end: everything in, "Show me" goes inside.
    sortThem(false);
    view = onScreen<BuildingView>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(test::eventually([&] { return edge->running; }, 5000)) << "the listen started";
    edge->finish();
    ASSERT_TRUE(test::eventually([&] { return button(view, QStringLiteral("Show me")); }, 5000));
    EXPECT_EQ(view->heading()->text(), QStringLiteral("All 7 memos are in."));
    EXPECT_EQ(view->timeLine()->text(), QStringLiteral("Everything's in."));
    EXPECT_FALSE(button(view, QStringLiteral("Cancel")));
    for (const StepRow *step : view->steps())
        EXPECT_EQ(step->state(), StepRow::State::done) << step->title().toStdString();
    key(view, Qt::Key_Return);
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));

    // Inside, the top bar's "Import" brings a loose folder in; Escape puts the sheet away.
    QTemporaryDir loose;
    // Sounds of their own: copies of memos already here would be left out as duplicates.
    ProgressionSpec bridge;
    bridge.key = KeySpec{2, false};
    bridge.repeats = 1;
    ProgressionSpec chorus;
    chorus.key = KeySpec{7, false};
    chorus.timbre = Timbre::Guitar;
    chorus.repeats = 1;
    ASSERT_TRUE(writeProgression(loose.filePath(QStringLiteral("Bridge idea.wav")), bridge));
    ASSERT_TRUE(writeProgression(loose.filePath(QStringLiteral("Chorus idea.wav")), chorus));
    const QMap<QString, QString> looseBefore = test::folderSnapshot(loose.path());
    ImportSheet::setPicker([&](bool, const QString &, const QString &) { return QStringList{loose.path()}; });
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("ImportSheet")); }));
    key(sheet(QStringLiteral("ImportSheet")), Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")); }));
    click(root()->topBar(), QStringLiteral("Import"));
    ASSERT_TRUE(test::eventually([&] { return sheet(QStringLiteral("ImportSheet")); }));
    click(sheet(QStringLiteral("ImportSheet")), QStringLiteral("A folder"));
    ASSERT_TRUE(test::eventually([&] { return button(sheet(QStringLiteral("ImportSheet")), QStringLiteral("Bring them in")); }, 10'000));
    click(sheet(QStringLiteral("ImportSheet")), QStringLiteral("Bring them in"));
    EXPECT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("ImportSheet")); }, 10'000));
    EXPECT_TRUE(test::eventually([&] { return app->songs().allMemos().size() == 9; }, 20'000))
        << "the two loose recordings joined the seven";
    ImportSheet::setPicker(nullptr);

    wiring.reset();
    EXPECT_EQ(test::folderSnapshot(loose.path()), looseBefore) << "nothing in the imported folder changed";
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"))
        .removeRecursively();
    EXPECT_EQ(test::folderSnapshot(memos.folder.path()), before) << "nothing in the Recordings folder changed";
}

// ---- The update check and feedback, from the app menu -------------------------------------

// Picks a command from the app menu at the top bar's end, by click.
void pickFromAppMenu(RootView *root, const QString &title)
{
    QTest::mouseClick(root->topBar()->appMenu(), Qt::LeftButton);
    BrandMenuController *menu = BrandMenuController::current();
    ASSERT_TRUE(menu) << "the app menu opens";
    const std::optional<int> index = menu->indexOfTitle(title, false);
    ASSERT_TRUE(index) << title.toStdString();
    const std::optional<QRectF> row = menu->rowFrame(*index, false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
    ASSERT_TRUE(test::eventually([] { return !BrandMenuController::current(); }, 2000));
}

TEST_F(MainRoad, CheckingForUpdatesAndSendingFeedbackFromTheMenu)
{
    test::LocalHttpsServer server;
    if (!server.start())
        GTEST_SKIP() << server.problem().toStdString();
    const MakerAddresses saved = MakerAddresses::shared();
    server.setHandler([](const QByteArray &) {
        return test::LocalHttpsServer::response(
            200, "OK", R"({"version":"99.0","build":1,"minimumOS":"14.0","url":"","notes":["Faster sorting."]})");
    });
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Not now"));
    waitForScreen(Screen::songs);
    // The launch check has answered already ("failed": this build names no web host).
    MakerAddresses::shared().webHost = server.authority();
    MakerAddresses::shared().feedbackAddress = QStringLiteral("hello@vellory.test");

    // Asked by hand: the answer comes up in its own window, and "Later" puts it away.
    const auto updatesWindow = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("updates") && w->isVisible())
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    pickFromAppMenu(root(), QStringLiteral("Check for updates…"));
    ASSERT_TRUE(test::eventually([&] { return updatesWindow() != nullptr; }, 10'000)) << "the update window shows";
    QWidget *updates = updatesWindow();
    EXPECT_TRUE(button(updates, QStringLiteral("A new Vellory is ready.")));
    click(updates, QStringLiteral("Later"));
    EXPECT_FALSE(updatesWindow());
    // The desktop hands the keyboard back to the main window (the offscreen one does not).
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

    // Feedback: the sheet offers the routes; copying the address fills the clipboard and
    // the sheet goes a moment later.
    QGuiApplication::clipboard()->clear();
    pickFromAppMenu(root(), QStringLiteral("Send feedback…"));
    QDialog *feedback = sheet(QStringLiteral("FeedbackSheet"));
    ASSERT_TRUE(feedback) << "the feedback sheet is up";
    EXPECT_TRUE(button(feedback, QStringLiteral("Send feedback.")));
    click(feedback, QStringLiteral("Copy address"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello@vellory.test"));
    clock.advance(900);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet(QStringLiteral("FeedbackSheet")));
    EXPECT_FALSE(app->showingFeedback());
    MakerAddresses::shared() = saved;
}

// ---- the Songs page -------------------------------------------------------------------------
// Home, then the "Songs" tab: the grid shows the songs the first sort made, the order menu
// changes their order (kept over a relaunch), and a card opens its song.
TEST_F(MainRoad, TheSongsTabShowsTheSortedSongsAsCardsThatOpenTheirSong)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));

    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    auto *page = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(page && page->isVisible()) << "the grid page, not a placeholder";
    const auto shownNames = [&] {
        QStringList names;
        for (SongCard *card : page->grid()->cardsInOrder())
            if (card->isVisible())
                names.append(card->shownName());
        return names;
    };
    QStringList sorted;
    for (const Song &song : app->songs().state().songs)
        sorted.append(song.name);
    ASSERT_FALSE(sorted.isEmpty());
    ASSERT_TRUE(test::eventually([&] { return shownNames().size() == sorted.size(); }));
    const QStringList shown = shownNames();
    EXPECT_EQ(QSet<QString>(shown.cbegin(), shown.cend()), QSet<QString>(sorted.cbegin(), sorted.cend()));
    const QList<QuietTile *> tiles = page->tiles();
    ASSERT_EQ(tiles.size(), 2) << "nothing was sorted while away";
    EXPECT_EQ(tiles[0]->accessibleName(), QStringLiteral("Loose ideas, %1. Ideas without a song yet.")
                                              .arg(app->songs().sidebarItems().last().count));
    EXPECT_EQ(tiles[1]->title(), QStringLiteral("Probably nothing"));

    // "A to Z" from the order menu puts the cards in name order.
    QTest::mouseClick(page->sortMenu(), Qt::LeftButton);
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> az = menu->indexOfTitle(QStringLiteral("A to Z"), false);
    ASSERT_TRUE(az);
    const std::optional<QRectF> row = menu->rowFrame(*az, false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
    QStringList byName = sorted;
    std::stable_sort(byName.begin(), byName.end(), nameComesFirst);
    ASSERT_TRUE(test::eventually([&] { return shownNames() == byName; })) << shownNames().join(", ").toStdString();

    // A click on a card opens its song's page.
    SongCard *first = page->grid()->cardsInOrder().value(0);
    ASSERT_TRUE(first);
    const QUuid opened = first->songID();
    QTest::mouseClick(first, Qt::LeftButton, {}, first->cardRect().center().toPoint());
    EXPECT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
    EXPECT_EQ(app->songs().selectedSongID(), opened);

    // The order stays over a relaunch.
    launch();
    waitForScreen(Screen::songs);
    EXPECT_EQ(app->songSort(), SongSort::name);
}


// ---- the song settings panel -------------------------------------------------------------------
// From the Songs grid, a card's right-click menu opens "Song settings…": the song's page comes
// up and the panel hangs from its gear. The gear stands where the song page will hold it.
// Return renames the song; Esc puts the name back.
TEST_F(MainRoad, SongSettingsFromACardsMenuRenameWithReturnAndKeepWithEsc)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    click(root()->topBar(), QStringLiteral("Songs"));
    auto *page = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(page && page->isVisible());
    ASSERT_TRUE(test::eventually([&] { return !page->grid()->cardsInOrder().isEmpty(); }));
    SongCard *card = page->grid()->cardsInOrder().first();
    const QUuid songID = card->songID();
    const QString before = app->songs().songName(songID);
    auto *gear = new SongSettingsButton(*app, songID, window());
    gear->resize(gear->sizeHint());
    gear->move(window()->width() / 2, 80);
    gear->show();

    QTest::mouseClick(card, Qt::RightButton, {}, card->cardRect().center().toPoint());
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    const std::optional<int> settings = menu->indexOfTitle(QStringLiteral("Song settings…"), false);
    ASSERT_TRUE(settings);
    const std::optional<QRectF> row = menu->rowFrame(*settings, false);
    ASSERT_TRUE(row);
    QWidget *panelWindow = menu->rootPanel();
    QTest::mouseClick(panelWindow, Qt::LeftButton, {}, panelWindow->mapFromGlobal(row->center().toPoint()));
    ASSERT_TRUE(test::eventually([&] { return gear->panel() && gear->panel()->isVisible(); }));
    EXPECT_TRUE(app->showingSongPage());
    EXPECT_EQ(app->songs().selectedSongID(), songID);

    SongNameField *field = gear->panel()->nameField();
    EXPECT_EQ(field->text(), before);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("  Porch Light "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(app->songs().songName(songID), QStringLiteral("Porch Light"));
    EXPECT_EQ(field->text(), QStringLiteral("Porch Light"));

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("Not this"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(app->songs().songName(songID), QStringLiteral("Porch Light")) << "Esc renames nothing";
    EXPECT_EQ(field->text(), QStringLiteral("Porch Light"));
    delete gear;
}

// ---- the Home page ----------------------------------------------------------------------------
// Inside, the user lands on Home: the greeting, the counts, the song to pick up with one of
// the sorted songs, the latest memos; "Open song" opens it, and "Pick another song" moves the
// card to another song.
TEST_F(MainRoad, HomeGreetsOffersASongToPickUpAndListsTheLatestMemos)
{
    resetHomeGreetingForTests();
    PickUpStore::shared().reset();
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));
    auto *home = qobject_cast<HomeView *>(root()->currentPage());
    ASSERT_TRUE(home) << "the Home page, not a placeholder";
    ASSERT_TRUE(test::eventually([&] { return home->pickUpCard() && home->pickUpCard()->isVisible(); }));

    PixelHeading *heading = home->greetingHeading();
    ASSERT_TRUE(heading && heading->isVisible());
    EXPECT_EQ(heading->text(), QStringLiteral("Here's everything you've made."));
    EXPECT_TRUE(home->statusLine().startsWith(QStringLiteral("6 memos \u00B7 "))) << home->statusLine().toStdString();
    QStringList sorted;
    for (const Song &song : app->songs().state().songs)
        sorted.append(song.name);
    PickUpCard *card = home->pickUpCard();
    EXPECT_TRUE(sorted.contains(card->shownName())) << card->shownName().toStdString();
    EXPECT_FALSE(home->latestRows().isEmpty());
    for (CompactMemoRow *row : home->latestRows())
        EXPECT_TRUE(row->isVisible());

    // "Open song" opens the song on the card.
    const QUuid offered = card->songID();
    click(card, QStringLiteral("Open song"));
    EXPECT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
    EXPECT_EQ(app->songs().selectedSongID(), offered);

    // Back on Home, "Pick another song" offers the other songs; choosing one moves the card.
    click(root()->topBar(), QStringLiteral("Home"));
    ASSERT_TRUE(test::eventually([&] { return home->isVisible() && home->pickUpCard()->isVisible(); }));
    QTest::mouseClick(home->pickUpCard()->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(test::eventually([] { return BrandMenuController::current() != nullptr; }));
    BrandMenuController *menu = BrandMenuController::current();
    QString other;
    for (const QString &name : sorted)
        if (name != home->pickUpCard()->shownName() && menu->indexOfTitle(name, false))
            other = name;
    ASSERT_FALSE(other.isEmpty()) << "the menu lists another song";
    EXPECT_TRUE(menu->indexOfTitle(QStringLiteral("See all songs"), false));
    const std::optional<QRectF> row = menu->rowFrame(*menu->indexOfTitle(other, false), false);
    ASSERT_TRUE(row);
    QWidget *panel = menu->rootPanel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->mapFromGlobal(row->center().toPoint()));
    EXPECT_TRUE(test::eventually([&] { return home->pickUpCard()->shownName() == other; }))
        << home->pickUpCard()->shownName().toStdString();
    PickUpStore::shared().reset();
}

} // namespace
} // namespace vellory::testing

// ---- Settings, the guide and the tour ---------------------------------------------------------
// Inside, Ctrl+, opens Settings on General; a switch flipped there holds over a relaunch and
// another page is picked from the sidebar. The Help menu opens the guide, whose search narrows
// the sections; "Take the tour" starts the tour, which Return steps and Esc ends.
#include "app/settings_window.h"
#include "ui/guide/guide_window.h"
#include "ui/settings/brand_toggle.h"
#include "ui/settings/settings_pages.h"
#include "ui/tour/tour_card.h"
#include "ui/tour/tour_state.h"

#include <QLabel>
#include <QLineEdit>

namespace vellory::testing {
namespace {

TEST_F(MainRoad, SettingsTheGuideAndTheTour)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);

    const auto shownSettings = [] { return qobject_cast<SettingsWindow *>(shownSettingsWindow()); };
    const auto openSettings = [&] {
        window()->activateWindow();
        QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
        return test::eventually([&] { return shownSettings() != nullptr; }, 5000);
    };
    ASSERT_TRUE(openSettings()) << "Ctrl+, opens Settings";
    SettingsWindow *settings = shownSettings();
    ASSERT_TRUE(settings->content()->findChild<GeneralSettings *>()) << "on General, not a placeholder";
    EXPECT_TRUE(settings->content()->rows().first()->selected());

    // "Chapters on long memos" is on; a click turns it off and stores it.
    auto *chapters = settings->findChild<BrandToggle *>(QStringLiteral("settings:chapters"));
    ASSERT_TRUE(chapters && chapters->isVisible());
    EXPECT_TRUE(chapters->isChecked());
    QTest::mouseClick(chapters, Qt::LeftButton);
    EXPECT_FALSE(chapters->isChecked());
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("chaptersOnLongMemos")));

    // The sidebar's Export row shows the Export page; its M4A choice is stored.
    click(settings, QStringLiteral("Export"));
    auto *exporting = settings->content()->findChild<ExportSettings *>();
    ASSERT_TRUE(exporting && exporting->isVisible());
    click(exporting, QStringLiteral("M4A (smaller)"));
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("exportFormat")), QStringLiteral("m4a"));
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(test::eventually([&] { return !shownSettings(); }));

    // Over a relaunch Settings opens where it was left, and the switch stays off.
    launch();
    waitForScreen(Screen::songs);
    ASSERT_TRUE(openSettings());
    settings = shownSettings();
    EXPECT_TRUE(settings->content()->findChild<ExportSettings *>()) << "the page left open";
    click(settings, QStringLiteral("General"));
    chapters = settings->findChild<BrandToggle *>(QStringLiteral("settings:chapters"));
    ASSERT_TRUE(chapters);
    EXPECT_FALSE(chapters->isChecked()) << "the switch held over the relaunch";
    settings->close();

    // The guide from the Help menu: the first section shows; a search narrows the list.
    pickFromAppMenu(root(), QStringLiteral("Vellory Guide"));
    GuideWindow *guide = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("guide") && w->isVisible())
                guide = w->findChild<GuideWindow *>();
        return guide != nullptr;
    }));
    ASSERT_FALSE(guide->rows().isEmpty()) << "the shipped guide is read";
    EXPECT_TRUE(guide->rows().first()->selected());
    QTest::keyClicks(guide->searchField(), QStringLiteral("good bit"));
    const auto listed = [&] {
        int n = 0;
        for (GuideSectionRow *row : guide->rows())
            n += row->isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_GT(listed(), 0);
    EXPECT_LT(listed(), guide->rows().size());
    QTest::keyClicks(guide->searchField(), QStringLiteral(" qqzz"));
    EXPECT_EQ(listed(), 0);
    EXPECT_TRUE(guide->page()->findChild<QWidget *>(QStringLiteral("guide:nothing")));
    QTest::keyClick(guide->searchField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(guide->searchField(), Qt::Key_Backspace);
    EXPECT_EQ(listed(), guide->rows().size()) << "a cleared search lists every section";
    guide->window()->close();

    // The tour from the Help menu; Return steps, Esc ends it as skipped.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_TRUE(test::eventually([&] { return !app->windowInFront() && !app->sheetAttached(); }, 3000))
        << "nothing covers the main window";
    // The menu bar's state catches up on the test's clock.
    clock.advance(200);
    QCoreApplication::processEvents();
    pickFromAppMenu(root(), QStringLiteral("Take the tour"));
    TourState &tour = TourState::shared();
    ASSERT_TRUE(tour.running());
    ASSERT_GE(tour.stops().size(), 2);
    ASSERT_TRUE(test::eventually([&] { return tour.shown(); }, 3000)) << "the card comes up";
    auto *card = root()->findChild<TourCard *>();
    ASSERT_TRUE(card && card->isVisible());
    EXPECT_EQ(card->headingLabel()->text(), tour.heading());
    const int before = tour.index();
    QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return tour.index() == before + 1 && tour.shown(); }, 3000));
    EXPECT_EQ(card->counter()->text(), QStringLiteral("%1 of %2").arg(before + 2).arg(tour.stops().size()));
    QTest::keyClick(window()->focusWidget() ? window()->focusWidget() : window(), Qt::Key_Escape);
    EXPECT_FALSE(tour.running());
    EXPECT_EQ(tour.lastEnd, QStringLiteral("skipped"));
}

} // namespace
} // namespace vellory::testing

// ---- playing a song from the Songs page: the playback bar and the playback keys ------------
#include "analysis/stems/stem_model.h"
#include "analysis/stems/stem_places.h"
#include "model/owned_player.h"
#include "platform/audio/audio_output.h"
#include "playback/player.h"
#include "ui/timeline/bar_controls.h"
#include "ui/timeline/playback_bar.h"

namespace vellory::testing {
namespace {

class MainRoadPlaying : public MainRoad
{
protected:
    // The app as main() builds it, with the real memo player sounding into an output that
    // no device pulls.
    void launchSounding()
    {
        wiring.reset();
        app.reset();
        auto listener = std::make_unique<InstantListener>();
        InstantListener *edge = listener.get();
        app = std::make_unique<AppModel>(running, Defaults::shared(), AppServices::standard(), std::move(listener));
        app->useOwnedPlayer(std::make_unique<audio::OfflineOutput>());
        edge->host = app.get();
        wiring = std::make_unique<AppWiring>(*app);
        window()->resize(1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        ASSERT_TRUE(test::eventually([&] { return app->screen() != Screen::starting; }, 20'000));
    }
    // Every memo split into voice and music (copies of its recording stand in for the stems).
    void giveEveryMemoStems()
    {
        for (const Memo &memo : app->songs().allMemos()) {
            QDir().mkpath(QFileInfo(stemVoiceURL(memo.id)).absolutePath());
            QFile::copy(memo.url, stemVoiceURL(memo.id));
            QFile::copy(memo.url, stemMusicURL(memo.id));
            StemRecord record;
            record.model = QString::fromLatin1(kStemModelID);
            record.seconds = memo.duration.value_or(0);
            app->listener().keptStems.insert(memo.id, record);
        }
    }
    Player &player() const { return static_cast<OwnedPlayer &>(app->player()).real(); }
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
};

TEST_F(MainRoadPlaying, ASongCardPlaysAndTheBarAndKeysDriveThePlayer)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launchSounding();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    giveEveryMemoStems();
    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));
    QWidget *bar = root()->layer(QStringLiteral("PlaybackBar"));
    ASSERT_TRUE(qobject_cast<PlaybackBar *>(bar)) << "the playback bar, not a placeholder";
    EXPECT_FALSE(bar->isVisible()) << "nothing is loaded yet";

    // Tab to a song card, then Space plays its best take.
    window()->activateWindow();
    for (int i = 0; i < 120 && !qobject_cast<SongCard *>(QApplication::focusWidget()); ++i)
        press(Qt::Key_Tab);
    auto *card = qobject_cast<SongCard *>(QApplication::focusWidget());
    ASSERT_TRUE(card) << "Tab reaches a song card";
    press(Qt::Key_Space);
    ASSERT_TRUE(test::eventually([&] { return app->playingMemo().has_value() && bar->isVisible(); }));
    EXPECT_TRUE(player().isPlaying());
    auto *playback = static_cast<PlaybackBar *>(bar);
    EXPECT_EQ(playback->playButton()->accessibleName(), QStringLiteral("Pause ") + app->playingMemo()->title);

    // Space pauses and resumes.
    press(Qt::Key_Space);
    EXPECT_TRUE(test::eventually([&] { return !player().isPlaying(); }));
    press(Qt::Key_Space);
    EXPECT_TRUE(test::eventually([&] { return player().isPlaying(); }));
    press(Qt::Key_Space);
    ASSERT_TRUE(test::eventually([&] { return !player().isPlaying(); }));

    // The arrows move the playhead by five seconds, never before the start.
    player().seek(0);
    press(Qt::Key_Right);
    EXPECT_NEAR(player().currentTime(), 5, 0.01);
    press(Qt::Key_Left);
    EXPECT_NEAR(player().currentTime(), 0, 0.01);
    press(Qt::Key_Left);
    EXPECT_NEAR(player().currentTime(), 0, 0.01);

    // The stem chips: "Voice only", then V on to the music, then "No voice" back to normal.
    ASSERT_TRUE(test::eventually([&] { return playback->stems() && playback->stems()->isVisible(); }))
        << "a memo with stems shows the chips";
    QTest::mouseClick(playback->stems()->voiceChip(), Qt::LeftButton);
    EXPECT_EQ(player().mode(), StemMode::voice);
    press(Qt::Key_V);
    EXPECT_EQ(player().mode(), StemMode::music);
    QTest::mouseClick(playback->stems()->musicChip(), Qt::LeftButton);
    EXPECT_EQ(player().mode(), StemMode::normal);

    // The bar's own play button plays, and its expand button opens the memo screen.
    QTest::mouseClick(playback->playButton(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return player().isPlaying(); }));
    QTest::mouseClick(playback->expandButton(), Qt::LeftButton);
    EXPECT_TRUE(test::eventually([&] { return app->showingBigPlayer() && !bar->isVisible(); }));
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return !app->showingBigPlayer() && bar->isVisible(); }));
}

// ---- The memo screen: one memo studied full-window ---------------------------------------------
// Until the memo lists open the screen by a double click, the nearest road a user has is the
// Songs page: a song card's Space plays its best take, which loads that memo. Opening it
// full-window is the one step not yet made by user input (openMemoScreenAsUser says where).
class MainRoadMemoScreen : public MainRoad
{
protected:
    // Up to the Songs page, then Space on the first card with a best take.
    void playABestTakeAsUser()
    {
        ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
        launch();
        giveAccess(memos.folder.path());
        waitForScreen(Screen::greeting);
        click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
        waitForScreen(Screen::sorting);
        ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
        click(root()->currentScreen(), QStringLiteral("Show me"));
        waitForScreen(Screen::songs);
        click(root()->topBar(), QStringLiteral("Songs"));
        auto *page = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(page);
        ASSERT_TRUE(test::eventually([&] { return !page->grid()->cardsInOrder().isEmpty(); }));
        for (SongCard *card : page->grid()->cardsInOrder()) {
            card->setFocus(Qt::TabFocusReason);
            QTest::keyClick(card, Qt::Key_Space);
            if (app->playingMemo())
                break;
        }
        ASSERT_TRUE(app->playingMemo()) << "a card's Space loads its best take";
    }
    BigPlayerView *openMemoScreenAsUser()
    {
        playABestTakeAsUser();
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        // The one step not made by user input: the memo lists' double click lands here.
        app->study().openMemoStudy(*app->playingMemo());
        QCoreApplication::processEvents();
        return qobject_cast<BigPlayerView *>(root()->layer(QStringLiteral("BigPlayerView")));
    }
    QWidget *marked(QWidget *in, const QString &mark) const
    {
        for (QWidget *w : in->findChildren<QWidget *>())
            if (w->isVisible() && w->property(filmMarkProperty()).toString() == mark)
                return w;
        return nullptr;
    }
};

TEST_F(MainRoadMemoScreen, StudyingAMemoFullWindowThenGoingBack)
{
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen) << "the memo screen, not a placeholder";
    ASSERT_TRUE(root()->memoScreenUp());
    ASSERT_TRUE(screen->isVisible());
    EXPECT_TRUE(marked(screen, QStringLiteral("memotitle:screen")));
    // The tabs, by clicks.
    for (const QString &tab : {QStringLiteral("Notes"), QStringLiteral("Snippets")}) {
        QWidget *button = marked(screen, QStringLiteral("memotab:") + tab);
        ASSERT_TRUE(button) << tab.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(memoTabName(screen->tabs()->shownTab()), tab);
    }
    // Play and pause with the play button.
    QWidget *play = marked(screen, QStringLiteral("memoscreen:play"));
    ASSERT_TRUE(play);
    const bool wasPlaying = app->player().playing;
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_NE(app->player().playing, wasPlaying);
    // A slider, by a click on its track and the arrow keys.
    QWidget *speed = marked(screen, QStringLiteral("slider:speed"));
    ASSERT_TRUE(speed);
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(speed->width() - 2, speed->height() / 2));
    EXPECT_FLOAT_EQ(app->player().sound.speed, 2.0f);
    QTest::keyClick(speed, Qt::Key_Left);
    QTest::keyClick(speed, Qt::Key_Left);
    EXPECT_FLOAT_EQ(app->player().sound.speed, 1.9f);
    EXPECT_TRUE(button(screen, QStringLiteral("Reset")) || marked(screen, QStringLiteral("slider:reset")));
    QTest::mouseClick(marked(screen, QStringLiteral("slider:reset")), Qt::LeftButton);
    EXPECT_TRUE(app->player().sound.isNeutral());
    // Esc goes back to the page behind.
    screen->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(screen, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(root()->memoScreenUp());
    EXPECT_FALSE(screen->isVisible());
    expectInsideOn(QStringLiteral("SongsPage"));
}


// ---- the All page ---------------------------------------------------------------------------
// Inside, Ctrl+5 opens the All tab: every memo as a card. Two Ctrl-clicks tick two memos,
// Ctrl+Backspace asks before taking them out, Return removes them, and the toast's Undo
// brings them back.
TEST_F(MainRoad, TheAllTabListsTheMemosTicksTwoRemovesThemAndUndoes)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);

    QTest::keyClick(window(), Qt::Key_5, Qt::ControlModifier);
    QCoreApplication::processEvents();
    expectInsideOn(QStringLiteral("AllPage"));
    auto *page = qobject_cast<AllMemosView *>(root()->currentPage());
    ASSERT_TRUE(page && page->isVisible()) << "the All page, not a placeholder";
    const int total = int(app->songs().allMemos().size());
    ASSERT_TRUE(test::eventually([&] { return page->list()->builtCards().size() == total; }));
    EXPECT_EQ(page->heading()->title(), QStringLiteral("All"));

    const QList<MemoCard *> cards = page->list()->builtCards();
    const QString first = cards[0]->memo().id;
    const QString second = cards[1]->memo().id;
    for (MemoCard *card : {cards[0], cards[1]})
        QTest::mouseClick(card, Qt::LeftButton, Qt::ControlModifier, QPoint(card->width() / 2, card->height() / 2 - 2));
    EXPECT_TRUE(app->ticking());
    EXPECT_EQ(app->songs().selectedMemoIDs(), (QSet<QString>{first, second}));
    QWidget *bar = root()->layer(QStringLiteral("SelectionBar"));
    ASSERT_TRUE(test::eventually([&] { return bar->isVisible(); }));
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("2 selected"));

    QTest::keyClick(page->list(), Qt::Key_Backspace, Qt::ControlModifier);
    QDialog *ask = nullptr;
    ASSERT_TRUE(test::eventually([&] { return (ask = sheet(QStringLiteral("RemoveConfirmSheet"))) != nullptr; }));
    auto *confirm = ask->findChild<RemoveConfirmSheet *>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), QStringLiteral("Remove 2 memos from Vellory?"));
    QTest::keyClick(confirm, Qt::Key_Return);
    ASSERT_TRUE(test::eventually([&] { return !sheet(QStringLiteral("RemoveConfirmSheet")); }));
    EXPECT_TRUE(app->songs().removedIDs().contains(first));
    ASSERT_TRUE(test::eventually([&] { return page->list()->builtCards().size() == total - 2; }));
    EXPECT_EQ(app->toast(), QStringLiteral("Removed 2 memos."));

    QWidget *toast = root()->layer(QStringLiteral("ToastView"));
    ASSERT_TRUE(test::eventually([&] { return toast->isVisible() && button(toast, QStringLiteral("Undo")); }));
    click(toast, QStringLiteral("Undo"));
    ASSERT_TRUE(test::eventually([&] { return page->list()->builtCards().size() == total; }));
    EXPECT_FALSE(app->songs().removedIDs().contains(first));
    EXPECT_FALSE(app->songs().removedIDs().contains(second));
}

} // namespace
} // namespace vellory::testing

// ---- a song's page ----------------------------------------------------------------------------
// Inside, the "Songs" tab, a click on a song card: the song's page fades in over the grid with
// its name, its memo count and its memos by part; the "Songs" pill and then Ctrl+[ go back.
#include "ui/memos/memo_list.h"
#include "ui/songpage/page_stack.h"
#include "ui/songpage/song_detail.h"

#include <QLabel>

namespace vellory::testing {
namespace {

class MainRoadSongPage : public MainRoad
{
protected:
    SongDetail *songPage() const { return qobject_cast<SongDetail *>(root()->currentPage()); }
    bool settledOn(QWidget *page) const
    {
        auto *stack = root()->findChild<PageStack *>();
        return stack && stack->layers().size() == 1 && stack->topPage() == page && page && page->isVisible();
    }
    void openFirstCard(QUuid *opened)
    {
        auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
        ASSERT_TRUE(grid);
        ASSERT_TRUE(test::eventually([&] { return !grid->grid()->cardsInOrder().isEmpty(); }));
        SongCard *card = grid->grid()->cardsInOrder().value(0);
        *opened = card->songID();
        QTest::mouseClick(card, Qt::LeftButton, {}, card->cardRect().center().toPoint());
        ASSERT_TRUE(test::eventually([&] { return songPage() && settledOn(songPage()); }))
            << "song page " << app->showingSongPage() << ", layers "
            << [&] {
                   std::string out;
                   auto *stack = root()->findChild<PageStack *>();
                   for (const PageStack::Layer &l : stack->layers())
                       out += std::to_string(l.id) + ":" + std::to_string(int(l.key.kind)) + (stack->revealed().contains(l.id) ? "r " : " ");
                   return out + " settled " + std::to_string(stack->settled());
               }() << ", shown "
            << (root()->currentPage() ? root()->currentPage()->objectName().toStdString() : "none");
    }
};

TEST_F(MainRoadSongPage, ASongCardOpensItsPageAndTheWayBackLeadsToTheGrid)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    click(root()->topBar(), QStringLiteral("Songs"));
    expectInsideOn(QStringLiteral("SongsPage"));

    QUuid opened;
    openFirstCard(&opened);
    SongDetail *page = songPage();
    EXPECT_EQ(page->shownSongID(), opened);
    EXPECT_EQ(page->band()->nameLabel()->text(), app->songs().songName(opened));
    EXPECT_TRUE(page->band()->nameLabel()->isVisible());
    const QList<Memo> songMemos = app->songs().memosOfSong(opened);
    ASSERT_FALSE(songMemos.isEmpty());
    EXPECT_EQ(page->band()->countLabel()->text(), SongHeadingBand::countText(songMemos.size()));
    // Every memo of the song stands in one of the page's sections.
    QStringList listed;
    for (const MemoSection &section : page->sections(songMemos))
        for (const Memo &memo : section.memos)
            listed.append(memo.id);
    EXPECT_EQ(listed.size(), songMemos.size());
    auto *list = qobject_cast<MemoList *>(page->memoList());
    ASSERT_TRUE(list) << "the memo list, not a stand-in";
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->allMemos().size(), songMemos.size());
    EXPECT_TRUE(test::eventually([&] { return !list->builtCards().isEmpty(); })) << "its memos show as cards";

    // The "Songs" pill goes back to the grid.
    click(page, QStringLiteral("Back to Songs"));
    ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage(); }));
    ASSERT_TRUE(test::eventually([&] { return settledOn(root()->currentPage()); }));
    expectInsideOn(QStringLiteral("SongsPage"));

    // And Ctrl+[ from the page does too.
    openFirstCard(&opened);
    QTest::keyClick(window(), Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_TRUE(test::eventually([&] { return !app->showingSongPage(); }));
    ASSERT_TRUE(test::eventually([&] { return settledOn(root()->currentPage()); }));
    expectInsideOn(QStringLiteral("SongsPage"));
}

// ---- the Connections and Sounds pages -------------------------------------------------------
// Inside, Ctrl+3 opens Connections and Ctrl+4 Sounds; each page's first-visit intro is
// answered with "Got it"; a connection card adds its memo to the song and the toast opens
// that song; a sound card opens All filtered to its label.
TEST_F(MainRoad, CtrlThreeAndFourOpenConnectionsAndSoundsWhoseCardsLeadOn)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    giveAccess(memos.folder.path());
    waitForScreen(Screen::greeting);
    click(onScreen<GreetingView>(), QStringLiteral("Sort them into songs"));
    waitForScreen(Screen::sorting);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentScreen(), QStringLiteral("Show me")); }, 20'000));
    click(root()->currentScreen(), QStringLiteral("Show me"));
    waitForScreen(Screen::songs);
    expectInsideOn(QStringLiteral("HomeView"));

    // The library as listening left it: a take that stayed loose and sounds like its song,
    // and sound labels on every memo.
    ASSERT_FALSE(app->songs().state().songs.isEmpty());
    const Song target = app->songs().state().songs.first();
    ASSERT_GE(target.memoIDs.size(), 2);
    app->moveMemo(target.memoIDs.last(), SongsModel::looseIdeasID());
    Connection found;
    found.kind = Connection::memoToSong;
    found.memoA = target.memoIDs.last();
    found.memoB = target.memoIDs.value(0);
    found.songB = target.id;
    found.reasons = {QStringLiteral("Same melody")};
    found.when = QStringLiteral("Recorded a day apart");
    found.id = Connection::makeID(found.kind, found.memoA, Connection::songKey(target.id));
    ConnectionsFile file = app->connectionsFile();
    file.connections = {found};
    app->setConnectionsFile(file);
    for (const Memo &m : app->songs().allMemos())
        app->listener().keptLabels.insert(m.id, {QStringLiteral("Guitar")});

    QTest::keyClick(window(), Qt::Key_3, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("ConnectionsPage"));
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), QStringLiteral("Got it")); }));
    EXPECT_TRUE(app->introUp());
    click(root()->currentPage(), QStringLiteral("Got it"));
    EXPECT_FALSE(app->introUp());
    const QString add = QStringLiteral("Add to ") + app->songs().songName(target.id);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), add); }))
        << add.toStdString() << " among " << app->connections().shownConnections().size() << " shown";
    click(root()->currentPage(), add);
    EXPECT_TRUE(app->songs().state().songs.first().memoIDs.contains(found.memoA));
    ASSERT_TRUE(test::eventually([&] { return button(root()->toastView(), QStringLiteral("Open song")); }));
    click(root()->toastView(), QStringLiteral("Open song"));
    EXPECT_TRUE(test::eventually([&] { return app->showingSongPage(); }));
    EXPECT_EQ(app->songs().selectedSongID(), target.id);

    QTest::keyClick(window(), Qt::Key_4, Qt::ControlModifier);
    expectInsideOn(QStringLiteral("SoundsPage"));
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), QStringLiteral("Got it")); }));
    QTest::keyClick(window(), Qt::Key_Return); // Return answers the intro as "Got it" does
    EXPECT_TRUE(test::eventually([&] { return !app->introUp(); }));
    int heard = 0;
    for (const LabelCount &row : app->labelCounts())
        if (row.label == QStringLiteral("Guitar"))
            heard = row.count;
    const QString guitar = QStringLiteral("Guitar, %1 memos").arg(heard);
    ASSERT_TRUE(test::eventually([&] { return button(root()->currentPage(), guitar); })) << guitar.toStdString();
    click(root()->currentPage(), guitar);
    expectInsideOn(QStringLiteral("AllPage"));
    EXPECT_EQ(app->activeFilters(), QSet<QString>{QStringLiteral("Guitar")});
}

} // namespace
} // namespace vellory::testing

// ---- snippets on a song's page ----------------------------------------------------------------
// On the memo screen a stretch dragged out on the timeline becomes a snippet with Shift+Ctrl+S;
// back on the Songs page the memo's song card opens its page, whose list ends with the
// "Snippets" shelf showing that snippet as a card.
#include "ui/shelves/snippet_shelf.h"
#include "ui/snippets/snippet_card.h"
#include "ui/timeline/memo_timeline.h"

namespace vellory::testing {
namespace {

TEST_F(MainRoadMemoScreen, ASnippetMadeOnTheMemoScreenShowsOnItsSongsShelf)
{
    BigPlayerView *screen = openMemoScreenAsUser();
    ASSERT_TRUE(screen);
    const Memo studied = *app->playingMemo();
    const std::optional<QUuid> holder = app->songAndPosition(studied.id).second;
    ASSERT_TRUE(holder) << "the best take belongs to its song";

    auto *timeline = screen->findChild<MemoTimeline *>();
    ASSERT_TRUE(timeline && timeline->isVisible());
    const TimelineLanes lanes = timeline->lanes();
    const int y = int(lanes.waveTop + lanes.wave / 2);
    QTest::mousePress(timeline, Qt::LeftButton, {}, QPoint(timeline->width() / 5, y));
    for (int x = timeline->width() / 5; x <= timeline->width() / 2; x += 10)
        QTest::mouseMove(timeline, QPoint(x, y));
    QTest::mouseRelease(timeline, Qt::LeftButton, {}, QPoint(timeline->width() / 2, y));
    ASSERT_TRUE(app->study().study().selection()) << "a stretch is selected";
    QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(app->study().snippetsForSong(*holder).size(), 1) << "Shift+Ctrl+S keeps it as a snippet";
    const QString name = app->study().snippetsForSong(*holder).first().name;

    screen->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(screen, Qt::Key_Escape);
    ASSERT_TRUE(test::eventually([&] { return !root()->memoScreenUp(); }));
    auto *grid = root()->currentPage()->findChild<SongsGridPage *>();
    ASSERT_TRUE(grid);
    SongCard *songCard = nullptr;
    for (SongCard *card : grid->grid()->cardsInOrder())
        if (card->songID() == *holder)
            songCard = card;
    ASSERT_TRUE(songCard);
    QTest::mouseClick(songCard, Qt::LeftButton, {}, songCard->cardRect().center().toPoint());
    ASSERT_TRUE(test::eventually([&] { return app->showingSongPage() && app->songs().selectedSongID() == holder; }));

    // The shelf ends the song's list: scrolled to by the wheel as a user would.
    SnippetShelf *shelf = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        shelf = root()->findChild<SnippetShelf *>();
        if (!shelf || !shelf->isVisible()) {
            for (auto *list : root()->findChildren<QAbstractScrollArea *>(QStringLiteral("MemoList")))
                if (list->isVisible()) {
                    QWheelEvent wheel(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -240),
                                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(list->viewport(), &wheel);
                }
            return false;
        }
        return true;
    }, 10'000)) << "the song page ends with its snippet shelf";
    EXPECT_EQ(shelf->songID(), *holder);
    ASSERT_EQ(shelf->cards().size(), 1);
    EXPECT_EQ(shelf->cards().first()->snippet().name, name);
    EXPECT_TRUE(shelf->cards().first()->isVisible());
    EXPECT_TRUE(shelf->playAllButton()->isVisible());
    EXPECT_EQ(shelf->cards().first()->accessibleName().left(8), QStringLiteral("Snippet "));
}

} // namespace
} // namespace vellory::testing
