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

  NameMap take_names() {
    index_.clear();
    return std::move(names_);
  }

 private:
  std::string hash_;
  NameMap names_;
  // The same entries, looked up without building a key string; the views point at names_'s keys,
  // which stay where they are while the map grows.
  std::unordered_map<std::string_view, const std::string*> index_;
};

}  // namespace vantle::css
