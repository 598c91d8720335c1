#include "src/parse_css.h"

#include "lib/util/siphash.h"

namespace vantle {

std::string hash_css_module_name(std::string_view source_name) {
  static constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_-";
  // The low 32 bits, laid out least significant byte first and read as one big-endian bit stream.
  const auto low = static_cast<std::uint32_t>(util::terminated_text_hash(source_name));
  const std::uint32_t stream =
      (low & 0xFF) << 24 | (low >> 8 & 0xFF) << 16 | (low >> 16 & 0xFF) << 8 | low >> 24;
  std::string hash;
  for (int group = 0; group < 5; ++group) hash += kAlphabet[stream >> (26 - 6 * group) & 63];
  hash += kAlphabet[(stream & 3) << 4];
  if (hash[0] >= '0' && hash[0] <= '9') hash.insert(hash.begin(), '_');
  return hash;
}

}  // namespace vantle
