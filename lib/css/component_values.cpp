#include "lib/css/component_values.h"

#include "lib/css/parse_error.h"
#include "lib/css/tokenizer.h"

namespace vantle::css {
namespace {

Value convert(const Token& token) {
  Value value;
  value.offset = token.start;
  value.end_offset = token.end;
  value.is_integer = token.is_integer;
  value.has_sign = token.has_sign;
  value.is_id = token.is_id;
  value.number = token.number;
  switch (token.kind) {
    case TokenKind::Ident:
      value.kind = ValueKind::Ident;
      break;
    case TokenKind::Function:
      value.kind = ValueKind::Function;
      break;
    case TokenKind::AtKeyword:
      value.kind = ValueKind::AtKeyword;
      break;
    case TokenKind::Hash:
      value.kind = ValueKind::Hash;
      break;
    case TokenKind::String:
      value.kind = ValueKind::String;
      break;
    case TokenKind::BadString:
      value.kind = ValueKind::BadString;
      break;
    case TokenKind::Url:
      value.kind = ValueKind::Url;
      break;
    case TokenKind::BadUrl:
      value.kind = ValueKind::BadUrl;
      break;
    case TokenKind::Number:
      value.kind = ValueKind::Number;
      break;
    case TokenKind::Percentage:
      value.kind = ValueKind::Percentage;
      value.number = token.number * 100;
      break;
    case TokenKind::Dimension:
      value.kind = ValueKind::Dimension;
      value.text = token.unit;
      return value;
    case TokenKind::Delim:
      value.kind = ValueKind::Delim;
      value.text = std::string(1, token.delim);
      return value;
    case TokenKind::Whitespace:
      value.kind = ValueKind::Whitespace;
      return value;
    case TokenKind::Colon:
      value.kind = ValueKind::Colon;
      return value;
    case TokenKind::Semicolon:
      value.kind = ValueKind::Semicolon;
      return value;
    case TokenKind::Comma:
      value.kind = ValueKind::Comma;
      return value;
    case TokenKind::IncludeMatch:
    case TokenKind::DashMatch:
    case TokenKind::PrefixMatch:
    case TokenKind::SuffixMatch:
    case TokenKind::SubstringMatch: {
      static constexpr const char* kTexts[] = {"~=", "|=", "^=", "$=", "*="};
      value.kind = ValueKind::Match;
      value.text = kTexts[static_cast<int>(token.kind) - static_cast<int>(TokenKind::IncludeMatch)];
      return value;
    }
    case TokenKind::Cdo:
      value.kind = ValueKind::Cdo;
      return value;
    case TokenKind::Cdc:
      value.kind = ValueKind::Cdc;
      return value;
    case TokenKind::OpenParen:
      value.kind = ValueKind::ParenBlock;
      return value;
    case TokenKind::OpenSquare:
      value.kind = ValueKind::SquareBlock;
      return value;
    case TokenKind::OpenCurly:
      value.kind = ValueKind::CurlyBlock;
      return value;
    case TokenKind::CloseParen:
      value.kind = ValueKind::CloseParen;
      return value;
    case TokenKind::CloseSquare:
      value.kind = ValueKind::CloseSquare;
      return value;
    case TokenKind::CloseCurly:
      value.kind = ValueKind::CloseCurly;
      return value;
    case TokenKind::Comment:
    case TokenKind::EndOfInput:
      break;
  }
  value.text = token.value;
  return value;
}

class Reader {
 public:
  explicit Reader(std::string_view css) : tokenizer_(css) {}

  void read_license_comments(std::vector<std::string>& comments) {
    while (true) {
      Token token = tokenizer_.peek();
      if (token.kind == TokenKind::Whitespace) {
        tokenizer_.next();
      } else if (token.kind == TokenKind::Comment && token.value.starts_with('!')) {
        comments.emplace_back(token.value);
        tokenizer_.next();
      } else if (token.kind == TokenKind::Comment &&
                 token.value.find("cssmodules-pure-no-check") != std::string_view::npos) {
        tokenizer_.next();
      } else {
        return;
      }
    }
  }

  // The tokens up to the end of the current block (or of the input); returns where that end is.
  uint32_t read_sequence(ValueList& out, std::size_t depth) {
    while (true) {
      Token token = tokenizer_.next();
      if (token.kind == TokenKind::EndOfInput) return token.start;
      if (token.kind == TokenKind::Comment) continue;
      if (token.kind == TokenKind::Whitespace && !out.empty() && out.back().kind == ValueKind::Whitespace)
        continue;
      Value value = convert(token);
      if (token.opens_block()) {
        if (depth + 1 > kMaxNestingDepth) fail("Overflowed the maximum nesting depth", token.start);
        tokenizer_.enter_block();
        value.end_offset = read_sequence(value.children, depth + 1);
        tokenizer_.leave_block();
      }
      out.push_back(std::move(value));
    }
  }

 private:
  Tokenizer tokenizer_;
};

}  // namespace

ValueList read_component_values(std::string_view css, std::vector<std::string>& license_comments) {
  Reader reader(css);
  reader.read_license_comments(license_comments);
  ValueList items;
  reader.read_sequence(items, 0);
  return items;
}

}  // namespace vantle::css
