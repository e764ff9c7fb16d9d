/*
 * Hands the model and its kept melody to the stray-feature collector.
 */
#include "model/app_model.h"
#include "model/map_state.h"

namespace vellory {

QHash<QString, std::vector<double>> AppModel::strayVectors() { return collectStrayFeatures(*this, keptMelody(*this)); }

} // namespace vellory
