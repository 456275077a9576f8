// The trail effect: the position history, its one-time resources, the ribbon
// with its segment values, and the three passes that draw it (clear record
// kept, draws and resolves in order, the strength constant).
#include <cmath>

#include "effect_pass_test.h"
#include "core/engine/shader_state.h"
#include "render/effect_passes/trail.h"
#include "render/filter_passes/texture_pool.h"

namespace velra::test {
namespace {

namespace tr = game::effect_passes::trail;

class TrailTest : public EffectPassTest {
 protected:
  void SetUp() override {
    EffectPassTest::SetUp();
    // Ribbon half width, facing threshold and slope, short-segment factor,
    // length scale; the segment matrix is the identity.
    put_f32(0x821CE4B8, 0.5f);
    put_f32(0x82064468, 0.5f);
    put_f32(0x821CE610, 2.0f);
    put_f32(0x823EBD8C, 0.25f);
    put_f32(0x8228A5C0, 3.0f);
    // The matrix has 16 floats, and a step of 20 bytes, one row and one column, walks down its
    // diagonal.
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x839BC250 + 20 * i, 1.0f);
  }
  // Hands the position over in vector register 1, as the game's own caller would, with w kept
  // apart so a test can check that it is stored.
  void push(float x, float y, float z, float w = 1.0f) {
    game::engine::set_vreg(ctx, 1, {x, y, z, w});
    sub_82530630(ctx, base);
  }
  // Writes one history slot directly, past the push logic. Slots are 16 bytes and w is left as it
  // was.
  void put_position(uint32_t slot, float x, float y, float z) {
    put_f32(tr::kHistory + 16 * slot, x);
    put_f32(tr::kHistory + 16 * slot + 4, y);
    put_f32(tr::kHistory + 16 * slot + 8, z);
  }
  // Ribbon vertices are three floats, 12 bytes; vertices 2k and 2k + 1 are the two edges at
  // history position k.
  float vertex(uint32_t v, uint32_t c) const { return f32(tr::kRibbon + 12 * v + 4 * c); }
  // Camera looking along -z: the camera point at z = 10, the target at 0.
  void camera_along_z() { put_f32(game::effect_passes::kCameraPoint + 8, 10.0f); }
};

TEST_F(TrailTest, HistoryCountsFourPushesAndShiftsTheFifthIntoTheLastSlot) {
  // The 99s mark the fifth slot, so it can be seen that four pushes leave it alone and that the
  // fifth push is the first to write it.
  put_position(4, 99.0f, 99.0f, 99.0f);
  for (int i = 1; i <= 4; ++i) push(float(i), 0, 0);
  EXPECT_EQ(u32(tr::kPositionCount), 4u);
  // The newest position is in slot 0, so after pushing 1, 2, 3, 4 the slots read 4, 3, 2, 1. The
  // count stops at 4 although a fifth position is kept, which is why it still reads 4 after the
  // next push.
  for (uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(f32(tr::kHistory + 16 * slot), 4.0f - slot);
  EXPECT_EQ(f32(tr::kHistory + 64), 99.0f) << "the last slot still holds what it held";
  push(5, 0, 0, 2.0f);
  EXPECT_EQ(u32(tr::kPositionCount), 4u);
  EXPECT_EQ(f32(tr::kHistory), 5.0f);
  EXPECT_EQ(f32(tr::kHistory + 12), 2.0f) << "all four components are stored";
  EXPECT_EQ(f32(tr::kHistory + 64), 1.0f) << "the old P3 moved into P4";
  EXPECT_EQ(f32(tr::kSegmentLength), 0.0f) << "nothing past the history is touched";

  put_u8(tr::kPushLock, 1);
  push(6, 0, 0);
  EXPECT_EQ(f32(tr::kHistory), 5.0f) << "pushes are dropped while the lock byte is set";
}

TEST_F(TrailTest, SetUpMakesTheSurfacesAndPlacesTheTexturesOnce) {
  constexpr uint32_t kPool = 0xA0000000;
  put_u32(game::filter_passes::kTexturePoolBlock, kPool);
  // A non-zero fill mark stands for space already handed out. The setup has to set it back to the
  // start, or texture A would not begin at the pool's base.
  put_u32(game::filter_passes::kTexturePool, 0x1234);  // used by another effect before
  std::vector<std::vector<uint64_t>> surfaces;
  // The surface wrapper of the 2D layer is reached directly; its log shows the calls.
  sub_82530698(ctx, base);
  EXPECT_EQ(u32(tr::kTextureA), tr::kHeaderA);
  EXPECT_EQ(u32(tr::kTextureB), tr::kHeaderB);
  EXPECT_EQ(u32(tr::kDepthTexture), tr::kDepthHeader);
  // The textures lie one behind the other, so the second starts after 320 x 192 x 4 = 245760 bytes
  // and the third after twice that. The size is 60 pages of 4096 bytes, so the masked addresses
  // below lose nothing.
  const uint32_t small = 320 * 192 * 4;  // rows padded to 32 texels
  // The base address takes the upper 20 bits of this header word; the low 12 bits hold other
  // fields and are masked off.
  EXPECT_EQ(u32(tr::kHeaderA + 32) & ~0xFFFu, kPool) << "the pool was rewound";
  EXPECT_EQ(u32(tr::kHeaderB + 32) & ~0xFFFu, kPool + small);
  EXPECT_EQ(u32(tr::kDepthHeader + 32) & ~0xFFFu, kPool + 2 * small);
  EXPECT_NE(u32(tr::kDepthSurface), 0u);
  EXPECT_NE(u32(tr::kColourSurface), 0u);

  // Both values would change if the second call placed textures or made surfaces again.
  const uint32_t used = u32(game::filter_passes::kTexturePool);
  const uint32_t depth_surface = u32(tr::kDepthSurface);
  sub_82530698(ctx, base);
  EXPECT_EQ(u32(game::filter_passes::kTexturePool), used) << "done once";
  EXPECT_EQ(u32(tr::kDepthSurface), depth_surface);
}

TEST_F(TrailTest, EqualPositionsGiveAFlatRibbonAndNoStrength) {
  camera_along_z();
  // With five equal positions no segment has a direction, so the side vector has to come out as
  // zero and both edges fall on the point itself. The length of 0 counts as short and brings the
  // strength to 0.
  for (uint32_t slot = 0; slot < 5; ++slot) put_position(slot, 1.0f, 2.0f, 3.0f);
  sub_82530820(ctx, base);
  for (uint32_t v = 0; v < 10; ++v) {
    EXPECT_EQ(vertex(v, 0), 1.0f);
    EXPECT_EQ(vertex(v, 1), 2.0f);
    EXPECT_EQ(vertex(v, 2), 3.0f);
  }
  EXPECT_EQ(f32(tr::kSegmentLength), 0.0f);
  EXPECT_EQ(f32(tr::kStrength), 0.0f) << "S x K3 x 0";
}

TEST_F(TrailTest, RibbonSpansTheHalfWidthAcrossEachSegment) {
  camera_along_z();
  // A trail along +x: the side vector is D x d = (0, 0, 1) x (-1, 0, 0) = (0, -1, 0).
  for (uint32_t slot = 0; slot < 5; ++slot) put_position(slot, 4.0f - slot, 0.0f, 0.0f);
  put_position(4, 0.0f, 0.0f, 0.0f);
  put_position(3, 1.0f, 0.0f, 0.0f);
  sub_82530820(ctx, base);
  // The trail runs along x, so the side vector (0, -1, 0) times the half width 0.5 puts the even
  // vertex at y = -0.5 and the odd one at 0.5, including at the last position, which has no
  // further segment behind it.
  for (uint32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(vertex(2 * k, 0), 4.0f - k);
    EXPECT_EQ(vertex(2 * k, 1), -0.5f) << k;
    EXPECT_EQ(vertex(2 * k + 1, 1), 0.5f) << k;
  }
  // The segment is at right angles to the view, so the facing term is 0 and below the threshold of
  // 0.5. Its length 1 is above the short limit, so neither reduction applies.
  EXPECT_EQ(f32(tr::kStrength), 1.0f) << "across the view: full strength, long segment";
  EXPECT_EQ(f32(tr::kSegmentLength), 3.0f) << "K4 x the projected length 1";
  EXPECT_FLOAT_EQ(f32(tr::kSegmentAngle), 0.0f) << "atan2(-0, 1)";
}

TEST_F(TrailTest, StrengthFallsAlongTheViewAndForShortSegments) {
  camera_along_z();
  // The newest segment is (dx, 0, dz). Along the view the strength is 1 - (1 - 0.5) x 2 = 0. A
  // segment of 0.2 is shorter than 0.5 and gives 0.25 x 0.2 = 0.05, unless the request word is
  // set. Exactly 0.5 keeps full strength, so the limit itself is not short.
  struct Case {
    float dz;  // newest segment along the view
    float dx;  // and across it
    uint32_t request;
    float strength;
  };
  const Case cases[] = {
      {1.0f, 0.0f, 1, 1.0f - (1.0f - 0.5f) * 2.0f},  // |c| = 1 lowers S by (1 - T) x K2
      {0.0f, 0.2f, 1, 1.0f},                         // requested: short segments keep S
      {0.0f, 0.2f, 0, 1.0f * (0.25f * 0.2f)},        // else S x K3 x |P0 - P1|
      {0.0f, 0.5f, 0, 1.0f},                         // at the limit R: not short
  };
  for (const Case& c : cases) {
    for (uint32_t slot = 1; slot < 5; ++slot) put_position(slot, -float(slot), 0.0f, 0.0f);
    // Slot 1 lies at (-1, 0, 0), so adding dx and dz to that point makes the difference between
    // slots 0 and 1 exactly the segment of the case.
    put_position(0, -1.0f + c.dx, 0.0f, c.dz);
    put_u32(tr::kRequestWord, c.request);
    sub_82530820(ctx, base);
    EXPECT_FLOAT_EQ(f32(tr::kStrength), c.strength) << c.dz << " " << c.dx << " " << c.request;
  }
}

class TrailPassTest : public TrailTest {
 protected:
  // Plants the handles that the setup would have stored, so the passes can be run alone and their
  // calls recognised by these values. The ribbon's x coordinates are numbered 0 to 9 to trace the
  // copy into the vertex block.
  void SetUp() override {
    TrailTest::SetUp();
    put_u32(tr::kTextureA, tr::kHeaderA);
    put_u32(tr::kTextureB, tr::kHeaderB);
    put_u32(tr::kDepthTexture, tr::kDepthHeader);
    put_u32(tr::kDepthSurface, 0x83500000);
    put_u32(tr::kColourSurface, 0x83500100);
    put_u32(tr::kRibbonVertexShader, 0x83500200);
    for (uint32_t v = 0; v < 10; ++v) put_f32(tr::kRibbon + 12 * v, float(v));
  }
};

TEST_F(TrailPassTest, DepthMaskDrawsTheRibbonAndResolvesTheDepth) {
  const auto before = clear_record();
  sub_82530CA0(ctx, base);
  EXPECT_EQ(clear_record(), before);
  ASSERT_EQ(calls("SetDepthStencilSurface").size(), 2u) << "the pass's surface, then the rebind";
  EXPECT_EQ(calls("SetDepthStencilSurface")[0].args[1], 0x83500000u);
  const auto clears = calls("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].args[1], 16u);
  const uint32_t rect = uint32_t(clears[0].args[2]);
  EXPECT_EQ(u32(rect + 8), kWidth);
  EXPECT_EQ(u32(rect + 12), kHeight);
  // The stencil value of the clear record goes into the clear and again into the resolve below,
  // while the record itself must come out unchanged.
  EXPECT_EQ(clears[0].args[5], 0x55u) << "the record's stencil";
  const auto begin = calls("BeginVertices");
  ASSERT_EQ(begin.size(), 1u);
  // Type 6 is a triangle strip on this platform: ten vertices that alternate between the edges
  // make eight triangles. The stride of 12 bytes leaves room for the position alone.
  EXPECT_EQ(begin[0].args[1], 6u);
  EXPECT_EQ(begin[0].args[2], 10u);
  EXPECT_EQ(begin[0].args[3], 12u);
  for (uint32_t v = 0; v < 10; ++v) EXPECT_EQ(f32(uint32_t(begin[0].args[4]) + 12 * v), float(v));
  const auto resolves = calls("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[1], 0x14u);
  EXPECT_EQ(resolves[0].args[3], tr::kDepthHeader);
  EXPECT_EQ(resolves[0].args[9], 0x55u);
  EXPECT_EQ(u32(kDevice + 11536), 0u);
  EXPECT_NE(u64(kDevice + 16) & 0x8000000000000ull, 0u);
}

TEST_F(TrailPassTest, DepthMaskWithoutVertexSpaceKeepsTheRecordAndSkipsTheResolve) {
  // Without vertices there is no new depth to copy, so the resolve is left out. The restoring
  // steps are not part of that branch and must run either way.
  give_vertex_space(false);
  const auto before = clear_record();
  sub_82530CA0(ctx, base);
  EXPECT_EQ(clear_record(), before);
  EXPECT_TRUE(calls("Resolve").empty());
  EXPECT_FALSE(calls("SetRenderTarget").empty()) << "the targets are bound again";
}

TEST_F(TrailPassTest, BlurDrawsBothImagesAndSmearsThem) {
  // These inputs are chosen so that the products differ: the segment length 2 times 3 gives 6 for
  // image A's smear, and times 5 gives 10 for image B's. The angle 0.75 is shared by both.
  put_f32(tr::kSegmentLength, 2.0f);
  put_f32(tr::kSegmentAngle, 0.75f);
  put_f32(0x8228BBA8, 3.0f);
  put_f32(0x821CB16C, 5.0f);
  put_f32(0x821CE85C, 0.125f);
  put_u32(tr::kCommandWordA, 0xAAAA);
  put_u32(tr::kCommandWordB, 0xBBBB);
  put_f32(0x83C148A0 + 60, 7.0f);
  std::vector<std::array<double, 4>> smears;
  std::vector<uint32_t> commands;
  std::array<uint32_t, 6> record_at_packed_clear{};
  // Stands in for the smear routine and notes its texture, length, second factor and last integer
  // argument, so the test checks the calls without running the filter.
  fake(0x82542648, [&](PPCContext& c, uint8_t*) {
    smears.push_back({double(guest::r32(c.r3)), c.f2, c.f3, double(c.r7)});
    EXPECT_FLOAT_EQ(float(c.f1), 0.75f);
  });
  fake(0x8248EB08, [&](PPCContext& c, uint8_t*) { commands.push_back(u32(guest::r32(c.r3))); });
  // The record is restored before the pass returns, so its temporary contents can be read just
  // while this call is running.
  fake(0x826F8610, [&](PPCContext& c, uint8_t*) {
    record_at_packed_clear = clear_record();
    EXPECT_EQ(guest::r32(c.r7), 0xFF000000u);
    EXPECT_EQ(guest::r32(c.r6), 15u);
  });
  const auto before = clear_record();
  sub_82531078(ctx, base);
  EXPECT_EQ(clear_record(), before);
  EXPECT_EQ(record_at_packed_clear[0], 1u);
  EXPECT_EQ(record_at_packed_clear[3], 0xFF000000u);

  EXPECT_EQ(calls("SetRenderTarget")[0].args[2], 0x83500100u);
  const auto resolves = calls("Resolve");
  // The order is image A, image B, then B again. The third resolve belongs to the filter quad, as
  // the test without vertex space shows by stopping at two.
  ASSERT_EQ(resolves.size(), 3u);
  EXPECT_EQ(resolves[0].args[3], tr::kHeaderA);
  EXPECT_EQ(resolves[1].args[3], tr::kHeaderB);
  EXPECT_EQ(resolves[2].args[3], tr::kHeaderB);
  ASSERT_EQ(commands.size(), 1u);
  const uint32_t command = commands[0];
  EXPECT_EQ(u32(command), 0x822A7930u);
  EXPECT_EQ(u32(command + 4), 0u);
  EXPECT_EQ(u32(command + 8), 0xAAAAu);
  EXPECT_EQ(u32(command + 16), 0xBBBBu);
  // The block copied from 0x83C148A0 starts at byte 32 of the command; checking offset 60, its
  // sixteenth float, shows that the copy reaches the end of a 4 x 4 matrix.
  EXPECT_EQ(f32(command + 32 + 60), 7.0f);
  ASSERT_EQ(smears.size(), 2u);
  EXPECT_EQ(smears[0], (std::array<double, 4>{double(tr::kHeaderA), 6.0, 1.0, 0.0}));
  EXPECT_EQ(smears[1], (std::array<double, 4>{double(tr::kHeaderB), 10.0, 0.125, 1.0}));
  const auto quads = calls("BeginVertices");
  ASSERT_FALSE(quads.empty());
  // The last vertex block is the filter quad. Its vertices are 20 bytes, so vertex 3 starts at
  // byte 60 and has its u at +12.
  const uint32_t filter = uint32_t(quads.back().args[4]);
  EXPECT_EQ(quads.back().args[1], 13u);
  EXPECT_EQ(f32(filter), -1.0f);
  EXPECT_EQ(f32(filter + 4), 1.0f);
  EXPECT_EQ(f32(filter + 60 + 12), 1.0f) << "last vertex u";
}

TEST_F(TrailPassTest, BlurWithNoRoomForTheFilterQuadStillRestores) {
  // Both images are drawn and resolved before the filter quad asks for space. When that fails, the
  // smears must not run, yet the clear record still has to be put back.
  give_vertex_space(false);
  int smears = 0;
  fake(0x82542648, [&](PPCContext&, uint8_t*) { ++smears; });
  const auto before = clear_record();
  sub_82531078(ctx, base);
  EXPECT_EQ(clear_record(), before);
  EXPECT_EQ(smears, 0);
  EXPECT_EQ(calls("Resolve").size(), 2u) << "the two image resolves only";
}

TEST_F(TrailPassTest, CompositeWritesTheStrengthAndFiltersTheDepthSamplers) {
  put_f32(tr::kStrength, 0.5f);
  put_f32(0x82200B94, 3.0f);
  put_u32(game::effect_passes::kSceneDepthTexture, 0x83500300);
  sub_82531798(ctx, base);
  // The first lane of constant 30 is the strength times the factor at 0x82200B94, 0.5 x 3 = 1.5,
  // and the second lane is 0.
  EXPECT_EQ(f32(kDevice + 5888 + 16 * 30), 1.5f);
  EXPECT_EQ(f32(kDevice + 5888 + 16 * 30 + 4), 0.0f);
  EXPECT_NE(u64(kDevice + 8) & 0x100000000000000ull, 0u);
  const auto textures = calls("SetTexture");
  ASSERT_EQ(textures.size(), 4u);
  const uint64_t expected[4] = {tr::kHeaderA, tr::kHeaderB, tr::kDepthHeader, 0x83500300};
  for (uint32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(textures[s].args[1], s);
    EXPECT_EQ(textures[s].args[2], expected[s]);
    // The mask moves down one bit per sampler, from bit 43 for sampler 0 to bit 40 for sampler 3.
    EXPECT_EQ(textures[s].args[3], uint64_t{0x80000000000} >> s);
    EXPECT_EQ((fetch_word(s, 3) >> 23) & 3, 2u) << "mip filter value 1 rotated to bit 24";
  }
  const auto mags = calls("SetMagFilter");
  // Four calls set up samplers 0 to 3, with the depth samplers 2 and 3 on point filtering, and two
  // more turn those two back to linear after the draw.
  ASSERT_EQ(mags.size(), 6u);
  EXPECT_EQ(mags[2].args, (std::vector<uint64_t>{kDevice, 2, 0}));
  EXPECT_EQ(mags[5].args, (std::vector<uint64_t>{kDevice, 3, 1})) << "linear again after the draw";
}

TEST_F(TrailPassTest, CompositeWithAFullChangeListChangesNoTrackedSamplerState) {
  // This byte turns on the tracking of state changes, and a count of 84 means the list is full. A
  // change that cannot be recorded could not be undone later, so the pass must not make it.
  put_u8(kRenderContext + 76, 1);
  put_u32(kRenderContext + 1184, 84);
  sub_82531798(ctx, base);
  EXPECT_TRUE(calls("SetMagFilter").empty());
  EXPECT_TRUE(calls("SetMinFilter").empty());
  EXPECT_EQ(fetch_word(0, 3), 0u);
  EXPECT_EQ(calls("SetTexture").size(), 4u) << "textures are not tracked";
}

TEST_F(TrailPassTest, CompositeWithoutVertexSpaceLeavesTheDepthSamplersPointFiltered) {
  give_vertex_space(false);
  sub_82531798(ctx, base);
  // The four setup calls are made before the space is asked for; the two that return samplers 2
  // and 3 to linear follow the draw and are missing here. A pass drawn next must set those filters
  // itself.
  EXPECT_EQ(calls("SetMagFilter").size(), 4u);
}

}  // namespace
}  // namespace velra::test
