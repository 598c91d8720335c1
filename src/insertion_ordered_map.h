#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

namespace vantle {

// A map that iterates in the order its keys were first inserted; assigning to a present key replaces the
// value and keeps the key's place.
template <class Key, class Value>
class InsertionOrderedMap {
 public:
  using Entry = std::pair<Key, Value>;

  // The value under `key`, default-constructed at the end of the order when the key is new.
  Value& operator[](const Key& key) {
    const auto [slot, inserted] = index_.try_emplace(key, entries_.size());
    if (inserted) entries_.emplace_back(key, Value{});
    return entries_[slot->second].second;
  }

  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<Key, size_t> index_;
};

}  // namespace vantle
