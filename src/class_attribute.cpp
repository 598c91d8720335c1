#include "src/class_attribute.h"

#include <re2/re2.h>

namespace vantle {
namespace {

constexpr int kNestingLimit = 250;
constexpr int64_t kCompiledSizeLimit = int64_t{10} << 20;

// The deepest nesting of groups in a pattern; brackets inside character classes and escaped
// brackets do not count.
int group_nesting_depth(std::string_view pattern) {
  int depth = 0;
  int deepest = 0;
  bool in_class = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (in_class) {
      in_class = c != ']';
    } else if (c == '[') {
      in_class = true;
      if (i + 1 < pattern.size() && pattern[i + 1] == ']') ++i;  // a leading "]" is a literal
    } else if (c == '(') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ')') {
      --depth;
    }
  }
  return deepest;
}

bool pattern_matches(std::string_view pattern, std::string_view name) {
  if (group_nesting_depth(pattern) > kNestingLimit) return false;
  RE2::Options options;
  options.set_log_errors(false);
  options.set_max_mem(kCompiledSizeLimit);
  const RE2 regex(re2::StringPiece(pattern.data(), pattern.size()), options);
  return regex.ok() && RE2::PartialMatch(re2::StringPiece(name.data(), name.size()), regex);
}

bool is_pattern_entry(std::string_view entry) {
  return entry.size() >= 2 && entry.front() == '/' && entry.back() == '/';
}

}  // namespace

bool is_class_attribute_name(const std::vector<std::string>& entries, std::string_view name) {
  for (const std::string& entry : entries) {
    if (is_pattern_entry(entry) ? pattern_matches(std::string_view(entry).substr(1, entry.size() - 2), name)
                                : entry == name) {
      return true;
    }
  }
  return false;
}

}  // namespace vantle
