// The app model's side of import sources and drops: the component made on first use,
// with the best-take stars it carries for moved files.
#include "model/app_model.h"
#include "model/import/import_model.h"
#include "model/map_state.h"
#include "model/owned_listener.h"

namespace vellory {

// The hooks are set after construction, so ImportModel's constructor cannot use them yet.
ImportModel &AppModel::importModel()
{
    if (m_import)
        return *m_import;
    m_import = std::make_unique<ImportModel>(*this);
    ImportModel::Hooks &hooks = m_import->hooks();
    hooks.refreshStrays = [this] { MapState::shared().refresh(*this); };
    // Without an OwnedListener both halves are nullopt, which is different from an empty list of
    // stars. The setter below does nothing in that case.
    hooks.bestTakeStars = [this]() -> std::pair<std::optional<QStringList>, std::optional<QStringList>> {
        auto *owned = dynamic_cast<OwnedListener *>(m_listener.get());
        if (!owned)
            return {};
        const BestTakeFile &file = owned->real().keptBestTakes();
        return {file.starred, file.removed};
    };
    hooks.setBestTakeStars = [this](const std::optional<QStringList> &starred, const std::optional<QStringList> &removed) {
        if (auto *owned = dynamic_cast<OwnedListener *>(m_listener.get()))
            owned->real().setBestTakeStars(starred, removed);
    };
    return *m_import;
}

void AppModel::closeImport()
{
    setShowingImport(false);
    setImportInSettings(false);
}

// The library and the known names are taken by value because the coroutine can outlive its
// caller's variables while it is suspended. A service, when set, answers at once and the import
// component is not made.
QCoro::Task<QList<Memo>> AppModel::scanImportSources(QList<Memo> library, QSet<QString> known)
{
    if (m_services.readImportSources)
        co_return m_services.readImportSources(library, known);
    co_return co_await importModel().scanImportSources(std::move(library), std::move(known));
}

// A listed source may have no folder or not be watched, so watchSources and safetyNetCheck test
// both before using one.
QList<WatchedSource> AppModel::watchedSources()
{
    if (m_services.sources)
        return m_services.sources();
    QList<WatchedSource> sources;
    for (const ImportSource &source : importModel().sources())
        sources.append({source.id, source.folder(), source.watching});
    return sources;
}

} // namespace vellory
