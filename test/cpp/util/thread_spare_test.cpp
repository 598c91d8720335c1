#include "lib/util/thread_spare.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vantle::util {
namespace {

struct Owner {};
using Ints = std::vector<int>;

// Every user starts empty, users alive at once (nested calls) never share storage, and a vector grown past
// the cap is not kept for the next one.
TEST(ThreadSpare, UsersStartEmptyAndNeverShareStorage) {
  {
    Ints first = take_thread_spare<Owner, Ints>();
    first.assign(100, 1);
    give_back_thread_spare<Owner>(std::move(first));
  }
  Ints outer = take_thread_spare<Owner, Ints>();
  EXPECT_TRUE(outer.empty());
  EXPECT_GE(outer.capacity(), 100u) << "the storage of the last user is kept";
  outer.assign(50, 2);
  Ints inner = take_thread_spare<Owner, Ints>();
  EXPECT_TRUE(inner.empty());
  inner.assign(50, 3);
  EXPECT_NE(inner.data(), outer.data());
  give_back_thread_spare<Owner>(std::move(inner));
  for (int value : outer) ASSERT_EQ(value, 2);
  give_back_thread_spare<Owner>(std::move(outer));

  Ints huge = take_thread_spare<Owner, Ints>();
  huge.assign(kMaxKeptSpareItems + 1, 4);
  give_back_thread_spare<Owner>(std::move(huge));
  Ints after = take_thread_spare<Owner, Ints>();
  EXPECT_LE(after.capacity(), kMaxKeptSpareItems);
}

TEST(ThreadSpare, EachThreadHasItsOwn) {
  Ints here = take_thread_spare<Owner, Ints>();
  here.assign(10, 5);
  give_back_thread_spare<Owner>(std::move(here));
  std::thread([] {
    Ints there = take_thread_spare<Owner, Ints>();
    EXPECT_EQ(there.capacity(), 0u);
  }).join();
}

}  // namespace
}  // namespace vantle::util
