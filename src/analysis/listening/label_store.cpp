#include "analysis/listening/label_store.h"

#include "platform/logger.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vellory::LabelStore {

void save(const Labels &labels)
{
    auto fail = [](const QString &why) { appLogger().error("Could not save labels: %{public}s", why); };
    const QString location = stateFileLocation(QLatin1String(kFileName));
    const QString folder = QFileInfo(location).absolutePath();
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("The folder “%1” could not be created.").arg(folder));
        return;
    }
    const Result<QByteArray> bytes = encodeStateJson(File{2, labels});
    if (!bytes) {
        fail(bytes.error());
        return;
    }
    QSaveFile out(location);
    if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size() || !out.commit())
        fail(out.errorString());
}

Labels load()
{
    QFile in(stateFileLocation(QLatin1String(kFileName)));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const Result<File> file = decodeStateJson<File>(in.readAll());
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
