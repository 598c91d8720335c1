#include "lib/js/source_map.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "lib/js/code_writer.h"

namespace vantle::js {
namespace {

TEST(SourceMap, VlqEncodesSignAndContinuation) {
  struct Case {
    int64_t value;
    const char* encoded;
  };
  for (Case c : {Case{0, "A"},
                 {1, "C"},
                 {-1, "D"},
                 {15, "e"},
                 {-15, "f"},
                 {16, "gB"},
                 {-16, "hB"},
                 {511, "+f"},
                 {-511, "/f"},
                 {512, "ggB"},
                 {-512, "hgB"},
                 {1000, "w+B"},
                 {123456789, "qxmvrH"}}) {
    std::string out;
    append_vlq(out, c.value);
    EXPECT_EQ(out, c.encoded) << c.value;
  }
}

TEST(SourceMap, LineIndexCountsUtf16UnitsAndEveryLineTerminator) {
  // "é" is one UTF-16 unit in two bytes, "😀" two units in four bytes; U+2028 ends a line.
  std::string text = "ab\r\ncé😀x\rq\xE2\x80\xA8z\ny";
  LineIndex lines(text);
  struct Case {
    uint32_t offset;
    TextPosition expected;
  };
  for (Case c : {Case{0, {0, 0}},
                 {1, {0, 1}},
                 {4, {1, 0}},
                 {5, {1, 1}},
                 {7, {1, 2}},
                 {11, {1, 4}},
                 {13, {2, 0}},
                 {17, {3, 0}},
                 {19, {4, 0}},
                 {20, {4, 1}},
                 {99, {4, 1}}}) {
    TextPosition p = lines.position(c.offset);
    EXPECT_EQ(p.line, c.expected.line) << c.offset;
    EXPECT_EQ(p.column, c.expected.column) << c.offset;
  }
  // Lookups out of order still find their line.
  EXPECT_EQ(lines.position(5).line, 1u);
  EXPECT_EQ(lines.position(0).line, 0u);
}

// Offsets inside a character or a line terminator are nobody's mapping target.
bool is_character_start(std::string_view text, size_t i) {
  if (i >= text.size()) return true;
  if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) return false;
  return !(i > 0 && text[i - 1] == '\r' && text[i] == '\n');
}

TEST(SourceMap, LineIndexAndForwardCursorAnswerTheSameInAnyOrder) {
  // Lines longer and shorter than the sixteen bytes the cursor takes in a step, every kind of terminator
  // and non-ASCII character on both sides of a step's edge (the pieces' lengths shift them along), a text
  // that ends in a short plain tail.
  const char* pieces[] = {"a\r\n",
                          "bé",
                          "\xE2\x80\xA8",
                          "😀c\r",
                          "d\n\n",
                          "long ascii line, longer than two words\n",
                          "  é 😀 two words again\r",
                          "\r\n\r\n",
                          "x = 1;\n\t\t",
                          "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"};
  std::string text;
  for (size_t i = 0; i < 60; ++i) text += pieces[i * 7 % std::size(pieces)];
  text += "tail";
  std::vector<TextPosition> expected(text.size() + 1);
  LineIndex backward(text);
  for (size_t i = text.size() + 1; i-- > 0;) expected[i] = backward.position(static_cast<uint32_t>(i));
  std::vector<std::vector<uint32_t>> orders(5);
  for (uint32_t i = 0; i <= text.size(); ++i) {
    orders[0].push_back(i);                                       // forward
    orders[1].push_back(static_cast<uint32_t>(text.size()) - i);  // backward
    orders[2].push_back(i % 5 == 4 ? i - 3 : i);                  // forward with steps back
    if (i % 13 == 0) orders[3].push_back(i);                      // forward in steps of a step and less
    if (i % 37 == 0) orders[4].push_back(i);                      // forward in steps of more than two
  }
  for (const std::vector<uint32_t>& order : orders) {
    LineIndex index(text);
    SourcePositions cursor(text);
    for (uint32_t offset : order) {
      if (!is_character_start(text, offset)) continue;
      for (TextPosition p : {index.position(offset), cursor.position(offset)}) {
        EXPECT_EQ(p.line, expected[offset].line) << offset;
        EXPECT_EQ(p.column, expected[offset].column) << offset;
      }
    }
  }
  SourcePositions past_the_end(text);
  EXPECT_EQ(past_the_end.position(9999).line, expected.back().line);
  EXPECT_EQ(past_the_end.position(9999).column, expected.back().column);
}

TEST(SourceMap, BuilderEncodesRelativeSegmentsAcrossLines) {
  // Names are the source's own text at their offsets.
  SourceMapBuilder builder("foo\n\tbar(foo)\n");
  builder.add({0, 0}, 0);
  builder.add({0, 4}, 5, 3);  // bar
  builder.add({0, 4}, 0);     // same generated position: dropped
  builder.add({2, 1}, 9);     // replaced by the named one that follows
  builder.add({2, 1}, 0, 3);  // foo
  builder.add({2, 5}, 9, 3);
  SourceMap map = std::move(builder).finish("a.js", std::nullopt);
  EXPECT_EQ(map.mappings_text(), "AAAA,IACCA;;CADDC,IACKA");
  EXPECT_EQ(map.names, (std::vector<std::string_view>{"bar", "foo"}));
}

// The segments of a mappings text as absolute numbers: generated line and column, original line and column,
// name index or -1.
std::vector<std::array<int64_t, 5>> decode_mappings(std::string_view text) {
  std::vector<std::array<int64_t, 5>> segments;
  std::array<int64_t, 5> at{0, 0, 0, 0, -1};
  int64_t name = 0;
  size_t i = 0;
  auto read_vlq = [&] {
    uint64_t value = 0;
    for (int shift = 0;; shift += 5) {
      uint64_t digit = std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
                           .find(text[i++]);
      value |= (digit & 31) << shift;
      if (!(digit & 32)) break;
    }
    return value & 1 ? -static_cast<int64_t>(value >> 1) : static_cast<int64_t>(value >> 1);
  };
  while (i < text.size()) {
    if (text[i] == ';') {
      ++at[0];
      at[1] = 0;
      ++i;
      continue;
    }
    if (text[i] == ',') ++i;
    at[1] += read_vlq();
    EXPECT_EQ(read_vlq(), 0);  // the only source
    at[2] += read_vlq();
    at[3] += read_vlq();
    at[4] = -1;
    if (i < text.size() && text[i] != ',' && text[i] != ';') at[4] = name += read_vlq();
    segments.push_back(at);
  }
  return segments;
}

TEST(SourceMap, BuilderKeepsOneMappingAPositionAcrossItsBatches) {
  // Several batches of mappings, with repeated generated positions (some replaced by a named mapping)
  // at every distance from a batch's edge, lines skipped and original positions going back and forth.
  std::string source;
  for (int line = 0; line < 40; ++line) source += "alpha beta é gamma\r\n";
  struct Expected {
    std::array<int64_t, 4> position;
    std::string_view name;
  };
  std::vector<Expected> expected;
  SourceMapBuilder builder(source);
  LineIndex lines(source);
  TextPosition generated{0, 0};
  for (uint32_t i = 0; i < 1500; ++i) {
    uint32_t offset = (i * 37) % static_cast<uint32_t>(source.size() - 8);
    while ((static_cast<unsigned char>(source[offset]) & 0xC0) == 0x80 || source[offset] == '\n') ++offset;
    std::string_view name = i % 2 == 0 ? std::string_view(source).substr(offset, 4) : std::string_view();
    builder.add(generated, offset, name.size());
    TextPosition original = lines.position(offset);
    Expected mapping{{generated.line, generated.column, original.line, original.column}, name};
    if (expected.empty() || expected.back().position[0] != generated.line ||
        expected.back().position[1] != generated.column) {
      expected.push_back(mapping);
    } else if (expected.back().name.empty() && !name.empty()) {
      expected.back() = mapping;
    }
    if (i % 3 == 1) continue;  // the next mapping has the same generated position
    if (i % 11 == 0) generated = {generated.line + 1 + i % 3, 0};
    generated.column += 1 + i % 4;
  }
  SourceMap map = std::move(builder).finish("a.js", std::nullopt);
  std::vector<std::array<int64_t, 5>> segments = decode_mappings(map.mappings_text());
  ASSERT_EQ(segments.size(), expected.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ((std::array<int64_t, 4>{segments[i][0], segments[i][1], segments[i][2], segments[i][3]}),
              expected[i].position)
        << i;
    std::string_view name = segments[i][4] < 0 ? std::string_view() : map.names.at(segments[i][4]);
    EXPECT_EQ(name, expected[i].name) << i;
  }
}

TEST(SourceMap, JsonHasFixedMembersAndEscapesOnlyWhatJsonNeeds) {
  SourceMap map;
  map.names = {"a", "b\"c"};
  map.sources = {"C:\\src\\app.tsx"};
  map.sources_content = {std::string_view("x\t\"/é\x01\x1f\b\f\r\n\x7f")};
  map.mappings = {'A', 'A', 'A', 'A'};
  EXPECT_EQ(source_map_json(map),
            "{\"version\":3,\"names\":[\"a\",\"b\\\"c\"],\"sources\":[\"C:\\\\src\\\\app.tsx\"],"
            "\"sourcesContent\":[\"x\\t\\\"/é\\u0001\\u001f\\b\\f\\r\\n\x7f\"],\"mappings\":\"AAAA\"}");
  map.sources_content = {std::nullopt};
  map.names = {};
  EXPECT_EQ(source_map_json(map),
            "{\"version\":3,\"names\":[],\"sources\":[\"C:\\\\src\\\\app.tsx\"],\"sourcesContent\":[null],"
            "\"mappings\":\"AAAA\"}");
}

TEST(SourceMap, JsonEscapesAtEveryPositionOfAWord) {
  // Each escaped byte at every position of texts as long as the whole and the partial steps that the
  // writer takes them in, a short name's, and around them; the filler holds the bytes next to them in
  // value, which stay as they are.
  const std::string filler = " !#[]\x7f\x80\xff";
  struct Case {
    char byte;
    const char* escaped;
  };
  for (Case c : {Case{'\0', "\\u0000"}, {'\x1f', "\\u001f"}, {'\n', "\\n"}, {'"', "\\\""}, {'\\', "\\\\"}}) {
    for (size_t length : {1, 15, 16, 17, 20, 31, 32, 33, 47, 48, 49, 64}) {
      for (size_t at = 0; at < length; ++at) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += filler[i % filler.size()];
        std::string expected = "x\"";
        expected.append(text, 0, at).append(c.escaped).append(text, at + 1).push_back('"');
        text[at] = c.byte;
        std::string out = "x";
        append_json_string(out, text);
        EXPECT_EQ(out, expected) << int(c.byte) << " at " << at << " of " << length;
      }
    }
  }
  std::string out;
  append_json_string(out, std::string(100, '\x01'));  // six bytes out for every byte in
  EXPECT_EQ(out.size(), 602u);
}

// The escaping written one byte at a time, to check the word-wise writer against.
std::string json_string_bytewise(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 && c != '\b' && c != '\f' && c != '\r') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
    } else if (c < 0x20) {
      out += c == '\b' ? "\\b" : c == '\f' ? "\\f" : "\\r";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

TEST(SourceMap, JsonEscapingOfMixedRunsMatchesByteByByteEscaping) {
  // Runs of plain bytes, escaped bytes and tabs of every length up to two steps of the writer, in every
  // order, so that escapes meet both edges of its steps, and texts of a few kilobytes, so that its buffer
  // fills up and is appended at every kind of byte.
  const std::string plain = "abc/é\x7f xyz0123456789";
  const std::string escaped = "\n\t\t\"\\\x01\r\x1f";
  const std::string indentation = "\t";
  for (size_t seed = 0; seed < 300; ++seed) {
    std::string text;
    for (size_t run = 0; run < 100; ++run) {
      size_t length = (seed * 31 + run * 17) % 34;
      const std::string& bytes = (run + seed) % 3 == 0   ? plain
                                 : (run + seed) % 3 == 1 ? escaped
                                                         : indentation;
      for (size_t i = 0; i < length; ++i) text += bytes[(seed + run + i) % bytes.size()];
    }
    std::string out;
    append_json_string(out, text);
    EXPECT_EQ(out, json_string_bytewise(text)) << seed;
  }
}

TEST(CodeWriter, TracksGeneratedUtf16ColumnsAndLines) {
  CodeWriter writer("source");
  writer.write("é😀");
  EXPECT_EQ(writer.position().column, 3u);
  writer.write("`a\r\nb\rc\xE2\x80\xA9");
  EXPECT_EQ(writer.position().line, 3u);
  EXPECT_EQ(writer.position().column, 0u);
  writer.indent();
  writer.newline();
  writer.write_ascii("x");
  EXPECT_EQ(writer.position().line, 4u);
  EXPECT_EQ(writer.position().column, 2u);
  writer.map(2, "urc");
  SourceMap map = std::move(writer).take_map("f.js", "source");
  EXPECT_EQ(map.mappings_text(), ";;;;EAAEA");
}

TEST(CodeWriter, ShortTextsCountALineBreakOrCharacterAtAnyPosition) {
  // Short texts are told plain from a couple of words that must cover every one of their bytes.
  for (size_t length = 1; length <= 17; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (std::string_view odd : {"\n", "\r", "é"}) {
        if (at + odd.size() > length) continue;
        std::string text(length, 'a');
        text.replace(at, odd.size(), odd);
        CodeWriter writer(std::nullopt);
        writer.write(text);
        bool breaks = odd[0] == '\n' || odd[0] == '\r';
        EXPECT_EQ(writer.position().line, breaks ? 1u : 0u) << text;
        EXPECT_EQ(writer.position().column, breaks ? length - at - 1 : length - 1) << text;
      }
    }
  }
}

}  // namespace
}  // namespace vantle::js
