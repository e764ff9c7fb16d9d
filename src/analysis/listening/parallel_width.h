#pragma once

namespace vellory {

// How many memos a listening pass works on at once: the wanted width, at most the
// processors less two (one memo at a time below four processors), at least 1. In a
// self-check build an integer of 1 or more stored under `key` replaces `wanted`.
// Callers: quick pass ("quickWidth", 6), heavy pass and its side decodes ("heavyWidth", 5).
int parallelWidth(const char *key, int wanted);
// The same rule for a given processor count.
int parallelWidth(const char *key, int wanted, int processors);

} // namespace vellory
