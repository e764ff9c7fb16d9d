#include "selfcheck/session27/song_info_check.h"

#include "app/window_registry.h"
#include "app/wording.h"
#include "model/app_model.h"
#include "model/model_records.h"
#include "model/navigation/navigation_model.h"
#include "model/song_facts.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/texts.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"

#include <QPointer>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

const QString kFactsMark = QStringLiteral("songinfo:facts");

QString wholeText(double value) { return QString::number(qint64(std::trunc(value))); }

// Clicks the middle of the mark; a missing mark is no click.
QCoro::Task<> clickMark(const QString &id, QWidget *window)
{
    const std::optional<QRectF> frame = markFrame(id);
    if (frame && window)
        co_await click(framePoint(*frame, 0.5, 0.5, window), window);
}

} // namespace

std::optional<QUuid> songInfoSongChoice(const QList<std::pair<QUuid, qsizetype>> &memoCounts)
{
    std::optional<QUuid> chosen;
    qsizetype most = 0;
    for (const auto &[id, count] : memoCounts)
        if (count > most) {
            chosen = id;
            most = count;
        }
    return chosen;
}

SongInfoNote songInfoPositionNote(const QRectF &info, const QRectF &gear)
{
    const double gap = gear.left() - (info.left() + info.width());
    const QString text = QStringLiteral("the info button (") + wholeText(info.width()) + QStringLiteral(" by ") +
                         wholeText(info.height()) + QStringLiteral(") is directly left of the gear (") +
                         wholeText(gear.width()) + QStringLiteral(" by ") + wholeText(gear.height()) +
                         QStringLiteral("), ") + wholeText(gap) + QStringLiteral(" points apart, on its line");
    const double infoMiddle = info.top() + info.height() / 2;
    const double gearMiddle = gear.top() + gear.height() / 2;
    const bool holds = info.width() > 0 && std::abs(info.width() - gear.width()) < 0.5 &&
                       std::abs(info.height() - gear.height()) < 0.5 && std::abs(infoMiddle - gearMiddle) < 0.5 &&
                       gap >= 4 && gap <= 12;
    return {text, holds};
}

SongInfoNote songInfoFactsNote(const SongFacts &facts, qsizetype memoCount, bool opened, bool factsShown,
                               const QDateTime &now)
{
    QString text = QStringLiteral("a click opens the song's Info with its facts: ") + QString::number(facts.count) +
                   QStringLiteral(" memos, ") + durationWords(facts.total) + QStringLiteral(", ");
    if (facts.first)
        text += dateTimeText(*facts.first, now);
    text += QStringLiteral(" to ");
    if (facts.last)
        text += dateTimeText(*facts.last, now);
    text += QStringLiteral(", keys ") + textListLiteral(facts.keys) + QStringLiteral(", tempo ") +
            facts.tempos.value_or(QStringLiteral("not sure")) + QStringLiteral(", in ") + textListLiteral(facts.places);
    const bool holds = opened && factsShown && memoCount == facts.count && facts.total > 0 && !facts.places.isEmpty();
    return {text, holds};
}

QCoro::Task<bool> songInfoCheck(AppModel &app)
{
    const QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    Session24Tests::Checks checks;
    const QString title = QStringLiteral("Song info test");
    // Marks of views that went away are dropped, so a mark that is there is on screen.
    HoverHolds &holds = hoverHolds();
    const bool forgotBefore = holds.forgetMarksOnDisappear;
    holds.forgetMarksOnDisappear = true;
    auto putBack = [&] {
        hoverHolds().forgetMarksOnDisappear = forgotBefore;
        app.setDetail(std::nullopt);
    };

    QList<std::pair<QUuid, qsizetype>> counts;
    for (const Song &song : app.songs().state().songs)
        counts.append({song.id, app.songs().memosOfSong(song.id).size()});
    const std::optional<QUuid> chosen = songInfoSongChoice(counts);
    if (!chosen) {
        checks.note(QStringLiteral("a song to open"), false);
        checks.report(title);
        putBack();
        co_return false;
    }
    const QUuid songID = *chosen;
    const QString infoID = QStringLiteral("songinfo:") + songKey(songID);
    const QString gearID = QStringLiteral("songsettings:gear:") + songKey(songID);
    // Marks left by views gone before the run began; those on screen are measured afresh.
    for (const QString &id : {infoID, gearID, kFactsMark})
        FrameMarks::shared().removeMark(id);

    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::songs);
    app.openSong(songID, false);
    co_await waitUntil(4, [&] { return markExists(infoID) && markExists(gearID); });
    co_await pause(600);

    const SongInfoNote position = songInfoPositionNote(markFrame(infoID).value_or(QRectF()), markFrame(gearID).value_or(QRectF()));
    checks.note(position.text, position.holds);

    co_await clickMark(infoID, window);
    const bool opened = co_await waitUntil(2, [&] { return app.detail() == Detail::song(songID); });
    const bool factsShown = co_await waitUntil(2, [&] { return markExists(kFactsMark); });
    const QList<Memo> memos = app.songs().memosOfSong(songID);
    const SongInfoNote facts = songInfoFactsNote(songFactsOf(app, memos), memos.size(), opened, factsShown);
    checks.note(facts.text, facts.holds);

    // The page narrows with the panel as it springs in, carrying the button along: the second
    // click waits until the button stands where the page has settled.
    std::optional<QRectF> lastInfo;
    co_await waitUntil(2, [&] {
        const std::optional<QRectF> now = markFrame(infoID);
        const bool still = now && now == lastInfo;
        lastInfo = now;
        return still;
    });
    co_await clickMark(infoID, window);
    const bool closed = co_await waitUntil(2, [&] { return !app.detail().has_value(); });
    checks.note(QStringLiteral("a second click closes it"), closed);

    const bool result = checks.report(title);
    putBack();
    co_return result;
}

} // namespace vellory
