// A racer's drive limits from its two craft choices, scaled by the relation
// row of its character unless the override word is set, and its class.
#include "minigames/volleyball/volleyball_records.h"
#include "route_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kEventLookup = 0x826CC098;
constexpr uint32_t kLevels = 0x83988058 + 271;  // level byte of girl g at +312 x g
constexpr uint32_t kOverrideWord = 0x833B7458;
constexpr uint32_t kRaceMode = 0x834D9950;

class RacerPerformanceTest : public RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    // Row 1, column 2: choice record 5 (the swapped record 7 indexes others).
    for (uint32_t i = 0; i < 4; ++i) {
      racer(base, i).choice_row = 1;
      racer(base, i).choice_column = 2;
    }
    put_u32(kChoiceTable + 44 * 5, 1);
    put_u32(kChoiceTable + 44 * 5 + 4, 2);
    put_u32(kChoiceTable + 44 * 5 + 8, 3);
    for (uint32_t n = 0; n < 4; ++n) {
      put_f32(0x82B5F084 + 4 * n, 10.0f * float(n) + 20.0f);    // max speed by w1: 40
      put_f32(0x82B76D30 + 4 * n, float(n) + 2.0f);             // acceleration by w0: 3
      put_f32(0x82B76D5C + 4 * n, float(n) * 0.125f + 0.125f);  // turn rate by w2: 0.5
      put_f32(0x82B76D88 + 4 * n, 2.0f * float(n));             // fourth value by w2: 6
    }
    vec(0x82B76C90, {2.0f, 3.0f, 4.0f, 5.0f});            // row 0
    vec(0x82B76C90 + 16 * 7, {0.5f, 0.25f, 2.0f, 4.0f});  // row 7
    velra::game::volleyball::character(base, 2).code = 6;
    put_u8(kCharacterNumbers + 6, 4);  // girl 4
    // Girl 4's level 7 is her relation row: no scheduled event fixes it.
    put_u8(kLevels + 312 * 4, 7);
    answer = [](uint32_t address, PPCContext& c, uint8_t*) {
      if (address == kEventLookup) c.r3 = ~uint64_t{0};
    };
  }
  std::vector<float> limits(uint32_t i) {
    calls.clear();
    ctx.r3 = i;
    sub_8262DD90(ctx, base);
    const RacerRouteState& s = route_state(base, i);
    return {s.max_speed, s.acceleration, s.turn_rate, s.choice_value};
  }
  uint8_t relation_class(uint32_t i) { return u8(kRelationClass + i); }
};

TEST_F(RacerPerformanceTest, ScalesByTheRelationRow) {
  EXPECT_EQ(limits(0), (std::vector<float>{80.0f, 9.0f, 2.0f, 30.0f}));
  EXPECT_EQ(relation_class(0), 0);

  EXPECT_EQ(limits(2), (std::vector<float>{20.0f, 0.75f, 1.0f, 24.0f}));
  EXPECT_EQ(relation_class(2), 7);
}

TEST_F(RacerPerformanceTest, TheOverrideWordKeepsThePlainValues) {
  put_u32(kOverrideWord, 1);
  put_u8(kRelationClass + 2, 7);
  put_u32(kRaceMode, 2);
  EXPECT_EQ(limits(2), (std::vector<float>{40.0f, 3.0f, 0.5f, 6.0f}));
  EXPECT_EQ(relation_class(2), 7);
  put_u32(kRaceMode, 4);
  EXPECT_EQ(limits(2), (std::vector<float>{40.0f, 3.0f, 0.5f, 6.0f}));
  EXPECT_EQ(relation_class(2), 9);
}

}  // namespace
}  // namespace velra::test
