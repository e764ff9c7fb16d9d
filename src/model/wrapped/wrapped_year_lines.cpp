/*
 * Writes the lines that set one year's numbers against the year before, and holds the examples
 * checks for those lines and for the card texts. againstLastYear returns its four strings in card
 * order, because compareLine looks them up by card index and hidingNames treats the fourth as the
 * one that may name a song. The checks fill WrappedStats by hand and compare whole sentences, so a
 * change of wording here or in the card texts has to be made in them too.
 */
#include "model/wrapped/wrapped_stats.h"

#include "platform/logger.h"

#include <QRegularExpression>

namespace vellory {

namespace {

// "As many memos as 2025.", "1 more memo than 2025.", "2 fewer memos than 2025."
QString countLine(qint64 now, qint64 last, const QString &one, const QString &many, const QString &year)
{
    // The sign picks "more" or "fewer" and the size is printed without it: 22 now against 62
    // before gives -40, so "40 fewer memos than 2025."
    const qint64 d = now - last;
    if (d == 0)
        return QStringLiteral("As many ") + many + QStringLiteral(" as ") + year + QLatin1Char('.');
    const qint64 size = d < 0 ? -d : d;
    return QString::number(size) + QLatin1Char(' ') + (d > 0 ? QStringLiteral("more") : QStringLiteral("fewer")) + QLatin1Char(' ')
           + (size == 1 ? one : many) + QStringLiteral(" than ") + year + QLatin1Char('.');
}

} // namespace

std::optional<QString> favouriteSongComparison(const std::optional<QString> &now, const std::optional<QString> &last,
                                               int lastYear)
{
    // Without a favourite in both years there is nothing to compare.
    if (!now || !last)
        return std::nullopt;
    const QString year = QString::number(lastYear);
    // Songs are compared by name, so two different songs with the same name count as the same
    // favourite.
    if (*now == *last)
        return QStringLiteral("Your favourite in ") + year + QStringLiteral(" too.");
    return QStringLiteral("In ") + year + QStringLiteral(" it was ") + *last + QLatin1Char('.');
}

QStringList WrappedStats::againstLastYear(const WrappedStats &last, int lastYear) const
{
    // The limit applies to last year only: 19 memos give no comparison, 20 do. Four empty strings
    // are returned, not an empty list, so the positions still match the cards.
    if (last.memos < 20)
        return QStringList(4);
    const QString year = QString::number(lastYear);
    QStringList lines;
    lines << countLine(memos, last.memos, QStringLiteral("memo"), QStringLiteral("memos"), year);
    // The key is preferred. Tempo is compared only when at least one of the years has no favourite
    // key, so the sound card gets a single line.
    if (favouriteKey && last.favouriteKey) {
        lines << (*favouriteKey == *last.favouriteKey ? QStringLiteral("Same favourite key as ") + year + QLatin1Char('.')
                                                      : QStringLiteral("In ") + year + QStringLiteral(" it was ") + *last.favouriteKey
                                                            + QLatin1Char('.'));
    } else if (favouriteTempo && last.favouriteTempo) {
        const QString was = QString::number(*last.favouriteTempo) + QStringLiteral(" bpm");
        lines << (*favouriteTempo == *last.favouriteTempo ? QStringLiteral("Same tempo as ") + year + QLatin1Char('.')
                                                          : QStringLiteral("In ") + year + QStringLiteral(" it was ") + was
                                                                + QLatin1Char('.'));
    } else {
        // The empty line holds the sound card's place; without it the song lines would move up to
        // the wrong cards.
        lines << QString();
    }
    // Finished and unfinished songs are added together, so finishing a song does not make the year
    // look smaller.
    lines << countLine(songsOnTheGo + songsFinished, last.songsOnTheGo + last.songsFinished, QStringLiteral("song"),
                       QStringLiteral("songs"), year);
    lines << favouriteSongComparison(mostRecorded, last.mostRecorded, lastYear).value_or(QString());
    return lines;
}

namespace {

QString cardTexts(const WrappedStats &stats)
{
    QStringList texts;
    for (const WrappedStats::Card &card : stats.cards())
        texts << card.joinedText();
    // A different separator from the ", " inside a card keeps the card borders visible in the log.
    return texts.join(QStringLiteral(" | "));
}

bool examplesHold(QString &logged)
{
    // Finds "0 finished" and "0 songs finished". The word boundary keeps the zero in "30 songs
    // finished" from matching.
    static const QRegularExpression zeroFinished(QStringLiteral("\\b0 (songs? )?finished"));
    WrappedStats a;
    a.memos = 214;
    a.hours = 6.2;
    a.favouriteKey = QStringLiteral("F minor");
    a.favouriteTempo = 92;
    a.topSounds = {QStringLiteral("Vocals"), QStringLiteral("Keys"), QStringLiteral("Guitar")};
    a.busiestMonth = QStringLiteral("May 2026");
    a.songsOnTheGo = 35;
    a.closest = {{QStringLiteral("Velvet Sky"), 0.8}};
    a.mostRecorded = QStringLiteral("Velvet Sky");
    a.mostRecordedCount = 33;
    a.mostRecordedSince = QStringLiteral("March 2026");
    WrappedStats three = a;
    three.songsFinished = 3;
    // Filled before the first check that can return, so the log shows the texts even when an
    // example fails.
    logged = cardTexts(three);

    // `a` has no finished songs, so its texts must show the closest song and the on-the-go count
    // without a word about finishing.
    const QString texts = cardTexts(a);
    if (a.cards().size() != 4 || zeroFinished.match(texts).hasMatch() || !texts.contains(QLatin1String("Closest: Velvet Sky."))
        || !texts.contains(QLatin1String("35 songs on the go")))
        return false;
    // The line starts with "memos" because the number itself is the card's big text.
    if (a.cards()[0].line != QLatin1String("memos. 6.2 hours of ideas.")
        || a.cards()[1].second->second != QLatin1String("Busiest month: May 2026."))
        return false;
    const auto memoLine = [](qint64 memos, double hours) {
        WrappedStats s;
        s.memos = memos;
        s.hours = hours;
        return s;
    };
    // These cover the edges of hoursText: 0.7 hours is 42 minutes, 0.001 hours rounds to 0 and is
    // raised to 1 minute, 0.96 prints as 1.0 and takes the singular, and zero hours must not show
    // as 0.0.
    if (memoLine(12, 0.7).cards()[0].line != QLatin1String("memos. 42 minutes of ideas.")
        || memoLine(1, 0.001).cards()[0].line != QLatin1String("memo. 1 minute of ideas.")
        || memoLine(30, 0.96).hoursText() != QLatin1String("1 hour of ideas")
        || memoLine(1, 0).cards()[0].line.contains(QLatin1String("0.0")))
        return false;
    WrappedStats one = a;
    one.songsFinished = 1;
    if (!cardTexts(three).contains(QLatin1String("Closest: Velvet Sky. 3 songs finished."))
        || !cardTexts(one).contains(QLatin1String("Closest: Velvet Sky. 1 song finished.")))
        return false;
    const WrappedStats::Card favourite = three.cards()[3];
    WrappedStats since;
    since.mostRecordedCount = 1;
    since.mostRecordedSince = QStringLiteral("May 2025");
    // The favourite card must have no second pair, and no card may put an opening curly quote
    // before a song name. `since` checks the singular "1 memo".
    if (favourite.line != QLatin1String("33 memos since March 2026.") || favourite.second
        || favourite.joinedText() != QLatin1String("The one you keep coming back to, Velvet Sky, 33 memos since March 2026.")
        || cardTexts(three).contains(QChar(0x201C))
        || wrappedMonthText(QDateTime(QDate(2026, 3, 9), QTime(12, 0))) != QLatin1String("March 2026")
        || since.sinceLine() != QLatin1String("1 memo since May 2025."))
        return false;
    // Stats with nothing filled in must still give four cards, again without mentioning zero
    // finished songs.
    const WrappedStats empty;
    return empty.cards().size() == 4 && !zeroFinished.match(cardTexts(empty)).hasMatch();
}

} // namespace

bool wrappedExamples()
{
    QString logged;
    const bool held = examplesHold(logged);
    // Logged after the checks have run, whether they held or not.
    appLogger().log("Wrapped examples: %{public}s", logged);
    return held;
}

QString songsSoFarText(qint64 count)
{
    // Only exactly one takes the singular; zero reads "0 songs so far."
    return count == 1 ? QStringLiteral("1 song so far.") : QStringLiteral("%1 songs so far.").arg(count);
}

bool wrappedComparisonExamplesHold()
{
    // `p` plays last year and `q` this year. Both have a key, so their different tempos, 90 and
    // 100, must not appear in the result.
    WrappedStats p;
    p.memos = 22;
    p.favouriteKey = QStringLiteral("F minor");
    p.favouriteTempo = 90;
    p.songsOnTheGo = 5;
    p.mostRecorded = QStringLiteral("Porch Light");
    WrappedStats q;
    q.memos = 62;
    q.favouriteKey = QStringLiteral("F minor");
    q.favouriteTempo = 100;
    q.songsOnTheGo = 17;
    q.mostRecorded = QStringLiteral("Velvet Sky");
    if (q.againstLastYear(p, 2025)
        != QStringList{QStringLiteral("40 more memos than 2025."), QStringLiteral("Same favourite key as 2025."),
                       QStringLiteral("12 more songs than 2025."), QStringLiteral("In 2025 it was Porch Light.")})
        return false;
    // The roles are swapped to reach the "fewer" wording: 22 - 62 = -40.
    if (p.againstLastYear(q, 2025).value(0) != QLatin1String("40 fewer memos than 2025."))
        return false;
    WrappedStats few = p;
    // One below the limit of 20, so all four lines must be empty.
    few.memos = 19;
    if (q.againstLastYear(few, 2025) != QStringList(4))
        return false;
    WrappedStats same = p;
    same.songsOnTheGo = q.songsOnTheGo;
    WrappedStats oneMore = p;
    // Against 17 songs this leaves 16 for last year, which gives the singular "1 more song";
    // `same` has 17 and gives "As many songs".
    oneMore.songsOnTheGo = q.songsOnTheGo - 1;
    WrappedStats aMinor = q;
    // Different keys in the two years lead to the line that names last year's key.
    aMinor.favouriteKey = QStringLiteral("A minor");
    return q.againstLastYear(same, 2025).value(2) == QLatin1String("As many songs as 2025.")
           && q.againstLastYear(oneMore, 2025).value(2) == QLatin1String("1 more song than 2025.")
           && aMinor.againstLastYear(p, 2025).value(1) == QLatin1String("In 2025 it was F minor.")
           && favouriteSongComparison(q.mostRecorded, q.mostRecorded, 2025) == QStringLiteral("Your favourite in 2025 too.")
           && songsSoFarText(35) == QLatin1String("35 songs so far.");
}

} // namespace vellory
