#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace vantle::js {

// Makes `text` (an output written through a pointer into its room ahead) at least `needed` bytes long.
// Inside the capacity reserved up front the room grows a step at a time, never past that capacity, so that
// resizing zero-fills only the pages about to be written: a large output's estimate stays address space and
// a small one's is filled once. Past the capacity the string doubles it.
inline void grow_output_room(std::string& text, size_t needed) {
  constexpr size_t kRoomStep = 64 * 1024;
  text.resize(std::max(needed, std::min(text.size() + kRoomStep, text.capacity())));
}

// An allocator whose elements are left unset when a vector grows, as room written before it is read needs.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
};

// Bytes written through a pointer into room ahead: growing it touches no page.
using OutputBytes = std::vector<char, UnsetAllocator<char>>;

// The same for `OutputBytes`, whose room costs nothing until written: all of its capacity at once.
inline void grow_output_room(OutputBytes& bytes, size_t needed) {
  bytes.resize(std::max(needed, bytes.capacity()));
}

}  // namespace vantle::js
