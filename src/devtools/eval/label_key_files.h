#pragma once
// The two answer-key files of the marking mode, "pairs_key.json" and "lyrics_key.json": the
// pairs of memos and the lyric checks a developer marks, with the marks. Each lives in the
// data folder's "eval" folder and, when `labelOut` names a folder ("the repo"), a copy lives
// there too. Both copies are written atomically; at load the copy marked latest wins.
#include "devtools/eval/eval_report.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

struct PairsKeyFile
{
    struct Pair
    {
        QString a, b;
        QString titleA, titleB;
        QString bucket; // "shown", "under", "random", "sameSong"
        QString why;
        double score = 0, words = 0, melody = 0, chords = 0;
        bool sameKey = false, sameTempo = false;
        std::optional<double> momentA, momentB;
        std::optional<QString> keySongA, keySongB;
        std::optional<QString> mark; // "same", "different", "unsure"
        std::optional<IsoSeconds> markedAt;
        bool operator==(const Pair &) const = default;
        static auto jsonMembers()
        {
            return std::tuple(json::member("a", &Pair::a), json::member("b", &Pair::b),
                              json::member("bucket", &Pair::bucket), json::member("chords", &Pair::chords),
                              json::member("keySongA", &Pair::keySongA), json::member("keySongB", &Pair::keySongB),
                              json::member("mark", &Pair::mark), json::member("markedAt", &Pair::markedAt),
                              json::member("melody", &Pair::melody), json::member("momentA", &Pair::momentA),
                              json::member("momentB", &Pair::momentB), json::member("sameKey", &Pair::sameKey),
                              json::member("sameTempo", &Pair::sameTempo), json::member("score", &Pair::score),
                              json::member("titleA", &Pair::titleA), json::member("titleB", &Pair::titleB),
                              json::member("why", &Pair::why), json::member("words", &Pair::words));
        }
    };
    qint64 version = 1;
    IsoSeconds made;
    double bar = 0.354;
    QString note;
    QList<Pair> pairs;
    bool operator==(const PairsKeyFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("bar", &PairsKeyFile::bar), json::member("made", &PairsKeyFile::made),
                          json::member("note", &PairsKeyFile::note), json::member("pairs", &PairsKeyFile::pairs),
                          json::member("version", &PairsKeyFile::version));
    }
};

struct LyricsKeyFile
{
    struct Entry
    {
        QString id;
        QString title;
        QString bucket; // "low", "middle", "high", "all"
        qint64 words = 0;
        double confidence = 0;
        QStringList labels;
        QStringList lines;
        double from = 0;
        std::optional<QString> mark; // "right", "close", "wrong"
        std::optional<IsoSeconds> markedAt;
        bool operator==(const Entry &) const = default;
        static auto jsonMembers()
        {
            return std::tuple(json::member("bucket", &Entry::bucket), json::member("confidence", &Entry::confidence),
                              json::member("from", &Entry::from), json::member("id", &Entry::id),
                              json::member("labels", &Entry::labels), json::member("lines", &Entry::lines),
                              json::member("mark", &Entry::mark), json::member("markedAt", &Entry::markedAt),
                              json::member("title", &Entry::title), json::member("words", &Entry::words));
        }
    };
    qint64 version = 1;
    IsoSeconds made;
    QList<Entry> memos;
    bool operator==(const LyricsKeyFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("made", &LyricsKeyFile::made), json::member("memos", &LyricsKeyFile::memos),
                          json::member("version", &LyricsKeyFile::version));
    }
};

// The folder `labelOut` names, read afresh; none when unset.
std::optional<QString> labelOutFolder();
// {data folder}/eval/{name}.
QString labelDataCopy(const QString &name);

// The latest moment a file was marked; none when nothing is marked.
std::optional<QDateTime> latestMark(const PairsKeyFile &file);
std::optional<QDateTime> latestMark(const LyricsKeyFile &file);

// Reads both copies: the one whose latest mark is later wins, the repo copy on a tie; a copy
// that does not decode does not count. Changes no file.
std::optional<PairsKeyFile> loadPairsKeyFile(const QString &name);
std::optional<LyricsKeyFile> loadLyricsKeyFile(const QString &name);

struct KeySaveOutcome
{
    bool encoded = false;
    bool repoTried = false; // `labelOut` was set
    bool repoSaved = false;
    QString repoError;
};
// Writes the data copy, then the repo copy, each atomically. Before replacing a copy that no
// longer decodes, keeps its bytes beside it as "<name>.unreadable-<UTC stamp>". The repo
// failure is logged ("Label pairs: couldn't save … to the repo: …").
KeySaveOutcome savePairsKeyFile(const PairsKeyFile &file, const QString &name);
KeySaveOutcome saveLyricsKeyFile(const LyricsKeyFile &file, const QString &name);

} // namespace vellory
