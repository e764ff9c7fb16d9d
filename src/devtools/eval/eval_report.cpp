/*
 * Holds the reading and writing around an evaluation: the date format, the answer key, the choice
 * of memos it covers, and the report's files and summary text. A run loads the key, narrows the
 * library with keyedMemos, starts a report with newReport, fills it elsewhere, then passes it to
 * saveReport and logSummary. evalTextLess sets the one text order behind the pair keys, so whoever
 * looks up a joined pair has to build its key in that order too.
 */
#include "devtools/eval/eval_report.h"

#include "library/memo.h"
#include "platform/app_identity.h"
#include "platform/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>

namespace vellory {

// The "Z" in the format is plain text, so the time must be turned to UTC first: 15:05:09 at +01:00
// is written as 14:05:09Z. Milliseconds are dropped.
bool JsonCodec<IsoSeconds>::write(const IsoSeconds &value, QJsonValue &out, JsonError &error)
{
    if (!value.at.isValid()) {
        error.set(QStringLiteral("invalid date"));
        return false;
    }
    out = value.at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
    return true;
}

bool JsonCodec<IsoSeconds>::read(const QJsonValue &in, IsoSeconds &out, JsonError &error)
{
    // Qt::ISODate alone would also take offsets and fractions, so the form is checked first. The
    // form does not prove a real date: "2025-02-30T00:00:00Z" matches it and is refused by the
    // isValid test below. On either failure `out` is left untouched.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!in.isString() || !form.match(in.toString()).hasMatch()) {
        error.set(QStringLiteral("not an ISO-8601 UTC date to the second"));
        return false;
    }
    QDateTime at = QDateTime::fromString(in.toString(), Qt::ISODate);
    if (!at.isValid()) {
        error.set(QStringLiteral("not a date"));
        return false;
    }
    out.at = at.toUTC();
    return true;
}

bool evalTextLess(const QString &a, const QString &b)
{
    if (a == b)
        return false;
    // Code points, not UTF-16 units: a character above U+FFFF is stored as surrogates, which
    // QString's own order would place before U+E000. Two texts that differ just in composition
    // come out with neither less than the other.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

namespace EvalReport {

QSet<QString> Key::joinedPairs() const
{
    QSet<QString> pairs;
    for (const Join &join : joins) {
        if (join.memos.size() < 2)
            continue;
        // A join of n memos gives n(n-1)/2 pairs: c, a, b gives "a|c", "b|c" and "a|b". The set
        // merges pairs that several joins share.
        for (qsizetype i = 0; i + 1 < join.memos.size(); ++i)
            for (qsizetype j = i + 1; j < join.memos.size(); ++j) {
                const QString &x = join.memos[i], &y = join.memos[j];
                pairs.insert(evalTextLess(y, x) ? y + QLatin1Char('|') + x : x + QLatin1Char('|') + y);
            }
    }
    return pairs;
}

QString answerKeyPath() { return QDir(dataFolder()).filePath(QStringLiteral("eval/answer_key.json")); }

std::optional<Key> loadEvalKey(const QString &path)
{
    QFile file(path);
    // A missing file, a folder, a file that won't open and content that won't decode all end as
    // none, with no word on which it was.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Result<Key> key = decodeStateJson<Key>(file.readAll());
    if (!key)
        return std::nullopt;
    return *key;
}

QList<Memo> keyedMemos(const Key &key, const QList<Memo> &allMemos)
{
    const QSet<QString> removed(key.removed.cbegin(), key.removed.cend());
    QList<Memo> kept;
    // Being listed under `removed` outweighs being known to the key.
    for (const Memo &memo : allMemos)
        if (key.memos.contains(memo.id) && !removed.contains(memo.id))
            kept.append(memo);
    return kept;
}

Report newReport(const QDateTime &now)
{
    Report report;
    report.date = IsoSeconds{now.toUTC()};
    return report;
}

QString reportStamp(const QDateTime &date)
{
    // Colons are not allowed in file names on every platform. The stamp stops at the second, so
    // two reports of the same second share a name and the later replaces the earlier.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")).replace(QLatin1Char(':'), QLatin1Char('-'));
}

void saveReport(const Report &report)
{
    // Encoded before any file is touched, so a report that can't be encoded leaves the old files
    // as they are.
    const Result<QByteArray> bytes = encodeStateJson(report);
    if (!bytes)
        return;
    const QDir data(dataFolder());
    for (const QString &name :
         {QStringLiteral("eval/report-latest.json"), QStringLiteral("eval/report-%1.json").arg(reportStamp(report.date.at))}) {
        const QString path = data.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile file(path);
        // Each file is committed by itself and just when every byte was taken; a failure with one
        // does not stop the other.
        if (file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size())
            file.commit();
    }
}

namespace {

// Takes a ratio, not a percentage: 0.8333 gives "83.3%".
QString share(double value) { return QString::asprintf("%.1f%%", value * 100.0); }
QString oneDecimal(double value) { return QString::asprintf("%.1f", value); }
QString secondsOrDash(const std::optional<double> &value) { return value ? oneDecimal(*value) : QStringLiteral("-"); }
QString shareOrDash(const std::optional<double> &value) { return value ? share(*value) : QStringLiteral("-"); }

// The shortest text that reads back as the same number, with a digit after the point.
QString barText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 0.25 stays "0.25" and 1 becomes "1.0"; text with an exponent is left as it is.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QStringList summaryLines(const Report &r)
{
    // A share ends in "%", and a later arg() call would read "%" plus a digit as a new place. So
    // in these texts no share may be followed directly by a digit. Missing times show as "-",
    // missing app counts as 0.
    return {
        QStringLiteral("memos %1").arg(r.memos),
        QStringLiteral("sort share %1").arg(share(r.sortShare)),
        QStringLiteral("connections at %1: shown %2, precision %3, recall of joins %4, recall of song mates %5 (%6 mate pairs of %7)")
            .arg(barText(r.connectionBar))
            .arg(r.connectionShown)
            .arg(share(r.connectionPrecision), share(r.connectionRecallJoins), share(r.connectionRecallSongMates))
            .arg(r.songMatePairs)
            .arg(r.connectionPairs),
        QStringLiteral("tempo double or half %1 of %2 judged (agree %3, %4 shown)")
            .arg(share(r.tempoDoubleHalf))
            .arg(r.tempoJudged)
            .arg(share(r.tempoAgree))
            .arg(r.tempoShown),
        QStringLiteral("key agrees %1 of %2 judged (%3 shown)").arg(share(r.keyAgree)).arg(r.keyJudged).arg(r.keyShown),
        QStringLiteral("what fits top 5 in own song %1 of %2 shown (no bar: %3)")
            .arg(share(r.whatFitsTop5))
            .arg(r.whatFitsShown)
            .arg(share(r.whatFitsTop5Unbarred)),
        QStringLiteral("strays one out: shown %1, right %2, found %3, top 5 %4")
            .arg(r.strayShown)
            .arg(share(r.strayPrecision), share(r.strayRecall), share(r.strayTop5)),
        QStringLiteral("seconds to songs %1, full listen %2").arg(secondsOrDash(r.secondsToSongs), secondsOrDash(r.secondsFullListen)),
        QStringLiteral("first run: in after %1 s (%2), keys showing then %3, tempos %4")
            .arg(secondsOrDash(r.secondsToEntry), r.entryWhy.value_or(QStringLiteral("-")),
                 shareOrDash(r.keysAtEntryShare), shareOrDash(r.temposAtEntryShare)),
        QStringLiteral("in the app: %1 connections, %2 strays, %3 suggestions")
            .arg(r.appConnections.value_or(0))
            .arg(r.appStrays.value_or(0))
            .arg(r.appSuggestions.value_or(0)),
        QStringLiteral("app %1 MB").arg(oneDecimal(r.appMB)),
    };
}

void logSummary(const Report &report)
{
    const QStringList lines = summaryLines(report);
    QStringList printed;
    for (const QString &line : lines) {
        appLogger().log("Eval. %{public}s", line);
        printed << QStringLiteral("Eval. ") + line;
    }
    // Written in one call so the lines stay together, and flushed because a piped stdout is
    // buffered in blocks.
    const QByteArray block = (printed.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    std::fwrite(block.constData(), 1, size_t(block.size()), stdout);
    std::fflush(stdout);
}

} // namespace EvalReport
} // namespace vellory
