#pragma once

#include <optional>
#include <string_view>

namespace vantle::js {

// How the parser reads one source file.
struct SourceType {
  bool typescript = false;
  // A TypeScript declaration file (types.d.ts): declarations only.
  bool declaration_file = false;
  // JSX syntax is accepted only in .jsx and .tsx files.
  bool jsx = false;
  // Every file is read as an ECMAScript module.
  bool module = true;
};

// The source type named by the extension of the path's file name (js, jsx, ts or tsx); none when the
// file name has no extension or another one. The file name is the text after the last "/" or "\";
// a "." that starts the file name does not begin an extension.
std::optional<SourceType> source_type_from_path(std::string_view path);

}  // namespace vantle::js
