/*
 * Marks one unfinished song as finished, follows its card through changes of tab, then unmarks it,
 * judging each stage from readings of the models, the frame marks and the shine counter. The
 * coroutine does the driving and waiting, while the note functions only turn readings into a
 * sentence and a verdict. Everything it will change is saved before the first change, and from
 * then on each way out passes through restoreAfterFinishTest. Marks and counts outlive a page, so
 * old ones are cleared before the step they are meant to prove.
 */
#include "selfcheck/session24/finish_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/app_model_wrapped.h"
#include "model/finish/finish_model.h"
#include "model/model_records.h"
#include "model/navigation/navigation_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/marks.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "ui/design/environment/film_director.h"
#include "ui/songs/song_card.h"

#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

QString finishTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// A key's text, none when it holds no text.
std::optional<QString> finishKeyText(const Defaults &defaults, const QString &key)
{
    // A value of another type counts as no text, so putKeyBack will remove that key rather than
    // write it back.
    const QVariant value = defaults.value(key);
    if (!value.isValid() || value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// None means the key held no text, so it is removed; writing an empty string would leave a key
// behind that wasn't there.
void putKeyBack(Defaults &defaults, const QString &key, const std::optional<QString> &text)
{
    if (text)
        defaults.setValue(key, *text);
    else
        defaults.remove(key);
}

// Taken through wrappedStats, the same source the second note quotes, so the counts before and
// after are the same measure.
qint64 finishedAllTime(AppModel &app) { return wrappedStats(app, std::nullopt).songsFinished; }

void leaveSongPage(AppModel &app)
{
    if (app.showingSongPage())
        app.setShowingSongPage(false);
}

} // namespace

std::optional<QUuid> finishCardChoice(const QList<std::pair<QUuid, double>> &cardTops)
{
    std::optional<std::pair<QUuid, double>> best;
    // The strict comparison keeps the earlier card on a tie: tops of 300, 120 and 120 choose the
    // second.
    for (const auto &card : cardTops)
        if (!best || card.second < best->second)
            best = card;
    if (!best)
        return std::nullopt;
    return best->first;
}

// The count must be exactly 1: 0 means the shine never ran, and 2 that it ran again when the page
// was reopened.
FinishNote finishShineNote(const FinishShine &shine)
{
    const QString text =
        QStringLiteral("marked Finished on its own page, ") + shine.songName + QStringLiteral("'s card waits to shine (") +
        finishTrueFalse(shine.waitsToShine) + QStringLiteral("); back on the Songs page its art is gold (") +
        finishTrueFalse(shine.goldSeen) + QStringLiteral(") with one 900ms shine and the new song notes (shone ") +
        QString::number(shine.shone) + QStringLiteral(" time") + (shine.shone == 1 ? QString() : QStringLiteral("s")) +
        QStringLiteral(", seen there: ") + finishTrueFalse(shine.shineSeen) +
        QStringLiteral("), and it stays gold, \"Finished.\", with no second shine (") + finishTrueFalse(shine.stays) +
        QStringLiteral("); with Reduce Motion: gold with neither");
    return {text, shine.waitsToShine && shine.goldSeen && shine.shone == 1 && shine.shineSeen && shine.stays};
}

FinishNote finishWrappedNote(const QString &songsLine, qint64 now, qint64 before)
{
    const QString text = QStringLiteral("Wrapped counts it: \"") + songsLine + QStringLiteral("\" (") +
                         QString::number(now) + QStringLiteral(" finished, ") + QString::number(before) +
                         QStringLiteral(" before)");
    // One song gives "1 song finished." and three give "3 songs finished.". The line only has to
    // contain this, so other words may stand round it; the count itself is judged separately,
    // against one more than before.
    const QString expected =
        now == 1 ? QStringLiteral("1 song finished.") : QString::number(now) + QStringLiteral(" songs finished.");
    return {text, now == before + 1 && songsLine.contains(expected)};
}

// The card has to be there too, since a card that was never drawn would also lack its gold mark.
FinishNote finishUnmarkNote(bool finished, bool cardThere, bool goldThere, qint64 count, qint64 before)
{
    const QString text = QStringLiteral("unmarking turns it back (finished ") + finishTrueFalse(finished) +
                         QStringLiteral(", its card there and gold: ") + finishTrueFalse(cardThere) +
                         QStringLiteral(", ") + finishTrueFalse(goldThere) + QStringLiteral("; Wrapped ") +
                         QString::number(count) + QStringLiteral(")");
    return {text, cardThere && !finished && !goldThere && count == before};
}

void restoreAfterFinishTest(const FinishSaved &saved, Defaults &defaults, AppModel &app)
{
    putKeyBack(defaults, QStringLiteral("songOfTheWeekClosed"), saved.closed);
    putKeyBack(defaults, QStringLiteral("songOfTheWeekPick"), saved.pick);
    app.finish().previewFinished.clear();
    // Works on a copy, which reaches the model through setProgress below.
    ProgressFile progress = app.progress();
    // Takes out the marked song's entries, then appends those it had in the saved list. A song
    // that was unfinished at the start had none, so it is just removed. When no song was marked,
    // the list stays as it is.
    if (saved.marked) {
        const QString key = songKey(*saved.marked);
        const auto isMarked = [&key](const FinishedSong &entry) { return entry.id == key; };
        progress.finished.removeIf(isMarked);
        for (const FinishedSong &entry : saved.finished)
            if (isMarked(entry))
                progress.finished.append(entry);
    }
    app.setProgress(progress);
    // Saved after setProgress and read back from the model, so the file matches what the app now
    // holds.
    saveStateFile(app.progress(), QString::fromLatin1(ProgressFile::kFileName));
    app.navigation().showTab(AppTab::home);
}

QCoro::Task<bool> session24FinishTest(AppModel &app)
{
    const QString title = QStringLiteral("Finish test");
    Session24Tests::Checks checks;
    Defaults &defaults = Defaults::shared();
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window) {
        harnessNote(QStringLiteral("Finish test: no window. Holds: false"));
        co_return false;
    }
    QList<SongsModel::SidebarItem> songs;
    // Loose ideas stands in the sidebar but is not a song that can be finished, so it neither
    // counts towards the three nor gets chosen.
    for (const SongsModel::SidebarItem &item : app.songs().sidebarItems())
        if (item.id != SongsModel::looseIdeasID())
            songs << item;
    if (songs.size() <= 2) {
        harnessNote(QStringLiteral("Finish test: needs three songs (") + QString::number(songs.size()) +
                    QStringLiteral("). Holds: false"));
        co_return false;
    }
    // Filled by position: closed, pick, finished. `marked` stays none, which tells the restore
    // that no song was touched yet.
    FinishSaved saved{finishKeyText(defaults, QStringLiteral("songOfTheWeekClosed")),
                      finishKeyText(defaults, QStringLiteral("songOfTheWeekPick")), app.progress().finished};

    app.navigation().showTab(AppTab::songs);
    leaveSongPage(app);
    // Gives the cards time to be laid out and report the frames read below.
    co_await pause(800);

    QList<std::pair<QUuid, double>> cardTops;
    for (const SongsModel::SidebarItem &item : std::as_const(songs)) {
        if (app.finish().isFinished(item.id))
            continue;
        // A card without a frame is skipped, so the choice falls on one that is on the page.
        if (const std::optional<QRectF> card = markFrame(QStringLiteral("card:") + songKey(item.id)))
            cardTops.append({item.id, card->top()});
    }
    const std::optional<QUuid> chosen = finishCardChoice(cardTops);
    if (!chosen) {
        checks.note(QStringLiteral("an unfinished song's card on the Songs page, to mark Finished"), false);
        const bool result = checks.report(title);
        restoreAfterFinishTest(saved, defaults, app);
        co_return result;
    }
    const QUuid id = *chosen;
    // Set before markFinished, so the restore knows whose entry to put back.
    saved.marked = id;
    const QString key = songKey(id);
    const QString songName = app.songs().songName(id);
    // Counted before the marking; the later notes want this plus one, then this again.
    const qint64 before = finishedAllTime(app);

    app.openSong(id, true);
    co_await pause(700);

    // Clears this song's shine count and gold marks from earlier, so whatever is read later was
    // made by this marking.
    cardShineCounts().remove(id);
    FrameMarks::shared().removeMark(QStringLiteral("gold:shine:") + key);
    FrameMarks::shared().removeMark(QStringLiteral("gold:") + key);
    app.finish().markFinished(id);
    co_await pause(600);

    FinishShine shine;
    shine.songName = songName;
    // On the song's own page the card must not have shone yet: the song is queued and has no
    // count.
    shine.waitsToShine = app.finish().goldToShine().contains(id) && !cardShineCounts().contains(id);

    leaveSongPage(app);
    app.navigation().showTab(AppTab::songs);
    // Waits for the mark instead of a fixed time because the shine is short; the snapshot follows
    // at once to catch it.
    shine.shineSeen = (co_await waitForMark(QStringLiteral("gold:shine:") + key, 3)).has_value();
    saveSnapshot(QStringLiteral("s24-gold-shine"), false);
    // Longer than the 900 ms shine, so the gold read next is what remains after it.
    co_await pause(1700);

    shine.goldSeen = markExists(QStringLiteral("gold:") + key);
    saveSnapshot(QStringLiteral("s24-gold-card"), false);
    // Leaving and coming back gives a second shine its chance; the count is read only after that.
    app.navigation().showTab(AppTab::home);
    co_await pause(500);
    app.navigation().showTab(AppTab::songs);
    co_await pause(900);

    shine.shone = cardShineCounts().value(id, 0);
    shine.stays = !app.finish().goldToShine().contains(id) && app.finish().isFinished(id);
    const FinishNote first = finishShineNote(shine);
    checks.note(first.text, first.holds);

    // One set of stats gives both the line and the number, so they can't disagree through a change
    // in between.
    const WrappedStats stats = wrappedStats(app, std::nullopt);
    const FinishNote second = finishWrappedNote(stats.songsLine(), stats.songsFinished, before);
    checks.note(second.text, second.holds);

    app.finish().markNotFinished(id);
    co_await pause(400);
    // Removed after the unmarking, so a gold mark found after the round trip to Home was set anew
    // by the card.
    FrameMarks::shared().removeMark(QStringLiteral("gold:") + key);
    app.navigation().showTab(AppTab::home);
    co_await pause(500);
    app.navigation().showTab(AppTab::songs);
    co_await pause(900);

    const FinishNote third = finishUnmarkNote(app.finish().isFinished(id), markExists(QStringLiteral("card:") + key),
                                              markExists(QStringLiteral("gold:") + key), finishedAllTime(app), before);
    checks.note(third.text, third.holds);

    // The result is kept first, as the restore returns nothing and the report must come from the
    // readings above.
    const bool result = checks.report(title);
    restoreAfterFinishTest(saved, defaults, app);
    co_return result;
}

} // namespace vellory
