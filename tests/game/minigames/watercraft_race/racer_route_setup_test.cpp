// The racers' route set-up at race start: the reset, then for each racer
// taking part its route variant, its start placement and its drive limits.
#include "../watercraft_physics/route_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCourseNumbers = 0x82B5EA70;
constexpr uint32_t kPointTable = 0x82B76AE0;
constexpr uint32_t kAttributeTable = 0x82B76BB8;
constexpr uint32_t kPointData = 0x82C00000;  // + 0x1000 * variant
constexpr uint32_t kAttributes = 0x82C10000;
constexpr uint32_t kMaxSpeeds = 0x82B5F084;
constexpr uint32_t kCourseIndexValue = 3;
constexpr uint32_t kCourseNumber = 2;  // the route course of course index 3
constexpr float kResetSpeed = 30.0f;

class RacerRouteSetupTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    put_f32(0x821E277C, kResetSpeed);  // the reset's maximum speed
    put_u32(0x833B7458, 1);            // drive limits without the relation multipliers
    put_u32(kCourseIndex.address, kCourseIndexValue);
    put_u32(kCourseNumbers + 4 * kCourseIndexValue, kCourseNumber);
    for (uint32_t v = 0; v < 3; ++v) {
      put_u32(kPointTable + 12 * kCourseNumber + 4 * v, kPointData + 0x1000 * v);
      put_u32(kAttributeTable + 12 * kCourseNumber + 4 * v, kAttributes);
    }
    put_u32(kAttributes + 4, 0);  // no attributes
  }
  // Variant v's route: last point index `last`, looping back to point 0, the
  // points (v, 0, 10 n, 1).
  void variant(uint32_t v, int last) {
    const uint32_t data = kPointData + 0x1000 * v;
    put_f32(data, static_cast<float>(last));
    put_f32(data + 4, static_cast<float>(last));
    for (int n = 0; n <= last; ++n) {
      vec(data + 16 + 16 * n, {static_cast<float>(v), 0, 10.0f * static_cast<float>(n), 1});
    }
  }
  // Racer i takes part with first set-up choice `row` (column 0), whose
  // craft table entry names the maximum speed 100 + row.
  void racer_with(uint32_t i, int32_t row) {
    put_u32(kRacerPresent + 4 * i, 1);
    racer(base, i).choice_row = row;
    racer(base, i).choice_column = 0;
    const uint32_t entry = kChoiceTable + 44 * static_cast<uint32_t>(3 * row);
    put_u32(entry + 4, 3 + static_cast<uint32_t>(row));
    put_f32(kMaxSpeeds + 4 * (3 + static_cast<uint32_t>(row)), 100.0f + static_cast<float>(row));
  }
};

TEST_F(RacerRouteSetupTest, EachRacerTakingPartGetsTheRouteOfItsChoiceAndTheStartOfIt) {
  variant(0, 4);
  variant(1, 3);  // four points: too few for a start
  variant(2, 5);
  racer_with(0, 2);
  racer_with(1, 1);
  racer_with(3, 5);               // another choice: variant 0
  racer(base, 2).choice_row = 1;  // not taking part
  for (uint32_t i = 0; i < 4; ++i) command(base, i).place = 0;
  route(base, 2).variant = 7;
  sub_82638C00(ctx, base);

  struct Expect {
    int32_t variant;
    int16_t last;
    uint32_t placed;
    float max_speed;
  };
  const Expect want[4] = {{2, 5, 1, 102}, {1, 3, 0, 101}, {-1, 0, 0, kResetSpeed}, {0, 4, 1, 105}};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(route(base, i).variant, want[i].variant);
    EXPECT_EQ(route(base, i).last_index, want[i].last);
    EXPECT_EQ(command(base, i).place.get(), want[i].placed);
    EXPECT_EQ(route_state(base, i).max_speed, want[i].max_speed);
    EXPECT_EQ(route_control(base).actor_index[i], static_cast<int32_t>(i));
  }
  // A placed racer stands on its route's start node.
  EXPECT_EQ(vec(kCraftCommands + 16), (Vec4{2, 0, 0, 1}));
  EXPECT_EQ(vec(kCraftCommands + 96 * 3 + 16), (Vec4{0, 0, 0, 1}));
}

}  // namespace
}  // namespace velra::test
