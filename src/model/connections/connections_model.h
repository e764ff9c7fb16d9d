#pragma once
// The app model's connections: the sides of memos, the check queue and the run that scores
// every pair and finds connections, the list still shown, and the user's "Not the same"
// and settled answers. Main thread only; the heavy steps run on the shared pool on copies.
#include "analysis/connections/connection.h"
#include "analysis/connections/connection_engine.h"
#include "analysis/connections/fair_test.h"
#include "analysis/connections/pair_table.h"
#include "analysis/features/analysis_result.h"
#include "analysis/features/memo_chords.h"
#include "analysis/features/pitch_note.h"
#include "analysis/listening/heard_word.h"
#include "analysis/stems/chapter.h"
#include "analysis/takes/pair_scores.h"
#include "analysis/takes/section_match.h"
#include "library/memo.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class SongsModel;

// What the component reads and writes of the app model and the Listener; the app model answers.
class ConnectionsLinks
{
public:
    virtual ~ConnectionsLinks() = default;
    virtual const ConnectionsFile &file() const = 0;
    virtual void storeFile(const ConnectionsFile &file) = 0; // notifies and raises the revision
    virtual int revision() const = 0;
    virtual bool listenerIdle() const = 0; // no running job and no waiting start
    virtual std::optional<QStringList> keptLabels(const QString &memoID) const = 0;
    virtual QStringList labels(const Memo &memo) const = 0;
    virtual std::optional<AnalysisResult> analysis(const Memo &memo) const = 0;
    virtual bool hasStems(const QString &memoID) const = 0;
    virtual QMap<QString, MemoFeatures> features() const = 0;
    virtual MelodyFile melody() const = 0;
    virtual ChordFile chords() const = 0;
    virtual QMap<QString, QList<HeardLine>> lyrics() const = 0;  // the Listener's heard lines per memo
    virtual QMap<QString, QList<Chapter>> chapters() const = 0;  // the Listener's chapters per memo
    virtual bool stemsAvailable() const = 0;                      // heard lines count only when true
    virtual QSet<MemoPair> linkedPairs() const = 0;               // pairs the user linked by hand
    virtual bool firstListenFinished() const = 0;
    virtual QString evalFolder() const = 0; // eval/ in the data folder
};

class ConnectionsModel : public QObject
{
    Q_OBJECT
public:
    // `links` must outlive the model. `threads`: pair-table workers; 0: all cores.
    ConnectionsModel(SongsModel &songs, ConnectionsLinks &links, int threads = 0, QObject *parent = nullptr);
    ~ConnectionsModel() override;

    // `heard`: the memos' heard lines (empty when stems cannot be made here).
    ConnectionEngine::Side connectionSide(const Memo &memo, const QMap<QString, MemoFeatures> &features,
                                          const MelodyFile &melody, const ChordFile &chords,
                                          const QMap<QString, QList<HeardLine>> &heard = {}) const;
    // The sides of these memos from what listening kept now, as a connections run makes them.
    QHash<QString, ConnectionEngine::Side> sidesOf(const QList<Memo> &memos) const;
    // Rebuilds the sung-section table that the sides carry, on the shared pool; an empty
    // table when sections are switched off.
    QCoro::Task<void> refreshSectionTable();
    const SectionMatch::Table &sectionTable() const { return m_sectionTable; }
    // Connections between memos (not in `leavingOut`) that sing the same line, with a report
    // of every line found in eval/lyricmatches.json; none where stems cannot be made.
    QCoro::Task<QList<Connection>> lyricConnections(QSet<QString> leavingOut);
    // Logs how pair scores spread within and across songs (a tuning aid), worked out on the
    // shared pool.
    QCoro::Task<void> logConnectionSpread();

    QList<Connection> shownConnections();
    QList<Connection> connectionsOfMemo(const QString &memoID);
    std::optional<QUuid> suggestedSongForMemo(const QString &memoID);
    void notTheSame(const Connection &connection);
    // "Not this" on a card's song suggestion: the memo's first shown connection that is not
    // song-to-song is answered "Not the same"; with none, the memo is kept out of the song as
    // one undo step.
    void rejectSuggestion(const QString &memoID, const QUuid &songID);
    void markConnectionsSettled();
    // Once, for a file with no settled list: every memo but these just taken in counts as
    // settled, so the next runs keep the connections among them and change only the new ones'.
    void settleExistingMemos(const QSet<QString> &except);
    QString connectionHeadline(const Connection &connection) const;

    // At most one check runs and one waits; requests made meanwhile join the waiting one.
    QCoro::Task<void> checkConnections();
    QCoro::Task<void> findConnections();

    const PairTable &pairScores() const { return *m_pairScores; }
    int pairScoresRevision() const { return m_pairScoresRevision; }
    // Replaces the pair table as a run would (the revision goes up); the self-checks plant
    // scores and put the table back with it.
    void setPairScores(const PairTable &table);
    // The same scores as the takes read them: the last table and its revision.
    const PairScores &likeness() const { return *m_likeness; }
    const QList<Connection> &lastFullCheck() const { return m_lastFullCheck; }
    const std::optional<FairTest::Report> &fairTest() const { return m_fairTest; }
    int connectionChecks() const { return m_checks; }

    // The together test of a connection's two memos, by the memo-to-song map.
    static bool inOneSong(const Connection &connection, const QHash<QString, QUuid> &songOf);
    // The together test's examples for every kind: one song together; two songs, one memo
    // mapped, none mapped or both in Loose ideas not.
    static bool inOneSongExamplesHold();

signals:
    // A card leaving the Connections page (its position in the shown list, 0 when not shown).
    void leavingCard(const QString &id, const Connection &connection, int index, const QString &message);
    void fairTestChanged();

private:
    // Keeps the settled memos in id order and saves the file.
    void storeSettled(QStringList settled);
    struct Check;
    QList<qint64> stamp() const;
    QMap<QString, QList<HeardLine>> heardLines() const;
    void save();

    SongsModel &m_songs;
    ConnectionsLinks &m_links;
    int m_threads;
    std::optional<std::pair<QList<qint64>, QList<Connection>>> m_cache;
    std::shared_ptr<const PairTable> m_pairScores = std::make_shared<PairTable>();
    std::shared_ptr<PairTableCache> m_tableCache = std::make_shared<PairTableCache>();
    int m_pairScoresRevision = 0;
    std::unique_ptr<PairScores> m_likeness;
    SectionMatch::Table m_sectionTable; // replaced at the start of every run
    QList<Connection> m_lastFullCheck;
    std::optional<FairTest::Report> m_fairTest;
    std::shared_ptr<Check> m_work;
    std::shared_ptr<Check> m_waiting;
    int m_checks = 0;
};

} // namespace vellory
