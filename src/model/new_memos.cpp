/*
 * Keeps the marks in memory and treats the file as their copy on disk. The file is read once, on
 * the first public call, and later calls work from m_file. The changing calls edit m_file and then
 * write all of it back.
 */
#include "model/new_memos.h"

#include "store/state_file.h"

namespace vellory {

namespace {
const QString kFileName = QStringLiteral("newmemos.json");
} // namespace

void NewMemos::load()
{
    if (m_loaded)
        return;
    // Set before the read, so a file that yields nothing leaves empty marks and is not tried
    // again.
    m_loaded = true;
    m_file = loadStateFile<NewMemosFile>(kFileName).value_or(NewMemosFile{});
}

void NewMemos::save() const { saveStateFile(m_file, kFileName); }

const NewMemosFile &NewMemos::file()
{
    load();
    return m_file;
}

bool NewMemos::isUnseen(const QString &memoID)
{
    load();
    return m_file.unseen.contains(memoID);
}

void NewMemos::markArrived(const QStringList &memoIDs, const QDateTime &at)
{
    load();
    for (const QString &id : memoIDs) {
        if (!m_file.arrived.contains(id))
            m_file.arrived.insert(id, at);
        // An id already seen and then passed again becomes unseen once more, though its first date
        // stays.
        if (!m_file.unseen.contains(id))
            m_file.unseen.append(id);
    }
    save();
}

void NewMemos::markSeen(const QSet<QString> &memoIDs)
{
    load();
    const qsizetype removed = m_file.unseen.removeIf([&](const QString &id) { return memoIDs.contains(id); });
    if (removed > 0)
        save();
}

void NewMemos::keepOnly(const QSet<QString> &present)
{
    load();
    bool changed = m_file.unseen.removeIf([&](const QString &id) { return !present.contains(id); }) > 0;
    // erase() hands back the next entry, so only the kept branch steps the iterator.
    for (auto it = m_file.arrived.begin(); it != m_file.arrived.end();) {
        if (present.contains(it.key())) {
            ++it;
        } else {
            it = m_file.arrived.erase(it);
            changed = true;
        }
    }
    if (changed)
        save();
}

} // namespace vellory
