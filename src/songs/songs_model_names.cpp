// Display names: one memo by hand, batches with and without undo, the one-time repair,
// and the cascade that shows a batch of new names one memo after another.
#include "platform/clock.h"
#include "songs/songs_model.h"
#include "songs/songs_model_support.h"
#include "songs/text_order.h"
#include "store/state_file.h"

#include <QFileInfo>

namespace vellory {

using namespace songs_detail;

namespace {

// Also the wait before the first name, so 50 names take about a second (50 × 20 ms) to come in.
constexpr qint64 kCascadeStepMs = 20;

} // namespace

// An empty name or the memo's original title drops both the stored name and the hand mark; other
// text is stored and marks the memo as named by hand. Input that changes nothing returns before
// the snapshot, so it leaves no empty undo step.
void SongsModel::renameMemo(const QString &memoID, const QString &typedName)
{
    const auto memo = m_memos.constFind(memoID);
    if (memo == m_memos.constEnd())
        return;
    const QString trimmed = typedName.trimmed();
    std::optional<QString> wanted;
    if (!trimmed.isEmpty() && !sameText(trimmed, memo->originalTitle))
        wanted = trimmed;
    const auto current = m_displayNames.names().constFind(memoID);
    const bool hasName = current != m_displayNames.names().constEnd();
    if (!wanted && !hasName)
        return;
    if (wanted && hasName && sameText(*current, *wanted))
        return;

    // Has to come before the names and hand marks change, or undo would have nothing earlier to go
    // back to.
    pushSnapshot();
    QHash<QString, QString> names = m_displayNames.names();
    QSet<QString> hand = m_displayNames.handNamed();
    if (wanted) {
        names.insert(memoID, *wanted);
        hand.insert(memoID);
    } else {
        names.remove(memoID);
        hand.remove(memoID);
    }
    setNames(names);
    saveNames();
    setHandNamed(hand);
    saveHandNamed();
    refreshTitles({});
    raiseRevision();
}

// Records no undo step, and leaves out names for memos the model does not hold.
void SongsModel::applyNames(const QHash<QString, QString> &names)
{
    if (names.isEmpty())
        return;
    takeNames(names, true);
    refreshTitles({});
    raiseRevision();
}

// Merges the given names over the stored ones and takes the hand mark off each id given. Titles
// and revision are left to the callers, who refresh the titles and raise the revision afterwards.
void SongsModel::takeNames(const QHash<QString, QString> &names, bool knownOnly)
{
    QHash<QString, QString> next = m_displayNames.names();
    QSet<QString> hand = m_displayNames.handNamed();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (!knownOnly || m_memos.contains(it.key()))
            next.insert(it.key(), it.value());
        hand.remove(it.key());
    }
    setNames(next);
    saveNames();
    setHandNamed(hand);
    saveHandNamed();
}

// The returned token belongs to the undo step recorded here. Names are stored for every id at
// once, even ids without a held memo; only showing the ones in oneByOne is spread over time.
std::optional<QUuid> SongsModel::applyNamesUndoably(const QHash<QString, QString> &names, const QStringList &oneByOne,
                                                     Action alsoRestore)
{
    if (names.isEmpty())
        return std::nullopt;
    // Recorded before takeNames, while the old names are still in place.
    const QUuid token = *recordStep({}, std::move(alsoRestore), true);

    takeNames(names, false);
    // Needed even though startNameCascade cancels too: with an empty oneByOne no new cascade
    // starts, and the old one would run on.
    cancelNameCascade();
    refreshTitles(QSet<QString>(oneByOne.cbegin(), oneByOne.cend()));
    // Raised once the titles are in, so a view that reads them again on a new revision sees the new ones.
    raiseRevision();
    if (!oneByOne.isEmpty())
        startNameCascade(oneByOne);
    return token;
}

// A repair without a value drops the stored name. Names given by hand, memos with no stored name
// and repairs that change nothing are skipped, and no undo step is recorded.
void SongsModel::applyNameRepair(const QHash<QString, std::optional<QString>> &repairs)
{
    QHash<QString, std::optional<QString>> going;
    for (auto it = repairs.cbegin(); it != repairs.cend(); ++it) {
        if (m_displayNames.handNamed().contains(it.key()))
            continue;
        const auto current = m_displayNames.names().constFind(it.key());
        if (current == m_displayNames.names().constEnd())
            continue;
        if (it.value() && sameText(*current, *it.value()))
            continue;
        going.insert(it.key(), it.value());
    }
    if (going.isEmpty())
        return;

    const QString backup = QStringLiteral("names-before-session23.json");
    // An existing backup is left alone, so a later run cannot write already repaired names over
    // the earlier ones.
    if (!QFileInfo::exists(stateFileLocation(backup)))
        saveStateFile(m_displayNames.names(), backup); // a failed backup is logged and does not stop the repair

    QHash<QString, QString> next = m_displayNames.names();
    for (auto it = going.cbegin(); it != going.cend(); ++it) {
        if (it.value())
            next.insert(it.key(), *it.value());
        else
            next.remove(it.key());
    }
    setNames(next);
    saveNames();
    refreshTitles({});
    raiseRevision();
}

void SongsModel::cancelNameCascade()
{
    if (!m_cascade)
        return;
    m_clock.cancel(m_cascade->timer);
    m_cascade.reset();
}

// ids must not be empty, as the first step reads an entry without checking. With three ids the
// steps come about 20, 40 and 60 ms after the start.
void SongsModel::startNameCascade(const QStringList &ids)
{
    cancelNameCascade();
    NameCascade cascade;
    cascade.ids = ids;
    cascade.timer = m_clock.schedule(kCascadeStepMs, [this] { cascadeStep(); }, this);
    m_cascade = std::move(cascade);
}

void SongsModel::cascadeStep()
{
    if (!m_cascade)
        return; // cancelled
    // The index moves on before observers run. It stays in range because the cascade is dropped as
    // soon as next reaches the end of the list.
    const QString id = m_cascade->ids.at(m_cascade->next++);
    const auto memo = m_memos.constFind(id);
    if (memo != m_memos.constEnd()) {
        // Looked up at this step and not when the cascade began, so a name changed or removed in
        // between shows in its latest form.
        const QString wanted = m_displayNames.names().value(id, memo->originalTitle);
        if (memo->title != wanted) {
            setMemoTitle(id, wanted);
            // Lists read titles again on a new revision: each name shows as it comes in.
            raiseRevision();
        }
    }
    if (!m_cascade)
        return; // an observer cancelled it
    if (m_cascade->next >= m_cascade->ids.size()) {
        m_cascade.reset();
        return;
    }
    m_cascade->timer = m_clock.schedule(kCascadeStepMs, [this] { cascadeStep(); }, this);
}

} // namespace vellory

