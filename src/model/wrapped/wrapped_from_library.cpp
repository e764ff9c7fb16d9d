/*
 * Gathers the numbers of one calendar year, or of the whole library when no year is given, into a
 * WrappedStats, and lists the years that have memos to show. One walk over the memos that are not
 * junk tallies keys, tempos, sounds and months, and the winners are picked from those tallies
 * afterwards. A second walk goes song by song, splitting finished from unfinished and finding the
 * song with the most memos in the period.
 */
#include "model/app_model.h"
#include "model/finish/finish_model.h"
#include "model/wrapped/wrapped_stats.h"
#include "songs/songs_model.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// The year and month follow the machine's time zone: a memo made at 20:00 UTC on 31 December
// belongs to the next year where clocks run ten hours ahead.
QDate localDate(const Memo &memo) { return memo.date.toLocalTime().date(); }

bool inPeriod(const Memo &memo, std::optional<int> year) { return !year || localDate(memo).year() == *year; }

} // namespace

// Leaves `compare` and `namesHidden` at their defaults; againstLastYear makes the comparison lines
// and hidingNames sets the flag.
WrappedStats wrappedStats(AppModel &model, std::optional<int> year)
{
    SongsModel &songs = model.songs();
    const JunkReasons &junk = model.junkReasons();
    WrappedStats stats;
    stats.year = year;

    QList<Memo> memos;
    for (const Memo &memo : songs.allMemos())
        if (!junk.contains(memo.id) && inPeriod(memo, year))
            memos.append(memo);

    QMap<QString, qint64> keys;
    QMap<qint64, qint64> tempos;
    QMap<QString, qint64> sounds;
    QMap<std::pair<int, int>, qint64> months;
    double seconds = 0;
    for (const Memo &memo : memos) {
        // A memo without a duration still counts as a memo but adds nothing to the hours.
        if (memo.duration)
            seconds += *memo.duration;
        if (const std::optional<AnalysisResult> analysis = model.analysis(memo)) {
            if (analysis->key)
                ++keys[*analysis->key];
            // Tempos are grouped to the nearest 5 so that close ones count together: 92 / 5 = 18.4
            // rounds to 18 and gives 90, while 93 gives 95.
            if (analysis->bpm)
                ++tempos[qint64(std::round(*analysis->bpm / 5.0)) * 5];
        }
        // A memo with several labels counts once for each of them.
        for (const QString &label : model.labels(memo))
            if (label != QLatin1String("Not sure"))
                ++sounds[label];
        const QDate date = localDate(memo);
        // The year is part of the key, so over all time May 2025 and May 2026 stay separate
        // months.
        ++months[{date.year(), date.month()}];
    }
    stats.memos = memos.size();
    stats.hours = seconds / 3600.0;

    // Ties: the key whose text sorts first, the lower tempo (maps walk in ascending order,
    // so the first of the highest count wins); the later month (the last of the highest).
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (it.value() > stats.favouriteKeyCount) {
            stats.favouriteKey = it.key();
            stats.favouriteKeyCount = it.value();
        }
    // With four memos each at 90 and 95, 90 is met first and 95 fails the strict comparison.
    // Without any tempo the favourite stays unset.
    for (auto it = tempos.cbegin(); it != tempos.cend(); ++it)
        if (it.value() > stats.favouriteTempoCount) {
            stats.favouriteTempo = it.key();
            stats.favouriteTempoCount = it.value();
        }
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        if (it.value() >= stats.busiestMonthCount) {
            // Noon on the first is built in local time, so the conversion in wrappedMonthText
            // cannot move it into a neighbouring month.
            stats.busiestMonth = wrappedMonthText(QDateTime(QDate(it.key().first, it.key().second, 1), QTime(12, 0)));
            stats.busiestMonthCount = it.value();
        }
    // Most heard first; equal counts stay in text order.
    QList<std::pair<QString, qint64>> soundOrder;
    for (auto it = sounds.cbegin(); it != sounds.cend(); ++it)
        soundOrder.append({it.key(), it.value()});
    std::stable_sort(soundOrder.begin(), soundOrder.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    for (qsizetype i = 0; i < std::min<qsizetype>(3, soundOrder.size()); ++i)
        stats.topSounds.append(soundOrder[i].first);

    struct PeriodSong
    {
        QUuid id;
        QList<Memo> memos;
        // The song's whole memo count whatever the period, unlike `memos`; it settles ties between
        // equally advanced songs.
        qsizetype allMemos;
        qsizetype order;
    };
    QList<PeriodSong> periodSongs;
    const QList<Song> &all = songs.state().songs;
    for (qsizetype i = 0; i < all.size(); ++i) {
        QList<Memo> kept;
        for (const Memo &memo : songs.memosOfSong(all[i].id))
            if (inPeriod(memo, year))
                kept.append(memo);
        // A song with no memo in the period is left out of both the finished and the on-the-go
        // counts.
        if (!kept.isEmpty())
            periodSongs.append({all[i].id, kept, all[i].memoIDs.size(), i});
    }

    struct Ranked
    {
        // Points into periodSongs, which must not grow or be reordered while the ranking is in
        // use.
        const PeriodSong *song;
        double fraction;
    };
    QList<Ranked> unfinished;
    for (const PeriodSong &song : periodSongs) {
        if (model.isFinished(song.id)) {
            ++stats.songsFinished;
            continue;
        }
        unfinished.append({&song, model.finish().finishProgress(song.id).fraction()});
    }
    stats.songsOnTheGo = periodSongs.size() - stats.songsFinished;
    // Furthest along first, then the song with more memos overall; the stable sort leaves full
    // ties in library order.
    std::stable_sort(unfinished.begin(), unfinished.end(), [](const Ranked &a, const Ranked &b) {
        if (a.fraction != b.fraction)
            return a.fraction > b.fraction;
        return a.song->allMemos > b.song->allMemos;
    });
    for (qsizetype i = 0; i < std::min<qsizetype>(3, unfinished.size()); ++i)
        stats.closest.append({songs.songName(unfinished[i].song->id), unfinished[i].fraction});

    if (!periodSongs.isEmpty()) {
        const PeriodSong *most = &periodSongs.first();
        // Only a strictly larger count replaces the current pick, so on a tie the song earlier in
        // the library wins.
        for (const PeriodSong &song : periodSongs)
            if (song.memos.size() > most->memos.size())
                most = &song;
        stats.mostRecorded = songs.songName(most->id);
        stats.mostRecordedCount = most->memos.size();
        // Songs enter periodSongs only with at least one memo, so there is an earliest one to
        // read.
        const auto earliest = std::min_element(most->memos.cbegin(), most->memos.cend(),
                                               [](const Memo &a, const Memo &b) { return a.date < b.date; });
        stats.mostRecordedSince = wrappedMonthText(earliest->date);
    }
    return stats;
}

QList<int> wrappedYears(AppModel &model)
{
    const JunkReasons &junk = model.junkReasons();
    QList<int> years;
    for (const Memo &memo : model.songs().allMemos())
        if (!junk.contains(memo.id))
            years.append(localDate(memo).year());
    std::sort(years.begin(), years.end(), std::greater<>());
    // unique drops only neighbouring repeats, so the sort has to come first: 2026, 2025, 2025
    // becomes 2026, 2025, newest first.
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

} // namespace vellory
