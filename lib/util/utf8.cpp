#include "lib/util/utf8.h"

#include <cstdint>
#include <cstring>

namespace vantle::util {

char32_t decode_utf8(std::string_view text, std::size_t& pos, bool allow_surrogates) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length;
  char32_t c;
  char32_t min;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kReplacementCharacter;
  }
  if (pos + length > text.size()) {
    ++pos;
    return kReplacementCharacter;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kReplacementCharacter;
    }
    c = (c << 6) | (next & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (!allow_surrogates && c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return kReplacementCharacter;
  }
  pos += length;
  return c;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    units += decode_utf8(text, pos) >= 0x10000 ? 2 : 1;
  }
  return units;
}

namespace {

// Every unit below 0x80. A plain reduction, which the compiler turns into vector code.
bool is_ascii_units(std::u16string_view units) {
  char16_t seen = 0;
  for (const char16_t unit : units) seen |= unit;
  return seen < 0x80;
}

bool is_high_surrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes the sequence that starts with the non-ASCII byte at `pos` and advances `pos` past the bytes it
// took: all of a valid sequence, or of an invalid one every byte up to the first that cannot continue it
// (that byte starts the next sequence).
char32_t decode_sequence(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  std::size_t continuations = 0;
  char32_t c = 0;
  // The range of the first continuation byte, which rules out overlong forms, surrogates and values
  // above U+10FFFF.
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2, c = lead & 0x0F;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3, c = lead & 0x07;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    return kReplacementCharacter;
  }
  for (; continuations > 0; --continuations) {
    if (pos == text.size()) return kReplacementCharacter;
    const auto next = static_cast<unsigned char>(text[pos]);
    if (next < lower || next > upper) return kReplacementCharacter;
    c = c << 6 | (next & 0x3F);
    lower = 0x80, upper = 0xBF;
    ++pos;
  }
  return c;
}

}  // namespace

bool is_ascii(std::string_view text) {
  unsigned char seen = 0;
  for (const char c : text) seen |= static_cast<unsigned char>(c);
  return seen < 0x80;
}

// The texts converted here are mostly whole source files, and nearly all of them ASCII: one pass in
// vector code tells, and the string's range constructor narrows the units to bytes in another, without
// first filling the room it makes.
std::string utf8_from_utf16(std::u16string_view units) {
  if (is_ascii_units(units)) return std::string(units.begin(), units.end());
  std::string text;
  text.reserve(units.size());
  for (std::size_t index = 0; index < units.size();) {
    std::size_t run_end = index;
    while (run_end < units.size() && units[run_end] < 0x80) ++run_end;
    text.append(units.begin() + index, units.begin() + run_end);
    if (run_end == units.size()) break;
    char32_t c = units[run_end];
    index = run_end + 1;
    if (is_high_surrogate(c) && index < units.size() && is_low_surrogate(units[index])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[index++] - 0xDC00);
    } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
      c = kReplacementCharacter;
    }
    append_utf8(text, c);
  }
  return text;
}

// Mostly ASCII with a few other characters: blocks of sixteen ASCII bytes are widened in one go.
std::size_t utf16_from_utf8(std::string_view text, char16_t* const out) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  char16_t* to = out;
  for (std::size_t pos = 0; pos < text.size();) {
    if (text.size() - pos >= 16) {
      std::uint64_t words[2];
      std::memcpy(words, text.data() + pos, 16);
      if (((words[0] | words[1]) & kHighBits) == 0) {
        for (std::size_t index = 0; index < 16; ++index)
          to[index] = static_cast<unsigned char>(text[pos + index]);
        to += 16;
        pos += 16;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      *to++ = byte;
      ++pos;
      continue;
    }
    const char32_t c = decode_sequence(text, pos);
    if (c < 0x10000) {
      *to++ = static_cast<char16_t>(c);
    } else {
      *to++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return static_cast<std::size_t>(to - out);
}

}  // namespace vantle::util
