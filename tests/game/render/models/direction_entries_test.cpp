// Direction entry lookup: the default, the 64-byte and the 16-byte tables
// by selector, and only the low bytes of index and selector count.
#include "chain_records_test.h"

namespace {

class DirectionEntriesTest : public velra::test::ChainRecordsTest {};

TEST_F(DirectionEntriesTest, SelectorPicksTheTableAndEntry) {
  struct Case {
    uint64_t index, selector;
    uint32_t expected;
  } const cases[] = {
      {0, 255, 0x83984030},
      {17, 255, 0x83984030},
      {0, 0, 0x833B5340},
      {0, 31, 0x833B5340 + 1984},
      {2, 5, 0x833B5340 + 64 * (64 + 5)},
      {0, 32, 0x833A0CF0},
      {0, 35, 0x833A0CF0 + 48},
      {0, 36, 0x833A0CF0 + 64},  // the first entry of character 1
      {1, 32, 0x833A0CF0 + 64},
      {3, 34, 0x833A0CF0 + 16 * (12 + 2)},
      {0x105, 3, 0x833B5340 + 64 * (32 * 5 + 3)},  // index 0x105 counts as 5
      {0x105, 33, 0x833A0CF0 + 16 * (4 * 5 + 1)},
      {0xFFFFFF05, 0x1FF, 0x83984030},  // selector 0x1FF counts as 255
      {5, 0x120, 0x833A0CF0 + 16 * 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(direction_entry(c.index, c.selector), c.expected) << c.index << " / " << c.selector;
  }
}

}  // namespace
