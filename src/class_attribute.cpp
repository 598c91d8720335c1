/*
 * Matches attribute names against a configured list of exact names and slash-delimited RE2
 * patterns. The constructor sorts and compiles the entries, and matching then only reads them. One
 * matcher per thread is kept for reuse while the list stays equal.
 */
#include "src/class_attribute.h"

#include <re2/re2.h>

#include <algorithm>

namespace vantle {
namespace {

constexpr int kNestingLimit = 250;
// In bytes: 10 << 20 is 10,485,760.
constexpr int64_t kCompiledSizeLimit = int64_t{10} << 20;

// The deepest nesting of groups in a pattern; brackets inside character classes and escaped
// brackets do not count.
int group_nesting_depth(std::string_view pattern) {
  // For (a(b)[(])\( the depth goes 1, 2, 1, 0 and the result is 2: the bracket in the class and
  // the escaped one are passed over.
  int depth = 0;
  int deepest = 0;
  bool in_class = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      // Skips the escaped character inside classes too, so an escaped "]" does not close one.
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

bool is_pattern_entry(std::string_view entry) {
  // The length test keeps a lone "/" a plain entry. "//" is an empty pattern, which is found in
  // every name.
  return entry.size() >= 2 && entry.front() == '/' && entry.back() == '/';
}

// The compiled expression between the slashes, or null when the engine rejects it.
std::unique_ptr<re2::RE2> compile_pattern(std::string_view pattern) {
  if (group_nesting_depth(pattern) > kNestingLimit) return nullptr;
  RE2::Options options;
  options.set_log_errors(false);
  options.set_max_mem(kCompiledSizeLimit);
  auto regex = std::make_unique<re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
  return regex->ok() ? std::move(regex) : nullptr;
}

}  // namespace

ClassAttributeMatcher::ClassAttributeMatcher(const std::vector<std::string>& entries) {
  entries_.reserve(entries.size());
  for (const std::string& text : entries) {
    Entry entry{text, nullptr, is_pattern_entry(text)};
    if (entry.is_pattern) entry.pattern = compile_pattern(std::string_view(text).substr(1, text.size() - 2));
    entries_.push_back(std::move(entry));
  }
}

// Defined here, where RE2 is a complete type, because destroying the entries deletes their
// patterns.
ClassAttributeMatcher::~ClassAttributeMatcher() = default;

bool ClassAttributeMatcher::matches(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    if (entry.pattern) return RE2::PartialMatch(re2::StringPiece(name.data(), name.size()), *entry.pattern);
    return !entry.is_pattern && entry.text == name;
  });
}

std::shared_ptr<const ClassAttributeMatcher> shared_class_attribute_matcher(
    const std::vector<std::string>& entries) {
  struct Cached {
    std::vector<std::string> entries;
    std::shared_ptr<const ClassAttributeMatcher> matcher;
  };
  thread_local Cached cached;
  // Lists are compared by content and order. A new list replaces the cached matcher, while callers
  // still holding the old one keep it alive.
  if (!cached.matcher || cached.entries != entries) {
    cached.matcher = std::make_shared<const ClassAttributeMatcher>(entries);
    cached.entries = entries;
  }
  return cached.matcher;
}

}  // namespace vantle
