/*
 * Decides whether the waiting line shows, from the count and time kept at the last hide. read and
 * write move that pair through Defaults, hides applies the limits, and waitingLineShows adds that
 * zero waiting means no line.
 */
#include "model/home/waiting_line_rule.h"

#include <QVariant>
#include <cmath>

namespace vellory {
namespace {
const QString kWaitingHiddenCountKey = QStringLiteral("waitingHiddenCount");
const QString kWaitingHiddenAtKey = QStringLiteral("waitingHiddenAt");

// A stored number, or none for a missing value, text or anything else that is not one.
std::optional<double> waitingStoredNumber(const Defaults &defaults, const QString &key)
{
    const QVariant value = defaults.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}
} // namespace

WaitingLineHide WaitingLineHide::read(const Defaults &defaults)
{
    WaitingLineHide hide;
    // A fraction such as 2.5, or a size from 1e15 up, leaves the count at -1, which hides nothing.
    // Below that limit a whole double converts to qint64 exactly.
    if (const std::optional<double> count = waitingStoredNumber(defaults, kWaitingHiddenCountKey);
        count && *count == std::floor(*count) && std::abs(*count) < 1e15)
        hide.count = qint64(*count);
    if (const std::optional<double> at = waitingStoredNumber(defaults, kWaitingHiddenAtKey))
        hide.at = *at;
    return hide;
}

void WaitingLineHide::write(Defaults &defaults) const
{
    defaults.setValue(kWaitingHiddenCountKey, count);
    defaults.setValue(kWaitingHiddenAtKey, at);
}

// Hidden with 3 waiting, the line stays away at 7 and returns at 8, or once exactly 604800 seconds
// have passed.
bool WaitingLineHide::hides(qint64 waiting, double now) const
{
    if (count < 0 || at > now)
        return false;
    return waiting < count + 5 && now - at < kWeekSeconds;
}

bool waitingLineShows(qint64 waiting, const WaitingLineHide &hide, double now)
{
    return waiting > 0 && !hide.hides(waiting, now);
}

} // namespace vellory
