// Push response and ring limit: how the separations of an overlap move the
// two contestants free or braced, and how the farther support joint is held
// on the ring's sphere.
#include "contact_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRingRadius = 0x821CB090;

class PushContestResponseTest : public ContactFixture {
 protected:
  void push(float w0, float w1, const Vec4& u0, const Vec4& u1) {
    ctx.r3 = kPushContestState;
    ctx.f1 = w0;
    ctx.f2 = w1;
    ctx.v[1] = reg(u0);
    ctx.v[2] = reg(u1);
    sub_8269D118(ctx, base);
  }
  Vec4 shift(uint32_t i) { return vec(player(i).displacement); }
};

TEST_F(PushContestResponseTest, SharesByBracedFlags) {
  struct Case {
    int32_t braced0, braced1;
    Vec4 moved0, moved1;
  };
  // |u0| = 5, |u1| = 10 with its height counted; w0 = 0.75, w1 = 0.25;
  // push directions d0 = x, d1 = z. Both displacements start at 0.5 in
  // their own lane.
  const Case cases[] = {
      {0, 0, {0.5f, 1.5f, 2.0f, 0.0f}, {2.25f, 0.0f, 3.5f, 0.0f}},
      {0, 1, {0.5f, 0.0f, 2.5f, 0.0f}, {0.0f, 0.0f, -3.25f, 0.0f}},
      {1, 0, {-2.0f, 0.0f, 0.0f, 0.0f}, {3.75f, 0.0f, 0.5f, 0.0f}},
      {1, 1, {-2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -3.25f, 0.0f}},
  };
  for (const Case& c : cases) {
    player(0).braced = c.braced0;
    player(1).braced = c.braced1;
    player(0).push_direction = {1.0f, 0.0f, 0.0f, 0.0f};
    player(1).push_direction = {0.0f, 0.0f, 1.0f, 0.0f};
    player(0).displacement = {0.5f, 0.0f, 0.0f, 0.0f};
    player(1).displacement = {0.0f, 0.0f, 0.5f, 0.0f};
    push(0.75f, 0.25f, {3.0f, 0.0f, 4.0f, 0.0f}, {0.0f, 6.0f, 8.0f, 0.0f});
    EXPECT_TRUE(near(shift(0), c.moved0)) << c.braced0 << c.braced1;
    EXPECT_TRUE(near(shift(1), c.moved1)) << c.braced0 << c.braced1;
  }
}

TEST_F(PushContestResponseTest, WholeShareToContestantOneMovesOnlyHer) {
  push(1.0f, 0.0f, {3.0f, 0.0f, 4.0f, 0.0f}, {0.0f, 6.0f, 8.0f, 0.0f});
  EXPECT_EQ(shift(0), (Vec4{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(shift(1), (Vec4{3.0f, 0.0f, 4.0f, 0.0f}));
}

class PushContestRingTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    put_f32(kRingRadius, 5.0f);
    contest().platform_centre = {1.0f, 0.0f, 0.0f, 0.0f};
  }
  void limit(uint32_t i) {
    ctx.r3 = kPushContestState;
    ctx.r4 = i;
    sub_8269D430(ctx, base);
  }
  // The support joints of character i at these offsets from the centre.
  void supports(uint32_t i, const Vec4& a, const Vec4& b) {
    joint_at(i, kJointSupportA, {1.0f + a[0], a[1], a[2], 0.0f});
    joint_at(i, kJointSupportB, {1.0f + b[0], b[1], b[2], 0.0f});
  }
};

TEST_F(PushContestRingTest, FartherJointIsBroughtOntoTheSphere) {
  struct Case {
    Vec4 a, b, shift;
  };
  const Case cases[] = {
      // Exactly on the radius: nothing moves.
      {{3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
      // The height counts: 10 out, not 8.
      {{0.0f, 6.0f, 8.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -3.0f, -4.0f, 0.0f}},
      // The farther one is taken, and the second on equal distances.
      {{6.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 5.0f, 0.0f}},
      {{10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -5.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    player(1).displacement = {0.0f, 0.0f, 0.0f, 0.0f};
    supports(1, c.a, c.b);
    limit(1);
    EXPECT_TRUE(near(vec(player(1).displacement), c.shift));
  }
  EXPECT_EQ(vec(player(0).displacement), (Vec4{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(PushContestRingTest, MeasuresWithBasePositionAndDisplacement) {
  // Joint row 7 out, base 2 and displacement 1 further: 10 out.
  supports(0, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 7.0f});
  player(0).joint_base = {0.0f, 0.0f, 2.0f, 0.0f};
  player(0).displacement = {0.0f, 0.0f, 1.0f, 0.0f};
  limit(0);
  EXPECT_TRUE(near(vec(player(0).displacement), {0.0f, 0.0f, -4.0f, 0.0f}));
  // A second call measures from the same joint rows, now on the sphere.
  limit(0);
  EXPECT_TRUE(near(vec(player(0).displacement), {0.0f, 0.0f, -4.0f, 0.0f}));
}

}  // namespace
}  // namespace velra::test
