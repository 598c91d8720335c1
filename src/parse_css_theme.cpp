// The theme pre-pass: @screen breakpoint rules and theme tokens, expanded token by token.

#include <utility>

#include "lib/css/serialize.h"
#include "lib/util/unicode_props.h"
#include "lib/util/utf8.h"
#include "src/logger.h"
#include "src/parse_css.h"

namespace vantle {

namespace {

using css::Token;
using css::TokenKind;

// A token ending at byte 12 on a line that starts at byte 10 gets column 3. Line start plus column
// minus 1 leads back to byte 12, which text_between relies on.
TokenEndPosition end_of(const Token& token) {
  return {token.end_line, token.end - token.end_line_start + 1, token.end_line_start};
}

// The pending tokens written back in the order collected; empties the list.
std::string take_fallback(std::vector<PendingToken>& pending) {
  // The text is rebuilt from the tokens rather than cut from the source, so comments between them
  // are not in it.
  std::string text;
  for (const PendingToken& entry : pending) css::serialize_token(entry.token, text);
  pending.clear();
  return text;
}

// The source text from `start` to the end of `last`, when both lie on one line and the text is not
// empty.
std::optional<std::string_view> text_between(const TokenEndPosition& start, const TokenEndPosition& last,
                                             std::string_view source) {
  // Columns can be compared only within one line. In "x: $a.b" the "$" ends at column 5 and "b" at
  // column 8, so three bytes from offset 4 are taken: "a.b".
  if (last.line != start.line || last.column <= start.column) return std::nullopt;
  return source.substr(start.line_start + start.column - 1, last.column - start.column);
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool seen_other = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const bool white = util::is_white_space(util::decode_utf8(text, pos));
    if (!white) {
      if (!seen_other) begin = at;
      seen_other = true;
      // Moves behind the latest character that is not white space, so inner blanks survive. For
      // text of white space alone both bounds stay 0 and the result is empty.
      end = pos;
    }
  }
  return text.substr(begin, end - begin);
}

// Every segment between the dots is non-empty and made of letters, digits, "-" and "_".
bool is_theme_path(std::string_view text) {
  // Starting out as true rejects empty text and a leading dot; the same flag catches "a..b" and a
  // trailing dot.
  bool segment_empty = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = util::decode_utf8(text, pos);
    if (c == '.') {
      if (segment_empty) return false;
      segment_empty = true;
      continue;
    }
    if (!(util::is_alphabetic(c) || util::is_number(c) || c == '-' || c == '_')) return false;
    segment_empty = false;
  }
  return !segment_empty;
}

// The state of one token sequence: the whole text or the contents of one block.
struct SequenceState {
  // While in_screen_rule is set, this holds at least the @screen keyword, because each path that
  // empties the list also ends the rule or replaces the state. resolve_screen depends on that.
  std::vector<PendingToken> pending;
  bool in_theme_token = false;
  bool in_screen_rule = false;
  // Position just behind the "$", so the sign itself is not part of the judged path.
  TokenEndPosition theme_start;
  TokenEndPosition screen_start;
};

// Copies the token stream to the output, holding back tokens that may belong to a theme token or
// an @screen prelude. run() drives the tokenizer and the block stack, and step() decides for each
// token whether to write, collect or resolve. Held tokens must reach the output before anything
// that follows them. The output is moved out at the end, so an instance serves one run.
class Prepass {
 public:
  Prepass(std::string_view source, const Theme* theme) : source_(source), theme_(theme), tokenizer_(source) {}

  std::string run() {
    // Blocks are tracked with an explicit stack, so nesting depth costs no native stack.
    std::vector<TokenKind> open_blocks;
    while (true) {
      const Token token = tokenizer_.next();
      // Dropped before step() sees it, so a comment does not end a running collection.
      if (token.kind == TokenKind::Comment) continue;
      if (token.kind != TokenKind::EndOfInput) {
        step(token, open_blocks);
        continue;
      }
      // Must come before the closer is written, so that held tokens land inside their block.
      end_sequence();
      // The tokenizer also reports the end of input at the end of a block, so the text is finished
      // only when no block is open.
      if (open_blocks.empty()) return std::move(output_);
      tokenizer_.leave_block();
      Token closer;
      closer.kind = css::closer_of(open_blocks.back());
      open_blocks.pop_back();
      write(closer);
      // The outer sequence resumes with fresh state; nothing collected before the block carries
      // over it.
      state_ = SequenceState{};
    }
  }

 private:
  void write(const Token& token) { css::serialize_token(token, output_); }
  void collect(const Token& token) { state_.pending.push_back({token, end_of(token)}); }
  // A collection that ends without a resolution gives its tokens back where they stood.
  void write_back_pending() { output_ += take_fallback(state_.pending); }

  void end_theme_token(const Token* ending) {
    output_ += replace_theme_token(ending, state_.pending, state_.theme_start, source_, theme_);
    state_.in_theme_token = false;
    // The pending list may also have held the @screen prelude; it is empty now, so the rule ends
    // too.
    state_.in_screen_rule = false;
  }

  void end_sequence() {
    if (state_.in_theme_token) end_theme_token(nullptr);
    // Finds tokens only for an @screen prelude that never reached its "{"; a theme token has
    // already emptied the list.
    write_back_pending();
  }

  void step(const Token& token, std::vector<TokenKind>& open_blocks) {
    const bool collecting = state_.in_theme_token || state_.in_screen_rule;
    switch (token.kind) {
      case TokenKind::Ident:
      case TokenKind::Number:
      case TokenKind::Dimension:
        // Path segments can arrive as numbers as well: in "$space.5" the ".5" is a single number
        // token.
        collecting ? collect(token) : write(token);
        return;
      case TokenKind::Delim:
        if (token.delim == '$') {
          // A new "$" ends the theme token collected so far, unless an @screen prelude holds it.
          if (state_.in_theme_token && !state_.in_screen_rule) write_back_pending();
          // The "$" is collected as well, so that the fallback text can give it back.
          collect(token);
          state_.in_theme_token = true;
          state_.theme_start = end_of(token);
        } else if (token.delim == '.' && collecting) {
          collect(token);
        } else if (state_.in_theme_token) {
          end_theme_token(&token);
        } else {
          // Inside an @screen prelude a delimiter is part of the name; collecting it keeps the order.
          state_.in_screen_rule ? collect(token) : write(token);
        }
        return;
      case TokenKind::AtKeyword:
        // Other at-keywords leave the switch and end the current collection below.
        if (token.value == "screen") {
          collect(token);
          state_.in_screen_rule = true;
          state_.screen_start = end_of(token);
          return;
        }
        break;
      case TokenKind::Whitespace:
        if (state_.in_screen_rule) {
          // Blanks belong to the prelude here and must stay in order in case it is written back.
          collect(token);
        } else if (state_.in_theme_token) {
          end_theme_token(&token);
        } else {
          write(token);
        }
        return;
      case TokenKind::Function:
      case TokenKind::OpenParen:
      case TokenKind::OpenSquare:
      case TokenKind::OpenCurly:
        if (token.kind == TokenKind::OpenCurly && state_.in_screen_rule) {
          // The "{" completes the prelude. It is written after the replacement, so the media query
          // takes the prelude's place in front of the block.
          resolve_screen();
        } else {
          write_back_pending();
        }
        write(token);
        // Paired with leave_block() in run(); the tokenizer's depth and open_blocks have to change
        // together.
        tokenizer_.enter_block();
        open_blocks.push_back(token.kind);
        state_ = SequenceState{};
        return;
      default:
        break;
    }
    // Every other kind ends what is being collected.
    if (state_.in_theme_token) {
      // In "$a.b;" the semicolon arrives here and is written behind the resolved reference.
      end_theme_token(&token);
      return;
    }
    write_back_pending();
    write(token);
    state_.in_screen_rule = false;
  }

  void resolve_screen() {
    // Read before take_fallback, which clears the list.
    const TokenEndPosition last = state_.pending.back().end;
    std::string fallback = take_fallback(state_.pending);
    state_.in_screen_rule = false;
    const auto prelude = text_between(state_.screen_start, last, source_);
    // Happens for "@screen{" and for a prelude that ends on another line; the tokens go back
    // without a log entry.
    if (!prelude) {
      output_ += fallback;
      return;
    }
    // For "@screen md {" the prelude is " md " and the name "md"; a breakpoint of "768px" then
    // gives "@media (min-width: 768px)".
    const std::string name(trim_white_space(*prelude));
    if (theme_ != nullptr && theme_->breakpoints) {
      const auto found = theme_->breakpoints->find(name);
      if (found != theme_->breakpoints->end()) {
        output_ += "@media (min-width: " + found->second + ")";
        return;
      }
    }
    // The rule is still written back as it stood, so an unknown breakpoint does not stop the
    // pre-pass.
    log_message("Error: No matching breakpoint found for '@screen " + name + "'", LogLevel::Error);
    output_ += fallback;
  }

  std::string_view source_;
  const Theme* theme_;
  css::Tokenizer tokenizer_;
  std::string output_;
  SequenceState state_;
};

}  // namespace

std::string replace_theme_token(const css::Token* ending, std::vector<PendingToken>& pending,
                                const TokenEndPosition& theme_start, std::string_view source,
                                const Theme* theme) {
  std::string result;
  if (!pending.empty()) {
    const TokenEndPosition last = pending.back().end;
    std::string fallback = take_fallback(pending);
    const auto text = text_between(theme_start, last, source);
    if (text && is_theme_path(*text)) {
      result = "var(--";
      if (theme != nullptr && theme->prefix) result += *theme->prefix + "-";
      // With the prefix "app", "$color.main" becomes "var(--app-color-main)".
      for (const char c : *text) result += c == '.' ? '-' : c;
      result += ')';
    } else {
      // A lone "$" leaves no text to judge and is given back without a warning.
      if (text) {
        log_message(
            "Warning: Invalid theme token format '" + std::string(*text) +
                "'. Expected format: $identifier or $identifier.segment.value (camelCase recommended)",
            LogLevel::Warn);
      }
      result = std::move(fallback);
    }
  }
  // The ending token is written here in both outcomes, so callers must not write it again.
  if (ending != nullptr) css::serialize_token(*ending, result);
  return result;
}

std::string preprocess_css(std::string_view css, const Theme* theme) {
  return Prepass(css, theme).run();
}

}  // namespace vantle
