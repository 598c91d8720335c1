#pragma once
// The flat open-addressing table behind the scope analysis: the bindings of every scope keyed by
// (scope, name).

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

inline constexpr uint32_t kNone = UINT32_MAX;

// (scope, name) -> symbol. An entry holds only a 32-bit tag of the key and the symbol, which keeps the
// table small enough to stay in cache; `is_key(symbol)` confirms a candidate against the symbol's own
// scope and name.
class BindingTable {
 public:
  void reserve(size_t count) {
    size_t capacity = 64;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > entries_.size()) rehash(capacity);
  }

  template <class IsKey>
  uint32_t find(uint32_t scope, uint64_t hash, IsKey is_key) const {
    if (entries_.empty()) return kNone;
    uint32_t t = tag(scope, hash);
    for (size_t i = t & mask_;; i = (i + 1) & mask_) {
      const Entry& e = entries_[i];
      if (e.symbol == kNone) return kNone;
      if (e.tag == t && is_key(e.symbol)) return e.symbol;
    }
  }

  // The caller has checked that the binding is absent.
  void insert(uint32_t scope, uint64_t hash, uint32_t symbol) {
    if ((size_ + 1) * 2 > entries_.size()) rehash(entries_.empty() ? 64 : entries_.size() * 2);
    place(Entry{tag(scope, hash), symbol});
    ++size_;
  }

 private:
  struct Entry {
    uint32_t tag = 0;
    uint32_t symbol = kNone;
  };

  static uint32_t tag(uint32_t scope, uint64_t hash) {
    uint64_t h = (hash ^ (uint64_t{scope} * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 32);
  }

  void place(const Entry& entry) {
    size_t i = entry.tag & mask_;
    while (entries_[i].symbol != kNone) i = (i + 1) & mask_;
    entries_[i] = entry;
  }

  void rehash(size_t capacity) {
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(capacity, Entry{});
    mask_ = capacity - 1;
    for (const Entry& e : old)
      if (e.symbol != kNone) place(e);
  }

  std::vector<Entry> entries_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace vantle::js::scope_detail
