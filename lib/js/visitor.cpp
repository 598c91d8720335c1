#include "lib/js/visitor.h"

namespace vantle::js {

// Shared by every visitor on the thread, so that nested walks are bounded together.
std::uint32_t& thread_visit_depth() {
  thread_local std::uint32_t depth = 0;
  return depth;
}

}  // namespace vantle::js
