// The kept connections and what they tell of a memo; the connections, links and takes
// components, each made on first use over what the app model's links hand them; the links
// made by hand face the app through this area.
#include "model/relations/relations_model.h"

#include "model/connections/links_model.h"
#include "model/takes/takes_moments.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

namespace vellory {

RelationsModel::RelationsModel(SongsModel &songs, RelationsLinks &links, QObject *parent)
    : QObject(parent), m_songs(songs), m_links(links)
{
    // connections.json: whole at version 5; of another version only the user's answers stay.
    const QString location = stateFileLocation(QStringLiteral("connections.json"));
    if (const std::optional<QByteArray> bytes = readStateBytes(location))
        m_connectionsFile = readConnectionsFile(*bytes, location);
}

RelationsModel::~RelationsModel() = default;

void RelationsModel::setConnectionsFile(const ConnectionsFile &file)
{
    m_connectionsFile = file;
    // Stamped before anyone hears of it, so what they read is worked out from the new file.
    ++m_connectionsRevision;
    Q_EMIT changed();
    Q_EMIT connectionsFileChanged();
}

QHash<QString, QUuid> RelationsModel::connectedMemos()
{
    QHash<QString, QUuid> table;
    if (!m_connectionsReady)
        return table;
    // Only connections that still hold: a memo filed since, or one whose song is gone, is
    // tied to nothing.
    for (const Connection &c : connections().shownConnections()) {
        if (c.kind != Connection::memoToSong)
            continue;
        if (c.songB)
            table.insert(c.memoA, *c.songB);
        else
            table.remove(c.memoA);
    }
    return table;
}

std::optional<std::pair<QUuid, QString>> RelationsModel::looksLikeSong(const QString &memoID)
{
    // A damaged recording joins no new song: it is offered none.
    if (m_songs.isDamaged(memoID))
        return std::nullopt;
    // The connections' pick first; until they are ready, or when they give none, what the
    // new-memo bookkeeping knows: a song playing here or recorded near it, then its name.
    std::optional<QUuid> song;
    if (m_connectionsReady)
        song = connections().suggestedSongForMemo(memoID);
    if (!song) {
        const QHash<QString, Memo> &memos = m_songs.memos();
        if (const auto memo = memos.constFind(memoID); memo != memos.constEnd())
            song = m_links.arrivalSongHint(*memo);
    }
    if (!song)
        return std::nullopt;
    return std::pair{*song, m_songs.songName(*song)};
}

ConnectionsModel &RelationsModel::connections()
{
    if (m_connections)
        return *m_connections;
    m_connections = std::make_unique<ConnectionsModel>(m_songs, m_links.connectionsLinks());
    // "Not the same" keeps the card in its place while it leaves.
    connect(m_connections.get(), &ConnectionsModel::leavingCard, this,
            [this](const QString &id, const Connection &connection, int index, const QString &message) {
                m_links.keepLeavingCard(id, connection, index, message);
            });
    return *m_connections;
}

LinksModel &RelationsModel::linksModel()
{
    if (!m_linksModel)
        m_linksModel = m_links.makeLinksModel();
    return *m_linksModel;
}

const LinksFile &RelationsModel::links() { return linksModel().links(); }
LinkButton RelationsModel::linkPlanLabel(const QSet<QString> &memoIDs) { return linksModel().linkPlanLabel(memoIDs); }
void RelationsModel::linkMemos(const QSet<QString> &memoIDs, const std::optional<Connection> &connection)
{
    linksModel().linkMemos(memoIDs, connection);
}
void RelationsModel::answerMergeQuestion(bool agreed) { linksModel().answerMergeQuestion(agreed); }
bool RelationsModel::linksHoldAny(const QSet<QString> &memoIDs) { return linksModel().linksHoldAny(memoIDs); }

TakesModel &RelationsModel::takesModel()
{
    if (!m_takes)
        m_takes = std::make_unique<TakesModel>(m_songs, m_links.takesLinks());
    return *m_takes;
}

} // namespace vellory
