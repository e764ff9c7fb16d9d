/*
 * Holds the process-wide state of the response test, which counts as on only in a self-check build
 * with its setting enabled.
 */
#include "model/response_probe_state.h"

#include "platform/app_identity.h"
#include "platform/defaults.h"

namespace vellory {

bool responseTestIsOn()
{
    return isSelfCheckBuild() && Defaults::shared().boolValue(QStringLiteral("devResponseTest"));
}

ResponseProbeState &ResponseProbeState::shared()
{
    static ResponseProbeState state;
    return state;
}

void ResponseProbeState::setMemoID(std::optional<QString> memoID)
{
    // Setting the same memo again emits nothing; otherwise the new value is stored first, so
    // listeners read it.
    if (m_memoID == memoID)
        return;
    m_memoID = std::move(memoID);
    emit memoChanged();
}

ResponseProbeValues &responseProbeValues()
{
    static ResponseProbeValues values;
    return values;
}

} // namespace vellory
