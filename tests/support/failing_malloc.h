// Fails the C library's own allocator, not the library's hooks: the test
// program is linked with malloc, calloc and realloc wrapped (see
// tests/CMakeLists.txt), so every call the library makes to them passes
// here first. Disarmed (the default) every call goes straight through.
// Counts are per thread.
#pragma once

#include <cstddef>

namespace plain_malloc {

// Fails the nth call from now (1 = the next one); 0 disarms. calls() and
// failed() say how many calls were made since and whether one was refused.
void fail_nth(long nth);
long calls();
bool failed();
// While held, calls go straight through and are not counted (a test reads
// back an answer without its allocations taking part in the sweep).
void hold(bool on);
// strdup and strndup are wrapped too, but take part (count and fail as the
// others) only while this is on: a sweep that turns it on finds copies made
// around the counted allocators, whose loss would go unreported. copies()
// says how many calls of them were made since fail_nth.
void include_copies(bool on);
long copies();

}  // namespace plain_malloc
