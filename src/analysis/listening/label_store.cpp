#include "analysis/listening/label_store.h"

#include "platform/logger.h"
#include "platform/regular_file.h"
#include "store/state_file.h"

#include <QFile>

namespace vellory::LabelStore {

void save(const Labels &labels)
{
    const Status saved = writeStateBytes(QLatin1String(kFileName), encodeStateJson(File{2, labels}));
    if (!saved && saved.kind() != ErrorKind::heldBack)
        appLogger().error("Could not save labels: %{public}s", saved.error());
}

Labels load()
{
    const Result<QByteArray> bytes = readRegularFile(stateFileLocation(QLatin1String(kFileName)));
    if (!bytes)
        return {};
    const Result<File> file = decodeStateJson<File>(*bytes);
    if (!file || file->version != 2)
        return {};
    Labels labels;
    for (auto it = file->labels.cbegin(); it != file->labels.cend(); ++it) {
        QStringList list;
        for (const QString &stored : it.value()) {
            const QString label = stored == QLatin1String("Claps") ? QStringLiteral("Perc") : stored;
            if (!list.contains(label))
                list.append(label);
        }
        labels.insert(it.key(), list);
    }
    return labels;
}

} // namespace vellory::LabelStore
