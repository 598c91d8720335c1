#pragma once
// Work vectors that keep their storage from one call to the next on a thread. Most calls handle one small
// file, and a vector grown afresh on each of them costs an allocation per doubling. A user takes the
// thread's spare when it starts (an empty vector when another user holds it, as in a nested call) and
// gives its vector back when it ends.

#include <cstddef>
#include <utility>
#include <vector>

namespace vantle::util {

// The spare vector of type `Vector` for `Owner`'s use on this thread.
template <class Owner, class Vector>
Vector& thread_spare() {
  thread_local Vector spare;
  return spare;
}

template <class Owner, class Vector>
Vector take_thread_spare() {
  Vector taken = std::move(thread_spare<Owner, Vector>());
  taken.clear();
  return taken;
}

// Past this many items a vector's storage is not kept: a huge file's is not held on to.
inline constexpr std::size_t kMaxKeptSpareItems = std::size_t{1} << 14;

// Keeps `used` as the spare unless the spare is larger or `used` grew past `max_kept` items.
template <class Owner, class Vector>
void give_back_thread_spare(Vector&& used, std::size_t max_kept = kMaxKeptSpareItems) {
  Vector& spare = thread_spare<Owner, Vector>();
  if (used.capacity() > max_kept || used.capacity() <= spare.capacity()) return;
  used.clear();
  spare = std::move(used);
}

}  // namespace vantle::util
