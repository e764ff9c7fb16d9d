/*
 * Keeps one process-wide record of first reads and take counts, which the functions below reach
 * through trace() while holding its lock. The two recorders do nothing while the switch is off;
 * turning it off keeps what was gathered, and the queries still answer.
 */
#include "library/arrival_trace.h"

#include <mutex>

namespace vellory {
namespace {

struct ArrivalTrace
{
    std::mutex lock;
    bool on = false;
    QHash<QString, QDateTime> firstReads;
    QHash<QString, int> takeCounts;
};

// Made on the first call, which C++ guarantees happens once even when threads race.
ArrivalTrace &trace()
{
    static ArrivalTrace kept;
    return kept;
}

} // namespace

void setArrivalTraceOn(bool on)
{
    std::lock_guard guard(trace().lock);
    trace().on = on;
}

bool arrivalTraceOn()
{
    std::lock_guard guard(trace().lock);
    return trace().on;
}

void recordFirstRead(const QString &fileName, const QDateTime &at)
{
    std::lock_guard guard(trace().lock);
    if (trace().on && !trace().firstReads.contains(fileName))
        trace().firstReads.insert(fileName, at);
}

void recordTakenIn(const QString &fileName)
{
    std::lock_guard guard(trace().lock);
    // operator[] starts a new name at 0, so its first count is 1.
    if (trace().on)
        ++trace().takeCounts[fileName];
}

std::optional<QDateTime> firstReadDate(const QString &fileName)
{
    std::lock_guard guard(trace().lock);
    const auto it = trace().firstReads.constFind(fileName);
    if (it == trace().firstReads.cend())
        return std::nullopt;
    return *it;
}

int arrivalTakeCount(const QString &fileName)
{
    std::lock_guard guard(trace().lock);
    return trace().takeCounts.value(fileName, 0);
}

} // namespace vellory
