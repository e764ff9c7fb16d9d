#include "app/app_wiring.h"
#include "model/notes/notes_model.h"

#include "app/event_hub.h"
#include "app/export_sheet_placing.h"
#include "app/guide_host.h"
#include "app/launch_starters.h"
#include "app/library_claim.h"
#include "app/main_window.h"
#include "app/page_guard.h"
#include "app/root_view.h"
#include "app/settings_window.h"
#include "app/top_bar/top_bar.h"
#include "app/window_registry.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/finish/finish_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/study/study_actions.h"
#include "platform/announce.h"
#include "platform/app_identity.h"
#include "platform/eval_clock.h"
#include "platform/exception_report.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "platform/ml/hub_models.h"
#include "platform/reveal_in_files.h"
#include "store/stray_saves.h"
#include "study/pick_to_finish.h"
#include "ui/connections/connections_intro.h"
#include "ui/design/environment/hover_gate.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/fonts.h"
#include "ui/export/export_folder_panel.h"
#include "ui/export/export_sheet.h"
#include "ui/memo/clipboard_counter.h"
#include "ui/guide/guide_doc.h"
#include "ui/guide/guide_window.h"
#include "ui/tour/tour_keys.h"
#include "ui/tour/tour_overlay.h"
#include "model/tour/tour_state.h"
#include "model/playing/playing_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "platform/work_pool.h"
#include "store/state_file.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QIcon>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <sys/stat.h>
#include <cstdio>

namespace vellory {

namespace {

// The tour the keys step: the wired model's (the hub keeps the first handler it is given).
QPointer<TourState> &wiredTour()
{
    static QPointer<TourState> tour;
    return tour;
}

qint64 &processStartMs()
{
    static qint64 start = QDateTime::currentMSecsSinceEpoch();
    return start;
}

// The "-firstPaintQuits YES" launch switch: print the time from process start to the main
// window's first painted frame, then quit (the launch benchmark reads it).
class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(QWidget *watched) : QObject(watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("first paint %lld ms\n", QDateTime::currentMSecsSinceEpoch() - processStartMs());
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

// Where this copy reads what it ships, and whether the guide and the speech model are there:
// the first thing to look at when an installed copy misses one.
void logResourcesRead()
{
    appLogger().log("Resources read from %{public}s", resourceFolder());
    appLogger().log("Guide: %{public}ld sections", long(GuideDoc::loaded().sections.size()));
    const QString speech = ml::chosenSpeechModel();
    if (const auto found = ml::findHubModel(speech))
        appLogger().log("Speech model %{public}s found in %{public}s (%{public}s)", speech, found->place, found->folder);
    else
        appLogger().log("Speech model %{public}s: no on-device English speech model on this computer", speech);
}

} // namespace

void AppWiring::nameApplication()
{
    QApplication::setApplicationName(appFolderName());
    QApplication::setOrganizationName(QString());
    QApplication::setApplicationDisplayName(QStringLiteral("Vellory"));
    QApplication::setDesktopFileName(bundleIdentifier());
    QApplication::setWindowIcon(appIcon());
}

QIcon AppWiring::appIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1.png").arg(size), QSize(size, size));
    return icon;
}

void AppWiring::prepareProcess()
{
    (void)processStartMs();
    setEvalClockStart(QDateTime::currentDateTimeUtc());
    // "-key value" switches on the command line override stored settings for this run.
    Defaults::shared().setLaunchArguments(QApplication::arguments());
    // Before any window: the first-visit intros may come back once.
    bringIntrosBackOnce(Defaults::shared(), isSelfCheckBuild());
    // A state file another program takes away meanwhile is written back.
    keepStateFilesWhole();
    prepareDataFolder();
    logResourcesRead();
    registerFonts();
    installExceptionReport();
    applyAppAppearance();
    // The developer tools and the self-check harness attach their runs before this.
    registerLaunchStarters();
}

void AppWiring::endProcess()
{
    workPool().waitForDone();
    keepStateFilesWritten();
    // The settings are written by a thread of their own: every change is in the file.
    Defaults::shared().flush();
}

AppWiring::AppWiring(AppModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    // Snippets are copied and pasted through the desktop clipboard, whose changes it counts.
    auto *clipboard = new ClipboardCounter(this);
    m_model.study().pasteboard.writeText = [clipboard = QPointer<ClipboardCounter>(clipboard)](const QString &text) {
        if (clipboard)
            clipboard->writeText(text);
    };
    m_model.study().pasteboard.changeCount = [clipboard = QPointer<ClipboardCounter>(clipboard)]() -> qint64 {
        return clipboard ? clipboard->changeCount() : 0;
    };
    // No real hover takes effect during a film, a capture, behind a modal window or over
    // covered pages.
    installHoverGate(m_model);
    // Pick to finish waits while a page, a menu or an intro covers the window or the tour runs;
    // the memo screen's hints wait for the tour too.
    TourState *tour = &m_model.tour();
    m_model.finish().setWindows(this);
    m_model.study().hints().setTourRunning([tour] { return tour->running(); });
    // The memo screen's actions do nothing while something covers the window.
    m_model.study().inputBlocked = [this] { return inputBlocked(); };
    // Songs the tour opens or plays are not the user's work: the pick-up choice ignores them.
    m_model.finish().pickUpStore().setTourRunning([tour] { return tour->running(); });
    tour->setWindow(this);
    wiredTour() = tour;
    // Return, Shift+Return and Esc step and end the tour in the main window.
    EventHub::shared().install(QStringLiteral("tour"), [](QObject *watched, QEvent *event) {
        TourState *tour = wiredTour();
        return tour && handleTourKey(*tour, watched, event);
    });
    // "Show in Files" with no program to open folders says where the thing is instead.
    setRevealFailureHandler([model = &m_model](const QString &path) {
        QString shown = QDir::toNativeSeparators(path);
        const QString home = QDir::toNativeSeparators(QDir::homePath());
        if (shown.startsWith(home + QLatin1Char('/')))
            shown = QLatin1Char('~') + shown.mid(home.size());
        model->cornerCards().showToast(QStringLiteral("Nothing here could open a file manager. It's in ") + shown +
                                           QLatin1Char('.'),
                                       8);
    });
    // A folder panel that closes takes its typing's completion list with it: the list is a
    // window of its own and would otherwise stay over the app until the next click.
    EventHub::shared().install(QStringLiteral("panel completion"), [](QObject *watched, QEvent *event) {
        if (event->type() == QEvent::Hide)
            if (auto *panel = qobject_cast<QFileDialog *>(watched))
                for (QCompleter *completer : panel->findChildren<QCompleter *>())
                    if (completer->popup() && completer->popup()->isVisible())
                        completer->popup()->hide();
        return false;
    });
    // The end of a watched build calls the user back when the app is behind other windows.
    m_model.firstRun().setWindows(this);
    // The Recently Deleted warning waits while the Settings window is the key one, and over a
    // running tour, whose keys its sheet would hold.
    m_model.recentlyDeleted().setWarningWindows(this);
    // Announcements reach screen readers as an alert on the main window.
    setAnnouncementRaiser([self = QPointer<AppWiring>(this)](const QString &text) {
        // Announcements may come from any thread; the alert is raised on the main one.
        QMetaObject::invokeMethod(qApp, [self, text] {
            if (!self || !self->m_main)
                return;
            self->m_main->setAccessibleDescription(text);
            QAccessibleEvent alert(self->m_main.data(), QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        });
    });
    qApp->installEventFilter(this);

    auto &windows = WindowRegistry::shared();
    // Which window the user last had in front, for a later start to bring them back in order;
    // the window manager's stacking is not ours to read.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [](QWindow *focused) {
        if (!focused)
            return;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->windowHandle() == focused)
                WindowRegistry::shared().noteInFront(window);
    });
    AppModel *shown = &m_model;
    windows.declare(QStringLiteral("main"), [shown] { return new MainWindow(shown); });
    windows.declare(QStringLiteral("settings"), [shown] { return new SettingsWindow(shown); });
    windows.declare(QStringLiteral("guide"), [] { return new GuideHost; });
    m_main = windows.open(QStringLiteral("main"));
    QWidget *main = m_main;
    // The guided tour draws over the main window's root view.
    new TourOverlay(m_model, mainWindow()->rootView());
    // The export's folder panel opens over the main window.
    Exporter *exporter = &m_model.playing().songExporter();
    exporter->chooseFolder = [main = QPointer<QWidget>(main), exporter](const QString &start) {
        return chooseExportFolder(main, start, exportPanelTitle(exporter->asking()));
    };
    // The export sheet comes up over the main window when the export command runs.
    new ExportSheetPlacing(m_model, main);
    if (Defaults::shared().boolValue(QStringLiteral("firstPaintQuits")))
        new FirstPaintProbe(mainWindow()->rootView()->topBar());
}

AppWiring::~AppWiring()
{
    qApp->removeEventFilter(this);
    WindowRegistry &windows = WindowRegistry::shared();
    for (const char *id : {"guide", "settings", "main"})
        delete windows.window(QString::fromLatin1(id));
    windows.reset();
    m_model.tour().end(false);
    m_model.finish().setWindows(nullptr);
    m_model.study().hints().setTourRunning(nullptr);
    m_model.finish().pickUpStore().setTourRunning(nullptr);
    m_model.tour().setWindow(nullptr);
    wiredTour() = nullptr;
    setRevealFailureHandler(nullptr);
    m_model.firstRun().setWindows(nullptr);
    m_model.recentlyDeleted().setWarningWindows(nullptr);
    setAnnouncementRaiser(nullptr);
    m_model.study().pasteboard.writeText = nullptr;
    m_model.study().pasteboard.changeCount = nullptr;
    m_model.study().inputBlocked = nullptr;
    m_model.playing().songExporter().chooseFolder = nullptr;
}

MainWindow *AppWiring::mainWindow() const { return static_cast<MainWindow *>(m_main.data()); }

void AppWiring::answerHandovers(LibraryClaim &claim)
{
    claim.onHandover([self = QPointer<AppWiring>(this)] {
        if (!self || !self->m_main)
            return;
        WindowRegistry::shared().bringAllForward();
    });
}

bool AppWiring::inputBlocked() const { return vellory::inputBlocked(m_model); }

bool AppWiring::tourRunning() const { return m_model.tour().running(); }

// With every window hidden nothing of the app is in front, whatever the platform reports.
bool AppWiring::applicationActive() const
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWindow *w) { return w->isVisible(); });
}

void AppWiring::requestAttention()
{
    if (m_main)
        QApplication::alert(m_main);
}

void AppWiring::closeWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->close();
}

bool AppWiring::settingsWindowIsKey() const
{
    const QWidget *key = QApplication::activeWindow();
    return key && key->isVisible() && key->objectName().contains(QLatin1String("settings"), Qt::CaseInsensitive);
}

QWidget *AppWiring::mainWidget() const { return m_main; }

bool AppWiring::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
        m_model.notes().flushNotes(false, watched->objectName());
    return false;
}

} // namespace vellory
