// The poolside light-view pass: the light placed by state (the view set-up
// otherwise), the directions built once, and the model objects of running
// events drawn into the pass.
#include <cmath>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// In this record the target is at +16, the source at +28 and a parameter at +40, and the word at
// +12 becomes 1 once the light has been placed.
constexpr uint32_t kLight = 0x82E3A960;
constexpr uint32_t kPassScene = 0x83E7E000;
constexpr uint32_t kViewSetupCall = 0x825B3A78;

// The routines called by the passes are replaced by fakes that log address, r3 and r4, so the
// tests can count calls and compare their order. The image floats are replaced by simple numbers,
// each traceable to the row that used it.
class PoolsidePassesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (const uint32_t a : {0x8254F040u, 0x8254F378u, 0x8254FBF0u, 0x8254FD08u, 0x82546658u,
                             0x8248F500u, 0x827571F8u, 0x825A6F18u, 0x825F3800u, kViewSetupCall})
      fake(a, [this, a](PPCContext& c, uint8_t*) { calls.push_back({a, r32(c.r3), r32(c.r4)}); });
    for (const uint32_t a : {0x825F3CC0u, 0x825F4410u})
      fake(a, [this, a](PPCContext& c, uint8_t*) { c.r3 = a == 0x825F3CC0u ? point : late; });
    put_u32(0x83C21AF0, 0);  // a view kind that keeps the active camera
    put_u32(0x83DCBBC0, 0);
    // Every placement's floats: P components 1, 2, 3; directions along y.
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    for (const uint32_t a :
         {0x82200B40u, 0x821CE85Cu, 0x822895E4u, 0x823EC9E4u, 0x823EC780u, 0x82200DFCu})
      put_f32(a, 0.0f);
    for (const uint32_t a : {0x823EC9E0u, 0x821CE49Cu, 0x823EC784u}) put_f32(a, 2.0f);
    put_vector(0x833B53C0, 10, 20, 30);  // record 2
    put_vector(0x833B5380, 40, 50, 60);  // record 1
    put_f32(0x823E9438, 5.0f);           // k of the early state-23 row
    put_f32(0x823EC9E8, 7.0f);
    put_f32(0x820BD90C, 8.0f);
    put_f32(0x8228B9B0, 9.0f);
    put_f32(0x823EC9F0, 11.0f);
    put_f32(0x821CE85C, 0.0f);
    put_f32(0x8228BA8C, 13.0f);
    // The distance is added to the source's y to get the target: state 4 from record 2 gives 20 +
    // 100 = 120, and state 26 gives 0 + 300 = 300.
    put_f32(0x821CE610, 100.0f);  // state 4 distance
    put_f32(0x821CE108, 200.0f);  // state 23 distance
    put_f32(0x822895F4, 300.0f);  // state 26 distance
    // Four different negative values, so the parameter at +40 tells which one the chosen row took.
    put_f32(0x82E71D5C, -1.0f);   // the three parameter words
    put_f32(0x82E71D60, -2.0f);
    put_f32(0x82E71D64, -3.0f);
    put_f32(0x823EBB90, -4.0f);
    put_f32(0x823EC9EC, 1000.0f);  // state-23 threshold
  }
  void put_vector(uint32_t a, float x, float y, float z) {
    put_f32(a, x);
    put_f32(a + 4, y);
    put_f32(a + 8, z);
    put_f32(a + 12, 1.0f);
  }
  struct Call {
    uint32_t address, r3, r4;
  };
  size_t count(uint32_t a) const {
    size_t n = 0;
    for (const Call& c : calls) n += c.address == a;
    return n;
  }
  // Clears the log first, so counts after it belong to this run alone. Guest memory is kept, and
  // the test of the directions built once depends on that.
  void run(PPCFunc* pass = sub_825E7968) {
    calls.clear();
    ctx.r3 = kPassScene;
    pass(ctx, base);
  }
  std::vector<Call> calls;
  uint32_t point = 0, late = 0;
};

TEST_F(PoolsidePassesTest, LightPlacementFollowsTheStateAndTheTimer) {
  struct Case {
    const char* name;
    uint8_t mode, game_mode;
    uint16_t state, sub_state;
    float timer;
    bool setup;            // the view set-up placed it
    float px, py, pz, ty;  // source, target y
    float p40;
  };
  // The timer is cut to a whole number before it is compared: 530.9 counts as 530 and misses the
  // window of sub-state 6, while 630.5 counts as 630 and is still inside. Within 531 to 630 the
  // light uses record 1, outside it record 2.
  const Case cases[] = {
      {"state 4", 1, 0, 4, 0, 0.0f, false, 10, 20, 30, 120, -2},
      {"state 4 outside the modes", 0, 0, 4, 0, 0.0f, true, 0, 0, 0, 0, 0},
      {"state 4, sub-state 6 at 530", 1, 0, 4, 6, 530.9f, false, 10, 20, 30, 120, -2},
      {"state 4, sub-state 6 at 531", 1, 0, 4, 6, 531.0f, false, 40, 50, 60, 150, -4},
      {"state 4, sub-state 6 at 630", 1, 0, 4, 6, 630.5f, false, 40, 50, 60, 150, -4},
      {"state 4, sub-state 6 at 631", 1, 0, 4, 6, 631.0f, false, 10, 20, 30, 120, -2},
      {"state 23 below the threshold", 0, 2, 23, 0, 310.0f, false, 7, 8, 9, 208, -2},
      {"state 23 negative timer", 1, 0, 23, 0, -5.0f, false, 10, 20, 30, 220, -3},
      {"state 26", 1, 0, 26, 0, 0.0f, false, 11, 0, 13, 300, -1},
      {"another state", 1, 0, 25, 0, 0.0f, true, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(0x833B4C68, c.mode);
    put_u8(0x833B851B, c.game_mode);
    put_u16(0x833B4C6E, c.state);
    put_u16(0x833B4C6C, c.sub_state);
    put_f32(0x833B4C84, c.timer);
    // Fills the placement fields with a value that no row produces, so a field the pass failed to
    // write cannot pass with the result of the case before.
    for (uint32_t a = 16; a < 52; a += 4) put_f32(kLight + a, -99.0f);
    run();
    EXPECT_EQ(count(kViewSetupCall), c.setup ? 1u : 0u);
    // The view set-up is a fake that writes nothing, so there is no placement to compare in these
    // cases.
    if (c.setup) continue;
    EXPECT_EQ(u32(kLight + 12), 1u);
    EXPECT_FLOAT_EQ(f32(kLight + 28), c.px);
    EXPECT_FLOAT_EQ(f32(kLight + 32), c.py);
    EXPECT_FLOAT_EQ(f32(kLight + 36), c.pz);
    EXPECT_FLOAT_EQ(f32(kLight + 16), c.px);
    EXPECT_FLOAT_EQ(f32(kLight + 20), c.ty);
    EXPECT_FLOAT_EQ(f32(kLight + 40), c.p40);
    // The light points from the source to the target: straight up here.
    EXPECT_FLOAT_EQ(f32(0x833B43F0 + 4), 1.0f);
  }
}

TEST_F(PoolsidePassesTest, State23AboveTheThresholdSplitsAt311) {
  put_u8(0x833B4C68, 1);
  put_u16(0x833B4C6E, 23);
  // Lowering the threshold from 1000 to 100 brings the timers 310 and 311 above it, which the
  // first test's value kept in the low row.
  put_f32(0x823EC9EC, 100.0f);
  struct Case {
    float timer, px;
  };
  // 310 (early row, k = 5), 311 (late row, record 2), below the threshold
  // (low row), negative (fv at least 2^31: late row).
  const Case cases[] = {{310.0f, 5}, {311.0f, 10}, {99.0f, 7}, {-1.0f, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    put_f32(0x833B4C84, c.timer);
    run();
    EXPECT_FLOAT_EQ(f32(kLight + 28), c.px);
  }
}

TEST_F(PoolsidePassesTest, DirectionsAreBuiltOnceAndTheObjectsOfRunningEventsDraw) {
  put_u8(0x833B4C68, 1);
  put_u16(0x833B4C6E, 26);
  run();
  // Bit 0 of this word records that the directions have been built. It was zeroed in the set-up,
  // so the first run builds them and later runs skip the work.
  EXPECT_EQ(u32(0x83DCBBC0), 0x1u);
  EXPECT_FLOAT_EQ(f32(0x83DCBBB0 + 4), 1.0f);
  // With -2 in place of 2 a rebuilt direction would no longer be the same, so the unchanged 1.0
  // below shows the stored vector was kept.
  put_f32(0x823EC784, -2.0f);  // a changed image float is not read again
  run();
  EXPECT_FLOAT_EQ(f32(0x83DCBBB0 + 4), 1.0f);

  point = 1;
  late = 1;
  run();
  std::vector<std::pair<uint32_t, uint32_t>> draws;
  // Filtering the shared log keeps the order of the calls, so this checks that both event objects
  // are drawn before the scene's own draw, each with 3 in r4.
  for (const Call& c : calls) {
    if (c.address == 0x825A6F18 || c.address == 0x825F3800) draws.push_back({c.r3, c.r4});
  }
  EXPECT_EQ(draws, (std::vector<std::pair<uint32_t, uint32_t>>{
                       {0x82E3B3C0, 3}, {0x82E3B660, 3}, {kPassScene, 3}}));
  late = 0;
  point = 0;
  run();
  // Without running events the two object draws disappear, while the scene draw and the four
  // 0x8248F500 calls stay.
  EXPECT_EQ(count(0x825A6F18), 0u);
  EXPECT_EQ(count(0x825F3800), 1u);
  EXPECT_EQ(count(0x8248F500), 4u);
}

TEST_F(PoolsidePassesTest, EffectPassDrawsItsPropsAndObjectsUnlessStageTwoDeclines) {
  constexpr uint32_t kProps = 0x83E7F000;
  constexpr uint32_t kSceneClass = 0x83E7E800;
  put_u32(kPassScene, kSceneClass);
  put_u32(kPassScene + 4, kProps);
  put_u32(kSceneClass + 72, 0x82A79000);  // slot 18
  // The list has 45 words and one names a real prop. The rest hold 500, which lies outside the
  // prop range.
  for (uint32_t k = 0; k < 45; ++k) put_u32(0x82B7F680 + 4 * k, k == 0 ? 12 : 500);
  // Prop 12 and the scene share one class block. That works because they use different slots of
  // it, +32 for the prop and +72 for the scene.
  put_u32(kProps + 40 * 12, kSceneClass);
  put_u32(kSceneClass + 32, 0x82A79004);  // the prop's matrix slot
  put_f32(0x821E083C, 6.5f);
  put_f32(0x821CE4BC, 7.5f);
  put_u32(0x83985480, 0xABC);
  uint32_t stage2 = 0, slot = 0;
  const uint32_t logged[] = {0x8254C438, 0x8254C988, 0x82A79000, 0x82A79004,
                             0x825B4458, 0x825AE108, 0x825F1A00, 0x825F2200,
                             0x825F0180, 0x825EC7F0, 0x825EB1B0, 0x825F3E30};
  for (const uint32_t a : logged)
    fake(a, [this, a](PPCContext& c, uint8_t*) {
      calls.push_back({a, r32(c.r3), r32(c.r4)});
      if (a == 0x825F3E30) c.r3 = 0;
    });
  // The answer of this second stage decides whether the pass goes on. It reads stage2 by
  // reference, so the test can change the answer between runs.
  fake(0x8254C590, [&](PPCContext& c, uint8_t*) {
    calls.push_back({0x8254C590, r32(c.r3), r32(c.r4)});
    slot = r32(c.r5);
    c.r3 = stage2;
  });
  put_u32(0x82E2DD24, 1);
  run(sub_825E8F68);
  EXPECT_EQ(slot, 6u);
  // On a refusal the pass ends right there: no prop is drawn, and the closing call to 0x8254C988
  // is not made either.
  ASSERT_EQ(calls.size(), 3u);  // preset, first stage, declining second stage
  EXPECT_EQ(calls[0].address, 0x82546658u);

  stage2 = 1;
  put_u32(0x82E2DD24, 0);
  put_u32(0x834204BC, 1);
  put_u32(0x833B7454, 2);  // the match event: no composite, groups or first scene draw
  run(sub_825E8F68);
  // The sum is zero just when none of the three was called. The draws counted below still have to
  // run during event 2, so the event leaves out a part of the pass and not the whole.
  EXPECT_EQ(count(0x825AE108) + count(0x825F1A00) + count(0x825F2200), 0u);
  EXPECT_EQ(count(0x825F0180), 1u);
  EXPECT_EQ(count(0x825EC7F0), 1u);
  EXPECT_EQ(count(0x825F3800), 1u);
  EXPECT_EQ(count(0x8248F500), 4u);
  // The closing call comes last and takes in r4 the word stored at 0x83985480, here 0xABC.
  EXPECT_EQ(calls.back().address, 0x8254C988u);
  EXPECT_EQ(calls.back().r4, 0xABCu);
  EXPECT_EQ(u16(kProps + 40 * 12 + 8), 0u);  // the listed prop ends idle
  EXPECT_FLOAT_EQ(f32(0x83459AE0), 6.5f);
  EXPECT_FLOAT_EQ(f32(0x83459AE4), 7.5f);
  // Bits 1 and 3 of the shared flag word must be clear once the pass is over, or later draws would
  // run with them set.
  EXPECT_EQ(u32(0x8398509C) & 0xA, 0u);

  // With the event off and the rest unchanged, the draws it held back return, which ties their
  // absence above to the event.
  put_u32(0x834204BC, 0);
  run(sub_825E8F68);
  EXPECT_EQ(count(0x825AE108), 1u);
  EXPECT_EQ(count(0x825F2200), 1u);
}

}  // namespace
}  // namespace velra::test
