/*
 * Makes a temporary folder tree, gives the import sheet a picker that answers from a queue, and
 * drives the sheet with clicks while reading its headings, lines, count draws and announcements.
 * The queue holds a folder with recordings and then one without, and the last ask comes when both
 * have been used, which plays the part of choosing nothing; the order of the rounds therefore
 * matters. What was read goes to functions that each return a text and a verdict and touch no
 * window. The picker, the scan's pause and the mark flag are set for the whole app before the
 * first round, and restoreAfterLooking is called after the report.
 */
#include "selfcheck/session27/looking_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/import/import_model.h"
#include "model/import/import_scan.h"
#include "model/import/import_texts.h"
#include "model/navigation/navigation_model.h"
#include "platform/clock.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "selfcheck/session22/popups_check.h"
#include "selfcheck/session27/tour_looking_probes.h"
#include "ui/design/environment/film_director.h"
#include "ui/import/import_sheet.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

const QString kLookingQuestion = QStringLiteral("Where are your memos?");
const QString kLookingHeading = QString::fromUtf16(kLookingForMemos);
const QString kLookingNothingThere = QStringLiteral("No memos in there.");
const QString kLookingBackupName = QStringLiteral("Phone backup");
const QString kLookingTileMark = QStringLiteral("import:tile:1");
const QString kLookingTryAnotherMark = QStringLiteral("import:tryanother");

// Divides by 1000.0 to keep the fraction: 2500 ms gives 2.5.
double lookingUptime() { return double(Clock::shared().elapsedMs()) / 1000.0; }

// The 40 and the name must agree with what makeLookingFixture writes, or the found and heard notes
// fail.
QString lookingFoundLine() { return foundRecordingsLine(40, kLookingBackupName, 0); }

bool writeLookingFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A write that stores fewer bytes than given counts as a failure; a file already there is
    // emptied first.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Clicks the middle of a mark of the main window's attached sheet; no sheet or mark, no click.
QCoro::Task<> lookingClickInSheet(QWidget *window, const QString &mark)
{
    const QPointer<QWidget> sheet = attachedSheet(window);
    if (!sheet)
        co_return;
    // The mark's point is in the sheet's coordinates and the click wants the window's, hence the
    // conversion.
    const std::optional<QPointF> point = markPoint(mark, sheet);
    if (point)
        co_await click(windowPointFromWidgetPoint(sheet, *point), sheet);
}

QCoro::Task<> openSheetForLooking(AppModel &app, QWidget *window)
{
    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
    co_await pause(300);
    // Emptied before the sheet is shown, so a heading read later comes from this showing and not
    // from the round before.
    ImportSheet::readings().shownHeading.clear();
    app.importModel().setShowingImport(true);
    const QPointer<QWidget> watched(window);
    // The tile has to be marked as well as the sheet attached, because the next step clicks it. If
    // the window goes away this stays false and the wait runs out.
    std::function<bool()> up = [watched] { return watched && attachedSheet(watched) && markExists(kLookingTileMark); };
    co_await waitUntil(3, up);
    co_await pause(500);
}

QCoro::Task<> closeSheetForLooking(AppModel &app, QWidget *window)
{
    app.importModel().setShowingImport(false);
    const QPointer<QWidget> watched(window);
    // Here a window that is gone counts as closed, so the wait does not run to its limit for
    // nothing.
    std::function<bool()> down = [watched] { return !watched || !attachedSheet(watched); };
    co_await waitUntil(3, down);
    co_await pause(500);
}

} // namespace

std::optional<QString> makeLookingFixture()
{
    const Result<QString> made = makeTempFolder(QStringLiteral("s27-looking-"));
    if (!made)
        return std::nullopt;
    const QString root = *made;
    const QDir dir(root);
    dir.mkpath(kLookingBackupName);
    dir.mkpath(QStringLiteral("Nothing here"));
    // Each file's bytes end in its own number, so no two have the same content: "take 7.m4a" holds
    // "not a recording 7".
    for (int i = 1; i <= 40; ++i)
        writeLookingFile(dir.filePath(kLookingBackupName + QStringLiteral("/take ") + QString::number(i) + QStringLiteral(".m4a")),
                         QByteArray("not a recording ") + QByteArray::number(i));
    writeLookingFile(dir.filePath(QStringLiteral("Nothing here/notes.txt")), QByteArray("words"));
    return root;
}

CountDraws countDrawsOf(const QList<std::pair<double, int>> &ticks)
{
    CountDraws out;
    out.draws = ticks.size();
    QSet<int> counts;
    // Ticks of (0.0 s, 3), (0.2 s, 3) and (0.6 s, 9) give 3 draws, 2 distinct counts, highest 9
    // and a gap of 0.4 s. The first tick has none before it and adds no gap.
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        counts.insert(ticks[i].second);
        out.highest = std::max(out.highest, ticks[i].second);
        if (i > 0)
            out.gap = std::max(out.gap, ticks[i].first - ticks[i - 1].first);
    }
    out.distinct = counts.size();
    return out;
}

FlowNote lookingSearchNote(double searchSeconds, const QSet<QString> &headings, const QSet<QString> &lines,
                           const CountDraws &draws)
{
    // A QSet has no fixed order; sorting keeps the note's text the same from run to run.
    QStringList sorted(headings.cbegin(), headings.cend());
    std::sort(sorted.begin(), sorted.end());
    const QString text =
        QStringLiteral("searching (%1 s): the heading is \"%2\", with \"Found n so far\" under it (%3 different "
                       "counts, up to %4; drawn %5 times, never more than %6 s apart)")
            .arg(QString::number(searchSeconds, 'f', 1), sorted.join(QStringLiteral(", ")),
                 QString::number(draws.distinct), QString::number(draws.highest), QString::number(draws.draws),
                 QString::number(draws.gap, 'f', 2));
    // True when there are no lines at all, but lookingCheck adds headings and lines together, so
    // the heading test fails in that case.
    const bool linesCount = std::all_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("Found ")) && line.endsWith(QStringLiteral(" so far"));
    });
    // The number of draws wanted grows with the time: 2.4 s doubled is 4.8, cut to 4 draws. The
    // gap limit is needed besides, since enough draws in one burst could still leave the count
    // standing still for long.
    const bool holds = headings == QSet<QString>{kLookingHeading} && linesCount && draws.distinct >= 4 &&
                       searchSeconds >= 1.5 && draws.gap <= 0.5 && draws.draws >= qsizetype(searchSeconds * 2);
    return {text, holds};
}

FlowNote lookingFoundNote(const QString &heading, const QString &line)
{
    return {QStringLiteral("found: the heading is \"") + heading + QStringLiteral("\" and the line \"") + line +
                QLatin1Char('"'),
            heading == kLookingBackupName && line == lookingFoundLine()};
}

FlowNote lookingHeardNote(const QStringList &announcements)
{
    // The whole list is compared, so an announcement of a count on the way, a repeated one or a
    // changed order fails the note. The spoken words are written out here and are not taken from
    // kLookingHeading.
    return {QStringLiteral("the screen reader heard the heading change and the last count, nothing in between: ") +
                textListLiteral(announcements),
            announcements == QStringList{QStringLiteral("Looking for your memos"), lookingFoundLine()}};
}

FlowNote lookingEmptyNote(const QString &heading, bool shown, const QStringList &announcements)
{
    // The heading is only quoted; `shown` already covers it together with the button. Only the
    // last announcement is judged, so earlier ones may differ, and the empty test must come before
    // last().
    return {QStringLiteral("nothing found: the heading is \"") + heading +
                QStringLiteral("\" with a \"Try another folder\" button; the screen reader heard ") +
                textListLiteral(announcements),
            shown && !announcements.isEmpty() && announcements.last() == kLookingNothingThere};
}

FlowNote lookingAgainNote(int askedBefore, int askedNow, const QString &heading)
{
    return {QStringLiteral("\"Try another folder\" opens the picker again, and with nothing chosen the question is back"),
            askedNow == askedBefore + 1 && heading == kLookingQuestion};
}

QCoro::Task<bool> lookingCheck(AppModel &app)
{
    Session24Tests::Checks checks;
    const QPointer<QWidget> window = mainWindowForTests();
    // This is the only early return, and it comes before any setting is changed, so there is
    // nothing to put back.
    if (!window)
        co_return false;
    const std::optional<QString> root = makeLookingFixture();
    const QString rootPath = root.value_or(QString());
    // Shared, because the wait at the end reads from it how often the picker was asked.
    auto queue = std::make_shared<FolderQueue>();
    if (root)
        queue->folders = {QDir(rootPath).filePath(kLookingBackupName), QDir(rootPath).filePath(QStringLiteral("Nothing here"))};
    ImportSheet::setPicker(queuedFolderChooser(queue));
    // Stretches the scan: 40 tiny files could be done before the searching state was ever read,
    // and lookingSearchNote wants at least 1.5 s of it.
    setImportScanPause(60);
    // Marks have to go with their view, or the tile's mark from the first round would satisfy the
    // wait in the second before the new sheet had drawn it.
    hoverHolds().forgetMarksOnDisappear = true;
    // A reference to the live readings, not a copy, so each round must be judged before the next
    // one clears or overwrites them.
    ImportSheet::Readings &read = ImportSheet::readings();

    // A folder with recordings.
    co_await openSheetForLooking(app, window);
    checks.note(QStringLiteral("where there is a choice the heading is \"") + read.shownHeading + QLatin1Char('"'),
                read.shownHeading == kLookingQuestion);
    // Cleared once the sheet is up and before the click, so only what the search causes is
    // counted.
    read.announcements.clear();
    read.countTicks.clear();
    co_await lookingClickInSheet(window, kLookingTileMark);
    QSet<QString> seenHeadings, seenLines;
    double searchSeconds = 0;
    const double t0 = lookingUptime();
    // Polls until the searching heading has been seen and has gone again, or 12 s have passed;
    // before its first sight another heading does not end the loop. The seconds run from the click
    // to the last sight, so a heading seen from 0.1 s to 2.5 s gives 2.5.
    while (lookingUptime() - t0 < 12) {
        if (read.shownHeading == kLookingHeading) {
            seenHeadings.insert(read.shownHeading);
            seenLines.insert(read.shownLine);
            searchSeconds = lookingUptime() - t0;
        } else if (!seenHeadings.isEmpty()) {
            break;
        }
        co_await pause(40);
    }
    // Leaves time for the final heading, line and announcement, which the next notes read.
    co_await pause(400);
    const FlowNote searching = lookingSearchNote(searchSeconds, seenHeadings, seenLines, countDrawsOf(read.countTicks));
    checks.note(searching.text, searching.holds);
    const FlowNote found = lookingFoundNote(read.shownHeading, read.shownLine);
    checks.note(found.text, found.holds);
    const FlowNote heard = lookingHeardNote(read.announcements);
    checks.note(heard.text, heard.holds);
    co_await closeSheetForLooking(app, window);

    // An empty folder.
    co_await openSheetForLooking(app, window);
    // lookingEmptyNote takes the last announcement, so those of the first round must not be left
    // in the list.
    read.announcements.clear();
    co_await lookingClickInSheet(window, kLookingTileMark);
    std::function<bool()> emptyShown = [] {
        return ImportSheet::readings().shownHeading == kLookingNothingThere && markExists(kLookingTryAnotherMark);
    };
    const bool shown = co_await waitUntil(6, emptyShown);
    const FlowNote empty = lookingEmptyNote(read.shownHeading, shown, read.announcements);
    checks.note(empty.text, empty.holds);

    // Try another folder, and choose nothing.
    const int askedBefore = queue->asked;
    co_await lookingClickInSheet(window, kLookingTryAnotherMark);
    std::function<bool()> back = [queue, askedBefore] {
        return queue->asked == askedBefore + 1 && ImportSheet::readings().shownHeading == kLookingQuestion;
    };
    // The outcome of the wait is not kept, because lookingAgainNote judges the same two facts
    // right after it.
    co_await waitUntil(3, back);
    const FlowNote again = lookingAgainNote(askedBefore, queue->asked, read.shownHeading);
    checks.note(again.text, again.holds);
    co_await closeSheetForLooking(app, window);

    // The verdict is kept in a variable so that the put-back runs whether or not the notes held.
    // The path is empty if no folder could be made.
    const bool holds = checks.report(QStringLiteral("Looking test"));
    restoreAfterLooking(rootPath);
    co_return holds;
}

} // namespace vellory
