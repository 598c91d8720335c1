/*
 * Takes single components out of text-decoration, background and mask shorthands, working on the
 * value's text. Each entry point first turns away values with a substitution, then cuts the text
 * at top-level commas or spaces, sorts the words by what they are, and joins the rest back
 * together. The words are handled as string views, and join makes the owned strings that are
 * returned. A layer or value left without words is written as "none", so the lists keep one entry
 * per layer.
 */
#include "lib/css/lower_shorthands.h"

#include <algorithm>
#include <vector>

#include "lib/css/lower_value_scan.h"

namespace vantle::css {

namespace {

template <typename Piece>
std::string join(const std::vector<Piece>& pieces, std::string_view separator) {
  std::string out;
  for (const Piece& piece : pieces) {
    if (!out.empty()) out += separator;
    out += piece;
  }
  return out;
}

bool is_one_of(std::string_view word, std::initializer_list<std::string_view> keywords) {
  return std::any_of(keywords.begin(), keywords.end(),
                     [&](std::string_view keyword) { return equals_ascii_ci(word, keyword); });
}

// One sign and one dot may come before the first digit: "-.5em" passes, while "-" and "." alone do
// not.
bool starts_number(std::string_view word) {
  std::size_t i = word.starts_with('+') || word.starts_with('-') ? 1 : 0;
  if (i < word.size() && word[i] == '.') ++i;
  return i < word.size() && word[i] >= '0' && word[i] <= '9';
}

// A text-decoration-thickness component: a length or percentage (numbers in this shorthand are
// nothing else), a math function, "auto" or "from-font".
bool is_thickness(std::string_view word) {
  if (starts_number(word) || is_one_of(word, {"auto", "from-font"})) return true;
  std::size_t paren = word.find('(');
  return paren != std::string_view::npos && is_one_of(word.substr(0, paren), {"calc", "min", "max", "clamp"});
}

// "text" is counted as a box because it stands in the clip position.
bool is_box(std::string_view word) {
  return is_one_of(word, {"border-box", "padding-box", "content-box", "text"});
}

}  // namespace

std::optional<TextDecorationSplit> split_text_decoration_thickness(std::string_view value) {
  if (has_substitution(value)) return std::nullopt;
  std::vector<std::string_view> words = split_top_level_spaces(value);
  auto thickness = std::find_if(words.begin(), words.end(), is_thickness);
  if (thickness == words.end()) return std::nullopt;
  TextDecorationSplit out;
  // "auto" still leaves the shorthand but sets no longhand. The copy is made before the erase
  // below, which invalidates the iterator.
  if (!equals_ascii_ci(*thickness, "auto")) out.thickness = std::string(*thickness);
  words.erase(thickness);
  out.shorthand = words.empty() ? "none" : join(words, " ");
  return out;
}

std::optional<BackgroundClipSplit> split_background_text_clip(std::string_view value) {
  if (has_substitution(value)) return std::nullopt;
  std::vector<std::string> layers;
  std::vector<std::string_view> clips;
  bool text = false;
  for (std::string_view layer : split_top_level_commas(value)) {
    std::vector<std::string_view> words = split_top_level_spaces(layer);
    std::vector<std::string_view> boxes;
    std::copy_if(words.begin(), words.end(), std::back_inserter(boxes), is_box);
    // One box sets both the origin and the clip; of two, the second is the clip.
    std::string_view clip = boxes.empty() ? std::string_view("border-box") : boxes.back();
    // Recorded for layers without "text" too, since the clip list is matched to the layers by
    // position.
    clips.push_back(clip);
    if (!equals_ascii_ci(clip, "text")) {
      layers.emplace_back(layer);
      continue;
    }
    text = true;
    // The clip goes back to its initial border-box, which the longhand then overrides; with the
    // initial origin (padding-box) both boxes can go.
    bool initial_origin = boxes.size() == 2 && equals_ascii_ci(boxes[0], "padding-box");
    // "url(a) content-box text" keeps its origin and becomes "url(a) content-box border-box";
    // "url(a) padding-box text" becomes just "url(a)". With "text" as the only box, it is simply
    // dropped.
    std::vector<std::string_view> kept;
    for (std::string_view word : words) {
      if (equals_ascii_ci(word, "text")) {
        if (boxes.size() == 2 && !initial_origin) kept.push_back("border-box");
      } else if (!(initial_origin && equals_ascii_ci(word, "padding-box"))) {
        kept.push_back(word);
      }
    }
    words = std::move(kept);
    layers.push_back(words.empty() ? "none" : join(words, " "));
  }
  if (!text) return std::nullopt;
  return BackgroundClipSplit{join(layers, ", "), join(clips, ", ")};
}

// Any value without a substitution gives a result, even if no word was taken out; the two optional
// lists then stay unset. "url(a) subtract, url(b) luminance" gives the mask "url(a), url(b)", the
// composite list "source-out, source-over" and the source types "auto, luminance".
std::optional<WebkitMask> webkit_mask_shorthand(std::string_view value) {
  if (has_substitution(value)) return std::nullopt;
  std::vector<std::string> layers;
  std::vector<std::string_view> composites, source_types;
  bool composite = false, source_type = false;
  for (std::string_view layer : split_top_level_commas(value)) {
    std::vector<std::string_view> kept;
    // These defaults fill the lists for a layer that names no operator or mode, so that each list
    // has an entry for every layer.
    std::string_view layer_composite = "source-over", layer_source_type = "auto";
    for (std::string_view word : split_top_level_spaces(layer)) {
      // The prefixed property names the Porter-Duff operators and calls the mask mode a source type.
      if (equals_ascii_ci(word, "add")) {
        layer_composite = "source-over";
      } else if (equals_ascii_ci(word, "subtract")) {
        layer_composite = "source-out";
      } else if (equals_ascii_ci(word, "intersect")) {
        layer_composite = "source-in";
      } else if (equals_ascii_ci(word, "exclude")) {
        layer_composite = "xor";
      } else if (equals_ascii_ci(word, "match-source")) {
        layer_source_type = "auto";
      } else if (is_one_of(word, {"alpha", "luminance"})) {
        layer_source_type = word;
      } else {
        kept.push_back(word);
        continue;
      }
      // Set once for the whole value: one layer that differs makes the list be written for all
      // layers. "add" and "match-source" name the defaults, so they are dropped from the layer
      // without asking for a list.
      composite = composite || layer_composite != "source-over";
      source_type = source_type || layer_source_type != "auto";
    }
    layers.push_back(kept.empty() ? "none" : join(kept, " "));
    composites.push_back(layer_composite);
    source_types.push_back(layer_source_type);
  }
  WebkitMask out{join(layers, ", "), std::nullopt, std::nullopt};
  if (composite) out.composite = join(composites, ", ");
  if (source_type) out.source_type = join(source_types, ", ");
  return out;
}

}  // namespace vantle::css
