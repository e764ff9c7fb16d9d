// Song parts chosen for memos (parts.json).
#include "model/parts/parts_model.h"

#include "analysis/listening/part_headings.h"
#include "analysis/listening/part_names.h"
#include "platform/name_order.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QPointer>
#include <algorithm>

namespace vellory {

// Keeps the parts chosen by hand in one map from memo id to part, read from parts.json at
// construction, and works out from it and the titles which parts a memo has. The sections of a
// memo list rest on that answer. A change is made on a copy of the map, which is set as a whole
// and then saved, and its reversal is handed to the songs model's undo.
PartsModel::PartsModel(SongsModel &songs, PartsLinks &links, QObject *parent)
    : QObject(parent), m_songs(songs), m_links(links)
{
    m_partOverrides =
        loadStateFile<QMap<QString, QString>>(QStringLiteral("parts.json")).value_or(QMap<QString, QString>{});
}

// A stored choice of otherTakesName() means no part at all, so it hides a part the title names.
// Only a missing entry lets the title decide.
QStringList PartsModel::parts(const Memo &memo) const
{
    const auto override = m_partOverrides.constFind(memo.id);
    if (override != m_partOverrides.constEnd())
        return *override == otherTakesName() ? QStringList{} : QStringList{*override};
    return findPartNamesCached(memo.title);
}

QList<MemoSection> PartsModel::memosByPart(const QList<Memo> &memos, const QSet<QString> &starred) const
{
    QMap<QString, QList<Memo>> groups;
    std::vector<std::optional<QString>> firstParts;
    bool anyChosen = false;
    for (const Memo &memo : memos) {
        const QStringList own = parts(memo);
        firstParts.push_back(own.isEmpty() ? std::nullopt : std::optional<QString>(own.first()));
        // A memo goes under its first part only, so one whose title names two parts is not listed
        // twice.
        groups[own.isEmpty() ? otherTakesName() : own.first()].append(memo);
        const auto override = m_partOverrides.constFind(memo.id);
        anyChosen = anyChosen || (override != m_partOverrides.constEnd() && *override != otherTakesName());
    }
    // Starred memos move to the front and the order is otherwise kept: a, b, c, d with b and d
    // starred becomes b, d, a, c.
    const auto starredFirst = [&](QList<Memo> list) {
        std::stable_partition(list.begin(), list.end(), [&](const Memo &m) { return starred.contains(m.id); });
        return list;
    };
    const std::optional<QStringList> headings = partHeadings(firstParts, anyChosen);
    if (!headings)
        return {MemoSection{QStringLiteral("all"), std::nullopt, starredFirst(memos)}};
    QList<MemoSection> sections;
    for (const QString &name : *headings)
        sections.append(MemoSection{name, name, starredFirst(groups.value(name))});
    return sections;
}

void PartsModel::savePartOverrides() const { saveStateFile(m_partOverrides, QStringLiteral("parts.json")); }

void PartsModel::setPart(const QString &typed, const QSet<QString> &memoIDs)
{
    const QString name = cleanPartName(typed);
    if (name.isEmpty() || memoIDs.isEmpty())
        return;
    // Only stored choices count here: choosing the part a title already names still stores it.
    const bool allHaveIt = std::all_of(memoIDs.begin(), memoIDs.end(), [&](const QString &id) {
        const auto found = m_partOverrides.constFind(id);
        return found != m_partOverrides.constEnd() && *found == name;
    });
    if (allHaveIt)
        return;
    // Null marks a memo that had no choice, so undo removes its entry and its title decides again.
    QMap<QString, std::optional<QString>> earlier;
    QMap<QString, QString> next = m_partOverrides;
    for (const QString &id : memoIDs) {
        const auto found = m_partOverrides.constFind(id);
        earlier.insert(id, found == m_partOverrides.constEnd() ? std::nullopt : std::optional<QString>(*found));
        next.insert(id, name);
    }
    setPartOverrides(next);
    m_links.raiseNamingRevision();
    savePartOverrides();
    // The undo step can outlive the model, hence the guarded pointer. It puts back just these
    // memos in the map as it is by then, so choices made since for other memos stay.
    m_songs.pushUndo([model = QPointer<PartsModel>(this), earlier] {
        if (!model)
            return;
        QMap<QString, QString> restored = model->m_partOverrides;
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
            if (it.value())
                restored.insert(it.key(), *it.value());
            else
                restored.remove(it.key());
        }
        model->setPartOverrides(restored);
        model->m_links.raiseNamingRevision();
        model->savePartOverrides();
    });
}

QStringList PartsModel::customParts(const std::optional<QUuid> &songID) const
{
    if (!songID)
        return {};
    QStringList names;
    for (const Memo &memo : m_songs.memosOfSong(*songID)) {
        const auto found = m_partOverrides.constFind(memo.id);
        if (found == m_partOverrides.constEnd() || *found == otherTakesName() || builtInPartNames().contains(*found))
            continue;
        if (!names.contains(*found))
            names.append(*found);
    }
    std::stable_sort(names.begin(), names.end(), nameComesFirst);
    return names;
}

void PartsModel::partsFollowRename(const Memo &before, const QString &newName)
{
    const auto now = m_songs.memos().constFind(before.id);
    // The memo still has its old title, so the rename did not take and the choice stays.
    if (now != m_songs.memos().constEnd() && now->title == before.title)
        return;
    const QStringList spelt = findPartNamesCached(newName);
    const auto override = m_partOverrides.constFind(before.id);
    // The choice goes only when the new title names parts and the chosen one is not among them. A
    // title that names no part leaves it alone.
    if (spelt.isEmpty() || override == m_partOverrides.constEnd() || spelt.contains(*override))
        return;
    const QString removed = *override;
    QMap<QString, QString> next = m_partOverrides;
    next.remove(before.id);
    setPartOverrides(next);
    savePartOverrides();
    // Joins the step pushed last, so one undo takes back both; the rename must have pushed its
    // step before this runs.
    m_songs.attachToLastUndo([model = QPointer<PartsModel>(this), id = before.id, removed] {
        if (!model)
            return;
        QMap<QString, QString> restored = model->m_partOverrides;
        restored.insert(id, removed);
        model->setPartOverrides(restored);
        model->savePartOverrides();
    });
}

} // namespace vellory
