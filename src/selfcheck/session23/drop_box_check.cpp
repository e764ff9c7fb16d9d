/*
 * Clicks the import sheet's drop box with a stand-by picker in place of the system's, and follows
 * what it hands over into the library. session23DropBoxTest makes two short recordings in a
 * temporary folder, opens the sheet, clicks, waits for two more memos and for the sheet to close,
 * then looks for both titles. The steps depend on each other: the memo count is taken before the
 * sheet opens, and the picker is installed before the click and removed on the ways out after
 * that.
 */
#include "selfcheck/session23/drop_box_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "library/memo.h"
#include "model/app_model.h"
#include "platform/harness_note.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/fixtures.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session22/popups_check.h"
#include "selfcheck/session23/session23_pieces.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/import/import_pickers.h"
#include "ui/import/import_sheet.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/import/import_model.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QStyleHints>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace vellory::Session23Tests {

// Only what follows the last dot counts: "take.M4A" passes, "take.m4a.bak" does not. An empty
// library gives false.
bool libraryHoldsM4a(const QList<Memo> &memos)
{
    return std::any_of(memos.cbegin(), memos.cend(),
                       [](const Memo &m) { return QFileInfo(m.url).suffix().toLower() == QLatin1String("m4a"); });
}

QString dropBoxArrivalNote(qsizetype more, const QStringList &toastHistory)
{
    // The count is whatever the caller measured, so a wrong number shows in the note as it is.
    return QStringLiteral("what was picked comes in as a drop does: ") + QString::number(more) +
           QStringLiteral(" more memos (a file, and a file in a folder), the sheet closed, toast ") +
           (toastHistory.isEmpty() ? QStringLiteral("none") : toastHistory.last());
}

QString dropBoxKeyboardNote(bool tabReachesButtons)
{
    return tabReachesButtons
               ? QStringLiteral("keyboard navigation is on: Return and Space on the focused box are for the front batch")
               : QStringLiteral("Return and Space with keyboard focus not pressed here: Tab focus is off on this "
                                "computer, so Tab can't reach a button");
}

QCoro::Task<bool> session23DropBoxTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QStringList notes;
    bool holds = true;
    // Without an m4a in the library the test ends here, before it has made a folder or changed the
    // picker.
    if (!libraryHoldsM4a(model.songs().allMemos()))
        co_return false;

    // The check's own folder, private to the user; left in place with its two recordings.
    const Result<QString> made = makeTempFolder(QStringLiteral("s23-dropbox-"));
    const QString base = made ? *made : QString();
    const QString folder = base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("A folder"));
    // The folder has to exist before the second recording is written into it.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    const QString one = QDir(base).filePath(QStringLiteral("Drop box click one.m4a"));
    const QString two = QDir(folder).filePath(QStringLiteral("Drop box click two.m4a"));
    // The order of the conditions matters: with no temporary folder, base is empty and both paths
    // would be relative to the working directory, so the first test stops the recordings from
    // being written there.
    const bool written = !base.isEmpty() && writeTestTone(one, 7, 311) && writeTestTone(two, 9, 415);
    const qsizetype before = model.songs().allMemos().size();

    // The count is shared because the picker outlives the statement that installs it. The lambda
    // owns its copies of the count and paths and so does not refer to this coroutine's locals.
    auto asked = std::make_shared<int>(0);
    ImportSheet::setPicker(
        [asked, one, folder](bool, const QString &, const QString &) { return testPickerChoice(asked, one, folder); });
    model.importModel().setShowingImport(true);
    QCoro::Task<bool> waiting8 = waitUntil(4, [] { return dropBoxSheetShows(); });
    co_await std::move(waiting8);
    co_await pause(800);

    // The sheet is expected to close and may be destroyed during the test, hence the QPointer.
    QPointer<QWidget> sheet = attachedSheet(mainWindowForTests());
    const std::optional<QRectF> box = markFrame(QStringLiteral("import:dropbox"));
    saveSnapshot(QStringLiteral("s23-import-sheet"), false);
    noteCheck(QStringLiteral("the drop box is on the import sheet (") + (box ? sizeText(*box) : QStringLiteral("missing")) +
                  QStringLiteral("), two test recordings made ") + (written ? QStringLiteral("true") : QStringLiteral("false")),
              sheet && box && written, notes, holds);

    bool pressed = false;
    if (sheet) {
        // The mark is asked for in the sheet's own coordinates and converted for the click. If it
        // can't be found nothing is clicked, and the note says "pressed false".
        if (const std::optional<QPointF> point = markPoint(QStringLiteral("import:dropbox"), sheet)) {
            pressed = true;
            co_await click(windowPointFromWidgetPoint(sheet, *point), sheet);
        }
    }
    QCoro::Task<bool> waiting9 = waitUntil(3, [&] { return *asked == 1; });
    const bool askedOnce = co_await std::move(waiting9);
    // The count is compared again after the wait, so a second call that arrives by then fails the
    // check.
    noteCheck(QStringLiteral("a click on it (pressed ") + (pressed ? QStringLiteral("true") : QStringLiteral("false")) +
                  QStringLiteral(") opens the picker, once (asked ") + QString::number(*asked) + QStringLiteral(")"),
              askedOnce && *asked == 1, notes, holds);

    // Both conditions must be true at the same moment: exactly two memos more than before, and the
    // import no longer showing. If the model goes away the condition stays false until the wait
    // runs out.
    QCoro::Task<bool> waiting10 = waitUntil(40, [&] {
        return app && app->songs().allMemos().size() == before + 2 && !app->importModel().showingImport();
    });
    const bool arrived = co_await std::move(waiting10);
    if (!app) {
        // The picker is a static setting on ImportSheet and would stay in place after the test, so
        // it is cleared here as well as at the normal end.
        ImportSheet::setPicker(nullptr);
        co_return false;
    }
    // The count alone could be met by other memos, so the two recordings are also looked up by the
    // titles their file names give.
    QSet<QString> titles;
    for (const Memo &memo : app->songs().allMemos())
        titles.insert(memo.originalTitle);
    noteCheck(dropBoxArrivalNote(app->songs().allMemos().size() - before, app->cornerCards().toastHistory()),
              arrived && titles.contains(QStringLiteral("Drop box click one")) &&
                  titles.contains(QStringLiteral("Drop box click two")) && !attachedSheet(mainWindowForTests()),
              notes, holds);
    noteCheck(QStringLiteral("the picker allows files, folders and zips, any number; the hover state is in within ") +
                  QString::number(80) + QStringLiteral(" ms"),
              dropBoxExamplesHold(), notes, holds);
    // Added straight to the notes, not through noteCheck, because it is a remark on this
    // computer's settings and has no part in the verdict.
    notes << dropBoxKeyboardNote(QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls);
    harnessNote(resultLine(QStringLiteral("Drop box test"), notes, holds));
    ImportSheet::setPicker(nullptr);
    co_return holds;
}

} // namespace vellory::Session23Tests
