#include "lib/util/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace vantle::util {
namespace {

struct Allocation {
  unsigned char* data;
  std::size_t size;
  unsigned char fill;
};

// Allocations of every size class: inside the first block, larger than a block, and large enough for
// blocks that come straight from the system. Each keeps its bytes and alignment while later ones are made.
TEST(Arena, AllocationsOfEverySizeKeepTheirBytes) {
  const std::size_t sizes[] = {1, 24, 4096, 70 * 1024, 1 << 20, (1 << 20) + 1, 3 << 20, 40, 9 << 20, 8};
  const std::size_t alignments[] = {1, 8, 16, 64};
  Arena arena;
  std::vector<Allocation> made;
  unsigned char fill = 1;
  for (std::size_t size : sizes) {
    for (std::size_t align : alignments) {
      auto* data = static_cast<unsigned char*>(arena.allocate(size, align));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(data) % align, 0u) << size << " aligned to " << align;
      std::memset(data, fill, size);
      made.push_back({data, size, fill++});
    }
  }
  for (const Allocation& allocation : made) {
    for (std::size_t i = 0; i < allocation.size; i += 4093) ASSERT_EQ(allocation.data[i], allocation.fill);
    ASSERT_EQ(allocation.data[allocation.size - 1], allocation.fill);
  }
  EXPECT_GE(arena.bytes_reserved(), 4 * ((9u << 20) + (3u << 20) + (2u << 20)));
}

// Many small allocations fill block after block, past the size where blocks stop growing.
TEST(Arena, ManySmallAllocationsAcrossBlocks) {
  Arena arena(256);
  std::vector<std::uint64_t*> made;
  for (std::uint64_t i = 0; i < 400000; ++i) made.push_back(arena.make<std::uint64_t>(i * 7));
  for (std::uint64_t i = 0; i < made.size(); ++i) ASSERT_EQ(*made[i], i * 7);
}

// Arenas that live at once, on one thread and on several, never share a block, however arenas before
// them ended; each one's bytes stay its own.
TEST(Arena, OverlappingArenasKeepTheirOwnBytes) {
  auto fill_and_check = [](unsigned char seed) {
    {
      Arena warm_up;
      std::memset(warm_up.allocate(1000, 8), 0xEE, 1000);
    }
    Arena outer;
    auto* a = static_cast<unsigned char*>(outer.allocate(30000, 8));
    std::memset(a, seed, 30000);
    {
      Arena inner;
      auto* b = static_cast<unsigned char*>(inner.allocate(30000, 8));
      std::memset(b, seed + 1, 30000);
      Arena sibling;
      std::memset(sibling.allocate(30000, 8), seed + 2, 30000);
      for (std::size_t i = 0; i < 30000; ++i) ASSERT_EQ(b[i], seed + 1);
    }
    Arena after;
    std::memset(after.allocate(30000, 8), seed + 3, 30000);
    for (std::size_t i = 0; i < 30000; ++i) ASSERT_EQ(a[i], seed);
  };
  std::vector<std::thread> threads;
  for (unsigned char t = 0; t < 4; ++t) threads.emplace_back([&, t] { fill_and_check(t * 10); });
  fill_and_check(100);
  for (std::thread& t : threads) t.join();
}

}  // namespace
}  // namespace vantle::util
