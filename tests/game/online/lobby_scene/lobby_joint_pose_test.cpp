// The joint pose of a lobby character: the pass along the joint list, the
// parent found through the model's joint records, the unit scale of the two
// adjusted joints in the pass and their rotations, offsets and scales after
// it, and the bounds of the matrix block.
#include <bit>
#include <utility>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "online/lobby_scene/lobby_actor.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using game::engine::load_mat4;
using game::engine::Mat4;
using game::engine::multiply;
using game::engine::store_mat4;
namespace online = game::online;

constexpr uint32_t kIndex = 2;
constexpr uint32_t kHolder = 0x83E00000, kModel = 0x83E00010, kData = 0x83E00100;
constexpr uint32_t kSection = kData + 12 + 0x200;
constexpr uint32_t kRecordArray = 0x83E01000, kRecords = 0x83E01100;  // 0x50 a record
constexpr uint32_t kList = 0x83E02000;
constexpr uint32_t kBlock = 0x83E10000;
constexpr uint32_t kScratch = 0x83E20000;  // the test's own rotation matrices
constexpr float kUnitScale = 1.5f;         // the image's unit constant

Mat4 identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
Mat4 scaling(float s) { return {{{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}}}; }
Mat4 translation(float x, float y, float z, float w) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, w}}};
}
// A bind matrix of its own for every joint: a shear and a move.
Mat4 bind_of(uint32_t j) {
  const float f = static_cast<float>(j + 1);
  return {{{1, 0.25f * f, 0, 0}, {0, 1, 0.5f, 0}, {0.125f, 0, 1, 0}, {f, 2 * f, -f, 1}}};
}
bool same(const Mat4& a, const Mat4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::bit_cast<uint32_t>(a.m[i][j]) != std::bit_cast<uint32_t>(b.m[i][j])) return false;
  return true;
}

class LobbyJointPoseTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x82063DE0, kUnitScale);
    put_f32(0x823E9434, 0.0f);
    put_u32(0x839471B8 + 4 * kIndex, kHolder);
    put_u32(kHolder, kModel);
    put_u32(kModel, kData);
    // Section directory (resource 0) with the joint section as resource 3.
    put_u32(kData + 20, 0x100);
    put_u32(kData + 12 + 0x100 + 4, 4);
    put_u32(kData + 12 + 0x100 + 32 + 12, 16);
    put_u32(kData + 20 + 48, 0x200);
    put_u32(kSection + 32, kRecordArray);
    online::LobbyActor& a = actor();
    a.index = kIndex;
    a.joint_list = kList;
    a.matrix_block = kBlock;
    a.adjusted_joints[0] = -1;
    a.adjusted_joints[1] = -1;
    for (uint32_t j = 0; j < 64; ++j) a.joint_scales[j] = 1.0f;
    for (uint32_t j = 0; j < 96; ++j) store_mat4(base, kBlock + 64 * j, marker());
    for (uint32_t j = 0; j < 24; ++j) store_mat4(base, kBlock + 3072 + 64 * j, bind_of(j));
    store_mat4(base, kModel + 16, marker());
  }
  online::LobbyActor& actor() { return online::lobby_actor(base, kIndex); }
  static Mat4 marker() { return scaling(-7.0f); }

  // Joint records in array order: {joint index, parent position}.
  void put_records(const std::vector<std::pair<uint16_t, int16_t>>& records) {
    uint32_t k = 0;
    for (const auto& [joint, parent] : records) {
      const uint32_t record = kRecords + 0x50 * k;
      put_u32(kRecordArray + 4 * k, record);
      put_u16(record + 64, joint);
      put_u16(record + 66, static_cast<uint16_t>(parent));
      ++k;
    }
    put_u32(kSection + 20, k);
  }
  // n joints listed with halves {j, j + 1} (distinct).
  void put_list(int32_t n, uint32_t listed) {
    actor().joint_count = n;
    for (uint32_t j = 0; j < listed; ++j) {
      put_u16(kList + 4 * j, static_cast<uint16_t>(j));
      put_u16(kList + 4 * j + 2, static_cast<uint16_t>(j + 1));
    }
  }
  uint32_t run() {
    ctx.r3 = online::lobby_actor_address(kIndex);
    sub_8256BDC0(ctx, base);
    return guest::r32(ctx.r3);
  }
  Mat4 a(uint32_t j) const { return load_mat4(base, kBlock + 64 * j); }
  Mat4 pass(uint32_t j, float s, const Mat4& parent) const {
    return multiply(multiply(scaling(s), bind_of(j)), parent);
  }
  // Rz, Ry, Rx of the rotation builders, as the routine has them built.
  Mat4 built(void (*builder)(PPCContext&, uint8_t*), float angle) {
    ctx.r3 = kScratch;
    ctx.f1 = angle;
    builder(ctx, base);
    return load_mat4(base, kScratch);
  }
};

TEST_F(LobbyJointPoseTest, AnEmptyHolderSlotChangesNothing) {
  put_u32(0x839471B8 + 4 * kIndex, 0);
  put_records({{0, -1}});
  put_list(1, 1);
  EXPECT_EQ(run(), 0u);
  EXPECT_TRUE(same(a(0), marker()));
  EXPECT_TRUE(same(load_mat4(base, kModel + 16), marker()));
}

TEST_F(LobbyJointPoseTest, JointsComposeScaleBindAndTheParentOfThisPassAlongTheList) {
  // Records out of joint order, so that a parent position is not its index:
  // joint 1's parent is joint 0, joint 2's is joint 1, joint 0 has none.
  put_records({{2, 2}, {0, -1}, {1, 1}, {3, 1}, {5, 1}});
  put_list(6, 5);
  put_u16(kList + 4 * 3 + 2, 3);   // joint 3: equal halves, passed over
  put_u16(kList + 4 * 4, 0xFFFF);  // joint 4 ends the list
  for (uint32_t j = 0; j < 6; ++j) actor().joint_scales[j] = 2.0f + static_cast<float>(j);
  EXPECT_EQ(run(), 1u);
  const Mat4 a0 = pass(0, 2, identity()), a1 = pass(1, 3, a0), a2 = pass(2, 4, a1);
  EXPECT_TRUE(same(a(0), a0));
  EXPECT_TRUE(same(a(1), a1));
  EXPECT_TRUE(same(a(2), a2));
  EXPECT_TRUE(same(a(3), marker()));
  EXPECT_TRUE(same(a(5), marker()));
  EXPECT_TRUE(same(load_mat4(base, kModel + 16), identity()));
}

TEST_F(LobbyJointPoseTest, AMissingParentIsTheIdentityAndOneBeyondTheBlockLeavesTheJoint) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, int16_t>> records;
    bool composed;
  } cases[] = {
      {"no parent", {{0, -1}}, true},
      {"parent position past the array", {{0, 1}}, true},
      {"no record of the joint", {{5, -1}}, true},
      {"parent joint 24", {{0, 1}, {24, -1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_mat4(base, kBlock, marker());
    put_records(c.records);
    put_list(1, 1);
    EXPECT_EQ(run(), 1u);
    EXPECT_TRUE(same(a(0), c.composed ? pass(0, 1, identity()) : marker()));
  }
  // A model without a joint section: the identity too.
  store_mat4(base, kBlock, marker());
  put_u32(kData + 12 + 0x100 + 32 + 12, 18);
  run();
  EXPECT_TRUE(same(a(0), pass(0, 1, identity())));
}

TEST_F(LobbyJointPoseTest, NoJointPastTheBlocksTwentyFourIsComposedOrAdjusted) {
  put_records({{0, -1}});
  put_list(30, 30);
  actor().adjusted_joints[0] = 24;
  actor().adjusted_joints[1] = 40;
  EXPECT_EQ(run(), 1u);
  // Joint 24 would be the first inverse bind matrix (+1536); none changed.
  for (uint32_t j = 24; j < 48; ++j) EXPECT_TRUE(same(a(j), marker())) << j;
}

TEST_F(LobbyJointPoseTest, AdjustedJointsTurnMoveAndScaleAfterThePass) {
  // h = 1 and d = 2 under joint 0; joint 3 is h's child. Their pass takes the
  // unit scale, their own scale comes with the adjustment.
  put_records({{0, -1}, {1, 0}, {2, 0}, {3, 1}});
  put_list(4, 4);
  online::LobbyActor& r = actor();
  r.adjusted_joints[0] = 1;
  r.adjusted_joints[1] = 2;
  for (uint32_t j = 0; j < 4; ++j) r.joint_scales[j] = 2.0f + static_cast<float>(j);
  const float v[12] = {1, 2, 3, 0.3f, -0.6f, 0.9f, -4, 5, 6, 1.1f, 0.2f, -0.7f};
  for (int i = 0; i < 12; ++i) r.joint_offsets[i] = v[i];
  EXPECT_EQ(run(), 1u);

  const Mat4 a0 = pass(0, 2, identity());
  const Mat4 h_pass = pass(1, kUnitScale, a0), d_pass = pass(2, kUnitScale, a0);
  EXPECT_TRUE(same(a(3), pass(3, 5, h_pass)));  // from h before its adjustment
  const Mat4 hz = built(sub_82417B28, v[5]), hy = built(sub_82417A58, v[4]),
             hx = built(sub_82417988, v[3]);
  Mat4 h = multiply(multiply(multiply(hx, hy), hz), translation(v[0], v[1], v[2], kUnitScale));
  h = multiply(multiply(h, scaling(3)), h_pass);
  EXPECT_TRUE(same(a(1), h));
  const Mat4 dz = built(sub_82417B28, v[11]), dy = built(sub_82417A58, v[10]),
             dx = built(sub_82417988, v[9]);
  Mat4 d = multiply(multiply(multiply(scaling(4), dx), dy), dz);
  d = multiply(multiply(d, translation(v[6], v[7], v[8], kUnitScale)), d_pass);
  EXPECT_TRUE(same(a(2), d));
}

TEST_F(LobbyJointPoseTest, WithoutJointsTheRootIsResetAndBothAdjustmentsStillRun) {
  put_records({});
  for (int32_t n : {0, -3}) {
    SCOPED_TRACE(n);
    store_mat4(base, kModel + 16, marker());
    store_mat4(base, kBlock + 64 * 5, identity());
    put_list(n, 0);
    actor().adjusted_joints[0] = 5;
    actor().adjusted_joints[1] = 5;
    actor().joint_scales[5] = 2.0f;
    EXPECT_EQ(run(), 1u);
    EXPECT_TRUE(same(load_mat4(base, kModel + 16), identity()));
    // Zero angles and offsets: h's adjustment, then d's on its result.
    const Mat4 rz = built(sub_82417B28, 0), ry = built(sub_82417A58, 0),
               rx = built(sub_82417988, 0);
    const Mat4 t = translation(0, 0, 0, kUnitScale);
    const Mat4 h =
        multiply(multiply(multiply(multiply(multiply(rx, ry), rz), t), scaling(2)), identity());
    const Mat4 d = multiply(multiply(multiply(multiply(multiply(scaling(2), rx), ry), rz), t), h);
    EXPECT_TRUE(same(a(5), d));
  }
}

}  // namespace
}  // namespace velra::test
