// The contact handler of a body carrying spheres against a collision object
// carrying triangles: penetration terms, the stick-slip state of the pair
// and the clamped sums in the body's contact accumulator.
#include <cmath>

#include "../watercraft_physics/craft_fixture.h"
#include "minigames/watercraft_events/body_contacts.h"

namespace velra::test {
namespace {

constexpr uint32_t kBody = 0x83500000, kObject = 0x83500100, kSummary = 0x83500200;
constexpr uint32_t kParams = 0x83500400, kStick = 0x83500480, kSpheres = 0x83500500;
constexpr uint32_t kSphereArray = 0x83500600, kTriangles = 0x83500700, kTriangleArray = 0x83500800;
constexpr uint32_t kMaterials = 0x834F0DA8;

class TriangleContactTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    put_f32(0x823E9434, 0.0f);   // K0
    put_f32(0x823EB93C, 0.01f);  // KR
    put_f32(0x82063DE0, 1.0f);   // K1
    put_f32(0x823EB8BC, 1e6f);   // KA
    put_f32(0x823EBEBC, 1e6f);   // KB
    guest::fill_guest(base, kBody, 0, 256);
    put_u32(kBody + 4, kSpheres);
    put_f32(kBody + 16, 2.0f);
    vec(kBody + 32, {0, 0, 0, 1});
    vec(kBody + 48, {1, -2, 0.5f, 0});
    vec(kBody + 64, {0, 0, 0, 1});
    vec(kBody + 80, {0.5f, 1, 0, 0});
    vec(kBody + 224, {0, 0.5f, 0, 1});
    put_u32(kObject + 4, kTriangles);
    put_u32(kObject + 244, 37);  // bit 5
    guest::fill_guest(base, kSummary, 0, 272);
    put_u32(kSummary + 252, 0x21);
    put_f32(kParams, 2.0f);      // radius scale
    put_f32(kParams + 4, 0.5f);  // anchor factor
    put_u32(kParams + 16, kStick);
    vec(kStick, {0.25f, 0, -0.5f, 0});
    put_u32(kStick + 16, 0);
    put_u32(kSpheres, kSphereArray);
    put_u32(kSpheres + 4, 1);
    sphere(0, 0.75f, 0.625f);  // r = 1.25 over the plane y = 0: depth h = 1
    put_u32(kTriangles, kTriangleArray);
    put_u32(kTriangles + 4, 1);
    // Wound for the normal +y.
    triangle(0, {-10, 0, -10, 1}, {-10, 0, 30, 1}, {30, 0, -10, 1}, 2, 0x40);
    const float terms[10] = {10, 3, 99, 2, 5, 0.5f, 4, 6, 0.75f, 0.25f};
    for (uint32_t n = 0; n < 10; ++n) put_f32(kMaterials + 80 + 4 * n, terms[n]);
  }
  void sphere(uint32_t i, float y, float radius) {
    vec(kSphereArray + 32 * i, {1, y, 2, 1});
    put_f32(kSphereArray + 32 * i + 12, radius);
  }
  void triangle(uint32_t i, const Vec4& a, const Vec4& b, const Vec4& c, int32_t category,
                uint32_t flags) {
    const uint32_t t = kTriangleArray + 64 * i;
    vec(t, a);
    vec(t + 16, b);
    vec(t + 32, c);
    put_u32(t + 48, static_cast<uint32_t>(category));
    put_u32(t + 52, flags);
  }
  void handle() {
    ctx.r3 = kBody;
    ctx.r4 = kObject;
    ctx.r5 = kSummary;
    ctx.r6 = kParams;
    sub_82652C38(ctx, base);
  }
  Vec4 at(uint32_t offset) { return vec(kSummary + offset); }
};

// One sphere 1 deep in a triangle of category 2, n = +y, v = (1, -2, 0.5):
// normal force P0 h m - P4 vn = 20 + 6; torque gains (2, 5, 2) times
// (P - R) x n = (1, -0.5, 2) x n = (-2, 0, 1); tangent t = (1, 0, 0.5);
// stick force -4 t - 0.5 anchor; kinetic friction -(6 x 1 / |t|) t; spin
// damping -0.25 w. The stick force beyond the limit (0.75 x 1)^2 makes the
// pair slide, so the friction added is the kinetic one and the anchor
// integrates 0.5 v.
TEST_F(TriangleContactTest, AContactAddsItsTermsAndStartsTheSlide) {
  // A sphere and a triangle past their lists' counts of one: never tested.
  sphere(1, 0.75f, 0.625f);
  triangle(1, {-10, 0, -10, 1}, {-10, 0, 30, 1}, {30, 0, -10, 1}, 3, 0x80);
  handle();
  using A = game::watercraft::ContactAccumulator;
  const A& s = guest::at<A>(base, kSummary);
  EXPECT_EQ(at(32), (Vec4{0, 26, 0, 0}));
  expect_vec(at(48), {-4, 0, 2, 0}, 1e-5f);
  const float slip = std::sqrt(1.25f);
  expect_vec(at(64), {-6 / slip, 0, -3 / slip, 0}, 1e-5f);
  EXPECT_EQ(at(80), (Vec4{-0.125f, -0.25f, 0, 0}));
  EXPECT_EQ(at(96), (Vec4{0, 1, 0, 0}));
  EXPECT_EQ(at(128 + 32), (Vec4{0, 1, 0, 0}));
  EXPECT_EQ(s.material_touched[2], 1u);
  EXPECT_EQ(s.least_normal_speed[2], -2.0f);
  EXPECT_EQ(s.touched, 1u);
  EXPECT_EQ(s.linked_touches, 0x21u);
  EXPECT_EQ(s.materials, 1u << 2);
  EXPECT_EQ(s.sphere_flags, 0x40u);
  EXPECT_EQ(s.point_count, 1);
  EXPECT_EQ(u32(kStick + 16), 1u);
  EXPECT_EQ(vec(kStick), (Vec4{0.75f, -1, -0.25f, 0}));
}

// The stick-slip switch: a sticking pair slides when |Fs|^2 exceeds (mu
// |Nl|)^2 and integrates its anchor; a sliding pair sticks again when |Fk|^2
// exceeds |Fs|^2 and loses its anchor. Fs = (-4.125, 0, -1.75), |Fs|^2 about
// 20.1; |Fk|^2 = (P28 h)^2.
TEST_F(TriangleContactTest, TheStickSlipStateFollowsTheFrictionLimit) {
  const Vec4 fs{-4.125f, 0, -1.75f, 0}, anchored{0.75f, -1, -0.25f, 0}, none{};
  struct Case {
    const char* what;
    uint32_t sliding;
    float friction, kinetic_gain;
    uint32_t next;
    bool kinetic_added;
    Vec4 anchor;
  } cases[] = {
      {"sticking under the limit", 0, 5.0f, 6, 0, false, anchored},
      {"sticking over it", 0, 0.75f, 6, 1, true, anchored},
      {"sliding, kinetic above stick", 1, 0.75f, 6, 0, false, none},
      {"sliding, kinetic below stick", 1, 0.75f, 2, 1, true, none},
  };
  const float slip = std::sqrt(1.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    put_u32(kStick + 16, c.sliding);
    put_f32(kMaterials + 80 + 32, c.friction);
    put_f32(kMaterials + 80 + 28, c.kinetic_gain);
    handle();
    EXPECT_EQ(u32(kStick + 16), c.next);
    EXPECT_EQ(vec(kStick), c.anchor);
    if (c.kinetic_added)
      expect_vec(at(64), {-c.kinetic_gain / slip, 0, -c.kinetic_gain / slip / 2, 0}, 1e-5f);
    else
      EXPECT_EQ(at(64), fs);
  }
}

// A sphere whose nearest triangle point lies exactly r away does not touch
// (with KR = 0 too): the pair goes back to sticking with no anchor, the
// object's bit is cleared and the friction sum stays as it was.
TEST_F(TriangleContactTest, ASphereExactlyAtItsRadiusDoesNotTouch) {
  put_f32(0x823EB93C, 0.0f);
  struct Case {
    float y;
    int32_t contacts;
  } cases[] = {{1.25f, 0}, {1.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    SetUp();
    put_f32(0x823EB93C, 0.0f);
    sphere(0, c.y, 0.625f);
    put_u32(kStick + 16, 1);
    vec(kSummary + 64, {0.5f, 0, 0, 9});
    handle();
    EXPECT_EQ(static_cast<int32_t>(u32(kSummary + 264)), c.contacts);
    if (c.contacts != 0) continue;
    EXPECT_EQ(u32(kStick + 16), 0u);
    EXPECT_EQ(vec(kStick), (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(u32(kSummary + 252), 0x01u);
    EXPECT_EQ(at(64), (Vec4{0.5f, 0, 0, 0}));
    EXPECT_EQ(at(32), (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(u32(kSummary + 248), 0u);
  }
}

// A degenerate triangle still counts (flags, category, stick terms) but has
// no normal: no normal force and no kinetic friction. A triangle of a
// category outside 0..4 names no material and no slot: it is passed over.
TEST_F(TriangleContactTest, ADegenerateTriangleCountsWithoutANormal) {
  put_u32(kTriangles + 4, 2);
  triangle(0, {1, 0, 2, 1}, {1, 0, 2, 1}, {1, 0, 2, 1}, 1, 0x8);
  triangle(1, {-10, 0, -10, 1}, {-10, 0, 30, 1}, {30, 0, -10, 1}, 7, 0x100);
  const float terms[10] = {10, 3, 99, 2, 5, 0.5f, 4, 6, 0.75f, 0.25f};
  for (uint32_t n = 0; n < 10; ++n) put_f32(kMaterials + 40 + 4 * n, terms[n]);
  handle();
  EXPECT_EQ(u32(kSummary + 264), 1u);
  EXPECT_EQ(u32(kSummary + 256), 1u << 1);
  EXPECT_EQ(u32(kSummary + 260), 0x8u);
  EXPECT_EQ(u32(kSummary + 212), 1u);
  EXPECT_EQ(at(32), (Vec4{0, 0, 0, 0}));
  // No normal, no friction limit: the pair slides with zero kinetic friction.
  EXPECT_EQ(u32(kStick + 16), 1u);
  const Vec4 friction = at(64);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(std::fabs(friction[n]), 0.0f) << n;
  EXPECT_EQ(at(80), (Vec4{-0.125f, -0.25f, 0, 0}));
}

// Two categories touched in one call: both bits of the mask, both words,
// both flag words, and each category's own normal sum.
TEST_F(TriangleContactTest, EachTouchedCategoryIsMarked) {
  put_u32(kTriangles + 4, 2);
  triangle(1, {-10, 0, -10, 1}, {-10, 0, 30, 1}, {30, 0, -10, 1}, 4, 0x3);
  const float terms[10] = {10, 3, 99, 2, 5, 0.5f, 4, 6, 0.75f, 0.25f};
  for (uint32_t n = 0; n < 10; ++n) put_f32(kMaterials + 160 + 4 * n, terms[n]);
  handle();
  EXPECT_EQ(u32(kSummary + 256), (1u << 2) | (1u << 4));
  EXPECT_EQ(u32(kSummary + 216), 1u);
  EXPECT_EQ(u32(kSummary + 224), 1u);
  EXPECT_EQ(u32(kSummary + 212), 0u);
  EXPECT_EQ(u32(kSummary + 260), 0x43u);
  EXPECT_EQ(u32(kSummary + 264), 2u);
  EXPECT_EQ(at(128 + 64), (Vec4{0, 1, 0, 0}));
  EXPECT_EQ(at(32), (Vec4{0, 52, 0, 0}));
}

// The clamps: a sum whose squared length is above its limit gets the length
// K1 (1 here), one exactly at the limit is left as it is.
TEST_F(TriangleContactTest, SumsBeyondTheirLimitAreBroughtToUnitLength) {
  put_f32(0x823EBEBC, 676.0f);  // KB: the normal force (0, 26, 0) exactly
  put_f32(0x823EB8BC, 16.0f);   // KA: the torque (-4, 0, 2) is beyond
  handle();
  EXPECT_EQ(at(32), (Vec4{0, 26, 0, 0}));
  const float length = std::sqrt(20.0f);
  expect_vec(at(48), {-4 / length, 0, 2 / length, 0}, 1e-5f);
  EXPECT_EQ(at(80), (Vec4{-0.125f, -0.25f, 0, 0}));
}

}  // namespace
}  // namespace velra::test
