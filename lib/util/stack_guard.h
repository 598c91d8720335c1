#pragma once
// How much of the calling thread's stack is left, so that recursive walks can stop cleanly before they
// overflow it. Frame sizes differ widely between builds (sanitizers enlarge them several times), and a
// worker thread's stack is smaller than the main thread's, so a level count alone is not a safe bound.

#include <cstddef>

namespace vantle::util {

// Room that a recursive walk leaves unused for the work it does at its deepest level.
inline constexpr std::size_t kStackReserve = 512 * 1024;

// True when fewer than `reserve` bytes of the calling thread's stack remain below the current frame.
bool stack_nearly_exhausted(std::size_t reserve = kStackReserve);

}  // namespace vantle::util
