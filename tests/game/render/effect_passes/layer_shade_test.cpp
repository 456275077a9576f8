// The layer shade draw: which layer shaders it binds, the five-stream draw
// and the hand-over for other layouts.
#include "effect_pass_test.h"
#include "render/effect_passes/layers.h"

namespace velra::test {
namespace {

namespace ly = game::effect_passes::layers;

// Runs the layer shade draw on hand-written guest records and checks the shaders, vertex streams
// and draw call it logs. SetUp links the command, the draw record, the mesh and its buffers by
// address; run fills in the four values that vary, calls the routine and returns its r3. The log
// keeps growing over the runs of one test, so the shader helpers look at its latest entry.
constexpr uint32_t kCommand = 0x83700000, kDraw = 0x83700100, kMesh = 0x83700200;
constexpr uint32_t kBuffers = 0x83700300;

class LayerShadeTest : public EffectPassTest {
 protected:
  void SetUp() override {
    EffectPassTest::SetUp();
    // Each slot holds 0x100 plus its own index, so a handle in the log names the slot it came
    // from: 0x105 is slot 5.
    for (uint32_t i = 0; i < ly::kShaderCount; ++i) put_u32(ly::kShaderSet + 4 * i, 0x100 + i);
    for (uint32_t i = 0; i < 4; ++i) put_f32(0x83DC72E0 + 20 * i, 1.0f);
    put_u32(kDraw + 12, kMesh);
    put_u32(kDraw + 16, 30);
    put_u32(kDraw + 20, 12);
    put_u32(kMesh, kBuffers);
    put_u32(kMesh + 8, 0x83700800);
    for (uint32_t b = 0; b < 8; ++b) put_u32(kBuffers + 16 * b + 8, 0x83710000 + b);
    // Point record 2: buffer indices 4, 5, 6, 7.
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x833B4330 + 48 * 2 + 4 * i, 4 + i);
    // Picks the point record filled just above; with another value the routine would read indices
    // SetUp did not write.
    put_u32(kCommand + 36, 2);
  }
  uint32_t run(uint32_t layout, uint32_t kind, uint32_t mode, uint32_t select) {
    put_u32(kMesh + 4, layout);
    put_u32(kDraw + 48, kind);
    put_u32(kCommand + 32, mode);
    put_u32(kCommand + 44, select);
    ctx.r3 = kCommand;
    ctx.r4 = kDraw;
    sub_8253B050(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint64_t last_vertex_shader() const { return calls("SetVertexShader").back().args[1]; }
  uint64_t last_pixel_shader() const { return calls("SetPixelShader").back().args[1]; }
};

TEST_F(LayerShadeTest, FiveStreamLayoutDrawsTheStripWithTheModeShaders) {
  EXPECT_EQ(run(7, 59, 4, 1), 0u);
  EXPECT_EQ(last_vertex_shader(), 0x105u) << "mode 4 of the drawing path";
  EXPECT_EQ(last_pixel_shader(), 0x108u) << "select 1";
  const auto streams = calls("SetStreamSourceAt");
  ASSERT_EQ(streams.size(), 5u);
  // Stream 0 takes buffer 0 and streams 1 to 4 take the buffers named by the point record. Buffer
  // b has the address 0x83710000 + b, so index 6 shows as 0x83710006.
  const uint64_t expected[5] = {0x83710000, 0x83710004, 0x83710005, 0x83710006, 0x83710007};
  for (uint32_t s = 0; s < 5; ++s) EXPECT_EQ(streams[s].args[2], expected[s]) << s;
  const auto draws = calls("DrawIndexedPrimitive");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].args, (std::vector<uint64_t>{kDevice, 6, 0, 30, 12}));
}

TEST_F(LayerShadeTest, OtherKindsDrawNothing) {
  for (uint32_t kind : {58u, 60u}) {
    EXPECT_EQ(run(7, kind, 0, 0), 0u);
    EXPECT_EQ(run(3, kind, 0, 0), 0u);
  }
  EXPECT_TRUE(calls("DrawIndexedPrimitive").empty());
}

TEST_F(LayerShadeTest, OtherLayoutsHandTheRecordOnOrAnswerOne) {
  EXPECT_EQ(run(3, 59, 4, 0), 1u) << "no next command";
  EXPECT_EQ(last_vertex_shader(), 0x102u) << "mode 4 is an ordinary mode here";
  EXPECT_EQ(last_pixel_shader(), 0x107u);
  const uint32_t kNext = 0x83700400, kNextTable = 0x83700500;
  put_u32(kCommand + 4, kNext);
  put_u32(kNext, kNextTable);
  // The handler is found at byte 16 of the next command's table. Its answer has to come back
  // unchanged: 7 here, against 1 while no next command is linked.
  put_u32(kNextTable + 16, 0x82600000);
  fake(0x82600000, [kNext](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), kNext);
    EXPECT_EQ(guest::r32(c.r4), kDraw);
    c.r3 = 7;
  });
  EXPECT_EQ(run(3, 59, 2, 0), 7u);
  EXPECT_EQ(last_vertex_shader(), 0x101u);
}

}  // namespace
}  // namespace velra::test
