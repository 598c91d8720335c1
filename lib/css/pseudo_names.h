#pragma once
// The pseudo-class and pseudo-element names that selectors know. An unknown name is still accepted
// (browsers drop only that rule), but it is worth a warning: most often it is the other kind written
// with the wrong number of colons (":marker", "::hover") or a typo.

#include <string_view>

namespace vantle::css {

// `name` lower-cased; `functional`: written as a function ("lang(").
bool is_known_pseudo_class(std::string_view name, bool functional);
bool is_known_pseudo_element(std::string_view name, bool functional);

// The pseudo-classes that only a ::-webkit-scrollbar pseudo-element may carry.
bool is_scrollbar_state(std::string_view name);

}  // namespace vantle::css
