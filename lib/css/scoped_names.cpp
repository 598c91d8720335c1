#include "lib/css/scoped_names.h"

namespace vantle::css {

const std::string& NameScoper::generated(std::string_view local) {
  if (auto found = index_.find(local); found != index_.end()) return *found->second;
  std::string name;
  name.reserve(hash_.size() + 1 + local.size());
  name += hash_;
  name += '_';
  name += local;
  auto entry = names_.emplace(std::string(local), std::move(name)).first;
  index_.emplace(entry->first, &entry->second);
  return entry->second;
}

}  // namespace vantle::css
