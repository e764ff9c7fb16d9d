#pragma once
// The evaluation tool's records: the hand-made answer key that says which memos make up
// which song, and the report one run writes of how the app's sorting, connections, keys,
// tempos and strays agree with it. The files use ISO-8601 dates in UTC ("…Z"), sorted keys
// and leave absent members out.
#include "store/json_codec.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <tuple>

namespace vellory {

struct Memo;

// A moment written as ISO-8601 UTC to the second with "Z"; fractions and other forms are
// refused on reading.
struct IsoSeconds
{
    QDateTime at;
    bool operator==(const IsoSeconds &) const = default;
};

template <>
struct JsonCodec<IsoSeconds>
{
    static bool write(const IsoSeconds &value, QJsonValue &out, JsonError &error);
    static bool read(const QJsonValue &in, IsoSeconds &out, JsonError &error);
};

// Text order of ids: code points after canonical composition.
bool evalTextLess(const QString &a, const QString &b);

namespace EvalReport {

struct Key
{
    struct Song
    {
        QString id;
        QString name;
        QStringList memos;
        static auto jsonMembers()
        {
            return std::tuple(json::member("id", &Song::id), json::member("name", &Song::name),
                              json::member("memos", &Song::memos));
        }
    };
    struct Entry
    {
        std::optional<QString> song; // none: a loose memo of the truth
        static auto jsonMembers() { return std::tuple(json::member("song", &Entry::song)); }
    };
    struct Join
    {
        QStringList memos;
        std::optional<double> date;
        static auto jsonMembers()
        {
            return std::tuple(json::member("memos", &Join::memos), json::member("date", &Join::date));
        }
    };

    QList<Song> songs;
    QStringList loose;
    QMap<QString, Entry> memos;
    QList<Join> joins;
    QMap<QString, QStringList> notThis;
    QMap<QString, QStringList> strayDismissals;
    QStringList removed;

    static auto jsonMembers()
    {
        return std::tuple(json::member("songs", &Key::songs), json::member("loose", &Key::loose),
                          json::member("memos", &Key::memos), json::member("joins", &Key::joins),
                          json::member("notThis", &Key::notThis),
                          json::member("strayDismissals", &Key::strayDismissals),
                          json::member("removed", &Key::removed));
    }

    // Every two memos one join lists, as "lesser|greater" in text order.
    QSet<QString> joinedPairs() const;
};

// "eval/answer_key.json" in the data folder.
QString answerKeyPath();
// The key, or none when the file is missing, unreadable or not a whole key.
std::optional<Key> loadEvalKey(const QString &path);
// The memos of the library (in its order) that the key knows and does not leave out.
QList<Memo> keyedMemos(const Key &key, const QList<Memo> &allMemos);

struct Curve
{
    double bar = 0;
    qint64 shown = 0;
    double precision = 0;
    double recall = 0;
    static auto jsonMembers()
    {
        return std::tuple(json::member("bar", &Curve::bar), json::member("shown", &Curve::shown),
                          json::member("precision", &Curve::precision), json::member("recall", &Curve::recall));
    }
};

struct PairResult
{
    QString a;
    QString b;
    double score = 0;
};

struct Report
{
    IsoSeconds date;
    QString label;
    qint64 memos = 0;
    double sortShare = 0;
    double connectionBar = 0;
    qint64 connectionShown = 0;
    double connectionPrecision = 0;
    double connectionRecallJoins = 0;
    double connectionRecallSongMates = 0;
    qint64 connectionPairs = 0;
    qint64 songMatePairs = 0;
    QList<Curve> connectionCurve;
    double tempoDoubleHalf = 0;
    double tempoAgree = 0;
    qint64 tempoShown = 0;
    qint64 tempoJudged = 0;
    double keyAgree = 0;
    qint64 keyShown = 0;
    qint64 keyJudged = 0;
    double whatFitsTop5 = 0;
    qint64 whatFitsShown = 0;
    double whatFitsTop5Unbarred = 0;
    double strayPrecision = 0;
    double strayRecall = 0;
    qint64 strayShown = 0;
    double strayTop5 = 0;
    std::optional<double> secondsToSongs;
    std::optional<double> secondsFullListen;
    std::optional<double> secondsToEntry;
    std::optional<QString> entryWhy;
    std::optional<qint64> keysAtEntry;
    std::optional<qint64> temposAtEntry;
    std::optional<double> keysAtEntryShare;
    std::optional<double> temposAtEntryShare;
    std::optional<qint64> appConnections;
    std::optional<qint64> appStrays;
    std::optional<qint64> appSuggestions;
    double appMB = 0;
    QMap<QString, double> stages;
    QStringList notes;

    static auto jsonMembers()
    {
        return std::tuple(
            json::member("date", &Report::date), json::member("label", &Report::label),
            json::member("memos", &Report::memos), json::member("sortShare", &Report::sortShare),
            json::member("connectionBar", &Report::connectionBar),
            json::member("connectionShown", &Report::connectionShown),
            json::member("connectionPrecision", &Report::connectionPrecision),
            json::member("connectionRecallJoins", &Report::connectionRecallJoins),
            json::member("connectionRecallSongMates", &Report::connectionRecallSongMates),
            json::member("connectionPairs", &Report::connectionPairs),
            json::member("songMatePairs", &Report::songMatePairs),
            json::member("connectionCurve", &Report::connectionCurve),
            json::member("tempoDoubleHalf", &Report::tempoDoubleHalf), json::member("tempoAgree", &Report::tempoAgree),
            json::member("tempoShown", &Report::tempoShown), json::member("tempoJudged", &Report::tempoJudged),
            json::member("keyAgree", &Report::keyAgree), json::member("keyShown", &Report::keyShown),
            json::member("keyJudged", &Report::keyJudged), json::member("whatFitsTop5", &Report::whatFitsTop5),
            json::member("whatFitsShown", &Report::whatFitsShown),
            json::member("whatFitsTop5Unbarred", &Report::whatFitsTop5Unbarred),
            json::member("strayPrecision", &Report::strayPrecision), json::member("strayRecall", &Report::strayRecall),
            json::member("strayShown", &Report::strayShown), json::member("strayTop5", &Report::strayTop5),
            json::member("secondsToSongs", &Report::secondsToSongs),
            json::member("secondsFullListen", &Report::secondsFullListen),
            json::member("secondsToEntry", &Report::secondsToEntry), json::member("entryWhy", &Report::entryWhy),
            json::member("keysAtEntry", &Report::keysAtEntry), json::member("temposAtEntry", &Report::temposAtEntry),
            json::member("keysAtEntryShare", &Report::keysAtEntryShare),
            json::member("temposAtEntryShare", &Report::temposAtEntryShare),
            json::member("appConnections", &Report::appConnections), json::member("appStrays", &Report::appStrays),
            json::member("appSuggestions", &Report::appSuggestions), json::member("appMB", &Report::appMB),
            json::member("stages", &Report::stages), json::member("notes", &Report::notes));
    }
};

// A new report begun at `now`.
Report newReport(const QDateTime &now);
// "2025-03-07T14-05-09Z": the date in UTC, colons as dashes.
QString reportStamp(const QDateTime &date);
// Writes "eval/report-latest.json" and the dated copy in the data folder; silent on failure.
void saveReport(const Report &report);

// The eleven summary lines (without the "Eval. " they are logged and printed with).
QStringList summaryLines(const Report &report);
// Logs each line and prints the eleven as one block to standard output.
void logSummary(const Report &report);

} // namespace EvalReport
} // namespace vellory
