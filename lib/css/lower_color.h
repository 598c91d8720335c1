#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "lib/css/targets.h"

namespace vantle::css {

// A colour written with lab(), lch(), oklab(), oklch() or color(), with literal channels.
struct WideColor {
  enum class Form { Lab, Lch, Oklab, Oklch, Predefined };
  Form form;
  std::string_view space;  // for Predefined: "display-p3", "srgb", "rec2020", ...
  std::array<float, 3> channels;
  float alpha;
  bool operator==(const WideColor&) const = default;
};

// Parses the arguments of one colour call; none when a channel is not a literal (var(), calc(),
// relative colours) or the syntax is not understood.
std::optional<WideColor> parse_wide_color(std::string_view function, std::string_view args);

// The closest sRGB colour as "#rrggbb" or "#rrggbbaa", gamut-mapped in OKLCh.
std::string srgb_hex(const WideColor& color);

// The colour as a lab() text.
std::string lab_text(const WideColor& color);

// A value whose wide-gamut colours some target lacks, rewritten twice: `fallback` with every such
// colour in sRGB, `modern` with oklab()/oklch() turned into lab() where targets lack them.
struct ColorFallback {
  std::string fallback;
  std::string modern;
};

// None when the value holds no colour to lower for the targets, or one it cannot compute.
std::optional<ColorFallback> lower_colors(std::string_view value,
                                          const std::optional<BrowserTargets>& targets);

}  // namespace vantle::css
