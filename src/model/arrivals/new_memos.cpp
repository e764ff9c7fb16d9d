/*
 * Keeps which memos have arrived, when, and which are still unseen, in memory and in one state
 * file. The file is read on first use, so each public query or change loads before it touches the
 * data. Changes are made on a copy, handed to setFile, which signals a difference, and then saved.
 * All of it belongs to the main thread.
 */
#include "model/arrivals/new_memos.h"

#include "platform/assert_main_thread.h"
#include "store/state_file.h"

namespace vellory {

namespace {
const QString kNewMemosFile = QStringLiteral("newmemos.json");
} // namespace

// Setting the flag first also lets a listener of fileChanged call back into this class during the
// load without starting a second read.
void NewMemos::load()
{
    if (m_loaded)
        return;
    m_loaded = true; // before reading: a failed read is not tried again
    setFile(loadStateFile<NewMemosFile>(kNewMemosFile).value_or(NewMemosFile{}));
}

void NewMemos::save() const { saveStateFile(m_file, kNewMemosFile); }

const NewMemosFile &NewMemos::file()
{
    assertMainThread();
    load();
    return m_file;
}

// Changes memory only, so callers that want the change to last must call save() after it. An equal
// value sends no signal.
void NewMemos::setFile(const NewMemosFile &file)
{
    assertMainThread();
    if (file == m_file)
        return;
    m_file = file;
    Q_EMIT fileChanged();
}

bool NewMemos::isUnseen(const QString &memoID)
{
    assertMainThread();
    load();
    return m_file.unseen.contains(memoID);
}

bool NewMemos::hasArrival(const QString &memoID)
{
    assertMainThread();
    load();
    return m_file.arrived.contains(memoID);
}

QSet<QString> NewMemos::unseenIDs()
{
    assertMainThread();
    load();
    return QSet<QString>(m_file.unseen.cbegin(), m_file.unseen.cend());
}

// An id that has arrived before is skipped, so its first time stands and a memo already seen does
// not turn unseen again.
void NewMemos::markArrived(const QStringList &memoIDs, const QDateTime &at)
{
    assertMainThread();
    load();
    NewMemosFile next = m_file;
    bool changed = false;
    for (const QString &id : memoIDs) {
        if (next.arrived.contains(id))
            continue;
        next.arrived.insert(id, at);
        if (!next.unseen.contains(id))
            next.unseen.append(id);
        changed = true;
    }
    if (!changed)
        return;
    setFile(next);
    save();
}

// Only the unseen list shrinks; the arrival stays, which is what stops markArrived from listing
// the memo anew.
void NewMemos::markSeen(const QSet<QString> &memoIDs)
{
    assertMainThread();
    load();
    NewMemosFile next = m_file;
    if (next.unseen.removeIf([&](const QString &id) { return memoIDs.contains(id); }) == 0)
        return;
    setFile(next);
    save();
}

// When every arrival is still present, nothing is copied, signalled or written.
void NewMemos::keepOnly(const QSet<QString> &present)
{
    assertMainThread();
    load();
    const auto keys = m_file.arrived.keys();
    if (std::all_of(keys.cbegin(), keys.cend(), [&](const QString &id) { return present.contains(id); }))
        return;
    NewMemosFile next = m_file;
    next.arrived.removeIf([&](const auto &entry) { return !present.contains(entry.key()); });
    next.unseen.removeIf([&](const QString &id) { return !present.contains(id); });
    setFile(next);
    save();
}

// Loading first marks the data as loaded, so no later query reads the disk over the given value.
// The file is written even if nothing differs.
void NewMemos::store(const NewMemosFile &file)
{
    assertMainThread();
    load();
    setFile(file);
    save();
}

} // namespace vellory
