#include "selfcheck/examples/machine_text.h"

#include <QSysInfo>

namespace vellory {

QString rosettaText()
{
    return QSysInfo::buildCpuArchitecture() + QStringLiteral(" code on ") + QSysInfo::currentCpuArchitecture() +
           QStringLiteral(", ") + QSysInfo::prettyProductName();
}

} // namespace vellory
