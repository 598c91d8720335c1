#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace vantle::js {

// Makes `text` (an output written through a pointer into its room ahead) at least `needed` bytes long.
// Inside the capacity reserved up front the room grows a step at a time, never past that capacity, so that
// resizing zero-fills only the pages about to be written: a large output's estimate stays address space and
// a small one's is filled once. Past the capacity the string doubles it.
inline void grow_output_room(std::string& text, size_t needed) {
  constexpr size_t kRoomStep = 64 * 1024;
  text.resize(std::max(needed, std::min(text.size() + kRoomStep, text.capacity())));
}

}  // namespace vantle::js
