// The camera-target scene's particle callbacks and emitter tick: the start
// callback's ten draws and its record, the update's delay, drift, sway,
// damping and fade, and the every-third-index filter.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

// Calls guest routines directly on planted memory, with arguments in the context's registers, and
// checks what they leave in memory, in r3 or in a call log. The fixture supplies constants the
// routines load and replaces the random draws and the emitter's record method with fakes that
// write to g_draws, so the order of calls and the values they yield are checked together. A
// bounded draw's value comes from the length of that log, so the log must be empty before the
// start callback runs. The update and tick tests add their own constants or fakes on top.
constexpr uint32_t kEmitter = 0x82E36050;
constexpr uint32_t kEmitterTable = 0x83E00300;
constexpr uint32_t kObject = 0x83E00000;
constexpr uint32_t kParticle = 0x83E01000;
constexpr uint32_t kSpawn = 0x83E02000;
constexpr uint32_t kPause = 0x82E2DD3C;
constexpr uint32_t kDt = 0x82E2DD44;

// Globals rather than fixture members, because the fakes written as +[] are plain function
// pointers and cannot capture. They outlive a single test, so SetUp empties them.
std::vector<std::string> g_draws;
std::vector<float> g_record;

uint32_t r32(uint64_t r) { return static_cast<uint32_t>(r); }

class CameraTargetParticlesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_draws.clear();
    g_record.clear();
    put_f32(0x82063DE0, 1.0f);   // E, B
    put_f32(0x823E9434, 0.0f);   // Z, A
    put_f32(0x821CB190, 2.0f);   // S1
    put_f32(0x821CB0B4, 0.5f);   // V
    put_f32(0x8228B9B0, -1.0f);  // the mirror factor
    put_f32(0x823EC564, 3.0f);
    put_f32(0x82B49030, 4.0f);
    put_f32(0x820BD90C, 0.5f);  // F0
    put_f32(0x822A77C4, 10.0f);
    put_f32(0x821CE47C, 20.0f);
    put_f32(0x821CE4A4, 2.0f);  // R, F1
    put_u32(kEmitter, kEmitterTable);
    // Byte 28 is entry 7 of the emitter's method table; the start callback calls it with the
    // finished record's address in r4.
    put_u32(kEmitterTable + 28, 0x82500000);
    fake(
        0x82500000, +[](PPCContext& c, uint8_t* b) {
          // Copies words 0 to 29 during the call, so the checks do not depend on where the
          // callback built the record. Word 26, at +104, is also logged as an integer below.
          for (uint32_t i = 0; i < 30; ++i)
            g_record.push_back(guest::load_f32(b, r32(c.r4) + 4 * i));
          g_draws.push_back(fmt::format("record {}", guest::load_u32(b, r32(c.r4) + 104)));
        });
    fake(
        0x8273F890, +[](PPCContext& c, uint8_t*) {
          g_draws.push_back(fmt::format("bounded {:X}", r32(c.r3)));
          // The entry is pushed first, so the first draw gives 0.25 and the fourth 1.0. Distinct
          // values show which draw feeds which word of the record.
          c.f1 = 0.25 * static_cast<double>(g_draws.size());
        });
    fake(
        0x8273F948, +[](PPCContext& c, uint8_t*) {
          g_draws.push_back("uniform");
          c.f1 = 0.5;
        });
    fake(0x8273FA10, [this](PPCContext& c, uint8_t*) {
      g_draws.push_back("raw");
      c.r3 = raw_;
    });
  }
  // Read when the fake is called, so a test can change it between two runs.
  uint32_t raw_ = 0;
};

// Ten draws in order; an odd raw draw mirrors the sideways velocity.
TEST_F(CameraTargetParticlesTest, StartMakesTenDrawsAndOddRawFlipsX) {
  for (const uint32_t raw : {2u, 7u}) {
    raw_ = raw;
    // Without this the second run's first draw would be entry 12 and give 3.0 instead of 0.25.
    g_draws.clear();
    g_record.clear();
    for (uint32_t i = 0; i < 4; ++i) put_f32(kSpawn + 4 * i, 10.0f * (i + 1));
    ctx.r3 = kEmitter;
    ctx.r4 = kSpawn;
    sub_825DE900(ctx, base);
    const std::vector<std::string> expected{"bounded 821CE4A4",
                                            "bounded 821CE4A4",
                                            "bounded 821CE4A4",
                                            "bounded 821CE4A4",
                                            "bounded 82E71C90",
                                            "bounded 821CB0B4",
                                            "raw",
                                            "uniform",
                                            "uniform",
                                            "uniform",
                                            "record 1"};
    // Ends the test on a mismatch, before g_record is indexed: the last entry proves that the
    // record fake ran and stored its 30 words.
    ASSERT_EQ(g_draws, expected);
    // d_n = 0.25 n; x from d4, y from d3, z from d2.
    EXPECT_FLOAT_EQ(g_record[0], 10.0f + 2.0f * (1.0f - 1.0f));
    EXPECT_FLOAT_EQ(g_record[1], 20.0f + 2.0f * (0.75f - 1.0f));
    EXPECT_FLOAT_EQ(g_record[2], 30.0f + 2.0f * (0.5f - 1.0f));
    // d6 = 1.5 plus V = 0.5 gives 2, kept for raw 2 and negated for raw 7.
    EXPECT_FLOAT_EQ(g_record[8], (raw & 1 ? -1.0f : 1.0f) * (1.5f + 0.5f));
    EXPECT_FLOAT_EQ(g_record[9], 1.25f + 3.0f);
    for (uint32_t w = 16; w <= 19; ++w) EXPECT_EQ(g_record[w], 1.0f) << "word " << w;
    // d1 = 0.25 gives 4 x -0.75 = -3. The words after it use the uniform draws, fixed at 0.5, and
    // come to 1.25, 25 and 1.
    EXPECT_FLOAT_EQ(g_record[20], 4.0f * (0.25f - 1.0f));
    EXPECT_FLOAT_EQ(g_record[21], 0.5f * 0.5f + 1.0f);
    EXPECT_FLOAT_EQ(g_record[24], 0.5f * 10.0f + 20.0f);
    EXPECT_FLOAT_EQ(g_record[25], 0.5f * 2.0f);
  }
}

struct UpdateCase {
  const char* what;
  float age, life, delay;
  bool moves;
  float opacity;  // expected +76
};

TEST_F(CameraTargetParticlesTest, UpdateWaitsDelayDriftsAndFades) {
  put_f32(kDt, 0.25f);
  put_f32(0x821CE308, 0.5f);  // D0
  put_f32(0x821CB0B8, 0.0f);  // D1: damping = D0
  put_f32(0x821E3034, 0.0f);  // K: no sway acceleration
  // The drift frame's rotations: identities, so the drift is the velocity.
  for (const uint32_t builder : {0x82417A58u, 0x82417B28u}) {
    fake(
        builder, +[](PPCContext& c, uint8_t* b) {
          for (uint32_t i = 0; i < 16; ++i)
            guest::store_f32(b, guest::r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
        });
  }
  // Age advances by dt before the fade is worked out: 1.75 + 0.25 over a life of 4 gives t = 0.5,
  // still full, while 2.75 + 0.25 gives t = 0.75 and an opacity of 0.5.
  const UpdateCase cases[] = {
      {"age at life: untouched", 4.0f, 4.0f, 0.0f, false, 9.0f},
      {"delay above A waits", 0.0f, 4.0f, 1.0f, false, 0.0f},
      {"delay exactly A starts", 0.0f, 4.0f, 0.0f, true, 1.0f},
      {"t exactly F0 keeps B", 1.75f, 4.0f, 0.0f, true, 1.0f},
      {"t past F0 fades", 2.75f, 4.0f, 0.0f, true, 1.0f - (0.75f - 0.5f) * 2.0f},
  };
  for (const auto& c : cases) {
    for (uint32_t i = 0; i < 32; ++i) put_u32(kParticle + 4 * i, 0);
    put_f32(kParticle + 32, 2.0f);  // v.x
    // A marker that differs from the other expected opacities: it survives only on the expired
    // particle, while a waiting one is set to 0.
    put_f32(kParticle + 76, 9.0f);
    put_f32(kParticle + 92, c.age);
    put_f32(kParticle + 96, c.life);
    put_f32(kParticle + 100, c.delay);
    ctx.r3 = kParticle;
    sub_825DEBD8(ctx, base);
    EXPECT_FLOAT_EQ(f32(kParticle + 76), c.opacity) << c.what;
    // One step moves by 2 x 0.25 = 0.5, using the velocity from before damping; the velocity then
    // drops to 2 x 0.5 = 1.
    EXPECT_FLOAT_EQ(f32(kParticle), c.moves ? 0.5f : 0.0f) << c.what;
    EXPECT_FLOAT_EQ(f32(kParticle + 48), c.moves ? 0.5f : 0.0f) << c.what;
    EXPECT_FLOAT_EQ(f32(kParticle + 32), c.moves ? 1.0f : 2.0f) << c.what;
    // True for the waiting row alone, whose delay falls by dt from 1 to 0.75.
    if (c.what[0] == 'd' && c.delay > 0) {
      EXPECT_FLOAT_EQ(f32(kParticle + 100), 0.75f);
    }
  }
}

TEST_F(CameraTargetParticlesTest, FilterPassesEveryThirdIndexWhileCameraIsFree) {
  for (const uint32_t driven : {0u, 1u}) {
    put_u32(0x82E2DD24, driven);
    for (const uint32_t index : {0u, 1u, 2u, 3u}) {
      ctx.r4 = index;
      sub_825DEE78(ctx, base);
      // Indices 0 and 3 pass while the flag is 0; none of the four passes once it is 1.
      EXPECT_EQ(r32(ctx.r3), driven == 0 && index % 3 == 0 ? 1u : 0u) << index << " " << driven;
    }
  }
}

TEST_F(CameraTargetParticlesTest, TickStepsAndSpawnsOnlyUnpausedButAlwaysRuns) {
  std::vector<std::string> calls;
  for (const uint32_t s : {3u, 4u, 5u}) {
    put_u32(kEmitterTable + 4 * s, 0x82500100 + 4 * s);
    fake(0x82500100 + 4 * s, [&calls, s](PPCContext& c, uint8_t*) {
      if (s == 4) calls.push_back(fmt::format("4 {:X}", r32(c.r3)));
      if (s == 3) calls.push_back(fmt::format("3 {:X} {}", r32(c.r3), r32(c.r4)));
      if (s == 5)
        calls.push_back(
            fmt::format("5 {:X} {:X} {} {}", r32(c.r3), r32(c.r4), r32(c.r5), r32(c.r6)));
    });
  }
  put_u32(kObject + 44, 12);
  for (const uint32_t pause : {0u, 1u}) {
    calls.clear();
    put_u32(kPause, pause);
    ctx.r3 = kObject;
    sub_825DE860(ctx, base);
    // Unpaused, the order is method 3, then 5, then 4. Method 5 receives the address of the spawn
    // point and, as its last argument, the counter at object +44, here 12.
    std::vector<std::string> expected;
    if (pause == 0) {
      expected.push_back("3 82E36050 0");
      expected.push_back("5 82E36050 83C54E30 0 12");
    }
    expected.push_back("4 82E36050");
    EXPECT_EQ(calls, expected) << pause;
  }
}

}  // namespace
}  // namespace velra::test
