#pragma once
// The year in review's numbers for one calendar year or all time, and every text the
// four cards are made of: memos, the user's sound, the songs, the song most recorded.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vellory {

struct WrappedStats
{
    struct SongBar
    {
        QString name; // the song's name, or its percentage text with names hidden
        double fraction = 0;
        friend bool operator==(const SongBar &, const SongBar &) = default;
    };

    // One card's text, as read aloud and logged.
    struct Card
    {
        QString label;
        QString big;
        QString line;
        std::optional<std::pair<QString, QString>> second; // big, line

        friend bool operator==(const Card &, const Card &) = default;
        // label, big, line and the second pair, empty texts dropped, joined with ", ".
        QString joinedText() const;
    };

    qint64 memos = 0;
    double hours = 0;
    std::optional<QString> favouriteKey;
    qint64 favouriteKeyCount = 0;
    std::optional<qint64> favouriteTempo;
    qint64 favouriteTempoCount = 0;
    QStringList topSounds;
    std::optional<QString> busiestMonth;
    qint64 busiestMonthCount = 0;
    qint64 songsOnTheGo = 0;
    qint64 songsFinished = 0;
    QList<SongBar> closest;
    std::optional<QString> mostRecorded;
    qint64 mostRecordedCount = 0;
    std::optional<QString> mostRecordedSince;
    std::optional<int> year;
    QStringList compare = QStringList(4);
    bool namesHidden = false;

    friend bool operator==(const WrappedStats &, const WrappedStats &) = default;

    // Always four, in card order: memos, sound, songs, favourite song.
    QList<Card> cards() const;
    QString hoursText() const;
    QString onTheGoText() const;
    QString songsLine() const;
    QString sinceLine() const;
    // The card's comparison line; none outside `compare` or for an empty line.
    std::optional<QString> compareLine(int card) const;
    // A copy that names no song.
    WrappedStats hidingNames() const;
    // Four lines against last year's numbers (`lastYear` its number); all empty when last
    // year had fewer than 20 memos.
    QStringList againstLastYear(const WrappedStats &last, int lastYear) const;
};

// "Your favourite in 2025 too." or "In 2025 it was Blue Tape."; none without both names.
std::optional<QString> favouriteSongComparison(const std::optional<QString> &now, const std::optional<QString> &last,
                                               int lastYear);

// "March 2026": the full English month name and the year, in the machine's time zone.
QString wrappedMonthText(const QDateTime &date);

// "<folder>/<name without extension> <n>.png".
QString numberedPictureURL(const QString &path, int number);

// The built-in examples checks: the hidden-names copy, the card texts (which also logs
// "Wrapped examples: …") and the year-over-year lines.
bool wrappedHiddenNamesExamples();
bool wrappedExamples();
// Home's count line for the year in review: "1 song so far." / "7 songs so far.".
QString songsSoFarText(qint64 count);
bool wrappedComparisonExamplesHold();

} // namespace vellory
