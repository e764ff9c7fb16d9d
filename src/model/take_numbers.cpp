/*
 * Works out the next number for a part from a list of names, and keeps the highest number recorded
 * for each song and part. The numbers are read from disk on the first lookup or record and held in
 * memory from then on; a record goes back to disk when it raises a number.
 */
#include "model/take_numbers.h"

#include "songs/name_words.h"
#include "store/state_file.h"

#include <algorithm>

namespace vellory {

namespace {
const QString kFileName = QStringLiteral("takes.json");

QString songKey(const QUuid &song) { return song.toString(QUuid::WithoutBraces).toUpper(); }
} // namespace

qint64 nextTakeNumber(const QString &part, const QStringList &names, qint64 from)
{
    qint64 best = from;
    for (const QString &name : names) {
        const NameWords::Take take = NameWords::parseTake(name);
        if (take.base == part)
            best = std::max(best, take.number.value_or(1));
    }
    return best + 1;
}

TakeNumbers &TakeNumbers::shared()
{
    static TakeNumbers numbers;
    return numbers;
}

void TakeNumbers::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_file = loadStateFile<TakesFile>(kFileName).value_or(TakesFile{});
}

qint64 TakeNumbers::highestTake(const QString &part, const QUuid &song)
{
    load();
    return m_file.highest.value(songKey(song)).value(part, 0);
}

void TakeNumbers::recordTake(qint64 take, const QString &part, const QUuid &song)
{
    load();
    QMap<QString, qint64> &parts = m_file.highest[songKey(song)];
    const auto found = parts.constFind(part);
    const bool known = found != parts.constEnd();
    // With 5 recorded, 5 and 3 change nothing and 6 is stored; with nothing recorded, 0 is turned
    // down and 1 is stored.
    if ((known && *found >= take) || (!known && take < 1)) {
        if (parts.isEmpty())
            m_file.highest.remove(songKey(song)); // asked about, not recorded
        return;
    }
    parts.insert(part, take);
    saveStateFile(m_file, kFileName);
}

} // namespace vellory
