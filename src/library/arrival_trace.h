#pragma once
// The arrival trace the self-checks read: when the library reader first read each recording
// (by file name) and how often a library refresh took it in as a new memo. Off until a check
// turns it on; then kept for the process. Any thread: every access takes its lock.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace vellory {

void setArrivalTraceOn(bool on);
bool arrivalTraceOn();
// The first read of a file only; later reads change nothing. Nothing while the trace is off.
void recordFirstRead(const QString &fileName, const QDateTime &at);
void recordTakenIn(const QString &fileName);
std::optional<QDateTime> firstReadDate(const QString &fileName);
int arrivalTakeCount(const QString &fileName);

} // namespace vellory
