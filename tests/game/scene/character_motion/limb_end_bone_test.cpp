// The end bone of a fixture limb: at the end of the lower segment, turned
// from the root by its pose angles, by the attachment of its kind of limb,
// and its extra child.
#include "limb_test.h"

namespace velra::test {
namespace {

class LimbEndBoneTest : public LimbTest {
 protected:
  void SetUp() override {
    LimbTest::SetUp();
    set_pose(kEndAngleIndex, 0.3);
    set_pose(kEndAngleIndex + 1, -0.4);
    set_pose(kEndAngleIndex + 2, 0.2);
    set_pose(kExtraAngleIndex, 0.6);
    // A bent middle joint frame in the work matrix.
    middle = HostMatrix::rotation(0, 0.9) * HostMatrix::rotation(1, -0.5) *
             HostMatrix::translation(0.5, 0.25, 1.5);
    for (uint32_t b = 0; b < 32; ++b) put_matrix(kBones + 64 * b, HostMatrix::identity());
    put_matrix(kBones + 64 * 15, root);
    put_matrix(kWork, middle);
  }
  // The end bone without attachments: the root's axes turned by the pose
  // angles, at b along the middle frame's z axis.
  HostMatrix plain_end() const {
    HostMatrix end = root;
    end.m[3] = {0, 0, 0, 1};
    const Vec at = middle.point(0, 0, kB);
    HostMatrix placed = end;
    placed.m[3] = {at[0], at[1], at[2], 1};
    return HostMatrix::rotation(0, 0.3) * HostMatrix::rotation(1, -0.4) *
           HostMatrix::rotation(2, 0.2) * placed;
  }
  static void expect_matrix(const HostMatrix& got, const HostMatrix& want) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      expect_vec(got.row(i), want.row(i));
      EXPECT_NEAR(got.m[i][3], want.m[i][3], 2e-5);
    }
  }
  HostMatrix middle;
};

TEST_F(LimbEndBoneTest, EndBoneTakesTheRootsAxesAndTheAttachmentOfItsKind) {
  const HostMatrix arm_attachment = HostMatrix::rotation(2, 0.7);
  const HostMatrix leg_attachment = HostMatrix::rotation(0, -1.1);
  put_matrix(0x83C11810, arm_attachment);
  put_matrix(0x83C117D0, leg_attachment);
  struct Case {
    uint8_t arm, valid1, valid2;
    int applied;  // 0 none, 1 arm attachment, 2 leg attachment
  };
  const Case cases[] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 2},
                        {1, 0, 1, 0}, {1, 1, 0, 1}, {1, 1, 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << int{k.arm} << int{k.valid1} << int{k.valid2});
    put_u8(kDesc + 22, k.arm);
    put_u8(0x83426F8B, k.valid1);
    put_u8(0x83426F8A, k.valid2);
    put_matrix(kWork, middle);
    put_matrix(kBones + 64 * kExtra, HostMatrix::identity());
    call(sub_82514FD8);
    HostMatrix want = plain_end();
    if (k.applied != 0) {
      const HostMatrix turned = want * (k.applied == 1 ? arm_attachment : leg_attachment);
      for (int i = 0; i < 3; ++i) want.m[i] = turned.m[i];
    }
    expect_matrix(bone(kEnd), want);
    expect_matrix(matrix(kWork), want);
    expect_matrix(bone(kExtra), HostMatrix::identity());  // no extra child named
  }
}

TEST_F(LimbEndBoneTest, ExtraChildHangsFromTheEndBoneByItsOffset) {
  put_u8(kDesc + 4, kExtra);
  call(sub_82514FD8);
  const Vec o = offset(kSkeleton, kExtra);
  const HostMatrix want =
      HostMatrix::rotation(0, 0.6) * HostMatrix::translation(o[0], o[1], o[2]) * plain_end();
  expect_matrix(bone(kEnd), plain_end());
  expect_matrix(bone(kExtra), want);
  expect_matrix(matrix(kWork), want);
}

}  // namespace
}  // namespace velra::test
