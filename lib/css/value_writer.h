#pragma once
// Writes component values back as CSS text: each token in its CSSOM serialised form, with a space put
// between two tokens that would otherwise run together into different tokens.

#include <span>
#include <string>
#include <string_view>

#include "lib/css/ast.h"
#include "lib/css/scoped_names.h"
#include "lib/css/scoped_values.h"

namespace vantle::css {

class ValueWriter {
 public:
  // `scoper` is null in an unscoped compile.
  ValueWriter(std::string& out, NameScoper* scoper) : out_(out), scoper_(scoper) {}

  // `scoped` lists the tokens of `tokens` (at any depth) that hold scoped names.
  void write(std::span<const Value> tokens, std::span<const ScopedToken> scoped = {});
  void write_token(const Value& token, std::span<const ScopedToken> scoped = {});

  // An identifier; under scoped naming, `local`'s generated name.
  void write_scoped_name(std::string_view local);
  void write_ident(std::string_view ident);

 private:
  enum class Edge : uint8_t {
    None,
    Ident,
    Function,
    Url,
    Minus,
    Number,
    Percentage,
    Dimension,
    Cdc,
    OpenParen,
    AtKeyword,
    Hash,
    HashDelim,
    AtDelim,
    Dot,
    Plus,
    Slash,
    Star,
    PercentDelim,
    Other
  };
  static Edge start_edge(const Value& token);
  static bool needs_space(Edge before, Edge after);
  void begin(Edge edge);
  bool write_fraction_unspaced(const Value& token, Edge edge);
  void write_area_string(const Value& token);

  std::string& out_;
  NameScoper* scoper_;
  Edge last_ = Edge::None;
};

}  // namespace vantle::css
