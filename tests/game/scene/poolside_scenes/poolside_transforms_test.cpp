// The poolside transform draws: the event-3 character props (pose, fixed
// placement, skipped characters), the eight animation-record placements and
// the composite record's second-pass draw.
#include <functional>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
using Fn = std::function<void(PPCContext&, uint8_t*)>;

constexpr uint32_t kTransformScene = 0x83E42000;
constexpr uint32_t kTransformElements = 0x83E43000;
constexpr uint32_t kTransformClass = 0x83E44000;
constexpr uint32_t kTransformPoses = 0x83E45000;
constexpr uint32_t kTransformMethod = 0x82A78100;

// One call to a rotation builder: which axis was asked for and the angle passed in f1. The order
// of the list is the order of the calls.
struct TransformTurn {
  char axis;
  float angle;
};

struct TransformDraw {
  uint32_t element;
  float x, y, z;  // row 3 of the matrix it received
};

// Builds a small scene in guest memory and records what the draw code asks for. SetUp leaves event
// 3 active but with no pose, no participant and the fixed placement off, so each test switches on
// just what it needs.
class PoolsideTransformsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const std::pair<uint32_t, char> builders[] = {
        {0x82417988, 'x'}, {0x82417A58, 'y'}, {0x82417B28, 'z'}};
    for (const auto& [a, axis] : builders) {
      // A structured binding cannot be captured by name in a C++17 lambda, so the axis is copied
      // into a plain variable first.
      const char ax = axis;
      // Every builder returns the identity whatever the angle. Positions then come through
      // unrotated and can be checked exactly, while the angles are checked from the recorded
      // turns.
      fake(a, Fn([this, ax](PPCContext& c, uint8_t* b) {
             turns.push_back({ax, static_cast<float>(c.f1)});
             for (uint32_t i = 0; i < 16; ++i)
               guest::store_f32(b, r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
           }));
    }
    // The scene points to an array of 40-byte elements, whose first word leads to a class with the
    // draw method at +32. The two words holding 3 and 5 give the elements of characters 0 and 1,
    // the only ones that need a class here.
    put_u32(kTransformScene + 4, kTransformElements);
    put_u32(0x82B7FCA0, 3);
    put_u32(0x82B7FCA4, 5);
    for (uint32_t e : {3u, 5u}) put_u32(kTransformElements + 40 * e, kTransformClass);
    put_u32(kTransformClass + 32, kTransformMethod);
    fake(
        kTransformMethod, Fn([this](PPCContext& c, uint8_t* b) {
          // The checks run inside the call because bit 0 of the word at +28 is set only around the
          // draw. The element number is recovered from its address: kTransformElements + 120 gives
          // 3.
          const auto m = game::engine::matrix_argument(c, b, 1);
          EXPECT_EQ(u32(r32(c.r3) + 28) & 1, 1u);
          EXPECT_EQ(u16(r32(c.r3) + 8), 2u);
          draws.push_back({(r32(c.r3) - kTransformElements) / 40, m.m[3][0], m.m[3][1], m.m[3][2]});
        }));
    fake(0x825B4458, Fn([](PPCContext&, uint8_t*) {}));
    fake(0x825B4D90, Fn([this](PPCContext& c, uint8_t*) { part_words.push_back(r32(c.r4)); }));
    put_f32(0x82064494, 2.0f);  // pose scale
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823EB8DC, 0.5f);  // degree factor
    put_f32(0x823EC458, 0.25f);
    put_f32(0x8228B9A4, 1.0f);
    put_u32(0x834204BC, 1);
    put_u32(0x833B7454, 3);
    // Null pose pointers for both characters, 64 bytes apart. A test that wants a pose fills in
    // the pointer itself.
    put_u32(0x83957CBC, 0);
    put_u32(0x83957CBC + 64, 0);
    put_u8(0x83957910, 0);
    put_u8(0x83957912, 0);
    // Each character has a 152-byte record with the participant byte at +10 and its position at
    // +100. A zero position adds nothing to the matrices drawn.
    for (uint32_t i = 0; i < 2; ++i) {
      put_u8(0x833B8520 + 152 * i + 10, 0);
      for (uint32_t k = 0; k < 3; ++k) put_f32(0x833B8520 + 152 * i + 100 + 4 * k, 0.0f);
    }
    // Fixed placement at (7, 8, 9), angles 0.1, 0.2, 0.3.
    const float placement[] = {7, 8, 9, 0, 0.1f, 0.2f, 0.3f};
    for (uint32_t k = 0; k < 7; ++k) put_f32(0x839578D0 + 4 * k, placement[k]);
  }
  void run() {
    ctx.r3 = kTransformScene;
    ctx.r4 = 0;
    sub_825F06A8(ctx, base);
  }
  std::vector<TransformTurn> turns;
  std::vector<TransformDraw> draws;
  std::vector<uint32_t> part_words;
};

TEST_F(PoolsideTransformsTest, CharacterPropsNeedEventThree) {
  // Everything else a fixed placement needs is present, so only the event can stop the draw. The
  // two runs each break one half of the condition: event 3 but inactive, then active but event 2.
  put_u8(0x83957910, 7);
  put_u8(0x83957912, 1);
  put_u8(0x833B8520 + 10, 1);
  for (const auto& [active, id] : {std::pair{0u, 3u}, std::pair{1u, 2u}}) {
    put_u32(0x834204BC, active);
    put_u32(0x833B7454, id);
    run();
  }
  EXPECT_TRUE(draws.empty());
  EXPECT_TRUE(turns.empty());
}

TEST_F(PoolsideTransformsTest, WithoutAPoseOnlyAnEnabledPlacementWithAParticipantDraws) {
  struct Case {
    uint8_t state, enable, part0, part1;
    std::vector<uint32_t> drawn;
  };
  // The first two rows fail on the state, which must be 7, and on the enable byte, although both
  // characters take part. The remaining rows vary only the participants.
  const Case cases[] = {
      {6, 1, 1, 1, {}},  {7, 0, 1, 1, {}},
      {7, 1, 1, 0, {3}},  // character 1 has neither pose nor part: skipped
      {7, 1, 0, 1, {5}}, {7, 1, 1, 1, {3, 5}},
  };
  for (const Case& c : cases) {
    draws.clear();
    put_u8(0x83957910, c.state);
    put_u8(0x83957912, c.enable);
    put_u8(0x833B8520 + 10, c.part0);
    put_u8(0x833B8520 + 152 + 10, c.part1);
    run();
    std::vector<uint32_t> drawn;
    for (const auto& d : draws) {
      drawn.push_back(d.element);
      EXPECT_EQ(d.x, 7.0f);
      EXPECT_EQ(d.z, 9.0f);
    }
    EXPECT_EQ(drawn, c.drawn) << int(c.state) << int(c.enable) << int(c.part0) << int(c.part1);
  }
  // The flag is cleared and the part words reset after every draw.
  EXPECT_EQ(u32(kTransformElements + 40 * 3 + 28) & 1, 0u);
  EXPECT_EQ(part_words.back(), 0u);
}

TEST_F(PoolsideTransformsTest, PoseNumberOneSelectsTheFirstRecordWhateverThePropState) {
  // Only character 0 gets a pose, and the prop state stays 0, which would rule out the fixed
  // placement. Character 1 has neither, so one draw is expected.
  put_u32(0x83957CBC, kTransformPoses);
  put_u32(0x834271F0, 1);
  const float pose[] = {1, 2, 3, 0, 10, 20, 30};
  for (uint32_t k = 0; k < 7; ++k) put_f32(kTransformPoses + 4 * k, pose[k]);
  put_u32(0x833B8520 + 112, 8);  // heading 8: h = 8 * 0.25 * 0.5 + 1 = 2
  run();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].element, 3u);
  // Three turns come from the pose, its angles 10, 20 and 30 halved by the degree factor to 5, 10
  // and 15. The fourth is the heading about y.
  ASSERT_EQ(turns.size(), 4u);
  EXPECT_EQ(turns[0].angle, 5.0f);
  EXPECT_EQ(turns[1].angle, 10.0f);
  EXPECT_EQ(turns[2].angle, 15.0f);
  EXPECT_EQ(turns[3].axis, 'y');
  EXPECT_EQ(turns[3].angle, 2.0f);
  // Identity rotations: the position (scaled by 2) plus the character's (0).
  EXPECT_EQ(draws[0].x, 2.0f);
  EXPECT_EQ(draws[0].y, 4.0f);
  EXPECT_EQ(draws[0].z, 6.0f);
}

TEST_F(PoolsideTransformsTest, AnimationRecordsQueueAllEightAndMarkOnlyTheSecondPass) {
  // Record k carries x = k and element 7 - k. The opposite orders show that the element is read
  // from the record and not taken from the loop index.
  for (uint32_t k = 0; k < 8; ++k) {
    put_f32(0x83C6D010 + 80 * k, static_cast<float>(k));
    put_u32(0x83C6D010 + 80 * k + 32, 7 - k);
  }
  for (uint32_t pass : {0u, 1u}) {
    std::vector<std::pair<uint32_t, float>> queued;
    std::vector<uint32_t> flags;
    // Installed again for each pass because it captures that pass's local vectors by reference.
    // The flag word is sampled during the call, as it is restored afterwards.
    fake(0x825B4B50, Fn([&](PPCContext& c, uint8_t*) {
           EXPECT_EQ(u64(r32(c.r4)), 0u);
           queued.push_back({(r32(c.r3) - kTransformElements) / 40, f32(r32(c.r5) + 48)});
           flags.push_back(u32(0x8398509C));
         }));
    fake(0x825B3F78, Fn([](PPCContext&, uint8_t*) {}));
    // A bit that is already set shows that the second pass adds to the word instead of replacing
    // it: 0x100 with 0x0A gives 0x10A, and 0x100 must be back at the end.
    put_u32(0x8398509C, 0x100);
    ctx.r3 = kTransformScene;
    ctx.r4 = pass;
    sub_825F1A00(ctx, base);
    ASSERT_EQ(queued.size(), 8u);
    for (uint32_t k = 0; k < 8; ++k) {
      EXPECT_EQ(queued[k], std::make_pair(7 - k, static_cast<float>(k)));
      EXPECT_EQ(flags[k], pass == 1 ? 0x10Au : 0x100u);
    }
    EXPECT_EQ(u32(0x8398509C), 0x100u);
  }
}

TEST_F(PoolsideTransformsTest, CompositeSecondPassDrawsAtOnceWithTheBitsSet) {
  uint32_t seen = 0;
  // The word must be read inside the draw, since it is 0 both before and after. A draw put off
  // until later would not see 0x0A.
  fake(0x825B0B30, Fn([&](PPCContext& c, uint8_t*) {
         EXPECT_EQ(r32(c.r3), 0x82E3AC68u);
         seen = u32(0x8398509C);
       }));
  put_u32(0x8398509C, 0);
  ctx.r3 = kTransformScene;
  ctx.r4 = 1;
  sub_825F0180(ctx, base);
  EXPECT_EQ(seen, 0x0Au);
  EXPECT_EQ(u32(0x8398509C), 0u);
}

}  // namespace
}  // namespace velra::test
