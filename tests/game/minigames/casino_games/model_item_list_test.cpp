// The 3D item list: appending placed card models, the full list and the
// fallback model of an unknown suit.
#include <array>
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/model_item_list.h"

namespace velra::test {
namespace {

using game::casino::kCardItemList;

// The tests fill a model table, append placed cards to the item list and read the guest memory
// back. The table holds 4 sets of 4 suits of 14 ranks, one word each, so a suit spans 56 bytes and
// a set 224.
constexpr uint32_t kModelTable = 0x8228ADD8;
// The count word follows 256 items of 80 bytes, 256 x 80 = 20480.
constexpr uint32_t kCount = kCardItemList + 20480;
constexpr uint32_t kItemFloat = 0x823E9434;

// A model word no other (set, suit, rank) has.
uint32_t model_word(uint32_t set, uint32_t suit, uint32_t rank) {
  // Each index has its own byte, so a wrong word shows which index went astray: set 2, suit 1,
  // rank 5 gives 0x4D020105.
  return 0x4D000000u | set << 16 | suit << 8 | rank;
}

class ItemListTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t set = 0; set < 4; ++set)
      for (uint32_t suit = 0; suit < 4; ++suit)
        for (uint32_t rank = 0; rank < 14; ++rank)
          put_u32(kModelTable + 224 * set + 56 * suit + 4 * rank, model_word(set, suit, rank));
    put_u32(kItemFloat, 0x7F800001u);  // a signalling NaN: copied as it stands
    for (uint32_t i = 0; i < 64; ++i) matrix[i] = static_cast<uint8_t>(0xA0 + i);
  }
  // Calls the append as a card routine does: rows 0 and 1 of the matrix in
  // r7..r10, rows 2 and 3 at the caller's r1 + 80.
  uint64_t append(int32_t suit, int32_t rank, uint32_t set, double fade) {
    const uint32_t sp = guest::r32(ctx.r1);
    uint64_t* regs[4] = {&ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    for (uint32_t i = 0; i < 4; ++i) {
      uint64_t word = 0;
      // The first byte ends up highest, as a big-endian load would leave it: r7 becomes
      // 0xA0A1A2A3A4A5A6A7.
      for (uint32_t b = 0; b < 8; ++b) word = word << 8 | matrix[8 * i + b];
      *regs[i] = word;
    }
    put_bytes(sp + 80, matrix.data() + 32, 32);
    ctx.r3 = kCardItemList;
    ctx.r4 = guest::sign_extend(suit);
    ctx.r5 = guest::sign_extend(rank);
    ctx.r6 = set;
    ctx.f1 = fade;
    sub_82440BE8(ctx, base);
    return ctx.r3;
  }
  // For k = -1 the unsigned product wraps, giving the address 80 bytes before the list.
  uint32_t item(int32_t k) const { return kCardItemList + 80 * static_cast<uint32_t>(k); }

  std::array<uint8_t, 64> matrix{};
};

TEST_F(ItemListTest, AppendFillsTheNextItem) {
  put_u32(kCount, 3);
  // The append writes the first 76 bytes of an item; this mark shows that its last word is left
  // alone.
  put_u32(item(3) + 76, 0xDEADBEEF);
  EXPECT_EQ(append(1, 5, 2, 1.0 / 3.0), 1u);
  EXPECT_EQ(u32(kCount), 4u);
  EXPECT_EQ(bytes(item(3), 64), std::vector<uint8_t>(matrix.begin(), matrix.end()));
  EXPECT_EQ(u32(item(3) + 64), model_word(2, 1, 5));
  EXPECT_EQ(u32(item(3) + 68), 0x7F800001u);
  EXPECT_EQ(f32(item(3) + 72), static_cast<float>(1.0 / 3.0));
  EXPECT_EQ(u32(item(3) + 76), 0xDEADBEEFu);
  EXPECT_EQ(u32(item(2) + 64), 0u);
}

TEST_F(ItemListTest, TheLastItemFitsAndTheNextIsDropped) {
  put_u32(kCount, 255);
  EXPECT_EQ(append(2, 9, 1, 0.5), 1u);
  EXPECT_EQ(u32(kCount), 256u);
  EXPECT_EQ(u32(item(255) + 64), model_word(1, 2, 9));
  EXPECT_EQ(bytes(item(255), 64), std::vector<uint8_t>(matrix.begin(), matrix.end()));

  // The snapshot covers the items, the count word and 16 bytes beyond. The new matrix fill makes a
  // stray matrix write visible, since the old bytes could hide it.
  const std::vector<uint8_t> before = bytes(kCardItemList, 20484 + 16);
  matrix.fill(0x11);
  EXPECT_EQ(append(0, 1, 3, 0.25), 0u);
  EXPECT_EQ(bytes(kCardItemList, 20484 + 16), before);
}

TEST_F(ItemListTest, ACountBelowZeroWritesNothing) {
  put_u32(kCount, 0xFFFFFFFFu);
  put_u32(item(-1) + 64, 0x12345678);
  EXPECT_EQ(append(0, 1, 0, 1.0), 0u);
  EXPECT_EQ(u32(kCount), 0xFFFFFFFFu);
  EXPECT_EQ(u32(item(-1) + 64), 0x12345678u);
}

TEST_F(ItemListTest, SuitsOutsideTheTableDrawSuitThreeRankZeroOfTheSet) {
  struct Case {
    int32_t suit, rank;
    uint32_t want_suit, want_rank;
  };
  // A rank outside 0 to 13 falls back as well. Plain indexing would take suit 1, rank -1 to byte
  // 56 - 4 = 52, which is suit 0, rank 13.
  const Case cases[] = {
      {0x20, 7, 3, 0}, {-1, 7, 3, 0},  {4, 7, 3, 0},  {0x43, 7, 3, 0},
      {3, 7, 3, 7},    {0, 13, 0, 13}, {2, 14, 3, 0}, {1, -1, 3, 0},
  };
  for (const Case& c : cases) {
    // Restarting the count puts each case in item 0.
    put_u32(kCount, 0);
    EXPECT_EQ(append(c.suit, c.rank, 2, 1.0), 1u);
    EXPECT_EQ(u32(item(0) + 64), model_word(2, c.want_suit, c.want_rank))
        << "suit " << c.suit << " rank " << c.rank;
  }
}

}  // namespace
}  // namespace velra::test
