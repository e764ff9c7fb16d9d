// The connections component wired to the app model's lookups and the Listener it owns.
// The in-memory Listener of tests holds no kept melody, chords or features: those answer empty.
#include "model/app_model.h"
#include "analysis/connections/link_rules.h"
#include "model/connections/connections_model.h"
#include "model/owned_listener.h"
#include "platform/defaults.h"
#include "store/state_file.h"

#include <QDir>
#include <QFileInfo>

namespace vellory {

// Built on the first call and kept, so the signal connection below is made once. The hooks hold
// `this` and read the app's members when they are called, so they answer with the state of that
// moment, not with the state at the time of building.
ConnectionsModel &AppModel::connections()
{
    if (m_connections)
        return *m_connections;
    ConnectionsModel::Hooks h;
    // The return type is spelled out because a deduced one would hand back a copy of the file
    // instead of a reference to the app's own.
    h.file = [this]() -> const ConnectionsFile & { return m_connectionsFile; };
    h.storeFile = [this](const ConnectionsFile &file) { setConnectionsFile(file); };
    h.revision = [this] { return m_connectionsRevision; };
    h.listenerIdle = [this] { return m_listener->isIdle(); };
    h.keptLabels = [this](const QString &id) -> std::optional<QStringList> {
        // A missing entry gives nothing, while an entry with an empty list gives that empty list,
        // so the two stay distinguishable.
        const auto it = m_listener->keptLabels.constFind(id);
        return it == m_listener->keptLabels.cend() ? std::nullopt : std::optional(*it);
    };
    h.labels = [this](const Memo &m) { return labels(m); };
    h.analysis = [this](const Memo &m) { return analysisWithUnsure(m); };
    h.hasStems = [this](const QString &id) { return hasStems(id); };
    h.melody = [this] {
        const auto *owned = dynamic_cast<const OwnedListener *>(m_listener.get());
        return owned ? owned->real().keptMelody() : MelodyFile();
    };
    h.chords = [this] {
        const auto *owned = dynamic_cast<const OwnedListener *>(m_listener.get());
        return owned ? owned->real().keptChords() : ChordFile();
    };
    h.features = [this] {
        const auto *owned = dynamic_cast<const OwnedListener *>(m_listener.get());
        return owned ? owned->real().keptFeatures().memos : QMap<QString, MemoFeatures>();
    };
    h.lyrics = [this] { return m_listener->lyrics; };
    h.chapters = [this] { return m_listener->keptChapters; };
    h.stemsAvailable = [this] { return m_services.stemsAvailable(); };
    h.linkedPairs = [this] { return linkedPairs(links().groups); };
    h.firstListenFinished = [this] { return m_defaults.boolValue(QStringLiteral("firstListenFinished")); };
    // A folder beside the sort file: a sort file at /data/sort.json gives /data/eval. The path is
    // only put together here, not created.
    h.evalFolder = [] { return QFileInfo(sortFileLocation()).dir().filePath(QStringLiteral("eval")); };
    // Hooks have to be set before this line, because `h` is moved from here.
    m_connections = std::make_unique<ConnectionsModel>(*m_songs, std::move(h));
    // "Not the same" keeps the card in its place while it leaves.
    connect(m_connections.get(), &ConnectionsModel::leavingCard, this,
            [this](const QString &id, const Connection &connection, int index, const QString &message) {
                // The card stands for a connection, so its group stays empty. The index comes with
                // the signal and keeps the card's place in the shown list.
                m_connectionsUI.addLeavingCard(id, connection, std::nullopt, index, message);
            });
    return *m_connections;
}

} // namespace vellory
