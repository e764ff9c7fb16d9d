/*
 * Holds the response test's switch, probed memo and last drawn values, each as one process-wide
 * instance.
 */
#include "app/response_probe_state.h"

#include "platform/app_identity.h"
#include "platform/assert_main_thread.h"
#include "platform/defaults.h"

namespace vellory {

namespace {
int g_forcedResponseTest = -1;
}

bool responseTestIsOn()
{
    // A forced state wins over build and launch: 1 gives on, 0 off, and -1 falls through to the
    // check below.
    if (g_forcedResponseTest >= 0)
        return g_forcedResponseTest == 1;
    return isSelfCheckBuild() && Defaults::shared().boolValue(QStringLiteral("devResponseTest"));
}

void setResponseTestOnForTests(int state) { g_forcedResponseTest = state; }

ResponseProbeState &ResponseProbeState::shared()
{
    static ResponseProbeState state;
    return state;
}

void ResponseProbeState::setMemoID(std::optional<QString> memoID)
{
    assertMainThread();
    // Setting the same id again emits nothing, so it causes no repaint.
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
