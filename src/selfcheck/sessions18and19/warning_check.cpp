/*
 * Runs the deleted memos warning through its life in the real app: first run, first showing,
 * reminders, then saving the memos. warningTest picks one of three runs from two switches; the
 * main run and the early quitting one both pass through watchFirstRun first. Outcomes gather in
 * notes and holds, which the stages share by reference, while a stage's own bool only tells
 * whether the app is still there. The main run must keep its order, as each stage starts from the
 * state the last one left.
 */
#include "selfcheck/sessions18and19/warning_check.h"

#include "app/window_registry.h"
#include "export/exporter.h"
#include "model/app_model.h"
#include "model/app_services.h"
#include "model/firstrun/first_run.h"
#include "model/firstrun/first_run_model.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/deleted_warning.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/session22/popups_check.h"
#include "ui/memos/deleted_warning_sheet.h"
#include "model/playing/playing_model.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

constexpr quint16 kWarningEscCode = 53;

QString warningFlag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QString warningQuoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

bool warningUp(const AppModel &app) { return app.recentlyDeleted().showingDeletedWarning(); }

std::optional<QDateTime> lastShownDate()
{
    // A value that is missing, invalid or stored as another type, such as text, gives none; the
    // caller then counts from the current time.
    const QVariant v = Defaults::shared().value(QString::fromLatin1(DeletedWarningKeys::kLastShown));
    if (v.typeId() != QMetaType::QDateTime || !v.toDateTime().isValid())
        return std::nullopt;
    return v.toDateTime();
}

qint64 shownCountStored() { return Defaults::shared().integerValue(QString::fromLatin1(DeletedWarningKeys::kShown)); }

// Turns seconds into milliseconds and drops the rest, so 0.0019 seconds becomes 1.
qint64 wholeMs(double seconds) { return qint64(std::trunc(seconds * 1000.0)); }

// Polls `condition` every `everyMs`, at most `sleeps` sleeps; the run goes on either way.
QCoro::Task<> pollFor(const QPointer<AppModel> &app, qint64 everyMs, int sleeps, std::function<bool(const AppModel &)> condition)
{
    // The condition is tested before the first sleep, so one that already holds costs no time.
    // Running out of sleeps is not reported; callers read the state again themselves.
    for (int slept = 0; app && !condition(*app) && slept < sleeps; ++slept)
        co_await pause(everyMs);
}

// From the greeting through the first build to Home: the question answered as keep, the
// warning watched while the building screen is up.
QCoro::Task<bool> watchFirstRun(QPointer<AppModel> app, QStringList &notes, bool &holds)
{
    bool sawOverBuilding = false;
    for (int slept = 0; app; ++slept) {
        // Asked at each look for as long as the greeting is up, and answered below once the
        // question shows.
        if (app->screen() == Screen::greeting)
            co_await app->recentlyDeleted().askAboutRecentlyDeleted();
        if (!app)
            break;
        if (app->recentlyDeleted().showingRecentlyDeleted())
            app->recentlyDeleted().answerRecentlyDeleted(true);
        // Remembered across looks, so a warning that came and went between two others is still
        // held against the run, if a look met it.
        if (app->screen() == Screen::sorting && warningUp(*app))
            sawOverBuilding = true;
        const bool built = app->screen() == Screen::sorting && app->firstRun().buildDone();
        // The songs screen alone is not enough: the listener must be idle and the first run stored
        // as finished.
        const bool home = app->screen() == Screen::songs && app->listener().isIdle() &&
                          Defaults::shared().boolValue(firstRunKeys::kFinished);
        // The cap of 2400 sleeps of 250 ms is ten minutes of waiting.
        if (built || home || slept >= 2400)
            break;
        co_await pause(250);
    }
    noteOutcome(QStringLiteral("never over the building screen"), !sawOverBuilding, notes, holds);
    if (QWidget *window = mainWindowForTests())
        co_await bringToFront(window);
    if (!app)
        co_return false;
    // The loop normally stops with the building screen still up, so the check itself moves on from
    // it. When Home was reached already there is nothing to finish.
    if (app->screen() == Screen::sorting)
        app->firstRun().finishBuilding();
    co_await pause(800);
    co_return bool(app);
}

QCoro::Task<> escToWarning()
{
    QWidget *sheet = attachedSheet(mainWindowForTests());
    // Without a sheet no key is sent, but the wait below still runs. The sheet is brought to the
    // front first so that it is the one to get the key.
    if (sheet) {
        sheet->raise();
        sheet->activateWindow();
        co_await pause(200);
        postKeyPress(kWarningEscCode, QString(QChar(0x1b)), sheet);
    }
    co_await pause(800);
}

QCoro::Task<bool> rescueSavingStage(QPointer<AppModel> app, QStringList &notes, bool &holds)
{
    const Result<QString> made = makeTempFolder(QStringLiteral("s19-rescue-"));
    // If the folder could not be made, its would-be path is used, and the stage goes on to show
    // the failure in its notes.
    const QString folder = made ? *made : tempItemPath(QStringLiteral("s19-rescue-"));
    // This setting is shared by the whole program, so each way out of the stage resets it;
    // otherwise later exports would still go to the test folder.
    Exporter::presetRoot = folder;
    // Shown directly, because by now the reminders are used up and the warning would not come by
    // itself.
    app->recentlyDeleted().setShowingDeletedWarning(true);
    co_await pause(700);
    if (!app) {
        Exporter::presetRoot.reset();
        co_return false;
    }
    app->recentlyDeleted().rescueRecentlyDeleted();
    const auto phase = [&] { return app->playing().songExporter().phase().kind; };
    // Read at once after the start, since a quick save could be over before the first look in the
    // loop.
    bool sawRunning = phase() == Exporter::Phase::Kind::running;
    // Waits up to 15 seconds, 300 sleeps of 50 ms. The test of app must come first, because phase
    // reads through it.
    for (int slept = 0; app && phase() != Exporter::Phase::Kind::finished && slept < 300;) {
        co_await pause(50);
        ++slept;
        if (app && slept < 300)
            sawRunning = sawRunning || phase() == Exporter::Phase::Kind::running;
    }
    if (!app) {
        Exporter::presetRoot.reset();
        co_return false;
    }
    const DeletedWarningLook look = DeletedWarningSheet::lookOf(*app);
    const int copies = rescueCopiesIn(folder);
    const QString folderName = QFileInfo(folder).fileName();
    noteOutcome(QStringLiteral("saving shows progress ") + warningFlag(sawRunning) + QStringLiteral(", then ") +
                    warningQuoted(look.heading + QLatin1Char(' ') + look.line) + QStringLiteral(", with ") +
                    QString::number(copies) + QStringLiteral(" copies written"),
                rescueSavedHolds(look, folderName, copies), notes, holds);
    noteOutcome(QStringLiteral("no other export sheet over it"),
                attachedSheet(mainWindowForTests()) != nullptr && warningUp(*app), notes, holds);
    app->recentlyDeleted().closeDeletedWarning();
    co_await pause(600);
    // Closing must also leave the saved mark in the settings; a warning that is merely hidden does
    // not pass.
    const bool closed = app && !warningUp(*app) &&
                        Defaults::shared().boolValue(QString::fromLatin1(DeletedWarningKeys::kSaved));
    noteOutcome(QStringLiteral("Done closes it for good"), closed, notes, holds);
    Exporter::presetRoot.reset();
    co_return bool(app);
}

QCoro::Task<> mainRun(QPointer<AppModel> app, double minute, double day, QStringList &notes, bool &holds)
{
    // Read before the wait, as it tells which rule applies afterwards: with pages up, the warning
    // must also have counted a wait.
    const bool pagesUp = app->navigation().showingWhatHappened();
    // minute and day are lengths in seconds and may be shortened by settings. Thirteen minutes lie
    // past the ten after which the warning is due, so it had reason to show while the pages were
    // up.
    co_await pause(wholeMs(minute * 13));
    if (!app)
        co_return;
    noteOutcome(QStringLiteral("the first run pages were up ") + warningFlag(pagesUp) + QStringLiteral(": it waited for them"),
                waitedForPagesHolds(pagesUp, warningUp(*app), app->recentlyDeleted().deletedWarningWaits()), notes, holds);
    // Both pages have to go, since either would keep the screen from being clear.
    app->navigation().setShowingWhatHappened(false);
    if (app->navigation().showingWrapped())
        app->navigation().setShowingWrapped(false);
    co_await pollFor(app, 100, 40, [](const AppModel &a) { return warningUp(a); });
    if (!app)
        co_return;
    noteOutcome(QStringLiteral("shows once the screen is clear"), warningUp(*app), notes, holds);
    const qsizetype atRisk = app->recentlyDeleted().recentlyDeletedMemos().notRescued.size();
    noteOutcome(QStringLiteral("says ") + warningQuoted(couldDisappearLine(atRisk)), atRisk == 5, notes, holds);

    // Starts at 1 for the showing just seen. Three reminders bring it to 4, and the fourth round
    // must add nothing.
    int shownCount = 1;
    for (int round = 1; round <= 4; ++round) {
        co_await pause(700);
        co_await escToWarning();
        if (!app)
            co_return;
        if (round == 1)
            noteOutcome(QStringLiteral("Esc closes it"), !warningUp(*app), notes, holds);
        // If Esc did not close it, the failure is noted above, and the warning is put off this way
        // so the later rounds can still run.
        if (warningUp(*app))
            app->recentlyDeleted().askAgainTomorrow();
        const QDateTime lastShown = lastShownDate().value_or(QDateTime::currentDateTime());
        // Both waits count from the stored time of the last showing, so the pauses in between do
        // not add up. With a day of 100 seconds and a minute of 1, the warning is looked for at 80
        // seconds, when it must be away, and at 102, when it must be back.
        co_await pause(msUntil(lastShown.addMSecs(wholeMs(0.8 * day)), QDateTime::currentDateTime()));
        if (!app)
            co_return;
        const bool shownEarly = warningUp(*app);
        co_await pause(msUntil(lastShown.addMSecs(wholeMs(day + 2 * minute)), QDateTime::currentDateTime()));
        if (!app)
            co_return;
        if (warningUp(*app))
            ++shownCount;
        if (round <= 3) {
            noteOutcome(reminderText(round, shownEarly), !shownEarly && warningUp(*app), notes, holds);
            continue;
        }
        noteOutcome(QStringLiteral("after 3 reminders, never again"), !warningUp(*app), notes, holds);
        // The rounds' own count and the stored one must both be 4, so a showing that fell between
        // two looks is found as well.
        noteOutcome(QStringLiteral("shown ") + QString::number(shownCount) + QStringLiteral(" times in all (1 and 3 reminders)"),
                    shownCount == 4 && shownCountStored() == 4, notes, holds);
    }
    co_await rescueSavingStage(app, notes, holds);
}

} // namespace

WarningRun warningRunFor(bool again, bool quitEarly)
{
    // The switch for the next launch wins when both are on.
    if (again)
        return WarningRun::nextLaunch;
    return quitEarly ? WarningRun::quitEarly : WarningRun::main;
}

// A time already past gives 0 instead of a negative wait: 3 seconds ago would be -3000 and becomes
// 0.
qint64 msUntil(const QDateTime &when, const QDateTime &now) { return std::max<qint64>(0, now.msecsTo(when)); }

// The clock starts at a look that can come a little after Home does, so a right result may read
// slightly under 1. 0.9 passes; 3.0 does not.
bool nextLaunchHolds(double minutes, bool up) { return up && minutes >= 0.9 && minutes < 3.0; }

// The warning must be away in either case. Without pages that is enough; with pages, 0 waits
// fails, as nothing shows that it was held back.
bool waitedForPagesHolds(bool pagesUp, bool up, int waits) { return !up && (!pagesUp || waits > 0); }

QString reminderText(int round, bool shownEarly)
{
    // The flag is turned round for the text: round 2 with no early showing reads "reminder 2: not
    // before a day true, then back". The words are the same whether it came back or not; the
    // caller judges that.
    return QStringLiteral("reminder ") + QString::number(round) + QStringLiteral(": not before a day ") +
           warningFlag(!shownEarly) + QStringLiteral(", then back");
}

int rescueCopiesIn(const QString &folder)
{
    int count = 0;
    // Hidden and system files are looked at too, in all subfolders. Only the exact lower case
    // endings count, and a folder that does not exist gives 0.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString suffix = QFileInfo(it.next()).suffix();
        count += suffix == QLatin1String("wav") || suffix == QLatin1String("m4a");
    }
    return count;
}

bool rescueSavedHolds(const DeletedWarningLook &look, const QString &folderName, int copies)
{
    // Five matches the number at risk that mainRun expects; both must change together if the
    // example memos do.
    return look.heading == QLatin1String("All safe.") && look.line == backedUpLine(5, folderName) && copies == 5;
}

QString warningTestLine(const QStringList &notes, bool holds) { return resultLine(QStringLiteral("Warning test"), notes, holds); }

QCoro::Task<bool> warningTest(AppModel &model)
{
    QPointer<AppModel> app(&model);
    QStringList notes;
    bool holds = true;
    const double minute = deletedWarningMinute(Defaults::shared());
    const double day = deletedWarningDay(Defaults::shared());
    const WarningRun run = warningRunFor(selfCheckSwitchOn(QStringLiteral("devWarningAgain")),
                                         selfCheckSwitchOn(QStringLiteral("devWarningQuitEarly")));
    if (run == WarningRun::nextLaunch) {
        // Up to a minute for Home, then up to 16 seconds for the warning. The start time is taken
        // between the two, so the launch itself is not counted.
        co_await pollFor(app, 250, 240, [](const AppModel &a) { return a.screen() == Screen::songs; });
        const QDateTime start = QDateTime::currentDateTime();
        co_await pollFor(app, 100, 160, [](const AppModel &a) { return warningUp(a); });
        if (!app)
            co_return false;
        // Measured in the warning's own minutes: 1200 ms with a minute of 1 second gives 1.2.
        const double minutes = double(start.msecsTo(QDateTime::currentDateTime())) / 1000.0 / minute;
        noteOutcome(QString::asprintf("after quitting early, shown %.1f minutes into the next launch (wanted 1)", minutes),
                    nextLaunchHolds(minutes, warningUp(*app)), notes, holds);
    } else if (co_await watchFirstRun(app, notes, holds)) {
        if (run == WarningRun::quitEarly) {
            noteOutcome(QStringLiteral("Home reached"), app->screen() == Screen::songs, notes, holds);
            if (app->navigation().showingWhatHappened())
                app->navigation().setShowingWhatHappened(false);
            // Half of the ten minutes. The stored count must be 0 too, so a warning that showed
            // and closed again does not pass.
            co_await pause(wholeMs(minute * 5));
            if (app)
                noteOutcome(QStringLiteral("not shown before the 10 minutes"), !warningUp(*app) && shownCountStored() == 0,
                            notes, holds);
        } else {
            co_await mainRun(app, minute, day, notes, holds);
        }
    }
    Exporter::presetRoot.reset();
    // Written even when a stage ended early, with the notes gathered so far.
    harnessNote(warningTestLine(notes, holds));
    co_return holds;
}

} // namespace vellory
