/*
 * Collects the stray vectors from the model's own songs and listener, with unsure keys and tempos
 * included.
 */
#include "model/listening/listening_model.h"
#include "model/app_services.h"
#include "model/map_state.h"

namespace vellory {

QHash<QString, std::vector<double>> ListeningModel::strayVectors()
{
    const ListenerSeam &listener = m_links.listener();
    return collectStrayFeatures(
        m_songs, listener, [this](const Memo &memo) { return analysisWithUnsure(memo); }, keptMelody(listener));
}

} // namespace vellory
