// The whole body update of a fixture character (slot 0) in its rest pose:
// the root, torso, head, eye, limb and twist steps together write all 32
// bone matrices of the slot, every bone sits at its parent's place plus its
// skeleton offset, and limbs whose targets lie out of reach come out
// straight, pointing at their targets.
#include <cmath>

#include "limb_test.h"

namespace velra::test {
namespace {

// Four limbs over the bones the torso, head and eye steps leave: two arms on
// the shoulders 21 and 18, two legs on bone 2. Every angle index names a zero
// pose float; the targets sit at pose indices 12 to 23.
struct FixtureLimb {
  uint8_t end, parent, upper, lower, extra;
  bool arm;
  Vec target;  // in the root's frame
};
constexpr uint8_t kNone = 0xFF;
constexpr uint8_t kZeroAngle = 30;
const FixtureLimb kFixtureLimbs[4] = {
    {5, 21, 14, 4, 19, true, {50, 1, 0.5}},
    {11, 18, 8, 10, 22, true, {-50, 2, -0.5}},
    {3, 2, 6, 7, kNone, false, {0.25, -40, 0.5}},
    {9, 2, 12, 13, kNone, false, {-0.5, -45, -0.25}},
};

class BodyBonesTest : public LimbTest {
 protected:
  static constexpr Vec kPosition = {1, 0.5, 2};

  void SetUp() override {
    LimbTest::SetUp();
    put_u8(0x833B74B1, 1);                  // paused: no look-at, blend levels stay
    put_u32(0x83426FD0 + 24, kPose);        // the slot's output pose
    put_u32(0x833B8520 + 24, 0xFFFFC000u);  // facing a quarter turn back: heading 0
    for (int k = 0; k < 3; ++k) put_f32(0x833B8520 + 12 + 4 * k, static_cast<float>(kPosition[k]));
    fake(kGroundFn, [this](PPCContext& c, uint8_t*) { c.f1 = ground; });
    for (uint32_t b = 0; b < 32; ++b)
      set_offset(kSkeleton, b,
                 {0.05 * (static_cast<int>(b % 3) - 1), 0.1 + 0.02 * (b % 4),
                  0.03 * (static_cast<int>(b % 5) - 2)});
    for (uint32_t i = 0; i < 63; ++i) put_f32(kPose + 4 * i, 0.0f);
    for (uint32_t k = 0; k < 4; ++k) {
      const FixtureLimb& l = kFixtureLimbs[k];
      const uint8_t t = static_cast<uint8_t>(12 + 3 * k);
      const uint8_t desc[24] = {l.end,
                                l.parent,
                                l.upper,
                                l.lower,
                                l.extra,
                                t,
                                uint8_t(t + 1),
                                uint8_t(t + 2),
                                kZeroAngle,
                                kZeroAngle,
                                kZeroAngle,
                                kZeroAngle,
                                kZeroAngle,
                                kZeroAngle,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                1,
                                uint8_t(l.arm ? 1 : 0),
                                0};
      put_bytes(0x82BE1EF8 + 24 * k, desc, sizeof desc);
      for (uint32_t c = 0; c < 3; ++c) set_pose(t + c, l.target[c]);
    }
    ctx.r3 = kBody;
    sub_82513808(ctx, base);  // the limb lengths of this skeleton
    for (uint32_t i = 0; i < 2048; ++i) put_u8(kBones + i, 0xEE);
    ctx.r3 = 0;
    sub_82513158(ctx, base);
  }
  Vec place(uint32_t b) const { return bone(b).row(3); }
  Vec off(uint32_t b) const { return offset(kSkeleton, b); }
  static Vec plus(const Vec& a, const Vec& b) { return add_scaled(a, b, 1); }
  double ground = 0.0;
};

TEST_F(BodyBonesTest, EveryBoneIsWrittenAndHangsFromItsParentByItsOffset) {
  for (uint32_t b = 0; b < 32; ++b) {
    SCOPED_TRACE(testing::Message() << "bone " << b);
    for (uint32_t w = 0; w < 16; ++w) {
      EXPECT_NE(u32(kBones + 64 * b + 4 * w), 0xEEEEEEEEu) << "word " << w;
      EXPECT_TRUE(std::isfinite(f32(kBones + 64 * b + 4 * w))) << "word " << w;
    }
  }
  // The root stands at the position; the torso, head and eyes follow
  // unturned, each at its parent's place plus its offset.
  expect_vec(place(15), kPosition);
  expect_vec(place(2), kPosition);
  const struct {
    uint32_t bone, parent;
  } chain[] = {{23, 2}, {0, 23}, {21, 0}, {18, 0}, {20, 0}, {1, 20}, {17, 1}, {16, 1}};
  for (const auto& link : chain) {
    SCOPED_TRACE(testing::Message() << "bone " << link.bone);
    const HostMatrix m = bone(link.bone);
    for (int i = 0; i < 3; ++i) expect_vec(m.row(i), HostMatrix::identity().row(i));
    expect_vec(place(link.bone), plus(place(link.parent), off(link.bone)));
  }
  // Each limb starts at its parent's place plus the upper bone's offset; the
  // arms' extra bones hang from their hands, the auxiliary bones sit on the
  // bones they twist.
  for (const FixtureLimb& l : kFixtureLimbs) {
    SCOPED_TRACE(testing::Message() << "limb ending in " << int(l.end));
    expect_vec(place(l.upper), plus(place(l.parent), off(l.upper)));
    if (l.extra != kNone) expect_vec(place(l.extra), plus(place(l.end), off(l.extra)));
  }
  const struct {
    uint32_t aux, at;
  } twists[] = {{24, 4}, {28, 4}, {25, 10}, {29, 10}, {27, 14}, {31, 14}, {26, 8}, {30, 8}};
  for (const auto& t : twists) expect_vec(place(t.aux), place(t.at));
}

TEST_F(BodyBonesTest, LimbsWithTargetsOutOfReachComeOutStraight) {
  for (const FixtureLimb& l : kFixtureLimbs) {
    SCOPED_TRACE(testing::Message() << "limb ending in " << int(l.end));
    const Vec start = place(l.upper);
    const Vec target = plus(kPosition, l.target);
    const Vec along = unit(sub(target, start));
    const double a = std::sqrt(dot(off(l.lower), off(l.lower)));
    const double b = std::sqrt(dot(off(l.end), off(l.end)));
    ASSERT_GT(std::sqrt(dot(sub(target, start), sub(target, start))), 2 * (a + b));
    expect_vec(place(l.lower), add_scaled(start, along, a));
    expect_vec(place(l.end), add_scaled(start, along, a + b));
    // Both segments run along their own z axis.
    expect_vec(bone(l.lower).row(2), along, 1e-4);
  }
}

}  // namespace
}  // namespace velra::test
