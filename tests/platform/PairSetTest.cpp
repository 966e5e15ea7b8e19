// The flat pair set against std::set through random inserts and erases, on few distinct homes so
// that runs collide, wrap around the table's end and are shifted back on erase.
#include "platform/PairSet.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/Random.h"

namespace holdline {
namespace {

TEST(PairSetTest, AnswersAsAnOrderedSetThroughRandomInsertsAndErases) {
  Random rng(0x9a15'e7u);
  PairSet flat;
  std::set<PairSet::Key> plain;
  for (int step = 0; step < 200000; ++step) {
    // Up to 300 keys at a time: the table grows, and each key's place is contested.
    const PairSet::Key key{static_cast<uint64_t>(rng.Range(1, 40)), static_cast<uint64_t>(rng.Range(1, 20))};
    if (rng.Range(0, 2) == 0) {
      flat.Insert(key);
      plain.insert(key);
    } else {
      flat.Erase(key);
      plain.erase(key);
    }
    ASSERT_EQ(flat.size(), plain.size()) << "step " << step;
    const PairSet::Key probe{static_cast<uint64_t>(rng.Range(1, 40)),
                             static_cast<uint64_t>(rng.Range(1, 20))};
    ASSERT_EQ(flat.Contains(probe), plain.count(probe) == 1) << "step " << step;
  }
  for (const PairSet::Key& key : plain) EXPECT_TRUE(flat.Contains(key));
}

}  // namespace
}  // namespace holdline
