#pragma once

namespace vantle::js {

struct SourceType {
  bool typescript;
  bool declaration_file;
  bool jsx;
  bool module = true;
};

}  // namespace vantle::js
