// Phase 0 of the flag sprint: the course from the location, the intro wait,
// the course heading and origin, and the computer profile draw.
#include "loaded_2d_slots.h"
#include "sprint_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

class SprintCourseTest : public SprintFixture {
 protected:
  static constexpr uint32_t kStreamingBusy = 0x839472D8;
  static constexpr uint32_t kRandomScale = 0x823EC090;
  void SetUp() override {
    SprintFixture::SetUp();
    // The sine and cosine series for the rotation about Y; of the arc
    // cosine's constants only the half-turn is non-zero, so that every
    // cosine gives the angle kHalfTurn / 2.
    place_sine_cosine_constants(base);
    for (uint32_t i = 0; i < 16; i += 4) put_f32(0x822A7660 + i, 2.0f);
    // Every random float is 0.
    put_f32(kRandomScale, 0.0f);
    for (uint32_t i = 0; i < 5; ++i) put_f32(kProfileWeights + 4 * i, 1.0f);
  }
  static constexpr float kAngle = static_cast<float>(kPi) * 0.5f;
  void enter() {
    ctx.r3 = kFlagSprintState;
    sub_826AD028(ctx, base);
  }
  void update() {
    ctx.r3 = kFlagSprintState;
    sub_826AD190(ctx, base);
  }
  // The intro screen's loads are done and this is a replay: the intro wait
  // reports 1 at once.
  void intro_over() { place_title_card_slots(base, true); }
  void put_course(uint32_t course, const float (&start)[4], const float (&end)[4]) {
    for (int k = 0; k < 4; ++k) {
      put_f32(kCourseStarts + 16 * course + 4 * k, start[k]);
      put_f32(kCourseEnds + 16 * course + 4 * k, end[k]);
    }
  }
};

TEST_F(SprintCourseTest, SprintCourseFromTheLocationAnUnknownOneRunsCourseZero) {
  struct Case {
    uint32_t location, course;
    uint8_t location_byte;
  } cases[] = {{15, 0, 15}, {18, 1, 18}, {17, 2, 17}, {16, 0, 15}, {0, 0, 15}, {0x112, 0, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    put_u32(0x833B74B4, c.location);
    state().course = 9;
    kUiRequest(base) = 4;
    enter();
    EXPECT_EQ(state().course.get(), c.course);
    EXPECT_EQ(guest::load_u8(base, 0x83420500), c.location_byte);
    EXPECT_EQ(kUiRequest(base).get(), -1);
  }
}

TEST_F(SprintCourseTest, SprintCourseNothingHappensWhileTheIntroRuns) {
  put_u8(kStreamingBusy, 1);  // the intro wait reports 0
  state().camera_enabled = 1;
  state().course_heading = 7.0f;
  runner_at(1).computer_flag = 0;
  for (int f = 0; f < 3; ++f) update();
  EXPECT_EQ(state().next_phase.get(), 0u);
  EXPECT_EQ(state().camera_enabled.get(), 1u);
  EXPECT_EQ(state().course_heading.get(), 7.0f);
  EXPECT_EQ(runner_at(1).computer_flag.get(), 0u);
  EXPECT_EQ(guest::load_u8(base, 0x833B8514), 0);
}

TEST_F(SprintCourseTest, SprintCourseHeadingIsNegatedFromDzZeroUpAndTheOriginLiesAtTheFlag) {
  put_f32(kFlagOffset, 2.0f);
  struct Case {
    const char* what;
    float end_z;  // the start point is (1, 5, 3, 0)
    float heading;
  } cases[] = {
      {"D.z = 0", 3.0f, -kAngle},
      {"D.z > 0", 4.0f, -kAngle},
      {"D.z < 0", 2.0f, kAngle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    intro_over();
    state().course = 1;
    state().camera_enabled = 1;
    state().player_side = 0;
    put_course(1, {1.0f, 5.0f, 3.0f, 0.0f}, {4.0f, 9.0f, c.end_z, 1.0f});
    update();
    EXPECT_EQ(state().course_heading.get(), c.heading);
    // The flag offset along row 0 of the rotation about Y by the heading,
    // plus its row 3 and the flag.
    constexpr uint32_t kScratch = 0x83E00000;
    ctx.r3 = kScratch;
    ctx.f1 = c.heading;
    sub_82417A58(ctx, base);
    const float end[4] = {4.0f, 9.0f, c.end_z, 1.0f};
    for (uint32_t k = 0; k < 4; ++k) {
      const float row0 = guest::load_f32(base, kScratch + 4 * k);
      const float row3 = guest::load_f32(base, kScratch + 48 + 4 * k);
      EXPECT_EQ(state().course_origin[k].get(), (2.0f * row0 + row3) + end[k]) << "lane " << k;
    }
    EXPECT_GT(std::fabs(guest::load_f32(base, kScratch)), 0.05f) << "a row with weight";
    EXPECT_EQ(state().camera_enabled.get(), 0u);
    EXPECT_EQ(state().player_side.get(), 1u);
    EXPECT_EQ(state().next_phase.get(), 1u);
    EXPECT_EQ(guest::load_u8(base, 0x833B8514), 1);
  }
}

TEST_F(SprintCourseTest, SprintCourseProfileIsTheFirstWhoseRunningSumReachesTheDraw) {
  // The draw is 0: the pick is the first i whose weights 0..i sum to 0 or more.
  struct Case {
    const char* what;
    float weights[5];
    uint32_t profile;
  } cases[] = {
      {"the running sum, not the weight", {-1.0f, 0.5f, 0.75f, 9.0f, 9.0f}, 2},
      {"no sum reaches the draw", {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f}, 0},
      {"a first weight above every draw", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, 0},
      {"the last", {-4.0f, 1.0f, 1.0f, 1.0f, 1.0f}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    intro_over();
    for (uint32_t i = 0; i < 5; ++i) put_f32(kProfileWeights + 4 * i, c.weights[i]);
    put_f32(kZero, 0.0f);
    RunnerRecord& computer = runner_at(1);
    computer.press_countdown = 6;
    computer.dive_armed = 1;
    computer.dive_distance = 3.0f;
    update();
    EXPECT_EQ(state().computer_profile.get(), c.profile);
    EXPECT_EQ(computer.profile_pointer.get(), 0x82AB9478 + 36 * c.profile);
    EXPECT_EQ(computer.computer_flag.get(), 1u);
    EXPECT_EQ(computer.press_countdown.get(), 0u);
    EXPECT_EQ(computer.dive_armed.get(), 0u);
    EXPECT_EQ(computer.dive_distance.get(), 0.0f);
    EXPECT_EQ(runner_at(0).computer_flag.get(), 0u);
  }
}

}  // namespace
}  // namespace velra::test
