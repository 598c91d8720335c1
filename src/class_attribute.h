#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantle {

// Whether a plain JSX attribute name counts as a class attribute under the entries of `classNameList`:
// an entry between slashes is a regular expression searched in the name, any other entry is compared
// exactly. A pattern the engine rejects degrades to a plain entry, which no attribute name can equal.
bool is_class_attribute_name(const std::vector<std::string>& entries, std::string_view name);

}  // namespace vantle
