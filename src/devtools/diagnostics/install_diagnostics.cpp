/*
 * Hands the response tests and the bug proofs to the launch starters by name; neither is started
 * here.
 */
#include "devtools/diagnostics/install_diagnostics.h"

#include "app/launch_starters.h"
#include "devtools/diagnostics/bug_proofs.h"
#include "devtools/diagnostics/response_test.h"

namespace vellory {

void installDiagnostics()
{
    attachLaunchRun(QStringLiteral("responseProbe"), startResponseTests);
    attachLaunchRun(QStringLiteral("bugProofs"), startBugProofs);
}

} // namespace vellory
