// Where the calling thread's stack lies, for the recursive passes that stop
// before they run it out instead of crashing on a small thread stack.
#pragma once

#include <cstdint>

// The calling thread's stack as [low, high), worked out once per thread;
// false (and nothing written) when it cannot be told.
bool quorvel_thread_stack(uintptr_t* low, uintptr_t* high);
