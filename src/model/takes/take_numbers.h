#pragma once
// Take numbers per song and part: the next number for a part is one more than the highest
// in the names and in takes.json, which remembers the highest number ever given so numbers
// keep climbing after memos are renamed or removed. Main thread only.
#include "library/memo.h" // the tidy pass header lists memos
#include "songs/tidy_pass.h"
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

// The take numbers the tidy pass files names with, read from takes.json on first use. A part
// is a name's base words as NameWords::parseTake reads them.
class TakesStore : public FilingTakes
{
public:
    Parsed parseTake(const QString &name) const override;
    qint64 highestTakeNumber(const QStringList &part, const QUuid &song) const override;
    void recordTakeNumber(qint64 number, const QStringList &part, const QUuid &song) override;

    // The recorded highest take for the song and part, 0 when none.
    qint64 highestTake(const QString &part, const QUuid &song);
    // Raises the recorded number when `take` is higher and writes takes.json; never lowers it.
    void recordTake(qint64 take, const QString &part, const QUuid &song);

private:
    void load() const;
    qint64 recorded(const QString &part, const QUuid &song) const;

    mutable bool m_loaded = false;
    mutable TakesFile m_file;
};

// The launch examples of the next take number: one past the highest of a part's names and
// of the number given before; touches no file.
bool nextNumberExamplesHold();

} // namespace vellory
