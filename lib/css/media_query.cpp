/*
 * Parses media queries and container conditions from tokens into trees of conditions, and rewrites
 * range comparisons in such trees as min- and max- features. parse_media_query_list hands each
 * query to parse_query, which reads an optional media type and leaves the rest to parse_condition;
 * nested parentheses lead back to parse_condition until parse_feature reads a single feature. Code
 * that looks ahead puts the cursor back afterwards, since later errors take their offset from it.
 * lower_media_ranges is a separate pass over a finished tree.
 */
#include "lib/css/media_query.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "lib/css/ascii.h"
#include "lib/css/media_feature_values.h"
#include "lib/css/token_cursor.h"

namespace vantle::css {
namespace {

// Features with discrete values, which cannot be compared as ranges.
constexpr std::array<std::string_view, 22> kDiscreteFeatures = {"hover",
                                                                "any-hover",
                                                                "pointer",
                                                                "any-pointer",
                                                                "orientation",
                                                                "scan",
                                                                "grid",
                                                                "update",
                                                                "overflow-block",
                                                                "overflow-inline",
                                                                "color-gamut",
                                                                "display-mode",
                                                                "forced-colors",
                                                                "inverted-colors",
                                                                "scripting",
                                                                "dynamic-range",
                                                                "prefers-color-scheme",
                                                                "prefers-contrast",
                                                                "prefers-reduced-motion",
                                                                "prefers-reduced-transparency",
                                                                "prefers-reduced-data",
                                                                "video-dynamic-range"};

[[noreturn]] void fail_invalid(uint32_t offset) {
  fail("Invalid media query", offset);
}

bool is_ident(const TokenCursor& c, std::string_view keyword) {
  return c.is(ValueKind::Ident) && ascii_iequals(c.peek().text, keyword);
}

// "<", "<=", ">", ">=", "=" at the cursor (each character a delimiter token).
std::optional<RangeOperator> read_operator(TokenCursor& c) {
  if (!c.is(ValueKind::Delim)) return std::nullopt;
  char first = c.peek().text[0];
  if (first != '<' && first != '>' && first != '=') return std::nullopt;
  c.next();
  if (first == '=') return RangeOperator::Equal;
  // The "=" has to follow at once: in "< =" white space comes next, so this yields Less, and the
  // stray "=" then makes parse_feature fail.
  bool equal = c.is_delim('=');
  if (equal) c.next();
  if (first == '<') return equal ? RangeOperator::LessEqual : RangeOperator::Less;
  return equal ? RangeOperator::GreaterEqual : RangeOperator::Greater;
}

// Gives the operator that holds with the two sides swapped: "400px <= width" says the same as
// "width >= 400px".
RangeOperator flip(RangeOperator op) {
  switch (op) {
    case RangeOperator::Less:
      return RangeOperator::Greater;
    case RangeOperator::LessEqual:
      return RangeOperator::GreaterEqual;
    case RangeOperator::Greater:
      return RangeOperator::Less;
    case RangeOperator::GreaterEqual:
      return RangeOperator::LessEqual;
    case RangeOperator::Equal:
      return RangeOperator::Equal;
  }
  return op;
}

bool points_down(RangeOperator op) {
  return op == RangeOperator::Less || op == RangeOperator::LessEqual;
}

// Tokens up to an operator or the end, without surrounding white space.
ValueList read_value(TokenCursor& c) {
  ValueList value;
  c.skip_whitespace();
  // The operator is left for the caller, and a value that starts with one comes back empty. Only
  // tokens at this level are tested, so an "=" inside a function's arguments ends nothing.
  while (!c.at_end()) {
    if (c.is(ValueKind::Delim)) {
      char ch = c.peek().text[0];
      if (ch == '<' || ch == '>' || ch == '=') break;
    }
    value.push_back(c.next());
  }
  while (!value.empty() && value.back().kind == ValueKind::Whitespace) value.pop_back();
  return value;
}

void check_range_feature(const std::string& name, uint32_t offset) {
  if (std::find(kDiscreteFeatures.begin(), kDiscreteFeatures.end(), name) != kDiscreteFeatures.end())
    fail_invalid(offset);
}

// The contents of "( ... )" that hold a feature.
MediaFeature parse_feature(const Value& block) {
  TokenCursor c(block);
  MediaFeature feature;
  c.skip_whitespace();
  if (c.is(ValueKind::Ident)) {
    std::size_t start = c.position();
    feature.name = ascii_lower(c.next().text);
    c.skip_whitespace();
    if (c.at_end()) {
      feature.form = MediaFeature::Form::Boolean;
      return feature;
    }
    if (c.is(ValueKind::Colon)) {
      uint32_t colon = c.next().offset;
      feature.form = MediaFeature::Form::Plain;
      feature.value = read_value(c);
      // "(width: )" and "(width: < 3)" both leave the value empty and are reported at the colon,
      // before any stray operator is looked at.
      if (feature.value.empty()) fail("Unexpected token Colon", colon);
      if (!c.at_end()) fail_invalid(c.offset());
      check_media_feature_value(feature.name, feature.value, colon, block.end_offset);
      return feature;
    }
    if (auto op = read_operator(c)) {
      check_range_feature(feature.name, block.end_offset);
      feature.form = MediaFeature::Form::Range;
      feature.op = *op;
      feature.value = read_value(c);
      if (!c.at_end()) fail_invalid(c.offset());
      check_media_feature_value(feature.name, feature.value, block.end_offset, block.end_offset);
      return feature;
    }
    // No form with the name first fits, so the identifier is read again as the start of a value.
    c.set_position(start);
    feature.name.clear();
  }
  // value op name [op value]
  ValueList low = read_value(c);
  auto op = read_operator(c);
  c.skip_whitespace();
  if (low.empty() || !op || !c.is(ValueKind::Ident)) fail_invalid(c.offset());
  feature.name = ascii_lower(c.next().text);
  check_range_feature(feature.name, block.end_offset);
  check_media_feature_value(feature.name, low, block.end_offset, block.end_offset);
  c.skip_whitespace();
  if (c.at_end()) {
    feature.form = MediaFeature::Form::Range;
    // Range means name op value, so "(400px <= width)" is stored as width GreaterEqual 400px.
    feature.op = flip(*op);
    feature.value = std::move(low);
    return feature;
  }
  auto op2 = read_operator(c);
  // Both operators must point the same way and neither may be "=": "400px <= width < 800px"
  // passes, while "400px < width > 300px" describes no interval and fails. A missing second
  // operator ends here too, before `*op2` is read.
  if (!op2 || *op == RangeOperator::Equal || *op2 == RangeOperator::Equal ||
      points_down(*op) != points_down(*op2))
    fail_invalid(c.offset());
  feature.form = MediaFeature::Form::Interval;
  feature.value = std::move(low);
  // Unlike the one-sided form, the first operator is kept as written, with the value on its left,
  // because lower_media_ranges flips it later. Flipping it here as well would reverse the bound.
  feature.op = *op;
  feature.value2 = read_value(c);
  feature.op2 = *op2;
  if (!c.at_end()) fail_invalid(c.offset());
  check_media_feature_value(feature.name, feature.value2, block.end_offset, block.end_offset);
  return feature;
}

// Where a condition stands: @container also takes the style() and scroll-state() queries.
enum class ConditionOf : uint8_t { Media, Container };

MediaCondition parse_condition(TokenCursor& c, bool allow_or, ConditionOf of);

bool is_container_function(const Value& token, ConditionOf of) {
  if (of != ConditionOf::Container) return false;
  std::string name = ascii_lower(token.text);
  return name == "style" || name == "scroll-state";
}

// A condition inside parentheses: one that runs out of tokens leaves them all unexplained.
MediaCondition parse_nested_condition(TokenCursor& inner, ConditionOf of) {
  const Value& first = inner.peek();
  try {
    // Parentheses lift the ban on "or" that holds after a media type: "screen and ((color) or
    // (hover))" is accepted.
    MediaCondition condition = parse_condition(inner, true, of);
    inner.skip_whitespace();
    if (!inner.at_end()) inner.fail_unexpected();
    return condition;
  } catch (const ParseFailure& failure) {
    // The failure is recognised by its text, so this string has to match the thrower's exactly;
    // parse_media_query_list depends on the same text.
    if (failure.message != "Unexpected end of input") throw;
    fail("Unexpected token " + describe_token(first), first.offset);
  }
}

// The end of a query (or a comma before the next one); a token there is reported where the white
// space before it began.
void expect_end(TokenCursor& c, bool comma_ends) {
  uint32_t start = c.offset();
  c.skip_whitespace();
  if (c.at_end() || (comma_ends && c.is(ValueKind::Comma))) return;
  fail("Unexpected token " + describe_token(c.peek()), start);
}

// "( condition )", "( feature )" or, in @container, a style() or scroll-state() query. An unexpected
// token is reported where the white space before it began.
MediaCondition parse_in_parens(TokenCursor& c, ConditionOf of) {
  uint32_t start = c.offset();
  c.skip_whitespace();
  if (c.is(ValueKind::Function) && is_container_function(c.peek(), of)) {
    MediaCondition query;
    // The function is stored as one raw token and its arguments are not looked into, so
    // lower_media_ranges leaves any comparison inside it alone.
    query.kind = MediaCondition::Kind::Unknown;
    query.tokens.push_back(c.next());
    return query;
  }
  if (!c.is(ValueKind::ParenBlock)) {
    if (c.at_end()) c.fail_unexpected();
    fail("Unexpected token " + describe_token(c.peek()), start);
  }
  const Value& block = c.next();
  TokenCursor inner(block);
  inner.skip_whitespace();
  // A block that opens with some other function, such as "(calc(1px) < width)", is turned away
  // before parse_feature sees it.
  if (inner.is(ValueKind::Function) && !is_container_function(inner.peek(), of)) {
    const Value& function = inner.peek();
    fail_invalid(function.children.empty() ? function.end_offset : function.children.front().offset);
  }
  if (inner.is(ValueKind::ParenBlock) || inner.is(ValueKind::Function) || is_ident(inner, "not"))
    return parse_nested_condition(inner, of);
  MediaCondition condition;
  condition.kind = MediaCondition::Kind::Feature;
  condition.feature = parse_feature(block);
  return condition;
}

// Reads "not" with its operand, a single operand, or a chain joined by one and the same keyword.
// It stops at the first token that does not fit and leaves the caller to judge it: for "(color)
// and (hover) or (grid)" it stops before the "or", and the caller's end check fails.
MediaCondition parse_condition(TokenCursor& c, bool allow_or, ConditionOf of) {
  std::size_t start = c.position();
  c.skip_whitespace();
  if (is_ident(c, "not")) {
    c.next();
    MediaCondition negation;
    negation.kind = MediaCondition::Kind::Not;
    // "not" takes exactly one operand, so in "not (color) and (hover)" the "and" is left over and
    // rejected by the caller.
    negation.operands.push_back(parse_in_parens(c, of));
    return negation;
  }
  c.set_position(start);  // the white space before the condition belongs to its errors
  MediaCondition first = parse_in_parens(c, of);
  std::size_t after_first = c.position();
  c.skip_whitespace();
  if (c.at_end() || !(is_ident(c, "and") || (allow_or && is_ident(c, "or")))) {
    c.set_position(after_first);  // the white space belongs to what follows the condition
    return first;
  }
  MediaCondition combined;
  combined.kind = is_ident(c, "and") ? MediaCondition::Kind::And : MediaCondition::Kind::Or;
  std::string_view joiner = combined.kind == MediaCondition::Kind::And ? "and" : "or";
  combined.operands.push_back(std::move(first));
  while (is_ident(c, joiner)) {
    c.next();
    combined.operands.push_back(parse_in_parens(c, of));
    std::size_t after_operand = c.position();
    c.skip_whitespace();
    // The white space is given back only when the chain ends, as expect_end takes its error offset
    // from where it began.
    if (!is_ident(c, joiner)) c.set_position(after_operand);
  }
  return combined;
}

// "not all": the query that stands for one that can never match.
MediaQuery matching_nothing() {
  MediaQuery query;
  query.qualifier = MediaQuery::Qualifier::Not;
  query.media_type = "all";
  return query;
}

// Tells two kinds of query apart by the first token: an identifier begins a media type, unless it
// is a "not" before parentheses; anything else is a condition alone. On return the cursor is at
// the end or on a comma, which the loop in parse_media_query_list relies on.
MediaQuery parse_query(TokenCursor& c) {
  MediaQuery query;
  uint32_t start = c.offset();
  std::size_t start_position = c.position();
  c.skip_whitespace();
  if (c.is(ValueKind::Ident)) {
    std::string word = ascii_lower(c.peek().text);
    const Value* after = c.peek_at(1);
    // "not" has two meanings: in "not screen" it qualifies a media type, in "not (color)" it
    // negates a condition. The next token alone may be white space, so the block below looks past
    // it and then returns to "not".
    bool not_condition = word == "not" && after &&
                         (after->kind == ValueKind::Whitespace || after->kind == ValueKind::ParenBlock);
    if (not_condition) {
      std::size_t position = c.position();
      c.next();
      c.skip_whitespace();
      not_condition = c.is(ValueKind::ParenBlock);
      c.set_position(position);
    }
    if (!not_condition) {
      const Value& first = c.next();
      if (word == "not" || word == "only") {
        query.qualifier = word == "not" ? MediaQuery::Qualifier::Not : MediaQuery::Qualifier::Only;
        c.skip_whitespace();
        if (!c.is(ValueKind::Ident)) {
          // "only" starts no condition; a "not" that ends the list is an unfinished one
          if (word == "only") fail("Unexpected token " + describe_token(first), start);
          c.fail_unexpected();
        }
        word = ascii_lower(c.next().text);
        if (word == "not" || word == "only") fail_invalid(c.offset());
      }
      // These words name no media type: the query can never match.
      bool reserved = word == "and" || word == "or" || word == "layer";
      query.media_type = std::move(word);
      uint32_t after_type = c.offset();
      c.skip_whitespace();
      if (!c.at_end() && !c.is(ValueKind::Comma)) {
        if (!is_ident(c, "and")) fail("Unexpected token " + describe_token(c.peek()), after_type);
        c.next();
        // "or" is not allowed at this level: "screen and (color) or (hover)" leaves the "or"
        // unread and expect_end throws.
        query.condition = parse_condition(c, false, ConditionOf::Media);
        expect_end(c, true);
      }
      // The condition after a reserved word has been parsed all the same, so errors in it are
      // still thrown; "layer and (color)" ends up as "not all".
      return reserved ? matching_nothing() : query;
    }
  }
  c.set_position(start_position);  // errors at the condition's start point where white space began
  query.condition = parse_condition(c, true, ConditionOf::Media);
  expect_end(c, true);
  return query;
}

// The top-level comma that ends the query starting at `from`, if any.
const Value* comma_after(std::span<const Value> tokens, std::size_t from) {
  for (std::size_t i = from; i < tokens.size(); ++i)
    if (tokens[i].kind == ValueKind::Comma) return &tokens[i];
  return nullptr;
}

MediaCondition plain(const std::string& name, std::string_view prefix, ValueList value) {
  MediaCondition condition;
  condition.feature.form = MediaFeature::Form::Plain;
  condition.feature.name = std::string(prefix) + name;
  condition.feature.value = std::move(value);
  return condition;
}

MediaCondition negate(MediaCondition condition) {
  if (condition.kind == MediaCondition::Kind::Not) return std::move(condition.operands[0]);
  MediaCondition negation;
  negation.kind = MediaCondition::Kind::Not;
  negation.operands.push_back(std::move(condition));
  return negation;
}

// name op value as a Level 3 condition.
MediaCondition lower_comparison(const std::string& name, RangeOperator op, ValueList value) {
  // min- and max- include the bound itself, so only >= and <= map onto them directly. A strict
  // comparison becomes the negation of the opposite bound: "width > 400px" is "not (max-width:
  // 400px)", which is false at exactly 400px.
  switch (op) {
    case RangeOperator::GreaterEqual:
      return plain(name, "min-", std::move(value));
    case RangeOperator::LessEqual:
      return plain(name, "max-", std::move(value));
    case RangeOperator::Greater:
      return negate(plain(name, "max-", std::move(value)));
    case RangeOperator::Less:
      return negate(plain(name, "min-", std::move(value)));
    case RangeOperator::Equal:
      return plain(name, "", std::move(value));
  }
  return plain(name, "", std::move(value));
}

}  // namespace

// An empty prelude gives an empty list, which matches everything, while a list whose only query
// was cut short gives "not all"; the two must not be confused.
MediaQueryList parse_media_query_list(std::span<const Value> tokens, uint32_t end_offset) {
  TokenCursor c(tokens, end_offset);
  MediaQueryList queries;
  c.skip_whitespace();
  if (c.at_end()) return queries;
  while (true) {
    // Serves as an index into `tokens` for comma_after, because the cursor has moved on by the
    // time a failure is caught.
    std::size_t start = c.position();
    try {
      queries.push_back(parse_query(c));
    } catch (const ParseFailure& failure) {
      // A last query cut short by the end of the list is dropped, as browsers drop it; a list left
      // with none matches nothing. Cut short before a comma, the comma is what was unexpected.
      if (failure.message != "Unexpected end of input") throw;
      if (const Value* comma = comma_after(tokens, start)) fail("Unexpected token Comma", comma->offset);
      if (queries.empty()) queries.push_back(matching_nothing());
      return queries;
    }
    if (c.at_end()) return queries;
    c.next();  // ","
  }
}

MediaCondition parse_media_condition(std::span<const Value> tokens, uint32_t end_offset) {
  TokenCursor c(tokens, end_offset);
  MediaCondition condition = parse_condition(c, true, ConditionOf::Container);
  expect_end(c, false);
  return condition;
}

// Works from the leaves up, because lowering an operand may itself produce a "not": in "not (width
// > 400px)" the operand first becomes "not (max-width: 400px)", and the two negations then fold
// into "(max-width: 400px)".
void lower_media_ranges(MediaCondition& condition) {
  for (MediaCondition& operand : condition.operands) lower_media_ranges(operand);
  if (condition.kind == MediaCondition::Kind::Not) {
    if (condition.operands[0].kind == MediaCondition::Kind::Not) {
      // The inner condition is owned by the one being overwritten, so it goes to a local first;
      // assigning it straight across could destroy the source on the way.
      MediaCondition inner = std::move(condition.operands[0].operands[0]);
      condition = std::move(inner);
    }
    return;
  }
  if (condition.kind != MediaCondition::Kind::Feature) return;
  MediaFeature& feature = condition.feature;
  if (feature.form == MediaFeature::Form::Range) {
    // `feature` refers into `condition`, so it must not be used after this assignment.
    condition = lower_comparison(feature.name, feature.op, std::move(feature.value));
  } else if (feature.form == MediaFeature::Form::Interval) {
    MediaCondition both;
    both.kind = MediaCondition::Kind::And;
    // "400px <= width < 800px" gives two parts: the first operator, flipped to >=, yields
    // "min-width: 400px", and the second, already seen from the name, yields "not (min-width:
    // 800px)". The name is needed twice and so is not moved.
    both.operands.push_back(lower_comparison(feature.name, flip(feature.op), std::move(feature.value)));
    both.operands.push_back(lower_comparison(feature.name, feature.op2, std::move(feature.value2)));
    condition = std::move(both);
  }
}

void lower_media_ranges(MediaQueryList& queries) {
  for (MediaQuery& query : queries)
    if (query.condition) lower_media_ranges(*query.condition);
}

}  // namespace vantle::css
