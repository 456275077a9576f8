// The poolside event-3 ripples: strict level crossings, the motion strength
// and its limit, the placement ripple, and the pose history.
#include <functional>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
using guest::v128_element;
using Fn = std::function<void(PPCContext&, uint8_t*)>;

constexpr uint32_t kRipplePoses = 0x83E49000;
constexpr uint32_t kPoint0 = 0x833B53C0;
constexpr uint32_t kHistory0 = 0x839856B0, kPointHistory0 = 0x83C6D290;

// The strength stays a double, as it arrives in f1, so the tests can compare it exactly; y is lane
// 1 of the position vector.
struct Ripple {
  double strength;
  float y;
};

// Each test writes the state that sub_825F0298 reads, calls run, and checks the recorded ripples
// and the history words. The step updates the histories itself, so a test with several cases must
// set the earlier height again before each run.
class PoolsideRipplesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x834204BC, 1);
    put_u32(0x833B7454, 3);
    put_u8(0x83957910, 0);
    put_u8(0x83957912, 0);
    put_u32(0x83957928, 0);
    put_u32(0x83957CBC, kRipplePoses);
    put_u32(0x834271F0, 1);
    put_u32(0x83957CBC + 64, 0);  // character 1 has no pose
    put_f32(0x821E083C, 0.0f);    // water level
    put_f32(0x823EC618, 9.0f);    // entry strength
    put_f32(0x821CE7D4, 1.0f);
    // Far above the strengths used here, so the substitute 0.125 stays out unless a test lowers
    // this limit.
    put_f32(0x82289490, 100.0f);
    put_f64(0x823EBB58, 0.125);
    for (uint32_t a : {0x823EC7E0u, 0x823EC7E4u, 0x823EC7E8u, 0x823EC7ECu, 0x823EC7F0u})
      put_f32(a, 0.0f);
    put_f32(0x823EC7E0, 1.0f);
    put_f32(0x823EC7F4, 1.0f);
    put_f32(0x823EB8DC, 1.0f);
    // Pose and history start equal, so there is no motion until a test moves a lane.
    for (uint32_t b = 0; b < 32; b += 4) {
      put_f32(kRipplePoses + b, 0.0f);
      put_f32(kHistory0 + b, 0.0f);
    }
    fake(0x8262AEB0, Fn([this](PPCContext& c, uint8_t*) {
           EXPECT_EQ(r32(c.r3), 0x83C653D0u);
           ripples.push_back({c.f1, v128_element(c.v[1], 1)});
         }));
  }
  void heights(float before, float now) {
    put_f32(kPointHistory0 + 4, before);
    put_f32(kPoint0 + 4, now);
  }
  void run() {
    ctx.r3 = 0x83E4A000;
    sub_825F0298(ctx, base);
  }
  std::vector<Ripple> ripples;
};

TEST_F(PoolsideRipplesTest, CrossingsAreStrict) {
  struct Case {
    float before, now;
    int ripples;
    bool entry;
  };
  // From 1 to -1 is an entry, with strength 9. From 0 to 1 also gives one ripple, but that is the
  // motion ripple of a point above the water. A height exactly at level 0 counts as neither above
  // nor below.
  const Case cases[] = {
      {1, -1, 1, true},   {0, -1, 0, false}, {1, 0, 0, false},
      {-1, -2, 0, false}, {0, 1, 1, false},  {0, 0, 0, false},
  };
  for (const Case& c : cases) {
    ripples.clear();
    heights(c.before, c.now);
    run();
    ASSERT_EQ(static_cast<int>(ripples.size()), c.ripples) << c.before << " " << c.now;
    if (c.ripples == 1) {
      EXPECT_EQ(ripples[0].strength == 9.0, c.entry);
    }
    EXPECT_EQ(f32(kPointHistory0 + 4), c.now);  // the history follows the point
  }
}

TEST_F(PoolsideRipplesTest, MotionStrengthAtTheLimitTakesTheSubstitute) {
  struct Case {
    uint32_t axis;  // offset of the moved lane
    float limit;
    double expected;
  };
  // One lane moved by 3 gives strength 3 on each axis. A limit of 3.5 keeps it, while a limit of 3
  // already brings in 0.125.
  const Case cases[] = {{0, 3.5f, 3.0}, {4, 3.5f, 3.0}, {8, 3.5f, 3.0}, {0, 3.0f, 0.125}};
  for (const Case& c : cases) {
    ripples.clear();
    put_f32(0x82289490, c.limit);
    // The previous run copied its pose here; left alone, the axis 0 case would add a second
    // changed lane to the axis 4 case.
    for (uint32_t b = 0; b < 32; b += 4) put_f32(kHistory0 + b, 0.0f);
    for (uint32_t b = 0; b < 12; b += 4) put_f32(kRipplePoses + b, b == c.axis ? 3.0f : 0.0f);
    heights(1, 1);
    run();
    ASSERT_EQ(ripples.size(), 1u);
    EXPECT_EQ(ripples[0].strength, c.expected) << c.axis << " " << c.limit;
    EXPECT_EQ(f32(kHistory0 + c.axis), 3.0f);  // the pose copied into the history
  }
}

TEST_F(PoolsideRipplesTest, PlacementRippleOnceAndNoCharacterRipples) {
  put_u8(0x83957910, 7);
  put_u8(0x83957912, 1);
  put_u32(0x839578F8, 1);
  put_f32(0x839578FC, 4.0f);
  put_f32(0x839578D4, 2.5f);
  // Normally a move from 0 to 1 gives a motion ripple, so the single ripple and the unchanged
  // history show that the character part is skipped.
  heights(0, 1);
  run();
  // The first run clears the request word, so the second has nothing to place.
  run();
  ASSERT_EQ(ripples.size(), 1u);
  EXPECT_EQ(ripples[0].strength, 4.0);
  EXPECT_EQ(ripples[0].y, 2.5f);
  EXPECT_EQ(u32(0x839578F8), 0u);
  EXPECT_EQ(f32(kPointHistory0 + 4), 0.0f);
}

TEST_F(PoolsideRipplesTest, NothingOutsideEventThree) {
  // This crossing would give an entry ripple, so only the two gates can hold it back.
  heights(1, -1);
  put_u32(0x833B7454, 2);
  run();
  put_u32(0x833B7454, 3);
  put_u32(0x834204BC, 0);
  run();
  EXPECT_TRUE(ripples.empty());
  EXPECT_EQ(f32(kPointHistory0 + 4), 1.0f);
}

}  // namespace
}  // namespace velra::test
