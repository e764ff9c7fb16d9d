/*
 * Holds the expected values, verdicts and report texts for the session's checks, mostly as
 * functions of their arguments alone. The live checks measure something, pass the numbers in and
 * get back a position, a line of text or a reading with its verdict. Sample connections are built
 * from the library's own songs, and the order check compares two launches through orderOutcome.
 * Only sampleConnections reads the model, and only logResultLine writes to the log.
 */
#include "selfcheck/session20/session20_rules.h"

#include "model/app_model.h"
#include "platform/harness_note.h"
#include "songs/songs_model.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

QString yesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The caller chooses the id and kind and fills in the memos and songs; the rest is the same for
// each sample. The wording in when and the number in monthsApart both say 2 and have to change
// together.
Connection madeUpConnection(const QString &id, const QString &kind)
{
    Connection c;
    c.id = id;
    c.kind = kind;
    c.score = 1.0;
    c.reasons = {QStringLiteral("Same chords")};
    c.when = QStringLiteral("Recorded 2 months apart");
    c.monthsApart = 2;
    return c;
}

// Stays defined when high is below low, which std::clamp does not. A window 1100 wide on a screen
// 1000 wide starting at 0 has a high of -100; the upper limit is then raised to 0, so the window's
// left edge stays on the screen.
double clampIntoRange(double value, double low, double high) { return std::min(std::max(value, low), std::max(low, high)); }

QStringList idsOf(const QList<Connection> &connections)
{
    QStringList out;
    for (const Connection &c : connections)
        out << c.id;
    return out;
}

} // namespace

QString settingsRowsText(const QList<RecentlyDeleted::SettingsRow> &rows)
{
    QStringList parts;
    for (const RecentlyDeleted::SettingsRow &row : rows)
        parts << QLatin1Char('"') + row.line + QStringLiteral("\" [") + row.button + QLatin1Char(']');
    return parts.join(QStringLiteral(" and "));
}

// The position is printed as given, and orderDifferenceNote counts from 0. A connection with no
// origin is reported as "sound".
QString connectionPlaceLine(int position, const Connection &connection)
{
    return QStringLiteral("came at ") + QString::number(position) + QStringLiteral(": ") + connection.kind +
           QStringLiteral(", score ") + QString::asprintf("%.4f", connection.score) + QStringLiteral(", ") +
           QString::number(connection.reasons.size()) + QStringLiteral(" reasons, origin ") +
           connection.origin.value_or(QStringLiteral("sound"));
}

QString resultLineText(const QString &prefix, const QStringList &notes, bool holds)
{
    // With the notes "a" and "b" and the prefix "Rescue test: " this gives "Rescue test: a; b.
    // Holds: true".
    return prefix + notes.join(QStringLiteral("; ")) + QStringLiteral(". Holds: ") + yesNo(holds);
}

void logResultLine(const QString &prefix, const QStringList &notes, bool holds)
{
    harnessNote(resultLineText(prefix, notes, holds));
}

QList<Connection> sampleConnectionsFrom(const QList<Song> &songs, const QStringList &looseMemoIDs)
{
    QList<Song> ordered = songs;
    // The fullest song comes first. The sort is stable, so songs with equally many memos keep the
    // library's order and the same library gives the same samples each time.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Song &a, const Song &b) { return a.memoIDs.size() > b.memoIDs.size(); });
    const qsizetype n = ordered.size();
    // Fewer than four songs give no samples at all, not even the loose memo's connection.
    if (n < 4)
        return {};
    QList<Connection> out;
    if (!looseMemoIDs.isEmpty() && !ordered.first().memoIDs.isEmpty()) {
        Connection c = madeUpConnection(QStringLiteral("s20|add"), Connection::memoToSong);
        c.memoA = looseMemoIDs.first();
        c.memoB = ordered.first().memoIDs.first();
        c.songB = ordered.first().id;
        out << c;
    }
    // Links each of the four fullest songs to the next one in order. With exactly four songs the
    // last wraps round to the first; with five or more it links to the fifth.
    for (qsizetype i = 0; i < 4; ++i) {
        const Song &s = ordered[i % n];
        const Song &t = ordered[(i + 1) % n];
        // A song without memos has no first or last memo to take. Its pair is skipped and the
        // number isn't reused, so the ids can have gaps.
        if (s.memoIDs.isEmpty() || t.memoIDs.isEmpty())
            continue;
        Connection c = madeUpConnection(QStringLiteral("s20|") + QString::number(i), Connection::memoToMemo);
        // The first memo of one song meets the last memo of the next, so a song with several memos
        // appears with a different one in each of its two pairs.
        c.memoA = s.memoIDs.first();
        c.memoB = t.memoIDs.last();
        c.songA = s.id;
        c.songB = t.id;
        out << c;
    }
    return out;
}

QList<Connection> sampleConnections(AppModel &model)
{
    QStringList loose;
    for (const Memo &memo : model.songs().memosOfSong(SongsModel::looseIdeasID()))
        loose << memo.id;
    return sampleConnectionsFrom(model.songs().state().songs, loose);
}

std::optional<Song> fullestSong(const QList<Song> &songs)
{
    std::optional<Song> pick;
    for (const Song &song : songs)
        if (!pick || song.memoIDs.size() > pick->memoIDs.size())
            pick = song;
    return pick;
}

// Centres one window over another, then pushes it back inside the visible area. A main window at
// 100, 100 of 1400 by 900 has its middle at 800, 550, so a 1100 by 700 window belongs at 250, 200.
// On a 1920 by 1080 area starting at 0, 0 the limits are 820 and 380, and nothing moves.
QPoint expectedSettingsOrigin(const QRect &main, const QSize &settings, const QRect &visible)
{
    const double midX = main.x() + main.width() / 2.0;
    const double midY = main.y() + main.height() / 2.0;
    const double x = std::round(midX - settings.width() / 2.0);
    const double y = std::round(midY - settings.height() / 2.0);
    // Uses x plus width because QRect::right() is one less than that, which would put the limit a
    // point short.
    const double maxX = visible.x() + visible.width() - settings.width();
    const double maxY = visible.y() + visible.height() - settings.height();
    return QPoint(int(clampIntoRange(x, visible.x(), maxX)), int(clampIntoRange(y, visible.y(), maxY)));
}

// Three placements: near the bottom left, near the top right, and in the middle. On a 1920 by 1080
// area at 0, 0 they start at 20, 360, then 800, 10, then 410, 190. The 550 and 350 are half the
// fixed size and have to follow it if it changes.
QList<QRect> settingsPlaceRounds(const QRect &v)
{
    const QSize size(1100, 700);
    const int right = v.x() + v.width();
    const int bottom = v.y() + v.height();
    const int midX = v.x() + v.width() / 2;
    const int midY = v.y() + v.height() / 2;
    return {QRect(QPoint(v.x() + 20, bottom - 20 - size.height()), size),
            QRect(QPoint(right - size.width() - 20, v.y() + 10), size),
            QRect(QPoint(midX - 550, midY - 350), size)};
}

QString settingsPlaceRoundLine(int round, double dx, double dy, bool centred, bool stayed)
{
    return QString::asprintf("round %d: opened %.0f, %.0f points from the middle of the main window, where it should be ",
                             round, dx, dy) +
           yesNo(centred) + QStringLiteral("; opened again while showing it stayed put ") + yesNo(stayed);
}

ListEndReading listEndReading(const QString &name, double range, double gap, double wanted)
{
    const bool scrolls = range >= 0.5;
    ListEndReading out;
    // A scrolling list must end within 1 point of the wanted gap; one that fits may have more
    // space below but not less. With 24 wanted, a gap of 30 fails when the list scrolls and passes
    // when it doesn't, and 22 fails either way.
    out.holds = scrolls ? std::abs(gap - wanted) <= 1 : gap >= wanted - 1;
    const QString scrollText = scrolls ? QString::asprintf("scrolls %.0fpt", range)
                                       : QStringLiteral("everything fits, it doesn't scroll");
    out.line = QStringLiteral("Lists test, ") + name + QStringLiteral(": ") + scrollText +
               QString::asprintf("; %.0fpt from the last row to the end of the list (wanted ", gap) +
               (scrolls ? QString() : QStringLiteral("at least ")) + QString::asprintf("%.0f). Holds: ", wanted) +
               yesNo(out.holds);
    return out;
}

ListEndReading emptyLineReading(const QString &name, const QRectF &line, const QRectF &area, bool playerBar)
{
    const double dx = line.center().x() - area.center().x();
    const double dy = line.center().y() - area.center().y();
    ListEndReading out;
    // Each direction is judged on its own, with 1 point of tolerance. The player bar only changes
    // the wording, so the caller has to pass an area that already allows for it.
    out.holds = std::abs(dx) <= 1 && std::abs(dy) <= 1;
    out.line = QStringLiteral("Lists test, empty ") + name +
               QString::asprintf(": the line is %.1fpt right and %.1fpt below the middle of the page area (%.0f by %.0f, "
                                 "player bar ",
                                 dx, dy, area.width(), area.height()) +
               (playerBar ? QStringLiteral("showing") : QStringLiteral("not showing")) + QStringLiteral("). Holds: ") +
               yesNo(out.holds);
    return out;
}

QString orderFirstLaunchNote(qsizetype showing, qsizetype afresh)
{
    return QStringLiteral("Order test, first launch: ") + QString::number(showing) +
           QStringLiteral(" connections showing, ") + QString::number(afresh) +
           QStringLiteral(" when worked out afresh; written down for the next launch");
}

QString orderSecondLaunchNote(qsizetype showing, bool sameShowing, qsizetype afresh, bool sameAfresh, bool holds)
{
    return QStringLiteral("Order test, second launch: ") + QString::number(showing) +
           QStringLiteral(" connections showing, the same ones in the same order as on the first launch ") +
           yesNo(sameShowing) + QStringLiteral("; worked out afresh ") + QString::number(afresh) +
           QStringLiteral(", the same ones in the same order ") + yesNo(sameAfresh) + QStringLiteral(". Holds: ") +
           yesNo(holds);
}

// Lists the connections that came and those that went, with positions counted from 0. Saved a, b,
// c against a, c, d now gives "came at 2" for d and "went from 1" for b. A connection that only
// moved is in neither list; a pure reordering shows as no items and "same set true".
QString orderDifferenceNote(const QList<Connection> &afresh, const QStringList &savedAfresh)
{
    const QStringList ids = idsOf(afresh);
    const QSet<QString> saved(savedAfresh.cbegin(), savedAfresh.cend());
    const QSet<QString> now(ids.cbegin(), ids.cend());
    QStringList items;
    for (qsizetype i = 0; i < afresh.size(); ++i)
        if (!saved.contains(afresh[i].id))
            items << connectionPlaceLine(int(i), afresh[i]);
    for (qsizetype i = 0; i < savedAfresh.size(); ++i)
        if (!now.contains(savedAfresh[i]))
            items << QStringLiteral("went from ") + QString::number(i);
    QStringList scores;
    for (const Connection &c : afresh)
        scores << QString::asprintf("%.3f", c.score);
    return QStringLiteral("Order test, the difference: ") + items.join(QStringLiteral("; ")) +
           QStringLiteral("; same set ") + yesNo(now == saved) + QStringLiteral("; scores now ") +
           scores.join(QLatin1Char(' '));
}

OrderOutcome orderOutcome(const QList<Connection> &afresh, const QStringList &showing,
                          const std::optional<QStringList> &savedAfresh, const std::optional<QStringList> &savedShowing)
{
    const QStringList ids = idsOf(afresh);
    OrderOutcome out;
    // If either saved list is missing, this counts as a first launch. There is nothing to compare
    // with yet, so it holds as soon as there are any connections.
    if (!savedAfresh || !savedShowing) {
        out.notes << orderFirstLaunchNote(showing.size(), ids.size());
        out.holds = !ids.isEmpty();
        return out;
    }
    out.secondLaunch = true;
    // List equality covers the order as well as the ids, so the same connections in another order
    // fail.
    const bool sameAfresh = ids == *savedAfresh;
    const bool sameShowing = showing == *savedShowing;
    // Two empty lists would compare equal, so an empty result is ruled out explicitly.
    out.holds = !ids.isEmpty() && sameAfresh && sameShowing;
    if (!sameAfresh)
        out.notes << orderDifferenceNote(afresh, *savedAfresh);
    out.notes << orderSecondLaunchNote(showing.size(), sameShowing, ids.size(), sameAfresh, out.holds);
    return out;
}

} // namespace vellory
