/*
 * Keeps the marks in memory and on disk together: the constructor loads them, save() replaces
 * them, signals and writes, and edit() adds an undo step on top of save(). Undo merges the old
 * values into the marks as they are then, so later edits to other records survive. The queries
 * build sorted copies and leave the stored lists as they are.
 */
#include "study/memo_marks.h"

#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "study/marks_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <algorithm>
#include <limits>

namespace vellory {

namespace {

// With 12 entries the first ten are joined and "; and 2 more" follows, which bounds the number of
// entries in the message.
QString droppedText(const QStringList &dropped)
{
    constexpr qsizetype kShown = 10;
    QString text = QStringList(dropped.mid(0, kShown)).join(QStringLiteral("; "));
    if (dropped.size() > kShown)
        text += QStringLiteral("; and %1 more").arg(dropped.size() - kShown);
    return QStringLiteral("left out ") + text;
}

// Puts back, on `current`, the records whose value differs between `before` and `after`,
// as `before` held them; records the edit did not touch keep their current value.
template <class T>
QList<T> restoreList(QList<T> current, const QList<T> &before, const QList<T> &after)
{
    // Maps each id to its first index: at.value() returns the index already stored, if there is
    // one, so a duplicate id does not move it.
    const auto firstIndex = [](const QList<T> &list) {
        QHash<QUuid, qsizetype> at;
        for (qsizetype i = 0; i < list.size(); ++i)
            at.insert(list[i].id, at.value(list[i].id, i));
        return at;
    };
    const QHash<QUuid, qsizetype> inBefore = firstIndex(before);
    const QHash<QUuid, qsizetype> inAfter = firstIndex(after);
    // A plain search instead of a hash, because `current` changes during the loop and stored
    // indexes would go stale.
    const auto indexIn = [](const QList<T> &list, const QUuid &id) -> qsizetype {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].id == id)
                return i;
        return -1;
    };
    // Added by the edit: taken out again.
    for (auto it = inAfter.cbegin(); it != inAfter.cend(); ++it)
        if (!inBefore.contains(it.key()))
            current.removeIf([&](const T &r) { return r.id == it.key(); });
    // Changed or removed by the edit: its earlier value, at its earlier place.
    for (qsizetype i = 0; i < before.size(); ++i) {
        const T &old = before[i];
        // Only the first record with a given id is restored; later duplicates are passed over.
        if (inBefore.value(old.id) != i)
            continue;
        const auto a = inAfter.constFind(old.id);
        // Compares values and not positions, so a record that merely moved counts as untouched.
        if (a != inAfter.cend() && after[*a] == old)
            continue;
        const qsizetype here = indexIn(current, old.id);
        if (here >= 0) {
            current[here] = old;
            continue;
        }
        // A removed record goes right after its nearest earlier neighbour that is still there, or
        // to the front if none is. If the edit took B out of A, B, C and the list is now A, D, C,
        // the result is A, B, D, C. Going through `before` in ascending order lets a restored
        // record serve as neighbour for the next.
        qsizetype place = 0;
        for (qsizetype j = i - 1; j >= 0; --j) {
            const qsizetype k = indexIn(current, before[j].id);
            if (k >= 0) {
                place = k + 1;
                break;
            }
        }
        current.insert(place, old);
    }
    return current;
}

template <class V>
void restoreEntries(QMap<QString, V> &current, const QMap<QString, V> &before, const QMap<QString, V> &after,
                    const std::function<void(const QString &, V &, const V &, const V &)> &inside)
{
    QSet<QString> keys;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        keys.insert(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        keys.insert(it.key());
    // Runs over the keys of both states, so entries that the edit added or removed are seen as
    // well as those it changed.
    for (const QString &key : keys) {
        const auto b = before.constFind(key);
        const auto a = after.constFind(key);
        if (b != before.cend() && a != after.cend() && *b == *a)
            continue;
        if (inside) {
            // A key that has since gone from `current` starts as an empty value.
            V value = current.value(key);
            inside(key, value, b != before.cend() ? *b : V{}, a != after.cend() ? *a : V{});
            // A key the edit created goes away once it is empty, as when the only note of a memo
            // is undone. If another note was added there since, the key stays with that note.
            if (b == before.cend() && value.isEmpty())
                current.remove(key);
            else
                current.insert(key, value);
        } else if (b != before.cend()) {
            current.insert(key, *b);
        } else {
            current.remove(key);
        }
    }
}

} // namespace

MemoMarks::MemoMarks(Clock &clock, QString fileName, QObject *parent) : QObject(parent), m_fileName(std::move(fileName))
{
    const QString location = stateFileLocation(m_fileName);
    const std::optional<QByteArray> bytes = readStateBytes(location);
    // No readable file leaves m_file at its defaults, and nothing is written until a change is
    // saved.
    if (!bytes)
        return;
    Result<MarksDecoding> decoded = decodeMarksFile(*bytes);
    if (!decoded) {
        setAsideUndecodable(location, decoded.error());
        return;
    }
    // Set directly and not through save(), which would signal and rewrite what was just read. It
    // must precede the write() below, which encodes m_file.
    m_file = std::move(decoded->file);
    if (!decoded->dropped.isEmpty()) {
        // The original stays beside it once; the cleaned file takes its place so the next
        // launch reads the kept marks without setting anything aside again. A copy, so a failed
        // rewrite never leaves the marks without their file; without one, nothing is written
        // over the original.
        if (copyAsideUndecodable(location, droppedText(decoded->dropped), clock.now()))
            write();
    }
}

void MemoMarks::save(const MarksFile &file)
{
    assertMainThread();
    // Saving equal content does nothing: no signal, no new revision, no disk write.
    if (file == m_file)
        return;
    // Replaced before the signals, so a slot that reads the marks gets the new ones. The write
    // comes last, and if it fails the new marks stay in memory.
    m_file = file;
    Q_EMIT fileChanged();
    ++m_revision;
    Q_EMIT revisionChanged();
    write();
}

void MemoMarks::write() const
{
    const Status written = writeStateBytes(m_fileName, encodeMarksFile(m_file));
    // A heldBack result is not logged as an error.
    if (!written && written.kind() != ErrorKind::heldBack)
        appLogger().error("Could not save %{public}s: %{public}s", m_fileName, written.error());
}

std::optional<QUuid> MemoMarks::edit(const std::function<void(MarksFile &)> &change, SongsModel &songs)
{
    assertMainThread();
    const MarksFile before = m_file;
    MarksFile after = m_file;
    // The change runs on a copy, so m_file is untouched until save(). If the copy ends up equal,
    // there is no undo step and no id to return.
    change(after);
    if (after == before)
        return std::nullopt;
    save(after);
    // The undo step is held by the songs model and may outlive this object; the guarded pointer
    // then turns it into a no-op.
    QPointer<MemoMarks> self(this);
    return songs.pushUndo([self, before, after] {
        // Takes the marks as they are when undo runs, not as they were at the edit. Going through
        // save() means that undo signals and writes like any other change.
        if (self)
            self->save(restoreChanged(self->file(), before, after));
    });
}

MarksFile MemoMarks::restoreChanged(const MarksFile &current, const MarksFile &before, const MarksFile &after)
{
    MarksFile out = current;
    if (before.version != after.version)
        out.version = before.version;
    // Notes are merged twice over, by memo and then by id, so undoing one note leaves the memo's
    // other notes alone.
    restoreEntries<QList<TimeNote>>(out.notes, before.notes, after.notes,
                                    [](const QString &, QList<TimeNote> &now, const QList<TimeNote> &b,
                                       const QList<TimeNote> &a) { now = restoreList(now, b, a); });
    out.snippets = restoreList(out.snippets, before.snippets, after.snippets);
    // Order and chapters pass no merge function: their list elements carry no id to match on, so
    // the list under a changed key goes back as one value.
    restoreEntries<QList<QUuid>>(out.order, before.order, after.order, {});
    restoreEntries<QList<Chapter>>(out.chapters, before.chapters, after.chapters, {});
    out.demos = restoreList(out.demos, before.demos, after.demos);
    return out;
}

QList<TimeNote> MemoMarks::notes(const QString &memoID) const
{
    QList<TimeNote> list = m_file.notes.value(memoID);
    // Notes with the same start are ordered by their upper-case id text, so the result does not
    // depend on the order in the file.
    std::stable_sort(list.begin(), list.end(), [](const TimeNote &a, const TimeNote &b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.id.toString(QUuid::WithoutBraces).toUpper() < b.id.toString(QUuid::WithoutBraces).toUpper();
    });
    return list;
}

QList<Snippet> MemoMarks::snippetsForMemo(const QString &memoID, std::optional<double> length) const
{
    QList<Snippet> list;
    for (const Snippet &s : m_file.snippets)
        if (s.memoID == memoID)
            if (std::optional<Snippet> cut = cutToLength(s, length))
                list.append(*cut);
    std::stable_sort(list.begin(), list.end(), [](const Snippet &a, const Snippet &b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.made < b.made;
    });
    return list;
}

// Returns the snippet as stored, not cut to its memo's length.
std::optional<Snippet> MemoMarks::snippet(const QUuid &id) const
{
    for (const Snippet &s : m_file.snippets)
        if (s.id == id)
            return s;
    return std::nullopt;
}

QList<Snippet> MemoMarks::snippetsForSong(const QUuid &songID, const QSet<QString> &memoIDs,
                                          const SongsModel &songs) const
{
    // Upper case without braces is the form used for the keys of `order` and the shelf values
    // compared below.
    const QString songText = songID.toString(QUuid::WithoutBraces).toUpper();
    QHash<QUuid, qint64> place;
    const QList<QUuid> order = m_file.order.value(songText);
    // If an id is listed twice, its first position counts.
    for (qsizetype i = 0; i < order.size(); ++i)
        if (!place.contains(order[i]))
            place.insert(order[i], i);

    QList<std::pair<qint64, Snippet>> taken;
    for (const Snippet &s : m_file.snippets) {
        const auto memo = songs.memos().constFind(s.memoID);
        // Must come before memo->duration is read below, since an unknown memo has no entry to
        // read from.
        if (memo == songs.memos().cend() || songs.removedIDs().contains(s.memoID))
            continue;
        // A shelf decides alone: a snippet shelved under another song stays out even if its memo
        // is in memoIDs. Without one, the memo decides.
        const bool take = s.shelf ? *s.shelf == songText : memoIDs.contains(s.memoID);
        if (!take)
            continue;
        // Snippets missing from the order get the highest place and so follow the listed ones.
        // With an order of B, A and a further snippet C, the result is B, A, C. Among equal places
        // the earlier made comes first.
        if (std::optional<Snippet> cut = cutToLength(s, memo->duration))
            taken.append({place.value(s.id, std::numeric_limits<qint64>::max()), *cut});
    }
    std::stable_sort(taken.begin(), taken.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.made < b.second.made;
    });
    QList<Snippet> list;
    list.reserve(taken.size());
    for (auto &[_, s] : taken)
        list.append(std::move(s));
    return list;
}

// Reads the marks of any named state file without touching this object's own. Unlike the
// constructor it ignores the dropped records and does not rewrite the file, but undecodable
// content is set aside here too.
std::optional<MarksFile> MemoMarks::readFile(const QString &name)
{
    const QString location = stateFileLocation(name);
    const std::optional<QByteArray> bytes = readStateBytes(location);
    if (!bytes)
        return std::nullopt;
    Result<MarksDecoding> decoded = decodeMarksFile(*bytes);
    if (!decoded) {
        setAsideUndecodable(location, decoded.error());
        return std::nullopt;
    }
    return std::move(decoded->file);
}

} // namespace vellory
