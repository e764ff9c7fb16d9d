// The connections, links and takes components, each made on first use over what the app
// model's links hand them; the links made by hand face the app through this area.
#include "model/relations/relations_model.h"

#include "model/connections/links_model.h"
#include "model/takes/takes_moments.h"

namespace vellory {

RelationsModel::RelationsModel(SongsModel &songs, RelationsLinks &links, QObject *parent)
    : QObject(parent), m_songs(songs), m_links(links)
{
}

RelationsModel::~RelationsModel() = default;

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
