// The fixed-capacity inline array: appends stop at the capacity, erases move
// the tail down in order, clears only lower the count, and a count word above
// the capacity never lets an operation leave the storage.
#include <cstdint>
#include <vector>

#include "game_test.h"
#include "online/network/fixed_array.h"

namespace velra::test {
namespace {

using game::online::FixedArray;
using Ids = FixedArray<guest::be<uint64_t>, 3>;
static_assert(sizeof(Ids) == 28);

struct Pair {
  guest::be<uint32_t> a;
  uint8_t b;
};
using Pairs = FixedArray<Pair, 5>;
static_assert(sizeof(Pairs) == 29);

constexpr uint32_t kArray = 0x83E40000;

class FixedArrayTest : public GameTest {
 protected:
  Ids& ids() { return guest::at<Ids>(base, kArray); }
  std::vector<uint64_t> values() {
    std::vector<uint64_t> out;
    for (const auto& v : ids()) out.push_back(v);
    return out;
  }
  void put_ids(std::vector<uint64_t> v) {
    for (uint32_t i = 0; i < v.size(); ++i) put_u64(kArray + 8 * i, v[i]);
    put_u32(kArray + 24, static_cast<uint32_t>(v.size()));
  }
};

TEST_F(FixedArrayTest, AppendFillsInOrderAndAFullArrayKeepsItsElements) {
  put_u32(kArray + 28, 0xA5A5A5A5);  // the owner's field right after the count
  EXPECT_TRUE(ids().append(11));
  EXPECT_TRUE(ids().append(22));
  EXPECT_TRUE(ids().append(33));
  EXPECT_FALSE(ids().append(44));
  EXPECT_EQ(values(), (std::vector<uint64_t>{11, 22, 33}));
  EXPECT_EQ(u32(kArray + 24), 3u) << "the count word is big-endian right after the storage";
  EXPECT_EQ(u32(kArray + 28), 0xA5A5A5A5u);
}

TEST_F(FixedArrayTest, EraseShiftsTheLaterElementsDownInOrder) {
  struct Case {
    std::vector<uint64_t> before;
    uint32_t first, last;
    std::vector<uint64_t> after;
    uint64_t slot2_after;  // storage past the new count keeps the old tail
  };
  const Case cases[] = {
      {{11, 22, 33}, 0, 1, {22, 33}, 33},      // the head: the others move up
      {{11, 22, 33}, 1, 2, {11, 33}, 33},      // the middle
      {{11, 22, 33}, 2, 3, {11, 22}, 33},      // the last: nothing moves, the count drops
      {{11, 22, 33}, 0, 2, {33}, 33},          // a range
      {{11, 22, 33}, 1, 4, {11, 22, 33}, 33},  // past the count: refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " " + std::to_string(c.first));
    put_ids(c.before);
    ids().erase(c.first, c.last);
    EXPECT_EQ(values(), c.after);
    EXPECT_EQ(u64(kArray + 16), c.slot2_after);
  }
  // Records with an odd size move whole.
  auto& pairs = guest::at<Pairs>(base, 0x83E41000);
  for (uint32_t i = 0; i < 4; ++i) pairs.append(Pair{0x100u + i, static_cast<uint8_t>(i)});
  pairs.erase(1);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[1].a.get(), 0x102u);
  EXPECT_EQ(pairs[2].b, 3);
}

TEST_F(FixedArrayTest, ClearLowersOnlyTheCountAndLeavesAnEmptyArrayAlone) {
  put_ids({11, 22});
  ids().clear();
  EXPECT_EQ(u32(kArray + 24), 0u);
  EXPECT_EQ(u64(kArray), 11u) << "a clear moves nothing";

  // The stand-alone clear of the three-id list: r3 = storage, count at +24.
  put_ids({5, 6, 7});
  ctx.r3 = kArray;
  sub_8252C428(ctx, base);
  EXPECT_EQ(u32(kArray + 24), 0u);
  EXPECT_EQ(u64(kArray + 8), 6u);
  put_u32(kArray + 24, 0);
  put_u32(kArray + 28, 0x77);
  ctx.r3 = kArray;
  sub_8252C428(ctx, base);
  EXPECT_EQ(u32(kArray + 24), 0u);
  EXPECT_EQ(u32(kArray + 28), 0x77u);
}

TEST_F(FixedArrayTest, ACountAboveTheCapacityIsReadAsTheCapacity) {
  put_ids({11, 22, 33});
  put_u32(kArray + 24, 0x40000000);
  put_u64(kArray + 28, 0xDEAD);  // past the storage: never an element
  EXPECT_EQ(values(), (std::vector<uint64_t>{11, 22, 33}));
  EXPECT_FALSE(ids().append(44));
  ids().erase(0);
  EXPECT_EQ(values(), (std::vector<uint64_t>{22, 33}));
  EXPECT_EQ(u64(kArray + 28), 0xDEADu) << "nothing beyond slot 2 was moved in";
  put_u32(kArray + 24, 0xFFFFFFFF);
  ctx.r3 = kArray;
  sub_8252C428(ctx, base);
  EXPECT_EQ(u32(kArray + 24), 0u);
}

}  // namespace
}  // namespace velra::test
