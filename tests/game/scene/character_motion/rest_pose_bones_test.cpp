// The rest-pose bone matrices of a fixture skeleton through a fixture
// hierarchy program.
#include <array>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

class RestPoseBoneTest : public GameTest {
 protected:
  static constexpr uint32_t kSkeleton = 0x83E13000, kOut = 0x83E13400, kStack = 0x83E14400;
  static constexpr uint32_t kId = 5;
  static constexpr float kHeightBase = 4.0f;
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) put_f32(0x82B77110 + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
    put_f32(0x820021E4, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82064494, kHeightBase);
    put_u32(0x82BE3020 + 4 * kId, kSkeleton);
    for (uint32_t b = 0; b < 32; ++b) {
      offsets[b] = {0.25f * static_cast<float>(b), 0.5f * static_cast<float>(b % 5) - 1.0f,
                    -0.125f * static_cast<float>(b)};
      for (uint32_t k = 0; k < 3; ++k) put_f32(kSkeleton + 16 * b + 4 * k, offsets[b][k]);
    }
    // A stack with room for one matrix: base, capacity, depth.
    put_u32(0x83986368, kStack);
    put_u32(0x83986368 + 4, 1);
    put_u32(0x83986368 + 8, 1);
    for (uint32_t i = 0; i < 32 * 16; ++i) put_f32(kOut + 4 * i, -9.0f);
  }
  void place_program(const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
      put_u8(0x82BDDF6C + static_cast<uint32_t>(i), bytes[i]);
  }
  std::array<std::array<float, 3>, 32> offsets{};
};

TEST_F(RestPoseBoneTest, AllThirtyTwoMatricesFollowTheHierarchyFromTheRaisedRoot) {
  // A pop with nothing saved changes nothing; the second push finds the
  // stack full and saves nothing, so the pop after it returns to bone 0.
  std::vector<uint8_t> program = {0xFC, 0, 0xFD, 1, 2, 3, 0xFD, 0xFC, 7, 12, 0xFE, 3, 4};
  std::vector<uint32_t> chain = {5, 6, 8, 9, 10, 11};
  for (uint32_t b = 13; b < 32; ++b) chain.push_back(b);
  for (uint32_t b : chain) program.push_back(static_cast<uint8_t>(b));
  program.push_back(0xFF);
  program.push_back(20);  // after the end: never read
  place_program(program);

  // Where each bone sits: its parent's place plus its offset.
  std::array<std::array<float, 3>, 32> at{};
  const float lift = -((offsets[12][1] + offsets[7][1]) + offsets[3][1] - kHeightBase);
  auto place = [&](uint32_t bone, std::array<float, 3> parent) {
    for (int k = 0; k < 3; ++k) at[bone][k] = offsets[bone][k] + parent[k];
  };
  place(0, {0.0f, lift, 0.0f});
  place(1, at[0]);
  place(2, at[1]);
  place(3, at[2]);
  place(7, at[0]);
  place(12, at[7]);
  place(4, at[3]);
  uint32_t parent = 4;
  for (uint32_t b : chain) {
    place(b, at[parent]);
    parent = b;
  }
  const uint32_t repeated[4] = {4, 10, 8, 14};
  for (uint32_t i = 0; i < 8; ++i) at[24 + i] = at[repeated[i % 4]];

  ctx.r3 = kId;
  ctx.r4 = kOut;
  sub_82510D58(ctx, base);
  for (uint32_t b = 0; b < 32; ++b) {
    SCOPED_TRACE(b);
    const uint32_t m = kOut + 64 * b;
    for (uint32_t r = 0; r < 3; ++r)
      for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(f32(m + 16 * r + 4 * c), r == c ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(f32(m + 48), at[b][0]);
    EXPECT_FLOAT_EQ(f32(m + 52), at[b][1]);
    EXPECT_FLOAT_EQ(f32(m + 56), at[b][2]);
    EXPECT_EQ(f32(m + 60), 1.0f);
  }
  EXPECT_EQ(u32(0x83986368 + 8), 1u);  // the stack is back to empty
}

}  // namespace
}  // namespace velra::test
