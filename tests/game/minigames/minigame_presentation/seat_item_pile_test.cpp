// The seats' item piles: a throw's landing sound by kind and size, the items
// joining the pile once the chip drop has landed (as far as it has room), and
// the pile's draw with its fade and the seat flag that hides it.
#include "game_test.h"
#include "minigames/casino_games/chip_drop.h"
#include "minigames/minigame_presentation/object_item_list.h"
#include "minigames/minigame_presentation/seat_item_pile.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

namespace mp = game::minigame_presentation;
namespace cg = game::casino_games;

constexpr uint32_t kPlayer = 0x83E00000;
constexpr uint32_t kSounds = 0x83983FB0;
constexpr uint32_t kSeat = 1;

class SeatItemPileTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    ctx.r3 = 0x83DC6870;
    ctx.r4 = 4242;
    sub_824707C0(ctx, base);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82064494, 0.0625f);
    put_f32(0x82289970, 0.5f);
    put_u32(kPlayer + 168, 6);
    put_u32(kPlayer + 164, 0);
  }
  mp::SeatItemList& pile() {
    return guest::at<mp::SeatItemList>(base, mp::kSeatItemLists + 4816 * kSeat);
  }
  cg::ChipDrop& drop() { return guest::at<cg::ChipDrop>(base, 0x83A920E0 + 8480 + 1680 * kSeat); }
  uint32_t record() const { return mp::kSeatThrowRecords + 528 * kSeat; }
  void frame(bool kind8) {
    put_u32(mp::kObjectItemList + 96000, 0);
    ctx.r3 = kPlayer;
    ctx.r4 = kSeat;
    ctx.r5 = kind8 ? 1 : 0;
    sub_8246D9B8(ctx, base);
  }
  // Brings every chip of the drop to rest.
  void land() {
    drop().column_landed = 1;
    for (auto& piece : drop().pieces) piece.finished = 1;
  }
  int32_t drawn() { return static_cast<int32_t>(u32(mp::kObjectItemList + 96000)); }
  uint32_t sound_count(uint32_t slot) { return u32(kSounds + 8 * slot); }
  uint32_t sound_index(uint32_t slot) { return u32(kSounds + 8 * slot + 4); }
};

TEST_F(SeatItemPileTest, ThreeItemsOntoNinetyNineAddOneEntry) {
  pile().count = 99;
  put_u32(kPlayer + 180, 99);
  put_u32(kPlayer + 184, 3);
  frame(false);
  EXPECT_EQ(u8(record() + 4), 0);
  EXPECT_EQ(drop().count.get(), 3u);
  EXPECT_EQ(drop().id.get(), 6u);
  // The target rises by q per item already on the table.
  land();
  frame(false);
  EXPECT_EQ(u8(record() + 4), 1);
  EXPECT_EQ(pile().count.get(), 100u);
  EXPECT_EQ(pile().items[99].model.get(), 6u);
  EXPECT_EQ(u32(kPlayer + 180), 102u);
  EXPECT_EQ(u32(kPlayer + 184), 0u);
  EXPECT_EQ(drop().id.get(), 254u);  // reset
  // Three single chips: no column landing, so the late sound of kind 7.
  EXPECT_EQ(sound_count(8), 1u);
  EXPECT_EQ(sound_index(8), kSeat);
  EXPECT_EQ(drawn(), 100);
}

TEST_F(SeatItemPileTest, LandingSoundByKindAndSize) {
  const struct {
    uint32_t pending;
    bool kind8;
    uint32_t slot, index;
  } cases[] = {
      {25, false, 9, kSeat}, {25, true, 11, 2}, {19, false, 8, kSeat}, {40, false, 10, kSeat}};
  for (const auto& c : cases) {
    for (uint32_t off = 0; off < 528; ++off) put_u8(record() + off, 0);
    for (uint32_t slot = 0; slot < 14; ++slot) put_u32(kSounds + 8 * slot, 0);
    pile().count = 0;
    put_u32(kPlayer + 180, 0);
    put_u32(kPlayer + 184, c.pending);
    frame(c.kind8);
    land();
    frame(c.kind8);
    frame(c.kind8);
    for (uint32_t slot = 8; slot < 12; ++slot)
      EXPECT_EQ(sound_count(slot), slot == c.slot ? 1u : 0u) << c.pending << " " << slot;
    EXPECT_EQ(sound_index(c.slot), c.index);
    EXPECT_EQ(pile().count.get(), c.pending);
  }
}

TEST_F(SeatItemPileTest, NothingPendingIsDoneAtOnce) {
  put_u32(kPlayer + 184, 0);
  pile().count = 4;
  frame(false);
  EXPECT_EQ(u8(record() + 4), 1);
  EXPECT_EQ(u32(record()), 0u);
  EXPECT_EQ(drawn(), 0);  // not even the pile
}

TEST_F(SeatItemPileTest, PileFadesWithTheViewAndHidesBehindTheSeatFlag) {
  pile().count = 3;
  put_u32(0x83A920E4, 10);
  ctx.r3 = kPlayer;
  ctx.r4 = kSeat;
  sub_8246D8D0(ctx, base);
  ASSERT_EQ(drawn(), 3);
  EXPECT_FLOAT_EQ(f32(mp::kObjectItemList + 96 * 2 + 80), 1.0f - 10 * 0.0625f);

  put_u8(0x83358510 + kSeat, 1);
  put_u32(kPlayer + 184, 2);
  frame(false);
  land();
  frame(false);
  EXPECT_EQ(pile().count.get(), 5u);  // the throw still moves the items
  EXPECT_EQ(drawn(), 0);
  put_u32(kPlayer + 164, 1);  // the close view draws it all the same
  put_u32(mp::kObjectItemList + 96000, 0);
  ctx.r3 = kPlayer;
  ctx.r4 = kSeat;
  sub_8246D8D0(ctx, base);
  EXPECT_EQ(drawn(), 5);
}

}  // namespace
}  // namespace velra::test
