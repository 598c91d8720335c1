// The stack guard lets a recursion that knows no depth limit stop before the thread's stack runs out.
#include "lib/util/stack_guard.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace vantle::util {
namespace {

// Recurses with a sizeable frame until the guard says stop; returns the depth reached.
int recurse_until_guarded(int depth) {
  volatile char frame[512];
  frame[0] = 1;
  if (stack_nearly_exhausted()) return depth;
  int reached = recurse_until_guarded(depth + 1);
  return reached + frame[0] - 1;  // reading the frame after the call keeps it a real recursion
}

void* run_on_thread(void* depth) {
  *static_cast<int*>(depth) = recurse_until_guarded(0);
  return nullptr;
}

TEST(StackGuard, StopsDeepRecursionOnASmallStack) {
  for (std::size_t stack_size : {std::size_t{1} << 20, std::size_t{4} << 20}) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, stack_size), 0);
    int depth = -1;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, run_on_thread, &depth), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    // It stopped (rather than overflowing), after using a fair share of the stack.
    EXPECT_GT(depth, static_cast<int>((stack_size - kStackReserve) / 4096)) << stack_size;
  }
}

TEST(StackGuard, ReportsTheRoomLeft) {
  EXPECT_FALSE(stack_nearly_exhausted());
  EXPECT_TRUE(stack_nearly_exhausted(std::size_t{1} << 40));
}

}  // namespace
}  // namespace vantle::util
