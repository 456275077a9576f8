// The water's surface pass: the surface gate of each routine, the depth
// buffer made once by tile count and cleared every frame, the draws with
// their shading set-up and sampler 5's reset, and the rings at their own
// height.
#include "minigames/water_surface/water_render_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;
using States = std::vector<std::pair<uint32_t, uint32_t>>;

class WaterSurfacePassTest : public WaterRenderTest {
 protected:
  // The routine takes its flags in r5, the third argument register; r3 and r4 keep whatever they
  // held before.
  void set_up(uint32_t flags) {
    ctx.r5 = flags;
    sub_8265AE60(ctx, base);
  }
};

TEST_F(WaterSurfacePassTest, TheGateNeedsBitFourAndAllThreeTextures) {
  // Each closed case breaks one condition only: 0xB is binary 1011, so bit 4 is the one low bit
  // missing while the textures stand, and the last case keeps the bit but zeroes a texture.
  struct Case {
    const char* name;
    uint32_t flags, texture2;
    bool open;
  } cases[] = {{"open", 0x4, kTexture2, true},
               {"no bit four", 0xB, kTexture2, false},
               {"texture 2 missing", 0x4, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d3d::CallLog().clear();
    states.clear();
    // With the depth word left from the open case, the closed cases would count no creation even
    // if the gate let them through.
    put_u32(kDepthWord, 0);
    put_u32(0x83986650, c.texture2);
    put_f32(kTransformSlot2 + 48, 9.0f);  // a world left by an earlier draw
    set_up(c.flags);
    EXPECT_EQ(world_row3(), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}))
        << "the identity world is published either way";
    EXPECT_EQ(count("CreateRenderTarget"), c.open ? 1u : 0u);
    EXPECT_EQ(count("SetVertexShader"), c.open ? 1u : 0u);
    EXPECT_EQ(states.size(), c.open ? 9u : 0u);

    // Dropping the set-up's calls leaves the log with just the grid's and the ring's draws, one
    // each when the gate is open.
    d3d::CallLog().clear();
    ctx.r3 = kMesh;
    ctx.r4 = c.flags;
    sub_8265C090(ctx, base);
    ctx.r3 = kRing0;
    ctx.r4 = c.flags;
    sub_8265C9B0(ctx, base);
    // The ring routine runs last, so the world row read next is the ring's and not the grid's.
    EXPECT_EQ(draws().size(), c.open ? 2u : 0u);
    EXPECT_EQ(world_row3(), (std::vector<float>{11.0f, 2.5f, 12.0f, 1.0f}))
        << "the ring's world at its own height, gate or not";
  }
}

TEST_F(WaterSurfacePassTest, SetUpMakesTheDepthBufferOnceByTileCount) {
  put_f32(0x823E9438, 0.625f);  // the third shading vector's scalar
  set_up(0x4);
  // The render state's three shading vectors (a, a, a, b), a = 1, b = 0.
  std::vector<float> shading;
  // The eleven floats run from +496 to +536, and the last of them is the 0.625 stored above.
  for (uint32_t i = 0; i < 11; ++i) shading.push_back(f32(0x83DC7510 + 496 + 4 * i));
  EXPECT_EQ(shading, (std::vector<float>{1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0.625f}));
  EXPECT_EQ(args("SetVertexShader"), (Calls{{kDevice, kSurfaceVS}}));
  EXPECT_EQ(args("SetPixelShader"), (Calls{{kDevice, kSurfacePS}}));
  EXPECT_EQ(
      states,
      (States{{56, 6}, {96, 0}, {40, 1}, {48, 1}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}}));
  EXPECT_EQ(u32(kDevice + 11536), kDeclaration);
  // 1280 x 720: 45 rows of 16 tiles of 80 x 16 pixels.
  const auto created = args("CreateRenderTarget");
  // 1280 / 80 gives 16 tiles across and 720 / 16 gives 45 down; 16 * 45 = 720, which here equals
  // the height.
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(std::vector<uint64_t>(created[0].begin(), created[0].begin() + 6),
            (std::vector<uint64_t>{1280, 720, 0x2D200196, 0, 720, 720}));
  const uint32_t depth = u32(kDepthWord);
  ASSERT_NE(depth, 0u);
  EXPECT_EQ(args("SetDepthStencilSurface"), (Calls{{kDevice, depth}}));
  const auto clears = args("Clear");
  ASSERT_EQ(clears.size(), 1u);
  // The logged argument is the guest address of the rectangle, so its four words are read back
  // from guest memory.
  const uint32_t rect = static_cast<uint32_t>(clears[0][2]);
  EXPECT_EQ(clears[0][1], 48u);
  EXPECT_EQ(clears[0][4], d3d::float_bits(kClearDepth));
  EXPECT_EQ(clears[0][5], kClearStencil);
  EXPECT_EQ((std::vector<uint32_t>{u32(rect), u32(rect + 4), u32(rect + 8), u32(rect + 12)}),
            (std::vector<uint32_t>{0, 0, 1280, 720}));
  // The context keeps the clear's arguments too, including the same rectangle address that the
  // call received.
  EXPECT_EQ((std::vector<uint32_t>{u32(kContext + 1236), u32(kContext + 1240), u32(kContext + 1244),
                                   u32(kContext + 1256)}),
            (std::vector<uint32_t>{1, rect, 48, kClearStencil}));

  // The depth word is now nonzero, so the second set-up must bind that same surface again and
  // still clear it.
  d3d::CallLog().clear();
  set_up(0x4);
  EXPECT_EQ(count("CreateRenderTarget"), 0u);
  EXPECT_EQ(args("SetDepthStencilSurface"), (Calls{{kDevice, depth}}));
  EXPECT_EQ(count("Clear"), 1u) << "cleared every frame";
}

TEST_F(WaterSurfacePassTest, FailedDepthCreationDrawsWithoutDepthAndRetries) {
  put_u32(0x83DC8680, 0);  // no surface can be made 0 pixels wide
  set_up(0x4);
  set_up(0x4);
  // A failed creation leaves the word at zero, which is why the second set-up tries again.
  EXPECT_EQ(count("CreateRenderTarget"), 2u);
  EXPECT_EQ(u32(kDepthWord), 0u);
  EXPECT_EQ(args("SetDepthStencilSurface"), (Calls{{kDevice, 0}, {kDevice, 0}}));
}

TEST_F(WaterSurfacePassTest, EachDrawResetsSamplerFiveUnlessTheChangeListIsFull) {
  // All ones in the record's first word marks the ring as unused.
  put_u32(kRing1, 0xFFFFFFFFu);
  // Sampler records are 24 bytes apart; the six bits set from bit 10 up read back as 0x3F until a
  // draw resets them.
  put_u32(kDevice + 1024 + 24 * 5, 0x3F << 10);
  ctx.r3 = kRing1;
  ctx.r4 = 4;
  sub_8265C9B0(ctx, base);
  EXPECT_EQ(addressing(5), 0x3Fu) << "an unused ring resets nothing";
  EXPECT_EQ(draws().size(), 0u);

  ctx.r3 = kRing0;
  ctx.r4 = 4;
  sub_8265C9B0(ctx, base);
  EXPECT_EQ(addressing(5), 0u);
  EXPECT_EQ(draws(), (Calls{ring0_draw()}));

  d3d::CallLog().clear();
  // The ring's draw zeroed these bits, so they are set again to show whether the grid's draw
  // touches them.
  put_u32(kDevice + 1024 + 24 * 5, 0x3F << 10);
  fill_sampler_changes();
  ctx.r3 = kMesh;
  ctx.r4 = 4;
  sub_8265C090(ctx, base);
  EXPECT_EQ(world_row3(), (std::vector<float>{7.5f, 0.0f, -8.25f, 1.0f}));
  EXPECT_EQ(draws(), (Calls{grid_draw()}));
  EXPECT_EQ(addressing(5), 0x3Fu) << "with a full change list the reset is dropped";
}

}  // namespace
}  // namespace velra::test
