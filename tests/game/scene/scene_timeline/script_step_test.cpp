// The camera script and wobble channel step of a track slot: shot requests
// choose a script (17 to 24 loop the scripts of 9 to 16), the 0xFFFF marker
// stops or restarts it, and the wobble channels count frames, advance their
// phase and share one random draw per update.
#include <cstring>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSlot = 0x83E10000;
constexpr uint32_t kScripts = 0x83E38000;  // script n at kScripts + 0x40 n
constexpr uint32_t kTable = 0x82D7A80C;
constexpr uint32_t kRandom = 0x83C10DC8;
constexpr uint32_t kCursor = kSlot + 3096, kShot = kSlot + 3104, kRequest = kSlot + 3108,
                   kLoop = kSlot + 3112, kIndex = kSlot + 3116, kSideways = kSlot + 3120;
constexpr uint32_t kWobble = kSlot + 3124;

constexpr float kRest = 0.25f, kUnit = 1.0f, kFactorA = 65536.0f, kFactorB = -0.5f;
constexpr float kIntScale = 1.0f / 2147483648.0f;

uint32_t script(int n) { return kScripts + 0x40 * static_cast<uint32_t>(n); }

uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  return y ^ (y >> 18);
}

class ScriptStepTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    reset();
  }
  // Constants, twelve scripts of the words n, 100 + n, marker, and an idle
  // slot with no running channel.
  void reset() {
    put_f32(0x823E9434, kRest);
    put_f32(0x82063DE0, kUnit);
    put_f32(0x823EC238, kIntScale);
    put_f32(0x821E30F4, kFactorA);
    put_f32(0x823EC23C, kFactorB);
    for (int n = 0; n < 12; ++n) {
      put_u32(kTable + 4 * static_cast<uint32_t>(n), script(n));
      put_u32(script(n), static_cast<uint32_t>(n));
      put_u32(script(n) + 4, static_cast<uint32_t>(100 + n));
      put_u32(script(n) + 8, 0xFFFF);
    }
    for (uint32_t i = 0; i < 4144; i += 4) put_u32(kSlot + i, 0);
    put_u32(kRequest, 31);
    put_u32(kRandom + 2500, 600);
    put_u32(kRandom + 2496, kRandom);
    put_u32(kRandom, 0x12345678);
    put_u32(kRandom + 4, 0x0BADF00D);
  }
  void run() {
    ctx.r3 = kSlot;
    sub_8241BFE0(ctx, base);
  }
  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }
  uint32_t draws() const { return (u32(kRandom + 2496) - kRandom) / 4; }
  uint32_t channel(int k) const { return kWobble + 56 * static_cast<uint32_t>(k); }
  void put_channel(int k, int32_t period, int32_t duration, int32_t frame, int32_t phase,
                   float weight, float current) {
    const uint32_t c = channel(k);
    put_u32(c + 0, static_cast<uint32_t>(period));
    put_u32(c + 4, static_cast<uint32_t>(duration));
    put_u32(c + 24, static_cast<uint32_t>(phase));
    put_f32(c + 28, weight);
    put_f32(c + 32, -9.0f);
    put_f32(c + 36, current);
    put_u32(c + 48, static_cast<uint32_t>(frame));
    put_u32(c + 52, 1);
  }
  // The phase step of a period, each product rounded to single.
  static int32_t rate(int32_t period) {
    const float r = ((kUnit / static_cast<float>(period)) * kFactorA) * kFactorB;
    return static_cast<int32_t>(r);
  }
};

TEST_F(ScriptStepTest, RequestsChooseScriptSidewaysAndLoop) {
  struct Case {
    int32_t request, shot, script, sideways, loop;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0},    {4, 4, 4, 0, 0},    {5, 5, 1, 1, 0},    {8, 8, 4, 1, 0},
      {9, 9, 5, 0, 0},    {12, 12, 8, 0, 0},  {13, 13, 5, 1, 0},  {16, 16, 8, 1, 0},
      {17, 9, 5, 0, 1},   {20, 12, 8, 0, 1},  {21, 13, 5, 1, 1},  {24, 16, 8, 1, 1},
      {25, 25, 9, 0, 0},  {26, 26, 9, 1, 0},  {27, 27, 10, 0, 0}, {28, 28, 10, 1, 0},
      {29, 29, 11, 0, 0}, {30, 30, 11, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    reset();
    put_u32(kRequest, static_cast<uint32_t>(c.request));
    run();
    EXPECT_EQ(s32(kShot), c.shot);
    EXPECT_EQ(s32(kIndex), c.script);
    EXPECT_EQ(s32(kSideways), c.sideways);
    EXPECT_EQ(s32(kLoop), c.loop);
    EXPECT_EQ(s32(kRequest), 31);
    EXPECT_EQ(u32(kCursor), script(c.script));  // the first word shows this update
  }
}

TEST_F(ScriptStepTest, SameShotZeroAndOutOfRangeRequests) {
  // The running shot requested again: only the cursor moves.
  put_u32(kShot, 12);
  put_u32(kIndex, 8);
  put_u32(kLoop, 1);
  put_u32(kCursor, script(8));
  put_u32(kRequest, 12);
  run();
  EXPECT_EQ(u32(kCursor), script(8) + 4);
  EXPECT_EQ(s32(kShot), 12);
  EXPECT_EQ(s32(kRequest), 12);
  EXPECT_EQ(s32(kLoop), 1);

  // Request 0 returns to idle; a request above 30 is reset by the range test.
  for (const int32_t request : {0, 31 + 9, -3}) {
    SCOPED_TRACE(request);
    reset();
    put_u32(kShot, 5);
    put_u32(kIndex, 1);
    put_u32(kLoop, 1);
    put_u32(kSideways, 1);
    put_u32(kCursor, script(1));
    put_u32(kRequest, static_cast<uint32_t>(request));
    run();
    EXPECT_EQ(u32(kCursor), 0u);
    EXPECT_EQ(s32(kShot), 0);
    EXPECT_EQ(s32(kRequest), 31);
    EXPECT_EQ(s32(kLoop), 0);
    EXPECT_EQ(s32(kIndex), 0);
    EXPECT_EQ(s32(kSideways), 0);
  }
}

TEST_F(ScriptStepTest, MarkerStopsOrRestartsTheScript) {
  // Request 9 (once) and 17 (looping) both run script 5: 5, 105, marker.
  for (const bool looping : {false, true}) {
    SCOPED_TRACE(looping);
    reset();
    put_u32(kRequest, looping ? 17 : 9);
    run();
    EXPECT_EQ(u32(kCursor), script(5));
    run();
    EXPECT_EQ(u32(kCursor), script(5) + 4);
    run();
    if (looping) {
      EXPECT_EQ(u32(kCursor), script(5));
      EXPECT_EQ(s32(kShot), 9);
      EXPECT_EQ(s32(kIndex), 5);
      EXPECT_EQ(s32(kLoop), 1);
    } else {
      EXPECT_EQ(u32(kCursor), 0u);
      EXPECT_EQ(s32(kShot), 0);
      EXPECT_EQ(s32(kIndex), 0);
      EXPECT_EQ(s32(kRequest), 31);
    }
  }

  // A script of one word then the marker: shown in every update when looping.
  reset();
  put_u32(kRequest, 2 + 16);  // remapped to 10, script 6
  put_u32(script(6) + 4, 0xFFFF);
  for (int update = 0; update < 3; ++update) {
    run();
    EXPECT_EQ(u32(kCursor), script(6));
  }

  // A first word that is the marker ends the script in the update that chose it;
  // the stop leaves a posted request alone.
  reset();
  put_u32(script(3), 0xFFFF);
  put_u32(kRequest, 3);
  run();
  EXPECT_EQ(u32(kCursor), 0u);
  EXPECT_EQ(s32(kShot), 0);
  EXPECT_EQ(s32(kRequest), 31);

  // An empty table entry chooses no script.
  reset();
  put_u32(kTable + 4 * 4, 0);
  put_u32(kRequest, 4);
  run();
  EXPECT_EQ(u32(kCursor), 0u);
  EXPECT_EQ(s32(kShot), 4);
  run();
  EXPECT_EQ(u32(kCursor), 0u);
}

TEST_F(ScriptStepTest, ChannelsCountFramesAndStopAfterDuration) {
  put_channel(0, 4, 5, 4, 0, kRest, 0.0f);  // frame 5 = duration: runs
  put_channel(1, 4, 5, 5, 0, kRest, 0.0f);  // frame 6 > duration: stops
  put_u32(channel(2) + 48, 7);              // inactive: untouched
  run();
  EXPECT_EQ(s32(channel(0) + 48), 5);
  EXPECT_EQ(u32(channel(0) + 52), 1u);
  EXPECT_EQ(s32(channel(0) + 24), -rate(4));
  EXPECT_EQ(s32(channel(1) + 48), 6);
  EXPECT_EQ(u32(channel(1) + 52), 0u);
  EXPECT_EQ(s32(channel(1) + 24), 0);  // a stopped channel does not advance
  EXPECT_EQ(s32(channel(2) + 48), 7);
  EXPECT_EQ(draws(), 0u);
}

TEST_F(ScriptStepTest, PhaseRateTruncatesAndATurnKeepsTheFraction) {
  struct Case {
    int32_t period, phase;
  };
  // Period 3: 1/3 rounded to single, the step truncated toward zero.
  const Case cases[] = {{3, 0x0000F000}, {3, 0x00000100}, {7, 0x0002FFF0}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    reset();
    put_channel(0, c.period, 100, 0, c.phase, kRest, 0.75f);
    run();
    const int32_t p = static_cast<int32_t>(static_cast<uint32_t>(c.phase) -
                                           static_cast<uint32_t>(rate(c.period)));
    const bool turn = p >= 0x10000;
    EXPECT_EQ(s32(channel(0) + 24), turn ? (p & 0xFFFF) : p);
    EXPECT_EQ(f32(channel(0) + 32), turn ? 0.75f : -9.0f);
    EXPECT_EQ(f32(channel(0) + 36), turn ? kUnit : 0.75f);
  }
}

TEST_F(ScriptStepTest, PeriodIsDividedAsTheExactInteger) {
  // 1 / (2^24 + 1) rounds to 2^-24 - 2^-48; dividing by the period rounded to
  // single first would give 2^-24 and a step of 32768 in place of 32767.
  put_f32(0x821E30F4, 1099511627776.0f);  // 2^40
  put_channel(0, 16777217, 100, 0, 0, kRest, 0.5f);
  run();
  EXPECT_EQ(s32(channel(0) + 24), 32767);
}

TEST_F(ScriptStepTest, TurnsShareOneDrawAndRestWeightDrawsNothing) {
  // Channels 1 and 4 complete a turn (one with the weight clamped to unit),
  // channel 2 with the rest weight takes unit without a draw, channel 3 does
  // not complete a turn.
  put_channel(1, 4, 100, 0, 0xFFFF, 0.5f, 0.1f);
  put_channel(2, 4, 100, 0, 0xFFFF, kRest - 1.0f, 0.2f);
  put_channel(3, 4, 100, 0, 0, 0.5f, 0.3f);
  put_channel(4, 4, 100, 0, 0x1FFFF, 3.0f, 0.4f);
  run();
  EXPECT_EQ(draws(), 1u);
  const float u = static_cast<float>(temper(0x12345678) & 0x7FFFFFFF) * kIntScale;
  EXPECT_EQ(f32(channel(1) + 36), guest::fma(0.5f, u, kUnit - 0.5f));
  EXPECT_EQ(f32(channel(1) + 32), 0.1f);
  EXPECT_EQ(f32(channel(2) + 28), kRest);
  EXPECT_EQ(f32(channel(2) + 36), kUnit);
  EXPECT_EQ(f32(channel(3) + 36), 0.3f);
  EXPECT_EQ(f32(channel(4) + 28), kUnit);
  EXPECT_EQ(f32(channel(4) + 36), guest::fma(kUnit, u, kUnit - kUnit));
  EXPECT_EQ(s32(channel(4) + 24), (0x1FFFF + 8192) & 0xFFFF);

  // Rest weights only: no draw at all.
  reset();
  put_channel(0, 4, 100, 0, 0xFFFF, kRest, 0.2f);
  put_channel(5, 4, 100, 0, 0xFFFF, kRest, 0.2f);
  run();
  EXPECT_EQ(draws(), 0u);
  EXPECT_EQ(f32(channel(5) + 36), kUnit);
}

}  // namespace
}  // namespace velra::test
