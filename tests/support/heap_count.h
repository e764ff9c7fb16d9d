#pragma once
// The bytes the process holds from the allocator, counted by the program's own malloc family
// (each call passed on to the C library's): what is in use now and the most since the last
// reset. Linked into one program only, it counts every allocation of that program, from any
// library and thread. Not under the address checker, which brings its own allocator.
#include <cstdint>

namespace vellory::test {

// Whether the counting allocator is linked in and counting.
bool heapCounted();
// Bytes in use now (as the allocator gives them out, rounding included).
std::int64_t heapInUse();
// The most in use since the last resetHeapPeak (or the start).
std::int64_t heapPeak();
// Starts a new peak from what is in use now.
void resetHeapPeak();

} // namespace vellory::test
