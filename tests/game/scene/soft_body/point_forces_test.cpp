// The force stage: drag and lift of the sampled field, the vertical force,
// the springs of the constraint kinds, the length limit, locked lanes and
// lanes that come out not a number.
#include <cmath>
#include <functional>
#include <limits>

#include "apply_fixture.h"
#include "core/engine/shader_state.h"

namespace velra::test {
namespace {

// Runs the force stage on a small unit and checks the step it leaves at +16 of point 0, or how
// often it samples the field. SetUp lists one fake field source that adds a vector chosen by the
// test and counts its calls. Each case goes through reset, its own changes and run_forces in that
// order, because reset wipes the unit, the field and the count.
class SoftBodyForceTest : public SoftBodyApplyTest {
 protected:
  void SetUp() override {
    SoftBodyApplyTest::SetUp();
    reset();
    // One listed field source whose sample method adds `field`.
    put_u32(kSourceList, kFieldSource);
    put_u32(kSourceCount, 1);
    // The source's first word points to its method table, placed 16 bytes behind it; the sample
    // method sits at +20 of that table.
    put_u32(kFieldSource, kFieldSource + 16);
    put_u32(kFieldSource + 16 + 20, kSampleMethod);
    fake(kSampleMethod, [this](PPCContext& c, uint8_t*) {
      ++samples;
      const uint32_t q = guest::r32(c.r4);
      for (uint32_t l = 0; l < 3; ++l) put_f32(q + 4 * l, f32(q + 4 * l) + field[l]);
    });
  }
  static constexpr uint32_t kSourceList = 0x839850D0, kSourceCount = 0x83985110;
  static constexpr uint32_t kFieldSource = kUnit + 0x7000;
  static constexpr uint32_t kSampleMethod = 0x82A79420;

  // A fresh two-point unit: point 1 lies 2 along x from point 0.
  void reset() {
    // The fill ends at 0x6000, short of the field source at 0x7000, so the source written once in
    // SetUp survives every later reset.
    guest::fill_guest(base, kUnit, 0, 0x6000);
    field = {0, 0, 0, 0};
    samples = 0;
    make_unit(2);
    put_f32(kParams + 68, 100.0f);  // stepLimit
    put_vec(point(0), {0, 0, 0, 1});
    put_vec(point(0) + 32, {0, 1, 0, 0});
    put_vec(point(1), {2, 0, 0, 1});
  }

  // One constraint of node 0 towards point 1.
  void constrain(uint32_t kind, float distance) {
    put_u32(node(0) + 16, 1);
    put_u32(node(0) + 20, kLists);
    put_u32(kLists + 0, node(1));
    put_f32(kLists + 4, distance);
    put_u32(kLists + 8, kind);
    put_u32(kLists + 12, point(1));
  }

  void run_forces(const Rows& anchor = identity()) {
    guest::Frame frame(ctx, base, 0x100);
    game::engine::Mat4 m;
    for (int r = 0; r < 4; ++r)
      for (int l = 0; l < 4; ++l) m.m[r][l] = anchor[r][l];
    game::engine::pass_matrix(ctx, base, m, 2);
    ctx.r3 = kUnit;
    sub_824949A8(ctx, base);
  }

  std::array<float, 4> field{0, 0, 0, 0};
  int samples = 0;
};

TEST_F(SoftBodyForceTest, StepOfAPoint) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float e = 0.28f;  // cosine of the lift case
  // With e = 0.28 the vector (0.28, 0.96, 0) has length 1, and the lift comes to about 0.615
  // beside a drag of 4 x 0.28 x 0.5 = 0.56.
  const float lift = 0.96f * 4.0f * (e / std::sqrt(1.0f - 3 * e * e)) * 0.5f;
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::array<float, 4> want;
  } cases[] = {
      {"vertical force", [&] { put_f32(kParams + 52, -2.0f); }, {0, -2, 0, 0}},
      {"drag with the constant cosine",
       [&] {
         // The field is at right angles to the vector at +32, so a measured cosine would be 0. The
         // wanted 2 = 4 x 0.5 needs a cosine of 1.
         put_u32(kParams + 60, 0x2);
         field = {4, 0, 0, 0};
         put_f32(kParams + 56, 0.5f);
       },
       {2, 0, 0, 0}},
      {"drag and lift with the measured cosine",
       [&] {
         field = {4, 0, 0, 0};
         put_vec(point(0) + 32, {e, 0.96f, 0, 0});
         put_f32(kParams + 56, 0.5f);
         put_f32(kParams + 100, 1.0f);
       },
       {4 * e * 0.5f, lift, 0, 0}},
      {"no flow: no drag, no lift",
       [&] {
         put_u32(kParams + 60, 0x8);
         put_vec(point(0) + 16, {1, 0, 0, 0});
         put_f32(kParams + 56, 0.5f);
         put_f32(kParams + 100, 1.0f);
       },
       {1, 0, 0, 0}},
      {"kind 1 stretched",
       [&] {
         // The points are 2 apart, so the excess over the rest distance is 1, and 1 x 0.25 pulls
         // point 0 towards point 1.
         constrain(1, 1.0f);
         put_f32(kParams + 76, 0.25f);
       },
       {0.25f, 0, 0, 0}},
      {"kind 1 slack",
       [&] {
         // Here 2 - 3 = -1, and the slack factor at +80 gives -0.5, a push away from point 1.
         constrain(1, 3.0f);
         put_f32(kParams + 80, 0.5f);
       },
       {-0.5f, 0, 0, 0}},
      {"kind 2 stretched",
       [&] {
         constrain(2, 1.5f);
         put_f32(kParams + 84, 0.5f);
       },
       {0.25f, 0, 0, 0}},
      {"kind 3 stretched has no spring",
       [&] {
         constrain(3, 1.0f);
         put_f32(kParams + 92, 0.5f);
       },
       {0, 0, 0, 0}},
      {"kind 3 slack",
       [&] {
         constrain(3, 3.0f);
         put_f32(kParams + 92, 0.5f);
       },
       {-0.5f, 0, 0, 0}},
      {"kind 6 has no spring",
       [&] {
         constrain(6, 1.0f);
         // Fills every factor from +76 to +100, so a spring taken from any of them would show up
         // as a step.
         for (uint32_t off = 76; off <= 100; off += 4) put_f32(kParams + off, 0.5f);
       },
       {0, 0, 0, 0}},
      {"length at its rest distance",
       [&] {
         constrain(1, 2.0f);
         put_f32(kParams + 80, 0.5f);
       },
       {0, 0, 0, 0}},
      {"length limit",
       [&] {
         put_f32(kParams + 52, -2.0f);
         put_f32(kParams + 68, 0.5f);
       },
       {0, -0.5f, 0, 0}},
      {"limit leaves the inherited motion out",
       [&] {
         // The inherited motion is 1 along x. The rest is cut to the limit 1 and the two add up to
         // 2; a limit on the whole step would give 1.
         put_vec(kSettings + 176, {1, 1, 1, 1});
         put_vec(point(0) + 16, {3, 0, 0, 0});
         put_vec(kSettings + 288, {-1, 0, 0, 1});
         put_f32(kParams + 68, 1.0f);
       },
       {2, 0, 0, 0}},
      {"locked lane gets 0",
       [&] {
         put_f32(kParams + 52, -2.0f);
         put_vec(point(0) + 16, {1, 5, 0, 0});
         // +68 is the mask of the y lane: both the old step 5 and the force -2 vanish there, while
         // x keeps its 1.
         put_u32(point(0) + 68, 0xFFFFFFFF);
       },
       {1, 0, 0, 0}},
      {"lane that is not a number keeps its old step",
       [&] {
         constrain(1, 1.0f);
         put_f32(kParams + 76, 0.25f);
         // Only the w lane of the difference between the points is spoiled, so x must still get
         // its 0.25.
         put_vec(point(1), {2, 0, 0, nan});
         put_vec(point(0) + 16, {0, 0, 0, 7});
       },
       {0.25f, 0, 0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    c.setup();
    run_forces();
    for (uint32_t l = 0; l < 4; ++l) EXPECT_NEAR(f32(point(0) + 16 + 4 * l), c.want[l], 2e-6f) << l;
  }
}

// The stage samples once for the unit whatever its point count, and flag 0x1 adds one sample per
// point: 1 + 2 = 3 for two points, 1 for none.
TEST_F(SoftBodyForceTest, FieldIsSampledOnceOrPerPoint) {
  struct Case {
    int32_t points;
    uint32_t flags;
    int samples;
  } cases[] = {{0, 0, 1}, {2, 0, 1}, {2, 0x1, 3}, {0, 0x1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points * 16 + c.flags);
    reset();
    put_u32(kMesh + 36, static_cast<uint32_t>(c.points));
    put_u32(kParams + 60, c.flags);
    run_forces();
    EXPECT_EQ(samples, c.samples);
  }
}

}  // namespace
}  // namespace velra::test
