#pragma once
// The small summary of a song that its side panel shows: how many memos, how long together,
// the first and last dates, the keys and tempos met and where the memos live. A plain value
// worked out on demand from one record per memo; nothing of it is kept.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vellory {

struct Memo;
class AppModel;

struct SongFacts
{
    // One memo's part in the facts.
    struct Memo
    {
        std::optional<double> duration; // seconds; none when unknown
        QDateTime date;
        std::optional<QString> key;     // "A minor"
        std::optional<qint64> bpm;
        QString place;                  // "Voice Memos", "A folder" or an import source's name
    };

    qint64 count = 0;
    double total = 0; // known lengths only
    std::optional<QDateTime> first;
    std::optional<QDateTime> last;
    QStringList keys;               // "A minor (2)", "C major (1)"; one key alone has no count
    std::optional<QString> tempos;  // "100 bpm", "88 to 92 bpm"
    QStringList places;

    SongFacts() = default;
    explicit SongFacts(const QList<Memo> &memos);
    bool operator==(const SongFacts &) const = default;

    // Each distinct text with how often it occurs: most first, equal counts by code point.
    static QList<std::pair<QString, qint64>> tally(const QStringList &texts);
    // The three worked examples hold.
    static bool examplesHold();
};

// Where a memo lives, as the facts word it: its source's name, else "A folder" for an
// imported file, else the name of the Recordings folder it was read from ("Voice Memos"
// when no folder is known).
QString songFactsPlace(const vellory::Memo &memo, const std::optional<QString> &recordingsFolder);

// The facts of a song's memos, in the order given, with each memo's key and tempo as the app
// model's analysis has them.
SongFacts songFactsOf(AppModel &model, const QList<vellory::Memo> &memos);

} // namespace vellory
