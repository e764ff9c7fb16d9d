/*
 * Keeps the moments found in each memo, hides those the user removed, and starts a search for
 * memos without a current record. Each change builds a full copy of the records and hands it to
 * store, which compares, saves and signals in one place. A removal only adds a time to the record,
 * so the found moments stay stored and undo can put the earlier record back.
 */
#include "model/takes/takes_moments.h"

#include "platform/assert_main_thread.h"
#include "platform/serial_queue.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vellory {

bool JsonCodec<MemoMoment::Kind>::write(MemoMoment::Kind value, QJsonValue &out, JsonError &)
{
    out = MemoMoment::kindName(value);
    return true;
}

bool JsonCodec<MemoMoment::Kind>::read(const QJsonValue &in, MemoMoment::Kind &out, JsonError &error)
{
    // A value that isn't a string is refused just like an unknown name, and `out` is left
    // untouched.
    const std::optional<MemoMoment::Kind> kind = in.isString() ? MemoMoment::kindFromName(in.toString()) : std::nullopt;
    if (!kind) {
        error.set(QStringLiteral("not a moment kind"));
        return false;
    }
    out = *kind;
    return true;
}

MomentStore::MomentStore(QObject *parent) : QObject(parent), m_saves(std::make_unique<SerialQueue>(QStringLiteral(".moments")))
{
    m_records = loadStateFile<MomentRecords>(QString::fromLatin1(kFileName)).value_or(MomentRecords());
    // The app's model lives as long as the process: its last saves are waited for at the quit.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &MomentStore::waitForSaves);
}

// Defined here because the unique_ptr needs the complete SerialQueue type to destroy it.
MomentStore::~MomentStore() = default;

void MomentStore::waitForSaves() { m_saves->waitForIdle(); }

std::vector<MemoMoment> MomentStore::moments(const QString &memoID) const
{
    const auto record = m_records.constFind(memoID);
    if (record == m_records.cend())
        return {};
    std::vector<MemoMoment> shown;
    for (const MomentJson &m : record->moments) {
        // The limit is exclusive: a removed time of 12.4 hides a moment at 12.0, while one of 12.5
        // does not.
        const bool removed = std::any_of(record->removed.cbegin(), record->removed.cend(),
                                         [&](double r) { return std::abs(m.start - r) < 0.5; });
        if (!removed)
            shown.push_back({m.start, m.kind, m.amount});
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    return shown;
}

void MomentStore::store(MomentRecords records)
{
    // An unchanged set of records causes neither a save nor a signal.
    if (records == m_records)
        return;
    m_records = std::move(records);
    // The save captures its own copy, so later changes on the main thread can't reach a write that
    // is still queued.
    m_saves->async([records = m_records] { saveStateFile(records, QString::fromLatin1(kFileName)); });
    emit recordsChanged();
}

void MomentStore::setMoments(const std::vector<MemoMoment> &moments, const QString &memoID)
{
    assertMainThread();
    MomentRecord record;
    for (const MemoMoment &m : moments)
        record.moments.append({m.start, m.kind, m.amount});
    // Removed times survive a new search, so a marker found again near one stays hidden. The
    // record is current even with no moments, which keeps an empty result from being searched for
    // again.
    record.removed = m_records.value(memoID).removed;
    MomentRecords records = m_records;
    records.insert(memoID, record);
    store(records);
}

void MomentStore::markRemoved(double start, const QString &memoID)
{
    assertMainThread();
    // Without this check operator[] would create a record of the current version, and
    // searchIfNeeded would then skip a memo that was never searched.
    if (!m_records.contains(memoID))
        return;
    MomentRecords records = m_records;
    records[memoID].removed.append(start);
    store(records);
}

void MomentStore::setRecord(const std::optional<MomentRecord> &record, const QString &memoID)
{
    assertMainThread();
    MomentRecords records = m_records;
    if (record)
        records.insert(memoID, *record);
    else
        records.remove(memoID);
    store(records);
}

bool MomentStore::searchIfNeeded(const QString &memoID, const Search &find)
{
    assertMainThread();
    const auto record = m_records.constFind(memoID);
    if ((record != m_records.cend() && record->version == MomentRecord::kVersion) || m_working.contains(memoID))
        return false;
    // Marked before `find` runs, so the mark is already there to clear even if the callback comes
    // at once.
    m_working.insert(memoID);
    QPointer<MomentStore> self(this);
    find([self, memoID](std::optional<std::vector<MemoMoment>> found) {
        if (!self)
            return;
        // Cleared whether or not anything was found, so a failed search can be tried again; done
        // before setMoments so that recordsChanged listeners see the search as over.
        self->m_working.remove(memoID);
        if (found)
            self->setMoments(*found, memoID);
    });
    return true;
}

std::optional<QUuid> MomentStore::removeMoment(double start, const QString &memoID, SongsModel &songs)
{
    assertMainThread();
    // Without a record there is nothing to hide, so no undo step and no toast either.
    const auto record = m_records.constFind(memoID);
    if (record == m_records.cend())
        return std::nullopt;
    // A copy, because markRemoved replaces m_records and the iterator can't be used after it.
    const MomentRecord before = *record;
    markRemoved(start, memoID);
    QPointer<MomentStore> self(this);
    return songs.pushUndo([self, before, memoID] {
        if (self)
            self->setRecord(before, memoID);
    });
}

} // namespace vellory
