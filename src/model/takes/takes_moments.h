#pragma once
// Every memo's moments as moments.json keeps them, with the times of the moments the user
// removed. Main thread only; saved whole after every change, by a queue of its own in the order
// made (a save's syncs to disk would hold the memo screen as it opens).
#include "analysis/takes/moment_finder.h"
#include "store/json_codec.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {

class SerialQueue;
class SongsModel;

// A kind is stored as its name; a name of no kind does not decode.
template <>
struct JsonCodec<MemoMoment::Kind>
{
    static bool write(MemoMoment::Kind value, QJsonValue &out, JsonError &error);
    static bool read(const QJsonValue &in, MemoMoment::Kind &out, JsonError &error);
};

struct MomentJson
{
    double start = 0;
    MemoMoment::Kind kind = MemoMoment::Kind::biggest;
    std::optional<int> amount;
    bool operator==(const MomentJson &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("start", &MomentJson::start), json::member("kind", &MomentJson::kind),
                          json::member("amount", &MomentJson::amount));
    }
};

struct MomentRecord
{
    static constexpr int kVersion = 1;
    int version = kVersion;        // another version counts as not searched yet
    QList<MomentJson> moments;     // sorted by start
    QList<double> removed;         // starts the user removed, in the order removed
    bool operator==(const MomentRecord &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &MomentRecord::version),
                          json::member("moments", &MomentRecord::moments),
                          json::member("removed", &MomentRecord::removed));
    }
};

using MomentRecords = QMap<QString, MomentRecord>;

class MomentStore : public QObject
{
    Q_OBJECT
public:
    static constexpr char kFileName[] = "moments.json";

    // Reads moments.json: missing or unreadable gives no records (an undecodable file is set aside).
    explicit MomentStore(QObject *parent = nullptr);
    // Waits for the saves still queued.
    ~MomentStore() override;

    const MomentRecords &records() const { return m_records; }
    // The memo's moments without those within 0.5 s of a removed time, by start.
    std::vector<MemoMoment> moments(const QString &memoID) const;
    // A version-1 record of the moments, keeping the memo's removed times.
    void setMoments(const std::vector<MemoMoment> &moments, const QString &memoID);
    // Appends a removed time; a memo without a record is left alone.
    void markRemoved(double start, const QString &memoID);
    // Puts a record back, or takes the memo's record out.
    void setRecord(const std::optional<MomentRecord> &record, const QString &memoID);

    // The search when a memo is first opened: skipped while its record is current or a search
    // of it runs. `find` does the work off the main thread and calls back on it with the
    // moments, or none when the audio could not be read (nothing is stored then).
    using Search = std::function<void(std::function<void(std::optional<std::vector<MemoMoment>>)> done)>;
    bool searchIfNeeded(const QString &memoID, const Search &find);
    bool searching(const QString &memoID) const { return m_working.contains(memoID); }
    // Returns once every change made so far is in the file.
    void waitForSaves();

    // Removes the moment marker at `start` with an undo step on `songs`; the token of that
    // step, or none when the memo has no record (then nothing changes and nothing is said).
    std::optional<QUuid> removeMoment(double start, const QString &memoID, SongsModel &songs);

signals:
    void recordsChanged();

private:
    void store(MomentRecords records);

    MomentRecords m_records;
    QSet<QString> m_working;
    std::unique_ptr<SerialQueue> m_saves;
};

} // namespace vellory
