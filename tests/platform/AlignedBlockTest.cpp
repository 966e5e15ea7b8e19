// Over-aligned memory from plain blocks: every alignment the distance byte can keep, on sizes
// around a line, each block filled to its last byte (the sanitizer builds see any overrun) and
// freed while others are still held, so a wrong distance frees the wrong address. A behaviour
// aligned to a line takes the same way in and out.
#include "platform/AlignedBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Behaviour.h"

namespace holdline {
namespace {

TEST(AlignedBlockTest, EveryAlignmentAndSizeLandsAlignedAndFreesItsOwnBlock) {
  std::vector<void*> held;
  for (std::size_t align = 1; align <= 128; align *= 2) {
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{900}}) {
      void* p = AlignedBlock::Allocate(size, align);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << "align " << align << " size " << size;
      std::memset(p, 0xA5, size);
      held.push_back(p);
    }
  }
  for (void* p : held) AlignedBlock::Free(p);
  AlignedBlock::Free(nullptr);
}

struct alignas(64) LineBehaviour : BehaviourOf<LineBehaviour> {
  char fields[100] = {};
};

TEST(AlignedBlockTest, AnOverAlignedBehaviourStartsOnItsLineAndIsFreedThroughItsBase) {
  std::vector<std::unique_ptr<Behaviour>> held;
  for (int i = 0; i < 16; ++i) {
    held.push_back(std::make_unique<LineBehaviour>());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(held.back().get()) % 64, 0u);
  }
  held.push_back(held.front()->Clone());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(held.back().get()) % 64, 0u);
  held.clear();  // each through the base's deleting destructor
}

}  // namespace
}  // namespace holdline
