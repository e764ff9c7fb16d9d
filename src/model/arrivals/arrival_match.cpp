/*
 * Finds the single song that a memo's date points to, and gives nothing when no song or more than
 * one fits. songRecordedNear compares the date with the dates of a song's recordings,
 * songPlayingDuring with the moments songs were played. Both keep looking after a first hit,
 * because a later song can still cancel it. newMemoSongOfferExamplesHold runs songRecordedNear and
 * NameWords::songInTitle over fixed tables and stops at the first mismatch.
 */
#include "model/arrivals/arrival_match.h"

#include "songs/name_words.h"

#include <QTimeZone>
#include <cmath>

namespace vellory {

QString ArrivalMatch::summary() const
{
    // Strong leaves the switch for the return below it, so each path returns a value; weak drops
    // the reason.
    switch (strength) {
    case Strength::weak:
        return QStringLiteral("weak");
    case Strength::medium:
        return QStringLiteral("medium (%1)").arg(reason);
    case Strength::strong:
        break;
    }
    return QStringLiteral("strong (%1)").arg(reason);
}

std::optional<QUuid> songRecordedNear(const QDateTime &date, const SongDates &songDates)
{
    std::optional<QUuid> found;
    for (const auto &[song, dates] : songDates) {
        // A single recording never qualifies, however close: in the examples, song c's only date
        // lies 60 s from the memo and still gives nothing.
        if (dates.size() < 2)
            continue;
        const bool near = std::any_of(dates.cbegin(), dates.cend(), [&](const QDateTime &d) {
            // msecsTo is negative when the memo is the older one, hence the absolute value. The
            // limit is inclusive: 3600 s away counts, 3601 s does not.
            return std::llabs(d.msecsTo(date)) <= 3'600'000;
        });
        if (!near)
            continue;
        // Ids are not compared here, so songDates must hold one entry per song; a repeated song
        // would cancel itself.
        if (found)
            return std::nullopt;
        found = song;
    }
    return found;
}

std::optional<QUuid> songPlayingDuring(const QDateTime &date, const SongPlays &plays, double length)
{
    // Infinity also becomes 0, as llround has no defined result for it; the window then ends at
    // the date itself.
    const double seconds = std::isfinite(length) && length >= 0 ? length : 0;
    const QDateTime from = date.addSecs(-1800);
    // Both ends count: with a length of 90.5 s, plays from 1800 s before the date to 90,500 ms
    // after it are accepted.
    const QDateTime to = date.addMSecs(qint64(std::llround(seconds * 1000)));
    std::optional<QUuid> found;
    for (const auto &[song, at] : plays) {
        if (at < from || at > to)
            continue;
        // One song may be played several times in the window; only a different song makes the
        // answer unclear.
        if (found && *found != song)
            return std::nullopt;
        found = song;
    }
    return found;
}

bool newMemoSongOfferExamplesHold()
{
    const QUuid a(QStringLiteral("{0A000000-0000-4000-8000-00000000000A}"));
    const QUuid b(QStringLiteral("{0B000000-0000-4000-8000-00000000000B}"));
    const QUuid c(QStringLiteral("{0C000000-0000-4000-8000-00000000000C}"));
    const QUuid d(QStringLiteral("{0D000000-0000-4000-8000-00000000000D}"));
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());

    // At t only a qualifies: one take is 1800 s away, b's nearest is 18,000 s away and c has a
    // single date. Adding d, with a take 600 s away, makes two.
    const SongDates abc = {{a, {t.addSecs(-1800), t.addSecs(-120000)}},
                           {b, {t.addSecs(-18000), t.addSecs(-24000)}},
                           {c, {t.addSecs(1200)}}};
    SongDates abcd = abc;
    abcd.append({d, {t.addSecs(600), t.addSecs(900)}});
    const struct
    {
        SongDates songs;
        QDateTime at;
        std::optional<QUuid> song;
    } recorded[] = {
        {abc, t, a},
        {abcd, t, std::nullopt},                                 // two songs within the hour
        {{{c, {t.addSecs(1200)}}}, t.addSecs(1260), std::nullopt}, // one memo never makes a song's time
        {abc, t.addSecs(-12000), std::nullopt},
        {{{a, {t.addSecs(3600), t.addSecs(90000)}}}, t, a},
        {{{a, {t.addSecs(-3601), t.addSecs(90000)}}}, t, std::nullopt},
    };
    for (const auto &example : recorded)
        if (songRecordedNear(example.at, example.songs) != example.song)
            return false;

    // "Keep" also begins the titles made for "Keep Falling", so these rows expect the longer name
    // to win, and "Keeper" to match neither.
    const QList<std::pair<QUuid, QString>> songs = {
        {a, QStringLiteral("Keep Falling")}, {b, QStringLiteral("Keep")}, {c, QStringLiteral("New song")}};
    const struct
    {
        const char *title;
        std::optional<QUuid> song;
    } titled[] = {
        {"Keep Falling bridge idea", a}, {"keep_falling-verse2", a},  {"KeepFalling chorus", a},
        {"Keep it simple", b},           {"Keeper", std::nullopt},    {"New song idea", std::nullopt},
        {"14 Maple Ave", std::nullopt},
    };
    for (const auto &example : titled)
        if (NameWords::songInTitle(QString::fromUtf8(example.title), songs) != example.song)
            return false;
    // Two songs of one name tie; a longer name anywhere in the list still wins.
    const QList<std::pair<QUuid, QString>> twoKeeps = {{b, QStringLiteral("Keep")}, {d, QStringLiteral("Keep")}};
    const QList<std::pair<QUuid, QString>> tieThenLonger = {
        {b, QStringLiteral("Keep")}, {d, QStringLiteral("Keep")}, {a, QStringLiteral("Keep it")}};
    return !NameWords::songInTitle(QStringLiteral("Keep it simple"), twoKeeps)
           && NameWords::songInTitle(QStringLiteral("Keep it simple"), tieThenLonger) == a
           && !NameWords::songInTitle(QStringLiteral("Go for it"), {{a, QStringLiteral("Go")}});
}

} // namespace vellory
