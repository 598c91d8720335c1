#include "lib/util/stack_guard.h"

#include <pthread.h>

#include <cstdint>

namespace vantle::util {
namespace {

// The lowest address of the calling thread's stack (stacks grow down on every platform we build for);
// 0 when the system cannot tell, which disables the check.
std::uintptr_t stack_low_end() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* address = nullptr;
  std::size_t size = 0;
  int status = pthread_attr_getstack(&attr, &address, &size);
  pthread_attr_destroy(&attr);
  return status == 0 ? reinterpret_cast<std::uintptr_t>(address) : 0;
}

}  // namespace

bool stack_nearly_exhausted(std::size_t reserve) {
  static thread_local const std::uintptr_t low_end = stack_low_end();
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return low_end != 0 && here - low_end < reserve;
}

}  // namespace vantle::util
