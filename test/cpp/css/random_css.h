#pragma once
// Test helper: random CSS texts for round-trip properties, from a fixed seed so failures reproduce.

#include <random>
#include <string>
#include <vector>

namespace vantle::css::testing {

// A text of `pieces` random fragments: token-like pieces (names with escapes, numbers with at most six
// significant digits, strings, URLs, operators) and single characters that tokenize in surprising ways.
// Never contains a comment.
inline std::string random_css(std::mt19937& random, int pieces) {
  static const std::vector<std::string> fragments = {
      "a",
      "Zz",
      "-x",
      "--v",
      "_",
      "\\61 ",
      "\\:",
      "\\31 ",
      "\xC3\xA9",
      "\xF0\x9D\x90\x80",
      "\\0",
      "\\\n",
      "url(",
      "URL(",
      "rgb(",
      "@m",
      "@\\73 creen",
      "#a",
      "#1",
      "#-",
      "\"s\"",
      "'q\"'",
      "\"a\\\"\\\\\"",
      "\"\\\n\"",
      "'x",
      "\n",
      "\r\n",
      "\r",
      "\f",
      " ",
      "\t",
      "0",
      "1.5",
      "-2",
      "+3",
      ".25",
      "1e3",
      "4e-2",
      "7%",
      "12.5%",
      "10px",
      "1\\65 -3",
      "1e",
      "2E",
      "3--x",
      "~=",
      "|=",
      "^=",
      "$=",
      "*=",
      "<!--",
      "-->",
      "(",
      ")",
      "[",
      "]",
      "{",
      "}",
      ":",
      ";",
      ",",
      ".",
      "+",
      "-",
      "*",
      "/",
      "$",
      "^",
      "|",
      "~",
      "=",
      "<",
      "!",
      ">",
      "@",
      "#",
      "%",
      "\\",
      "\"",
      "'",
      "e",
      "E",
      std::string("\0", 1),
      "\x01",
      "\x7f",
  };
  std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
  std::string text;
  for (int i = 0; i < pieces; ++i) {
    const std::string& fragment = fragments[pick(random)];
    // A "/" right before a "*" would open a comment; keep them apart.
    if (!text.empty() && text.back() == '/' && fragment[0] == '*') text += ' ';
    text += fragment;
  }
  return text;
}

}  // namespace vantle::css::testing
