// Packing a pose into the replay's 16-bit form and unpacking it again.
#include <algorithm>
#include <iterator>
#include <limits>

#include "game_test.h"
#include "scene/character_motion/pose_blocks.h"

namespace velra::test {
namespace {

using namespace velra::game::character_motion;

// Packs kPose into kPacked and unpacks that into a separate block, kOut, so each half of the round
// trip can be checked on its own. The results depend on the four scales that SetUp stores.
class PackedPoseTest : public GameTest {
 protected:
  static constexpr uint32_t kPose = 0x83E11000, kPacked = 0x83E11200, kOut = 0x83E11400;
  // The scales form reciprocal pairs: an angle is multiplied by 100 to pack and by 0.01 to unpack,
  // a position by 1000 and by 0.001. An angle of 1.5 is therefore stored as 150.
  static constexpr float kKE = 100.0f, kKA = 0.01f, kKQ = 1000.0f, kKP = 0.001f;
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EB94C, kKE);
    put_f32(0x823EB9AC, kKA);
    put_f32(0x823EB9B4, kKQ);
    put_f32(0x823EB9B0, kKP);
    for (uint32_t i = 0; i < 63; ++i) {
      put_u32(kPose + 4 * i, 0);
      // No case unpacks to -7, so a float that unpacking leaves alone can be told from one it
      // wrote.
      put_f32(kOut + 4 * i, -7.0f);
    }
    for (uint32_t i = 0; i < 29; ++i) put_u32(kPacked + 4 * i, 0xA5A5A5A5);
  }
  void pack() {
    ctx.r3 = kPacked;
    ctx.r4 = kPose;
    sub_8250EBF0(ctx, base);
  }
  void unpack() {
    ctx.r3 = kPacked;
    ctx.r4 = kOut;
    sub_8250F1B8(ctx, base);
  }
};

TEST_F(PackedPoseTest, FieldsPackToTheirLowSixteenBitsAndUnpackUnsignedOrSigned) {
  put_f32(kPose + 16, 2.5f);  // base height
  struct Case {
    uint32_t pose, packed;
    float value;
    uint16_t bits;
    float unpacked;
  };
  // Angles unpack unsigned, so -1.5 is stored as 0xFF6A and comes back as 653.86. Positions unpack
  // signed, so 40.0 becomes 40000 and comes back as -25.536. Heights are stored relative to the
  // base height: (3.0 - 2.5) * 1000 = 500.
  const Case cases[] = {
      {24, 8, 1.5f, 150, 150 * kKA},                                // angle
      {28, 10, -1.5f, 0xFF6A, (65536 - 150) * kKA},                 // negative angle
      {232, 112, 700.0f, 70000 & 0xFFFF, (70000 - 65536) * kKA},    // angle wraps
      {60, 38, -1.25f, 0xFB1E, -1250 * kKP},                        // position x
      {68, 42, 40.0f, 40000, (40000 - 65536) * kKP},                // position overflow wraps
      {92, 54, 3.0e6f, 0xFFFF, -1 * kKP},                           // 2^31 and above
      {100, 58, -3.0e6f, 0x0000, 0.0f},                             // below -2^31
      {156, 86, std::numeric_limits<float>::quiet_NaN(), 0, 0.0f},  // not a number
      {64, 40, 2.5f, 0, 2.5f},                                      // height at the base
      {96, 56, 3.0f, 500, guest::fma(500.0f, kKP, 2.5f)},           // height above it
      {128, 72, 2.0f, 0xFE0C, guest::fma(-500.0f, kKP, 2.5f)},      // height below it
  };
  for (const Case& c : cases) put_f32(kPose + c.pose, c.value);
  // +12 and +20 get real values but are not carried through the packed form, so kOut must still
  // hold -7 there.
  put_f32(kPose + 12, 8.0f);
  put_f32(kPose + 20, 9.0f);
  pack();
  unpack();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pose);
    EXPECT_EQ(u16(kPacked + c.packed), c.bits);
    EXPECT_EQ(f32(kOut + c.pose), c.unpacked);
  }
  EXPECT_EQ(f32(kPacked + 4), 2.5f);
  EXPECT_EQ(u16(kPacked + 2), 0xA5A5);  // the recorder's fields are not packed
  EXPECT_EQ(u16(kPacked + 114), 0xA5A5);
  EXPECT_EQ(u32(kOut), 0u);
  // Unpacking sets this mask itself; the mask word of the source pose was 0.
  EXPECT_EQ(u32(kOut + 4), 0xFFFFu);
  EXPECT_EQ(u32(kOut + 8), 0u);
  EXPECT_EQ(f32(kOut + 16), 2.5f);
  for (uint32_t kept : {12u, 20u, 236u, 240u, 244u, 248u}) EXPECT_EQ(f32(kOut + kept), -7.0f);
}

TEST_F(PackedPoseTest, EveryAngleAndPositionFieldHasItsPlace) {
  // Each stored float gets a distinct small value; all 53 come back.
  const uint32_t not_stored[] = {0, 4, 8, 12, 16, 20, 236, 240, 244, 248};
  uint32_t n = 0;
  for (uint32_t off = 12; off < 252; off += 4) {
    if (std::find(std::begin(not_stored), std::end(not_stored), off) != std::end(not_stored))
      continue;
    // Quarter steps end at 53 / 4 = 13.25, which is 13250 as a position and still fits a signed
    // 16-bit field. The base height stays 0, so heights pack like the other positions.
    put_f32(kPose + off, static_cast<float>(++n) / 4);
  }
  EXPECT_EQ(n, 53u);
  pack();
  unpack();
  n = 0;
  for (uint32_t off = 12; off < 252; off += 4) {
    if (std::find(std::begin(not_stored), std::end(not_stored), off) != std::end(not_stored))
      continue;
    EXPECT_NEAR(f32(kOut + off), static_cast<float>(++n) / 4, 1e-4f) << off;
  }
}

}  // namespace
}  // namespace velra::test
