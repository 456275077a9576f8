// The particle sprite passes: the scene gate, the quads of the two pools
// (order, corners, alpha and colour, never more than the reserved count),
// the trail pass's target, clear, composition and resolve, and what is left
// undone when the device gives no room for the vertices.
#include "render_pass_test.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using namespace platform::d3d;

// A pool is an array of 112-byte records. The first has room for 100: 100 * 112 = 0x2BC0 bytes
// lead from 0x834656B0 to its live count at 0x83468270, so record 99 is the last.
constexpr uint32_t kJointPool = 0x834656B0, kColouredPool = 0x83468280;
constexpr uint32_t kJointLive = 0x83468270, kColouredLive = 0x8346827C;
constexpr uint32_t kSpriteSurface = 0x83240000;
constexpr uint32_t kTrailTexture = 0x83241000;
constexpr uint32_t kFrameColour = 0x83229000;
constexpr uint32_t kClearBlock = 0x83DC4EE8 + 1236;

class SpritePassesTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    place_scalar_sine_cosine(base);
    put_u32(0x8398498C, 0x83250000);  // the effect's shaders exist already
    put_u32(0x83984994, 0x83250100);
    put_f32(0x82289470, 1.0f);  // alpha = fade
    put_u32(0x834656A4, kSpriteSurface);
    put_u32(0x834656AC, 320);
    put_u32(0x83468274, 180);
    put_u32(0x83459B18, kTrailTexture);
    // Distinct marker words, with the fourth overwritten just below, let a test see that the whole
    // block is given back after the pass has used it.
    for (uint32_t i = 0; i < 6; ++i) put_u32(kClearBlock + 4 * i, 0x10 + i);
    put_u32(kClearBlock + 12, 0xFF000000);
    CallLog().clear();
  }
  // Writes an active record: position from +0, active word at +64, colour at +68, fade at +72,
  // half the edge length at +76. The pool's live count is left alone, so a test must set it as
  // well; the passes size their vertex block by it.
  void put_sprite(uint32_t pool, uint32_t i, float x, float y, float z, float half, float fade,
                  uint32_t colour = 0) {
    const uint32_t r = pool + 112 * i;
    put_f32(r, x), put_f32(r + 4, y), put_f32(r + 8, z);
    put_u32(r + 64, 1);
    put_u32(r + 68, colour);
    put_f32(r + 72, fade);
    put_f32(r + 76, half);
  }
  std::vector<CallRecord> begins() const { return CallLog().records("BeginVertices"); }
  // Needs a BeginVertices already in the log, since front() of an empty list is undefined.
  uint32_t vertices() const { return static_cast<uint32_t>(begins().front().args[4]); }
  // A vertex is 24 bytes: x, y, z in fields 0 to 2, the colour word in field 3, u and v in fields
  // 4 and 5.
  float vx(uint32_t v, uint32_t field) const { return f32(vertices() + 24 * v + 4 * field); }
  uint32_t vcolour(uint32_t v) const { return u32(vertices() + 24 * v + 12); }
};

TEST_F(SpritePassesTest, TheGateOpensOnlyForTheParticleScenesWhileASceneRuns) {
  struct Case {
    uint8_t state;
    uint16_t id;
    // The open cases have state 1 and id 42, 60 or 250; id 43 or another state closes the gate.
    uint64_t open;
  } cases[] = {{1, 42, 1}, {1, 250, 1}, {1, 60, 1}, {1, 43, 0}, {2, 42, 0}, {0, 250, 0}};
  for (const Case& c : cases) {
    put_u8(0x833B4C68, c.state);
    put_u16(0x833B4C6E, c.id);
    // Neither expected answer is 7, so a gate that left r3 alone would fail.
    ctx.r3 = 7;
    sub_82551978(ctx, base);
    EXPECT_EQ(ctx.r3, c.open) << int(c.state) << " " << c.id;
  }
}

TEST_F(SpritePassesTest, AnEmptyPoolDrawsNothingAndLeavesTheTrailAlone) {
  sub_82552190(ctx, base);
  sub_825531B0(ctx, base);
  EXPECT_EQ(CallLog().size(), 0u);
  EXPECT_TRUE(states.empty());
}

TEST_F(SpritePassesTest, RecordsZeroAndNinetyNineGiveTwoQuadsInRecordOrder) {
  put_sprite(kJointPool, 0, 1, 2, 3, 0.5f, 0.0f);
  // Slot 99 behind 98 idle slots shows that the scan reaches the end of the pool and that quads
  // are packed: record 99 fills vertices 4 to 7.
  put_sprite(kJointPool, 99, 10, 20, 30, 2.0f, 300.0f);
  put_u32(kJointLive, 2);
  sub_82552190(ctx, base);
  ASSERT_EQ(begins().size(), 2u) << "the sprites, then the trail laid over them";
  EXPECT_EQ(begins()[0].args[1], 13u);
  EXPECT_EQ(begins()[0].args[2], 8u);
  EXPECT_EQ(begins()[0].args[3], 24u);
  // Camera orientation 0: the corners lie in the x-y plane around the particle.
  const float expect[8][5] = {{0.5f, 2.5f, 3, 0, 0}, {1.5f, 2.5f, 3, 1, 0}, {1.5f, 1.5f, 3, 1, 1},
                              {0.5f, 1.5f, 3, 0, 1}, {8, 22, 30, 0, 0},     {12, 22, 30, 1, 0},
                              {12, 18, 30, 1, 1},    {8, 18, 30, 0, 1}};
  // Particle 0 sits at (1, 2, 3) with half edge 0.5, so x runs from 0.5 to 1.5 and y from 2.5 down
  // to 1.5. The corners go round from low x and high y, where u and v are 0.
  for (uint32_t v = 0; v < 8; ++v) {
    SCOPED_TRACE(v);
    EXPECT_FLOAT_EQ(vx(v, 0), expect[v][0]);
    EXPECT_FLOAT_EQ(vx(v, 1), expect[v][1]);
    EXPECT_FLOAT_EQ(vx(v, 2), expect[v][2]);
    EXPECT_EQ(vx(v, 4), expect[v][3]);
    EXPECT_EQ(vx(v, 5), expect[v][4]);
    // Fade 0 gives alpha 0; 300 gives 300 & 0xFF = 44.
    EXPECT_EQ(vcolour(v), v < 4 ? 0x00FFFFFFu : 0x2CFFFFFFu);
  }
  // Sampler 1 ends with its filters back at 1.
  std::vector<uint64_t> sampler1;
  for (const auto& f : CallLog().records("SetMagFilter"))
    if (f.args[1] == 1) sampler1.push_back(f.args[2]);
  EXPECT_EQ(sampler1, (std::vector<uint64_t>{0, 1}));
  const auto& device = device_record(base, kDevice);
  EXPECT_EQ(device.command_write.get(), device.inline_end.get()) << "the packet is closed";
}

TEST_F(SpritePassesTest, NoMoreQuadsAreWrittenThanTheCountReserved) {
  put_sprite(kColouredPool, 3, 1, 1, 1, 1, 1);
  put_sprite(kColouredPool, 7, 5, 5, 5, 1, 1);
  put_u32(kColouredLive, 1);  // stale: two records are active
  sub_825531B0(ctx, base);
  // Unlike the other pool, this one has no trail laid over it, hence a single block.
  ASSERT_EQ(begins().size(), 1u);
  EXPECT_EQ(begins()[0].args[2], 4u);
  EXPECT_FLOAT_EQ(vx(0, 0), 0.0f) << "the first active record fills the block";
  // Vertex 4 begins at 4 * 24 = 96. A second quad would have put x = 5 - 1 = 4 there.
  EXPECT_EQ(u32(vertices() + 96), 0u) << "nothing behind the reserved block";
}

TEST_F(SpritePassesTest, TheColouredPoolKeepsItsColourUnderTheAlpha) {
  put_sprite(kColouredPool, 0, 0, 0, 0, 1, 64.0f, 0x00FF8000);
  // A fade of 64 is 0x40, and 0x12 | 0x40 = 0x52; replacing the top byte would have given 0x40.
  put_sprite(kColouredPool, 1, 0, 0, 0, 1, 64.0f, 0x12345678);
  put_u32(kColouredLive, 2);
  sub_825531B0(ctx, base);
  for (uint32_t v = 0; v < 4; ++v) EXPECT_EQ(vcolour(v), 0x40FF8000u);
  for (uint32_t v = 4; v < 8; ++v) EXPECT_EQ(vcolour(v), 0x52345678u) << "top byte OR-ed in";
  // No target, clear or resolve of its own; culling left as it was.
  EXPECT_TRUE(CallLog().records("SetRenderTarget").empty());
  EXPECT_TRUE(CallLog().records("Clear").empty());
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  // Comparing the whole list fixes the order of the state changes as well as their values.
  EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 1}}));
}

TEST_F(SpritePassesTest, TheTrailPassClearsItsTargetAndResolvesIntoTheTrail) {
  put_sprite(kJointPool, 5, 0, 0, 0, 1, 1);
  put_u32(kJointLive, 1);
  sub_82552190(ctx, base);
  const auto targets = CallLog().records("SetRenderTarget");
  // The first and last bindings are what matters here; those between them are left open.
  ASSERT_GE(targets.size(), 2u);
  EXPECT_EQ(targets.front().args[2], kSpriteSurface);
  EXPECT_EQ(targets.back().args[2], kFrameColour) << "the frame's targets are back";
  const auto clears = CallLog().records("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].args[1], 15u);
  const uint32_t rect = static_cast<uint32_t>(clears[0].args[2]);
  EXPECT_NE(rect, 0u);
  const auto resolves = CallLog().records("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[1], 0u);
  EXPECT_EQ(resolves[0].args[3], kTrailTexture);
  for (uint32_t i = 0; i < 6; ++i)
    EXPECT_EQ(u32(kClearBlock + 4 * i), i == 3 ? 0xFF000000u : 0x10 + i) << "clear block back";
  for (uint32_t i = 0; i < 48; i += 4) EXPECT_EQ(u32(0x83984A60 + i), u32(0x82E71CD0 + i));
}

TEST_F(SpritePassesTest, WithoutVertexRoomTheTrailPassStillRestoresAndRebinds) {
  auto& device = device_record(base, kDevice);
  // A quad takes 4 * 24 = 96 bytes, more than these 64.
  device.command_limit = kCommands + 64;  // no room for a quad
  put_sprite(kJointPool, 0, 0, 0, 0, 1, 1);
  put_u32(kJointLive, 1);
  sub_82552190(ctx, base);
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  // The early end skips the resolve but not the return of the frame's target and the clear words.
  EXPECT_EQ(CallLog().records("SetRenderTarget").back().args[2], kFrameColour);
  for (uint32_t i = 0; i < 6; ++i)
    EXPECT_EQ(u32(kClearBlock + 4 * i), i == 3 ? 0xFF000000u : 0x10 + i);
  // Sampler 1's filters stay at 0: the closing filter reset did not run.
  for (const char* name : {"SetMagFilter", "SetMinFilter"}) {
    // The two filters are set by separate calls, so both names are checked. A lone 0 means that
    // the opening call ran and the closing one did not.
    std::vector<uint64_t> sampler1;
    for (const auto& f : CallLog().records(name))
      if (f.args[1] == 1) sampler1.push_back(f.args[2]);
    EXPECT_EQ(sampler1, (std::vector<uint64_t>{0})) << name;
  }
}

}  // namespace
}  // namespace velra::test
