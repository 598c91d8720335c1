/*
 * Checks the syntax of a JavaScript regular expression by recursive descent, without building a
 * tree. A first scan counts the capturing groups; then disjunctions, alternatives, terms and
 * groups call each other, sharing one read position, and named references are resolved at the end.
 * The first error is kept and makes done() true, so the reading loops stop and the calls unwind
 * without exceptions. Unicode mode turns many leniencies of the old syntax into errors, and the v
 * flag replaces the class syntax with one that reports whether a class may match strings.
 */
#include "lib/js/regexp_syntax.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/js/regexp_property_names.h"
#include "lib/util/utf8.h"

namespace vantle::js {
namespace {

// The view leaves out the terminating zero, so the '\0' that peek() gives at the end of the
// pattern is no match.
bool is_syntax_character(char c) {
  return std::string_view("^$\\.*+?()[]{}|/").find(c) != std::string_view::npos;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_hex(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Covers the ASCII characters of a group name; group_name itself admits bytes from 0x80 up and
// refuses a leading digit.
bool is_word(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}
bool is_property_character(char c) {
  return is_word(c) && c != '$';
}
bool listed(std::span<const std::string_view> names, std::string_view name) {
  return std::binary_search(names.begin(), names.end(), name);
}
// Expects hex digits only. OR with 0x20 folds upper case to lower, so "1F" gives 1 * 16 + 15 = 31.
// Overflow is not checked: callers pass at most four digits.
std::uint32_t hex_value(std::string_view digits) {
  std::uint32_t v = 0;
  for (char c : digits) v = v * 16 + (is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
  return v;
}

// Good for one run: positions, counts and names are not reset. It keeps a view of the pattern,
// which must outlive it.
class RegExpChecker {
 public:
  // The v flag implies unicode mode, so code that tests unicode_ covers both and sets_ is tested
  // only where v differs from u.
  RegExpChecker(std::string_view p, bool unicode, bool sets)
      : p_(p), unicode_(unicode || sets), sets_(sets) {}

  // Returns an empty view for a valid pattern. The offset is then 0, which is also a possible
  // error position, so the caller has to test the message.
  std::string_view run(std::uint32_t& offset) {
    // Must run before parsing: `\2` may stand before the second group, and the meaning of `\k`
    // depends on whether a named group occurs anywhere.
    count_groups();
    disjunction(0);
    // A disjunction ends at a `)` it did not open; inside a group that is the normal end, but at
    // the top level it is left over.
    if (message_.empty() && pos_ < p_.size())
      fail(p_[pos_] == ')' ? "Unmatched ')'" : "Unexpected character");
    if (message_.empty()) {
      // Resolved only now because a reference may precede its group, as in `\k<a>(?<a>x)`. The
      // list is in pattern order, so the first unresolved name is reported.
      for (auto& [name, at] : references_) {
        if (!last_group_alternatives_.contains(name)) {
          pos_ = at;
          fail("Invalid named reference");
          break;
        }
      }
    }
    offset = static_cast<std::uint32_t>(fail_pos_);
    return message_;
  }

 private:
  bool done() const { return pos_ >= p_.size() || !message_.empty(); }
  // Gives '\0' beyond the end, so lookahead needs no bounds check. Where a real NUL byte must be
  // told from the end, pos_ has to be tested too.
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < p_.size() ? p_[pos_ + ahead] : '\0'; }
  // Later errors are ignored, so callers may fail again while unwinding. The position is taken
  // from pos_, which is why callers move it back to the start of the faulty construct first.
  void fail(std::string_view message) {
    if (message_.empty()) {
      message_ = message;
      fail_pos_ = pos_;
    }
  }

  // Counts capturing groups and collects group names, so that back references can be checked.
  void count_groups() {
    bool in_class = false;
    for (std::size_t i = 0; i < p_.size(); ++i) {
      char c = p_[i];
      // Skips the escaped character, so that `\(` is not counted and `\[` does not open a class.
      if (c == '\\') {
        ++i;
        continue;
      }
      if (c == '[')
        in_class = true;
      else if (c == ']')
        in_class = false;
      else if (c == '(' && !in_class) {
        // `(?<` opens a named group unless `=` or `!` follows, which makes it a lookbehind.
        // `(a)(?:b)(?<n>c)(?<=d)` therefore counts 2.
        if (i + 1 < p_.size() && p_[i + 1] == '?') {
          if (i + 2 < p_.size() && p_[i + 2] == '<' && i + 3 < p_.size() && p_[i + 3] != '=' &&
              p_[i + 3] != '!') {
            ++group_count_;
            has_named_groups_ = true;
          }
        } else {
          ++group_count_;
        }
      }
    }
  }

  void disjunction(int depth) {
    // Each nested group adds one level of disjunction, alternative, term and group calls, so this
    // limit bounds the stack used.
    if (depth > 256) return fail("Regular expression is too deeply nested");
    // The stack now describes the path to the current position. The number is unique to this
    // disjunction, so sibling groups at equal depth stay distinguishable.
    alternatives_.push_back({disjunction_count_++, 0});
    for (;;) {
      alternative(depth);
      if (done() || peek() != '|') break;
      ++pos_;
      // Nested disjunctions have popped their own entries by now, so the last entry belongs to
      // this one.
      ++alternatives_.back().index;
    }
    alternatives_.pop_back();
  }

  void alternative(int depth) {
    while (!done() && peek() != '|' && peek() != ')') term(depth);
  }

  // Reads `{n}`, `{n,}` or `{n,m}` at pos_; returns false (pos_ unchanged) if there is none.
  bool braced_quantifier() {
    std::size_t save = pos_;
    ++pos_;
    std::uint64_t min = 0, max = 0;
    bool any = false;
    while (is_digit(peek())) {
      // Stops growing at 2^40, while the remaining digits are still consumed, so a long number
      // cannot overflow the 64 bits.
      if (min < (1ull << 40)) min = min * 10 + (peek() - '0');
      ++pos_;
      any = true;
    }
    if (!any) {
      pos_ = save;
      return false;
    }
    max = min;
    if (peek() == ',') {
      ++pos_;
      if (is_digit(peek())) {
        max = 0;
        while (is_digit(peek())) {
          if (max < (1ull << 40)) max = max * 10 + (peek() - '0');
          ++pos_;
        }
      } else {
        // `{2,}` has no upper bound; the largest value keeps the order check below from firing.
        max = ~0ull;
      }
    }
    if (peek() != '}') {
      pos_ = save;
      return false;
    }
    ++pos_;
    // `{3,1}` is a quantifier with bad numbers, so the result is still true, with the error
    // recorded at the `{`.
    if (max < min) {
      pos_ = save;
      fail("Numbers out of order in quantifier");
    }
    return true;
  }

  // Returns whether a quantifier was read, including a lazy `?` after it. With false, pos_ has not
  // moved.
  bool quantifier() {
    char c = peek();
    if (c == '*' || c == '+' || c == '?') {
      ++pos_;
    } else if (c == '{') {
      if (!braced_quantifier()) {
        // Outside unicode mode the brace stays unread and the next term takes it as a literal, as
        // in `a{x`.
        if (unicode_) fail("Incomplete quantifier");
        return false;
      }
    } else {
      return false;
    }
    if (peek() == '?') ++pos_;
    return true;
  }

  // Reads one atom or assertion with its quantifier. The caller has ruled out the end, `|` and
  // `)`.
  void term(int depth) {
    char c = peek();
    bool quantifiable = true;
    switch (c) {
      case '^':
      case '$':
        ++pos_;
        quantifiable = false;
        break;
      case '\\':
        // Word boundaries are assertions and are taken here, so atom_escape does not see them and
        // a following quantifier is an error.
        if (peek(1) == 'b' || peek(1) == 'B') {
          pos_ += 2;
          quantifiable = false;
        } else {
          ++pos_;
          atom_escape();
        }
        break;
      case '(':
        quantifiable = group(depth);
        break;
      case '[':
        character_class();
        break;
      case '*':
      case '+':
      case '?':
        // Also catches a doubled quantifier: in `a**` the first star belongs to `a` and the second
        // starts a new term. `a*?` passes, as quantifier() takes the `?`.
        return fail("Nothing to repeat");
      case '{':
        if (unicode_) return fail("Nothing to repeat");
        // Without unicode mode `{2}` at the start of a term is still an error, but a brace that
        // forms no quantifier is a literal.
        if (braced_quantifier()) return fail("Nothing to repeat");
        ++pos_;
        break;
      case '}':
      case ']':
        if (unicode_) return fail("Lone quantifier brackets");
        ++pos_;
        break;
      default:
        // A multi-byte character passes through byte by byte; its continuation bytes are never
        // ASCII, so none is mistaken for syntax or a quantifier.
        ++pos_;
    }
    if (done()) return;
    if (quantifier() && !quantifiable) fail("Nothing to repeat");
  }

  // Returns whether the group may be quantified.
  bool group(int depth) {
    std::size_t start = pos_;
    ++pos_;
    bool quantifiable = true;
    if (peek() == '?') {
      char k = peek(1);
      if (k == ':') {
        pos_ += 2;
      } else if (k == '=' || k == '!') {
        pos_ += 2;
        // Annex B lets a lookahead be repeated outside unicode mode; a lookbehind can be repeated
        // in neither mode.
        quantifiable = !unicode_;
      } else if (k == '<' && (peek(2) == '=' || peek(2) == '!')) {
        pos_ += 3;
        quantifiable = false;
      } else if (k == '<') {
        pos_ += 2;
        std::size_t at = pos_;
        std::string name;
        if (!group_name(name)) return false;
        // Done before the group's contents are read, so the recorded path is that of the group
        // itself, not of something inside it.
        if (!define_group_name(name)) {
          pos_ = at;
          fail("Duplicate capture group name");
          return false;
        }
      } else if (k == '-' || (k >= 'a' && k <= 'z')) {
        // Modifiers: (?ims-ims:
        pos_ += 1;
        // One set serves both sides of the `-`, so `(?i-i:` fails at its second `i`. A second `-`
        // fails too.
        std::string seen;
        bool minus = false;
        while (!done() && peek() != ':') {
          char f = peek();
          if (f == '-' && !minus) {
            minus = true;
          } else if ((f == 'i' || f == 'm' || f == 's') && seen.find(f) == std::string::npos) {
            seen += f;
          } else {
            fail("Invalid group");
            return false;
          }
          ++pos_;
        }
        if (peek() != ':' || (minus && seen.empty() && false)) {
          fail("Invalid group");
          return false;
        }
        ++pos_;
      } else {
        fail("Invalid group");
        return false;
      }
    }
    disjunction(depth + 1);
    if (!message_.empty()) return false;
    if (peek() != ')') {
      pos_ = start;
      fail("Unterminated group");
      return false;
    }
    ++pos_;
    return quantifiable;
  }

  // A name may be used by several groups only when no match can take part in two of them: for every pair,
  // the innermost disjunction holding both has them in different alternatives. Checking against the last
  // group of that name is enough, since earlier groups of the name were checked against each other.
  bool define_group_name(const std::string& name) {
    auto [it, added] = last_group_alternatives_.try_emplace(name, alternatives_);
    if (added) return true;
    const std::vector<Alternative>& earlier = it->second;
    // Finds the first level where the paths differ. In `(?<a>x)|(?<a>y)` they are {0,0} and {0,1}:
    // same disjunction, other alternative, so allowed. In `(?<a>x)(?<a>y)` they are equal and i
    // runs off the end. In `(?:(?<a>x)|y)(?:(?<a>z)|w)` they part at {1,0} and {3,0}, two
    // different disjunctions, so both groups could match.
    std::size_t i = 0;
    while (i < earlier.size() && i < alternatives_.size() &&
           earlier[i].disjunction == alternatives_[i].disjunction &&
           earlier[i].index == alternatives_[i].index)
      ++i;
    bool exclusive = i < earlier.size() && i < alternatives_.size() &&
                     earlier[i].disjunction == alternatives_[i].disjunction;
    if (!exclusive) return false;
    it->second = alternatives_;
    return true;
  }

  // After `<`; reads up to `>` and sets `name` to the name with its `\u` escapes decoded (as UTF-8), so
  // that `\u0061` and `a` are the same name. Names are identifiers (escapes and non-ASCII allowed).
  bool group_name(std::string& name) {
    auto invalid = [&] {
      fail("Invalid capture group name");
      return false;
    };
    std::size_t start = pos_;
    std::uint32_t high = 0;  // a `\uD835` escape, which must be followed by a low surrogate escape
    while (!done() && peek() != '>') {
      char c = peek();
      std::uint32_t cp = static_cast<unsigned char>(c);
      bool escape = c == '\\';
      if (escape) {
        if (!group_name_escape(cp)) return false;
      } else if (!(is_word(c) || cp >= 0x80) || (pos_ == start && is_digit(c))) {
        return invalid();
      } else {
        ++pos_;
      }
      // Only an escape can produce a surrogate here, since an unescaped character is handled as
      // single bytes of at most 0xFF.
      bool low = escape && cp >= 0xDC00 && cp <= 0xDFFF;
      if (high != 0) {
        if (!low) return invalid();
        cp = 0x10000 + ((high - 0xD800) << 10) + (cp - 0xDC00);
        high = 0;
      } else if (low) {
        return invalid();
      } else if (escape && cp >= 0xD800 && cp <= 0xDBFF) {
        high = cp;
        continue;
      }
      if (escape)
        util::append_utf8(name, static_cast<char32_t>(cp));
      else
        name += c;
    }
    // Refuses a high surrogate left without its partner, a pattern that ends before the `>`, and
    // the empty name `<>`.
    if (high != 0 || peek() != '>' || pos_ == start) return invalid();
    ++pos_;
    return true;
  }

  // `\uXXXX` or `\u{X...}` at pos_ in a group name; sets `cp` to its value.
  bool group_name_escape(std::uint32_t& cp) {
    std::size_t start = pos_;
    pos_ += 2;
    std::size_t digits = pos_;
    if (p_[start + 1] == 'u' && peek() == '{') {
      digits = ++pos_;
      cp = 0;
      // The clamp keeps the value within 32 bits for any number of digits, yet above 0x10FFFF, so
      // the range check still fails.
      for (; is_hex(peek()); ++pos_)
        cp = std::min<std::uint32_t>(cp * 16 + hex_value(p_.substr(pos_, 1)), 0x110000);
      if (peek() == '}' && pos_ > digits && cp <= 0x10FFFF) {
        ++pos_;
        return true;
      }
    } else if (p_[start + 1] == 'u') {
      while (is_hex(peek()) && pos_ - digits < 4) ++pos_;
      cp = hex_value(p_.substr(digits, pos_ - digits));
      if (pos_ - digits == 4) return true;
    }
    pos_ = start;
    fail("Invalid Unicode escape in group name");
    return false;
  }

  // After a backslash outside a class.
  void atom_escape() {
    char c = peek();
    // The position test tells the end of the pattern from an escaped NUL byte.
    if (c == '\0' && pos_ >= p_.size()) return fail("\\ at end of pattern");
    if (is_digit(c) && c != '0') {
      std::size_t start = pos_;
      std::uint64_t n = 0;
      while (is_digit(peek())) {
        // The bound prevents overflow on long digit runs; n stays below 1,000,000.
        if (n < 100000) n = n * 10 + (peek() - '0');
        ++pos_;
      }
      if (n > group_count_) {
        if (unicode_) {
          pos_ = start;
          return fail("Invalid escape");
        }
        // Annex B: a legacy octal escape or identity escape.
      }
      return;
    }
    if (c == 'k') {
      ++pos_;
      // Without named groups and outside u/v mode, `\k` is the letter k.
      if (!unicode_ && !has_named_groups_) return;
      if (peek() != '<') return fail("Invalid named reference");
      ++pos_;
      std::size_t at = pos_;
      std::string name;
      // Only recorded here, with the offset of the name for the error; run() looks it up once all
      // groups are known.
      if (group_name(name)) references_.emplace_back(std::move(name), at);
      return;
    }
    character_escape(false);
  }

  // An escape valid both inside and outside classes (after the backslash).
  void character_escape(bool in_class) {
    char c = peek();
    switch (c) {
      case 'd':
      case 'D':
      case 's':
      case 'S':
      case 'w':
      case 'W':
      case 'f':
      case 'n':
      case 'r':
      case 't':
      case 'v':
        ++pos_;
        return;
      case 'p':
      case 'P':
        ++pos_;
        // Outside unicode mode `\p` is just the letter p, and a following brace is left to the
        // caller.
        if (unicode_) property_escape(c == 'P');
        return;
      case 'c':
        if ((peek(1) >= 'a' && peek(1) <= 'z') || (peek(1) >= 'A' && peek(1) <= 'Z')) {
          pos_ += 2;
          return;
        }
        // Annex B allows a digit or `_` after `\c`, but only inside a class.
        if (in_class && !unicode_ && (is_digit(peek(1)) || peek(1) == '_')) {
          pos_ += 2;
          return;
        }
        if (unicode_) return fail("Invalid unicode escape");
        return;  // `\c` is a literal backslash and "c"
      case '0':
        ++pos_;
        if (is_digit(peek()) && unicode_) return fail("Invalid decimal escape");
        while (!unicode_ && peek() >= '0' && peek() <= '7') ++pos_;
        return;
      case 'x':
        ++pos_;
        if (is_hex(peek()) && is_hex(peek(1))) {
          pos_ += 2;
          return;
        }
        if (unicode_) return fail("Invalid escape");
        return;
      case 'u':
        ++pos_;
        if (peek() == '{' && unicode_) {
          ++pos_;
          std::uint64_t v = 0;
          std::size_t start = pos_;
          while (is_hex(peek())) {
            // Once above 0x10FFFF the value stops growing, so it cannot overflow and still fails
            // the check below.
            if (v <= 0x10FFFF) v = v * 16 + (is_digit(peek()) ? peek() - '0' : (peek() | 0x20) - 'a' + 10);
            ++pos_;
          }
          if (peek() != '}' || pos_ == start || v > 0x10FFFF) return fail("Invalid Unicode escape");
          ++pos_;
          return;
        }
        for (int i = 0; i < 4; ++i) {
          if (!is_hex(peek(i))) {
            if (unicode_) return fail("Invalid Unicode escape");
            return;
          }
        }
        pos_ += 4;
        return;
      case '-':
        if (unicode_ && !in_class) return fail("Invalid escape");
        ++pos_;
        return;
      default:
        break;
    }
    // Only 1 to 9 get here, and only from a class: `0` has its own case, and atom_escape takes the
    // others as back references.
    if (is_digit(c)) {
      if (unicode_) return fail(in_class ? "Invalid class escape" : "Invalid escape");
      ++pos_;
      return;
    }
    if (unicode_) {
      // At the end of the pattern c is '\0', so this also catches a class cut off after its
      // backslash.
      if (!is_syntax_character(c)) return fail("Invalid escape");
      ++pos_;
      return;
    }
    // Annex B identity escape: any character (a whole UTF-8 sequence).
    ++pos_;
    while (pos_ < p_.size() && (static_cast<unsigned char>(p_[pos_]) & 0xC0) == 0x80) ++pos_;
  }

  // After `\p` or `\P` in u or v mode: `{Name}` or `{Name=Value}`. Returns whether it names a property of
  // strings, which only v mode has and which cannot be negated.
  bool property_escape(bool negated) {
    if (peek() != '{') {
      fail("Invalid property name");
      return false;
    }
    std::size_t start = ++pos_;
    while (is_property_character(peek())) ++pos_;
    std::string_view name = p_.substr(start, pos_ - start);
    std::string_view value;
    bool has_value = peek() == '=';
    if (has_value) {
      std::size_t value_start = ++pos_;
      while (is_property_character(peek())) ++pos_;
      value = p_.substr(value_start, pos_ - value_start);
    }
    bool strings = false;
    bool valid;
    namespace names = regexp_property_names;
    if (has_value) {
      if (name == "General_Category" || name == "gc")
        valid = listed(names::general_category, value);
      else if (name == "Script" || name == "sc" || name == "Script_Extensions" || name == "scx")
        valid = listed(names::script, value);
      else
        valid = false;
    } else if (listed(names::general_category, name) || listed(names::binary, name)) {
      valid = true;
    } else {
      strings = listed(names::of_strings, name);
      valid = strings && sets_ && !negated;
    }
    // Any other character ends the name early and is caught here as a missing `}`.
    if (!valid || peek() != '}') {
      pos_ = start;
      fail("Invalid property name");
      return false;
    }
    ++pos_;
    return strings;
  }

  // One class atom; returns true when it is a single character (can bound a range).
  bool class_atom(std::uint32_t& value) {
    char c = peek();
    if (c == '\\') {
      ++pos_;
      char e = peek();
      // Inside a class `\b` is the backspace character, not a word boundary.
      if (e == 'b') {
        ++pos_;
        value = '\b';
        return true;
      }
      if (e == 'd' || e == 'D' || e == 's' || e == 'S' || e == 'w' || e == 'W' || e == 'p' || e == 'P') {
        character_escape(true);
        return false;
      }
      std::size_t start = pos_;
      // Checks the escape and moves past it; its value is then computed from the text between
      // start and pos_.
      character_escape(true);
      value = decode_escape_value(start);
      // In unicode mode `\uD834\uDF06` is one code point.
      if (unicode_ && value >= 0xD800 && value <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
        // If the second escape is no low surrogate, pos_ returns to its backslash and it is read
        // again as the next atom.
        std::size_t save = pos_;
        ++pos_;
        std::size_t low_start = pos_;
        character_escape(true);
        std::uint32_t low = decode_escape_value(low_start);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
        } else {
          pos_ = save;
        }
      }
      return true;
    }
    value = decode_char();
    return true;
  }

  // Reads one UTF-8 sequence at pos_, which must be inside the pattern. A sequence cut off by the
  // end yields the bits read so far.
  std::uint32_t decode_char() {
    unsigned char c = static_cast<unsigned char>(p_[pos_]);
    std::uint32_t v;
    int extra;
    if (c < 0x80) {
      v = c, extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      v = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      v = c & 0x0F, extra = 2;
    } else {
      v = c & 0x07, extra = 3;
    }
    ++pos_;
    for (int i = 0; i < extra && pos_ < p_.size(); ++i)
      v = (v << 6) | (static_cast<unsigned char>(p_[pos_++]) & 0x3F);
    // U+1F600, for example, becomes 0xD800 + (0xF600 >> 10) = 0xD83D.
    if (!unicode_ && v > 0xFFFF) v = 0xD800 + ((v - 0x10000) >> 10);  // the first UTF-16 unit bounds a range
    return v;
  }

  // Relies on character_escape having just moved pos_ past the escape: the length of that text
  // tells a complete escape from a bare letter.
  std::uint32_t decode_escape_value(std::size_t start) {
    std::string_view e = p_.substr(start, pos_ - start);
    if (e.empty()) return 0;
    auto hex = [](std::string_view h) {
      std::uint32_t v = 0;
      for (char c : h) v = v * 16 + (is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
      return v;
    };
    switch (e[0]) {
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      case 'v':
        return '\v';
      case 'c':
        // The control letter counts modulo 32: `\cJ` is 74 % 32 = 10, a line feed.
        return e.size() > 1 ? static_cast<std::uint32_t>(e[1]) % 32 : '\\';
      case '0': {
        std::uint32_t v = 0;
        for (char c : e) v = v * 8 + (c - '0');
        return v;
      }
      case 'x':
        return e.size() == 3 ? hex(e.substr(1)) : 'x';
      case 'u':
        // Drops the `u{` in front and the `}` behind, three characters in all.
        if (e.size() >= 3 && e[1] == '{') return hex(e.substr(2, e.size() - 3));
        return e.size() == 5 ? hex(e.substr(1)) : 'u';
      default: {
        // decode_char reads at pos_, so the position is moved back for the call and then restored.
        std::size_t save = pos_;
        pos_ = start;
        std::uint32_t v = decode_char();
        pos_ = save;
        return v;
      }
    }
  }

  void character_class() {
    std::size_t start = pos_;
    ++pos_;
    if (sets_) {
      class_set(start, 0);
      return;
    }
    if (peek() == '^') ++pos_;
    while (!done() && peek() != ']') {
      std::uint32_t from, to;
      bool single_from = class_atom(from);
      if (done()) break;
      // A hyphen just before the `]` is no range; the next round reads it as an ordinary
      // character, as in `[a-]`.
      if (peek() == '-' && peek(1) != ']' && peek(1) != '\0') {
        ++pos_;
        std::size_t range_end = pos_;
        bool single_to = class_atom(to);
        if (!message_.empty()) return;
        // A set cannot bound a range. Outside unicode mode `[\d-z]` is accepted as the digits, a
        // hyphen and z.
        if (!single_from || !single_to) {
          if (unicode_) {
            pos_ = range_end;
            return fail("Invalid character class");
          }
          continue;
        }
        // Both bounds are single characters here, so both values are set. `[z-a]` compares 0x7A
        // with 0x61 and fails at the second bound.
        if (from > to) {
          pos_ = range_end;
          return fail("Range out of order in character class");
        }
      }
    }
    if (!message_.empty()) return;
    if (peek() != ']') {
      pos_ = start;
      return fail("Unterminated character class");
    }
    ++pos_;
  }

  // The v-flag class syntax: nested classes, set operators and string disjunctions, checked for balance
  // and escapes. Returns whether the class may match a string that is not one character, which a negated
  // class must not.
  bool class_set(std::size_t start, int depth) {
    if (depth > 64) {
      fail("Character class is too deeply nested");
      return false;
    }
    bool negated = peek() == '^';
    if (negated) ++pos_;
    // Whether operands may contain strings: any of them (a union), all of them (an intersection), the
    // first one (a subtraction).
    bool any = false, all = true, first = false, seen_operand = false;
    char operation = 0;
    while (!done() && peek() != ']') {
      char c = peek();
      if ((c == '&' && peek(1) == '&') || (c == '-' && peek(1) == '-')) {
        operation = c;
        pos_ += 2;
        continue;
      }
      // Syntax characters that must be escaped in v-mode classes.
      if (std::string_view("(){}/|").find(c) != std::string_view::npos) {
        fail("Invalid set operation");
        return false;
      }
      bool strings = false;
      if (c == '[') {
        std::size_t inner = pos_;
        ++pos_;
        strings = class_set(inner, depth + 1);
      } else if (c == '\\') {
        ++pos_;
        strings = class_set_escape();
      } else {
        decode_char();
      }
      if (!seen_operand) first = strings;
      seen_operand = true;
      any = any || strings;
      all = all && strings;
    }
    if (!message_.empty()) return false;
    if (peek() != ']') {
      pos_ = start;
      fail("Unterminated character class");
      return false;
    }
    ++pos_;
    // `[\q{abc}&&a]` cannot match a string, since one operand has none; `[\q{abc}--a]` can, since
    // its first operand does. Testing seen_operand matters because `all` starts out true.
    bool strings = operation == '&' ? seen_operand && all : operation == '-' ? first : any;
    if (negated && strings) {
      pos_ = start;
      fail("Negated character class may contain strings");
      return false;
    }
    return strings;
  }

  // After a backslash in a v-mode class; returns whether the escape may match a string.
  bool class_set_escape() {
    char e = peek();
    if (e == 'q' && peek(1) == '{') return class_string_disjunction();
    if (e == 'p' || e == 'P') {
      ++pos_;
      return property_escape(e == 'P');
    }
    // This punctuation may be escaped only in v-mode classes; character_escape would refuse `\&`,
    // for instance.
    if (e == 'b' || (e != '\0' && std::string_view("&-!#%,:;<=>@`~").find(e) != std::string_view::npos))
      ++pos_;
    else
      character_escape(true);
    return false;
  }

  // `\q{abc|d|}` at pos_; returns whether an alternative is not exactly one character.
  bool class_string_disjunction() {
    pos_ += 2;
    bool strings = false;
    // Characters in the current alternative; an escape counts as one. For `\q{a|bc}` it is 1 at
    // the `|` and 2 at the end, so the result is true, while `\q{a|b}` gives false.
    int length = 0;
    while (!done() && peek() != '}') {
      if (peek() == '|') {
        strings = strings || length != 1;
        length = 0;
        ++pos_;
        continue;
      }
      if (peek() == '\\') {
        ++pos_;
        class_set_escape();
      } else {
        decode_char();
      }
      ++length;
    }
    if (peek() != '}') {
      fail("Invalid class string disjunction");
      return false;
    }
    ++pos_;
    // The last alternative has no `|` after it, so it is judged here. `\q{}` has length 0 and
    // counts as a string.
    return strings || length != 1;
  }

  std::string_view p_;
  bool unicode_;
  bool sets_;
  // A byte offset into the UTF-8 pattern, as are fail_pos_ and the offsets in references_.
  std::size_t pos_ = 0;
  std::size_t fail_pos_ = 0;
  // Empty while no error has been found. It refers only to string literals, so it stays valid
  // after the checker is gone.
  std::string_view message_;
  std::uint32_t group_count_ = 0;
  bool has_named_groups_ = false;
  // The alternative being read in each enclosing disjunction, outermost first.
  struct Alternative {
    std::uint32_t disjunction;  // numbered in order of appearance
    std::uint32_t index;
  };
  std::vector<Alternative> alternatives_;
  std::uint32_t disjunction_count_ = 0;
  // For each group name, `alternatives_` where its last group was defined.
  std::unordered_map<std::string, std::vector<Alternative>> last_group_alternatives_;
  std::vector<std::pair<std::string, std::size_t>> references_;
};

}  // namespace

// On failure `offset` is the byte position of the error in `pattern`. The returned message does
// not depend on the local checker or on the pattern's storage.
std::string_view check_regexp_pattern(std::string_view pattern, bool unicode, bool sets,
                                      std::uint32_t& offset) {
  RegExpChecker checker(pattern, unicode, sets);
  return checker.run(offset);
}

}  // namespace vantle::js
