#pragma once
// The main-thread timing guard: runs a piece of work and, in the self-check build only,
// notes it when it held the thread for more than 25 ms. Elsewhere it only runs the work.
#include "platform/uptime.h"

#include <QString>
#include <cmath>
#include <type_traits>
#include <utility>

namespace vellory {

namespace timing_guard {
bool on();
// "Slow on the main thread: <label> took <n> ms" when over 25 ms.
void noteIfSlow(const QString &label, double elapsedMs);
// Tests: 1 forces the guard on, 0 off, -1 follows the build again.
void setOnForTests(int state);

template <class Label> QString labelText(Label &&label)
{
    if constexpr (std::is_invocable_v<Label>)
        return QString(label());
    else
        return QString(std::forward<Label>(label));
}
} // namespace timing_guard

// `label` is a text or a callable giving one, made only when a line is written.
template <class Label, class Work> decltype(auto) timeOnMain(Label &&label, Work &&work)
{
    if (!timing_guard::on())
        return std::forward<Work>(work)();
    const double start = systemUptime();
    const auto note = [&] {
        // Nanoseconds are the clock's grain: what lies below them is rounding of the subtraction.
        const double elapsedMs = std::round((systemUptime() - start) * 1e9) / 1e6;
        if (elapsedMs > 25.0)
            timing_guard::noteIfSlow(timing_guard::labelText(std::forward<Label>(label)), elapsedMs);
    };
    if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
        std::forward<Work>(work)();
        note();
    } else {
        decltype(auto) value = std::forward<Work>(work)();
        note();
        return value;
    }
}

} // namespace vellory
