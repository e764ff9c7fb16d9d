/*
 * Measures how long the take finder needs on up to three songs and how long a demo built from its
 * takes would be. The run records a song's marks first, starts the finder and then the builder,
 * waits for both through waitWhileBusy, gathers the results in DemoTimingFigures and turns them
 * into one report line. It then uses the recorded marks to take the new ones out again, so the
 * takes, demo and message must be read before that.
 */
#include "selfcheck/session25-part1/demo_timing.h"

#include "model/app_model.h"
#include "model/study/demo_actions.h"
#include "model/study/study_actions.h"
#include "platform/clock.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "songs/songs_model.h"
#include "study/demo_audio.h"
#include "study/memo_marks.h"

#include <QPointer>
#include <algorithm>
#include <numeric>

namespace vellory {
namespace {

constexpr double kFinderLimitSeconds = 600;
constexpr double kBuilderLimitSeconds = 120;

// Demos and order entries in the marks file are keyed by this text form, and the comparison is
// exact. QUuid::toString gives lower-case digits in braces, so {1b4e...} has to become 1B4E... or
// demoTimingPutBack would match nothing.
QString timingSongKey(const QUuid &songID) { return songID.toString(QUuid::WithoutBraces).toUpper(); }

QSet<QUuid> snippetIDs(const QList<Snippet> &snippets)
{
    QSet<QUuid> ids;
    for (const Snippet &s : snippets)
        ids.insert(s.id);
    return ids;
}

QSet<QUuid> demoIDs(const QList<Demo> &demos)
{
    QSet<QUuid> ids;
    for (const Demo &d : demos)
        ids.insert(d.id);
    return ids;
}

// Waits while a demo job runs for the song, at most `limit` seconds.
QCoro::Task<> waitWhileBusy(QPointer<AppModel> app, QUuid songID, double limit)
{
    // The lambda may hold references because both parameters are copies in this coroutine's frame,
    // which stays alive across the wait. A deleted app counts as idle, so the wait ends early and
    // callers must test their own pointer afterwards.
    const auto idle = [&app, &songID] { return !app || !app->demoActions().builds().isBusy(songID); };
    co_await waitUntil(limit, idle);
}

} // namespace

QList<Song> demoTimingSongs(const QList<Song> &songs, const QList<qsizetype> &memoCounts)
{
    QList<qsizetype> order(songs.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes, not songs, so the counts stay lined up with the songs list. Counts 2, 5, 5, 1
    // give the order 1, 2, 0, 3, and the first three are taken. value() gives 0 for a missing
    // count, which ranks such a song with those that have no memos.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return memoCounts.value(a) > memoCounts.value(b); });
    QList<Song> out;
    for (qsizetype i = 0; i < order.size() && out.size() < 3; ++i)
        out << songs.at(order.at(i));
    return out;
}

QString demoTimingNote(const DemoTimingFigures &figures)
{
    QStringList takes;
    for (const Snippet &take : figures.takes)
        takes << QStringLiteral("\"%1 %2 s\"")
                     .arg(take.part.value_or(QStringLiteral("part")))
                     .arg(QString::asprintf("%.0f", take.end - take.start));
    const QString made = figures.demoSeconds
                             ? QStringLiteral("Build a demo joined them into ") +
                                   QString::asprintf("%.0f", *figures.demoSeconds) + QStringLiteral(" s")
                             : QStringLiteral("no demo");
    // The last arg call fills %4, %5 and %6 in one pass, so a percent sign and digit inside the
    // joined takes or the message is not taken for a placeholder.
    return QStringLiteral("%1 memos: found in %2 s, %3 takes on the shelf [%4]; %5; it said \"%6\"")
        .arg(figures.memoCount)
        .arg(QString::asprintf("%.1f", figures.foundSeconds))
        .arg(figures.takes.size())
        .arg(takes.join(QStringLiteral(", ")), made, figures.message.value_or(QStringLiteral("nothing")));
}

MarksFile demoTimingPutBack(MarksFile file, const QUuid &songID, const QSet<QUuid> &demosBefore,
                            const QSet<QUuid> &shelfBefore, const QList<Snippet> &takes,
                            const std::optional<QList<QUuid>> &orderBefore)
{
    const QString key = timingSongKey(songID);
    // demosBefore holds this song's demos alone, so the songID test is what keeps demos of other
    // songs from being removed as new.
    file.demos.removeIf([&](const Demo &d) { return d.songID == key && !demosBefore.contains(d.id); });
    const QSet<QUuid> shelved = snippetIDs(takes) - shelfBefore;
    file.snippets.removeIf([&](const Snippet &s) { return shelved.contains(s.id); });
    // No entry and an empty entry are different states, so the optional decides between writing
    // the old list back and dropping the key.
    if (orderBefore)
        file.order.insert(key, *orderBefore);
    else
        file.order.remove(key);
    return file;
}

QCoro::Task<bool> session25DemoTiming(AppModel &model)
{
    QPointer<AppModel> app(&model);
    Session24Tests::Checks checks;
    SongsModel &songs = model.songs();
    const QList<Song> all = songs.state().songs;
    QList<qsizetype> counts;
    for (const Song &song : all)
        counts << songs.memosOfSong(song.id).size();
    for (const Song &song : demoTimingSongs(all, counts)) {
        if (!app)
            co_return checks.holds;
        const QList<Snippet> shelfBefore = app->study().snippetsForSong(song.id);
        const MarksFile &marksNow = app->study().marks().file();
        const QString key = timingSongKey(song.id);
        const std::optional<QList<QUuid>> orderBefore =
            marksNow.order.contains(key) ? std::optional(marksNow.order.value(key)) : std::nullopt;
        const QSet<QUuid> demosBefore = demoIDs(app->demoActions().demos(song.id));
        DemoTimingFigures figures;
        figures.memoCount = songs.memosOfSong(song.id).size();
        // Nothing has been changed yet, so this skip needs no put-back. It also means shelfBefore
        // is empty in the rest of the loop, so all takes read below count as new.
        if (!shelfBefore.isEmpty()) {
            checks.add(QStringLiteral("%1 memos: it has %2 snippets already, so the button is Build a demo, not the "
                                      "finder")
                           .arg(figures.memoCount)
                           .arg(shelfBefore.size()));
            continue;
        }
        const qint64 start = Clock::shared().elapsedMs();
        app->demoActions().findDemoTakes(song.id);
        co_await waitWhileBusy(app, song.id, kFinderLimitSeconds);
        if (!app)
            co_return checks.holds;
        figures.foundSeconds = double(Clock::shared().elapsedMs() - start) / 1000.0;
        figures.takes = app->study().snippetsForSong(song.id);
        if (figures.takes.size() >= 2) {
            app->demoActions().buildDemo(song.id);
            co_await waitWhileBusy(app, song.id, kBuilderLimitSeconds);
            if (!app)
                co_return checks.holds;
            for (const Demo &demo : app->demoActions().demos(song.id))
                if (!demosBefore.contains(demo.id)) {
                    // This is the demo's own expected length, not the time the build took. The
                    // first demo that was not there before is the one reported.
                    figures.demoSeconds = DemoAudio::expectedLength(demo).seconds;
                    break;
                }
        }
        const DemoMessages messages = app->demoActions().builds().message();
        if (messages.contains(song.id))
            figures.message = messages.value(song.id);
        checks.add(demoTimingNote(figures));
        // One undo step, which puts the finder's and builder's work back into the file.
        app->study().marks().edit(
            [&](MarksFile &file) {
                file = demoTimingPutBack(file, song.id, demosBefore, snippetIDs(shelfBefore), figures.takes, orderBefore);
            },
            app->songs());
        app->demoActions().builds().setMessage(song.id, std::nullopt);
    }
    checks.report(QStringLiteral("Demo timing"));
    co_return checks.holds;
}

} // namespace vellory
