#include "model/app_model_wrapped.h"

#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "model/finish/finish_model.h"
#include "model/listening/listening_model.h"
#include "songs/songs_model.h"

#include <QMap>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// The day of a memo in the machine's time zone. The zone is looked up once per count: a
// local-time conversion per memo asks the system for its zone every time.
class LocalDays
{
public:
    LocalDays() : m_zone(QTimeZone::systemTimeZone()) {}
    QDate of(const Memo &memo) const
    {
        const QDateTime utc = memo.date.toUTC();
        return utc.addSecs(m_zone.offsetFromUtc(utc)).date();
    }
    bool inPeriod(const Memo &memo, std::optional<int> year) const { return !year || of(memo).year() == *year; }

private:
    QTimeZone m_zone;
};

} // namespace

WrappedStats wrappedStats(AppModel &model, std::optional<int> year)
{
    SongsModel &songs = model.songs();
    const JunkReasons &junk = model.goodBitsModel().junkReasons();
    const LocalDays days;
    WrappedStats stats;
    stats.year = year;

    // The library's memos that are not removed, in no particular order: nothing below
    // depends on it. A damaged recording is left out, by the one rule of every count made from
    // the memos (SongsModel::counted); one in Probably nothing too.
    const QSet<QString> &removed = songs.removedIDs();
    QList<const Memo *> memos;
    for (const Memo &memo : songs.memos()) {
        if (removed.contains(memo.id) || model.songs().isDamaged(memo.id) || !days.inPeriod(memo, year))
            continue;
        if (!junk.contains(memo.id))
            memos.append(&memo);
    }

    QMap<QString, qint64> keys;
    QMap<qint64, qint64> tempos;
    QMap<QString, qint64> sounds;
    QMap<std::pair<int, int>, qint64> months;
    double seconds = 0;
    for (const Memo *each : memos) {
        const Memo &memo = *each;
        if (memo.duration)
            seconds += *memo.duration;
        if (const std::optional<AnalysisResult> analysis = model.listening().analysis(memo)) {
            if (analysis->key)
                ++keys[*analysis->key];
            if (analysis->bpm)
                ++tempos[qint64(std::round(*analysis->bpm / 5.0)) * 5];
        }
        for (const QString &label : model.listening().labels(memo))
            if (label != QLatin1String("Not sure"))
                ++sounds[label];
        const QDate date = days.of(memo);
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
    for (auto it = tempos.cbegin(); it != tempos.cend(); ++it)
        if (it.value() > stats.favouriteTempoCount) {
            stats.favouriteTempo = it.key();
            stats.favouriteTempoCount = it.value();
        }
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        if (it.value() >= stats.busiestMonthCount) {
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
        qsizetype allMemos;
        qsizetype order;
    };
    QList<PeriodSong> periodSongs;
    // Songs of damaged recordings alone: songs of the period as Home counts them, with no memo
    // that counts, so they take no part in the closest songs nor the most recorded one.
    qsizetype ofDamageAlone = 0;
    const QList<Song> &all = songs.state().songs;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // A damaged recording counts here no more than anywhere among the memos.
        const QList<Memo> listed = songs.memosOfSong(all[i].id);
        const QList<Memo> counted = songs.counted(listed);
        QList<Memo> kept;
        for (const Memo &memo : counted)
            if (days.inPeriod(memo, year))
                kept.append(memo);
        if (!kept.isEmpty()) {
            periodSongs.append({all[i].id, kept, all[i].memoIDs.size() - (listed.size() - counted.size()), i});
        } else if (std::any_of(listed.cbegin(), listed.cend(), [&](const Memo &memo) { return days.inPeriod(memo, year); })) {
            ++ofDamageAlone;
            if (model.finish().isFinished(all[i].id))
                ++stats.songsFinished;
        }
    }

    struct Ranked
    {
        const PeriodSong *song;
        double fraction;
    };
    QList<Ranked> unfinished;
    for (const PeriodSong &song : periodSongs) {
        if (model.finish().isFinished(song.id)) {
            ++stats.songsFinished;
            continue;
        }
        unfinished.append({&song, model.finish().finishProgress(song.id).fraction()});
    }
    stats.songsOnTheGo = periodSongs.size() + ofDamageAlone - stats.songsFinished;
    std::stable_sort(unfinished.begin(), unfinished.end(), [](const Ranked &a, const Ranked &b) {
        if (a.fraction != b.fraction)
            return a.fraction > b.fraction;
        return a.song->allMemos > b.song->allMemos;
    });
    for (qsizetype i = 0; i < std::min<qsizetype>(3, unfinished.size()); ++i)
        stats.closest.append({songs.songName(unfinished[i].song->id), unfinished[i].fraction});

    if (!periodSongs.isEmpty()) {
        const PeriodSong *most = &periodSongs.first();
        for (const PeriodSong &song : periodSongs)
            if (song.memos.size() > most->memos.size())
                most = &song;
        stats.mostRecorded = songs.songName(most->id);
        stats.mostRecordedCount = most->memos.size();
        const auto earliest = std::min_element(most->memos.cbegin(), most->memos.cend(),
                                               [](const Memo &a, const Memo &b) { return a.date < b.date; });
        stats.mostRecordedSince = wrappedMonthText(earliest->date);
    }
    return stats;
}

QList<int> wrappedYears(AppModel &model)
{
    const JunkReasons &junk = model.goodBitsModel().junkReasons();
    const LocalDays days;
    const QSet<QString> &removed = model.songs().removedIDs();
    QList<int> years;
    // A damaged recording is no memo of its year, as it is none of the year's count.
    for (const Memo &memo : model.songs().memos())
        if (!removed.contains(memo.id) && !junk.contains(memo.id) && !model.songs().isDamaged(memo.id))
            years.append(days.of(memo).year());
    std::sort(years.begin(), years.end(), std::greater<>());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

} // namespace vellory
