#pragma once
// How close a song is to finished: which of the four main parts it has, lyrics and a best
// take; what it still needs as one line; the songs closest to done; and a cache of the
// values kept under a stamp of revision counters.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace vellory {

namespace FinishLine {

// "Verse", "Chorus", "Bridge", "Outro", in this order.
const QStringList &mainParts();

struct Progress
{
    QSet<QString> partsFound;
    bool hasLyrics = false;
    bool hasBestTake = false;

    bool operator==(const Progress &) const = default;
    // 0 … 6: a point per main part, one for lyrics, one for a best take.
    int score() const;
    double fraction() const { return score() / 6.0; }
    // "a verse", "an outro", "lyrics", "a best take": what is missing, in that order.
    QStringList missing() const;
    // "Everything's here.", "Just needs a bridge.", "Needs an outro and lyrics." …
    QString needsText() const;
};

// What a song's progress is made of.
struct SongFacts
{
    QList<QStringList> memoParts;   // the part names of each of the song's memos
    QStringList snippetParts;       // the parts set on the song's snippets
    QString writtenLyrics;          // the lyrics in the song's notes
    bool heardWords = false;        // one of its memos has a kept heard line
    bool hasBestTakePick = false;
    bool stemsAvailable = false;    // without stems heard words and best takes are not asked for
};

Progress progressOf(const SongFacts &facts);

// Up to three unfinished songs of score 3 or more, highest score first, equal scores by name.
QList<std::pair<QUuid, Progress>> closestToDone(const QList<QUuid> &songs,
                                                const std::function<bool(const QUuid &)> &isFinished,
                                                const std::function<Progress(const QUuid &)> &progress,
                                                const std::function<QString(const QUuid &)> &name);

} // namespace FinishLine

// Per-song values kept while a stamp of nine revision counters stays the same; any change of
// the stamp drops every value at once.
template <class Value>
class StampedCache
{
public:
    using Stamp = std::array<qint64, 9>;

    Value get(const Stamp &stamp, const QUuid &key, const std::function<Value()> &compute)
    {
        if (!m_stamp || *m_stamp != stamp) {
            m_stamp = stamp;
            m_values.clear();
        }
        if (const auto found = m_values.constFind(key); found != m_values.constEnd())
            return *found;
        Value value = compute();
        m_values.insert(key, value);
        return value;
    }
    void drop()
    {
        m_stamp.reset();
        m_values.clear();
    }

private:
    std::optional<Stamp> m_stamp;
    QHash<QUuid, Value> m_values;
};

} // namespace vellory
