#pragma once
// Flat open-addressing tables behind the scope analysis: the bindings of every scope keyed by
// (scope, name), and the side tables from syntax nodes to symbols keyed by node address.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vantle::js::scope_detail {

// A fast hash of a short name, 8 bytes at a time.
inline uint64_t hash_name(std::string_view name) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = name.size() * kMul;
  const char* p = name.data();
  size_t n = name.size();
  while (n >= 8) {
    uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    h = (h ^ chunk) * kMul;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  h = (h ^ tail) * kMul;
  return h ^ (h >> 32);
}

inline uint64_t hash_pointer(const void* p) {
  uint64_t h = reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 31);
}

inline constexpr uint32_t kNone = UINT32_MAX;

// (scope, name) -> symbol. Names are views into the source or the arena, which outlive the table.
class BindingTable {
 public:
  uint32_t find(uint32_t scope, std::string_view name, uint64_t hash) const {
    if (entries_.empty()) return kNone;
    uint64_t h = mix(scope, hash);
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Entry& e = entries_[i];
      if (e.symbol == kNone) return kNone;
      if (e.hash == h && e.scope == scope && e.length == name.size() &&
          std::memcmp(e.name, name.data(), name.size()) == 0)
        return e.symbol;
    }
  }

  // The caller has checked that the binding is absent.
  void insert(uint32_t scope, std::string_view name, uint64_t hash, uint32_t symbol) {
    if ((size_ + 1) * 2 > entries_.size()) grow();
    place(Entry{mix(scope, hash), name.data(), static_cast<uint32_t>(name.size()), scope, symbol});
    ++size_;
  }

 private:
  struct Entry {
    uint64_t hash = 0;
    const char* name = nullptr;
    uint32_t length = 0;
    uint32_t scope = 0;
    uint32_t symbol = kNone;
  };

  static uint64_t mix(uint32_t scope, uint64_t hash) {
    return hash ^ (uint64_t{scope} * 0xC2B2AE3D27D4EB4Full);
  }

  void place(const Entry& entry) {
    size_t i = entry.hash & mask_;
    while (entries_[i].symbol != kNone) i = (i + 1) & mask_;
    entries_[i] = entry;
  }

  void grow() {
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(old.empty() ? 64 : old.size() * 2, Entry{});
    mask_ = entries_.size() - 1;
    for (const Entry& e : old)
      if (e.symbol != kNone) place(e);
  }

  std::vector<Entry> entries_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

// Node address -> value (a symbol, or kNone for a reference that resolved to nothing).
class NodeMap {
 public:
  void reserve(size_t count) {
    size_t capacity = 64;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > entries_.size()) rehash(capacity);
  }

  void set(const void* key, uint32_t value) {
    if ((size_ + 1) * 2 > entries_.size()) rehash(entries_.empty() ? 64 : entries_.size() * 2);
    size_t i = hash_pointer(key) & mask_;
    while (entries_[i].key != nullptr && entries_[i].key != key) i = (i + 1) & mask_;
    if (entries_[i].key == nullptr) ++size_;
    entries_[i] = Entry{key, value};
  }

  // Whether the key is present; its value goes to *value.
  bool get(const void* key, uint32_t* value) const {
    if (entries_.empty()) return false;
    for (size_t i = hash_pointer(key) & mask_;; i = (i + 1) & mask_) {
      if (entries_[i].key == key) {
        *value = entries_[i].value;
        return true;
      }
      if (entries_[i].key == nullptr) return false;
    }
  }

  size_t size() const { return size_; }

 private:
  struct Entry {
    const void* key = nullptr;
    uint32_t value = 0;
  };

  void rehash(size_t capacity) {
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(capacity, Entry{});
    mask_ = capacity - 1;
    size_ = 0;
    for (const Entry& e : old)
      if (e.key != nullptr) set(e.key, e.value);
  }

  std::vector<Entry> entries_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace vantle::js::scope_detail
