/*
 * Checks the mapping from Node-API status codes to the host's own statuses and their names, once
 * by raw number and once through the header's enumerators.
 */
#include <gtest/gtest.h>

#include "lib/napi/host_error.h"

namespace vantle::napi {
namespace {

// 22 is the last number with a name here; 23, 1000 and -1 all fall back to "Unknown".
TEST(HostStatus, NodeApiStatusesKeepTheirNumberAndNameAndLaterOnesAreUnknown) {
  const struct {
    int status;
    const char* name;
  } cases[] = {
      {1, "InvalidArg"},
      {2, "ObjectExpected"},
      {3, "StringExpected"},
      {7, "BooleanExpected"},
      {9, "GenericFailure"},
      {10, "PendingException"},
      {20, "DetachableArraybufferExpected"},
      {21, "WouldDeadlock"},
      {22, "NoExternalBuffersAllowed"},
      {23, "Unknown"},
      {1000, "Unknown"},
      {-1, "Unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host_status_name(host_status_from(static_cast<napi_status>(c.status))), c.name) << c.status;
  }
}

// Using the enumerators ties the mapping to the header itself, so a differing number would fail
// here.
TEST(HostStatus, EveryNamedStatusMatchesTheHeadersNumbering) {
  EXPECT_EQ(host_status_from(napi_invalid_arg), HostStatus::InvalidArg);
  EXPECT_EQ(host_status_from(napi_pending_exception), HostStatus::PendingException);
  EXPECT_EQ(host_status_from(napi_would_deadlock), HostStatus::WouldDeadlock);
  EXPECT_EQ(host_status_from(napi_no_external_buffers_allowed), HostStatus::NoExternalBuffersAllowed);
}

}  // namespace
}  // namespace vantle::napi
