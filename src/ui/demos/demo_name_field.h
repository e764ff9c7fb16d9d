#pragma once
#include <optional>

class QEvent;

namespace vellory {

// How an event on a demo's name field ends the naming: saved (Return, Enter, the focus
// leaving) or cancelled (Escape); nothing for any other event.
std::optional<bool> demoNameFieldEnds(const QEvent *event);

} // namespace vellory
