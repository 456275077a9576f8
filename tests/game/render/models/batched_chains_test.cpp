// Batched dynamic chain step: the direct road only draws, the worker road
// carries, keeps or simulates every chain and keeps its matrix for the next
// frame; the velocity step carries S+32 and S+48 from frame to frame, limits
// the move of a pass and lowers the ground clearance pass by pass; the
// scene force is scaled into the slot; mesh part 255 is neither drawn nor
// built.
#include <vector>

#include "render/model_slots/model_slot_math.h"
#include "render/models/dynamic_chain_test.h"

namespace velra::test {
namespace {

namespace ms = velra::game::model_slots;

class BatchedChainsTest : public DynamicChainTest {
 protected:
  void step(uint32_t w, uint32_t count, uint32_t freeze = 0, uint32_t pass_word = 1) {
    ctx.r3 = chain(0);
    ctx.r4 = count;
    ctx.r5 = 2;
    ctx.r6 = freeze;
    ctx.r7 = pass_word;
    ctx.r8 = w;
    sub_8247DD50(ctx, base);
  }
  static uint32_t cursor(uint32_t w) { return kCursor0 + 4 * w; }
  static uint32_t bank(uint32_t w) { return kBank0 + 0x18000 * w; }
  static uint32_t carried(uint32_t c) { return chain(c) + 144; }
  // One point on a frame where only the velocity step moves it: no
  // gravity, no rest link, k = 1, response 0 and a wide move limit.
  slots::DynamicChain& velocity_chain(uint8_t m) {
    auto& e = put_chain(0, 1, m);
    put_v4(link(0, 0), {0, 0, 0, 0});
    e.gravity_divisor = 1.0f;
    e.step_limit = 100.0f;
    return e;
  }
};

TEST_F(BatchedChainsTest, TheDirectRoadOnlyDraws) {
  put_chain(0, 3, 2).draw = 1;
  put_chain(1, 3, 2).draw = 0;
  put_chain(2, 3, 2).draw = 1;
  guest::at<slots::DynamicChain>(base, chain(2)).mesh_part = 0x00FF;
  put_v4(state(0, 0, 2), {5, 5, 5, 5});
  put_v4(carried(0), {4, 4, 4, 4});
  step(0, 3);
  EXPECT_EQ(u32(cursor(0)), 0x83359200u);
  EXPECT_EQ(v4(state(0, 0, 2)), (V4{5, 5, 5, 5}));
  EXPECT_EQ(v4(carried(0)), (V4{4, 4, 4, 4}));
  EXPECT_EQ(ground_calls, 0);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(matrix(u32(queued[0] + 12)),
            (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1}));
}

// The worker road with no chains writes only its bank cursor.
TEST_F(BatchedChainsTest, TheWorkerRoadWithNoChainsOnlySetsItsCursor) {
  put_chain(0, 3, 2);
  step(2, 0);
  EXPECT_EQ(u32(cursor(2)), bank(2) + 1440);
  EXPECT_EQ(ground_calls, 0);
  EXPECT_EQ(u32(cursor(0)), 0u);
}

// Carried, frozen or simulated, a chain past the gate keeps M1 for the next
// frame; a carried chain moves its states 1..m by the carried matrix's
// inverse and M1, a frozen one keeps them, and a gated one keeps both.
TEST_F(BatchedChainsTest, TheCarriedMatrixGetsM1AlsoWhenFrozenOrCarried) {
  enum Road { kCarry, kFreeze, kGated };
  for (Road road : {kCarry, kFreeze, kGated}) {
    SetUp();
    auto& e = put_chain(0, 2, 2);
    translation(carried(0), {0, 4, 0});  // last frame's M1
    if (road == kCarry) put_u32(kSlot + 0xD820, 0x2);
    if (road == kGated) {
      e.matrix_index = 128;
      put_u8(kSlot + 0xD834, 0);
    }
    for (uint32_t i = 0; i < 2; ++i)
      for (uint32_t j = 0; j <= 2; ++j) put_v4(state(0, i, j), {1, static_cast<float>(j), 3, 1});
    step(1, 1, road == kFreeze ? 1 : 0);
    const float moved = road == kCarry ? 6.0f : 0.0f;  // - 4 + 10
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(v4(state(0, i, 0)), (V4{1, 0, 3, 1})) << road << i;
      for (uint32_t j = 1; j <= 2; ++j)
        EXPECT_EQ(v4(state(0, i, j)), (V4{1, j + moved, 3, 1})) << road << i << j;
    }
    EXPECT_EQ(v4(carried(0) + 48), road == kGated ? (V4{0, 4, 0, 1}) : (V4{0, 10, 0, 1}));
    EXPECT_EQ(ground_calls, 0);
    EXPECT_EQ(u32(cursor(1)), bank(1) + 0x2D00);  // the geometry is still built
  }
}

// S+32 = ((S+32 + e) - S+48) x k - g and S+48 = e, carried to the next
// frame; here e = S+0 - A = (1, 0, 0, 0) in the first frame and 0 after.
TEST_F(BatchedChainsTest, TheVelocityAndTheLastMotionLastFromFrameToFrame) {
  auto& e = velocity_chain(1);
  e.gravity_scale = 2.0f;  // g = (0, 1, 0, 0)
  e.gravity_divisor = 0.5f;
  put_v4(state(0, 0, 0), {1, 10, 0, 1});  // the anchor is at (0, 10, 0)
  put_v4(state(0, 0, 0) + 32, {2, 4, 6, 0});
  put_v4(state(0, 0, 0) + 48, {1, 1, 1, 0});
  step(1, 1);
  EXPECT_EQ(v4(state(0, 0, 0) + 32), (V4{1, 0.5f, 2.5f, 0}));  // (2, 3, 5) / 2 - (0, 1, 0)
  EXPECT_EQ(v4(state(0, 0, 0) + 48), (V4{1, 0, 0, 0}));
  EXPECT_EQ(v4(state(0, 0, 0)), (V4{0, 10, 0, 1}));
  step(1, 1);
  EXPECT_EQ(v4(state(0, 0, 0) + 32), (V4{0, -0.75f, 1.25f, 0}));  // (0, 0.5, 2.5) / 2 - g
  EXPECT_EQ(v4(state(0, 0, 0) + 48), (V4{0, 0, 0, 0}));
}

// The move u of a pass is scaled to length lim when longer; a shorter one
// is kept. The offset is then the previous offset plus u at link length.
TEST_F(BatchedChainsTest, TheMoveOfAPassIsCappedAtTheLimit) {
  for (float x : {2.0f, 0.25f}) {
    SetUp();
    auto& e = velocity_chain(1);
    e.step_limit = 0.5f;
    put_v4(state(0, 0, 0), {0, 10, 0, 1});
    put_v4(state(0, 0, 0) + 16, {0, -1, 0, 0});
    put_v4(state(0, 0, 0) + 32, {x, 0, 0, 0});
    step(1, 1);
    const float move = x > 0.5f ? 0.5f : x;
    const ms::Vec4 once = ms::scale(ms::normalize3({move, -1, 0, 0}), 1.0f);
    const ms::Vec4 twice = ms::scale(ms::normalize3(once), 1.0f);
    EXPECT_EQ(v4(state(0, 0, 0) + 16), (V4{twice[0], twice[1], twice[2], twice[3]})) << x;
  }
}

// The clearance of the ground contact starts at the image's value and drops
// after every pass: a point hanging at (0.6, -0.8) from each level's anchor
// lands on the floor h + c of its own pass.
TEST_F(BatchedChainsTest, TheGroundClearanceDropsPassByPass) {
  velocity_chain(3);
  put_v4(link(0, 0), {0.6f, -0.8f, 0, 0});
  ground_height = 0.0f;
  put_f32(kClearance, 9.5f);
  step(1, 1);
  const float want[] = {-0.5f, -0.25f, -0.25f};  // floors 9.5, 9.25, 9.0 under 10, 9.5, 9.25
  for (uint32_t j = 0; j < 3; ++j) {
    EXPECT_NEAR(f32(state(0, 0, j) + 4), j == 0 ? 10.0f : 10.0f - 0.5f - 0.25f * (j - 1), 1e-5f);
    EXPECT_NEAR(f32(state(0, 0, j) + 20), want[j], 1e-5f) << j;
  }
}

// The force query's result in the slot is scaled by the frame factor and
// the chain's force factor, also for a chain without passes.
TEST_F(BatchedChainsTest, TheSceneForceIsScaledIntoTheSlot) {
  auto& e = put_chain(0, 1, 0);
  e.force_factor = 0.5f;
  put_f32(kSlot + 0xD828, 2.0f);
  put_v4(kSlot + 0xD5D0, {0, 0, 0, 8});
  // The query answers (2, 4, 6) at the slot's force vector.
  fake(0x825C9D08, [this](PPCContext& c, uint8_t*) {
    for (uint32_t l = 0; l < 3; ++l) put_f32(guest::r32(c.r3) + 4 * l, 2.0f * (l + 1));
  });
  step(1, 1);
  EXPECT_EQ(v4(kSlot + 0xD5D0), (V4{2, 4, 6, 8}));  // Fw = 2 x 0.5 = 1
  e.force_factor = 0.25f;
  step(1, 1);
  EXPECT_EQ(v4(kSlot + 0xD5D0), (V4{1, 2, 3, 8}));
  EXPECT_EQ(ground_calls, 2);
}

// Mesh part 255 is neither drawn (direct road) nor built (worker road);
// another part is, when the pass word asks for geometry.
TEST_F(BatchedChainsTest, MeshPart255IsNeitherDrawnNorBuilt) {
  struct Case {
    uint16_t part;
    uint32_t pass_word;
    bool built;
  } cases[] = {{0x00FF, 1, false}, {2, 1, true}, {2, 0, false}};
  for (const Case& c : cases) {
    SetUp();
    auto& e = put_chain(0, 2, 1);
    e.mesh_part = c.part;
    e.draw = 1;
    step(1, 1, 0, c.pass_word);
    EXPECT_EQ(u32(cursor(1)), c.built ? bank(1) + 0x2D00 : bank(1) + 1440) << c.part;
    step(0, 1);
    EXPECT_EQ(queued.size(), c.part == 0x00FF ? 0u : 1u) << c.part;
  }
}

}  // namespace
}  // namespace velra::test
