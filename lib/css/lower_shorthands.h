#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantle::css {

// Shorthand values that older engines only read with one component written as a separate longhand.
// Each returns none when the value has nothing to split out, or holds var() (its components are
// only known where it is used).

// A text-decoration shorthand without its thickness, and the thickness (none for "auto", the value the
// shorthand sets anyway). "underline 2px red" gives "underline red" and "2px".
struct TextDecorationSplit {
  std::string shorthand;
  std::optional<std::string> thickness;
};
std::optional<TextDecorationSplit> split_text_decoration_thickness(std::string_view value);

// A background shorthand with "text" in the clip position of some layer: the layers without it, and
// the background-clip list of every layer. "url(a) text, red" gives "url(a), red" and "text, border-box".
struct BackgroundClipSplit {
  std::string background;
  std::string clip;
};
std::optional<BackgroundClipSplit> split_background_text_clip(std::string_view value);

// The -webkit-mask form of a mask shorthand: the layers without their compositing operator and mask
// mode, which the prefixed shorthand does not read, and the -webkit-mask-composite and
// -webkit-mask-source-type lists when a layer sets them to other than their initial values.
struct WebkitMask {
  std::string mask;
  std::optional<std::string> composite;
  std::optional<std::string> source_type;
};
std::optional<WebkitMask> webkit_mask_shorthand(std::string_view value);

}  // namespace vantle::css
