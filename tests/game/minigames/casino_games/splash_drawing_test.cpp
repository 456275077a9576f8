// The splash draw: its render-queue entry (and the bytes it requests when the
// queue is full), and the quad list of camera-facing quads with their fade.
#include <vector>

#include "game_test.h"
#include "minigames/casino_games/particle_pools.h"
#include "minigames/casino_games/splash_particles.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;
namespace d3d = platform::d3d;
using P = cg::SplashParticle;
using Pool = cg::SplashParticlePool;

constexpr uint32_t kPool = cg::kSplashPool;
// Both records are read through four words: start, capacity, next free address and, in the arena,
// a running total of requested bytes. The arena's capacity is in bytes, the list's in four-byte
// entries.
constexpr uint32_t kArena = 0x83DC8780, kList = 0x83DC87D0;
constexpr uint32_t kCommands = 0x83E00000, kListStore = 0x83E10000;
constexpr uint32_t kDevice = 0x83E40000, kDeviceCommands = 0x83E50000;
constexpr uint32_t kEye = 0x839BC290;
constexpr float kCentre = 0.5f;
// The corners are off centre and differ in x and y, so a swapped axis or a lost sign changes the
// expected positions. The shared z of 0.5 shows up as depth offset by the size.
constexpr float kCorners[4][3] = {{-1, -2, 0.5f}, {3, -2, 0.5f}, {3, 4, 0.5f}, {-1, 4, 0.5f}};

struct Splash {
  float x, y, z, size;
  int32_t age, lifetime;
};

// Fixture with an empty splash pool and a recording device: tests add particles straight into pool
// nodes, place the eye, then run the draw entry and read the vertices back from guest memory.
class SplashDrawingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x820BD90C, kCentre);
    // Alpha at age 0: 200 is 0xC8, the top byte of the colours expected below.
    put_f32(0x823EC098, 200.0f);
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t k = 0; k < 3; ++k) put_f32(0x82E71910 + 16 * i + 4 * k, kCorners[i][k]);
    put_u32(0x832D4790, 0x83E30000);  // the splash texture
    put_u32(0x83DC4F30, kDevice);
    // The device starts with an empty 0x4000-byte command buffer, and vertex blocks are carved
    // from it, so the write pointer tells how much a draw kept.
    auto& device = d3d::device_record(base, kDevice);
    device.command_reset = kDeviceCommands;
    device.command_write = kDeviceCommands;
    device.command_limit = kDeviceCommands + 0x4000;
    device.inline_end = 0;
    Pool::initialise(base, kPool);
  }
  // Fills just the fields these tests depend on; the velocity stays as the node had it. Each new
  // node goes to the head of the used list, which is why later additions are drawn first.
  void add(const Splash& s) {
    const uint32_t at = Pool::allocate(base, kPool);
    put_f32(at + P::kPosition, s.x);
    put_f32(at + P::kPosition + 4, s.y);
    put_f32(at + P::kPosition + 8, s.z);
    put_f32(at + P::kPosition + 12, 0.0f);
    put_f32(at + P::kSize, s.size);
    put_u32(at + P::kAge, static_cast<uint32_t>(s.age));
    put_u32(at + P::kLifetime, static_cast<uint32_t>(s.lifetime));
  }
  void eye(float x, float y, float z) {
    put_f32(kEye, x), put_f32(kEye + 4, y), put_f32(kEye + 8, z), put_f32(kEye + 12, 1.0f);
  }
  // Runs the queue's entry as the dispatcher does; the vertex block, or 0.
  uint32_t draw() {
    // Clearing the log first makes record 0 belong to this draw even when a test draws twice.
    d3d::CallLog().clear();
    ctx.r3 = 1;
    ctx.r4 = kPool;
    sub_824444E8(ctx, base);
    const auto begun = d3d::CallLog().records("BeginVertices");
    return begun.empty() ? 0 : static_cast<uint32_t>(begun[0].args[4]);
  }
  // A vertex is six words (24 bytes) and a quad four vertices (96 bytes): words 0 to 2 are the
  // position, 3 the colour, 4 and 5 the texture coordinates.
  float vf(uint32_t out, uint32_t q, uint32_t v, uint32_t word) const {
    return f32(out + 96 * q + 24 * v + 4 * word);
  }
};

TEST_F(SplashDrawingTest, QueueAddsTheEntryAndCountsEveryRequest) {
  // An entry takes 16 bytes of the 64-byte buffer. From offset 16 it fits and ends at 32; from 56
  // it would end at 72, so nothing is taken. With two list slots, a next address 8 bytes in means
  // the list is full.
  const struct {
    const char* what;
    uint32_t next, list_next;
    bool queued;
    uint32_t next_after;
  } cases[] = {
      {"room", kCommands + 16, kListStore, true, kCommands + 32},
      {"full command buffer", kCommands + 56, kListStore, false, kCommands + 56},
      {"full entry list: the bytes come back", kCommands + 16, kListStore + 8, false,
       kCommands + 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 64; i += 4) put_u32(kCommands + i, 0xEEEEEEEE);
    put_u32(kArena + 0, kCommands);
    put_u32(kArena + 4, 64);
    put_u32(kArena + 8, c.next);
    // Starting from 100 rather than 0 shows that the request is added to the total: 100 + 16 =
    // 116.
    put_u32(kArena + 12, 100);
    put_u32(kList + 0, kListStore);
    put_u32(kList + 4, 2);
    put_u32(kList + 8, c.list_next);
    put_u32(kList + 12, 0);
    ctx.r3 = kPool;
    sub_82444410(ctx, base);
    EXPECT_EQ(u32(kArena + 12), 116u);  // requested, queued or not
    EXPECT_EQ(u32(kArena + 8), c.next_after);
    if (!c.queued) {
      // The fill pattern must survive at the entry's address, even where the bytes were taken and
      // then given back.
      EXPECT_EQ(u32(c.next), 0xEEEEEEEEu);
      continue;
    }
    EXPECT_EQ(u32(kListStore), c.next);
    EXPECT_EQ(u32(kList + 8), kListStore + 4);
    EXPECT_EQ(u32(c.next + 0), 0u);
    // The entry carries the address of the draw routine and, in the next word, the pool; these are
    // what draw() uses directly.
    EXPECT_EQ(u32(c.next + 4), 0x824444E8u);
    EXPECT_EQ(u32(c.next + 8), kPool);
    EXPECT_EQ(u16(c.next + 12), 0xFFFF);
    EXPECT_EQ(u16(c.next + 14), 0);
  }
}

TEST_F(SplashDrawingTest, QuadsFaceTheEyeNewestFirstAndFadeOverTheLifetime) {
  // Both splashes are seen along z: the basis is the identity.
  eye(10, 0, 4);
  add({10, 0, 0, 2, 5, 20});    // 200 x 3/4 = 150
  add({10, 0, -12, 1, 0, 30});  // age 0: 200
  const uint32_t out = draw();
  ASSERT_NE(out, 0u);
  const auto begun = d3d::CallLog().records("BeginVertices")[0];
  EXPECT_EQ(begun.args[1], 13u);
  // Two live splashes of four vertices each, 24 bytes per vertex.
  EXPECT_EQ(begun.args[2], 8u);
  EXPECT_EQ(begun.args[3], 24u);
  const auto textures = d3d::CallLog().records("SetTexture");
  ASSERT_FALSE(textures.empty());
  EXPECT_EQ(textures.back().args[1], 0u);  // the last one: after the shaders' own
  EXPECT_EQ(textures.back().args[2], 0x83E30000u);
  EXPECT_NE(u64(kDevice + 16) & (uint64_t{1} << 51), 0u);

  // Expected in draw order, the reverse of the add calls. The top byte is the faded alpha, 0xC8 =
  // 200 and 0x96 = 150; the other three bytes do not change with age.
  const struct {
    float x, y, z, size;
    uint32_t colour;
  } quads[] = {{10, 0, -12, 1, 0xC8F0F0F0}, {10, 0, 0, 2, 0x96F0F0F0}};
  for (uint32_t q = 0; q < 2; ++q) {
    SCOPED_TRACE(q);
    for (uint32_t v = 0; v < 4; ++v) {
      const float s = quads[q].size;
      // For the size 2 splash, corner 0 lands at (10 - 2, 0 - 4, 0 + 1) = (8, -4, 1).
      EXPECT_EQ(vf(out, q, v, 0), quads[q].x + kCorners[v][0] * s) << v;
      EXPECT_EQ(vf(out, q, v, 1), quads[q].y + kCorners[v][1] * s) << v;
      EXPECT_EQ(vf(out, q, v, 2), quads[q].z + kCorners[v][2] * s) << v;
      EXPECT_EQ(u32(out + 96 * q + 24 * v + 12), quads[q].colour);
      // Texture coordinates come from the unscaled corner, with v flipped: corner 0 gives (-0.5,
      // 2.5) at either size.
      EXPECT_EQ(vf(out, q, v, 4), kCorners[v][0] + kCentre);
      EXPECT_EQ(vf(out, q, v, 5), kCentre - kCorners[v][1]);
    }
  }
}

TEST_F(SplashDrawingTest, AQuadSeenFromTheSideTurnsTowardsTheEye) {
  // The eye lies along +x from the splash, so the quad's z row becomes (1, 0, 0). Corner 0, (-1,
  // -2, 0.5) at size 2, ends at (1, -4, 2).
  eye(4, 0, 0);
  add({0, 0, 0, 2, 0, 10});
  const uint32_t out = draw();
  ASSERT_NE(out, 0u);
  // Rows (0, 0, -1), (0, 1, 0), (1, 0, 0): x from the corner's z, z against its x.
  for (uint32_t v = 0; v < 4; ++v) {
    EXPECT_EQ(vf(out, 0, v, 0), kCorners[v][2] * 2) << v;
    EXPECT_EQ(vf(out, 0, v, 1), kCorners[v][1] * 2) << v;
    EXPECT_EQ(vf(out, 0, v, 2), -kCorners[v][0] * 2) << v;
  }
}

TEST_F(SplashDrawingTest, NothingIsReservedWithoutLiveParticlesOrPastTheUsedCount) {
  // A marker in the device record: a draw with no live particles must leave it as it is, besides
  // setting no texture and reserving no vertices.
  put_u32(kDevice + 11536, 0x77);
  EXPECT_EQ(draw(), 0u);
  EXPECT_TRUE(d3d::CallLog().records("SetTexture").empty());
  EXPECT_EQ(u32(kDevice + 11536), 0x77u);

  eye(0, 0, 4);
  for (const float z : {0.0f, -4.0f, -12.0f}) add({0, 0, z, 1, 0, 10});
  // Lowers the count without unlinking a node, so the list still holds three. The count must bound
  // both the reservation (2 x 4 = 8 vertices) and the walk, otherwise a third quad would run past
  // the block.
  put_u32(kPool + Pool::kUsedCount, 2);
  const uint32_t out = draw();
  ASSERT_NE(out, 0u);
  EXPECT_EQ(d3d::CallLog().records("BeginVertices")[0].args[2], 8u);
  EXPECT_EQ(vf(out, 0, 0, 2), -12 + kCorners[0][2]);  // the newest two
  EXPECT_EQ(vf(out, 1, 0, 2), -4 + kCorners[0][2]);
  // The block ends after the two quads written.
  EXPECT_EQ(d3d::device_record(base, kDevice).command_write.get(), out + 2 * 96);
}

}  // namespace
}  // namespace velra::test
