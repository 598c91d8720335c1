#include "lib/util/arena.h"

#include <sys/mman.h>

#include <cstdlib>
#include <utility>

namespace vantle::util {
namespace {

constexpr std::size_t kMaxGrownBlockSize = std::size_t{1} << 20;

// Large blocks are mapped from the system directly: the allocator would serve them from its heap once
// its mapping threshold has risen, and the heap keeps freed memory resident, raising the process's peak
// on later calls and on the buffers that follow the tree.
constexpr std::size_t kMappedBlockSize = std::size_t{1} << 20;

void* allocate_block(std::size_t size) {
  if (size < kMappedBlockSize) return std::malloc(size);
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void free_block(void* memory, std::size_t size) {
  if (size < kMappedBlockSize) {
    std::free(memory);
  } else {
    ::munmap(memory, size);
  }
}

// Most arenas hold the tree of one small file and die with the call. Each thread keeps the first block
// of the last arena that died on it, so that the next call finds it warm instead of allocating (and
// faulting in) a fresh one.
constexpr std::size_t kSpareBlockSize = kDefaultFirstBlockSize;

struct SpareBlock {
  void* memory = nullptr;
  ~SpareBlock() { std::free(memory); }
};
thread_local SpareBlock spare_block;

void* take_block(std::size_t size) {
  if (size == kSpareBlockSize && spare_block.memory) return std::exchange(spare_block.memory, nullptr);
  return allocate_block(size);
}

void give_back_block(void* memory, std::size_t size) {
  if (size == kSpareBlockSize && !spare_block.memory) {
    spare_block.memory = memory;
  } else {
    free_block(memory, size);
  }
}
}  // namespace

Arena::Arena(std::size_t first_block_size) : next_block_size_(first_block_size) {}

Arena::~Arena() {
  while (blocks_) {
    Block* previous = blocks_->previous;
    give_back_block(blocks_, blocks_->size);
    blocks_ = previous;
  }
}

void* Arena::allocate_slow(std::size_t size, std::size_t align) {
  std::size_t needed = sizeof(Block) + size + align;
  std::size_t block_size = next_block_size_ > needed ? next_block_size_ : needed;
  // Blocks double up to a cap: beyond it, doubling would leave up to half of the memory reserved unused.
  if (next_block_size_ < kMaxGrownBlockSize) next_block_size_ *= 2;
  void* memory = take_block(block_size);
  if (!memory) throw std::bad_alloc();
  Block* block = static_cast<Block*>(memory);
  block->previous = blocks_;
  block->size = block_size;
  blocks_ = block;
  reserved_ += block_size;
  cursor_ = reinterpret_cast<char*>(block + 1);
  limit_ = static_cast<char*>(memory) + block_size;
  return allocate(size, align);
}

}  // namespace vantle::util
