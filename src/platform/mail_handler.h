#pragma once
#include <QString>
#include <optional>

namespace vellory {

// The name of the application the desktop opens "mailto" links with: the first
// installed entry the desktop's default-application lists give for
// "x-scheme-handler/mailto" (user lists before system ones, the desktop's own list
// before the general one), read by its "Name=". None when no list names one that is
// installed.
std::optional<QString> defaultMailtoAppName();

} // namespace vellory
