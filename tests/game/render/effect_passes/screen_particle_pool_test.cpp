// The screen-particle pool: spawning, the update's motion, bounds, counts and
// freeing, the random draws it takes, and the accumulation buffer's draws,
// resolve and clear.
#include <cmath>

#include "render/effect_passes/particle_pass_test.h"
#include "render/effect_passes/screen_particles.h"

namespace velra::test {
namespace {

using game::effect_passes::screen_particle;
using game::effect_passes::ScreenParticle;
using platform::d3d::CallLog;

// Exercises the screen-particle pool: spawning into it, updating it, and clearing the buffer it
// draws into. An update moves the live particles, tests them against the bounds, counts the
// visible ones in total and by group, then fades the accumulation buffer, draws the particles over
// it and resolves it to a texture. The state sits at fixed guest addresses, so tests write records
// directly and read the counts back. Movement takes numbers from the engine's shared generator, so
// tests of exact positions must control its seed.
constexpr uint32_t kVisible = 0x834419EC, kGroupCounts = 0x834419AC, kTextureList = 0x834419CC;
constexpr uint32_t kSurface = 0x40680000, kTexture = 0x40690000;

class ScreenParticlePoolTest : public ParticlePassTest {
 protected:
  void SetUp() override {
    ParticlePassTest::SetUp();
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_f32(0x821CD7CC, 0.0f);        // Xmin
    put_f32(0x821CE348, 1.0f);        // Max
    put_f32(0x821CE4A4, 2.0f);        // S
    put_f32(0x82BDCECC, 0.75f);       // D
    // The shader object words count as created when this one is nonzero.
    put_u32(0x839849F0, 0x40640000);  // the objects exist
    put_u32(0x834419D0, kSurface);
    put_u32(0x834419A8, kTexture);
    put_u32(0x83984EA4, 0x40650000);  // the clear shader
    put_u32(kTextureList, 0x834BDBF8);
  }
  ScreenParticle& p(uint32_t i) { return guest::at<ScreenParticle>(base, screen_particle(i)); }
  // Size and coordinates are signed, so they are sign-extended to the full 64-bit register, as the
  // calling convention expects of 32-bit integers.
  void spawn(int32_t size, int32_t x, int32_t y, uint32_t group) {
    ctx.r3 = guest::sign_extend(size);
    ctx.r6 = guest::sign_extend(x);
    ctx.r7 = guest::sign_extend(y);
    ctx.r8 = group;
    sub_8253A680(ctx, base);
  }
  // Resets off_screen as well, because a nonzero value there would freeze the particle. Velocity,
  // jitter and step are left as they are.
  void place(uint32_t i, float x, float y, uint32_t group = 0) {
    p(i).live = 1;
    p(i).off_screen = 0;
    p(i).position[0] = x;
    p(i).position[1] = y;
    p(i).group = group;
  }
  void update() { sub_8253A848(ctx, base); }
};

TEST_F(ScreenParticlePoolTest, SpawnsIntoTheFirstFreeRecordAndDropsWhenFull) {
  p(0).live = 1;
  p(2).live = 1;
  spawn(20, 640, 180, 3);
  const ScreenParticle& s = p(1);
  EXPECT_EQ(s.live, 1u);
  EXPECT_EQ(s.group, 3u);
  // The expected values multiply by a reciprocal instead of dividing. The comparison is exact, and
  // with 1/720, which has no exact float, the two ways may round differently.
  EXPECT_EQ(s.position[0], 640.0f * (1.0f / 1280.0f));
  EXPECT_EQ(s.position[1], 180.0f * (1.0f / 720.0f));
  EXPECT_EQ(s.half_width, 10.0f * (1.0f / 1280.0f));
  EXPECT_EQ(s.half_height, 10.0f * (1.0f / 720.0f));
  EXPECT_EQ(s.velocity[2], 0.0f);

  // With all 1024 records of 80 bytes in use, a spawn must leave the pool unchanged byte for byte.
  for (uint32_t i = 0; i < 1024; ++i) p(i).live = 1;
  const std::vector<uint8_t> before = bytes(screen_particle(0), 80 * 1024);
  spawn(20, 1, 1, 0);
  EXPECT_EQ(bytes(screen_particle(0), 80 * 1024), before);
}

TEST_F(ScreenParticlePoolTest, OnTheBoundsIsOnScreenAndNothingBoundsTheTop) {
  const struct {
    float x, y;
    bool on;
  } cases[] = {{0.0f, 0.5f, true},         {1.0f, 1.0f, true},   {0.5f, -5.0f, true},
               {-0.01f, 0.5f, false},      {1.01f, 0.5f, false}, {0.5f, 1.01f, false},
               {std::nanf(""), 0.5f, true}};
  // Each case gets a group of its own, so the group counts tell which particles were counted. NaN
  // fails both the below-minimum and the above-maximum comparison and so stays on screen.
  for (uint32_t i = 0; i < 7; ++i) place(i, cases[i].x, cases[i].y, i);
  update();
  EXPECT_EQ(u32(kVisible), 4u);
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(p(i).off_screen, cases[i].on ? 0u : 1u) << cases[i].x << "," << cases[i].y;
    EXPECT_EQ(u32(kGroupCounts + 4 * i), cases[i].on ? 1u : 0u);
  }
}

TEST_F(ScreenParticlePoolTest, GroupsPastTheEighthAreDrawnButNotCountedInAGroup) {
  // There are eight counters of 4 bytes. One for group 8 would lie at 0x834419AC + 32 =
  // 0x834419CC, which is the texture list pointer, so counting it would corrupt that pointer.
  place(0, 0.5f, 0.5f, 8);
  place(1, 0.5f, 0.5f, 200);
  place(2, 0.5f, 0.5f, 7);
  update();
  EXPECT_EQ(u32(kVisible), 3u);
  EXPECT_EQ(u32(kGroupCounts + 28), 1u);
  EXPECT_EQ(u32(kTextureList), 0x834BDBF8u) << "the word behind the counts";
  EXPECT_EQ(inline_blocks().back()[1], 12u) << "all three drawn into the buffer";
}

TEST_F(ScreenParticlePoolTest, ALeftParticleIsFrozenAndFreedOnThe257thUpdateOutside) {
  place(4, 1.5f, 0.5f);
  p(4).velocity[0] = 0.25f;
  // The first update moves the particle from 1.5 to 1.75, finds it outside and sets off_screen to
  // 1. Later updates only count up, to 256 at the end of this loop, and the next one frees the
  // record.
  for (int u = 1; u <= 256; ++u) {
    update();
    ASSERT_EQ(p(4).live, 1u) << u;
    ASSERT_EQ(p(4).off_screen, uint32_t(u));
  }
  EXPECT_EQ(p(4).position[0], 1.75f) << "moved once, on the update it left";
  update();
  EXPECT_EQ(p(4).live, 0u);
  EXPECT_EQ(u32(kVisible), 0u);
}

TEST_F(ScreenParticlePoolTest, OneRandomDrawPerMovingParticle) {
  // Taking one number first makes the generator fill its block of words. Otherwise the refill
  // would happen inside the update and the difference in words left would not be the number of
  // draws.
  sub_8273F948(ctx, base);  // the generator's first twist
  place(0, 0.5f, 0.5f);
  place(9, 0.25f, 0.75f);
  place(500, 0.5f, 0.5f);
  place(700, 2.0f, 0.5f);
  p(700).off_screen = 3;  // frozen: no draw
  const uint32_t left = random_words_left();
  update();
  EXPECT_EQ(left - random_words_left(), 3u);
  EXPECT_EQ(p(9).position[0], 0.25f) << "no jitter amplitude, no step: it stays";
  EXPECT_EQ(p(9).position[1], 0.75f);

  // The jitter: x + (u - k) x J, u the draw.
  seed(77);
  // Takes the number the update is going to get. Seeding with 77 again afterwards makes the update
  // start from the same point of the sequence.
  sub_8273F948(ctx, base);
  const double u = ctx.f1;
  seed(77);
  // The other moving particles are freed so that particle 1 receives the first number; particle
  // 700 is still frozen and takes none.
  for (uint32_t i : {0u, 9u, 500u}) p(i).live = 0;
  place(1, 0.5f, 0.5f);
  p(1).jitter = 0.1f;
  p(1).step = 0.125f;
  update();
  const float expected =
      static_cast<float>(guest::fma(double{static_cast<float>(u - 0.5)}, double{0.1f}, 0.5));
  EXPECT_EQ(p(1).position[0], expected);
  EXPECT_EQ(p(1).position[1], 0.625f);
}

TEST_F(ScreenParticlePoolTest, TheBufferIsFadedThenTheParticlesDrawnAndResolved) {
  place(3, 0.25f, 0.5f);
  p(3).half_width = 0.125f;
  p(3).half_height = 0.0625f;
  place(8, 0.5f, 0.5f);
  update();
  // The particle surface is bound without a depth surface, and the main colour and depth surfaces
  // return afterwards.
  EXPECT_EQ(targets_bound(), (std::vector<uint64_t>{kSurface, kMainColour}));
  EXPECT_EQ(depths_bound(), (std::vector<uint64_t>{0, kMainDepth}));
  EXPECT_EQ(states, (States{{96, 0},
                            {40, 0},
                            {48, 0},
                            {108, 0},
                            {60, 1},
                            {80, 0},
                            {72, 1},
                            {76, 0},
                            {56, 0},
                            {40, 1},
                            {48, 1}}));
  EXPECT_EQ(f32(device + 5888 + 16 * 30), 0.75f);
  EXPECT_EQ(f32(device + 5888 + 16 * 30 + 12), 0.0f);
  const auto blocks = inline_blocks();
  // First the fade quad, with 4 vertices of 20 bytes holding a position and texture coordinates,
  // then one block for both particles, with 8 vertices of 12 bytes holding a position alone.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], (std::vector<uint64_t>{13, 4, 20, blocks[0][3]}));
  const uint32_t fade = static_cast<uint32_t>(blocks[0][3]);
  EXPECT_EQ(f32(fade + 0), -1.0f);  // (U, A) with u, v = 0, 0
  EXPECT_EQ(f32(fade + 4), 1.0f);
  // Byte 40 is the start of vertex 2, and its texture coordinates begin 12 bytes in, after the
  // three position floats.
  EXPECT_EQ(f32(fade + 40 + 12), 1.0f);  // (A, U) with u, v = 1, 1
  EXPECT_EQ(blocks[1], (std::vector<uint64_t>{13, 8, 12, blocks[1][3]}));
  const uint32_t quad = static_cast<uint32_t>(blocks[1][3]);
  // X = 0.25 x 2 - 1 = -0.5, Y = 1 - 0.5 x 2 = 0: half sizes as they are.
  const float expected[4][2] = {
      {-0.625f, 0.0625f}, {-0.625f, -0.0625f}, {-0.375f, -0.0625f}, {-0.375f, 0.0625f}};
  for (uint32_t v = 0; v < 4; ++v) {
    EXPECT_EQ(f32(quad + 12 * v), expected[v][0]) << v;
    EXPECT_EQ(f32(quad + 12 * v + 4), expected[v][1]) << v;
  }
  const auto resolves = CallLog().records("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[3], kTexture);
  const uint32_t point = static_cast<uint32_t>(resolves[0].args[4]);
  ASSERT_NE(point, 0u);
  EXPECT_EQ(u32(point), 0u);
  EXPECT_EQ(u32(point + 4), 0u);
  const uint32_t word0 = u32(device + 1024);
  EXPECT_EQ((word0 >> 10) & 7, 0u) << "sampler 0 wraps again";

  // Nothing visible: only the fade quad, still resolved.
  CallLog().clear();
  // An empty pool still has to fade and resolve, or what earlier particles left in the buffer
  // would stop fading.
  p(3).live = 0, p(8).live = 0;
  update();
  EXPECT_EQ(inline_blocks().size(), 1u);
  EXPECT_EQ(CallLog().records("Resolve").size(), 1u);
}

TEST_F(ScreenParticlePoolTest, WithoutVertexSpaceTheTargetsAreBoundAgain) {
  place(0, 0.5f, 0.5f);
  starve_command_buffer();
  update();
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_EQ(targets_bound(), (std::vector<uint64_t>{kSurface, kMainColour}));
  // Both logs are emptied so that the targets compared below belong to the clear alone, which must
  // also bind the main surfaces again when it gets no vertices.
  states.clear();
  CallLog().clear();
  sub_82539858(ctx, base);
  EXPECT_TRUE(CallLog().records("Resolve").empty());
  EXPECT_EQ(targets_bound(), (std::vector<uint64_t>{kSurface, kMainColour}));
}

TEST_F(ScreenParticlePoolTest, TheClearDrawsTheClearShaderOverTheBufferAndResolves) {
  // A zero handle makes the clear create its shader on first use and store the handle in this
  // word; the second call below finds it there and creates nothing.
  put_u32(0x83984EA4, 0);
  put_u32(0x821EB688, 0x102A1100);
  sub_82539858(ctx, base);
  const auto created = CallLog().records("CreatePixelShader");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].args[0], 0x821EB688u);
  EXPECT_EQ(CallLog().records("SetPixelShader").back().args[1], u32(0x83984EA4));
  EXPECT_EQ(inline_blocks().at(0)[1], 4u);
  EXPECT_EQ(inline_blocks().at(0)[2], 12u);
  EXPECT_EQ(CallLog().records("Resolve").at(0).args[3], kTexture);
  EXPECT_EQ(targets_bound(), (std::vector<uint64_t>{kSurface, kMainColour}));
  EXPECT_EQ(states.back(), (std::pair<uint32_t, uint32_t>{48, 1}));
  CallLog().clear();
  sub_82539858(ctx, base);
  EXPECT_TRUE(CallLog().records("CreatePixelShader").empty());
}

}  // namespace
}  // namespace velra::test
