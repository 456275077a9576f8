// The water's mask pass: the set-up's state and half-resolution clear, the
// grid and ring draws with their worlds, and the finish's resolve into the
// mask texture, the restored clear record and the frame texture put back.
#include "minigames/water_surface/water_render_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;
using States = std::vector<std::pair<uint32_t, uint32_t>>;

using WaterMaskPassTest = WaterRenderTest;

// Compares the set-up's register-level effects with the fixture's placed resources for an even and
// an odd display size. Halving truncates: 1281 x 723 gives 640 x 361.
TEST_F(WaterMaskPassTest, SetUpBindsTheMaskStateAndClearsHalfTheDisplay) {
  struct Case {
    uint32_t width, height, half_width, half_height;
  } cases[] = {{1280, 720, 640, 360}, {1281, 723, 640, 361}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Both logs accumulate, so without clearing them the second case would also see the first
    // one's calls.
    d3d::CallLog().clear();
    states.clear();
    put_u32(0x83DC8680, c.width);
    put_u32(0x83DC8684, c.height);
    put_u32(0x83DC5D40 + 2540, 0);  // the shader cache holds no shader
    put_u32(0x83DC5D40 + 2544, 0);
    sub_8265B1C0(ctx, base);

    EXPECT_EQ(args("SetVertexShader"), (Calls{{kDevice, kMaskVS}}));
    EXPECT_EQ(args("SetPixelShader"), (Calls{{kDevice, kMaskPS}}));
    // Each pair is the setter's byte offset in the device's table and the value passed. Comparing
    // whole vectors fixes the order of the calls as well.
    EXPECT_EQ(
        states,
        (States{{56, 6}, {96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 0}, {80, 0}, {72, 6}, {76, 0}}));
    EXPECT_EQ(u32(kDevice + 11536), kDeclaration);
    EXPECT_NE(u64(kDevice + 16) & (uint64_t{1} << 51), 0u);
    EXPECT_EQ(args("SetTexture"), (Calls{{kDevice, 4, kSampler4, uint64_t{1} << 39}}));
    // Address mode 1 lands rotated left by one in both 3-bit fields.
    EXPECT_EQ(addressing(4), 2u | (2u << 3));
    EXPECT_EQ(args("SetMagFilter"), (Calls{{kDevice, 4, 1}}));
    EXPECT_EQ(args("SetMinFilter"), (Calls{{kDevice, 4, 1}}));
    EXPECT_EQ(args("SetRenderTarget"), (Calls{{kDevice, 0, kMaskSurface}}));
    EXPECT_EQ(args("SetDepthStencilSurface"), (Calls{{kDevice, 0}}));

    const auto clears = args("ClearPacked");
    ASSERT_EQ(clears.size(), 1u);
    // The callee chooses where the rectangle lives, so its address is taken from the call and its
    // four words are checked separately.
    const uint32_t rect = static_cast<uint32_t>(clears[0][2]);
    EXPECT_EQ(clears[0], (std::vector<uint64_t>{kDevice, 1, rect, 15, 0,
                                                d3d::float_bits(kClearDepth), kClearStencil}));
    EXPECT_EQ((std::vector<uint32_t>{u32(rect), u32(rect + 4), u32(rect + 8), u32(rect + 12)}),
              (std::vector<uint32_t>{0, 0, c.half_width, c.half_height}));
    // The context remembers the last clear as six words: rectangle count, rectangle address,
    // flags, colour, depth and stencil.
    EXPECT_EQ((std::vector<uint32_t>{u32(kContext + 1236), u32(kContext + 1240),
                                     u32(kContext + 1244), u32(kContext + 1248)}),
              (std::vector<uint32_t>{1, rect, 15, 0}));
    EXPECT_EQ(f32(kContext + 1252), kClearDepth);
    EXPECT_EQ(u32(kContext + 1256), kClearStencil);
  }
}

TEST_F(WaterMaskPassTest, TrackedSamplerStatesRecordOrDropTheChange) {
  // Turns change tracking on. The list starts at +512 with two words per record, sampler then
  // state, and its count is at +1184, which leaves room for (1184 - 512) / 8 = 84 records.
  put_u8(kContext + 76, 1);
  sub_8265B1C0(ctx, base);
  EXPECT_EQ(u32(kContext + 1184), 4u);
  // +540 is 512 + 3 * 8 + 4, the state word of the fourth record.
  EXPECT_EQ((std::vector<uint32_t>{u32(kContext + 512), u32(kContext + 516), u32(kContext + 520),
                                   u32(kContext + 524), u32(kContext + 540)}),
            (std::vector<uint32_t>{4, 1, 4, 2, 6}));

  d3d::CallLog().clear();
  // Wipes the address modes left by the first run, so that a zero afterwards proves the second run
  // wrote none.
  put_u32(kDevice + 1024 + 24 * 4, 0);
  fill_sampler_changes();
  sub_8265B1C0(ctx, base);
  EXPECT_EQ(addressing(4), 0u);
  EXPECT_EQ(count("SetMagFilter") + count("SetMinFilter"), 0u);
  // With the list full, a change that cannot be recorded is not applied either, and the count
  // stays at 84.
  EXPECT_EQ(u32(kContext + 1184), 84u);
}

TEST_F(WaterMaskPassTest, GridDrawsTheBufferInUseAtItsOffsets) {
  ctx.r3 = kMesh;
  sub_8265B560(ctx, base);
  EXPECT_EQ(world_row3(), (std::vector<float>{7.5f, 0.0f, -8.25f, 1.0f}));
  EXPECT_EQ(draws(), (Calls{grid_draw()}));

  d3d::CallLog().clear();
  // Buffer 0 takes its offsets from +28 and +32 and its vertices from +60, while indices and start
  // stay shared. The count is 100 primitives + 2 = 102, as a strip needs.
  put_u32(kMesh + 8, 0);
  // r3 is loaded again because a call need not preserve it.
  ctx.r3 = kMesh;
  sub_8265B560(ctx, base);
  EXPECT_EQ(world_row3(), (std::vector<float>{-5.0f, 0.0f, -6.0f, 1.0f}));
  EXPECT_EQ(draws(), (Calls{{0x83E03000, 0x83E03200, 30, 102}}));
}

TEST_F(WaterMaskPassTest, RingDrawRaisesByTheOffsetInSinglePrecisionAndSkipsAnUnusedRing) {
  put_f32(kRing0 + 20, 16777216.0f);  // 2^24: adding one is lost in single precision
  ctx.r3 = kRing0;
  // f1 carries the height offset, added to the ring's own height at +20; x and z come straight
  // from the record.
  ctx.f1 = 1.0;
  sub_8265CC18(ctx, base);
  EXPECT_EQ(world_row3(), (std::vector<float>{11.0f, 16777216.0f, 12.0f, 1.0f}));
  EXPECT_EQ(draws(), (Calls{ring0_draw()}));

  d3d::CallLog().clear();
  put_u32(kRing1, 0xFFFFFFFFu);
  ctx.r3 = kRing1;
  ctx.f1 = 0.5;
  sub_8265CC18(ctx, base);
  EXPECT_EQ(count("SetStreamSource") + count("SetIndices") + count("DrawIndexedPrimitive"), 0u);
  // Ring 1's x is 21, so the 11 still there is what ring 0's draw published.
  EXPECT_EQ(world_row3()[0], 11.0f) << "no world published either";
}

TEST_F(WaterMaskPassTest, FinishResolvesIntoTheMaskAndPutsTheFrameBack) {
  // Sets the colour scale to 1 in all four lanes, on which the unpacked bit patterns expected
  // below depend.
  for (uint32_t lane = 0; lane < 4; ++lane) put_f32(0x823E7CE0 + 4 * lane, 1.0f);
  sub_8265B6D0(ctx, base);
  const auto resolves = args("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  expect_capture(resolves[0], kMaskTexture);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(kContext + 1236 + 4 * i), u32(0x82E53958 + 4 * i));
  // The frame's targets, then one clear of the whole target with the defaults.
  EXPECT_EQ(args("SetRenderTarget"), (Calls{{kDevice, 0, 0x83229000}}));
  EXPECT_EQ(args("SetDepthStencilSurface"), (Calls{{kDevice, 0x8322A000}}));
  const auto clears = args("Clear");
  ASSERT_EQ(clears.size(), 1u);
  // This Clear takes device, flags, rectangle, colour address, depth and stencil. It has no
  // rectangle count, so several rectangles need several calls.
  EXPECT_EQ(clears[0][1], 63u);
  EXPECT_EQ(clears[0][2], 0u);
  EXPECT_EQ(clears[0][4], d3d::float_bits(1.0f));
  EXPECT_EQ(clears[0][5], 3u);
  // The default colour 0xFF405060 unpacked with the image vectors (scale 1,
  // addend 0 leave each channel's low-bit float as it is).
  const uint32_t colour = static_cast<uint32_t>(clears[0][3]);
  // Red, 0x40, comes first and alpha, 0xFF, last, each in the low bits of 1.0f.
  EXPECT_EQ(u32(colour), 0x3F800040u);
  EXPECT_EQ(u32(colour + 12), 0x3F8000FFu);
  // The current frame texture drawn over the target.
  const auto textures = args("SetTexture");
  ASSERT_FALSE(textures.empty());
  EXPECT_EQ(textures[0][2], kFrameTexture1);
  EXPECT_EQ(count("BeginVertices"), 1u);
}

TEST_F(WaterMaskPassTest, FinishClearsOncePerRecordedRectangle) {
  constexpr uint32_t kRects = 0x82E60000;
  struct Case {
    uint32_t count, rects;
    // A null list with count 0 means one clear of the whole target; a non-null list with count 0
    // clears nothing. Rectangles are 16 bytes apart.
    std::vector<uint64_t> cleared;
  } cases[] = {{0, 0, {0}}, {2, kRects, {kRects, kRects + 16}}, {0, kRects, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    d3d::CallLog().clear();
    // Changes the image's default record, which the finish restores and clears from.
    put_u32(0x82E53958, c.count);
    put_u32(0x82E5395C, c.rects);
    sub_8265B6D0(ctx, base);
    std::vector<uint64_t> cleared;
    for (const auto& clear : args("Clear")) cleared.push_back(clear[2]);
    EXPECT_EQ(cleared, c.cleared);
  }
}

}  // namespace
}  // namespace velra::test
