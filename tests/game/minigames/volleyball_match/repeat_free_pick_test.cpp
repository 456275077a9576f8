// The repeat-free pick shared by the intro lines, reactions and idle and
// serve-ready motions, over marks in guest memory.
#include "player_routines_fixture.h"

namespace velra::test {
namespace {

using game::volleyball::pick_repeat_free;
using game::volleyball::PickMarks;

class RepeatFreePickTest : public PlayerRoutinesTest {
 protected:
  static constexpr uint32_t kMarks = 0x83952C30 + 45;
  uint32_t take(uint32_t n, PickMarks rule) { return pick_repeat_free(ctx, base, kMarks, n, rule); }
};

TEST_F(RepeatFreePickTest, OrderNumbersCycleWithoutRepeatingTheLastEntry) {
  // Random starts 5, 5 (taken: the walk wraps to 0), 1, 3, 1 (taken: on to 2), 4.
  draws({5, 11, 2000000005, 3, 1, 4});
  std::vector<uint32_t> picks;
  for (int t = 0; t < 6; ++t) picks.push_back(take(6, PickMarks::kOrder));
  EXPECT_EQ(picks, (std::vector<uint32_t>{5, 0, 1, 3, 2, 4}));
  EXPECT_EQ(bytes(kMarks, 7), (std::vector<uint8_t>{2, 3, 5, 4, 6, 1, 0}));
  // All six used: the seventh starts at entry 4, the one used last, so it
  // takes entry 5 and a new cycle begins.
  draws({4});
  EXPECT_EQ(take(6, PickMarks::kOrder), 5u);
  EXPECT_EQ(bytes(kMarks, 7), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 0}));
  // A full cycle whose start is not the last entry keeps its start.
  put_bytes(kMarks, {3, 1, 2});
  draws({7});
  EXPECT_EQ(take(3, PickMarks::kOrder), 1u);
  EXPECT_EQ(bytes(kMarks, 3), (std::vector<uint8_t>{0, 1, 0}));
}

TEST_F(RepeatFreePickTest, OnceMarksAndUnmarkedPicks) {
  // Marks of 1; a full list clears and takes the random start even if it was
  // the entry taken last.
  put_bytes(kMarks, {0, 1, 1});
  draws({1, 2});
  EXPECT_EQ(take(3, PickMarks::kOnce), 0u);
  EXPECT_EQ(bytes(kMarks, 3), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(take(3, PickMarks::kOnce), 2u);
  EXPECT_EQ(bytes(kMarks, 3), (std::vector<uint8_t>{0, 0, 1}));
  // Unmarked picks walk past marks set elsewhere and write none.
  put_bytes(kMarks, {0, 4, 4});
  draws({1, 9});
  EXPECT_EQ(take(3, PickMarks::kNone), 0u);
  EXPECT_EQ(bytes(kMarks, 3), (std::vector<uint8_t>{0, 4, 4}));
  put_bytes(kMarks, {4, 4, 4});
  EXPECT_EQ(take(3, PickMarks::kNone), 0u);
  EXPECT_EQ(bytes(kMarks, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(draws_taken(), 2u);
}

}  // namespace
}  // namespace velra::test
