// Set-up of the pool game: the level by the day of the vacation, the course
// geometry with its goal index kept inside the course array, and the two
// courses of floats with their placement rules.
#include <set>

#include "pool_state_fixture.h"

namespace velra::test {
namespace {

namespace sf = state_field;
namespace pf = position_field;

constexpr uint32_t kLevels = 0x82AC1DA0;
constexpr uint32_t kMoneyWord = 0x83986D9C;
constexpr float kZeroValue = 0.75f;  // the image's w0: visible in every w lane
constexpr float kSpacing = 1.5f, kHeight = 0.25f, kGap = 2.0f;
constexpr float kStepLarge = 0.5f, kStepSmall = 0.125f;

class PoolCourseSetupTest : public PoolStateFixture {
 protected:
  void SetUp() override {
    PoolStateFixture::SetUp();
    put_f32(0x823E9434, kZeroValue);
    put_f32(0x823EC778, 1.0f);      // positions per unit of length
    put_f32(0x820BD90C, 0.5f);      // rounding bias
    put_f32(0x823EBD88, 10430.7f);  // radians to angle units
    put_f32(0x823EB9AC, 9.58738e-5f);
    put_f32(0x821CB124, kGap);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x821CD7A4, kSpacing);
    put_f32(0x821E083C, kHeight);
    put_f32(0x82B7CCB4, kStepLarge);
    put_f32(0x823EC41C, kStepSmall);
    put_u32(0x833B7458, 1);                   // outside the vacation: versus, level 1
    level(0, 100, 0, {1, 2, 3}, {1, 2, 13});  // N = 10
    level(1, 100, 0, {1, 2, 3}, {1, 2, 23});  // N = 20
    seed(5);
  }
  void level(uint32_t k, int32_t most, int32_t mode, std::array<float, 3> from,
             std::array<float, 3> to) {
    const uint32_t at = kLevels + 48 * k;
    put_u32(at + 0, static_cast<uint32_t>(most));
    put_u32(at + 4, static_cast<uint32_t>(mode));
    for (uint32_t i = 0; i < 3; ++i) {
      put_f32(at + 16 + 4 * i, from[i]);
      put_f32(at + 32 + 4 * i, to[i]);
    }
  }
  void set_up() {
    ctx.r3 = kState;
    sub_826955E0(ctx, base);
  }
  int32_t goal() const { return word(sf::kGoal); }
};

TEST_F(PoolCourseSetupTest, LevelAndVariantFollowTheVacationDay) {
  put_u32(kMoneyWord, 1234);
  struct Case {
    uint32_t standalone;
    uint8_t slot;
    uint32_t request;
    int32_t level, versus, money;
  };
  for (const Case c : {
           Case{0, 27, 0, 0, 0, 1234},    // day 6
           Case{0, 28, 2, 1, 1, 1234},    // day 7
           Case{0, 0xFB, 0, 0, 0, 1234},  // a signed byte: day -1
           Case{1, 0, 0, 1, 1, 0},        // outside the vacation
       }) {
    put_u32(0x833B7458, c.standalone);
    put_u8(0x83989EA7, c.slot);
    put_u32(0x83975790, c.request);
    set_up();
    SCOPED_TRACE(int{c.slot});
    EXPECT_EQ(word(sf::kLevel), c.level);
    EXPECT_EQ(word(sf::kVersus), c.versus);
    EXPECT_EQ(goal(), c.level == 0 ? 10 : 20);
    EXPECT_EQ(word(sf::kMoneyCarried), c.money);
    EXPECT_EQ(word(sf::kState), 0);
    EXPECT_EQ(u32(0x82E253F4), 0xFFFFFFFFu);
  }
}

TEST_F(PoolCourseSetupTest, CourseGeometryFromTheLevelPoints) {
  // Straight along +z from (1, 2, 3): heading -16384, course B beside it by
  // the gap along x.
  set_up();
  EXPECT_EQ(word(sf::kHeading), -16384);
  EXPECT_EQ(field(sf::kStartA + 0), 1.0f);
  EXPECT_EQ(field(sf::kStartA + 8), 3.0f);
  EXPECT_EQ(field(sf::kStartB + 0), 1.0f + kGap);
  EXPECT_EQ(field(sf::kStartB + 4), 2.0f);
  EXPECT_EQ(field(sf::kStartB + 8), 3.0f);
  const int32_t n = goal();
  for (const bool b : {false, true}) {
    const float x = b ? 1.0f + kGap : 1.0f;
    for (int32_t i = 1; i < n; ++i) {
      if (float_number(b, i) == 0) continue;
      const uint32_t p = position(b, i);
      EXPECT_EQ(f32(p + pf::kDistance), i * kSpacing);
      EXPECT_EQ(f32(p + pf::kPoint + 0), x);
      EXPECT_EQ(f32(p + pf::kPoint + 4), kHeight);
      EXPECT_EQ(f32(p + pf::kPoint + 8), 3.0f + i * kSpacing);
      EXPECT_EQ(f32(p + pf::kPoint + 12), kZeroValue);
      EXPECT_EQ(u32(p + pf::kEnergy), 40u);
      // Three multiples 1..3 of one step, w0 in the last lane.
      const float q =
          std::fmod(f32(p + pf::kSavedA), kStepLarge) == 0.0f && f32(p + pf::kSavedA) >= kStepLarge
              ? kStepLarge
              : kStepSmall;
      for (uint32_t l = 0; l < 3; ++l) {
        const float m = f32(p + pf::kSavedA + 4 * l) / q;
        EXPECT_TRUE(m == 1.0f || m == 2.0f || m == 3.0f) << i << " " << l;
      }
      EXPECT_EQ(f32(p + pf::kSavedA + 12), kZeroValue);
    }
    // The edges: the start point itself and the goal on the line at the
    // edge's height.
    EXPECT_EQ(f32(position(b, 0) + pf::kPoint + 0), x);
    EXPECT_EQ(f32(position(b, 0) + pf::kPoint + 4), 2.0f);
    EXPECT_EQ(f32(position(b, n) + pf::kDistance), n * kSpacing);
    EXPECT_EQ(f32(position(b, n) + pf::kPoint + 4), 2.0f);
    EXPECT_EQ(f32(position(b, n) + pf::kPoint + 8), 3.0f + n * kSpacing);
  }

  // Along +x: atan2(x, z) is a quarter turn.
  level(1, 100, 0, {1, 2, 3}, {11, 2, 3});
  set_up();
  EXPECT_EQ(word(sf::kHeading), -16384 - 16384);
}

TEST_F(PoolCourseSetupTest, GoalIndexStaysInsideTheCourseArray) {
  for (const auto& [z, n] : {std::pair{203.0f, 56}, std::pair{3.5f, 3}}) {
    level(1, 100, 0, {1, 2, 3}, {1, 2, z});
    set_up();
    EXPECT_EQ(goal(), n);
    EXPECT_EQ(f32(position(false, n) + pf::kDistance), n * kSpacing);
    // Course B's start edge, just past course A's 57 records, keeps its point.
    EXPECT_EQ(f32(position(true, 0) + pf::kPoint + 0), 1.0f + kGap);
    EXPECT_EQ(f32(position(true, 0) + pf::kPoint + 8), 3.0f);
  }
}

TEST_F(PoolCourseSetupTest, CoursesKeepThePlacementRules) {
  // A course B drawn with course A's counts is kept as drawn: over these
  // set-ups some course B lays its floats and gaps out otherwise than A.
  int32_t own_course_b = 0;
  for (int32_t mode = 0; mode < 4; ++mode) {
    level(1, 100, mode, {1, 2, 3}, {1, 2, 23});
    for (uint32_t s = 1; s <= 40; ++s) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << s);
      seed(s);
      set_up();
      const int32_t n = goal();
      int32_t counts[2][2] = {};  // floats, open positions 0..N-1
      for (const bool b : {false, true}) {
        int32_t run = 0, next_number = 1;
        uint32_t previous_button = 4;
        bool previous_open = false;
        EXPECT_EQ(float_number(b, 0), 0);
        for (int32_t i = 1; i < n; ++i) {
          const int32_t number = float_number(b, i);
          if (number == 0) {
            EXPECT_FALSE(previous_open && i > 1) << "two open at " << i;
            previous_open = true;
            run = 0;
            continue;
          }
          EXPECT_EQ(number, next_number++);
          EXPECT_LT(++run, 4) << "four floats in a row at " << i;
          const uint32_t button = u32(position(b, i) + pf::kButton);
          EXPECT_LT(button, 4u);
          if (!previous_open) {
            EXPECT_NE(button, previous_button) << "same button at " << i;
          }
          previous_button = button;
          previous_open = false;
        }
        counts[b][0] = next_number - 1;
        for (int32_t i = 0; i < n; ++i) counts[b][1] += float_number(b, i) == 0 ? 1 : 0;
        if (mode == 1) {
          EXPECT_EQ(float_number(b, 1), 0);
        }
        if (mode == 2) {
          EXPECT_NE(float_number(b, 1) * float_number(b, 2), 0);
        }
        if (mode == 1 || mode == 2) {
          EXPECT_NE(float_number(b, n - 2), 0);
          EXPECT_EQ(float_number(b, n - 1), 0);
        }
      }
      EXPECT_EQ(word(sf::kFloatsA), counts[0][0]);
      EXPECT_EQ(counts[1][0], counts[0][0]);
      EXPECT_EQ(counts[1][1], counts[0][1]);
      for (int32_t i = 1; i < n; ++i) {
        if ((float_number(false, i) == 0) != (float_number(true, i) == 0)) {
          ++own_course_b;
          break;
        }
      }
    }
  }
  EXPECT_GT(own_course_b, 0);
}

TEST_F(PoolCourseSetupTest, FloatBudgetLimitsThePlacement) {
  level(1, 2, 0, {1, 2, 3}, {1, 2, 23});
  set_up();
  EXPECT_EQ(word(sf::kFloatsA), 2);
  int32_t floats = 0;
  for (int32_t i = 1; i < goal(); ++i) floats += float_number(false, i) != 0 ? 1 : 0;
  EXPECT_EQ(floats, 2);
}

TEST_F(PoolCourseSetupTest, GeneratorThatNeverMatchesCourseAStillEndsTheSetUp) {
  // Draws from a zero area: first nine that each give 1 (course A: three
  // floats, a gap, ...), then only 0, so every course B comes out in the
  // same other pattern and every face button redraw gives the same value.
  constexpr uint32_t kWords = 0x40000000;
  for (uint32_t i = 0; i < 9; ++i) put_u32(kWords + 4 * i, untempered_word(0xF0000000u));
  put_u32(kEngineRandom + 2496, kWords);
  put_u32(kEngineRandom + 2500, 0x7FFFFFFF);
  level(1, 100, 0, {1, 2, 3}, {1, 2, 13});  // N = 10
  set_up();
  ASSERT_EQ(goal(), 10);
  const std::vector<int32_t> a = {0, 1, 2, 3, 0, 4, 5, 6, 0, 7};
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(float_number(false, i), a[i]) << i;
    EXPECT_EQ(float_number(true, i), a[i]) << i;  // course B takes course A's order
  }
  for (const bool b : {false, true}) {
    for (int32_t i = 2; i < 4; ++i) {
      EXPECT_NE(u32(position(b, i) + pf::kButton), u32(position(b, i - 1) + pf::kButton)) << i;
    }
  }
}

}  // namespace
}  // namespace velra::test
