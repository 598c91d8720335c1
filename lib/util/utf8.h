#pragma once
// UTF-8 decoding and encoding, UTF-16 lengths and conversion, for texts that may hold invalid sequences.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantle::util {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it. An invalid or truncated sequence
// (overlong forms, values above U+10FFFF, and surrogates unless `allow_surrogates`) yields U+FFFD and
// advances by one byte. Texts that carry lone surrogates in their three-byte form (WTF-8) are read with
// `allow_surrogates`.
char32_t decode_utf8(std::string_view text, std::size_t& pos, bool allow_surrogates = false);

// Appends the UTF-8 form of `c`; surrogate code points are written in their three-byte form (WTF-8),
// so that lone surrogates survive a round trip.
void append_utf8(std::string& out, char32_t c);

// The number of UTF-16 code units of `text`, decoded as by decode_utf8 (an invalid byte counts one).
std::size_t utf16_length(std::string_view text);

// Whether every byte is below 0x80.
bool is_ascii(std::string_view text);

// The UTF-8 form of UTF-16 code units; every unpaired surrogate becomes U+FFFD.
std::string utf8_from_utf16(std::u16string_view units);

// Writes the UTF-16 form of a UTF-8 text at `out`, which has room for text.size() units (never more
// are needed), and returns the number of units. Decoded as the Encoding Standard decodes: each maximal
// part of an invalid sequence becomes one U+FFFD (unlike decode_utf8, which replaces byte by byte).
std::size_t utf16_from_utf8(std::string_view text, char16_t* out);

}  // namespace vantle::util
