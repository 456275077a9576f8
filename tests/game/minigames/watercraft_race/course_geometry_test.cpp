// Course start places and the small geometry routines: the rotation about the
// vertical axis, the turn test of a gate, the start slot position and the
// raised first gate.
#include <cmath>
#include <numbers>

#include "course_fixture.h"

namespace velra::test {
namespace {

using CourseGeometryTest = CourseFixture;
constexpr uint32_t kTriple = 0x83E0B000;

TEST_F(CourseGeometryTest, VerticalRotation) {
  ctx.f1 = 0.0;
  game::engine::set_vreg(ctx, 1, {2, 3, 4, 5});
  sub_8263B110(ctx, base);
  EXPECT_EQ(v1(), (Vec4{2, 3, 4, 5}));

  ctx.f1 = std::numbers::pi / 2;
  game::engine::set_vreg(ctx, 1, {1, 3, 0, 7});
  sub_8263B110(ctx, base);
  const Vec4 r = v1();
  EXPECT_NEAR(r[0], 0.0f, 1e-7f);
  EXPECT_EQ(r[1], 3.0f);
  EXPECT_EQ(r[2], -1.0f);
  EXPECT_EQ(r[3], 7.0f);
}

TEST_F(CourseGeometryTest, TurnTestMarksARightAngleOrMore) {
  place_course({{{0, 0, 0}, {10, 0, 0}}});
  const struct {
    Vec4 a, b;
    uint32_t flags;
  } cases[] = {
      {{1, 0, 0, 0}, {0.5f, 0, 0.5f, 0}, 0x10},  // d > 0: no mark
      {{1, 0, 0, 0}, {0, 0, 1, 0}, 0x11},        // d = 0
      {{1, 0, 0, 0}, {-1, 0, 0, 0}, 0x11},
  };
  for (const auto& c : cases) {
    // The last gate's successor is gate (0, 0).
    put_vec(gate(0, 1) + 32, c.a);
    put_vec(gate(0, 0) + 32, c.b);
    put_u32(0x83E0A000, 0x10);
    ctx.r3 = gate(0, 1);
    ctx.r4 = 0;
    ctx.r5 = 1;
    ctx.r6 = 0x83E0A000;
    sub_8263A618(ctx, base);
    EXPECT_EQ(u32(0x83E0A000), c.flags) << c.b[0];
  }
}

class StartPlaceTest : public CourseFixture {
 protected:
  void SetUp() override {
    CourseFixture::SetUp();
    // Slot offsets -1.5, 0.5 (the half constant), -0.5, 1.5; spacing 2, 3 back.
    put_f32(0x82200B94, -1.5f);
    put_f32(0x821CE398, -0.5f);
    put_f32(0x823EBA70, 1.5f);
    put_f32(0x821CE420, 2.0f);
    put_f32(0x821CE424, 3.0f);
    put_f32(0x834F7ECC, 0.25f);
    place_course({{{10, 2, 20}, {30, 2, 20}}});
    put_vec(gate(0, 0) + 32, {1, 0, 0, -10});
    put_vec(gate(0, 1) + 32, {0, 0, 0, 0});
  }
  void fill_triple() {
    for (uint32_t i = 0; i < 4; ++i) put_f32(kTriple + 4 * i, 9.0f);
  }
};

TEST_F(StartPlaceTest, StartSlotsStandBesideAndBehindTheFirstGate) {
  const struct {
    uint32_t slot;
    float z;
  } cases[] = {{0, 23}, {1, 19}, {2, 21}, {3, 17}, {7, 17}};  // 7 takes the last slot
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    fill_triple();
    game::engine::set_vreg(ctx, 1, {9, 9, 9, 9});
    ctx.r3 = c.slot;
    ctx.r5 = kTriple;
    sub_8263A3B8(ctx, base);
    // Side of normal (1, 0, 0) is (0, 0, -1).
    EXPECT_EQ(v1(), (Vec4{7, 2, c.z, 1}));
    EXPECT_EQ(vec(kTriple), (Vec4{0, static_cast<float>(std::atan2(1.0, 0.0)), 0, 0}));
  }
}

TEST_F(StartPlaceTest, AVerticalNormalShiftsTheStartVertically) {
  put_vec(gate(0, 0) + 32, {0, 1, 0, 0});
  fill_triple();
  ctx.r3 = 3;
  ctx.r5 = kTriple;
  sub_8263A3B8(ctx, base);
  EXPECT_EQ(v1(), (Vec4{10, 2 + 3 - 3, 20, 1}));
  EXPECT_EQ(vec(kTriple), (Vec4{0, 0, 0, 0}));
}

TEST_F(StartPlaceTest, CoursePoseIsTheFirstGateRaisedByTheWaterLevel) {
  fill_triple();
  ctx.r3 = kTriple;
  sub_8263A588(ctx, base);
  EXPECT_EQ(v1(), (Vec4{10, 2.25f, 20, 1}));
  EXPECT_EQ(vec(kTriple), (Vec4{0, static_cast<float>(std::atan2(1.0, 0.0)), 0, 0}));
}

// The racers on the start line: each craft's command carries its slot's
// position raised by the start height and is handed over at once (the craft
// body is placed there); the character stands at the same spot.
TEST_F(StartPlaceTest, RacersArePlacedAtTheirStartSlots) {
  put_f32(0x8228B9A4, 0.5f);     // heading of facing 0
  put_f32(0x823EB94C, 1000.0f);  // facing units per radian
  put_u32(kCraftArray.address, kCraftPhysics);
  sub_82642BD8(ctx, base);
  const float z[4] = {23, 19, 21, 17};
  const float heading = static_cast<float>(std::atan2(1.0, 0.0));
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const uint32_t cmd = kCraftCommands + 96 * k;
    const Vec4 p{7, 2.25f, z[k], 1};
    EXPECT_EQ(u32(cmd), 1u);
    EXPECT_EQ(vec(cmd + 16), p);
    EXPECT_EQ(vec(cmd + 32), (Vec4{0, heading, 0, 0}));
    EXPECT_EQ(vec(kCraftPhysics + 2528 * k + 1696 + 16), p) << "handed over";
    const uint32_t character = 0x833B8520 + 152 * k;
    EXPECT_EQ(f32(character + 12), 7.0f);
    EXPECT_EQ(f32(character + 16), 2.25f);
    EXPECT_EQ(f32(character + 20), z[k]);
    EXPECT_EQ(static_cast<int32_t>(u32(character + 24)),
              static_cast<int32_t>((heading - 0.5f) * 1000.0f));
  }
}

}  // namespace
}  // namespace velra::test
