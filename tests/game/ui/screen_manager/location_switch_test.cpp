// Tests of the location switching of the vacation screens: a switch applies a
// location held by an entry at once or posts a load into the other entry,
// the apply step obeys the entry's switch flag, and the online location
// change picks the scene reset or refresh.
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

constexpr uint32_t kState = 0x834BC960;
constexpr uint32_t kShownSlot = 0x833B745F;
constexpr uint32_t kChanged = 0x833B8514;
constexpr uint32_t kAfterApply = 0x826B6AB8;
constexpr uint32_t kLocationSlots = 0x8394743C;

class LocationSwitchTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x839BC0F0 + 928, 0x83E00000);  // the timeline player's track slots
    put_u32(0x839BC0F0 + 968, 0xFFFFFFFFu);
    put_u8(0x833B4C68, 1);  // keep the scene registry
    put_bytes(kState + 5, {0, 255, 9, 255, 0, 0, 0});
    hold(-1, 0);
    fake(kAfterApply, [this](PPCContext& c, uint8_t*) {
      after.push_back(guest::r32(c.r3) * 10 + guest::r32(c.r4));
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  uint32_t switch_to(uint8_t code, int8_t slot) {
    ctx.r3 = code;
    ctx.r4 = guest::sign_extend(slot);
    sub_8259B8E8(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t no_request() {
    sub_8259C0E0(ctx, base);
    return guest::r32(ctx.r3);
  }

  // Location slot `slot` (-1: none) idle with `location` loaded, the other idle and empty.
  void hold(int32_t slot, uint8_t location) {
    for (int32_t s = 0; s < 2; ++s) {
      const uint8_t held = s == slot ? location : 0xFF;
      put_bytes(kLocationSlots + 16 * static_cast<uint32_t>(s), {0xFF, 0, held, held});
    }
  }
  std::vector<uint32_t> after;
};

TEST_F(LocationSwitchTest, ALocationHeldByAnEntryIsAppliedAtOnce) {
  hold(1, 12);
  EXPECT_EQ(switch_to(12, -1), 0u);
  EXPECT_EQ(u32(kState + 12), kAfterApply);
  EXPECT_EQ(u8(kState + 5), 1u);
  EXPECT_EQ(u8(kState + 7), 12u);
  EXPECT_EQ(u8(kShownSlot), 1u);
  EXPECT_EQ(u8(kChanged), 1u);
  EXPECT_EQ(u32(0x82E2DD28), 1u);
  EXPECT_EQ(u32(0x82E2DDC8), 0x82E2DD94u);  // the location's texture header
  EXPECT_EQ(after, (std::vector<uint32_t>{121}));
  EXPECT_EQ(no_request(), 1u);

  // Again with "keep current": only the change flag is raised.
  put_u8(kState + 11, 1);
  put_u8(kChanged, 0);
  put_u32(0x82E2DD28, 0);
  EXPECT_EQ(switch_to(12, 1), 0u);
  EXPECT_EQ(u8(kChanged), 1u);
  EXPECT_EQ(u32(0x82E2DD28), 0u);
  EXPECT_EQ(after.size(), 1u);
}

TEST_F(LocationSwitchTest, AMissingLocationIsRequestedIntoTheOtherEntry) {
  put_u8(0x833B851B, 1);  // requests move the shown entry
  EXPECT_EQ(switch_to(20, -1), 1u);
  EXPECT_EQ(u8(kState + 8), 20u);
  EXPECT_EQ(u8(kState + 6), 1u);
  EXPECT_EQ(u8(kState + 10), 1u);
  EXPECT_EQ(u8(kShownSlot), 1u);
  EXPECT_EQ(u8(kState + 7), 9u);  // nothing applied yet
  EXPECT_EQ(no_request(), 0u);

  // A given entry that does not hold it loads too; the plain request clears
  // the entry's switch flag.
  EXPECT_EQ(switch_to(21, 0), 1u);
  EXPECT_EQ(u8(kState + 9), 1u);
  ctx.r3 = 22;
  ctx.r4 = 0;
  sub_8259BA60(ctx, base);
  EXPECT_EQ(u8(kState + 9), 0u);
  EXPECT_EQ(u8(kState + 8), 22u);
  ctx.r3 = 23;
  ctx.r4 = 5;  // no such entry: entry 0
  sub_8259BA60(ctx, base);
  EXPECT_EQ(u8(kState + 6), 0u);
  EXPECT_EQ(u32(kState + 12), kAfterApply);
}

TEST_F(LocationSwitchTest, ApplyWithoutTheSwitchFlagOnlyClearsTheRequest) {
  put_u8(kState + 6, 1);
  put_u8(kState + 8, 30);
  ctx.r3 = 30;
  ctx.r4 = 1;
  sub_8259BAF0(ctx, base);
  EXPECT_EQ(u8(kState + 6), 255u);
  EXPECT_EQ(u8(kState + 8), 255u);
  EXPECT_EQ(u8(kState + 7), 9u);
  EXPECT_EQ(u8(kChanged), 0u);
  EXPECT_TRUE(after.empty());
}

TEST_F(LocationSwitchTest, OnlineLocationChangeResetsTheShownEntryOrRefreshesAnother) {
  struct Case {
    int32_t record;
    uint32_t result, reset, refresh;
  };
  put_u8(kShownSlot, 1);
  put_u8(0x8397579C, 40);                // the online block's location code
  put_u16(0x82B20F70 + 4 * 40, 0xFFFF);  // location 40 has no group 5 sound bank
  for (const Case& c : {Case{-1, 0, 0, 0}, Case{1, 1, 1, 0}, Case{0, 1, 0, 1}}) {
    SCOPED_TRACE(c.record);
    put_u32(0x82E2DD28, 0);
    put_u32(0x82E2DD2C, 0);
    put_u8(0x8397579D, 7);
    hold(c.record, 40);  // the idle slot holding the location; it needs no sound bank
    sub_8259C010(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    EXPECT_EQ(u32(0x82E2DD28), c.reset);
    EXPECT_EQ(u32(0x82E2DD2C), c.refresh);
    if (c.result) {
      EXPECT_EQ(u8(0x8397579D), static_cast<uint32_t>(c.record));
      EXPECT_EQ(u32(0x82E2DDD4), static_cast<uint32_t>(c.record));
    } else {
      EXPECT_EQ(u8(0x8397579D), 7u);
    }
  }
}

}  // namespace
}  // namespace velra::test
