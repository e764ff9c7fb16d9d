/*
 * Puts the architecture the code was built for before the machine's, then adds the system's name.
 */
#include "selfcheck/examples/machine_text.h"

#include <QSysInfo>

namespace vellory {

QString cpuWords()
{
    return QSysInfo::buildCpuArchitecture() + QStringLiteral(" code on ") + QSysInfo::currentCpuArchitecture();
}

QString rosettaText() { return cpuWords() + QStringLiteral(", ") + QSysInfo::prettyProductName(); }

} // namespace vellory
