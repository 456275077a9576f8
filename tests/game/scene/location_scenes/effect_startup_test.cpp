// The shared effect start-up: its two shader slots and its constant block.
#include <array>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

class EffectStartupTest : public GameTest {};

TEST_F(EffectStartupTest, CreatesBothShadersAndBuildsTheConstantBlockFromImageFloats) {
  constexpr float c0 = 0.5f, c1 = 1.0f;  // c0 not zero: the fourth lanes show it
  put_f32(0x823E9434, c0);
  put_f32(0x82063DE0, c1);
  // k2DC ... k310: 2, 3, 4, ... at the fourteen addresses.
  for (uint32_t i = 0; i < 14; ++i) put_f32(0x823EC2DC + 4 * i, 2.0f + static_cast<float>(i));
  // Takes the low 12 bits of an address and gives the float stored there: 0x310 is 52 bytes past
  // 0x2DC, so index 13 and value 15.
  auto k = [](uint32_t low) { return 2.0f + static_cast<float>((low - 0x2DC) / 4); };
  put_f32(0x821CB16C, 7.25f);
  put_f32(0x821CD7A4, 9.5f);
  fake(0x826FAF48, [&](PPCContext& x, uint8_t*) {
    EXPECT_EQ(r32(x.r3), 0x821D23D8u);
    x.r3 = 0x83E41000;
  });
  fake(0x826FAB90, [&](PPCContext& x, uint8_t*) {
    EXPECT_EQ(r32(x.r3), 0x821D2860u);
    x.r3 = 0;  // a failed creation leaves 0 in its slot
  });
  // The slot starts non-zero, so the 0 expected below shows that the failed result is really
  // stored.
  put_u32(0x83986300, 0xDEAD);
  sub_82626148(ctx, base);

  EXPECT_EQ(u32(0x839862FC), 0x83E41000u);
  EXPECT_EQ(u32(0x83986300), 0u);
  EXPECT_EQ(f32(0x834C095C), k(0x310));
  EXPECT_EQ(f32(0x834C09B0), 7.25f);
  EXPECT_EQ(f32(0x834C09B4), c1);
  EXPECT_EQ(f32(0x834C09B8), 9.5f);
  EXPECT_EQ(f32(0x834C09BC), c1);
  EXPECT_EQ(f32(0x834C0A20), c1);
  auto vector = [&](uint32_t at) {
    return std::array<float, 4>{f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
  };
  // The factor multiplies the fourth lane as well, so a scaled vector ends in s * 0.5 and not in
  // 0.5.
  auto scaled = [](float s, float a, float b, float c, float d) {
    return std::array<float, 4>{s * a, s * b, s * c, s * d};
  };
  const float dir[3] = {k(0x2F8), k(0x2FC), k(0x300)};
  EXPECT_EQ(vector(0x834C09F0), (std::array<float, 4>{k(0x2E0), k(0x2E4), k(0x2E8), c0}));
  // 2 * (3, 4, 5, 0.5) gives (6, 8, 10, 1), while the vector checked before it stays unscaled.
  // Products of such small values are exact in a float, so comparing for equality works.
  EXPECT_EQ(vector(0x834C09C0), scaled(k(0x2DC), k(0x2E0), k(0x2E4), k(0x2E8), c0));
  // This vector and the next share the direction (9, 10, 11): factor 7 gives (63, 70, 77, 3.5)
  // here, and factor 8 gives (72, 80, 88, 4) there.
  EXPECT_EQ(vector(0x834C09D0), scaled(k(0x2F0), dir[0], dir[1], dir[2], c0));
  EXPECT_EQ(vector(0x834C0A10), scaled(k(0x2F4), dir[0], dir[1], dir[2], c0));
  EXPECT_EQ(vector(0x834C09E0), scaled(k(0x2EC), k(0x304), k(0x308), k(0x30C), c0));
  EXPECT_EQ(vector(0x834C0A00), (std::array<float, 4>{c0, c1, c0, c0}));
}

}  // namespace
}  // namespace velra::test
