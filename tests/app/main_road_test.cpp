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
#include "ui/songs/songs_grid_page.h"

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
