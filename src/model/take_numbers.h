#pragma once
// Take numbers per song and part: the next number for a part is one more than the highest
// in the names and in takes.json, which remembers the highest number ever given so numbers
// keep climbing after memos are renamed or removed. Main thread only.
#include "store/json_codec.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <tuple>

namespace vellory {

struct TakesFile
{
    int version = 1;
    QMap<QString, QMap<QString, qint64>> highest; // song id (upper case) -> part -> highest take
    bool operator==(const TakesFile &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &TakesFile::version), json::member("highest", &TakesFile::highest));
    }
};

// One more than the highest of `from` and the takes of `names` whose base is `part` (a name
// of that part without a number counts as take 1). Pure.
qint64 nextTakeNumber(const QString &part, const QStringList &names, qint64 from);

class TakeNumbers
{
public:
    // The one copy of takes.json for the run.
    static TakeNumbers &shared();

    // The recorded highest take for the song and part, 0 when none.
    qint64 highestTake(const QString &part, const QUuid &song);
    // Raises the recorded number when `take` is higher and writes takes.json; never lowers it.
    void recordTake(qint64 take, const QString &part, const QUuid &song);

private:
    void load();

    bool m_loaded = false;
    TakesFile m_file;
};

} // namespace vellory
