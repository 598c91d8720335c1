#pragma once
// The generated names of a scoped compile, and the map of local to generated names it collects.

#include <string>
#include <string_view>
#include <unordered_map>

namespace vantle::css {

using NameMap = std::unordered_map<std::string, std::string>;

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
