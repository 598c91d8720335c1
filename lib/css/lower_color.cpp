/*
 * Turns modern colour calls in a value into an sRGB hex fallback and a wide-gamut form for the
 * targets. lower_colors finds the calls, lower_color_text converts them one by one and splices
 * both texts back together, and CIE XYZ (D65) is the hub through which the notations are
 * converted. The hex form is gamut-mapped in OKLCh, while the lab() form keeps the full colour.
 * srgb_hex and lab_text dereference the XYZ conversion unchecked, so they need a colour whose
 * space to_xyz_d65 knows, which parse_wide_color checks before it returns one. Finished
 * conversions are kept in a per-thread cache.
 */
#include "lib/css/lower_color.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/css/compat.h"
#include "lib/css/lower_value_scan.h"
#include "lib/css/srgb_color.h"

namespace vantle::css {

namespace {

using Real = float;
using Vec3 = std::array<Real, 3>;
using Mat3 = std::array<Vec3, 3>;

// Treats v as a column, so in nested calls the innermost matrix is applied first.
Vec3 mul(const Mat3& m, const Vec3& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The RGB matrices work on linear light, so a transfer curve has to be undone before this one and
// applied after its inverse. Each row sums to a white-point component: here about 0.9505, 1 and
// 1.0891, which is D65.
constexpr Mat3 kLinearSrgbToXyz = {{{0.41239079926595934, 0.357584339383878, 0.1804807884018343},
                                    {0.21263900587151027, 0.715168678767756, 0.07219231536073371},
                                    {0.01933081871559182, 0.11919477979462598, 0.9505321522496607}}};
constexpr Mat3 kXyzToLinearSrgb = {{{3.2409699419045226, -1.537383177570094, -0.4986107602930034},
                                    {-0.9692436362808796, 1.8759675015077202, 0.04155505740717559},
                                    {0.05563007969699366, -0.20397695888897652, 1.0569715142428786}}};
// Chromatic adaptation between white points. Lab and ProPhoto values are relative to D50 and the
// rest of the conversions to D65, so leaving this step out would tint even neutral greys.
constexpr Mat3 kD50ToD65 = {{{0.955473421488075, -0.02309845494876471, 0.06325924320057072},
                             {-0.0283697093338637, 1.0099953980813041, 0.021041441191917323},
                             {0.012314014864481998, -0.020507649298898964, 1.330365926242124}}};
constexpr Mat3 kD65ToD50 = {{{1.0479297925449969, 0.022946870601609652, -0.05019226628920524},
                             {0.02962780877005599, 0.9904344267538799, -0.017073799063418826},
                             {-0.009243040646204504, 0.015055191490298152, 0.7518742814281371}}};
// The first column is all ones, so a grey (a = b = 0) gives three equal cone responses, each equal
// to its lightness.
constexpr Mat3 kOklabToLms = {{{1.0, 0.3963377773761749, 0.2158037573099136},
                               {1.0, -0.1055613458156586, -0.0638541728258133},
                               {1.0, -0.0894841775298119, -1.2914855480194092}}};
constexpr Mat3 kLmsToXyz = {{{1.2268798758459243, -0.5578149944602171, 0.2813910456659647},
                             {-0.0405757452148008, 1.112286803280317, -0.0717110580655164},
                             {-0.0763729366746601, -0.4214933324022432, 1.5869240198367816}}};
constexpr Mat3 kXyzToLms = {{{0.819022437996703, 0.3619062600528904, -0.1288737815209879},
                             {0.0329836539323885, 0.9292868615863434, 0.0361446663506424},
                             {0.0481771893596242, 0.2642395317527308, 0.6335478284694309}}};
constexpr Mat3 kLmsToOklab = {{{0.210454268309314, 0.7936177747023054, -0.0040720430116193},
                               {1.9779985324311684, -2.42859224204858, 0.450593709617411},
                               {0.0259040424655478, 0.7827717124575296, -0.808675766086867}}};
constexpr Mat3 kLinearP3ToXyz = {{{0.4865709486482162, 0.26566769316909306, 0.1982172852343625},
                                  {0.2289745640697488, 0.6917385218365064, 0.079286914093745},
                                  {0.0, 0.04511338185890264, 1.043944368900976}}};
constexpr Mat3 kLinearA98ToXyz = {{{0.5766690429101305, 0.1855582379065463, 0.1882286462349947},
                                   {0.29734497525053605, 0.6273635662554661, 0.07529145849399788},
                                   {0.02703136138641234, 0.07068885253582723, 0.9913375368376388}}};
// Unlike the other RGB matrices this one ends in D50, so its result still has to go through
// kD50ToD65.
constexpr Mat3 kLinearProphotoToXyzD50 = {{{0.7977604896723027, 0.13518583717574031, 0.0313493495815248},
                                           {0.2880711282292934, 0.7118432178101014, 0.00008565396060525902},
                                           {0.0, 0.0, 0.8251046025104601}}};
constexpr Mat3 kLinearRec2020ToXyz = {{{0.6369580483012914, 0.14461690358620832, 0.1688809751641721},
                                       {0.2627002120112671, 0.6779980715188708, 0.05930171646986196},
                                       {0.0, 0.028072693049087428, 1.060985057710791}}};

// XYZ of the white with chromaticity x = 0.3457, y = 0.3585, scaled to Y = 1: x / y is about
// 0.9643 and (1 - x - y) / y about 0.8251.
constexpr Vec3 kD50White = {0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
// Slope and threshold of the linear part of the Lab curve near black. Their product is 8, the
// lightness at which lab_to_xyz_d50 changes formula for Y.
constexpr Real kKappa = 24389.0 / 27.0;
constexpr Real kEpsilon = 216.0 / 24389.0;

// Works on the magnitude and puts the sign back: channels outside the gamut can be negative, and
// std::pow of a negative base with a fractional exponent is NaN. Linear 0.5 encodes to about
// 0.735.
Real srgb_encode(Real v) {
  Real a = std::fabs(v);
  Real e = a > 0.0031308 ? 1.055 * std::pow(a, 1 / 2.4) - 0.055 : 12.92 * a;
  return std::copysign(e, v);
}

// Inverse of srgb_encode, with the same handling of the sign. display-p3 shares this curve and
// differs from sRGB only in its matrix.
Real srgb_decode(Real v) {
  Real a = std::fabs(v);
  Real d = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
  return std::copysign(d, v);
}

Vec3 map3(Vec3 v, Real (*f)(Real)) {
  return {f(v[0]), f(v[1]), f(v[2])};
}

// Undoes the Lab curve per axis, then scales by the D50 white. For lab(50 0 0) all three f values
// are 66 / 116 = 0.569, whose cube 0.184 multiplies the white, giving a neutral grey.
Vec3 lab_to_xyz_d50(const Vec3& lab) {
  Real f1 = (lab[0] + 16) / 116;
  Real f0 = lab[1] / 500 + f1;
  Real f2 = f1 - lab[2] / 200;
  Real x = f0 * f0 * f0 > kEpsilon ? f0 * f0 * f0 : (116 * f0 - 16) / kKappa;
  Real y = lab[0] > kKappa * kEpsilon ? f1 * f1 * f1 : lab[0] / kKappa;
  Real z = f2 * f2 * f2 > kEpsilon ? f2 * f2 * f2 : (116 * f2 - 16) / kKappa;
  return {x * kD50White[0], y * kD50White[1], z * kD50White[2]};
}

// Divides by the D50 white first, so the input must already be adapted to D50; lab_text does that
// with kD65ToD50.
Vec3 xyz_d50_to_lab(const Vec3& xyz) {
  Vec3 f;
  for (int i = 0; i < 3; ++i) {
    Real v = xyz[i] / kD50White[i];
    f[i] = v > kEpsilon ? std::cbrt(v) : (kKappa * v + 16) / 116;
  }
  return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

// The cube undoes the cube root taken in xyz_to_oklab and must stand between the two matrices. It
// keeps the sign, so out-of-gamut negatives need no special case.
Vec3 oklab_to_xyz(const Vec3& lab) {
  Vec3 lms = mul(kOklabToLms, lab);
  for (Real& c : lms) c = c * c * c;
  return mul(kLmsToXyz, lms);
}

Vec3 xyz_to_oklab(const Vec3& xyz) {
  Vec3 lms = mul(kXyzToLms, xyz);
  for (Real& c : lms) c = std::cbrt(c);
  return mul(kLmsToOklab, lms);
}

// Takes the hue in degrees, the unit parse_channel and gamut_map_srgb deliver. Chroma 0.1 at hue
// 90 gives a = 0, b = 0.1 up to rounding.
Vec3 polar_to_cartesian(const Vec3& lch) {
  Real hue = lch[2] * std::numbers::pi_v<Real> / 180;
  return {lch[0], lch[1] * std::cos(hue), lch[1] * std::sin(hue)};
}

Real a98_decode(Real v) {
  return std::copysign(std::pow(std::fabs(v), 563.0 / 256), v);
}
// The linear part meets the power curve at 1/32, where both give 1/512.
Real prophoto_decode(Real v) {
  Real a = std::fabs(v);
  return std::copysign(a <= 16.0 / 512 ? a / 16 : std::pow(a, 1.8), v);
}
// beta is a linear-light value, so the threshold for an encoded input is beta * 4.5, about 0.081.
Real rec2020_decode(Real v) {
  constexpr Real alpha = 1.09929682680944, beta = 0.018053968510807;
  Real a = std::fabs(v);
  return std::copysign(a < beta * 4.5 ? a / 4.5 : std::pow((a + alpha - 1) / alpha, 1 / 0.45), v);
}

// CIE XYZ (D65) of a colour; none for an unknown color() space.
std::optional<Vec3> to_xyz_d65(const WideColor& color) {
  // The four Lab-like forms return from the switch; only a color() call goes on to the comparison
  // of space names and can end in none.
  const Vec3& c = color.channels;
  switch (color.form) {
    case WideColor::Form::Lab:
      return mul(kD50ToD65, lab_to_xyz_d50(c));
    case WideColor::Form::Lch:
      return mul(kD50ToD65, lab_to_xyz_d50(polar_to_cartesian(c)));
    case WideColor::Form::Oklab:
      return oklab_to_xyz(c);
    case WideColor::Form::Oklch:
      return oklab_to_xyz(polar_to_cartesian(c));
    case WideColor::Form::Predefined:
      break;
  }
  std::string_view space = color.space;
  if (space == "srgb") return mul(kLinearSrgbToXyz, map3(c, srgb_decode));
  if (space == "srgb-linear") return mul(kLinearSrgbToXyz, c);
  if (space == "display-p3") return mul(kLinearP3ToXyz, map3(c, srgb_decode));
  if (space == "a98-rgb") return mul(kLinearA98ToXyz, map3(c, a98_decode));
  if (space == "prophoto-rgb") return mul(kD50ToD65, mul(kLinearProphotoToXyzD50, map3(c, prophoto_decode)));
  if (space == "rec2020") return mul(kLinearRec2020ToXyz, map3(c, rec2020_decode));
  if (space == "xyz" || space == "xyz-d65") return c;
  if (space == "xyz-d50") return mul(kD50ToD65, c);
  return std::nullopt;
}

// The tolerance absorbs rounding in the matrices and curves, so a colour on the edge of sRGB is
// not sent through the chroma search. Callers still clip, as a channel may exceed the range by
// that much.
bool in_srgb_gamut(const Vec3& rgb) {
  constexpr Real tolerance = 0.000001;
  return std::all_of(rgb.begin(), rgb.end(), [](Real v) { return v >= -tolerance && v <= 1 + tolerance; });
}

Vec3 clip(const Vec3& rgb) {
  return {std::clamp(rgb[0], Real(0), Real(1)), std::clamp(rgb[1], Real(0), Real(1)),
          std::clamp(rgb[2], Real(0), Real(1))};
}

// The result is not clipped: channels below 0 or above 1 are how the gamut search sees that a
// chroma is too high.
Vec3 oklch_to_srgb(const Vec3& lch) {
  return map3(mul(kXyzToLinearSrgb, oklab_to_xyz(polar_to_cartesian(lch))), srgb_encode);
}

// Straight-line distance in Oklab between two encoded sRGB colours. Either may lie outside the
// gamut, since the decoding keeps signs.
Real delta_eok(const Vec3& srgb_a, const Vec3& srgb_b) {
  Vec3 a = xyz_to_oklab(mul(kLinearSrgbToXyz, map3(srgb_a, srgb_decode)));
  Vec3 b = xyz_to_oklab(mul(kLinearSrgbToXyz, map3(srgb_b, srgb_decode)));
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// The CSS Color 4 gamut mapping: lower the OKLCh chroma until clipping changes the colour by less than
// a just-noticeable difference.
Vec3 gamut_map_srgb(const Vec3& xyz) {
  // A colour already within sRGB returns here without a change of chroma; the clip only trims what
  // the tolerance let through.
  Vec3 rgb = map3(mul(kXyzToLinearSrgb, xyz), srgb_encode);
  if (in_srgb_gamut(rgb)) return clip(rgb);
  Vec3 lab = xyz_to_oklab(xyz);
  // At or beyond the ends of the lightness range the result is plain white or black, whatever the
  // chroma.
  if (lab[0] >= 1) return {1, 1, 1};
  if (lab[0] <= 0) return {0, 0, 0};
  // The polar form lets the search vary chroma alone and leave lightness and hue as they were. The
  // angle is converted to degrees because polar_to_cartesian expects them.
  Vec3 lch = {lab[0], std::hypot(lab[1], lab[2]),
              std::atan2(lab[2], lab[1]) * 180 / std::numbers::pi_v<Real>};
  constexpr Real jnd = 0.02, epsilon = 0.0001;
  Vec3 current = lch;
  Vec3 clipped = clip(oklch_to_srgb(current));
  // When clipping at full chroma is already unnoticeable, no chroma needs to be given up.
  if (delta_eok(clipped, oklch_to_srgb(current)) < jnd) return clipped;
  // Bisects the chroma between grey and the original. Each step halves the interval, so a chroma
  // of 0.3 takes at most 12 steps to get below epsilon.
  Real min = 0, max = lch[1];
  bool min_in_gamut = true;
  while (max - min > epsilon) {
    Real chroma = (min + max) / 2;
    current[1] = chroma;
    Vec3 candidate = oklch_to_srgb(current);
    // While min is known to be in gamut, a candidate in gamut simply raises it. Once an
    // out-of-gamut chroma has been accepted as min, larger ones are judged by their clipping
    // distance alone.
    if (min_in_gamut && in_srgb_gamut(candidate)) {
      min = chroma;
      continue;
    }
    clipped = clip(candidate);
    Real e = delta_eok(clipped, candidate);
    if (e < jnd) {
      // A distance just under the limit, between 0.0199 and 0.02, keeps as much chroma as the
      // limit permits, so the search stops early.
      if (jnd - e < epsilon) return clipped;
      min_in_gamut = false;
      min = chroma;
    } else {
      max = chroma;
    }
  }
  // Reached when the interval has shrunk to epsilon, or at once for a chroma no larger than that,
  // when this is still the clip made before the loop.
  return clipped;
}

// One channel token: a number, a percentage (scaled so that 100% is `percent_scale`), an angle for a
// hue (in degrees), or "none" (0).
std::optional<Real> parse_channel(std::string_view token, Real percent_scale, bool hue) {
  if (equals_ascii_ci(token, "none")) return 0.0;
  Real value = 0;
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // std::from_chars also reads "inf" and "nan", which the finiteness check turns away before they
  // can reach the conversions.
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  std::string_view unit = token.substr(static_cast<std::size_t>(end - token.data()));
  if (unit.empty()) return value;
  // With a scale of 125, 40% becomes 50. A percentage for a hue matches no case below and gives
  // none.
  if (unit == "%" && !hue) return value / 100 * percent_scale;
  if (!hue) return std::nullopt;
  if (equals_ascii_ci(unit, "deg")) return value;
  if (equals_ascii_ci(unit, "rad")) return value * 180 / std::numbers::pi_v<Real>;
  // 400 gradians make a full circle, so 100grad is 90 degrees.
  if (equals_ascii_ci(unit, "grad")) return value * 0.9;
  if (equals_ascii_ci(unit, "turn")) return value * 360;
  return std::nullopt;
}

// Splits "a b c / d" into its white-space separated tokens, with "/" as a token of its own.
std::vector<std::string_view> channel_tokens(std::string_view args) {
  // The slash needs no space around it: "0.5/50%" gives "0.5", "/" and "50%". The tokens are views
  // into args and must not outlive its text.
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < args.size()) {
    char c = args[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      ++i;
    } else if (c == '/') {
      tokens.push_back(args.substr(i++, 1));
    } else {
      std::size_t start = i;
      while (i < args.size() && args[i] != '/' && args[i] != ' ' && args[i] != '\t' && args[i] != '\n' &&
             args[i] != '\r' && args[i] != '\f') {
        ++i;
      }
      tokens.push_back(args.substr(start, i - start));
    }
  }
  return tokens;
}

// Shortest decimal text with at most six significant digits.
std::string number_text(Real value) {
  char buffer[32];
  if (std::fabs(value) < 5e-5) return "0";  // rounding noise of the conversions, not a channel value
  // Decimal places that leave six significant digits: 54.2905 has a floored logarithm of 1 and
  // gets 4, while 0.5 has -1 and gets 6. From a million up the count would be negative, which the
  // clamp below raises to 0.
  int digits = 6 - static_cast<int>(std::floor(std::log10(std::fabs(value)))) - 1;
  // The same digits as printf's "%.*f", without its format parsing.
  std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                               std::chars_format::fixed, std::clamp(digits, 0, 12));
  std::string text(buffer, written.ptr);
  // Zeros are trimmed only behind a decimal point, so "100.000" becomes "100" while the zeros of
  // "500000" stay.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

// All color() spaces share one feature, whichever space the call names.
LoweredFeature feature_of(WideColor::Form form) {
  switch (form) {
    case WideColor::Form::Lab:
      return LoweredFeature::LabColors;
    case WideColor::Form::Lch:
      return LoweredFeature::LchColors;
    case WideColor::Form::Oklab:
      return LoweredFeature::OklabColors;
    case WideColor::Form::Oklch:
      return LoweredFeature::OklchColors;
    case WideColor::Form::Predefined:
      break;
  }
  return LoweredFeature::ColorFunction;
}

}  // namespace

// Gives none for any call it cannot read completely: another function, a wrong number of tokens, a
// channel that is no plain number, percentage or angle, or an unknown color() space. A var() or
// calc() in a channel therefore ends in none.
std::optional<WideColor> parse_wide_color(std::string_view function, std::string_view args) {
  WideColor color{};
  std::vector<std::string_view> tokens = channel_tokens(args);
  // What 100% means for each channel; a channel given as a plain number is not scaled. The hue's
  // entry is unused, since a hue takes no percentage.
  std::array<Real, 3> scale = {1, 1, 1};
  int hue_index = -1;
  if (equals_ascii_ci(function, "color")) {
    if (tokens.empty()) return std::nullopt;
    color.form = WideColor::Form::Predefined;
    // Taking the space name off the front leaves color() with the same token layout as the other
    // functions.
    color.space = tokens.front();
    tokens.erase(tokens.begin());
  } else if (equals_ascii_ci(function, "lab")) {
    color.form = WideColor::Form::Lab;
    scale = {100, 125, 125};
  } else if (equals_ascii_ci(function, "lch")) {
    color.form = WideColor::Form::Lch;
    scale = {100, 150, 1};
    hue_index = 2;
  } else if (equals_ascii_ci(function, "oklab")) {
    color.form = WideColor::Form::Oklab;
    scale = {1, 0.4, 0.4};
  } else if (equals_ascii_ci(function, "oklch")) {
    color.form = WideColor::Form::Oklch;
    scale = {1, 0.4, 1};
    hue_index = 2;
  } else {
    return std::nullopt;
  }
  // Relative syntax such as lab(from red l a b) also has five tokens, but the fourth is "a" and
  // not a slash, so it is refused.
  if (tokens.size() != 3 && !(tokens.size() == 5 && tokens[3] == "/")) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    std::optional<Real> channel = parse_channel(tokens[i], scale[i], i == hue_index);
    if (!channel) return std::nullopt;
    color.channels[i] = *channel;
  }
  color.alpha = 1;
  if (tokens.size() == 5) {
    std::optional<Real> alpha = parse_channel(tokens[4], 1, false);
    if (!alpha) return std::nullopt;
    color.alpha = std::clamp(static_cast<Real>(*alpha), Real(0), Real(1));
  }
  // Tests that the space is known, so that srgb_hex and lab_text can dereference the conversion of
  // the returned colour.
  if (!to_xyz_d65(color)) return std::nullopt;
  return color;
}

std::string srgb_hex(const WideColor& color) {
  // color(srgb ...) within the gamut skips the trip through XYZ, so rounding there cannot shift a
  // byte: color(srgb 1 0.5 0) has 0.5 * 255 = 127.5, which rounds to 128 and gives #ff8000.
  bool srgb =
      color.form == WideColor::Form::Predefined && color.space == "srgb" && in_srgb_gamut(color.channels);
  Vec3 rgb = srgb ? color.channels : gamut_map_srgb(*to_xyz_d65(color));
  auto byte = [](Real v) {
    return static_cast<unsigned>(std::lround(std::clamp(v, Real(0), Real(1)) * 255));
  };
  std::string hex = "#";
  auto add = [&](unsigned value) {
    constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[value >> 4];
    hex += kDigits[value & 15];
  };
  add(byte(rgb[0]));
  add(byte(rgb[1]));
  add(byte(rgb[2]));
  // Alpha is written only when the colour is not opaque; 0.5 appends "80".
  if (color.alpha < 1) add(byte(color.alpha));
  return hex;
}

// Adapts to D50, the white lab() is defined against, and does no gamut mapping, so colours outside
// sRGB survive in this form.
std::string lab_text(const WideColor& color) {
  Vec3 lab = xyz_d50_to_lab(mul(kD65ToD50, *to_xyz_d65(color)));
  std::string text = "lab(" + number_text(lab[0]) + "% " + number_text(lab[1]) + " " + number_text(lab[2]);
  if (color.alpha < 1) text += " / " + number_text(color.alpha);
  return text + ")";
}

namespace {

// Both forms of a value's colours, and whether some colour needed lowering or became lab().
struct LoweredColors {
  std::string fallback;
  std::string modern;
  bool needed = false;
  // Set only together with needed, for an oklab() or oklch() call that the targets lack.
  bool to_lab = false;
};

// The colour a whole light-dark() side consists of, in any notation.
std::optional<WideColor> single_color(std::string_view side) {
  std::vector<FunctionSpan> spans = find_functions(side, {"lab", "lch", "oklab", "oklch", "color"});
  // A call counts only when it covers the side from its first to its last character; anything else
  // is left to parse_srgb_color as a whole.
  if (spans.size() == 1 && spans[0].start == 0 && spans[0].end == side.size())
    return parse_wide_color(spans[0].name, spans[0].args(side));
  return parse_srgb_color(side);
}

// A colour call's sRGB and lab() forms; none when its channels are not understood.
struct ConvertedColor {
  WideColor::Form form;
  std::string hex;
  std::string lab;
};

// The conversions of the colour calls met before on this thread: a build compiles the same theme
// colours in file after file, and gamut mapping is the dearest step of the pass. Kept to a bounded
// number of calls.
const std::optional<ConvertedColor>& converted(std::string_view function, std::string_view args,
                                               std::string_view written) {
  thread_local std::unordered_map<std::string, std::optional<ConvertedColor>> known;
  constexpr std::size_t kKept = 4096;
  // The key is the call as written, so two spellings of one colour are converted separately. Calls
  // that cannot be read are remembered too, as an empty optional.
  auto found = known.find(std::string(written));
  if (found != known.end()) return found->second;
  // Emptying the map ends the life of every reference returned earlier. A caller must be done with
  // one result before asking for the next; growth of the map alone does not move its elements.
  if (known.size() >= kKept) known.clear();
  std::optional<ConvertedColor> conversion;
  if (std::optional<WideColor> color = parse_wide_color(function, args))
    conversion = ConvertedColor{color->form, srgb_hex(*color), lab_text(*color)};
  return known.emplace(std::string(written), std::move(conversion)).first->second;
}

std::vector<FunctionSpan> color_functions(std::string_view value) {
  return find_functions(value, {"lab", "lch", "oklab", "oklch", "color", "light-dark"});
}

// Declared ahead because it and lower_light_dark_colors call each other: a side may hold colour
// calls or another light-dark().
std::optional<LoweredColors> lower_color_text(std::string_view value, const std::vector<FunctionSpan>& spans,
                                              const BrowserTargets& targets);

// light-dark(a, b) is one colour: where one side becomes lab(), so does the other.
std::optional<LoweredColors> lower_light_dark_colors(std::string_view args, const BrowserTargets& targets) {
  std::vector<std::string_view> sides = split_top_level_commas(args);
  // Without exactly two sides the arguments stay as they are in both forms and ask for no
  // lowering.
  if (sides.size() != 2) return LoweredColors{std::string(args), std::string(args)};
  std::optional<LoweredColors> lowered[2] = {lower_color_text(sides[0], color_functions(sides[0]), targets),
                                             lower_color_text(sides[1], color_functions(sides[1]), targets)};
  if (!lowered[0] || !lowered[1]) return std::nullopt;
  bool to_lab = lowered[0]->to_lab || lowered[1]->to_lab;
  for (int i = 0; i < 2; ++i) {
    // If light-dark(oklch(...), red) has its first side turned into lab(), red is rewritten as
    // lab() in the modern form, and the fallback keeps red. A side that is not one whole readable
    // colour keeps its text.
    if (!to_lab || lowered[i]->to_lab) continue;
    if (std::optional<WideColor> color = single_color(sides[i])) lowered[i]->modern = lab_text(*color);
  }
  return LoweredColors{lowered[0]->fallback + ", " + lowered[1]->fallback,
                       lowered[0]->modern + ", " + lowered[1]->modern,
                       lowered[0]->needed || lowered[1]->needed, to_lab};
}

std::optional<LoweredColors> lower_color_text(std::string_view value, const std::vector<FunctionSpan>& spans,
                                              const BrowserTargets& targets) {
  // Both lists get exactly one entry per span, in span order; the replacements at the end pick
  // them up by position, so a branch that skipped a push would shift all later colours.
  std::vector<std::string> fallbacks, moderns;
  LoweredColors out;
  for (const FunctionSpan& span : spans) {
    std::string_view written = value.substr(span.start, span.end - span.start);
    if (equals_ascii_ci(span.name, "light-dark")) {
      std::optional<LoweredColors> inner = lower_light_dark_colors(span.args(value), targets);
      if (!inner) return std::nullopt;
      std::string name(span.name);
      fallbacks.push_back(name + "(" + inner->fallback + ")");
      moderns.push_back(name + "(" + inner->modern + ")");
      out.needed = out.needed || inner->needed;
      out.to_lab = out.to_lab || inner->to_lab;
      continue;
    }
    const std::optional<ConvertedColor>& color = converted(span.name, span.args(value), written);
    // One unreadable call gives up the whole value, so a text with only some of its colours
    // lowered is never produced.
    if (!color) return std::nullopt;
    bool lacking = must_lower(feature_of(color->form), targets);
    bool ok_form = color->form == WideColor::Form::Oklab || color->form == WideColor::Form::Oklch;
    out.needed = out.needed || lacking;
    out.to_lab = out.to_lab || (ok_form && lacking);
    fallbacks.push_back(lacking ? color->hex : std::string(written));
    // For a call the targets lack, the fallback takes the hex form. The modern text turns oklab()
    // and oklch() into lab() but keeps lab(), lch() and color() as written. A supported call stays
    // as written in both.
    moderns.push_back(ok_form && lacking ? color->lab : std::string(written));
  }
  std::size_t index = 0;
  out.fallback = replace_spans(value, spans, [&](const FunctionSpan&) { return fallbacks[index++]; });
  // The counter is shared by the two replacements and has to start again at the first span.
  index = 0;
  out.modern = replace_spans(value, spans, [&](const FunctionSpan&) { return moderns[index++]; });
  return out;
}

}  // namespace

// None means the declaration can stay as it is: no targets, no colour call, a call that could not
// be read, or nothing the targets lack. light-dark(red, blue) passes the span test but ends in
// none, as neither side needs lowering.
std::optional<ColorFallback> lower_colors(std::string_view value,
                                          const std::optional<BrowserTargets>& targets) {
  if (!targets) return std::nullopt;
  std::vector<FunctionSpan> spans = color_functions(value);
  if (spans.empty()) return std::nullopt;
  std::optional<LoweredColors> lowered = lower_color_text(value, spans, *targets);
  if (!lowered || !lowered->needed) return std::nullopt;
  return ColorFallback{std::move(lowered->fallback), std::move(lowered->modern)};
}

}  // namespace vantle::css
