#pragma once
#include <QtGlobal>
#include <optional>

namespace vellory {

// How many memos a listening pass works on at once: the wanted width, at most the
// processors less two (one memo at a time below four processors), at least 1. The width
// switch `key` (read only where this build reads it, see Defaults::switchValue) replaces
// `wanted` when it holds an integer of 1 or more.
// Callers: quick pass ("quickWidth", 6), heavy pass and its side decodes ("heavyWidth", 5).
int parallelWidth(const char *key, int wanted);
// The same rule for a given processor count.
int parallelWidth(const char *key, int wanted, int processors);
// The rule itself, with the switch's value already read (none: no switch).
int parallelWidth(int wanted, int processors, std::optional<qint64> asked);

} // namespace vellory
