#pragma once
// The An+B microsyntax of :nth-child() and its relatives.

#include <cstdint>

#include "lib/css/token_cursor.h"

namespace vantle::css {

struct Nth {
  int32_t a = 0;
  int32_t b = 0;
};

// Reads An+B at the cursor (white space before it already skipped); throws ParseFailure.
Nth parse_nth(TokenCursor& c);

}  // namespace vantle::css
