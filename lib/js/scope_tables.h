#pragma once
// The flat open-addressing table behind the scope analysis: the bindings of every scope keyed by
// (scope, name).

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "lib/util/thread_spare.h"

namespace vantle::js::scope_detail {

inline uint64_t load_bytes(const char* p, size_t n) {
  uint64_t value = 0;
  std::memcpy(&value, p, n);
  return value;
}

// A fast hash of a short name: 8 bytes at a time, the tail read as overlapping fixed-size loads (a
// byte-by-byte copy of the tail cost more than the rest of the hash).
inline uint64_t hash_name(std::string_view name) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const char* p = name.data();
  size_t n = name.size();
  uint64_t h = n * kMul;
  if (n > 8) {
    for (; n > 8; p += 8, n -= 8) {
      h = (h ^ load_bytes(p, 8)) * kMul;
      h ^= h >> 29;
    }
    p -= 8 - n;  // the last 8 bytes, overlapping what came before
    n = 8;
  }
  uint64_t tail;
  if (n == 8)
    tail = load_bytes(p, 8);
  else if (n >= 4)
    tail = load_bytes(p, 4) | load_bytes(p + n - 4, 4) << 32;
  else if (n > 0)
    tail = uint64_t{static_cast<unsigned char>(p[0])} | uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
           uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
  else
    tail = 0;
  h = (h ^ tail) * kMul;
  return h ^ (h >> 32);
}

// Equality of two names, inline: a library call per comparison cost more than the comparison.
inline bool same_name(std::string_view a, std::string_view b) {
  size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  for (; n > 8; p += 8, q += 8, n -= 8)
    if (load_bytes(p, 8) != load_bytes(q, 8)) return false;
  if (n == 8) return load_bytes(p, 8) == load_bytes(q, 8);
  if (n >= 4)
    return load_bytes(p, 4) == load_bytes(q, 4) && load_bytes(p + n - 4, 4) == load_bytes(q + n - 4, 4);
  for (size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

inline constexpr uint32_t kNone = UINT32_MAX;

// (scope, name) -> symbol. An entry holds only a 32-bit tag of the key and the symbol, which keeps the
// table small enough to stay in cache; `is_key(symbol)` confirms a candidate against the symbol's own
// scope and name.
class BindingTable {
 public:
  // The storage of the thread's previous table is reused: most files are small, and a table allocated
  // afresh per file cost more than filling it.
  BindingTable() : entries_(util::take_thread_spare<BindingTable, std::vector<Entry>>()) {}
  ~BindingTable() { util::give_back_thread_spare<BindingTable>(std::move(entries_)); }
  BindingTable(const BindingTable&) = delete;
  BindingTable& operator=(const BindingTable&) = delete;

  // Empties the table, sized for `count` bindings.
  void reset(size_t count) {
    size_t capacity = 64;
    while (capacity < count * 2) capacity *= 2;
    entries_.assign(capacity, Entry{});
    mask_ = capacity - 1;
    size_ = 0;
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
