#pragma once
// Self-check builds note an exception that reaches the top of the app (one nothing caught)
// in the harness notes before the process ends as it otherwise would.
#include <QString>
#include <QStringList>

namespace vellory {

// In a self-check build, and once: an exception that nothing catches is told by
// exceptionReportText() through harnessNote(), then ends the process as before.
void installExceptionReport();

// "An exception reached the app. Holds: false. <name>: <reason>. At: [...]", with at most
// the first 16 stack lines, each cut to its first three space-separated fields. An empty
// reason reads "no reason given".
QString exceptionReportText(const QString &name, const QString &reason, const QStringList &stack);

} // namespace vellory
