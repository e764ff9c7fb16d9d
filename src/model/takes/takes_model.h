#pragma once
// The app model's takes side: the take groups of every song, the best-take picks cached
// under revision stamps, the stars with undo, and the part guesses and closest memos read
// from the pair scores. It reads the rest of the app through `TakesLinks`. Main thread only.
#include "analysis/listening/best_take_file.h"
#include "analysis/takes/pair_scores.h"
#include "library/memo.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory {

class SongsModel;

// What the takes read of the rest of the app and ask it to do; the app model answers.
class TakesLinks
{
public:
    virtual ~TakesLinks() = default;
    virtual QStringList parts(const Memo &memo) const = 0; // the memo's own parts
    virtual int namingRevision() const = 0;
    virtual const PairScores *pairScores() const = 0;  // none while the connection side is away
    virtual const BestTakeFile &bestTakes() const = 0; // the Listener's kept file
    virtual int takesRevision() const = 0;
    virtual void setBestTakeStars(const std::optional<QStringList> &starred,
                                  const std::optional<QStringList> &removed) = 0;
    virtual bool stemsAvailable() const = 0;
};

class TakesModel : public QObject
{
    Q_OBJECT
public:
    using Groups = QMap<QUuid, QMap<QString, QStringList>>; // song -> group key -> memo ids
    using SongPicks = QMap<QString, QString>;               // group key -> picked memo id
    struct Picks
    {
        QSet<QString> picks;
        QMap<QUuid, SongPicks> bySong;
        bool operator==(const Picks &) const = default;
    };

    // A part guess needs at least this likeness.
    static constexpr double kLikeEnough = 0.354;

    // `links` must outlive the model.
    TakesModel(SongsModel &songs, TakesLinks &links, QObject *parent = nullptr);

    // ---- pair scores -------------------------------------------------------------------
    std::optional<PairLikeness> pairLikeness(const QString &a, const QString &b) const;
    QString guessPartFromTakes(const Memo &memo, const QUuid &songID) const;

    // ---- picks -------------------------------------------------------------------------
    Groups takeGroups();
    // No picks without a usable stem model (the cache is left alone then).
    Picks bestTakeStars();

    // ---- stars -------------------------------------------------------------------------
    bool hasBestTakeStar(const QString &memoID);
    QSet<QString> starredMemoIDs();
    SongPicks bestTakePicksOfSong(const QUuid &songID);
    int bestTakePickCount();
    // One undo step when the lists change; nothing at all otherwise.
    void setStarred(bool star, const QSet<QString> &ids);
    // Forgets the worked-out stars; the next use works them out afresh.
    void dropStarCache() { m_starCache.reset(); }

    // How often the groups and picks were worked out afresh (tests and the benchmark).
    int groupBuilds() const { return m_groupBuilds; }
    int songRegroups() const { return m_songRegroups; }
    int pickBuilds() const { return m_pickBuilds; }

private:
    bool isFixedPage(const QUuid &songID) const;
    // The songs in their sort order, then Loose ideas, each with the name its pick keys use.
    QList<std::pair<QUuid, QString>> songList() const;

    // A song's memos in order, each with its own first part ("" for none): all its grouping
    // reads besides the pair scores.
    using GroupInputs = QList<std::pair<QString, QString>>;
    QMap<QString, QStringList> groupSong(const QList<Memo> &memos, const GroupInputs &inputs,
                                         const PairScores *scores) const;

    SongsModel &m_songs;
    TakesLinks &m_links;
    std::optional<std::pair<QList<qint64>, Groups>> m_takeGroupCache;
    // Each song's groups with the inputs they came from, under one pair-score revision: a
    // change elsewhere regroups only the songs whose memos or parts moved.
    qint64 m_songGroupsScores = -1;
    QHash<QUuid, std::pair<GroupInputs, QMap<QString, QStringList>>> m_songGroups;
    std::optional<std::pair<QList<qint64>, Picks>> m_starCache;
    int m_groupBuilds = 0;
    int m_songRegroups = 0;
    int m_pickBuilds = 0;
};

} // namespace vellory
