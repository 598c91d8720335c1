#pragma once
// The generated names of a scoped compile, and the map of local to generated names it collects.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantle::css {

// Hashes a name the same whether it is held as a string or a view, so that a view finds an entry without
// building a key string (std::hash gives the two the same value). Not noexcept on purpose: the standard
// library then keeps each entry's hash beside it, so that growing the map does not hash every name again.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

using NameMap = std::unordered_map<std::string, std::string, NameHash, std::equal_to<>>;

class NameScoper {
 public:
  explicit NameScoper(std::string hash) : hash_(std::move(hash)) {}

  // The generated name of `local` (unescaped): hash text, "_", local name; recorded in the map.
  const std::string& generated(std::string_view local);

  NameMap take_names() { return std::move(names_); }

 private:
  std::string hash_;
  NameMap names_;
};

}  // namespace vantle::css
