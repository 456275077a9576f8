// Motion offsets looked up by character type and motion id.
#include "game_test.h"

namespace velra::test {
namespace {

class MotionOffsetTest : public GameTest {
 protected:
  static constexpr uint32_t kOut = 0x83E09000;
  uint32_t look_up(uint32_t type, uint32_t motion) {
    ctx.r3 = type;
    ctx.r4 = motion;
    ctx.r5 = kOut;
    sub_82510600(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(MotionOffsetTest,
       FoundEntryIsWrittenReversedWithANegatedLastAndMissingOneGivesZeroConstant) {
  put_f32(0x823E9434, -7.0f);
  put_u8(0x82C2911C + 3, 0x21);
  const uint32_t last = 0x82BE4348 + 16 * 98;  // the 99th and last entry searched
  put_u32(last, 0x00211234);
  put_f32(last + 4, 1.0f);
  put_f32(last + 8, 2.0f);
  put_f32(last + 12, 3.0f);
  put_u32(last + 16, 0x00215678);  // a 100th entry is never reached
  put_f32(kOut + 12, 9.0f);

  EXPECT_EQ(look_up(3, 0xFFFF1234), 1u);
  EXPECT_EQ(f32(kOut), 3.0f);
  EXPECT_EQ(f32(kOut + 4), 2.0f);
  EXPECT_EQ(f32(kOut + 8), -1.0f);
  EXPECT_EQ(f32(kOut + 12), 9.0f);

  EXPECT_EQ(look_up(3, 0x5678), 0u);
  for (uint32_t lane = 0; lane < 3; ++lane) EXPECT_EQ(f32(kOut + 4 * lane), -7.0f);
  EXPECT_EQ(f32(kOut + 12), 9.0f);
}

}  // namespace
}  // namespace velra::test
