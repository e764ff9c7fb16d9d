#include "selfcheck/session27/skip_check.h"

#include "analysis/listening/listener.h"
#include "app/playback_keys.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/owned_listener.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/session27/build_drivers.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace vellory {
namespace {

constexpr double kSkipRowSeconds = 150;
constexpr double kHeavyChanceSeconds = 120;
constexpr double kHeavySkipSeconds = 60;
constexpr double kBuildEndSeconds = 240;
constexpr qint64 kSkipIdleMs = 30;

QString skipWholeMs(double seconds) { return QString::number(qint64(seconds * 1000)); }

double skipUptime() { return double(Clock::shared().elapsedMs()) / 1000.0; }

const Listener *realListener(const AppModel &app)
{
    const auto *owned = dynamic_cast<const OwnedListener *>(&app.listener());
    return owned ? &owned->real() : nullptr;
}

qsizetype skipLogSize(const AppModel &app)
{
    const Listener *listener = realListener(app);
    return listener ? listener->skipLog().size() : 0;
}

// One attempt: the mark, a click, and the Listener's record within a second.
struct SkipAttempt
{
    bool missed = true;
    bool logged = false;
    QString id;
    QString step;
    double seconds = 0;
    double clickedAt = 0;
};

QCoro::Task<SkipAttempt> makeSkipAttempt(AppModel &app, QPointer<QWidget> window)
{
    SkipAttempt attempt;
    const QPointer<AppModel> alive(&app);
    const qsizetype before = skipLogSize(app);
    const std::optional<QPointF> mark = co_await waitForMarkPoint(QStringLiteral("build:skip"), window, 3);
    if (!mark || !window || !alive)
        co_return attempt;
    attempt.missed = false;
    co_await click(*mark, window);
    attempt.clickedAt = skipUptime();
    attempt.logged = co_await waitUntil(1, [&] { return alive && skipLogSize(app) > before; });
    if (!alive || !attempt.logged)
        co_return attempt;
    const Listener::SkipEntry &last = realListener(app)->skipLog().constLast();
    attempt.id = last.id;
    attempt.step = last.stage;
    attempt.seconds = skipUptime() - attempt.clickedAt;
    co_return attempt;
}

bool offersSkip(const AppModel &app) { return app.firstRun().skippableMemo().has_value(); }

// A memo whose stems came before the skip keeps them, as it keeps all it was heard to hold, so
// the heavy skip is meant for a memo whose split is not in yet.
bool stemsKept(const AppModel &app, const QString &memoID) { return app.listener().keptStems().contains(memoID); }

bool offeredWithoutStems(const AppModel &app)
{
    const auto memo = app.firstRun().skippableMemo();
    return memo && !stemsKept(app, memo->first);
}

} // namespace

void skipAttemptMissed(SkipTally &tally) { tally.inRow = 0; }

void skipAttemptLogged(SkipTally &tally, const QString &title, const QString &step, double seconds, bool stillInHand,
                       bool changed)
{
    ++tally.inRow;
    tally.mostInRow = std::max(tally.mostInRow, tally.inRow);
    tally.lines << title + QStringLiteral(" (") + step + QStringLiteral(") let go of in ") + skipWholeMs(seconds) +
                       QStringLiteral(" ms");
    tally.movedOn = tally.movedOn && !stillInHand && changed;
    tally.slowestSeconds = std::max(tally.slowestSeconds, seconds);
}

FlowNote skipRowNote(const SkipTally &tally)
{
    return {QStringLiteral("three memos skipped in a row by real clicks, each let go of within a second (the slowest ") +
                skipWholeMs(tally.slowestSeconds) + QStringLiteral(" ms): ") + quotedList(tally.lines),
            tally.mostInRow >= 3 && tally.slowestSeconds <= 1.0};
}

FlowNote skipMovedOnNote(const SkipTally &tally)
{
    return {QStringLiteral("after each the listen had moved to another memo"), tally.movedOn};
}

FlowNote skipHeavyNote(const QStringList &lines, bool heavyRecorded)
{
    return {QStringLiteral("a memo skipped in its heavy listen too (") +
                (lines.isEmpty() ? QStringLiteral("none") : lines.constLast()) + QLatin1Char(')'),
            heavyRecorded};
}

FlowNote skipBuildEndedNote(bool buildDone) { return {QStringLiteral("the build went on to the end"), buildDone}; }

FlowNote skipKeptNote(const QStringList &skipped, const QSet<QString> &library, const QSet<QString> &heard)
{
    const bool kept = !skipped.isEmpty() && std::all_of(skipped.cbegin(), skipped.cend(), [&](const QString &id) {
        return library.contains(id) && heard.contains(id);
    });
    return {QStringLiteral("every skipped memo is in the library (") + QString::number(skipped.size()) +
                QStringLiteral(" of them) with what was heard so far"),
            kept};
}

FlowNote skipNoStemsNote(const std::optional<QStringList> &steps, bool hasStems)
{
    return {QStringLiteral("the one skipped in its heavy listen has no stems, and that is kept (") +
                quotedList(steps.value_or(QStringList{})) + QLatin1Char(')'),
            !hasStems && steps && steps->contains(QStringLiteral("heavy listen"))};
}

FlowNote recordingsUntouchedNote(const QStringList &before, const QStringList &after)
{
    return {QStringLiteral("the recordings are untouched (") + QString::number(before.size()) + QStringLiteral(" files)"),
            !before.isEmpty() && after == before};
}

QCoro::Task<bool> session27SkipTest(AppModel &app, bool leftBehindOnly)
{
    Session24Tests::Checks checks;
    const QString title = QStringLiteral("Skip test");
    const auto note = [&checks](const FlowNote &n) { checks.note(n.text, n.holds); };
    const QPointer<AppModel> alive(&app);
    const bool building = co_await bringToFirstBuild(app);
    const QPointer<QWidget> window = mainWindowForTests();
    if (!alive)
        co_return false;
    if (!building || !window || !realListener(app)) {
        checks.note(QStringLiteral("the building screen showed"), false);
        co_return checks.report(title);
    }
    keysWithoutKeyWindow() = true;
    co_await waitUntil(30, [&] { return alive && app.songs().allMemosCount() > 0; });
    if (!alive)
        co_return false;
    const QStringList before = folderListing(app.folder());
    const double start = skipUptime();

    SkipTally tally;
    // What is left behind needs one skip, not three in a row.
    const int wanted = leftBehindOnly ? 1 : 3;
    while (alive && skipUptime() < start + kSkipRowSeconds && !app.firstRun().buildDone() && tally.mostInRow < wanted) {
        if (!offersSkip(app)) {
            co_await pause(kSkipIdleMs);
            continue;
        }
        const qsizetype logBefore = skipLogSize(app);
        const SkipAttempt attempt = co_await makeSkipAttempt(app, window);
        if (!alive)
            co_return false;
        if (attempt.missed) {
            skipAttemptMissed(tally);
            continue;
        }
        if (!attempt.logged) {
            if (skipLogSize(app) <= logBefore)
                skipAttemptMissed(tally);
            continue;
        }
        const auto memo = app.songs().memos().constFind(attempt.id);
        const QString memoTitle = memo != app.songs().memos().cend() ? memo->title : attempt.id;
        const bool stillInHand = realListener(app)->inHand().contains(attempt.id);
        const SkippedMemo skipped{attempt.id, memoTitle, {}};
        const bool changed = co_await waitUntil(2.5, [&] { return alive && memoInHandChanged(app, skipped); });
        if (!alive)
            co_return false;
        skipAttemptLogged(tally, memoTitle, attempt.step, attempt.seconds, stillInHand, changed);
    }
    if (!alive)
        co_return false;
    if (!leftBehindOnly) {
        note(skipRowNote(tally));
        note(skipMovedOnNote(tally));
    }

    co_await waitUntil(kHeavyChanceSeconds, [&] { return alive && skipChanceOrDone(app); });
    std::optional<QString> heavyMemo;
    const double heavyDeadline = skipUptime() + kHeavySkipSeconds;
    while (alive && skipUptime() < heavyDeadline && !app.firstRun().buildDone()) {
        if (app.listener().progress().phase != ListenProgress::Phase::Heavy || !offeredWithoutStems(app)) {
            co_await pause(kSkipIdleMs);
            continue;
        }
        const SkipAttempt attempt = co_await makeSkipAttempt(app, window);
        if (!alive)
            co_return false;
        // The split can still land between the look and the click; such a skip is tried again.
        if (attempt.logged && attempt.step == QLatin1String("heavy listen") && !stemsKept(app, attempt.id)) {
            heavyMemo = attempt.id;
            tally.lines << QStringLiteral("heavy listen: let go of in ") + skipWholeMs(skipUptime() - attempt.clickedAt) +
                               QStringLiteral(" ms");
            break;
        }
    }
    if (!alive)
        co_return false;
    note(skipHeavyNote(tally.lines, heavyMemo.has_value()));

    const bool done = co_await waitUntil(kBuildEndSeconds, [&] { return alive && app.firstRun().buildDone(); });
    if (!alive)
        co_return false;
    note(skipBuildEndedNote(done));

    const Listener &listener = *realListener(app);
    QStringList skippedIDs;
    for (const Listener::SkipEntry &entry : listener.skipLog())
        if (!skippedIDs.contains(entry.id))
            skippedIDs << entry.id;
    QSet<QString> library;
    for (auto it = app.songs().memos().cbegin(); it != app.songs().memos().cend(); ++it)
        library.insert(it.key());
    QSet<QString> heard;
    for (auto it = app.listener().keptLabels().cbegin(); it != app.listener().keptLabels().cend(); ++it)
        heard.insert(it.key());
    note(skipKeptNote(skippedIDs, library, heard));
    if (heavyMemo) {
        std::optional<QStringList> steps;
        if (listener.skips().contains(*heavyMemo))
            steps = listener.skips().value(*heavyMemo);
        note(skipNoStemsNote(steps, app.listener().keptStems().contains(*heavyMemo)));
    }
    note(recordingsUntouchedNote(before, folderListing(app.folder())));

    app.defaults().setValue(QStringLiteral("s27Skipped"), skippedIDs);
    app.listener().saveAllNow();
    co_return checks.report(title);
}

} // namespace vellory
