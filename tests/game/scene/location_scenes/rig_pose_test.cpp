// Class C's rig entry and root pose: which events pose the rig and rebuild the
// attachments, the root matrix's product order, the signed spin counter and
// the seven parts posed under the root.
#include <string>

#include "rig_test.h"

namespace velra::test {
namespace {

using ls::RigAxis;

// Checks the rig's entry routine and the root pose beneath it. The entry cases fake the root pose
// and the attachment update and compare the sequence of calls for different events. The root pose
// cases run the real routine with the vector refresh, the Euler rotation and the seven part
// routines faked, then compare the root matrix with a product worked out on the host. That matrix
// must appear in the rig record, in the result buffer and as the parent handed to the parts.
// Matrices multiply row vectors, so the leftmost factor acts first and the translation sits in row
// 3.
constexpr uint32_t kObject = 0x83E00000, kOut = 0x83E00800, kSpinMatrix = 0x83E00900;
constexpr uint32_t kEventA = 0x6A, kEventB = 0x12C;

class RigPoseTest : public RigTest {
 protected:
  struct Call {
    uint32_t routine, r3, r4;
    double f1;
    Mat4 parent;
  };
  void record(uint32_t routine) {
    fake(routine, [this, routine](PPCContext& c, uint8_t* b) {
      // The arguments are read the same way for all recorded routines, but the parent matrix has
      // meaning only for the root pose, which takes it as its third argument.
      calls.push_back(
          {routine, guest::r32(c.r3), guest::r32(c.r4), c.f1, engine::matrix_argument(c, b, 2)});
    });
  }
  std::vector<Call> calls;
};

TEST_F(RigPoseTest, EntryPosesTheRigAndAttachmentsOnlyDuringTheirEvents) {
  struct Case {
    uint8_t active;
    uint16_t event;
    bool pose, attachments;
  };
  // The active byte has to be exactly 1; 2 counts as inactive. The pose events are read from two
  // words in memory, while 129 and 206 are fixed in the routine, and 130 shows that they are not
  // the ends of a range.
  const Case cases[] = {
      {0, kEventA, false, false}, {2, kEventA, false, false}, {0, 129, false, false},
      {1, kEventA, true, false},  {1, kEventB, true, false},  {1, 129, false, true},
      {1, 206, false, true},      {1, 130, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "active " << int{c.active} << " event " << c.event);
    calls.clear();
    record(ls::kPrepareDrawState);
    record(ls::kRootPose);
    record(ls::kAttachmentUpdate);
    put_f32(kObject + 0x4C, 0.75f);
    put_u8(ls::kEventActive, c.active);
    put_u16(ls::kEventId, c.event);
    put_u32(ls::kRigEventA, kEventA);
    put_u32(ls::kRigEventB, kEventB);
    // The top bit is set, so the expected 0xBEEF also shows that the halfword is widened without
    // its sign.
    put_u16(ls::kLeadCharacterWord, 0xBEEF);
    put_u32(ls::kCharacterParameters, 7);
    put_u32(ls::kCharacterParameters + 4, 7);

    ctx.r3 = kObject;
    sub_825D3330(ctx, base);

    ASSERT_GE(calls.size(), 1u);
    // The draw state is prepared first and in all cases, even with no active event, and takes its
    // float from the object at +0x4C.
    EXPECT_EQ(calls[0].routine, ls::kPrepareDrawState);
    EXPECT_EQ(calls[0].r3, ls::kDrawStateBlock);
    EXPECT_EQ(calls[0].f1, 0.75);
    std::vector<uint32_t> expected{ls::kPrepareDrawState};
    if (c.pose) expected.push_back(ls::kRootPose);
    if (c.attachments) expected.push_back(ls::kAttachmentUpdate);
    std::vector<uint32_t> made;
    for (const Call& call : calls) made.push_back(call.routine);
    EXPECT_EQ(made, expected);
    if (c.pose) {
      EXPECT_EQ(calls[1].r4, ls::kRigRecord);
      expect_matrix(calls[1].parent, ls::rig_identity(), "parent of the root");
    }
    // Only a pose writes the first character's parameters: the lead word and then 0. Otherwise the
    // two 7s remain.
    EXPECT_EQ(u32(ls::kCharacterParameters), c.pose ? 0xBEEFu : 7u);
    EXPECT_EQ(u32(ls::kCharacterParameters + 4), c.pose ? 0u : 7u);
  }
}

TEST_F(RigPoseTest, EventMatchingBothTestsPosesAndRebuilds) {
  record(ls::kPrepareDrawState);
  record(ls::kRootPose);
  record(ls::kAttachmentUpdate);
  put_u8(ls::kEventActive, 1);
  put_u16(ls::kEventId, 206);
  // Event 206 now satisfies both tests, so they must be independent, with the pose made before the
  // attachments are rebuilt.
  put_u32(ls::kRigEventA, 206);
  ctx.r3 = kObject;
  sub_825D3330(ctx, base);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].routine, ls::kRootPose);
  EXPECT_EQ(calls[2].routine, ls::kAttachmentUpdate);
}

class RigRootPoseTest : public RigPoseTest {
 protected:
  void SetUp() override {
    RigPoseTest::SetUp();
    fake(ls::kRefreshVector, [this](PPCContext& c, uint8_t*) {
      // The refresh only logs its address, so the vectors a case stores beforehand are the ones
      // the pose reads.
      calls.push_back({ls::kRefreshVector, guest::r32(c.r3), 0, 0, {}});
    });
    // The Euler rotation: records the spin angles and answers a fixed matrix.
    fake(ls::kEulerRotation, [this](PPCContext& c, uint8_t* b) {
      spin = engine::vreg(c, 1);
      engine::store_mat4(b, guest::r32(c.r3), euler);
    });
    for (const uint32_t part : kParts) fake_part(part);
    put_f32(ls::kSpinRate, 0.125f);
  }
  static constexpr uint32_t kParts[7] = {0x82619D08, 0x825D3CD8, 0x8261A608, 0x825D3AA0,
                                         0x8261A298, 0x8261A928, 0x825D4010};
  static constexpr uint32_t kRecords[7] = {0x050, 0x1B0, 0x290, 0x300, 0x440, 0x5A0, 0x630};

  uint32_t pose(const Mat4& parent) {
    // The matrix argument needs a caller's frame, and r3 and r4 take the first two argument
    // places, hence index 2.
    guest::Frame frame(ctx, base, 0x100);
    engine::pass_matrix(ctx, base, parent, 2);
    ctx.r3 = kOut;
    ctx.r4 = ls::kRigRecord;
    sub_825D4608(ctx, base);
    return guest::r32(ctx.r3);
  }
  engine::Vec4 spin{};
  // A quarter turn about Z, which does not commute with the X and Y turns or the offsets around
  // it, so a factor in the wrong place changes the product.
  Mat4 euler = Mat4{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

TEST_F(RigRootPoseTest, RootMatrixIsTheProductInOrderAndEveryPartIsPosedUnderIt) {
  // The vectors lie 16 bytes past the addresses passed to the refresh. The w of 50 must not show
  // in the matrix.
  put_vector(ls::kRigPosition + 16, 1, -2, 3, 50);
  put_vector(ls::kRigAngles + 16, 0.2f, -0.4f, 0.7f, 0);
  put_f32(ls::kFixedYaw, 0.3f);
  put_u32(ls::kSpinCounter, 4);
  put_f32(ls::kWorldOffsetX, 10);
  put_f32(ls::kWorldOffsetY, 20);
  put_f32(ls::kWorldOffsetZ, 30);
  const Mat4 parent = sample_parent();

  EXPECT_EQ(pose(parent), kOut);

  // The rig turns about its own origin before it moves to its position. The fixed yaw and the spin
  // then turn that position too, and the world offset is added after them.
  const Mat4 expected =
      product({rotation(RigAxis::X, 0.2f), rotation(RigAxis::Y, -0.4f), rotation(RigAxis::Z, 0.7f),
               ls::rig_translation(1, -2, 3), rotation(RigAxis::Y, 0.3f), euler,
               ls::rig_translation(10, 20, 30), parent});
  expect_matrix(matrix(ls::kRigRootMatrix), expected, "root matrix");
  expect_matrix(matrix(kOut), expected, "result buffer");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].r3, ls::kRigPosition);  // position first, then the angles
  EXPECT_EQ(calls[1].r3, ls::kRigAngles);
  // The spin angle is counter times rate, 4 x 0.125 = 0.5, and goes into the Y lane alone.
  EXPECT_EQ(spin, (engine::Vec4{0, 0.5f, 0, 0}));
  ASSERT_EQ(parts.size(), 7u);
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parts[i].routine, kParts[i]);
    EXPECT_EQ(parts[i].record, ls::kRigRecord + kRecords[i]);
    expect_matrix(parts[i].parent, expected, "part's parent");
  }
}

TEST_F(RigRootPoseTest, WorldOffsetAloneGivesATranslationAndTheCounterIsSigned) {
  euler = ls::rig_identity();
  put_f32(ls::kWorldOffsetX, 1);
  put_f32(ls::kWorldOffsetY, 2);
  put_f32(ls::kWorldOffsetZ, 3);
  // Read as signed this is -1 and gives -0.125; read as unsigned it would give an angle of over
  // 500 million.
  put_u32(ls::kSpinCounter, 0xFFFFFFFF);
  pose(ls::rig_identity());
  expect_matrix(matrix(ls::kRigRootMatrix), ls::rig_translation(1, 2, 3), "root matrix");
  EXPECT_EQ(spin[1], -0.125f);
  expect_matrix(parts.back().parent, ls::rig_translation(1, 2, 3), "last part's parent");
}

// The jointed rig of the 154-element scene shares the root pose: whatever r4
// holds, its own record is posed, and the fixed yaw turns the root position.
TEST_F(RigRootPoseTest, JointedRigPosesItsOwnRecordWhateverR4Holds) {
  constexpr uint32_t kRecord = ls::kJointedRigRecord;
  euler = ls::rig_identity();
  const float yaw = 0.6f;
  put_vector(kRecord + 0x20, 1, 0, 0, 7);  // root position (1, 0, 0)
  put_vector(kRecord + 0x40, 0, 0, 0, 7);
  put_f32(ls::kFixedYaw, yaw);
  guest::Frame frame(ctx, base, 0x100);
  engine::pass_matrix(ctx, base, ls::rig_identity(), 2);
  ctx.r3 = kOut;
  ctx.r4 = 0x83E00400;  // not the record: it must not matter
  sub_8261AB58(ctx, base);

  EXPECT_EQ(guest::r32(ctx.r3), kOut);
  const Mat4 root = matrix(kRecord + 0x700);
  // The yaw turns the row vector (1, 0, 0) into (cos, 0, -sin), about (0.825, 0, -0.565) for 0.6.
  // The position's w of 7 must not replace the 1 in the last lane.
  EXPECT_FLOAT_EQ(root.m[3][0], std::cos(yaw));
  EXPECT_FLOAT_EQ(root.m[3][1], 0.0f);
  EXPECT_FLOAT_EQ(root.m[3][2], -std::sin(yaw));
  EXPECT_FLOAT_EQ(root.m[3][3], 1.0f);
  expect_matrix(matrix(kOut), root, "result buffer");
  ASSERT_EQ(calls.size(), 2u);
  // Position before angles, as in the other rig, with each vector 16 bytes after the address
  // refreshed here.
  EXPECT_EQ(calls[0].r3, kRecord + 0x10);
  EXPECT_EQ(calls[1].r3, kRecord + 0x30);
  ASSERT_EQ(parts.size(), 7u);
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].routine, kParts[i]);
    // The parts sit at the same offsets as in the other rig, counted from this rig's own record
    // and not from r4.
    EXPECT_EQ(parts[i].record, kRecord + kRecords[i]);
    expect_matrix(parts[i].parent, root, "part's parent");
  }
}

}  // namespace
}  // namespace velra::test
