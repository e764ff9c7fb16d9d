/*
 * Puts the numbers of a WrappedStats into the words of the four cards and makes the copy that
 * hides song names. cards() assembles its texts from the smaller text methods, and joinedText
 * flattens a card into one string. hidingNames replaces the names in a copy and sets a flag that
 * songsLine and sinceLine read, so hidden stats pass through the same cards() as open ones. An
 * examples check at the end runs that hidden path.
 */
#include "model/wrapped/wrapped_stats.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace vellory {

namespace {

// Rounds instead of cutting off, because 0.29 * 100 falls just below 29 in floating point and
// would otherwise read 28. The percent sign is left to the caller.
QString pct(double fraction) { return QString::number(qint64(std::round(fraction * 100))); }

QString memoCount(qint64 count)
{
    return count == 1 ? QStringLiteral("1 memo") : QString::number(count) + QStringLiteral(" memos");
}

const QString kDash = QStringLiteral("\u2013");

} // namespace

QString WrappedStats::Card::joinedText() const
{
    QStringList parts{label, big, line};
    if (second)
        parts << second->first << second->second;
    // Cards use empty strings for texts they lack, such as the first half of the songs card's
    // second pair; dropping them avoids stray commas.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString WrappedStats::hoursText() const
{
    // Short totals read in minutes: 0.7 hours gives 42 minutes. Anything that rounds to zero or
    // one minute, a total of zero included, reads as 1 minute.
    if (hours < 0.95) {
        const qint64 minutes = qint64(std::round(hours * 60));
        return minutes <= 1 ? QStringLiteral("1 minute of ideas") : QString::number(minutes) + QStringLiteral(" minutes of ideas");
    }
    // One decimal below ten hours, none from there on: 6.2 stays 6.2 and 12.4 becomes 12.
    const QString text = QString::asprintf(hours < 10 ? "%.1f" : "%.0f", hours);
    // The singular is decided on the rounded text, not the number, so 0.96, which prints as 1.0,
    // also reads "1 hour".
    if (text == QLatin1String("1") || text == QLatin1String("1.0"))
        return QStringLiteral("1 hour of ideas");
    return text + QStringLiteral(" hours of ideas");
}

QString WrappedStats::onTheGoText() const
{
    return songsOnTheGo == 1 ? QStringLiteral("1 song on the go") : QString::number(songsOnTheGo) + QStringLiteral(" songs on the go");
}

QString WrappedStats::songsLine() const
{
    // Either sentence may be missing, and with no closest song and none finished the line is
    // empty. Zero finished songs are not mentioned.
    QStringList sentences;
    if (!closest.isEmpty() && !namesHidden)
        sentences << QStringLiteral("Closest: ") + closest.first().name + QLatin1Char('.');
    if (songsFinished == 1)
        sentences << QStringLiteral("1 song finished.");
    else if (songsFinished > 1)
        sentences << QString::number(songsFinished) + QStringLiteral(" songs finished.");
    return sentences.join(QLatin1Char(' '));
}

QString WrappedStats::sinceLine() const
{
    // With names hidden the card's big text is already the memo count, so the line gives only the
    // month instead of repeating it.
    if (namesHidden)
        return mostRecordedSince ? QStringLiteral("Since ") + *mostRecordedSince + QLatin1Char('.') : QString();
    return memoCount(mostRecordedCount) + (mostRecordedSince ? QStringLiteral(" since ") + *mostRecordedSince + QLatin1Char('.') : QStringLiteral("."));
}

std::optional<QString> WrappedStats::compareLine(int card) const
{
    // The range test must come before the lookup. A fresh WrappedStats holds four empty lines, so
    // every card gives none until comparisons are filled in.
    if (card < 0 || card >= compare.size() || compare[card].isEmpty())
        return std::nullopt;
    return compare[card];
}

QList<WrappedStats::Card> WrappedStats::cards() const
{
    QStringList bars;
    for (const SongBar &bar : closest)
        bars << bar.name + QLatin1Char(' ') + pct(bar.fraction) + QLatin1Char('%');
    // A missing key or favourite song shows as a dash, while other missing texts are empty. The
    // sound card's second pair exists even when both halves are empty; the first and last cards
    // have none.
    return {
        {QStringLiteral("Your songwriting, wrapped."), QString::number(memos),
         (memos == 1 ? QStringLiteral("memo") : QStringLiteral("memos")) + QStringLiteral(". ") + hoursText() + QLatin1Char('.'),
         std::nullopt},
        {QStringLiteral("Your sound"), favouriteKey.value_or(kDash),
         favouriteTempo ? QString::number(*favouriteTempo) + QStringLiteral(" bpm") : QString(),
         std::pair{topSounds.join(QStringLiteral(", ")),
                   busiestMonth ? QStringLiteral("Busiest month: ") + *busiestMonth + QLatin1Char('.') : QString()}},
        {QStringLiteral("Your songs"),
         songsOnTheGo > 0 || songsFinished > 0 ? onTheGoText() : QStringLiteral("No songs yet"), bars.join(QStringLiteral(", ")),
         std::pair{QString(), songsLine()}},
        {QStringLiteral("The one you keep coming back to"), mostRecorded.value_or(kDash),
         mostRecorded ? sinceLine() : QString(), std::nullopt},
    };
}

WrappedStats WrappedStats::hidingNames() const
{
    WrappedStats copy = *this;
    // The label is made from the fraction, 0.8 giving "80% there"; the fractions and the order of
    // the bars stay as they were.
    for (SongBar &bar : copy.closest)
        bar.name = pct(bar.fraction) + QStringLiteral("% there");
    if (copy.mostRecorded)
        copy.mostRecorded = memoCount(mostRecordedCount);
    // "In 2025 it was Blue Tape." names a song and is blanked, while "Your favourite in 2025 too."
    // names none and stays. The test relies on the exact opening words written by
    // favouriteSongComparison, so both must change together. Blanking instead of removing keeps
    // four entries.
    if (copy.compare.size() > 3 && !copy.compare[3].startsWith(QLatin1String("Your favourite in ")))
        copy.compare[3].clear();
    copy.namesHidden = true;
    return copy;
}

QString wrappedMonthText(const QDateTime &date)
{
    // The locale is fixed, so month names stay English whatever language the system uses.
    return QLocale(QLocale::English, QLocale::Australia).toString(date.toLocalTime(), QStringLiteral("MMMM yyyy"));
}

QString numberedPictureURL(const QString &path, int number)
{
    const QFileInfo info(path);
    // Only the last extension is dropped, so "a.b.png" with 2 becomes "a.b 2.png". The path is
    // only composed; no file is looked up.
    return info.dir().filePath(info.completeBaseName() + QLatin1Char(' ') + QString::number(number) + QStringLiteral(".png"));
}

bool wrappedHiddenNamesExamples()
{
    WrappedStats stats;
    stats.songsFinished = 2;
    stats.closest = {{QStringLiteral("Porch Light"), 0.8}, {QStringLiteral("Blue Tape"), 0.5}};
    stats.mostRecorded = QStringLiteral("Porch Light");
    stats.mostRecordedCount = 7;
    stats.mostRecordedSince = QStringLiteral("March 2026");
    stats.compare = {QStringLiteral("3 more memos than 2025."), QString(), QString(), QStringLiteral("In 2025 it was Blue Tape.")};
    const WrappedStats hidden = stats.hidingNames();
    QStringList texts;
    for (const WrappedStats::Card &card : hidden.cards())
        texts << card.joinedText();
    // The comparison lines are not part of any card's text, so they are added here for the name
    // search to cover them.
    texts << hidden.compare.join(QLatin1Char(' ')) << hidden.songsLine() << hidden.sinceLine();
    const QString all = texts.join(QLatin1Char(' '));
    // Besides the absence of both names, this checks that fractions survive, that the harmless
    // first comparison stays, and that the original stats still give their names after the copy
    // was made.
    return !all.contains(QLatin1String("Porch Light")) && !all.contains(QLatin1String("Blue Tape"))
           && hidden.closest.size() == 2 && hidden.closest[0].fraction == 0.8 && hidden.closest[1].fraction == 0.5
           && hidden.closest[0].name == QLatin1String("80% there") && hidden.mostRecorded == QStringLiteral("7 memos")
           && hidden.sinceLine() == QLatin1String("Since March 2026.") && hidden.songsLine() == QLatin1String("2 songs finished.")
           && hidden.compare.value(0) == QLatin1String("3 more memos than 2025.") && hidden.compare.value(3).isEmpty()
           && stats.sinceLine() == QLatin1String("7 memos since March 2026.")
           && stats.songsLine() == QLatin1String("Closest: Porch Light. 2 songs finished.")
           && QFileInfo(numberedPictureURL(QStringLiteral("/tmp/Vellory Wrapped.png"), 2)).fileName()
                  == QLatin1String("Vellory Wrapped 2.png");
}

} // namespace vellory
