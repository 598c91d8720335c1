#pragma once
// Splits a fuzzer input into a leading byte of flags and the text that follows it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vantle::fuzz {

struct FuzzInput {
  std::uint8_t flags = 0;
  std::string_view text;

  bool flag(int bit) const { return (flags >> bit & 1) != 0; }
};

inline FuzzInput split_input(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  return {data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

// A broken property: report it with both texts and stop, so that libFuzzer keeps the input.
[[noreturn]] inline void property_failed(const char* what, std::string_view first, std::string_view second) {
  std::fprintf(stderr, "%s\n--- first\n%.*s\n--- second\n%.*s\n", what, static_cast<int>(first.size()),
               first.data(), static_cast<int>(second.size()), second.data());
  std::abort();
}

}  // namespace vantle::fuzz
