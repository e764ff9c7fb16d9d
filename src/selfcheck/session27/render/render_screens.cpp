/*
 * Builds the table of screens that run walks, each row holding one coroutine that brings a screen
 * up and one that takes it away. Rows come from two makers: shotScreen borrows the steps of a
 * named dev shot, and stepScreen takes steps written here. Several steps work through state that
 * outlives them, such as the stored flags, the import sheet's picker, the scan pause and the
 * shared update window. Their tear-downs reset it, so a set-up must be followed by its own
 * tear-down before the next row starts.
 */
#include "selfcheck/session27/render/render_screens.h"

#include "app/window_registry.h"
#include "devtools/devmode/dev_shots.h"
#include "devtools/devmode/shot_setups.h"
#include "model/app_model.h"
#include "model/import/import_model.h"
#include "model/import/import_scan.h"
#include "model/navigation/navigation_model.h"
#include "model/updates/update_rules.h"
#include "platform/defaults.h"
#include "platform/maker_addresses.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session22/popups_check.h"
#include "songs/songs_model.h"
#include "ui/import/import_sheet.h"
#include "ui/updates/update_window.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>

namespace vellory::Session27Render {
namespace {

std::optional<DevShots::Shot> findDevShot(const QString &name)
{
    for (const DevShots::Shot &shot : DevShots::shots())
        if (shot.name == name)
            return shot;
    return std::nullopt;
}

// A name that no dev shot has, or a shot without this step, does nothing and reports nothing; the
// picture then shows whatever was already up.
QCoro::Task<> shotSetUp(AppModel &app, QString name)
{
    if (const std::optional<DevShots::Shot> shot = findDevShot(name); shot && shot->setUp)
        shot->setUp(app);
    co_return;
}

QCoro::Task<> shotTearDown(AppModel &app, QString name)
{
    if (const std::optional<DevShots::Shot> shot = findDevShot(name); shot && shot->tearDown)
        shot->tearDown(app);
    co_return;
}

// vellory::Screen is the app's own screen value; plain Screen in this namespace is a row of the
// table.
QCoro::Task<> showScreen(AppModel &app, vellory::Screen screen)
{
    app.setScreen(screen);
    co_return;
}

QCoro::Task<> showTab(AppModel &app, AppTab tab)
{
    app.setDetail(std::nullopt);
    app.navigation().showTab(tab);
    co_return;
}

// When there is no song to open, the Songs tab itself is left up for the picture.
QCoro::Task<> openSongOf(AppModel &app, bool biggest)
{
    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::songs);
    const std::optional<QUuid> song = biggest ? biggestSongID(app) : fewestMemosSong(app.songs().state().songs);
    if (song)
        app.openSong(*song, true);
    co_return;
}

QCoro::Task<> backFromSong(AppModel &app)
{
    app.backFromSongPage();
    co_return;
}

QCoro::Task<> showImport(AppModel &app, bool missingDrive)
{
    if (missingDrive)
        ImportSheet::setStartMissing(CloudService{CloudService::googleDrive});
    app.importModel().setShowingImport(true);
    co_return;
}

QCoro::Task<> closeImport(AppModel &app, bool missingDrive)
{
    app.importModel().setShowingImport(false);
    if (missingDrive)
        ImportSheet::setStartMissing(std::nullopt);
    co_return;
}

// Starts the search by a click on the sheet. The fixture, the scan pause and the picker must be in
// place before that click, since the picker answers with the fixture folder in place of a chosen
// one; an empty folder name gives an empty list.
QCoro::Task<> showSearchingImport(AppModel &app)
{
    const QString folder = makeLookingFixture();
    setImportScanPause(400);
    ImportSheet::setPicker([folder](bool, const QString &, const QString &) {
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    });
    app.importModel().setShowingImport(true);
    co_await pause(1200);
    // Looked up only after the pause, when the sheet has had time to come up. If the sheet or its
    // tile is not found, nothing is clicked and the row still goes on to its picture.
    const QPointer<QWidget> sheet = attachedSheet(mainWindowForTests());
    const std::optional<QRectF> tile = markFrame(QStringLiteral("import:tile:1"));
    if (sheet && tile)
        co_await click(framePoint(*tile, 0.5, 0.5, sheet), sheet);
}

QCoro::Task<> closeSearchingImport(AppModel &app)
{
    app.importModel().setShowingImport(false);
    ImportSheet::setPicker({});
    setImportScanPause(std::nullopt);
    co_return;
}

QCoro::Task<> showMadeUpRelease(AppModel &)
{
    LatestRelease release;
    release.version = QStringLiteral("9.9");
    release.build = 99;
    release.minimumOS = QStringLiteral("14.0");
    // The maker's download server when this build names one; none otherwise.
    const QString host = MakerAddresses::shared().downloadHost;
    if (!host.isEmpty())
        release.url = QStringLiteral("https://") + host + QStringLiteral("/Vellory.tar.gz");
    release.notes = {QStringLiteral("A bigger interface on big screens."),
                     QStringLiteral("Skip a memo, or cancel, while your library builds."), QStringLiteral("Fixes.")};
    showUpdateWindow(release, true);
    co_return;
}

QCoro::Task<> closeUpdateWindow(AppModel &)
{
    if (QPointer<QWidget> &window = updateWindow(); window) {
        // close() may leave the widget alive, so the shared pointer is emptied too; pictureBase
        // then finds no update window.
        window->close();
        window = nullptr;
    }
    co_return;
}

// Starts on another tab so that the move to the second is a real change of tab, with the flag
// already false when it happens. For popup-sounds the order is the connections tab,
// soundsIntroSeen to false, then the heard tab.
QCoro::Task<> showPopUp(AppModel &app, AppTab first, QString setting, AppTab second)
{
    app.navigation().showTab(first);
    co_await pause(450);
    Defaults::shared().setValue(setting, false);
    app.navigation().showTab(second);
}

// The flag goes back to true, the value run gave it, so the same tab is pictured without its
// pop-up in the next theme.
QCoro::Task<> closePopUp(AppModel &app, QString setting)
{
    Defaults::shared().setValue(setting, true);
    app.navigation().showTab(AppTab::home);
    co_await pause(400);
}

using Step = std::function<QCoro::Task<>(AppModel &)>;

// The lambdas hold their own copy of the shot's name and only call a coroutine that takes it by
// value, so a running step never reads from the lambda.
Screen shotScreen(const char *name, double settle, const char *shot, const char *of = "main")
{
    const QString shotName = QString::fromLatin1(shot);
    return {QString::fromLatin1(name), settle, QString::fromLatin1(of),
            [shotName](AppModel &app) { return shotSetUp(app, shotName); },
            [shotName](AppModel &app) { return shotTearDown(app, shotName); }};
}

Screen stepScreen(const char *name, double settle, Step setUp, Step tearDown, const char *of = "main")
{
    return {QString::fromLatin1(name), settle, QString::fromLatin1(of), std::move(setUp), std::move(tearDown)};
}

// run calls tearDown without testing it, and calling an empty std::function throws, so a row with
// nothing to undo still needs this.
QCoro::Task<> nothingToUndo(AppModel &) { co_return; }

} // namespace

std::optional<QUuid> fewestMemosSong(const QList<Song> &songs)
{
    std::optional<QUuid> chosen;
    qsizetype fewest = 0;
    // The strict comparison keeps the earlier song on a tie: memo counts of 3, 1, 1 choose the
    // second song.
    for (const Song &song : songs)
        if (!chosen || song.memoIDs.size() < fewest) {
            chosen = song.id;
            fewest = song.memoIDs.size();
        }
    return chosen;
}

QString makeLookingFixture()
{
    const QString root = privateTempRoot();
    if (root.isEmpty())
        return {};
    const QString outer = QDir(root).filePath(QStringLiteral("s27-render-looking"));
    const QString folder = QDir(outer).filePath(QStringLiteral("Phone backup"));
    // The private folder is ours alone; a link inside it is still never written through.
    for (const QString &path : {outer, folder})
        if (QFileInfo(path).isSymLink())
            return {};
    QDir().mkpath(folder);
    for (int n = 1; n <= 30; ++n) {
        const QString path = QDir(folder).filePath(QStringLiteral("take %1.m4a").arg(n));
        if (QFileInfo(path).isSymLink())
            continue;
        // Each call replaces the files whole, so leftovers of an earlier call do not matter. A
        // file that cannot be written is skipped, and the folder is given back all the same.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1)
            file.commit();
    }
    return folder;
}

// A row's name is what devRenderOnly matches and also the start of the picture's file name, so
// renaming a row changes both. The rows run in this order on one app, each starting from the state
// the last tear-down left.
QList<Screen> screens()
{
    const QString soundsSeen = QStringLiteral("soundsIntroSeen");
    const QString bannerHidden = QStringLiteral("connectionsBannerHidden");
    return {
        stepScreen("firstrun-welcome", 1.6, [](AppModel &app) { return showScreen(app, vellory::Screen::welcome); },
                   [](AppModel &app) { return showScreen(app, vellory::Screen::songs); }),
        stepScreen("firstrun-greeting", 1.6, [](AppModel &app) { return showScreen(app, vellory::Screen::greeting); },
                   [](AppModel &app) { return showScreen(app, vellory::Screen::songs); }),
        shotScreen("building", 2.0, "building"),
        shotScreen("home", 2.0, "home"),
        shotScreen("songs", 2.5, "songs"),
        stepScreen("song-13", 2.0, [](AppModel &app) { return openSongOf(app, true); }, backFromSong),
        stepScreen("song-1", 2.0, [](AppModel &app) { return openSongOf(app, false); }, backFromSong),
        shotScreen("memo", 2.5, "bigPlayer"),
        shotScreen("connections", 2.5, "connectionsTab"),
        stepScreen("sounds", 2.0, [](AppModel &app) { return showTab(app, AppTab::heard); }, nothingToUndo),
        stepScreen("all", 2.0, [](AppModel &app) { return showTab(app, AppTab::all); },
                   [](AppModel &app) { return showTab(app, AppTab::home); }),
        shotScreen("settings", 2.2, "settingsGeneral", "settings"),
        stepScreen("import", 2.0, [](AppModel &app) { return showImport(app, false); },
                   [](AppModel &app) { return closeImport(app, false); }),
        stepScreen("import-cloud", 2.0, [](AppModel &app) { return showImport(app, true); },
                   [](AppModel &app) { return closeImport(app, true); }),
        stepScreen("import-looking", 2.4, showSearchingImport, closeSearchingImport),
        stepScreen("update", 1.5, showMadeUpRelease, closeUpdateWindow, "updates"),
        shotScreen("menu", 2.8, "brandMenu"),
        stepScreen("popup-sounds", 1.6,
                   [soundsSeen](AppModel &app) { return showPopUp(app, AppTab::connections, soundsSeen, AppTab::heard); },
                   [soundsSeen](AppModel &app) { return closePopUp(app, soundsSeen); }),
        stepScreen("popup-connections", 1.6,
                   [bannerHidden](AppModel &app) {
                       return showPopUp(app, AppTab::heard, bannerHidden, AppTab::connections);
                   },
                   [bannerHidden](AppModel &app) { return closePopUp(app, bannerHidden); }),
    };
}

} // namespace vellory::Session27Render
