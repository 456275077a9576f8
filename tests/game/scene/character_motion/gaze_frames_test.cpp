// Reference frames of gaze points: the matrix each frame category names, and
// a world point brought into a frame's local space.
#include <array>

#include "game_test.h"

namespace velra::test {
namespace {

class GazeFramesTest : public GameTest {
 protected:
  static constexpr uint32_t kBones = 0x833B5310;
  static constexpr uint32_t kCamera = 0x833B84D0;
  static constexpr uint32_t kWorld = 0x83C11860;

  uint32_t frame(uint32_t character, uint32_t selector) {
    ctx.r3 = character;
    ctx.r4 = selector;
    sub_825183A8(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::array<float, 4> local(uint32_t character, uint32_t selector, float x, float y, float z) {
    ctx.r3 = character;
    ctx.r4 = selector;
    guest::v128_set_element(ctx.v[1], 0, x);
    guest::v128_set_element(ctx.v[1], 1, y);
    guest::v128_set_element(ctx.v[1], 2, z);
    guest::v128_set_element(ctx.v[1], 3, 5.0f);  // not read
    sub_82518548(ctx, base);
    std::array<float, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = guest::v128_element(ctx.v[1], i);
    return out;
  }
};

TEST_F(GazeFramesTest, EachCategoryNamesItsMatrix) {
  struct Case {
    uint32_t category, character, matrix;
  } cases[] = {
      {0, 2, kWorld},
      {1, 2, kBones + 2048 * 2 + 64 * 15},
      {2, 3, kBones + 2048 * 3},
      {3, 1, kBones + 2048 + 64},
      {4, 0, kBones + 128},
      {5, 2, kCamera},
      {6, 3, kBones + 64 * 15},
      {9, 0, kBones + 2048 * 3 + 64 * 15},
      {10, 3, kBones + 64},
      {13, 0, kBones + 2048 * 3 + 64},
      {14, 1, kWorld},
      {15, 1, kWorld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    // Only bits 24-27 choose: the other bits carry other meanings.
    for (uint32_t other : {0u, 0xF0000000u | 0x270Fu, 0x00FFFFFFu}) {
      EXPECT_EQ(frame(c.character, (c.category << 24) | other), c.matrix) << std::hex << other;
    }
  }
}

TEST_F(GazeFramesTest, WorldPointIntoTheFramesLocalSpace) {
  // Head of character 2: scaled by 2, turned a quarter about z, moved to (1, 2, 3).
  const float head[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
  const uint32_t at = kBones + 2048 * 2 + 64;
  for (uint32_t i = 0; i < 16; ++i) put_f32(at + 4 * i, head[i]);
  struct Case {
    float x, y, z;
    std::array<float, 4> want;
  } cases[] = {
      {1, 2, 3, {0, 0, 0, 1}},
      {1, 4, 3, {1, 0, 0, 1}},  // 2 along world y is 1 along local x
      {-1, 2, 5, {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    const auto got = local(2, 0x03000000, c.x, c.y, c.z);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-6f) << i;
  }
  // The world frame (categories 0, 14, 15) is the identity the gaze reset writes.
  sub_82518888(ctx, base);
  for (uint32_t category : {0u, 14u, 15u}) {
    EXPECT_EQ(local(0, category << 24, 4, -5, 6), (std::array<float, 4>{4, -5, 6, 1}));
  }
}

}  // namespace
}  // namespace velra::test
