#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace vantle {

// Decides which JSX attribute names count as class attributes under the entries of `classNameList`: an
// entry between slashes is a regular expression searched in the name, any other entry is compared exactly.
// A pattern the engine rejects degrades to a plain entry, which no attribute name can equal. The patterns
// are compiled once, when the matcher is made.
class ClassAttributeMatcher {
 public:
  explicit ClassAttributeMatcher(const std::vector<std::string>& entries);
  ~ClassAttributeMatcher();

  // Whether a plain (not namespaced) attribute name matches an entry.
  bool matches(std::string_view name) const;

 private:
  struct Entry {
    std::string text;
    std::unique_ptr<re2::RE2> pattern;  // null for a plain entry and for a pattern that did not compile
    bool is_pattern = false;
  };
  std::vector<Entry> entries_;
};

// The matcher for `entries`, made once for as long as this thread's calls keep passing the same list:
// the list comes from the options, which a build passes unchanged to every call.
std::shared_ptr<const ClassAttributeMatcher> shared_class_attribute_matcher(
    const std::vector<std::string>& entries);

}  // namespace vantle
