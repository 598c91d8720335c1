#include "lib/util/arena.h"

#include <cstdlib>

namespace vantle::util {
namespace {
constexpr std::size_t kMaxGrownBlockSize = std::size_t{1} << 20;
}  // namespace

Arena::Arena(std::size_t first_block_size) : next_block_size_(first_block_size) {}

Arena::~Arena() {
  while (blocks_) {
    Block* previous = blocks_->previous;
    std::free(blocks_);
    blocks_ = previous;
  }
}

void* Arena::allocate_slow(std::size_t size, std::size_t align) {
  std::size_t needed = sizeof(Block) + size + align;
  std::size_t block_size = next_block_size_ > needed ? next_block_size_ : needed;
  // Blocks double up to a cap: beyond it, doubling would leave up to half of the memory reserved unused.
  if (next_block_size_ < kMaxGrownBlockSize) next_block_size_ *= 2;
  void* memory = std::malloc(block_size);
  if (!memory) throw std::bad_alloc();
  Block* block = static_cast<Block*>(memory);
  block->previous = blocks_;
  blocks_ = block;
  reserved_ += block_size;
  cursor_ = reinterpret_cast<char*>(block + 1);
  limit_ = static_cast<char*>(memory) + block_size;
  return allocate(size, align);
}

}  // namespace vantle::util
