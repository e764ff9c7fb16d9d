/*
 * Opens the app's questions and a memo's menu in the light and then the dark appearance, and
 * checks that each question is the app's own sheet and that Esc changes nothing. checkPopups
 * drives the model, the keys and the clicks, while the small functions above it read what is on
 * screen. Within a pass the stages share one saved sorting state, so each has to leave the songs
 * as it found them or later comparisons fail. A failed check is noted and the walk goes on; a lost
 * model or main window stops it. The stored appearance is put back after both passes.
 */
#include "selfcheck/session22/popups_check.h"

#include "app/settings_window.h"
#include "app/sheet_window.h"
#include "app/window_registry.h"
#include "devtools/diagnostics/response_test.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/windows.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/appearance.h"
#include "ui/design/tokens/appearance_choice.h"
#include "ui/menus/brand_menu_controller.h"

#include <QApplication>
#include <QErrorMessage>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScrollArea>
#include <QWindow>
#include <cmath>

namespace vellory {
namespace {

// The page may be taller than the window: its button is scrolled into view before it is pressed,
// as a user would.
std::optional<QPointF> settingsMarkInView(QWidget *settings, const QString &mark)
{
    if (!settings)
        return std::nullopt;
    auto *area = settings->findChild<QScrollArea *>(QStringLiteral("SettingsPageArea"));
    // Both must exist for a scroll; otherwise the mark is looked up where it stands. The 24 is the
    // vertical margin kept around the button.
    if (QWidget *target = settings->findChild<QWidget *>(mark); area && target)
        area->ensureWidgetVisible(target, 0, 24);
    return markPoint(mark, settings);
}

const QString kPopupsPageKey = QStringLiteral("settingsPage");
const QString kTestSongName = QStringLiteral("Session 22 test name");
constexpr quint16 kEscCode = 53;
constexpr quint16 kReturnCode = 36;

void pressToPopupSheet(quint16 code, const QString &characters, const QWidget *window)
{
    // No sheet: to whichever window is active, as a key with no target window goes.
    postKeyPress(code, characters, attachedSheet(window));
}

QStringList popupsMemoTitles(const SongsModel &songs)
{
    // Titles come in the order of allMemos, so comparing two lists catches a changed title, a
    // missing memo or a new order.
    QStringList titles;
    for (const Memo &memo : songs.allMemos())
        titles << memo.title;
    return titles;
}

bool popupsSongNamed(const SortState &state, const QString &name)
{
    return std::any_of(state.songs.cbegin(), state.songs.cend(), [&](const Song &s) { return s.name == name; });
}

} // namespace

QWidget *attachedSheet(const QWidget *window)
{
    if (!window)
        return nullptr;
    // Sheets are searched among the window's descendants, and hidden ones are passed over, so a
    // closed sheet object that still exists is not taken for an open one.
    for (SheetWindow *sheet : window->findChildren<SheetWindow *>())
        if (sheet->isVisible())
            return sheet;
    return nullptr;
}

QStringList visibleAlertWindows()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        // The casts also match subclasses, while the name recorded is the object's actual class.
        if (qobject_cast<QMessageBox *>(w) || qobject_cast<QFileDialog *>(w) || qobject_cast<QInputDialog *>(w) ||
            qobject_cast<QErrorMessage *>(w) || qobject_cast<QProgressDialog *>(w))
            names << QString::fromLatin1(w->metaObject()->className());
    }
    return names;
}

bool isAppQuestionSheet(std::optional<double> sheetWidth, const QStringList &alerts)
{
    // Three things must hold: a sheet is there, its width is within 1 of 420, and the list of
    // visible stock dialogs is empty, whichever window they belong to. A width of 419.5 passes and
    // 421 fails, since the difference must be below 1.
    return sheetWidth && std::abs(*sheetWidth - 420) < 1 && alerts.isEmpty();
}

bool showsAppQuestionSheet(const QWidget *window)
{
    const QWidget *sheet = attachedSheet(window);
    return isAppQuestionSheet(sheet ? std::optional<double>(sheet->width()) : std::nullopt, visibleAlertWindows());
}

QStringList redRowTitles(const BrandMenuItems &items)
{
    QStringList titles;
    for (const BrandMenuItem &item : items)
        if (item.destructive)
            titles << item.title;
    return titles;
}

QCoro::Task<bool> checkPopups(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    // Read before the first change, which may overwrite the stored choice.
    const AppearanceChoice savedAppearance = storedAppearanceChoice();
    resizeMainWindow(1280, 820);
    co_await floatToFront(window);
    Session24Tests::Checks checks;
    changeAppearance(AppearanceChoice::light);
    co_await pause(500);

    // Light is already set on entry and dark is set at the end of the first pass, so each pass
    // runs in the appearance its name gives.
    for (const bool light : {true, false}) {
        if (!app || !window)
            co_return false;
        const QString name = light ? QStringLiteral("light") : QStringLiteral("dark");
        const auto claim = [&name](const char *text) { return name + QStringLiteral(": ") + QString::fromUtf8(text); };
        SongsModel &songs = app->songs();

        app->navigation().showTab(AppTab::songs);
        co_await pause(700);
        // A copy taken before the question opens; the Esc, undo and Settings checks of this pass
        // all compare against it.
        const SortState savedState = songs.state();
        app->arrivals().setConfirmingResort(true);
        co_await pause(1000);
        checks.note(claim("Songs' question is the app's sheet"), showsAppQuestionSheet(window));
        saveSnapshot(QStringLiteral("s22-resort-songs-") + name, false);
        pressToPopupSheet(kEscCode, QStringLiteral("\x1b"), window);
        co_await pause(900);
        if (!app || !window)
            co_return false;
        checks.note(claim("Esc cancels it and nothing is sorted"),
                    !attachedSheet(window) && !app->arrivals().confirmingResort() && songs.state() == savedState);

        // Runs in the light pass only, and needs a song to rename; with no songs no Return check
        // is noted.
        if (light && !songs.state().songs.isEmpty()) {
            const Song first = songs.state().songs.first();
            // The test name acts as a marker: a new sort is expected to replace the songs' names,
            // so its absence shows that Return really ran the sort. If Return did nothing, the
            // name would still be there.
            songs.renameSong(first.id, kTestSongName);
            app->arrivals().setConfirmingResort(true);
            co_await pause(1000);
            pressToPopupSheet(kReturnCode, QStringLiteral("\r"), window);
            co_await pause(1200);
            if (!app || !window)
                co_return false;
            checks.note(QStringLiteral("Return sorts again"), !popupsSongNamed(songs.state(), kTestSongName) &&
                                                                  !attachedSheet(window) && !app->arrivals().confirmingResort());
            // Undone newest first: the sort, then the rename. The comparison with savedState
            // expects each to be one undo step.
            songs.undo();
            songs.undo();
            co_await pause(600);
            const QList<Song> &now = songs.state().songs;
            const bool firstBack = std::any_of(now.cbegin(), now.cend(),
                                               [&](const Song &s) { return s.id == first.id && s.name == first.name; });
            checks.note(QStringLiteral("and two undos put everything back"), songs.state() == savedState && firstBack);
        }

        // The main window was floated to the front above, so it goes back to its normal level
        // before the settings window has to be on top.
        windowLevelNormal(window);
        // Written before the window is shown, so that it starts on the page holding the button
        // looked for below.
        Defaults::shared().setValue(kPopupsPageKey, QStringLiteral("general"));
        showSettingsWindow();
        co_await pause(1200);
        if (QWidget *settings = settingsWindow()) {
            settings->raise();
            settings->activateWindow();
        }
        co_await pause(300);

        // Asked for again after the waits, and kept guarded, since the click and Esc below wait as
        // well. A missing window or button fails its check without ending the walk.
        QPointer<QWidget> settings = settingsWindow();
        std::optional<QPointF> resort = settingsMarkInView(settings, QStringLiteral("settings:resort"));
        if (settings && resort) {
            co_await click(windowPointFromWidgetPoint(settings, *resort), settings);
            co_await pause(1000);
            checks.note(claim("Settings' question is the app's sheet"), showsAppQuestionSheet(settings));
            saveSnapshot(QStringLiteral("s22-resort-settings-") + name, true);
            pressToPopupSheet(kEscCode, QStringLiteral("\x1b"), settings);
            co_await pause(900);
            if (!app)
                co_return false;
            checks.note(claim("Esc cancels it"), settings && !attachedSheet(settings) && app->songs().state() == savedState);
        } else {
            checks.note(claim("Settings' button found"), false);
        }

        Defaults::shared().setValue(kPopupsPageKey, QStringLiteral("names"));
        co_await pause(1200);
        if (!app)
            co_return false;
        settings = settingsWindow();
        std::optional<QPointF> rename = settingsMarkInView(settings, QStringLiteral("settings:rename"));
        if (settings && rename) {
            // Taken before the click, so that the comparison after Esc would also show a memo
            // renamed as soon as the question opened.
            const QStringList titlesBefore = popupsMemoTitles(app->songs());
            co_await click(windowPointFromWidgetPoint(settings, *rename), settings);
            co_await pause(1000);
            checks.note(claim("Names' question is the app's sheet"), showsAppQuestionSheet(settings));
            saveSnapshot(QStringLiteral("s22-rename-") + name, true);
            pressToPopupSheet(kEscCode, QStringLiteral("\x1b"), settings);
            co_await pause(900);
            if (!app)
                co_return false;
            checks.note(claim("Esc cancels it and nothing is renamed"),
                        settings && !attachedSheet(settings) && popupsMemoTitles(app->songs()) == titlesBefore);
        } else {
            checks.note(claim("Names' button found"), false);
        }

        if (QPointer<QWidget> about = settingsWindow()) {
            Defaults::shared().setValue(kPopupsPageKey, QStringLiteral("about"));
            co_await pause(1000);
            saveSnapshot(QStringLiteral("s22-about-") + name, true);
            Defaults::shared().setValue(kPopupsPageKey, QStringLiteral("general"));
            if (about)
                about->close();
            co_await pause(600);
        }
        co_await floatToFront(window);
        if (!app || !window)
            co_return false;

        app->navigation().showTab(AppTab::all);
        co_await pause(900);
        QPointer<BrandMenuController> menu = co_await openMemoRowMenu(1, window);
        if (!menu) {
            checks.note(claim("the menu opened"), false);
        } else {
            co_await pause(500);
            if (menu) {
                // The whole list is compared, so a second red row, none at all or another title
                // fails just the same.
                const QStringList red = redRowTitles(menu->rootItems());
                checks.note(claim("the menu has one red row, Remove"), red == QStringList{QStringLiteral("Remove from Vellory")});
                // Clears the highlight, so the first picture shows the red row at rest and the one
                // below shows it highlighted.
                menu->setRootHighlight(std::nullopt);
                co_await pause(300);
                saveSnapshot(QStringLiteral("s22-menu-rest-") + name, false);
            }
            if (menu) {
                // Stays empty if no row is red; otherwise it is the first one's index, so red only
                // in the third row gives 2.
                std::optional<int> firstRed;
                for (qsizetype i = 0; i < menu->rootItems().size() && !firstRed; ++i)
                    if (menu->rootItems()[i].destructive)
                        firstRed = int(i);
                menu->setRootHighlight(firstRed);
                co_await pause(300);
                saveSnapshot(QStringLiteral("s22-menu-hover-") + name, false);
            }
            if (menu)
                menu->close(false, QString());
            co_await pause(500);
        }

        if (light) {
            changeAppearance(AppearanceChoice::dark);
            co_await pause(500);
        }
    }

    changeAppearance(savedAppearance);
    if (app)
        app->navigation().showTab(AppTab::home);
    const bool holds = checks.report(QStringLiteral("Popups test"));
    windowLevelNormal(window);
    co_return holds;
}

} // namespace vellory
