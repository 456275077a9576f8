// The root matrix and the torso chain of a fixture skeleton and pose against
// a plain host model of the same products.
#include "body_fixture.h"

namespace velra::test {
namespace {

class TorsoBonesTest : public BodyFixture {};

TEST_F(TorsoBonesTest, RootAndTorsoBonesComposeThePoseOnTheSkeleton) {
  const float root[] = {1.0f, 2.0f, 3.0f, 0.3f, 0.2f, -0.1f, 0.4f, 0.5f, 0.25f, -0.75f};
  for (uint32_t i = 0; i < 10; ++i) put_f32(kBody + 4 * i, root[i]);
  const float body_offset[] = {0.1f, -0.2f, 0.3f};
  for (uint32_t i = 0; i < 3; ++i) put_f32(kState + 132 + 4 * i, body_offset[i]);
  ctx.r3 = kBody;
  ctx.r4 = kBones;
  sub_82513308(ctx, base);
  ctx.r3 = kBody;
  ctx.r4 = kBones;
  ctx.r5 = kPose;
  sub_82513430(ctx, base);

  using M = HostMatrix;
  const auto rx = [](double a) { return M::rotation(0, a); };
  const auto ry = [](double a) { return M::rotation(1, a); };
  const auto rz = [](double a) { return M::rotation(2, a); };
  // A point is first moved by the pivot, rolled, pitched, turned, placed.
  const M bone15 = M::translation(root[7], root[8], root[9]) * rz(root[6]) * rx(root[5]) *
                   ry(root[4]) * ry(root[3]) * M::translation(root[0], root[1], root[2]);
  // The body offset acts after the root: it moves bone 2 and what hangs from
  // it, never bone 15.
  const M bone2 = rx(pose(24)) * ry(pose(28)) * rz(pose(32)) * M::translation(0, pose(16), 0) *
                  bone15 * M::translation(body_offset[0], body_offset[1], body_offset[2]);
  const M bone23 = rx(pose(188)) * ry(pose(192)) * rz(pose(196)) * bone_offset(23) * bone2;
  const M bone0 = rx(pose(36)) * ry(pose(40)) * rz(pose(44)) * bone_offset(0) * bone23;
  const M bone21 = rz(pose(212)) * ry(pose(216)) * bone_offset(21) * bone0;
  const M bone18 = rz(pose(220)) * ry(pose(224)) * bone_offset(18) * bone0;
  const struct {
    uint32_t bone;
    const M& expected;
  } built[] = {{15, bone15}, {2, bone2}, {23, bone23}, {0, bone0}, {21, bone21}, {18, bone18}};
  for (const auto& b : built) {
    SCOPED_TRACE(b.bone);
    expect_matrix(kBones + 64 * b.bone, b.expected);
  }
  expect_matrix(0x834C1230, bone18);  // the work matrix keeps the last bone
  for (uint32_t bone = 0; bone < 32; ++bone) {
    if (bone == 15 || bone == 2 || bone == 23 || bone == 0 || bone == 21 || bone == 18) continue;
    EXPECT_EQ(u32(kBones + 64 * bone), 0xEEEEEEEEu) << bone;  // left to the later stages
  }
}

}  // namespace
}  // namespace velra::test
