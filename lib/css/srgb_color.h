#pragma once

#include <optional>
#include <string_view>

#include "lib/css/lower_color.h"

namespace vantle::css {

// A colour written in sRGB (a hex colour, a named colour, "transparent", rgb()/rgba() or
// hsl()/hsla() with literal channels) as color(srgb ...) channels; none for anything else
// (currentColor, system colours, var(), calc()).
std::optional<WideColor> parse_srgb_color(std::string_view text);

}  // namespace vantle::css
