/*
 * Proves that a chapter split can be taken away by undo and by removal, comparing whole chapter
 * lists before and after each change. The chapters setting is forced on first, then two memos
 * without a chapter list of their own in the marks file are picked: one long enough to split, and
 * one the listen gave chapters. Each change has its own UndoFloor, taken just before it, and is
 * undone before the next begins, so the lists read at the start stay valid to compare with. The
 * last part opens the memo screen, looks for places offering the row and clicks one with the
 * simulated pointer, after which the real pointer and the setting are put back.
 */
#include "selfcheck/session26/remove_split_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/navigation/navigation_model.h"
#include "model/study/study_actions.h"
#include "platform/harness_note.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session26/group1_pieces.h"
#include "selfcheck/session26/menu_readers.h"
#include "selfcheck/session26/part_d_waits.h"
#include "selfcheck/session26/simulated_pointer.h"
#include "songs/songs_model.h"
#include "study/marks_file.h"
#include "study/memo_marks.h"
#include "study/memo_study.h"
#include "ui/menus/brand_menu_controller.h"

#include <QPointer>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

QString splitTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Looks at the place's top rows by exact title, capitals included; a row inside a submenu is not
// searched for.
bool offersRemoveSplit(const CatcherEntry &place)
{
    return std::any_of(place.items.cbegin(), place.items.cend(),
                       [](const BrandMenuItem &row) { return row.title == QLatin1String("Remove split"); });
}

// One undo, only when the step the check just made is on top: a change that pushed no step
// leaves the user's newest step where it is.
void undoSplitStep(SongsModel &songs, const UndoFloor &beforeStep)
{
    undoOwnSteps(songs, beforeStep, 1, [] { return false; });
}

// Does nothing when the big player isn't showing, so it may be called whether or not the memo
// screen came up.
void closeSplitMemoScreen(AppModel &app)
{
    if (app.showingBigPlayer()) {
        app.setShowingBigPlayer(false);
        app.study().closeMemoStudy();
    }
}

} // namespace

// A 61.3 s memo gives 25.746, which becomes 25.75. The value serves both as the split's time and
// as the start that removeChapter looks for, so the two calls must be given the same number.
double removeSplitTime(double length) { return std::round(length * 0.42 * 100.0) / 100.0; }

// Works on a copy: starts of 0, 10 and 25 come back as 0 and 25. Two chapters give an empty list
// and not a list of one, since a memo left with a single chapter is expected to have no chapters
// at all.
QList<Chapter> chaptersWithoutSecond(const QList<Chapter> &chapters)
{
    if (chapters.size() <= 2)
        return {};
    QList<Chapter> left = chapters;
    left.removeAt(1);
    return left;
}

QCoro::Task<bool> session26RemoveSplitTest(AppModel &app)
{
    Session24Tests::Checks checks;
    QWidget *window = mainWindowForTests();
    if (!window)
        co_return false;
    // The window may be destroyed during one of the waits below; this pointer then turns null, and
    // it is tested again before the window is used.
    QPointer<QWidget> held(window);
    SongsModel &songs = app.songs();
    StudyActions &study = app.study();
    ChapterSetting &setting = study.chapterSetting();
    // Both the value and whether it was stored are read before the setting is changed, because
    // afterwards a default could no longer be told from a choice.
    const bool settingBefore = setting.on();
    // A setting the user never set is left unset again.
    const bool settingStored = app.defaults().contains(QStringLiteral("chaptersOnLongMemos"));
    // The key is removed after setOn, so that nothing setOn may store under it is left behind.
    // Each return below this point has to call this first.
    const auto putSettingBack = [&setting, &app, settingBefore, settingStored] {
        setting.setOn(settingBefore);
        if (!settingStored)
            app.defaults().remove(QStringLiteral("chaptersOnLongMemos"));
    };
    setting.setOn(true);

    // A copy from before the first split. Memos already in it are passed over, so both picks start
    // without chapters of the user's own and the later test for the memo's id in the file means
    // something.
    const QMap<QString, QList<Chapter>> ownBefore = study.marks().file().chapters;
    std::optional<Memo> longMemo, listened;
    for (const Memo &memo : songs.allMemos()) {
        if (ownBefore.contains(memo.id))
            continue;
        // The first memo of 20 s or more wins, and one of unknown length is never taken. At
        // exactly 20 s the split falls at 8.4 s.
        if (!longMemo && memo.duration && *memo.duration >= 20.0)
            longMemo = memo;
        // A memo without kept chapters gives an empty list here and is passed over. The same memo
        // may fill both roles, which works because the long memo's changes are undone before the
        // listened one is touched.
        if (!listened && app.listener().keptChapters().value(memo.id).size() > 1)
            listened = memo;
    }
    if (!longMemo) {
        harnessNote(QStringLiteral("Remove split test: no memo of 20 s or more. Holds: false"));
        putSettingBack();
        co_return false;
    }

    // The user's split, taken back by Ctrl+Z.
    const QList<Chapter> before = app.listening().chapters(*longMemo);
    const double at = removeSplitTime(*longMemo->duration);
    // Taken right before the split, so that the undo can tell the split's step from the steps
    // already there.
    const UndoFloor beforeSplit(songs);
    const bool split = study.splitChapters({at}, *longMemo);
    const QList<Chapter> splitChapters = app.listening().chapters(*longMemo);
    undoSplitStep(songs, beforeSplit);
    // The first split of a memo without chapters makes two, the part before the time and the part
    // after it. A memo with 3 chapters goes to 4.
    const qsizetype expectedCount = before.isEmpty() ? 2 : before.size() + 1;
    checks.note(QStringLiteral("a split (") + QString::number(before.size()) + QStringLiteral(" chapters to ") +
                    QString::number(splitChapters.size()) + QStringLiteral(") is taken back by Ctrl+Z (") +
                    QString::number(app.listening().chapters(*longMemo).size()) + QLatin1Char(')'),
                split && splitChapters.size() == expectedCount && app.listening().chapters(*longMemo) == before);

    // Remove split on the user's split, then Ctrl+Z twice.
    const UndoFloor beforeSecond(songs);
    // The same split is made again, since the undo above took it away. From here two steps are
    // stacked, the split and its removal, each with its own floor, and they must be undone newest
    // first.
    study.splitChapters({at}, *longMemo);
    const UndoFloor beforeRemoval(songs);
    const bool removed = study.removeChapter(at, *longMemo);
    // Read before the undo below, which changes the list again.
    const bool asBefore = app.listening().chapters(*longMemo) == before;
    checks.note(QStringLiteral("Remove split on a split of the user's joins it with the one before (") +
                    QString::number(app.listening().chapters(*longMemo).size()) +
                    QStringLiteral(" chapters, as before the split: ") + splitTrueFalse(asBefore) + QLatin1Char(')'),
                removed && asBefore);
    undoSplitStep(songs, beforeRemoval);
    // Compared with the list read after the first split, so the undo must restore the same
    // chapters and not just the same number.
    checks.note(QStringLiteral("Ctrl+Z brings the split back (") +
                    QString::number(app.listening().chapters(*longMemo).size()) + QLatin1Char(')'),
                app.listening().chapters(*longMemo) == splitChapters);
    undoSplitStep(songs, beforeSecond);

    if (!listened) {
        checks.add(QStringLiteral("no memo in this library with chapters of the listen's own"));
    } else {
        // Remove split on the listen's split.
        const QList<Chapter> heard = app.listening().chapters(*listened);
        const QList<Chapter> expected = chaptersWithoutSecond(heard);
        const UndoFloor beforeListenRemoval(songs);
        // The size is tested first because heard[1] is read next. The removal goes by the second
        // chapter's start time.
        const bool removedHeard = heard.size() > 1 && study.removeChapter(heard[1].start, *listened);
        const QList<Chapter> now = app.listening().chapters(*listened);
        // The removal has to write a list of the memo's own into the marks file. The memo had none
        // when it was picked, so finding its id here shows that the removal put it there.
        const bool own = study.marks().file().chapters.contains(listened->id);
        checks.note(QStringLiteral("Remove split on one the listen made (") + QString::number(heard.size()) +
                        QStringLiteral(" chapters to ") + QString::number(now.size()) +
                        QStringLiteral("): the one before keeps its name and takes the time (") +
                        splitTrueFalse(now == expected) +
                        QStringLiteral("), and it isn't the listen's list any more (so hearing the memo again can't "
                                       "bring it back: ") +
                        splitTrueFalse(own) + QLatin1Char(')'),
                    removedHeard && now == expected && own);
        undoSplitStep(songs, beforeListenRemoval);
        checks.note(QStringLiteral("Ctrl+Z brings it back (") +
                        QString::number(app.listening().chapters(*listened).size()) + QLatin1Char(')'),
                    app.listening().chapters(*listened) == heard);

        // The memo screen: the places that offer Remove split, and a real right click on one.
        app.navigation().showTab(AppTab::all);
        co_await pause(400, &app);
        study.openMemoStudy(*listened);
        co_await waitForMemoScreen(app, 3.0);
        co_await pause(900, &app);
        QList<CatcherEntry> found, offering;
        if (held)
            collectMenuCatchers(held.data(), held.data(), found, QSizeF(3, 8));
        for (const CatcherEntry &place : found)
            if (offersRemoveSplit(place))
                offering.append(place);
        // The two kinds of place are told apart by the length of their menus: a single row counts
        // as the line between chapters, two or more as a chapter block. Both kinds must be found.
        const bool hasLine = std::any_of(offering.cbegin(), offering.cend(),
                                         [](const CatcherEntry &p) { return p.items.size() == 1; });
        const bool hasBlock = std::any_of(offering.cbegin(), offering.cend(),
                                          [](const CatcherEntry &p) { return p.items.size() >= 2; });
        checks.note(QStringLiteral("on the memo screen ") + QString::number(offering.size()) +
                        QStringLiteral(" places offer Remove split on a right click (the blocks after the first and "
                                       "the lines between them that are in view; the memo has ") +
                        QString::number(heard.size()) + QStringLiteral(" chapters)"),
                    hasLine && hasBlock);

        if (offering.isEmpty() || !held) {
            closeSplitMemoScreen(app);
            co_await pause(300, &app);
        } else {
            CatcherEntry place = offering.first();
            // A line is preferred to a block. Without one, the first place found is clicked and
            // the note says it was a block.
            for (const CatcherEntry &p : offering)
                if (p.items.size() == 1) {
                    place = p;
                    break;
                }
            const bool onLine = place.items.size() == 1;
            useSimulatedPointer();
            // Must come after useSimulatedPointer, which moves the point to where the real mouse
            // is.
            setSimulatedPointerPosition(screenPointOf(held.data(), place.point));
            postMouseAtPointer(MouseAction::moved);
            co_await pause(30, &app);
            postMouseAtPointer(MouseAction::rightDown);
            co_await pause(40, &app);
            postMouseAtPointer(MouseAction::rightUp);
            const std::function<bool()> menuOpen = [] { return BrandMenuController::current() != nullptr; };
            co_await waitUntil(1.0, menuOpen, &app);
            co_await pause(200, &app);
            QPointer<BrandMenuController> menu(BrandMenuController::current());
            const std::optional<int> index =
                menu ? menu->indexOfTitle(QStringLiteral("Remove split"), false) : std::nullopt;
            // Stays empty when no menu opened, when the row isn't in it or when it has no frame,
            // so the one test below covers all three.
            const std::optional<QRectF> row = menu && index ? menu->rowFrame(*index, false) : std::nullopt;
            const UndoFloor beforeClick(songs);
            if (!row) {
                checks.note(QStringLiteral("the right click opened a menu with Remove split"), false);
                if (menu)
                    menu->close(false, QString());
            } else {
                // At 1500 a second a step covers 25, so a row 300 away is reached in 12 moves.
                QCoro::Task<> glide = glidePointer(QPointF(row->left() + 30, row->center().y()), 1500);
                co_await std::move(glide);
                co_await pause(80, &app);
                postMouseAtPointer(MouseAction::leftDown);
                co_await pause(30, &app);
                postMouseAtPointer(MouseAction::leftUp);
                co_await pause(400, &app);
                const qsizetype after = app.listening().chapters(*listened).size();
                // With two chapters the removal leaves none, as in chaptersWithoutSecond; with 5
                // it leaves 4.
                const qsizetype wanted = heard.size() == 2 ? 0 : heard.size() - 1;
                checks.note(QStringLiteral("a real right click on ") +
                                (onLine ? QStringLiteral("the line between two chapters")
                                        : QStringLiteral("a chapter block")) +
                                QStringLiteral(" and a click on Remove split: ") + QString::number(heard.size()) +
                                QStringLiteral(" chapters to ") + QString::number(after),
                            after == wanted);
                // The count has been read by now, so the click's own step can be undone.
                undoSplitStep(songs, beforeClick);
            }
            useRealPointer();
            closeSplitMemoScreen(app);
            co_await pause(300, &app);
        }
    }

    checks.note(QStringLiteral("the memos are as they were found"), app.listening().chapters(*longMemo) == before);
    // The verdict is kept while the setting is put back, and given after it.
    const bool holds = checks.report(QStringLiteral("Remove split test"));
    putSettingBack();
    co_return holds;
}

} // namespace vellory
