/*
 * Builds a generated name when a local name is first asked for and returns the stored one
 * afterwards: hash "h1" and "box" give "h1_box".
 */
#include "lib/css/scoped_names.h"

namespace vantle::css {

const std::string& NameScoper::generated(std::string_view local) {
  if (auto found = names_.find(local); found != names_.end()) return found->second;
  std::string name;
  name.reserve(hash_.size() + 1 + local.size());
  name += hash_;
  name += '_';
  name += local;
  return names_.emplace(std::string(local), std::move(name)).first->second;
}

}  // namespace vantle::css
