/*
 * Turns a syntax tree back into source text, puts the comments back at their places and, when
 * asked, produces a source map. print_program_with_map() runs one Printer over the tree and then
 * takes the map and the code out of it; print_program() adds the conversion of the map to JSON.
 * Comments come from a list that print_next_comment() walks with a single cursor, so nodes have to
 * be printed in source order for comments to land beside them. A node whose start equals its end
 * has no place in the source, and its positions must not be used.
 */
#include "lib/js/printer.h"

#include <algorithm>
#include <charconv>

#include "lib/js/byte_scan.h"
#include "lib/js/printer_internal.h"
#include "lib/js/string_literal.h"

namespace vantle::js {

namespace {

bool is_line_terminator_at(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (c == '\n' || c == '\r') return true;
  // U+2028 and U+2029 also end a line in JavaScript; in UTF-8 they are the bytes E2 80 A8 and E2
  // 80 A9. The length test comes before the reads of the two following bytes.
  return c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
         (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9);
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

}  // namespace

Printer::Printer(std::string_view source, const util::ArenaVector<Comment>* comments, bool source_map)
    : source_(source),
      out_(source_map ? std::optional<std::string_view>(source) : std::nullopt,
           source.size() + source.size() / 4),
      source_map_(source_map),
      comments_(comments),
      next_comment_start_(comments && !comments->empty() ? (*comments)[0].start : UINT32_MAX) {
  chain_links_.reserve(64);  // what real chains and their nesting need, in one allocation
}

void Printer::print_program(const Program& program) {
  if (!program.hashbang.empty()) {
    begin_at(0);
    out_.write(program.hashbang);
    out_.newline();
  }
  directives(program.directives);
  auto from_source = std::find_if(program.body.begin(), program.body.end(),
                                  [](const Node* s) { return s->end != s->start; });
  // With no statement from the source, the limit becomes UINT32_MAX, so the flush below puts all
  // remaining comments ahead of the inserted statements.
  SourceOffset first_start = from_source == program.body.end() ? UINT32_MAX : (*from_source)->start;
  if (!program.directives.empty() && !program.body.empty()) newline_before(first_start);
  // Statements that a pass put first (an inserted import) come after the comments that open the file, so
  // that a licence, a pragma or a tool directive stays at the top.
  if (from_source != program.body.begin()) flush_comments(first_start);
  statement_list(program.body, program.directives.empty());
  newline_before(UINT32_MAX);
  flush_comments(UINT32_MAX);
  if (!out_.at_line_start()) out_.newline();
}

// --- comments

bool Printer::line_break_between(SourceOffset from, SourceOffset to) const {
  // Callers may pass an offset past the text, such as UINT32_MAX for "to the end"; the clamp keeps
  // the scan inside the source.
  to = std::min<SourceOffset>(to, static_cast<SourceOffset>(source_.size()));
  for (SourceOffset i = from; i < to; ++i) {
    if (is_line_terminator_at(source_, i)) return true;
  }
  return false;
}

// A comment is on a line of its own when only blanks separate it from the previous line break (or the
// start of the file).
static bool starts_own_line(std::string_view source, SourceOffset start) {
  size_t i = std::min<size_t>(start, source.size());
  while (i > 0 && is_blank(source[i - 1])) --i;
  if (i == 0) return true;
  unsigned char c = static_cast<unsigned char>(source[i - 1]);
  // `i` is just past the candidate. A last byte of A8 or A9 can be the tail of a three-byte
  // terminator, so the check steps back three bytes to its first one; `i >= 3` keeps that inside
  // the text.
  return c == '\n' || c == '\r' || (c >= 0xA8 && c <= 0xA9 && i >= 3 && is_line_terminator_at(source, i - 3));
}

static bool line_break_follows(std::string_view source, SourceOffset end) {
  size_t i = end;
  while (i < source.size() && is_blank(source[i])) ++i;
  return i >= source.size() || is_line_terminator_at(source, i);
}

void Printer::print_comment(const Comment& comment) {
  std::string_view text = source_.substr(comment.start, comment.end - comment.start);
  bool own_line = starts_own_line(source_, comment.start);
  if (own_line && !out_.at_line_start()) {
    out_.newline();
  } else if (!out_.at_line_start()) {
    char last = out_.last_char();
    if (last != ' ' && last != '(' && last != '[' && last != '{') space();
  }
  out_.write(text);
  // A line comment must end its line, or the code printed next would become part of it. A block
  // comment breaks the line only where the source does.
  if (comment.kind == CommentKind::Line || line_break_follows(source_, comment.end)) {
    out_.newline();
  } else {
    out_.soft_space();
  }
}

void Printer::print_comments_before(SourceOffset before) {
  while (has_comment_before(before)) print_next_comment();
}

void Printer::print_next_comment() {
  print_comment((*comments_)[next_comment_++]);
  next_comment_start_ = next_comment_ < comments_->size() ? (*comments_)[next_comment_].start : UINT32_MAX;
}

bool Printer::pending_comment_has_line_break(SourceOffset before) const {
  if (!comments_) return false;
  for (uint32_t i = next_comment_; i < comments_->size() && (*comments_)[i].start < before; ++i) {
    const Comment& c = (*comments_)[i];
    // Looks ahead without moving the cursor. A line comment counts as a break even though its own
    // text holds none, since printing it forces a newline.
    if (c.kind == CommentKind::Line || line_break_between(c.start, c.end)) return true;
  }
  return false;
}

void Printer::print_line_end_comments(SourceOffset before) {
  while (has_comment_before(before) && !starts_own_line(source_, next_comment_start_)) print_next_comment();
}

// --- tokens

void Printer::name(const Node* node, std::string_view text) {
  // A name without a span has no offset to flush comments up to or to map from, so only its text
  // is written.
  if (node->end != node->start) {
    flush_comments(node->start);
    if (source_map_) map_name(node->start, node, text);
  }
  // A name holds no line terminator: an ASCII one moves the column by its length, which spares long names
  // the count of a text that may break lines.
  if (is_ascii(text.data(), text.size())) {
    out_.write_ascii(text);
  } else {
    out_.write(text);
  }
}

void Printer::private_name(const Node* node, std::string_view text) {
  begin(node);
  this->text("#");
  // The mapping starts one past the node's start, after the `#`, to match the text written next.
  if (node->end != node->start && source_map_) map_name(node->start + 1, node, text);
  out_.write(text);
}

void Printer::substitution_end(const Node* template_node, const TemplateElement* next) {
  if (template_node->end > template_node->start) flush_comments(next->start);
  out_.write_char('}');
}

void Printer::atom(const Node* node) {
  begin(node);
  switch (node->kind) {
    case NodeKind::NumericLiteral: {
      auto* literal = node->as<NumericLiteral>();
      // The source spelling is kept, so `0x10` stays as it is. A number without one, as a pass may
      // build, is written from its value in the shortest form that reads back the same.
      if (!literal->raw.empty()) {
        text(literal->raw);
        return;
      }
      char buffer[32];
      auto result = std::to_chars(buffer, buffer + sizeof buffer, literal->value);
      text(std::string_view(buffer, result.ptr - buffer));
      return;
    }
    case NodeKind::BooleanLiteral:
      text(node->as<BooleanLiteral>()->value ? "true" : "false");
      return;
    case NodeKind::NullLiteral:
      text("null");
      return;
    default:
      text("this");
      return;
  }
}

void Printer::string_literal(const StringLiteral* literal) {
  begin(literal);
  std::string_view value = literal->value;
  StringLiteralForm form = string_literal_form(value);
  if (form == StringLiteralForm::Escaped) {
    out_.write_with([&](std::string& out) { append_string_literal(out, value); });
    return;
  }
  // Most values need no escape and go out as they are between quotes: in one piece when the source spells
  // the literal so (its value is then the source's own text inside the quotes).
  auto write = [&](std::string_view text) {
    form == StringLiteralForm::PlainAscii ? out_.write_ascii(text) : out_.write(text);
  };
  std::string_view raw;
  if (literal->end > literal->start) raw = source_.substr(literal->start, literal->end - literal->start);
  // Compares pointers, not contents: the value has to be the very bytes after the opening quote.
  // For `"abc"` the raw text has 5 bytes and the value 3. A single-quoted literal or a replaced
  // value fails the test and is written between new quotes.
  if (raw.size() == value.size() + 2 && raw.front() == '"' && value.data() == raw.data() + 1) {
    write(raw);
    return;
  }
  out_.write_char('"');
  write(value);
  out_.write_char('"');
}

PrintedProgram print_program_with_map(const Program& program, std::string_view source,
                                      const PrintOptions& options) {
  Printer printer(source, &program.comments, options.source_map);
  printer.print_program(program);
  PrintedProgram result;
  // The text is incomplete at this point, so the result carries only the flag, with no code and no
  // map.
  if (printer.too_deep_) {
    result.too_deep = true;
    return result;
  }
  if (options.source_map) {
    std::optional<std::string_view> content;
    if (options.include_source_content) content = source;
    result.source_map = std::move(printer).take_map(options.source_name, content);
  }
  result.code = std::move(printer).take_code();
  return result;
}

PrintResult print_program(const Program& program, std::string_view source, const PrintOptions& options) {
  PrintedProgram printed = print_program_with_map(program, source, options);
  PrintResult result;
  result.too_deep = printed.too_deep;
  if (printed.source_map) result.source_map = source_map_json(*printed.source_map);
  result.code = std::move(printed.code);
  return result;
}

}  // namespace vantle::js
