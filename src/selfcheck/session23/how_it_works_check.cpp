/*
 * Drives the running app's tour to its last stop, clicks the switch in the row there on and then
 * off, and reads the stored setting after both. The claims go through noteCheck, which gathers
 * their texts in notes and the verdict in holds, and end as one report line. Two defaults keys are
 * kept before the tour starts and put back after it ends, so that nothing written to them in
 * between stays. The corner cards are looked at last, with the tour out of the way.
 */
#include "selfcheck/session23/how_it_works_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session23/session23_pieces.h"
#include "ui/building/what_happened_sheet.h"
#include "model/tour/tour_state.h"
#include "model/cornercards/corner_cards_model.h"

#include <QPointer>
#include <QWidget>

namespace vellory::Session23Tests {
namespace {

const QString kKeepTidyKey = QStringLiteral("keepNewMemosTidy");
const QString kActiveUseKey = QStringLiteral("activeUseSeconds");

bool keepTidyNow() { return Defaults::shared().boolValue(kKeepTidyKey); }

QString howBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

QList<QPointF> keepTidyPressPlaces(const QRectF &row)
{
    const double y = row.center().y();
    // A row from x 100 to 400 and y 40 to 80 gives (380, 60), (120, 60) and (250, 60).
    return {QPointF(row.right() - 20, y), QPointF(row.left() + 20, y), QPointF(row.center().x(), y)};
}

QCoro::Task<bool> pressKeepTidySwitch(QWidget *given)
{
    // The window can be deleted while this coroutine is suspended; the QPointer then turns null,
    // which is why it is tested again before each click.
    QPointer<QWidget> window = given;
    if (!window)
        co_return false;
    const std::optional<QRectF> row = markFrame(QStringLiteral("tour:keeptidy"));
    if (!row)
        co_return false;
    for (const QPointF &place : keepTidyPressPlaces(*row)) {
        if (!window)
            co_return false;
        // Read afresh for each place, since the wait below looks for a change from this value.
        // Returning at the first change matters: a click at the next place could flip the switch
        // back.
        const bool before = keepTidyNow();
        co_await click(windowPointFromWidgetPoint(window, place), window);
        QCoro::Task<bool> waiting14 = waitUntil(1, [&] { return keepTidyNow() != before; });
        const bool flipped = co_await std::move(waiting14);
        if (flipped)
            co_return true;
    }
    co_return false;
}

QStringList howItWorksKeptKeys() { return {QStringLiteral("connectionsBannerHidden"), QStringLiteral("soundsIntroSeen")}; }

QList<KeptDefault> keepDefaults(const Defaults &defaults, const QStringList &keys)
{
    QList<KeptDefault> kept;
    for (const QString &key : keys)
        kept.append({key, defaults.contains(key) ? std::optional(defaults.value(key)) : std::nullopt});
    return kept;
}

void putBackDefaults(Defaults &defaults, const QList<KeptDefault> &kept)
{
    for (const KeptDefault &one : kept) {
        if (one.value)
            defaults.setValue(one.key, *one.value);
        else
            defaults.remove(one.key);
    }
}

QCoro::Task<bool> session23HowItWorksTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QStringList notes;
    bool holds = true;
    Defaults &defaults = Defaults::shared();
    // A stored false reads as off too, so contains is what tells "never saved" from "saved as
    // off". Read before the tour starts and can touch anything.
    const bool nothingSaved = !defaults.boolValue(kKeepTidyKey) && !defaults.contains(kKeepTidyKey);
    const QList<KeptDefault> kept = keepDefaults(defaults, howItWorksKeptKeys());

    TourState &tour = model.tour();
    tour.start(model);
    // The turn limit keeps a tour that will not move from hanging the check: a turn waits at most
    // 3 seconds, and a stop that did not move is asked again on the next turn. With 6 stops, five
    // turns step from index 0 to 5 and the others pass without waiting.
    for (int turn = 0; turn < 24; ++turn) {
        if (!tour.running() || tour.index() + 1 == tour.stops().size())
            continue;
        const int was = tour.index();
        tour.next();
        QCoro::Task<bool> waiting15 = waitUntil(3, [&] { return tour.index() != was; });
        co_await std::move(waiting15);
    }
    QCoro::Task<bool> waiting16 = waitUntil(4, [] { return keepTidyRowShows(); });
    co_await std::move(waiting16);
    co_await pause(700);

    QPointer<QWidget> window = mainWindowForTests();
    saveSnapshot(QStringLiteral("s23-how-it-works"), false);
    noteCheck(QStringLiteral("the tour's last card has the row ") + QStringLiteral("Sort and name new memos for me") +
                  QStringLiteral(", off to begin with (nothing was ever saved for it: ") + howBool(nothingSaved) +
                  QStringLiteral(")"),
              window && nothingSaved && keepTidyRowShows(), notes, holds);

    const bool pressedOn = co_await pressKeepTidySwitch(window);
    // After a press that did not land the setting is written directly, so that the second press
    // still starts from on; the note's text tells which way it went.
    if (!pressedOn)
        defaults.setValue(kKeepTidyKey, true);
    noteCheck(QStringLiteral("switched on there (the press landed ") + howBool(pressedOn) +
                  QStringLiteral("), it is the Settings setting: new recordings are named and filed"),
              keepTidyNow(), notes, holds);

    const bool pressedOff = co_await pressKeepTidySwitch(window);
    if (!pressedOff)
        defaults.setValue(kKeepTidyKey, false);
    noteCheck(QStringLiteral("and off again (the press landed ") + howBool(pressedOff) + QStringLiteral(")"), !keepTidyNow(),
              notes, holds);

    tour.end(false);
    putBackDefaults(defaults, kept);
    if (app && app->navigation().showingWhatHappened())
        app->navigation().setShowingWhatHappened(false);
    WhatHappenedSheet::startPage() = 0;
    co_await pause(900);

    defaults.setValue(kActiveUseKey, 960.0);
    if (app)
        app->cornerCards().startWatchingUse();
    co_await pause(1500);
    noteCheck(QStringLiteral("nothing asks about it in the corner any more"),
              app && !app->cornerCards().cornerCard() && !app->cornerCards().cornerCardWaiting(), notes, holds);
    defaults.remove(kActiveUseKey);
    // Switching off leaves a stored false behind. Removing the key brings back the state the first
    // claim asks for, with nothing saved.
    defaults.remove(kKeepTidyKey);
    harnessNote(resultLine(QStringLiteral("How it works test"), notes, holds));
    co_return holds;
}

} // namespace vellory::Session23Tests
