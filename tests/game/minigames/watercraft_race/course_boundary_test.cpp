// The course boundary watch: wrong way, off course and the off-course timer
// with its countdown digit.
#include "progress_fixture.h"

namespace velra::test {
namespace {

// The references point into the memory sub_82646098 works on, so a test sets fields through them,
// calls watch() and reads the results back from the same fields.
class CourseBoundaryTest : public ProgressFixture {
 protected:
  void watch() {
    ctx.r3 = kRacerProgress;
    sub_82646098(ctx, base);
  }
  RacerProgress& r = progress(base, 0);
  JetRig& s = rig(base, 0);
};

TEST_F(CourseBoundaryTest, WrongWayOnlyWhenFacingAndMovingBackwards) {
  struct Case {
    float forward, velocity;
    bool wrong;
  };
  // Both values must be below zero for the flag. A craft standing square to the course (forward 0)
  // while drifting backwards does not count.
  const Case cases[] = {{-1.0f, -1.0f, true},
                        {-1.0f, 1.0f, false},  // turned round, still moving on
                        {1.0f, -1.0f, false},
                        {1.0f, 1.0f, false},
                        {0.0f, -1.0f, false}};
  for (const Case& c : cases) {
    s.world_z_axis = {c.forward, 0.0f, 0.0f, 0.0f};
    s.velocity = {c.velocity, 0.0f, 0.0f, 0.0f};
    watch();
    EXPECT_EQ(r.wrong_way, c.wrong ? 1 : 0) << c.forward << " " << c.velocity;
  }
}

TEST_F(CourseBoundaryTest, OutsideEitherSidePlaneWithContactIsOffCourse) {
  s.contact_bits = 0x400;
  struct Case {
    float z;
    int32_t off;
  };
  // The planes lie at z = 5 and z = -5, and a point exactly on one still counts as inside.
  const Case cases[] = {{6.0f, 1}, {-6.0f, 1}, {5.0f, 0}, {0.0f, 0}, {-5.0f, 0}};
  for (const Case& c : cases) {
    // Set again for each case because an inside case zeroes it. Starting from 30 also tells adding
    // kTicks apart from restarting at kTicks.
    r.off_course_timer = 30;
    at(15.0f, c.z);
    watch();
    EXPECT_EQ(r.off_course, c.off) << c.z;
    EXPECT_EQ(r.off_course_run, c.off) << c.z;
    EXPECT_EQ(r.off_course_timer, c.off ? 30 + kTicks : 0) << c.z;
  }
}

TEST_F(CourseBoundaryTest, WithoutContactTheFlagKeepsItsValueOutside) {
  at(15.0f, 6.0f);
  watch();
  EXPECT_EQ(r.off_course, 0);  // never set
  // Contact is needed to raise the flag but not to keep it, so setting it by hand makes the same
  // position count.
  r.off_course = 1;
  watch();
  EXPECT_EQ(r.off_course, 1);  // set before: kept, and the timer runs
  EXPECT_EQ(r.off_course_timer, kTicks);
  at(15.0f, 0.0f);
  r.off_course_digit = 5;
  watch();  // back inside clears it all
  EXPECT_EQ(r.off_course, 0);
  EXPECT_EQ(r.off_course_timer, 0);
  EXPECT_EQ(r.off_course_digit, 0);
  EXPECT_EQ(r.previous_off_course_digit, 5);
}

TEST_F(CourseBoundaryTest, TheComputerDriverHasNoSideBoundaries) {
  // With the request set, the position and contact that would raise the flag clear it instead,
  // along with the timer.
  put_u32(kFollowRequest, 1);
  s.contact_bits = 0x400;
  r.off_course = 1;
  r.off_course_timer = 100;
  at(15.0f, 6.0f);
  watch();
  EXPECT_EQ(r.off_course, 0);
  EXPECT_EQ(r.off_course_timer, 0);
}

TEST_F(CourseBoundaryTest, OffCourseDigits) {
  // The contact word holds the timer, so the digit is that of the value set.
  s.contact_bits = 0x400;
  s.contact_word = 1;
  at(15.0f, 6.0f);
  // Digit 5 lasts 90 ticks, from 16 to 105. Digit 1 still shows at 554 and is gone at 555, though
  // the flag stays set.
  const int32_t cases[][2] = {{15, 0}, {16, 5}, {105, 5}, {106, 4}, {465, 1}, {554, 1}, {555, 0}};
  for (const auto& c : cases) {
    r.off_course_timer = c[0];
    watch();
    EXPECT_EQ(r.off_course, 1);
    EXPECT_EQ(r.off_course_run, 0);
    EXPECT_EQ(r.off_course_timer, c[0]);
    EXPECT_EQ(r.off_course_digit, c[1]) << c[0];
  }
}

TEST_F(CourseBoundaryTest, OffTheCraftTheTimerStandsButTheFlagAndDigitStay) {
  s.contact_bits = 0x400;
  racer(base, 0).state = 11;
  r.off_course_timer = 106;
  at(15.0f, -6.0f);
  watch();
  EXPECT_EQ(r.off_course, 1);
  EXPECT_EQ(r.off_course_run, 0);
  EXPECT_EQ(r.off_course_timer, 106);
  EXPECT_EQ(r.off_course_digit, 4);
  // Only the state changes here, so the timer moving on from 106 shows that state 11 was what held
  // it.
  racer(base, 0).state = 10;
  watch();
  EXPECT_EQ(r.off_course_timer, 106 + kTicks);
}

}  // namespace
}  // namespace velra::test
