#pragma once
// A bump arena: allocations are carved out of large blocks and all freed at once when the arena dies.
// Nothing allocated here has its destructor run, so only trivially destructible types are stored.
// ArenaVector is an editable array whose storage lives in an arena (growth copies into a new block and
// abandons the old storage; the arena frees it at the end).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vantle::util {

inline constexpr std::size_t kDefaultFirstBlockSize = 64 * 1024;

class Arena {
 public:
  explicit Arena(std::size_t first_block_size = kDefaultFirstBlockSize);
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* allocate(std::size_t size, std::size_t align) {
    std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(cursor_) + align - 1) & ~(align - 1);
    if (p + size > reinterpret_cast<std::uintptr_t>(limit_)) return allocate_slow(size, align);
    cursor_ = reinterpret_cast<char*>(p + size);
    return reinterpret_cast<void*>(p);
  }

  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  template <class T>
  T* allocate_array(std::size_t count) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
  }

  // A copy of `text` that lives as long as the arena.
  std::string_view copy(std::string_view text) {
    if (text.empty()) return std::string_view("", 0);
    char* p = allocate_array<char>(text.size());
    std::memcpy(p, text.data(), text.size());
    return std::string_view(p, text.size());
  }

  // Total bytes of the blocks held (what the arena costs in memory).
  std::size_t bytes_reserved() const { return reserved_; }

 private:
  void* allocate_slow(std::size_t size, std::size_t align);

  struct Block {
    Block* previous;
    std::size_t size;
  };
  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  Block* blocks_ = nullptr;
  std::size_t next_block_size_;
  std::size_t reserved_ = 0;
};

template <class T>
class ArenaVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  ArenaVector() = default;
  // Takes a copy of `count` items.
  ArenaVector(Arena& arena, const T* items, std::uint32_t count) { assign(arena, items, count); }

  std::uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::uint32_t i) { return data_[i]; }
  const T& operator[](std::uint32_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  T* data() { return data_; }

  void assign(Arena& arena, const T* items, std::uint32_t count) {
    data_ = count ? arena.allocate_array<T>(count) : nullptr;
    // Most lists are short: copying them in place is cheaper than a call to memcpy.
    if (count <= 4) {
      for (std::uint32_t i = 0; i < count; ++i) data_[i] = items[i];
    } else {
      std::memcpy(static_cast<void*>(data_), items, sizeof(T) * count);
    }
    size_ = capacity_ = count;
  }
  void push_back(Arena& arena, const T& item) { insert(arena, size_, item); }
  void insert(Arena& arena, std::uint32_t index, const T& item) {
    if (size_ == capacity_) grow(arena);
    std::memmove(static_cast<void*>(data_ + index + 1), data_ + index, sizeof(T) * (size_ - index));
    data_[index] = item;
    ++size_;
  }
  void erase(std::uint32_t index) { erase(index, index + 1); }
  // Removes the items [first, last).
  void erase(std::uint32_t first, std::uint32_t last) {
    std::memmove(static_cast<void*>(data_ + first), data_ + last, sizeof(T) * (size_ - last));
    size_ -= last - first;
  }
  // Keeps the items for which `keep(item)` holds, in order.
  template <class Pred>
  void retain(Pred keep) {
    std::uint32_t out = 0;
    for (std::uint32_t i = 0; i < size_; ++i)
      if (keep(data_[i])) data_[out++] = data_[i];
    size_ = out;
  }
  void clear() { size_ = 0; }

 private:
  void grow(Arena& arena) {
    std::uint32_t capacity = capacity_ ? capacity_ * 2 : 4;
    T* data = arena.allocate_array<T>(capacity);
    if (size_) std::memcpy(static_cast<void*>(data), data_, sizeof(T) * size_);
    data_ = data;
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace vantle::util
