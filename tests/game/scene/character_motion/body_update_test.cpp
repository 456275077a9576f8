// The per-frame body update of a slot: what it copies into the body, the
// ground query, the root angles and their take-over, the order of the body
// pipeline and the fold-back of the turn the pipeline asks for.
#include <string>
#include <vector>

#include "body_fixture.h"

namespace velra::test {
namespace {

class BodyUpdateTest : public BodyFixture {
 protected:
  static constexpr uint32_t kSceneTable = 0x83E22000, kGround = title::kCodeBase + 0x3300;
  static constexpr float kUnit = 0.001f;  // radians per facing unit
  static constexpr float kReach = 6.0f;

  void SetUp() override {
    BodyFixture::SetUp();
    put_f32(0x823EB9AC, kUnit);
    put_f32(0x82064494, kReach);
    put_u32(0x83426FD0 + 116 * kSlot + 24, kPose);
    put_u32(0x82E2DB50, kSceneTable);
    put_u32(kSceneTable + 44, kGround);
    fake(kGround, [this](PPCContext& c, uint8_t*) {
      calls.push_back("ground");
      query = {static_cast<float>(c.f1), static_cast<float>(c.f2), static_cast<float>(c.f3)};
      query_r3 = guest::r32(c.r3);
      query_r6 = guest::r32(c.r6);
      c.f1 = -1.5;
    });
    const struct {
      uint32_t address;
      const char* name;
    } stages[] = {{0x82515C28, "head"}, {0x82515DB0, "eyes"}, {0x82513930, "blend"}};
    for (const auto& s : stages) {
      fake(s.address, [this, name = std::string(s.name)](PPCContext& c, uint8_t*) {
        // Every stage gets the body, the bones and the pose; the torso is
        // built before the first of them.
        const bool args =
            guest::r32(c.r3) == kBody && guest::r32(c.r4) == kBones && guest::r32(c.r5) == kPose;
        const bool torso = u32(kBones + 64 * 18) != 0xEEEEEEEEu;
        calls.push_back(name + (args ? "" : " (wrong arguments)") + (torso ? "" : " (no torso)"));
        if (name == "blend") put_u32(kBody + 368, static_cast<uint32_t>(turn));
      });
    }
    put_f32(kState + 12, 4.0f);
    put_f32(kState + 16, 0.5f);
    put_f32(kState + 20, -2.0f);
    put_f32(kState + 32, 0.25f);
    put_f32(kState + 36, -0.125f);
    put_f32(kState + 40, 0.0625f);
    put_f32(kPose + 12, 7.0f);
    put_f32(kPose + 20, 9.0f);
    // Values the update must not overwrite when it does not derive them.
    for (uint32_t field : {12u, 16u, 20u, 24u, 32u, 364u}) put_u32(kBody + field, 0x3F000000);
  }
  std::vector<std::string> calls;
  std::array<float, 3> query{};
  uint32_t query_r3 = 0, query_r6 = 1;
  int32_t turn = 0;
};

TEST_F(BodyUpdateTest, CopiesThePositionAsksForTheGroundAndRunsThePipelineInOrder) {
  put_u8(kState + 93, 0);
  ctx.r3 = kSlot;
  sub_82513158(ctx, base);
  EXPECT_EQ(calls, (std::vector<std::string>{"ground", "head", "eyes", "blend"}));
  EXPECT_EQ(f32(kBody + 0), 4.0f);
  EXPECT_EQ(f32(kBody + 4), 0.5f);
  EXPECT_EQ(f32(kBody + 8), -2.0f);
  EXPECT_EQ(query, (std::array<float, 3>{4.0f, -2.0f, kReach}));
  EXPECT_EQ(query_r3, 0x82E2DB50u);
  EXPECT_EQ(query_r6, 0u);
  EXPECT_EQ(f32(kBody + 44), -1.5f);
  // No pivot from the pose: the zero constant, whatever the pose holds.
  EXPECT_EQ(f32(kBody + 28), 0.0f);
  EXPECT_EQ(f32(kBody + 36), 0.0f);
  EXPECT_EQ(u32(kBody + 32), 0x3F000000u);
  // Bone 15 turns about the pivot (its height +32 is the body's own).
  expect_matrix(kBones + 64 * 15,
                HostMatrix::translation(0.0, 0.5, 0.0) * HostMatrix::rotation(2, 0.0625) *
                    HostMatrix::rotation(0, -0.125) * HostMatrix::rotation(1, 0.25) *
                    HostMatrix::rotation(1, kUnit * 0x4000) *
                    HostMatrix::translation(4.0, 0.5, -2.0));

  put_u8(kState + 93, 1);
  ctx.r3 = kSlot;
  sub_82513158(ctx, base);
  EXPECT_EQ(f32(kBody + 28), 7.0f);
  EXPECT_EQ(f32(kBody + 36), 9.0f);
}

TEST_F(BodyUpdateTest, RootAnglesFollowTheFacingUntilTheBodyTakesItOver) {
  put_u32(0x833B7452, 0);
  struct Case {
    const char* name;
    uint8_t mode, taken_over, inhibit;
    uint32_t facing;
    int32_t turn;
    bool derived;
    uint8_t taken_after;
  };
  const Case cases[] = {
      {"follows the facing", 0, 0, 0, 0x1000, 0, true, 0},
      {"a quarter turn past the top wraps", 0, 0, 0, 0x7FFFF000, 0, true, 0},
      {"replay playback derives nothing", 5, 0, 0, 0x1000, 0, false, 0},
      {"taken over", 2, 1, 0, 0x1000, 0, false, 1},
      {"a turn takes the facing over", 0, 0, 0, 0x1000, 0x200, true, 1},
      {"a negative turn while fades are held", 0, 0, 1, 0x1000, -0x300, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t field : {12u, 16u, 20u, 24u, 364u}) put_u32(kBody + field, 0x3F000000);
    put_u8(0x833B745D, c.mode);
    put_u8(kBody + 410, c.taken_over);
    put_u8(0x833B7452, c.inhibit);
    put_u32(kState + 24, c.facing);
    turn = c.turn;
    ctx.r3 = kSlot;
    sub_82513158(ctx, base);
    if (c.derived) {
      const int32_t turned = static_cast<int32_t>(c.facing + 0x4000u);
      EXPECT_EQ(f32(kBody + 12), kUnit * static_cast<float>(turned));
      EXPECT_EQ(turned<0, c.facing> 0x7FFFBFFFu);  // the wrap gives a negative heading
      EXPECT_EQ(f32(kBody + 16), 0.25f);
      EXPECT_EQ(f32(kBody + 20), -0.125f);
      EXPECT_EQ(f32(kBody + 24), 0.0625f);
      EXPECT_EQ(u32(kBody + 364), c.facing);
    } else {
      for (uint32_t field : {12u, 16u, 20u, 24u, 364u}) EXPECT_EQ(u32(kBody + field), 0x3F000000u);
    }
    EXPECT_EQ(u32(kState + 24), c.facing + static_cast<uint32_t>(c.turn));
    EXPECT_EQ(u8(kBody + 410), c.taken_after);
    EXPECT_EQ(u32(kBody + 368), 0u);
  }
}

}  // namespace
}  // namespace velra::test
