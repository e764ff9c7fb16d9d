// The takes component wired to the app model: parts from its own lookups, the kept
// best-take file from the real Listener (an empty file behind the in-memory one of tests).
#include "analysis/listening/listener.h"
#include "model/app_model.h"
#include "model/connections/connections_model.h"
#include "model/owned_listener.h"
#include "model/takes/takes_model.h"

namespace vellory {

TakesModel &AppModel::takesModel()
{
    if (m_takes)
        return *m_takes;
    TakesModel::Hooks h;
    h.parts = [this](const Memo &m) { return parts(m); };
    h.namingRevision = [this] { return namingRevision(); };
    h.pairScores = [this]() -> const PairScores * { return &connections().likeness(); };
    const auto real = [this]() -> Listener * {
        auto *owned = dynamic_cast<OwnedListener *>(m_listener.get());
        return owned ? &owned->real() : nullptr;
    };
    h.bestTakes = [real]() -> const BestTakeFile & {
        static const BestTakeFile none;
        Listener *listener = real();
        return listener ? listener->keptBestTakes() : none;
    };
    h.takesRevision = [real] {
        Listener *listener = real();
        return listener ? listener->takesRevision() : 0;
    };
    h.setBestTakeStars = [real](const std::optional<QStringList> &starred, const std::optional<QStringList> &removed) {
        if (Listener *listener = real())
            listener->setBestTakeStars(starred, removed);
    };
    m_takes = std::make_unique<TakesModel>(*m_songs, std::move(h));
    return *m_takes;
}

} // namespace vellory
