// The physics parameter defaults: every word of the 228-byte block takes the
// image float of its default, whatever the block held, and nothing around the
// block changes.
#include <bit>

#include "craft_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = 0x834F0D90;
constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0;

// Each default's image address with the word offsets that take it.
const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> kDefaults = {
    {0x821CE604, {0}},
    {0x821CE608, {4}},
    {0x821CE60C, {8}},
    {0x821CE610, {12}},
    {kOne, {16, 188}},
    {0x821CE618, {20}},
    {0x821CE484, {24}},
    {0x821CE488, {28, 68, 108}},
    {0x821CE49C, {32}},
    {kZero,
     {36, 44, 48, 52, 56, 60, 72, 112, 116, 120, 144, 148, 160, 164, 176, 200, 204, 208, 216}},
    {0x821CE4A4, {40}},
    {0x821CE4AC, {64, 104}},
    {0x821CE4B8, {76}},
    {0x821CE4BC, {80}},
    {0x821CE4C0, {84, 124}},
    {0x821CE4C4, {88, 128}},
    {0x821CE4C8, {92, 132, 172, 212}},
    {0x821CE4CC, {96, 136}},
    {0x821CE4D0, {100, 140, 180, 220}},
    {0x821CE554, {152}},
    {0x821CE558, {156, 196}},
    {0x821CB16C, {168}},
    {0x821CE5A0, {184}},
    {0x821CE5A8, {192}},
    {0x821CE7D4, {224}},
};

using PhysicsParametersTest = CraftFixture;

TEST_F(PhysicsParametersTest, EveryWordTakesItsDefaultAndNothingAroundChanges) {
  // A block left by a running race: garbage everywhere, +168 at the rest value
  // the pre-step pass writes while a frame count runs.
  guest::fill_guest(base, kBlock - 16, 0x5A, 228 + 32);
  std::map<uint32_t, uint32_t> expected;  // offset -> bit pattern
  float value = 1.5f;
  for (const auto& [address, offsets] : kDefaults) {
    put_f32(address, value);
    for (uint32_t offset : offsets) {
      EXPECT_TRUE(expected.emplace(offset, std::bit_cast<uint32_t>(value)).second) << offset;
    }
    value += 0.25f;
  }
  ASSERT_EQ(expected.size(), 57u);
  put_f32(kBlock + 168, f32(kZero));
  const uint32_t stack = guest::r32(ctx.r1);

  sub_82633E38(ctx, base);

  for (const auto& [offset, bits] : expected) EXPECT_EQ(u32(kBlock + offset), bits) << offset;
  EXPECT_EQ(f32(kBlock + 16), f32(kOne));
  EXPECT_EQ(f32(kBlock + 188), f32(kOne));
  EXPECT_EQ(f32(kBlock + 168), f32(0x821CB16C));
  EXPECT_EQ(bytes(kBlock - 16, 16), std::vector<uint8_t>(16, 0x5A));
  EXPECT_EQ(bytes(kBlock + 228, 16), std::vector<uint8_t>(16, 0x5A));
  EXPECT_EQ(guest::r32(ctx.r1), stack);
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace velra::test
