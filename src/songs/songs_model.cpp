// The songs model's state, its setters, saving sort.json, and the wholesale resets.
#include "songs/songs_model.h"

#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/observable.h"
#include "songs/songs_model_support.h"
#include "store/state_file.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

namespace vellory {

using namespace songs_detail;

const QUuid &SongsModel::looseIdeasID()
{
    static const QUuid id(QStringLiteral("00000000-0000-0000-0000-000000000001"));
    return id;
}

const QUuid &SongsModel::sortedAwayID()
{
    static const QUuid id(QStringLiteral("00000000-0000-0000-0000-000000000002"));
    return id;
}

const QUuid &SongsModel::spareSpecialID()
{
    static const QUuid id(QStringLiteral("00000000-0000-0000-0000-000000000003"));
    return id;
}

const QUuid &SongsModel::nothingPageID()
{
    static const QUuid id(QStringLiteral("00000000-0000-0000-0000-000000000004"));
    return id;
}

const QSet<QUuid> &SongsModel::specialPageIDs()
{
    static const QSet<QUuid> ids{sortedAwayID(), spareSpecialID(), nothingPageID()};
    return ids;
}

QString SongsModel::looseIdeasName() { return QStringLiteral("Loose ideas"); }

QString SongsModel::sortFileURL() { return sortFileLocation(); }

SongsModel::SongsModel(QObject *parent) : QObject(parent)
{
    if (auto names = loadStateFile<QHash<QString, QString>>(QStringLiteral("names.json")))
        m_names = std::move(*names);
    if (auto hand = loadStateFile<QStringList>(QStringLiteral("handnames.json")))
        m_handNamed = QSet<QString>(hand->cbegin(), hand->cend());
    else
        m_handNamed = guessHandNamed(m_names);
}

SongsModel::~SongsModel() { cancelNameCascade(); }

// ---- setters ---------------------------------------------------------------------------

void SongsModel::setState(const SortState &state) { setIfChanged(this, m_state, state, &SongsModel::stateChanged); }
void SongsModel::setNames(const QHash<QString, QString> &names)
{
    setIfChanged(this, m_names, names, &SongsModel::namesChanged);
}
void SongsModel::setHandNamed(const QSet<QString> &ids)
{
    setIfChanged(this, m_handNamed, ids, &SongsModel::handNamedChanged);
}
void SongsModel::setRenamingMemoID(const std::optional<QString> &id)
{
    setIfChanged(this, m_renamingMemoID, id, &SongsModel::renamingMemoIDChanged);
}
void SongsModel::setSelectedSongID(const std::optional<QUuid> &id)
{
    setIfChanged(this, m_selectedSongID, id, &SongsModel::selectedSongIDChanged);
}
void SongsModel::setSelectedMemoIDs(const QSet<QString> &ids)
{
    setIfChanged(this, m_selectedMemoIDs, ids, &SongsModel::selectedMemoIDsChanged);
}
void SongsModel::setRenamingSongID(const std::optional<QUuid> &id)
{
    setIfChanged(this, m_renamingSongID, id, &SongsModel::renamingSongIDChanged);
}
void SongsModel::setRemovedIDs(const QSet<QString> &ids)
{
    setIfChanged(this, m_removedIDs, ids, &SongsModel::removedIDsChanged);
}
void SongsModel::setHiddenIDs(const QSet<QString> &ids)
{
    setIfChanged(this, m_hiddenIDs, ids, &SongsModel::hiddenIDsChanged);
}

void SongsModel::raiseRevision()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}

void SongsModel::setMemoTitle(const QString &memoID, const QString &title)
{
    auto it = m_memos.find(memoID);
    if (it == m_memos.end())
        return;
    it->title = title;
    Q_EMIT memosChanged();
}

// ---- saving ----------------------------------------------------------------------------

void SongsModel::saveSort(const SortState &state)
{
    const Status saved = writeStateBytes(QFileInfo(sortFileURL()).fileName(), encodeSortFile(state));
    if (!saved)
        appLogger().error("Could not save the sort: %{public}s", saved.error());
}

void SongsModel::saveNames() { saveStateFile(m_names, QStringLiteral("names.json")); }

void SongsModel::saveHandNamed() { saveStateFile(sortedIDs(m_handNamed), QStringLiteral("handnames.json")); }

void SongsModel::refreshTitles(const QSet<QString> &except)
{
    if (except.isEmpty())
        cancelNameCascade();
    for (auto it = m_memos.begin(); it != m_memos.end(); ++it) {
        if (except.contains(it.key()))
            continue;
        const auto name = m_names.constFind(it.key());
        const QString &wanted = name != m_names.constEnd() ? *name : it->originalTitle;
        if (it->title != wanted) {
            it->title = wanted;
            Q_EMIT memosChanged();
        }
    }
}

bool SongsModel::isOutOfReach(const QString &memoID) const
{
    if (m_voiceMemosUnread && !memoID.startsWith(QLatin1String("import:")))
        return true;
    for (const QString &prefix : m_outOfReach)
        if (memoID.startsWith(prefix))
            return true;
    return false;
}

// ---- wholesale resets ------------------------------------------------------------------

SongsModel::Kept SongsModel::makeKept() const { return Kept{m_state, m_names, m_handNamed}; }

void SongsModel::restore(const Kept &kept)
{
    setState(kept.state);
    setNames(kept.names);
    setHandNamed(kept.handNamed);
    saveNames();
    saveHandNamed();
    m_undoStack.clear();
    Q_EMIT undoStackChanged();
    raiseRevision();
    saveSort(m_state);
    setSelectedMemoIDs({});
}

void SongsModel::takeBack(const QSet<QString> &ids, const Kept &kept)
{
    const std::optional<QByteArray> now = sortFingerprint(stripped(m_state, ids));
    const std::optional<QByteArray> then = sortFingerprint(stripped(kept.state, ids));
    if (now == then && namesWithout(m_names, ids) == namesWithout(kept.names, ids)) {
        restore(kept);
        return;
    }
    QSet<QUuid> keptSongs;
    for (const Song &song : kept.state.songs)
        keptSongs.insert(song.id);
    SortState next = m_state;
    QList<Song> songs;
    for (Song song : next.songs) {
        song.memoIDs.removeIf([&](const QString &id) { return ids.contains(id); });
        if (song.memoIDs.isEmpty() && !keptSongs.contains(song.id))
            continue;
        songs.append(song);
    }
    next.songs = songs;
    next.looseIDs.removeIf([&](const QString &id) { return ids.contains(id); });
    setState(next);
    setNames(namesWithout(m_names, ids));
    setHandNamed(m_handNamed - ids);
    saveNames();
    saveHandNamed();
    m_undoStack.clear();
    Q_EMIT undoStackChanged();
    raiseRevision();
    saveSort(m_state);
    setSelectedMemoIDs(m_selectedMemoIDs - ids);
}

void SongsModel::forgetAll()
{
    m_memos.clear();
    Q_EMIT memosChanged();
    setState(SortState{});
    setNames({});
    setHandNamed({});
    m_undoStack.clear();
    Q_EMIT undoStackChanged();
    m_leadRenamed.clear();
    setSelectedSongID(std::nullopt);
    setSelectedMemoIDs({});
    raiseRevision();
}

SortState SongsModel::stripped(const SortState &state, const QSet<QString> &ids)
{
    SortState out = state;
    removeEverywhere(ids, out);
    out.songs.removeIf([](const Song &song) { return song.memoIDs.isEmpty(); });
    return out;
}

std::optional<QByteArray> SongsModel::sortFingerprint(const SortState &state)
{
    const Result<QJsonValue> json = toJson(state);
    if (!json || !json->isObject())
        return std::nullopt;
    return QJsonDocument(json->toObject()).toJson(QJsonDocument::Compact);
}

// ---- display names read at start ------------------------------------------------------

bool SongsModel::looksTypedByHand(const QString &name)
{
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    return name.contains(QLatin1Char(' ')) && !eightDigits.match(name).hasMatch();
}

QSet<QString> SongsModel::guessHandNamed(const QHash<QString, QString> &names)
{
    QSet<QString> ids;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (looksTypedByHand(it.value()))
            ids.insert(it.key());
    return ids;
}

} // namespace vellory
