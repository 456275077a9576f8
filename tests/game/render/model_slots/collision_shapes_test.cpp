// Collision shape handlers: every shape kind moves points in, out or not at
// all as its rule says, from one table of cases.
#include "render/model_slots/model_slot_math_test.h"

namespace {

using velra::test::V4;

constexpr uint32_t kPoint = 0x83500100, kParams = 0x83500200;

struct ShapeCase {
  const char* name;
  PPCFunc* handler;
  V4 point;
  // Meaning depends on the handler. The boxes and the slab take a low and high bound per axis. The
  // straight capsules take the axis number first, then the centre on the other two axes, the
  // radius and the two ends.
  std::array<float, 6> params;
  // The handler's r3 result, not proof of a shift: a point already on a box face, or at the
  // sphere's centre, returns 1 with its coordinates unchanged.
  uint64_t moved;
  V4 expected;
};

class CollisionShapesTest : public velra::test::ModelSlotMathTest {};

TEST_F(CollisionShapesTest, EveryShapeMovesThePointByItsRule) {
  const std::array<float, 6> cube{0, 1, 0, 1, 0, 1};
  // Worked cases: the tapered shape has radii 1 and 3 at z 0 and 2, so at z = 1 the radius is 2
  // and x goes from 1 to 2. The sphere multiplies by 2 / 1, which also turns the fourth lane from
  // 5 into 10, while the other shapes keep that lane.
  const ShapeCase cases[] = {
      {"box out: nearest face", sub_82478EE8, {0.9f, 0.5f, 0.5f, 7}, cube, 1, {1, 0.5f, 0.5f, 7}},
      {"box out: tie goes to -x", sub_82478EE8, {0.5f, 0.5f, 0.5f, 7}, cube, 1, {0, 0.5f, 0.5f, 7}},
      {"box out: on a face counts inside",
       sub_82478EE8,
       {0, 0.5f, 0.5f, 7},
       cube,
       1,
       {0, 0.5f, 0.5f, 7}},
      {"box out: outside", sub_82478EE8, {1.5f, 0.5f, 0.5f, 7}, cube, 0, {1.5f, 0.5f, 0.5f, 7}},
      {"slab: lifted to the rounded top",
       sub_82479068,
       {2, 2, 1.5f, 0},
       {0, 4, 0, 4, 0, 2},
       1,
       {2, 2, 2, 0}},
      {"slab: boundary is outside",
       sub_82479068,
       {0, 2, 1, 0},
       {0, 4, 0, 4, 0, 2},
       0,
       {0, 2, 1, 0}},
      {"box in: clamped", sub_824791C0, {-1, 0.5f, 2, 7}, cube, 1, {0, 0.5f, 1, 7}},
      {"box in: inside stays", sub_824791C0, {0.2f, 0.5f, 0.7f, 7}, cube, 0, {0.2f, 0.5f, 0.7f, 7}},
      {"capsule out on y", sub_82479238, {0.5f, 1, 0, 7}, {1, 0, 0, 1, 0, 2}, 1, {1, 1, 0, 7}},
      {"capsule out on x, past the end",
       sub_82479238,
       {2.5f, 0, 0, 7},
       {0, 0, 0, 1, 0, 2},
       1,
       {3, 0, 0, 7}},
      {"capsule in on z pulls back",
       sub_824794D8,
       {2, 0, 1, 7},
       {2, 0, 0, 1, 0, 2},
       1,
       {1, 0, 1, 7}},
      {"capsule in: inside stays",
       sub_824794D8,
       {0.5f, 0, 1, 7},
       {2, 0, 0, 1, 0, 2},
       0,
       {0.5f, 0, 1, 7}},
      {"tapered: radius between the ends",
       sub_82479390,
       {1, 0, 1, 7},
       {0, 0, 1, 3, 0, 2},
       1,
       {2, 0, 1, 7}},
      {"sphere: all four lanes", sub_82479630, {1, 0, 0, 5}, {0, 0, 0, 2, 0, 0}, 1, {2, 0, 0, 10}},
      {"sphere: centre uses the fallback scale",
       sub_82479630,
       {0, 0, 0, 0},
       {0, 0, 0, 2, 0, 0},
       1,
       {0, 0, 0, 0}},
      {"ellipsoid: onto the scaled surface",
       sub_82479718,
       {1, 0, 0, 7},
       {0, 0, 0, 2, 1, 1},
       1,
       {2, 0, 0, 7}},
      {"ellipsoid: outside", sub_82479718, {3, 0, 0, 7}, {0, 0, 0, 2, 1, 1}, 0, {3, 0, 0, 7}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Handlers edit the point in place, so each case must write it afresh.
    put_v4(kPoint, c.point);
    for (uint32_t i = 0; i < 6; ++i) put_f32(kParams + 4 * i, c.params[i]);
    // r3 carries the point's address in and the result out, so it has to be reloaded before every
    // call.
    ctx.r3 = kPoint;
    ctx.r4 = kParams;
    c.handler(ctx, base);
    EXPECT_EQ(ctx.r3, c.moved);
    expect_near(v4(kPoint), c.expected);
  }
}

}  // namespace
