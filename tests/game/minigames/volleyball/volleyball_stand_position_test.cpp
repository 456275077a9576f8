// The stand position for the chosen action: the contact offset turned by the
// facing each entry point uses and taken off the ball point, the height
// correction of the own-facing form, and the copies beside it.
#include <numbers>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kSineFactor = 0x8228B9B0;    // FR
constexpr uint32_t kAngleUnit = 0x823EB9AC;     // radians per angle unit
constexpr uint32_t kNeutralBits = 0x7FA00001u;  // a signalling NaN, copied bit for bit
constexpr uint32_t kPlayer = 2;
constexpr uint16_t kAction = 5;

class VolleyballStandPositionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place();
  }
  void place() {
    put_f32(kAngleUnit, static_cast<float>(2 * std::numbers::pi / 65536));
    put_f32(kSineFactor, 0.5f);
    put_u32(kNeutralFloat, kNeutralBits);
    timing(kAction, 37, {2.0f, 3.0f, 4.0f});
    timing(kAction - 1, 11, {50.0f, 60.0f, 70.0f});  // neighbours are never read
    timing(kAction + 1, 13, {50.0f, 60.0f, 70.0f});
    script().chosen = kAction;
    character(base, kPlayer).position = {-1.0f, -2.0f, -3.0f};
    target().contact = {10.0f, 20.0f, 30.0f};
    target().facing = 0x1234;
  }
  void timing(uint32_t a, uint16_t frames, VolleyVec3 offset) {
    auto& t = guest::at<VolleyActionTiming>(base, kActionTiming + 24 * a);
    t.contact_frames = frames;
    t.contact = offset;
  }
  VolleyAiScript& script() { return guest::at<VolleyAiScript>(base, kAiScripts + 56 * kPlayer); }
  VolleyMoveTarget& target() {
    return guest::at<VolleyMoveTarget>(base, kMoveTargets + 72 * kPlayer);
  }
  void expect_contact(float x, float y, float z) {
    EXPECT_NEAR(target().contact.x.get(), x, 1e-5);
    EXPECT_EQ(target().contact.y.get(), y);
    EXPECT_NEAR(target().contact.z.get(), z, 1e-5);
  }
};

// Offset (2, 3, 4), FR 0.5, ball point (10, 20, 30). A facing φ turns by
// φ + a quarter turn: 0 gives side -oz·FR, forward ox·FR; 0x4000 gives -ox,
// -oz; 0x8000 gives oz·FR, -ox·FR; 0xC000 gives ox, oz.
TEST_F(VolleyballStandPositionTest, EachEntryPointTurnsByItsOwnFacing) {
  struct Case {
    int routine;  // 0 own facing, 1 script facing, 2 r4
    uint32_t own, scripted, r4;
    float x, y, z;
  };
  const Case cases[] = {
      {0, 0x0000, 0x4000, 0x8000, 12.0f, 17.0f, 29.0f},
      {0, 0xC000, 0x4000, 0x8000, 8.0f, 17.0f, 26.0f},
      {1, 0x0000, 0x4000, 0x8000, 12.0f, 20.0f, 34.0f},
      {1, 0x4000, 0x8000, 0x0000, 8.0f, 20.0f, 31.0f},
      {2, 0x0000, 0x4000, 0x8000, 8.0f, 20.0f, 31.0f},
      {2, 0x8000, 0x8000, 0xC000, 8.0f, 20.0f, 26.0f},
  };
  for (const Case& c : cases) {
    place();
    character(base, kPlayer).facing = c.own;
    script().target_facing = c.scripted;
    ctx.r3 = kPlayer;
    ctx.r4 = c.r4;
    const uint64_t sp = ctx.r1;
    if (c.routine == 0) sub_82679E30(ctx, base);
    if (c.routine == 1) sub_82679F60(ctx, base);
    if (c.routine == 2) sub_8267A080(ctx, base);
    EXPECT_EQ(ctx.r1, sp);
    SCOPED_TRACE(c.routine);
    expect_contact(c.x, c.y, c.z);
    EXPECT_EQ(target().facing.get(), c.routine == 2 ? c.r4 : 0x1234u);
    EXPECT_EQ(target().from.x.get(), -1.0f);
    EXPECT_EQ(target().from.y.get(), -2.0f);
    EXPECT_EQ(target().from.z.get(), -3.0f);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(u32(kAiScripts + 56 * kPlayer + 40 + 4 * i), kNeutralBits);
    }
    EXPECT_EQ(script().aim_frames.get(), 37);
  }
}

TEST_F(VolleyballStandPositionTest, ZeroOffsetKeepsTheBallPointAndASecondCallMovesAgain) {
  timing(kAction, 37, {0.0f, 0.0f, 0.0f});
  ctx.r3 = kPlayer;
  sub_82679E30(ctx, base);
  expect_contact(10.0f, 20.0f, 30.0f);

  timing(kAction, 37, {2.0f, 3.0f, 4.0f});
  character(base, kPlayer).facing = 0xC000;
  for (int call = 1; call <= 2; ++call) {
    ctx.r3 = kPlayer;
    sub_82679E30(ctx, base);
  }
  expect_contact(6.0f, 14.0f, 22.0f);
}

TEST_F(VolleyballStandPositionTest, AnActionPastTheTimingTableIsNoOffset) {
  timing(kNoAction, 99, {2.0f, 3.0f, 4.0f});  // what lies past the table
  script().chosen = kNoAction;
  character(base, kPlayer).facing = 0xC000;
  ctx.r3 = kPlayer;
  sub_82679E30(ctx, base);
  expect_contact(10.0f, 20.0f, 30.0f);
  EXPECT_EQ(script().aim_frames.get(), 0);
  EXPECT_EQ(target().from.x.get(), -1.0f);
}

}  // namespace
}  // namespace velra::test
