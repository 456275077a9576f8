// Skeleton evaluation of the lobby characters: the root-axis rules, the
// bone count from pose and model, hierarchy passes that finish a child after
// its parent, the blend with last frame's local matrices, and the 24-bone
// bound of the skeleton buffer.
#include <cmath>

#include "core/engine/shader_state.h"
#include "lobby_loading_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using game::engine::load_mat4;
using game::engine::Mat4;
using game::engine::store_mat4;

constexpr uint32_t kSlot = 1;
constexpr uint32_t kModelAt = 0x83E80000;
constexpr uint32_t kHeader = 0x83E90000, kPose = 0x83E90100;
constexpr uint32_t kSkeleton = 0x83EA0000;
constexpr uint32_t kWorld = kSkeleton, kLocal = kSkeleton + 1536, kBind = kSkeleton + 3072;
constexpr uint16_t kYawForNoTurn = 49152;  // plus the quarter turn: one whole turn

class LobbySkeletonEvaluationTest : public LobbyLoadingFixture {
 protected:
  void SetUp() override {
    LobbyLoadingFixture::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);  // c0
    put_f32(0x82063DE0, 1.0f);  // c1
    put_f32(0x823EB9AC, static_cast<float>(2 * kPi / 65536));
    LobbyActor& a = actor();
    a.index = kSlot;
    a.present = 1;
    a.yaw = kYawForNoTurn;
    a.matrix_block = kSkeleton;
    put_u32(lobby_actor_address(kSlot) + 108, kHeader);
    put_u32(lobby_actor_address(kSlot) + 112, kPose);
    put_u32(lobby_actor_address(kSlot) + 200, 0);
    put_u32(lobby_actor_address(kSlot) + 224, 0);
    for (uint32_t at = kSkeleton; at < kSkeleton + 0x1800; at += 4) put_f32(at, 99.0f);
  }
  LobbyActor& actor() { return lobby_actor(base, kSlot); }
  // A model of `bones` bones (the count of section 1) with the bone records.
  void model(uint32_t bones, const std::vector<Joint>& records) {
    const Model m = place_model(kModelAt, {}, {}, records);
    put_u32(m.section(1) + 20, bones);
    put_u32(0x839471B8 + 4 * kSlot, m.holder);
  }
  // Full-layout pose records {x, y, z, rx, ry, rz}.
  void pose(const std::vector<std::array<float, 6>>& records, uint32_t record_bytes = 24) {
    put_u32(kHeader + 4, static_cast<uint32_t>(records.size()) * record_bytes);
    for (size_t i = 0; i < records.size(); ++i)
      for (uint32_t j = 0; j < 6; ++j)
        put_f32(kPose + 24 * static_cast<uint32_t>(i) + 4 * j, records[i][j]);
  }
  void run_full() {
    ctx.r3 = lobby_actor_address(kSlot);
    sub_8256E520(ctx, base);
  }
  void run_rotations() {
    ctx.r3 = lobby_actor_address(kSlot);
    sub_825708E8(ctx, base);
  }
  Mat4 world(uint32_t i) { return load_mat4(base, kWorld + 64 * i); }
  Mat4 local(uint32_t i) { return load_mat4(base, kLocal + 64 * i); }
  static void expect_row(const Mat4& m, int r, std::array<float, 4> want) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.m[r][j], want[j], 2e-5f) << "row " << r << " " << j;
  }
};

TEST_F(LobbySkeletonEvaluationTest, RootAxisRulesKeepTheirCoordinatesBeforeTheOffset) {
  struct Case {
    uint8_t axis_flag, mode;
    std::array<float, 4> row3;
  } cases[] = {
      {1, 1, {3, 5, 0.5f, 1}},  // +7 set: x and y, z dropped
      {0, 1, {3, 5, 7.5f, 1}},  // mode 1: all three
      {0, 2, {0, 5, 0.5f, 1}},  // neither: y only
  };
  model(1, {{0, -1}});
  actor().x = 10.0f;
  actor().body_value4 = 0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.axis_flag} * 10 + c.mode);
    // Compact layout: the root translation, then bone 0's rotation; the
    // pose has two bones, the model one, so n = 1.
    pose({{3, 5, 7, 0, 0, 0}});
    put_u32(kHeader + 4, 36);
    actor().walking = c.axis_flag;
    actor().running_action = c.mode;
    run_rotations();
    expect_row(local(0), 3, c.row3);
    expect_row(world(0), 3, {c.row3[0] + 10, c.row3[1], c.row3[2], 1});
    EXPECT_EQ(local(1).m[3][0], 99.0f) << "only bone 0 is written";
    EXPECT_EQ(world(1).m[3][0], 99.0f);
  }
}

TEST_F(LobbySkeletonEvaluationTest, AChildListedBeforeItsParentIsFinishedWithThisFramesParent) {
  // Bone 1's parent is bone 2 (record position 2), bone 2's is bone 0.
  model(3, {{0, -1}, {1, 2}, {2, 0}});
  pose({{1, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, {0, 0, 3, 0, 0, 0}});
  actor().x = 10.0f;
  actor().running_action = 1;
  run_full();
  expect_row(world(0), 3, {11, 0, 0, 1});
  expect_row(world(2), 3, {11, 0, 3, 1});
  expect_row(world(1), 3, {11, 2, 3, 1});
  expect_row(local(1), 3, {0, 2, 0, 1});

  // A bone whose parent record is missing is not finished; the others are.
  for (uint32_t at = kSkeleton; at < kSkeleton + 0x1800; at += 4) put_f32(at, 99.0f);
  model(3, {{0, -1}, {1, 7}, {2, 0}});
  run_full();
  EXPECT_EQ(world(1).m[3][1], 99.0f);
  expect_row(world(2), 3, {11, 0, 3, 1});
}

TEST_F(LobbySkeletonEvaluationTest, BlendCounterOneMovesHalfWay) {
  model(1, {{0, -1}});
  actor().running_action = 1;
  // Last frame's root: no rotation, translation (2, 0, 0); this frame's: a
  // turn of 0.5 about Z at (4, 0, 0).
  store_mat4(base, kLocal, Mat4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2, 0, 0, 1}}});
  pose({{4, 0, 0, 0, 0, 0.5f}});
  put_u32(lobby_actor_address(kSlot) + 224, 1);
  run_full();
  const float c = std::cos(0.25f), s = std::sin(0.25f);
  expect_row(local(0), 0, {c, s, 0, 0});
  expect_row(local(0), 1, {-s, c, 0, 0});
  expect_row(local(0), 3, {3, 0, 0, 1});
}

TEST_F(LobbySkeletonEvaluationTest, NothingIsWrittenWithoutAnAnimationOrABone) {
  model(1, {{0, -1}});
  pose({{4, 0, 0, 0, 0, 0}});
  put_u32(lobby_actor_address(kSlot) + 200, 0xFFFFFFFF);
  run_full();
  EXPECT_EQ(local(0).m[3][0], 99.0f);
  put_u32(lobby_actor_address(kSlot) + 200, 0);
  put_u32(kHeader + 4, 8);  // compact layout shorter than one record: n = -1
  run_rotations();
  EXPECT_EQ(local(0).m[3][0], 99.0f);
  EXPECT_EQ(world(0).m[3][0], 99.0f);
}

TEST_F(LobbySkeletonEvaluationTest, APoseInsideTheMatricesIsReadAsTheEarlierBonesLeaveIt) {
  // The pose lies on world[0]: bone 1's record (+24) is read after bone 0's
  // world matrix is written there, so it takes rows 1 and 2 of world[0]
  // (identity rotation): translation (0, 0, 0), rotation (0, 1, 0). The
  // record as placed, translation (5, 0, 0), is overwritten first.
  model(2, {{0, -1}, {1, 0}});
  put_u32(lobby_actor_address(kSlot) + 112, kWorld);
  put_u32(kHeader + 4, 48);
  const float records[12] = {0, 2, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
  for (uint32_t i = 0; i < 12; ++i) put_f32(kWorld + 4 * i, records[i]);
  actor().running_action = 1;
  run_full();
  expect_row(world(0), 3, {0, 2, 0, 1});
  expect_row(local(1), 0, {std::cos(1.0f), 0, -std::sin(1.0f), 0});
  expect_row(local(1), 3, {0, 0, 0, 1});
  expect_row(world(1), 3, {0, 2, 0, 1});
}

TEST_F(LobbySkeletonEvaluationTest, AtMost24BonesAreEvaluated) {
  // A chain of 30 bones with 30 pose records: bone 24 would land on local[0]
  // and the bind matrices if it were evaluated.
  std::vector<Joint> chain;
  std::vector<std::array<float, 6>> records;
  for (int16_t j = 0; j < 30; ++j) {
    chain.push_back({static_cast<uint16_t>(j), static_cast<int16_t>(j - 1)});
    records.push_back({0, 1, 0, 0, 0, 0});
  }
  model(30, chain);
  pose(records);
  actor().running_action = 1;
  run_full();
  expect_row(world(23), 3, {0, 24, 0, 1});
  expect_row(local(0), 3, {0, 1, 0, 1});
  EXPECT_EQ(load_mat4(base, kBind).m[3][1], 99.0f);
}

}  // namespace
}  // namespace velra::test
