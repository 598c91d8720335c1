#pragma once
// Names that a regular expression's `\p{...}` escape may use, generated from the Unicode Character
// Database (see tools/gen_regexp_property_names.py). Each table is sorted, for binary search.

#include <span>
#include <string_view>

namespace vantle::js::regexp_property_names {

extern const std::span<const std::string_view> general_category;  // values and aliases of General_Category
extern const std::span<const std::string_view> script;            // values and aliases of Script
extern const std::span<const std::string_view> binary;            // binary properties and their aliases
extern const std::span<const std::string_view> of_strings;        // properties of strings (v mode only)

}  // namespace vantle::js::regexp_property_names
