// The roulette's input flag bytes from the slot-0 pad record.
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/roulette_record.h"

namespace velra::test {
namespace {

using game::casino_games::kRouletteInputFlags;

constexpr uint32_t kSlotActive = 0x83426238;
constexpr uint32_t kSlotRecord = 0x83426248;
constexpr uint32_t kCastRecords = 0x834A3508;
constexpr uint32_t kDefaultRecord = 0x839848D8;

class RouletteInputFlagsTest : public GameTest {
 protected:
  std::vector<uint8_t> flags() const { return bytes(kRouletteInputFlags, 12); }
  void both() {
    sub_8244FEB0(ctx, base);
    held_result = guest::r32(ctx.r3);
    sub_8244FDA0(ctx, base);
  }
  uint32_t held_result = 0;
};

TEST_F(RouletteInputFlagsTest, EachByteMirrorsItsBitOfTheBoundRecord) {
  put_u32(kSlotActive, 1);
  put_u32(kSlotRecord, 2);
  const uint32_t record = kCastRecords + 44 * 2;
  // Held 0x20, 0x100 and 0x200; pressed 0x10 and 0x80. Bits outside the six
  // masks (0x1, 0x8, 0x400, 0x10000) never reach the flags.
  put_u32(record + 0, 0x10000 | 0x400 | 0x200 | 0x100 | 0x20 | 0x8);
  put_u32(record + 8, 0x400 | 0x80 | 0x10 | 0x1);
  put_u32(record + 4, 0x3F0);  // the words between are not read
  put_u32(record + 16, 0x3F0);
  put_u32(kDefaultRecord, 0x3F0);
  put_bytes(kRouletteInputFlags + 12, {0xEE});  // the hold counters after the flags
  both();
  EXPECT_EQ(flags(), (std::vector<uint8_t>{0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(held_result, 1u);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(u8(kRouletteInputFlags + 12), 0xEE);
}

TEST_F(RouletteInputFlagsTest, AnInactiveSlotReadsTheDefaultRecord) {
  put_u32(kSlotRecord, 1);
  put_u32(kCastRecords + 44, 0x3F0);
  put_u32(kDefaultRecord, 0x40);
  put_u32(kDefaultRecord + 8, 0x200);
  put_bytes(kRouletteInputFlags, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  both();
  EXPECT_EQ(flags(), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

}  // namespace
}  // namespace velra::test
