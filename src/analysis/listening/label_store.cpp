/*
 * Saves and loads the labels of each memo as one versioned state file. load tidies what it reads,
 * while save writes the map as it is given.
 */
#include "analysis/listening/label_store.h"

#include "platform/logger.h"
#include "store/state_file.h"

namespace vellory::LabelStore {

void save(const Labels &labels)
{
    const Status saved = writeStateBytes(QLatin1String(kFileName), encodeStateJson(File{2, labels}));
    // A write that was held back is passed over in silence, other failures are logged.
    if (!saved && saved.kind() != ErrorKind::heldBack)
        appLogger().error("Could not save labels: %{public}s", saved.error());
}

Labels load()
{
    const QString location = stateFileLocation(QLatin1String(kFileName));
    const std::optional<QByteArray> bytes = readStateBytes(location);
    if (!bytes)
        return {};
    const std::optional<File> file = decodeStateFile<File>(*bytes, location);
    if (!file)
        return {};
    // The save writes version 2 only: a file of another version is kept beside it.
    if (file->version != 2) {
        setAsideUndecodable(location, QStringLiteral("version %1 is not 2").arg(file->version));
        return {};
    }
    Labels labels;
    for (auto it = file->labels.cbegin(); it != file->labels.cend(); ++it) {
        QStringList list;
        for (const QString &stored : it.value()) {
            // The renaming comes before the duplicate check, so a stored list of Claps, Perc,
            // Talking is read as Perc, Talking.
            const QString label = stored == QLatin1String("Claps") ? QStringLiteral("Perc") : stored;
            if (!list.contains(label))
                list.append(label);
        }
        labels.insert(it.key(), list);
    }
    return labels;
}

} // namespace vellory::LabelStore
