#pragma once

#include <string>
#include <string_view>

namespace vantle {

// A number as a style object writes it: the shortest decimal that reads back to the same double, in
// positional notation (no exponent, no fraction when whole); "inf" for infinity.
std::string css_number_text(double value);

// A camel-case property name in hyphenated form: every Unicode upper-case character becomes "-" and its
// lower-case mapping, without the "-" at the very start.
std::string hyphenate_property_name(std::string_view name);

}  // namespace vantle
