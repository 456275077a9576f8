// Per-frame update of motion props: angles of the sampled rotation by the
// exact comparisons of its rotation terms, the toggle list of the height
// following, asset rebinding and the free-standing matrix.
#include <cmath>
#include <numbers>
#include <string>

#include "motion_prop_fixture.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

constexpr uint32_t kMotionRecord = 0x834271A0 + 288 * 1;
constexpr uint32_t kState = 0x833B8520 + 152 * 1;
constexpr uint32_t kGroundTable = 0x83E11000;
constexpr uint32_t kGround = kCodeBase + 0x3200;
constexpr uint32_t kToggles = 0x83E11100;

class MotionPropUpdateTest : public MotionPropFixture {
 protected:
  void SetUp() override {
    MotionPropFixture::SetUp();
    chunk_character = kCharacter;
    chunk_motion = 0x0123;
    put_chunk(40, 2);
    put_u16(kState + 52, 0x0123);
    put_f32(kMotionRecord + 84, 1.0f);  // frame 0
    put_u32(0x82E2DB50, kGroundTable);
    put_u32(kGroundTable + 44, kGround);
    fake(kGround, [this](PPCContext& c, uint8_t*) {
      queries.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2),
                         static_cast<float>(c.f3), guest::r32(c.r6)});
      c.f1 = queries.size() == 1 ? 7.0 : 9.0;
    });
    put_f32(0x82064494, 2.0f);  // also the probe margin
  }
  // Every key of rotation entry `entry` holds the key values (x, y, z): half
  // angles of half those about X, Y and Z.
  void rotation_keys(uint32_t entry, float x, float y, float z) {
    for (uint32_t i = 0; i < 40; ++i) {
      const uint32_t key = kKeyArrays + 0x400 * entry + 12 * i;
      put_f32(key, x);
      put_f32(key + 4, y);
      put_f32(key + 8, z);
    }
  }
  void update() {
    queries.clear();
    ctx.r3 = kProp;
    sub_825A57F8(ctx, base);
  }

  struct Query {
    float x, z, margin;
    uint32_t r6;
  };
  std::vector<Query> queries;
};

TEST_F(MotionPropUpdateTest, AnglesFollowTheExactComparisonsOfTheRotationTerms) {
  // The sampled rotation turns about one axis by the half angle h = pi / 6,
  // whose sine is 0.5 exactly: q = (0.5, 0, 0, c) about X, (0, 0.5, 0, c)
  // about Y, (0, 0, 0.5, c) about Z. The factor of the rotation terms decides
  // which of them are exactly zero: with 2, m22 = m11 = 0.5; with 4 the
  // terms 1 - 4 (0.25) vanish.
  const float k3 = 0.125f;  // the arc argument shares the low-weight double
  const float nan = std::nanf("");
  const float key = 2.0f * static_cast<float>(std::numbers::pi / 6);
  const float c = static_cast<float>(std::cos(static_cast<double>(key / 2)));
  struct Case {
    const char* row;
    int axis;  // -1: a NaN key
    float factor;
    float a, b, c;
  };
  const Case cases[] = {
      // m22 = m11 = .5, m12 = -c, m02 = m10 = 0
      {"both unequal", 0, 2.0f, std::asin(-c), std::atan2(-0.0f, 0.5f), std::atan2(-0.0f, 0.5f)},
      // m22 = 0, m02 = 0 (about X)
      {"m22 and m02 zero", 0, 4.0f, std::acos(k3), std::acos(0.0f), std::acos(0.0f)},
      // m22 = 0, m02 = 4 c 0.5, m10 = 0 (about Y)
      {"m22 zero only", 1, 4.0f, std::acos(0.0f), std::acos(k3), std::asin(0.0f)},
      // m22 = 1, m11 = 0, m10 = 4 (0.5 c), m00 = 0 (about Z)
      {"m11 zero only", 2, 4.0f, std::acos(0.0f), std::acos(0.0f), std::asin(k3)},
      // Not a number is unequal to zero: the first row, all not a number.
      {"not a number", -1, 2.0f, nan, nan, nan},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    put_f32(0x821CE4A4, k.factor);
    if (k.axis < 0) {
      rotation_keys(1, nan, 0, 0);
    } else {
      rotation_keys(1, k.axis == 0 ? key : 0, k.axis == 1 ? key : 0, k.axis == 2 ? key : 0);
    }
    update();
    const float got[3] = {prop().angles[0], prop().angles[1], prop().angles[2]};
    const float want[3] = {-k.a, -k.b, -k.c};
    for (int lane = 0; lane < 3; ++lane) {
      if (std::isnan(want[lane])) {
        EXPECT_TRUE(std::isnan(got[lane])) << lane;
      } else {
        EXPECT_NEAR(got[lane], want[lane], 1e-6f) << lane;
      }
    }
    if (k.axis < 0) {
      EXPECT_TRUE(std::isnan(static_cast<float>(prop().angles[3])));
    } else {
      EXPECT_EQ(static_cast<float>(prop().angles[3]), -c);
    }
  }
}

TEST_F(MotionPropUpdateTest, PreviousValuesAndMotionFieldsAreCarried) {
  prop().part = 0;
  rotation_keys(1, 1.0f, 0, 0);
  put_f32(kMotionRecord + 84, 3.0f);  // frame 2: key 2 of entry 0 = (2, 20, 200), scaled 2
  update();
  const float first_angle = prop().angles[0], first_w = prop().angles[3];
  EXPECT_EQ(u32(kProp + 300), 0x0123u);
  EXPECT_EQ(static_cast<float>(prop().frame_time), 2.0f);
  EXPECT_EQ(static_cast<float>(prop().sampled_position[0]), 4.0f);
  rotation_keys(1, 0.5f, 0, 0);
  put_f32(kMotionRecord + 84, 4.0f);
  update();
  EXPECT_NE(static_cast<float>(prop().angles[0]), first_angle);
  EXPECT_EQ(static_cast<float>(prop().previous_angles[0]), first_angle);
  EXPECT_EQ(static_cast<float>(prop().previous_angles[3]), first_w);
  EXPECT_EQ(static_cast<float>(prop().previous_position[0]), 4.0f);
  EXPECT_EQ(static_cast<float>(prop().sampled_position[0]), 6.0f);
}

// Height mode on: the toggle list {10, 20} follows the ground below frame
// 10, keeps the stored height from 10 to 19 and follows again from 20.
TEST_F(MotionPropUpdateTest, ToggleListDecidesBetweenGroundAndStoredHeight) {
  put_u8(0x833B4C68, 1);
  put_u32(kToggles, 10);
  put_u32(kToggles + 4, 20);
  prop().toggle_frames = kToggles;
  prop().toggle_count = 2;
  put_u32(kMotionRecord + 80, 1);
  put_f32(kMotionRecord + 12, 1.0f);  // reference (1, 2, 3)
  put_f32(kMotionRecord + 16, 2.0f);
  put_f32(kMotionRecord + 20, 3.0f);
  put_f32(0x833B7440 + 4, 10.0f);  // character position (10, 3, 30)
  put_f32(0x833B84B8 + 4, 3.0f);
  put_f32(0x833B7310 + 4, 30.0f);
  rotation_keys(1, 0, 0, 0);  // no rotation
  struct Case {
    uint32_t frame;
    bool follows;
  };
  const Case cases[] = {{0, true}, {9, true}, {10, false}, {19, false}, {20, true}, {35, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    prop().stored_height = 5.0f;
    put_f32(kMotionRecord + 84, static_cast<float>(c.frame) + 1.0f);
    update();
    // Entry 0, key F: (F, 10 F, 100 F) scaled 2.
    const float sy = 20.0f * c.frame;
    if (c.follows) {
      ASSERT_EQ(queries.size(), 2u);
      EXPECT_EQ(queries[0].x, 2.0f * c.frame - 1.0f + 10.0f);
      EXPECT_EQ(queries[0].z, 200.0f * c.frame - 3.0f + 30.0f);
      EXPECT_EQ(queries[0].margin, 2.0f);
      EXPECT_EQ(queries[0].r6, 0u);
      EXPECT_EQ(static_cast<float>(prop().sampled_position[1]), ((sy + 2.0f) + 7.0f) - 3.0f);
      EXPECT_EQ(static_cast<float>(prop().stored_height), 9.0f);
    } else {
      EXPECT_TRUE(queries.empty());
      EXPECT_EQ(static_cast<float>(prop().sampled_position[1]), ((5.0f + 2.0f) + sy) - 3.0f);
      EXPECT_EQ(static_cast<float>(prop().stored_height), 5.0f);
    }
    // The world matrix places the prop at the final sampled point.
    EXPECT_EQ(static_cast<float>(prop().world_matrix[13]),
              static_cast<float>(prop().sampled_position[1]) - 2.0f + 3.0f);
  }
  // Height mode off: only the reference height is added.
  put_u32(0x833B4C60, 1);
  put_f32(kMotionRecord + 84, 11.0f);
  update();
  EXPECT_TRUE(queries.empty());
  EXPECT_EQ(static_cast<float>(prop().sampled_position[1]), 200.0f + 2.0f);
}

TEST_F(MotionPropUpdateTest, AssetBoundModelIsReboundEveryUpdateAndStopsWhileNotReady) {
  prop().asset = 0x70044;
  prop().asset_model_index = 6;
  prop().camera_kind = 2;
  put_u32(0x833B8D98, 3);
  put_u32(0x834262E8 + 4 * 3, 0x83E12000);
  put_u32(0x834262E8 + 4 * 4, 0x83E13000);
  // Model 0x44 for character 0xFF published in object model slot `slot` only
  // (-1: in none).
  const auto hold_in = [&](int slot) {
    for (uint32_t i = 0; i < 17; ++i) {
      const uint32_t at = 0x83947740 + 20 * i;
      put_u8(at, 0xFF);
      put_u16(at + 4, static_cast<int>(i) == slot ? 0x0044 : 0xFFFF);
      put_u8(at + 6, 0xFF);
    }
  };
  hold_in(3);
  ready = 0;
  put_f32(kProp + 80, 42.0f);
  update();
  EXPECT_EQ(bound, std::vector<uint32_t>{0x83E12000});
  EXPECT_EQ(f32(kProp + 80), 42.0f);  // stopped before sampling
  EXPECT_EQ(u32(kProp + 16), 0u);

  ready = 1;
  for (const int answer : {4, -1, 3}) {  // above the highest slot, none, loaded
    hold_in(answer);
    bound.clear();
    calls.clear();
    update();
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0], answer == 3 ? 0x83E12000u : 0u);
    // After the binding the part's element records are looked up (slot +4).
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::string(calls[calls.size() - 2]), "after");
    EXPECT_EQ(std::string(calls.back()), "ready");
  }
  EXPECT_EQ(u32(kProp + 16), 0x82B9B9F0u);  // kind 2: the fixed preset
  EXPECT_EQ(u32(kProp + 20), 6u);
  EXPECT_EQ(u32(kProp + 24), 255u);
  EXPECT_EQ(u16(kProp + 8), 1u);
  EXPECT_NE(f32(kProp + 80), 42.0f);
  game::set_unbuilt_observer({});
}

TEST_F(MotionPropUpdateTest, FreeStandingPropStandsOnItsBaseMatrix) {
  prop().free_standing = 1;
  prop().part = 1;  // position from entry 2, rotation from entry 3
  prop().base_matrix[12] = 5.0f;
  prop().base_matrix[14] = -1.0f;
  put_f32(kMotionRecord + 84, 1.0f);
  put_chunk(40, 4);
  rotation_keys(3, 0, 0, 0);  // no rotation
  update();
  // Entry 2 at frame 0: (2, 0, 0) scaled 2 = (4, 0, 0).
  EXPECT_EQ(static_cast<float>(prop().world_matrix[12]), 4.0f + 5.0f);
  EXPECT_EQ(static_cast<float>(prop().world_matrix[13]), 0.0f);
  EXPECT_EQ(static_cast<float>(prop().world_matrix[14]), -1.0f);
  EXPECT_EQ(static_cast<float>(prop().world_matrix[0]), 1.0f);
  EXPECT_TRUE(queries.empty());
  EXPECT_TRUE(calls.empty());  // no asset: no virtual call
}

}  // namespace
}  // namespace velra::test
