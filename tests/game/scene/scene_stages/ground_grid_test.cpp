// The grid cell lookup of the collision mesh: the cell that holds a point,
// its index count and the address of its index list.
#include <cmath>
#include <limits>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kMesh = 0x83E00000, kCells = 0x83E00200, kPool = 0x83E00400;
constexpr uint32_t kPoint = 0x83E00800;

class CollisionGridTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    // 2 cells along x by 3 along z, 10 units each, from (0, 0).
    put_u32(kMesh + 28, kCells);
    put_u32(kMesh + 32, kPool);
    for (uint32_t i = 0; i < 4; ++i) put_f32(kMesh + 48 + 4 * i, 0.0f);
    put_f32(kMesh + 80, 10.0f);
    put_u32(kMesh + 88, 2);
    put_u32(kMesh + 92, 3);
    // Cell k: its list at byte 16k of the pool, k + 1 entries; cell 4 has
    // bit 15 set, cell 5 is empty.
    for (uint32_t k = 0; k < 6; ++k) put_u32(kCells + 4 * k, ((16 * k) << 16) | (k + 1));
    put_u32(kCells + 16, (64u << 16) | 0x8000u | 5u);
    put_u32(kCells + 20, 80u << 16);
  }
  std::pair<uint32_t, uint32_t> lookup(float x, float z) {
    put_f32(kPoint, x), put_f32(kPoint + 4, 7.0f), put_f32(kPoint + 8, z);
    put_f32(kPoint + 12, 0.0f);
    ctx.r3 = kMesh, ctx.r4 = kPoint;
    sub_825BAEE8(ctx, base);
    const auto count = static_cast<uint32_t>(ctx.r3);
    ctx.r3 = kMesh, ctx.r4 = kPoint;
    sub_825BAE30(ctx, base);
    return {count, static_cast<uint32_t>(ctx.r3)};
  }
};

TEST_F(CollisionGridTest, FindsTheCellWithTheZIndexRunningFastest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, z;
    uint32_t count, list;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 1, kPool},         // cell 0
      {-5.0f, -9.5f, 1, kPool},       // within one cell below the origin: still cell 0
      {1.0f, 25.0f, 3, kPool + 32},   // ix 0, iz 2
      {15.0f, 0.0f, 4, kPool + 48},   // ix 1, iz 0
      {15.0f, 12.0f, 5, kPool + 64},  // bit 15 is not part of the count
      {19.0f, 29.0f, 0, kPool + 80},  // an empty cell still has its list address
      {20.0f, 1.0f, 0, 0},            // the far edge in x lies outside
      {1.0f, 30.0f, 0, 0},            // the far edge in z lies outside
      {-10.0f, 1.0f, 0, 0},           // a full cell below the origin
      {nan, 1.0f, 0, 0},              // not a number
      {1.0f, 1e12f, 0, 0},            // saturates to the largest index
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    const auto [count, list] = lookup(c.x, c.z);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(list, c.list);
  }
}

}  // namespace
}  // namespace velra::test
