// The swing-rig scene's clock and frame step: what stands still while the
// game is paused and what runs every frame (the ripple texture following the
// characters' midpoint, the floating element), the 40-frame counter held on
// odd scene frames and wrapping at 40, and the wrapped phase that loses one
// period a frame at most.
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using guest::r32;

constexpr uint32_t kFrameScene = 0x83E00000;
constexpr uint32_t kFrameProps = 0x83E10000;
constexpr uint32_t kFramePropClass = 0x83E00100;
constexpr uint32_t kFramePropMatrix = 0x82500500;
constexpr uint32_t kFramePause = 0x82E2DD3C, kFrameDelta = 0x82E2DD44;
constexpr uint32_t kFrameCounter = 0x83986224, kFramePhase = 0x8398622C;

class SwingRigFrameTest : public GameTest {
 protected:
  int ripple_steps = 0;
  double ripple_x = 0, ripple_z = 0;
  uint32_t ripple_record = 0;
  std::vector<engine::Mat4> floating;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kFrameDelta, 1.0f);
    put_f32(0x82B7CCB4, 0.5f);  // phase rate
    put_f32(0x82063DE0, 1.0f);  // period
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x833B7698, 1.0f);
    put_f32(0x833B7A98, 3.0f);
    put_f32(0x833B76A0, -2.0f);
    put_f32(0x833B7AA0, 6.0f);
    put_u32(0x839850C8, kFrameProps);
    put_u32(kFrameProps + 40 * 65, kFramePropClass);
    put_u32(kFramePropClass + 32, kFramePropMatrix);
    engine::store_vec4(base, 0x83C8C090, {4, 5, 6, 9});
    fake(0x82626900, [this](PPCContext& c, uint8_t*) {
      ++ripple_steps;
      ripple_record = r32(c.r3);
      ripple_x = c.f1;
      ripple_z = c.f2;
    });
    fake(kFramePropMatrix, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(r32(c.r3), kFrameProps + 40 * 65);
      EXPECT_EQ(guest::stack_arg<uint32_t>(c, b, 10), 0u);
      floating.push_back(engine::matrix_argument(c, b, 1));
    });
  }
};

TEST_F(SwingRigFrameTest, CounterAndPhaseFollowPauseFrameParityAndThePeriod) {
  struct Case {
    uint32_t paused, scene_frame, counter;
    float phase;
    uint32_t want_counter;
    float want_phase;
  };
  const Case cases[] = {
      {0, 4, 5, 0.25f, 6, 0.75f},  // both advance
      {0, 3, 5, 0.25f, 5, 0.75f},  // odd scene frame: the counter holds
      {0, 0, 39, 0.0f, 0, 0.5f},   // 39 wraps to 0
      {0, 0, 0, 0.75f, 1, 0.25f},  // 1.25 loses one period
      {0, 0, 0, 0.5f, 1, 0.0f},    // exactly the period gives 0
      {0, 0, 0, 3.0f, 1, 2.5f},    // one period a frame, no more
      {1, 4, 5, 0.25f, 5, 0.25f},  // paused: nothing moves
  };
  for (const Case& c : cases) {
    put_u32(kFramePause, c.paused);
    put_u32(kFrameScene + 44, c.scene_frame);
    put_u32(kFrameCounter, c.counter);
    put_f32(kFramePhase, c.phase);
    ripple_steps = 0;
    floating.clear();
    ctx.r3 = kFrameScene;
    sub_8261C3C0(ctx, base);
    EXPECT_EQ(u32(kFrameCounter), c.want_counter) << c.counter << " " << c.phase;
    EXPECT_EQ(f32(kFramePhase), c.want_phase) << c.counter << " " << c.phase;
    // Paused or not, the ripple texture steps and the element is placed.
    EXPECT_EQ(ripple_steps, 1);
    EXPECT_EQ(ripple_record, kFrameScene + 80);
    EXPECT_EQ(ripple_x, 2.0);
    EXPECT_EQ(ripple_z, 2.0);
    ASSERT_EQ(floating.size(), 1u);
    const float want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {4, 5, 6, 1}};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(floating[0].m[i][j], want[i][j]);
  }
}

TEST_F(SwingRigFrameTest, ClockAdvancesUnpausedAndThePlayerIsKeptRunningAlways) {
  put_f32(kFrameDelta, 0.5f);
  put_f32(0x83986238, 2.0f);
  for (const uint32_t paused : {0u, 1u}) {
    put_u32(kFramePause, paused);
    put_u32(0x82E50F90, 0);
    sub_8261C380(ctx, base);
    EXPECT_EQ(u32(0x82E50F90), 1u);
  }
  EXPECT_EQ(f32(0x83986238), 2.5f);
}

}  // namespace
}  // namespace velra::test
