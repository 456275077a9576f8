// Surface placement, drawn-grid placement and the racer crowding weights.
#include "game_test.h"
#include "minigames/water_surface/water_records.h"

namespace velra::test {
namespace {

using namespace velra::game::water;
using velra::game::watercraft::rig_address;

constexpr uint32_t kSurface1 = kSurfaces + 160;
constexpr uint32_t kSurface2 = kSurfaces + 320;

class SurfacePlacementTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x820BD90C, 0.5f);   // h
    put_f32(0x823EB948, 0.25f);  // row spacing
    put_f32(0x823EBEC8, 2.0f);   // world z to row pairs
    put_f32(0x823EBEC4, 0.5f);   // row pairs to world z
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
  }
  void put_racer(uint32_t racer, float x, float y, float z) {
    put_f32(rig_address(racer) + 208, x);
    put_f32(rig_address(racer) + 212, y);
    put_f32(rig_address(racer) + 216, z);
    put_f32(rig_address(racer) + 220, 1.0f);
  }
  void put_sizes(uint32_t w) {
    put_u32(w + 28, 256);
    put_u32(w + 32, 256);
  }
  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }
};

// Surface 1 follows racer 2; each case moves the racer in x and z. The lattice
// is 128 wide (256 x h) and 64 deep (256 x 0.25), so X0 = x - 64 and
// Z0 = z - 32.
TEST_F(SurfacePlacementTest, PlacesTheLatticeOnEvenCellsAroundItsRacer) {
  struct Case {
    float x, z;
    int32_t column, buffer_column;  // +64, +72
    float low_x, high_x;            // +96, +104
    int32_t row, buffer_row;        // +68, +76
    float low_z, high_z;            // +100, +108
  };
  const Case cases[] = {
      // X0 = 0.5; Z0 = 5.25 gives 10.5 row pairs.
      {64.5f, 37.25f, 0, 0, 0.0f, 128.0f, 20, 20, 5.0f, 69.0f},
      // X0 = -0.5: one column pair below 0, at the end of the buffer;
      // Z0 = -0.25 (-0.5 row pairs truncates to 0, the sign makes it -1).
      {63.5f, 31.75f, -2, 254, -1.0f, 127.0f, -2, 254, -0.5f, 63.5f},
      // X0 = -2 exactly still loses one: ix = -3.
      {62.0f, 32.0f, -6, 250, -3.0f, 125.0f, 0, 0, 0.0f, 64.0f},
      // X0 = 300.5: the buffer offset wraps (300 mod 256 = 44).
      {364.5f, 32.0f, 600, 88, 300.0f, 428.0f, 0, 0, 0.0f, 64.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    put_u32(kSurface1 + 4, 2);
    put_sizes(kSurface1);
    put_racer(2, c.x, 9.0f, c.z);
    ctx.r3 = kSurface1;
    sub_82656DA8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), kSurface1);
    EXPECT_EQ(s32(kSurface1 + 64), c.column);
    EXPECT_EQ(s32(kSurface1 + 72), c.buffer_column);
    EXPECT_EQ(f32(kSurface1 + 96), c.low_x);
    EXPECT_EQ(f32(kSurface1 + 104), c.high_x);
    EXPECT_EQ(s32(kSurface1 + 68), c.row);
    EXPECT_EQ(s32(kSurface1 + 76), c.buffer_row);
    EXPECT_EQ(f32(kSurface1 + 100), c.low_z);
    EXPECT_EQ(f32(kSurface1 + 108), c.high_z);
    EXPECT_EQ(bytes(kSurface1 + 128, 16), bytes(rig_address(2) + 208, 16));
  }
}

TEST_F(SurfacePlacementTest, KeepsLastFramesOffsetsInOrder) {
  put_u32(kSurface1 + 4, 0);
  put_sizes(kSurface1);
  put_racer(0, 64.5f, 0.0f, 32.0f);
  put_u32(kSurface1 + 64, 10);
  put_u32(kSurface1 + 68, 12);
  put_u32(kSurface1 + 72, 14);
  put_u32(kSurface1 + 76, 16);
  ctx.r3 = kSurface1;
  sub_82656DA8(ctx, base);
  EXPECT_EQ(s32(kSurface1 + 80), 14);
  EXPECT_EQ(s32(kSurface1 + 84), 16);
  EXPECT_EQ(s32(kSurface1 + 88), 10);
  EXPECT_EQ(s32(kSurface1 + 92), 12);
}

// -1 keeps the surface on its own centre; so does a racer word outside the
// four racers, whose "record" is never read.
TEST_F(SurfacePlacementTest, ASurfaceWithoutAValidRacerStaysOnItsOwnCentre) {
  for (const int32_t racer : {-1, 4, 7}) {
    SCOPED_TRACE(racer);
    put_u32(kSurface1 + 4, static_cast<uint32_t>(racer));
    put_sizes(kSurface1);
    put_f32(kSurface1 + 112, 164.5f);
    put_f32(kSurface1 + 120, 42.0f);
    for (uint32_t r = 0; r < 8; ++r) put_racer(r, 999.0f, 0.0f, 999.0f);
    ctx.r3 = kSurface1;
    sub_82656DA8(ctx, base);
    EXPECT_EQ(s32(kSurface1 + 64), 200);  // X0 = 100.5
    EXPECT_EQ(s32(kSurface1 + 68), 40);   // Z0 = 10
    EXPECT_EQ(f32(kSurface1 + 128), 164.5f);
  }
}

// The drawn surface (word 6 taken as surface 2) stays at its own centre. The
// grid's spacings differ from h: 0.25 across gives a 64-wide lattice, so
// X0 = 31.5 - 32 = -0.5; 0.125 along gives Z0 = 21 - 16 = 5. Only surface 0
// holds the lattice size.
TEST_F(SurfacePlacementTest, DrawnGridPlacementFillsTheOtherBufferEachCall) {
  put_sizes(kSurfaces);
  water_header(base).drawn_surface = 6;
  put_u32(kSurface2 + 4, static_cast<uint32_t>(-1));
  put_f32(kSurface2 + 112, 31.5f);
  put_f32(kSurface2 + 120, 21.0f);
  put_f32(kWaterMesh + 12, 0.25f);
  put_f32(kWaterMesh + 16, 0.125f);
  for (uint32_t a = kWaterMesh + 28; a < kWaterMesh + 60; a += 4) put_f32(a, 77.0f);

  ctx.r3 = kWaterMesh;
  sub_8265AA10(ctx, base);
  EXPECT_EQ(u32(kWaterMesh + 8), 1u);
  EXPECT_EQ(s32(kWaterMesh + 20), -2);
  EXPECT_EQ(s32(kWaterMesh + 24), 20);
  EXPECT_EQ(f32(kWaterMesh + 36), -1.0f);
  EXPECT_EQ(f32(kWaterMesh + 40), 5.0f);
  EXPECT_EQ(f32(kWaterMesh + 52), -1.0f + 8 * 0.25f);
  EXPECT_EQ(f32(kWaterMesh + 56), 5.0f + 8 * 0.125f);
  for (const uint32_t a : {28u, 32u, 44u, 48u}) EXPECT_EQ(f32(kWaterMesh + a), 77.0f) << a;

  put_f32(kSurface2 + 112, 35.5f);  // X0 = 3.5
  sub_8265AA10(ctx, base);
  EXPECT_EQ(u32(kWaterMesh + 8), 0u);
  EXPECT_EQ(s32(kWaterMesh + 20), 6);
  EXPECT_EQ(f32(kWaterMesh + 28), 3.0f);
  EXPECT_EQ(f32(kWaterMesh + 44), 5.0f);
  EXPECT_EQ(f32(kWaterMesh + 36), -1.0f);
}

TEST_F(SurfacePlacementTest, DrawnGridPlacementDoesNothingWhilePaused) {
  put_sizes(kSurfaces);
  put_f32(kWaterMesh + 12, 0.5f);
  put_f32(kWaterMesh + 16, 0.25f);
  kWaterPause(base) = 1;
  const auto before = bytes(kWaterMesh, 60);
  ctx.r3 = kWaterMesh;
  sub_8265AA10(ctx, base);
  EXPECT_EQ(bytes(kWaterMesh, 60), before);
}

// Range 10, scale 0.25, clamp doubles 0.125 and 0.875. Racer 0 at the origin,
// racer 1 at distance 5 from racers 0 and 2 (term 1.25, over one: 0.875), far
// above racer 0 (heights do not count), racer 2 at distance 8 from racer 0
// (term 0.5), racer 3 far from all (term below zero: 0.125).
TEST_F(SurfacePlacementTest, CrowdingWeightsSumTheClampedClosenessTerms) {
  put_f32(0x821E2778, 10.0f);
  put_f32(0x823EBEC0, 0.25f);
  put_f64(0x823EB800, 0.125);
  put_f64(0x823EB870, 0.875);
  put_racer(0, 0.0f, 0.0f, 0.0f);
  put_racer(1, 3.0f, 100.0f, 4.0f);
  put_racer(2, 0.0f, 0.0f, 8.0f);
  put_racer(3, 100.0f, 0.0f, 0.0f);
  sub_82659700(ctx, base);
  constexpr float near = 0.875f * 0.875f, mid = 0.5f * 0.5f, far = 0.125f * 0.125f;
  EXPECT_EQ(f32(kCrowdingWeights + 0), 1.0f / (1.0f + near + mid + far));
  EXPECT_EQ(f32(kCrowdingWeights + 4), 1.0f / (1.0f + near + near + far));
  EXPECT_EQ(f32(kCrowdingWeights + 8), 1.0f / (1.0f + mid + near + far));
  EXPECT_EQ(f32(kCrowdingWeights + 12), 1.0f / (1.0f + far + far + far));
}

}  // namespace
}  // namespace velra::test
