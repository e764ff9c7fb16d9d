/*
 * Drives the live app through a rescue of recently deleted memos and compares the texts, buttons
 * and counts at each step with the expected ones. session20RescueTest empties the rescue record,
 * has the exporter copy into a temporary folder while watchCopying samples the sheet, then
 * shortens the record and rescues again. The results gather in one list of notes and one verdict,
 * which cornerCardStage adds to last. finishRescueTest has to follow all of that, because it puts
 * the kept record back and logs the notes. The model may be destroyed during a wait, so a QPointer
 * is tested before the model is used again.
 */
#include "selfcheck/session20/rescue_check.h"

#include "app/corner_stack.h"
#include "app/window_registry.h"
#include "export/exporter.h"
#include "library/recently_deleted_texts.h"
#include "model/app_model.h"
#include "model/model_records.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/deleted_warning.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/defaults.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/session20/session20_rules.h"
#include "selfcheck/session22/popups_check.h"
#include "store/state_file.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/memos/deleted_warning_sheet.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/playing/playing_model.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <cmath>

namespace vellory {
namespace {

using RecentlyDeleted::SettingsRow;

QString q(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Works the rows out from the current listing on each call, so calling it again after the record
// changes is how the check sees Settings change.
QList<SettingsRow> rowsNow(AppModel &model)
{
    const RecentlyDeleted::Listing listing = model.recentlyDeleted().recentlyDeletedMemos();
    return RecentlyDeleted::settingsRows(listing.rescued.size(), listing.notRescued.size());
}

// Counts audio files at any depth below the folder and passes over the rest. A folder that doesn't
// exist yields 0, which then fails the comparison with the number of memos.
int copiesIn(const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString suffix = QFileInfo(it.next()).suffix();
        // The comparison adds 1 or 0. Only the part after the last dot counts, and its case
        // matters: "take.2.wav" is counted, "take.WAV" is not.
        count += suffix == QLatin1String("wav") || suffix == QLatin1String("m4a");
    }
    return count;
}

// The exporter writes into the run's folder without asking until the run ends, however it ends.
struct PresetFolderForRun
{
    explicit PresetFolderForRun(const QString &folder) { Exporter::presetRoot = folder; }
    ~PresetFolderForRun() { Exporter::presetRoot.reset(); }
    // Copying is ruled out because the first copy to be destroyed would clear the preset while the
    // run still needs it.
    PresetFolderForRun(const PresetFolderForRun &) = delete;
    PresetFolderForRun &operator=(const PresetFolderForRun &) = delete;
};

bool phaseIs(AppModel &model, Exporter::Phase::Kind kind) { return model.playing().songExporter().phase().kind == kind; }

// Watches the copying 10 ms at a time, at most 600 times, collecting its progress texts.
QCoro::Task<DeletedWarningLook> watchCopying(AppModel &model, DeletedWarningLook saving, QStringList *progress)
{
    // Turns null if the model is destroyed during a pause. The loop condition tests it after each
    // pause, before the reference is touched again.
    QPointer<AppModel> app = &model;
    for (int sleeps = 0; app; ++sleeps) {
        // The look is replaced only while the exporter is running, so the caller gets the last
        // look from the copying itself and not the finished one. If no running phase is ever seen,
        // the look passed in comes back unchanged.
        if (phaseIs(model, Exporter::Phase::Kind::running)) {
            saving = DeletedWarningSheet::lookOf(model);
            if (progress && saving.progress)
                addProgressText(*progress, *saving.progress);
        }
        // Tested before the pause, so an export that is already finished costs no wait. 600 pauses
        // of 10 ms give up after about 6 seconds. Giving up isn't reported here; the caller
        // notices because the sheet doesn't yet say "All safe."
        if (phaseIs(model, Exporter::Phase::Kind::finished) || sleeps >= 600)
            break;
        co_await pause(10);
    }
    co_return saving;
}

// Opens the feedback sheet, asks for a corner card behind it, then closes the sheet and looks for
// the card. The notes and the verdict are the caller's own, so the caller has to await this task
// while they are alive.
QCoro::Task<> cornerCardStage(AppModel &model, QStringList &notes, bool &holds)
{
    QPointer<AppModel> app = &model;
    // Both the card on show and the waiting one are cleared, so whatever is found later can only
    // be compared with the card asked for below.
    model.cornerCards().setCornerCard(std::nullopt);
    model.cornerCards().clearWaitingCornerCard();
    model.navigation().setShowingFeedback(true);
    co_await pause(900);
    // The window is brought forward before the card is asked for, because the verdict accepts a
    // missing card only when the app isn't active.
    if (QWidget *window = mainWindowForTests())
        co_await bringToFront(window);
    if (!app)
        co_return;
    // The flag is read before the card is asked for and written back at the end, so this stage
    // leaves its value as it found it.
    const QString nudgedKey = QStringLiteral("connectionsNudged");
    const bool nudged = Defaults::shared().boolValue(nudgedKey);
    const CornerCard card{CornerCard::Kind::connections, 3};
    model.cornerCards().showCornerCard(card);
    co_await pause(300);
    if (!app)
        co_return;
    // Waiting means both that no card is on show and that the waiting one equals the card asked
    // for. A card that was simply dropped fails the second part.
    const bool waits = !model.cornerCards().cornerCard() && model.cornerCards().cornerCardWaiting() == card;
    model.navigation().setShowingFeedback(false);
    co_await pause(1600);
    if (!app)
        co_return;
    const bool shown = model.cornerCards().cornerCard() == card;
    // Read together with the card's state, with no pause between, so the two describe the same
    // moment. With waits true, shown false and the app in the background the line still holds;
    // with the app in front it fails.
    const bool inFront = QGuiApplication::applicationState() == Qt::ApplicationActive;
    noteResult(QStringLiteral("a corner card asked for while a sheet is open waits ") + (waits ? "true" : "false") +
                   QStringLiteral(", and shows once it has closed ") + (shown ? "true" : "false") +
                   QStringLiteral(" (app in front ") + (inFront ? "true" : "false") + QLatin1Char(')'),
               cornerCardWaitHolds(waits, shown, inFront), notes, holds);
    // The 64 grows with the interface scale and the 20 does not: a scale of 1 expects 84, a scale
    // of 1.25 expects 80 + 20 = 100. The note prints only the scaled part, cut to a whole number.
    const double s = InterfaceScale::shared().value();
    noteResult(QStringLiteral("with the selection bar up it sits ") + QString::number(qint64(64 * s)) +
                   QStringLiteral("pt higher"),
               cornerBottomInset(false, true, s) == 64 * s + 20, notes, holds);
    // Clears the card on show and any still waiting, so neither outlives the check.
    model.cornerCards().setCornerCard(std::nullopt);
    model.cornerCards().clearWaitingCornerCard();
    Defaults::shared().setValue(nudgedKey, nudged);
}

} // namespace

void addProgressText(QStringList &texts, const QString &text)
{
    // Polling every 10 ms meets the same text many times over. "1 of 5", "1 of 5", "2 of 5" leaves
    // two entries, but a text that returns after a different one is added again.
    if (texts.isEmpty() || texts.last() != text)
        texts << text;
}

bool cornerCardWaitHolds(bool waits, bool shown, bool inFront) { return waits && (shown || !inFront); }

void finishRescueTest(AppModel &model, const RescueFile &rescued, const QStringList &notes, bool holds)
{
    // The model and the file are both put back, since the check reads the record from each of
    // them.
    model.recentlyDeleted().setRescued(rescued);
    saveStateFile(rescued, QStringLiteral("rescued.json"));
    Defaults::shared().remove(QString::fromLatin1(DeletedWarningKeys::kSaved));
    // Cleared here as well as by PresetFolderForRun, whose destructor runs only when the calling
    // coroutine ends. Clearing twice does no harm.
    Exporter::presetRoot.reset();
    logResultLine(QStringLiteral("Rescue test: "), notes, holds);
}

QCoro::Task<bool> session20RescueTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    RecentlyDeletedModel &deleted = model.recentlyDeleted();
    QStringList notes;
    bool holds = true;
    // Taken by value before the record is emptied, because this copy is what finishRescueTest
    // restores.
    const RescueFile kept = deleted.rescued();
    deleted.setRescued(RescueFile{});
    // The last stage of the rescue expects this flag to be true. Left over from an earlier run, it
    // would let that line pass without the rescue having set it.
    Defaults::shared().remove(QString::fromLatin1(DeletedWarningKeys::kSaved));
    model.setTab(AppTab::home);
    co_await pause(600);
    if (!app)
        co_return false;

    // The expected texts below are built from this one count, so the Settings row, the warning and
    // the copying line are all held to the same number.
    const qsizetype n = deleted.recentlyDeletedMemos().all.size();
    noteResult(QString::number(n) + QStringLiteral(" memos stand in for Recently Deleted"), n == 5, notes, holds);
    QList<SettingsRow> rows = rowsNow(model);
    noteResult(QStringLiteral("before, Settings says ") + settingsRowsText(rows),
               rows == QList<SettingsRow>{{RecentlyDeleted::atRiskLine(n), QStringLiteral("Rescue all"),
                                           SettingsRow::Action::rescueAll}},
               notes, holds);
    deleted.setShowingDeletedWarning(true);
    co_await pause(900);
    if (!app)
        co_return false;
    DeletedWarningLook look = DeletedWarningSheet::lookOf(model);
    noteResult(QStringLiteral("the warning says ") + q(look.heading) + QStringLiteral(" with its sign, the same count"),
               look.warns && look.heading == couldDisappearLine(n) &&
                   look.buttons == QStringList{QStringLiteral("Remind me tomorrow"), QStringLiteral("Save copies now")},
               notes, holds);

    // The copies go into a private folder of the run, its last name the one the lines give.
    const Result<QString> root = makeTempFolder(QStringLiteral("s20-rescue-"));
    const QString folder = (root ? root.value() : QDir::tempPath() + QStringLiteral("/s20-rescue-missing")) +
                           QStringLiteral("/Desktop");
    // Makes the parent folders as well, so the fallback path is also created when no temporary
    // folder could be made.
    QDir().mkpath(folder);
    const PresetFolderForRun preset(folder);

    deleted.rescueRecentlyDeleted();
    // Read with no pause after the rescue starts, so that even a very quick export leaves a look
    // at its beginning.
    DeletedWarningLook saving = DeletedWarningSheet::lookOf(model);
    // A missing first progress text is entered as "none", which doesn't end in " of 5" and so
    // fails the check on the texts below.
    QStringList progress{saving.progress.value_or(QStringLiteral("none"))};
    saving = co_await watchCopying(model, saving, &progress);
    if (!app)
        co_return false;
    const QString ofN = QStringLiteral(" of ") + QString::number(n);
    noteResult(QStringLiteral("while saving: no warning sign, ") + q(saving.heading) + QLatin1Char(' ') + q(saving.line) +
                   QStringLiteral(" then the bar and ") + progress.join(QStringLiteral(", ")),
               !saving.warns && saving.heading == QLatin1String("Backing these up.") &&
                   saving.line == QStringLiteral("Copying ") + QString::number(n) +
                                      QStringLiteral(" memos to Desktop. Your originals stay where they are.") &&
                   std::all_of(progress.cbegin(), progress.cend(), [&](const QString &p) { return p.endsWith(ofN); }) &&
                   saving.buttons.isEmpty(),
               notes, holds);
    look = DeletedWarningSheet::lookOf(model);
    const int copies = copiesIn(folder);
    noteResult(QStringLiteral("when done: ") + q(look.heading) + QLatin1Char(' ') + q(look.line) + QStringLiteral(" with ") +
                   look.buttons.join(QStringLiteral(" and ")) + QStringLiteral(", and ") + QString::number(copies) +
                   QStringLiteral(" copies in the folder"),
               !look.warns && look.heading == QLatin1String("All safe.") &&
                   look.line == QString::number(n) + QStringLiteral(" memos are backed up on your Desktop.") &&
                   look.buttons == QStringList{QStringLiteral("Show in Files"), QStringLiteral("Done")} && copies == n,
               notes, holds);
    QWidget *window = mainWindowForTests();
    noteResult(QStringLiteral("the sheet is the only one up"),
               deleted.showingDeletedWarning() && window && attachedSheet(window), notes, holds);
    deleted.closeDeletedWarning();
    // A set counts distinct ids, so a memo noted twice can't make up for one that was left out.
    const QSet<QString> rescuedIDs(deleted.rescued().ids.cbegin(), deleted.rescued().ids.cend());
    noteResult(QStringLiteral("noted the moment it finished, before Done"), rescuedIDs.size() == n, notes, holds);
    // Read straight after closing, before any pause, to catch what the sheet shows on its way out.
    // Waiting first would miss a short return to the warning.
    look = DeletedWarningSheet::lookOf(model);
    noteResult(QStringLiteral("as the sheet closes it still says ") + q(look.heading) + QStringLiteral(", not the warning"),
               !look.warns, notes, holds);
    co_await pause(800);
    if (!app)
        co_return false;
    const QList<SettingsRow> afterwards = rowsNow(model);
    noteResult(QStringLiteral("afterwards, Settings says ") + settingsRowsText(afterwards),
               afterwards == QList<SettingsRow>{{QString::number(n) + QStringLiteral(" memos from Recently Deleted are backed up."),
                                                 QStringLiteral("Show in Files"), SettingsRow::Action::showInFiles}},
               notes, holds);
    // Read back from the file, not from the model, to show that the record was really written. The
    // ids are compared as sets, so their order doesn't matter, but a folder has to be recorded
    // too.
    const std::optional<RescueFile> onDisk = loadStateFile<RescueFile>(QStringLiteral("rescued.json"));
    QSet<QString> allIDs;
    for (const Memo &memo : deleted.recentlyDeletedMemos().all)
        allIDs.insert(memo.id);
    noteResult(QStringLiteral("kept on disk"),
               onDisk && QSet<QString>(onDisk->ids.cbegin(), onDisk->ids.cend()) == allIDs && onDisk->folder.has_value(),
               notes, holds);
    const qsizetype waiting = deleted.recentlyDeletedMemos().notRescued.size();
    const bool saved = Defaults::shared().boolValue(QString::fromLatin1(DeletedWarningKeys::kSaved));
    noteResult(QStringLiteral("nothing left to warn about (the warning's count is ") + QString::number(waiting) +
                   QStringLiteral(", and it's switched off for good ") + (saved ? "true" : "false") + QLatin1Char(')'),
               waiting == 0 && saved && !deleted.showingDeletedWarning(), notes, holds);

    RescueFile fewer = deleted.rescued();
    // Dropping the last 3 of 5 ids leaves 2, which is where the "2 memos" and "3 more" below come
    // from. The lower bound of 0 matters because a length of -1 tells mid to take everything, so 2
    // ids would otherwise all be kept.
    fewer.ids = fewer.ids.mid(0, std::max<qsizetype>(0, fewer.ids.size() - 3));
    deleted.setRescued(fewer);
    rows = rowsNow(model);
    noteResult(QStringLiteral("with 3 more in Recently Deleted later, Settings says ") + settingsRowsText(rows),
               rows == QList<SettingsRow>{{QStringLiteral("2 memos from Recently Deleted are backed up."),
                                           QStringLiteral("Show in Files"), SettingsRow::Action::showInFiles},
                                          {QStringLiteral("3 more aren't backed up yet."), QStringLiteral("Back them up"),
                                           SettingsRow::Action::backUp}},
               notes, holds);
    // Now only the 3 dropped memos count as not rescued, so the copying line has to name 3 and not
    // 5. The preset folder is still in force, so these copies go to the same place.
    deleted.rescueRecentlyDeleted();
    const DeletedWarningLook start = DeletedWarningSheet::lookOf(model);
    // Used only to wait for the end: the returned look is dropped and no progress texts are
    // collected.
    co_await watchCopying(model, start, nullptr);
    if (!app)
        co_return false;
    const DeletedWarningLook end = DeletedWarningSheet::lookOf(model);
    noteResult(q(QStringLiteral("Back them up")) + QStringLiteral(" copies only those: ") + q(start.line) +
                   QStringLiteral(" then ") + q(end.line),
               start.line == QLatin1String("Copying 3 memos to Desktop. Your originals stay where they are.") &&
                   end.heading == QLatin1String("All safe.") && deleted.showingDeletedWarning(),
               notes, holds);
    deleted.closeDeletedWarning();
    co_await pause(800);
    if (!app)
        co_return false;
    // Comparing with the rows from after the first rescue shows that the two parts add up to the
    // full count again, in a single row.
    rows = rowsNow(model);
    noteResult(QStringLiteral("and Settings is back to ") + settingsRowsText(rows), rows == afterwards, notes, holds);
    co_await cornerCardStage(model, notes, holds);
    if (!app)
        co_return false;
    finishRescueTest(model, kept, notes, holds);
    co_return holds;
}

} // namespace vellory
