#include "view/NumberSet.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace holdline::test {
namespace {

TEST(NumberSetTest, HoldsEachNumberOnceThroughGrowingAndClearing) {
  NumberSet set;
  EXPECT_FALSE(set.Contains(7));
  // Numbers that differ only high up, as packed cells do, across several growths of the table.
  for (uint64_t i = 1; i <= 3000; ++i) EXPECT_TRUE(set.Insert(i << 40 | 5)) << i;
  EXPECT_EQ(set.size(), 3000u);
  for (uint64_t i = 1; i <= 3000; ++i) {
    EXPECT_FALSE(set.Insert(i << 40 | 5)) << i;
    EXPECT_TRUE(set.Contains(i << 40 | 5)) << i;
  }
  EXPECT_FALSE(set.Contains(3001ull << 40 | 5));
  set.Clear();
  EXPECT_EQ(set.size(), 0u);
  EXPECT_FALSE(set.Contains(1ull << 40 | 5));
  EXPECT_TRUE(set.Insert(1ull << 40 | 5));
}

}  // namespace
}  // namespace holdline::test
