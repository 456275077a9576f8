// The course boundary watch of one racer: whether it runs the wrong way
// through its current segment (its forward row and its velocity both against
// the gate plane), whether it is outside one of the segment's side planes,
// and the off-course timer with its countdown digit. The progress state step
// retires or brings back a racer whose timer reaches its limit.
#include "minigames/watercraft_race/countdown_digit.h"
#include "minigames/watercraft_race/progress_support.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::progress_support;
namespace engine = velra::game::engine;

namespace {

constexpr int32_t kOffCourseLimit = 465;
constexpr int32_t kLastGroundState = 10;  // the timer runs in motion states 0..10

}  // namespace

// r3 = `RacerProgress`.
PPC_FUNC_IMPL(__imp__sub_82646098) {
  RacerProgress& r = guest::at<RacerProgress>(base, guest::r32(ctx.r3));
  const uint32_t i = racer_of(base, r);
  const JetRig& state = rig(base, i);
  const Vec4 p = vec(state.position), forward = vec(state.world_z_axis);
  const Vec4 velocity = vec(state.velocity);
  const uint32_t gate = gate_address(base, r.group[1], r.gate[1]);
  const Vec4 gate_plane = engine::load_vec4(base, gate + kGatePlane);
  // The race's truth values are the integer forms of two image doubles.
  const int32_t holds = guest::to_s32(image_double(base, kTrue));
  const int32_t fails = guest::to_s32(image_double(base, kFalse));
  auto flag = [&](bool x) { return x ? holds : fails; };

  const float along = engine::dot4(gate_plane, velocity);
  const float facing = engine::dot4(forward, gate_plane);
  r.wrong_way = flag(facing < 0.0f && along < 0.0f);

  bool held = false;  // off course, but the contact word keeps the timer still
  if (guest::load_u32(base, kFollowRequest + 4 * i) != 0) {
    r.off_course = 0;  // the computer drives: no side boundaries
  } else {
    const float side_a = engine::dot4(engine::load_vec4(base, gate + kSidePlaneA), p);
    const float side_b = engine::dot4(engine::load_vec4(base, gate + kSidePlaneB), p);
    if (flag(side_b < 0.0f || side_a < 0.0f) == 0) {
      r.off_course = 0;
    } else if (state.contact_bits != 0) {
      // Only an armed check (some contact this update) sets the flag; else
      // it keeps last update's value.
      r.off_course = 1;
      held = state.contact_word != 0;
    }
  }

  r.previous_off_course_digit = r.off_course_digit;
  if (r.off_course == 0) {
    r.off_course_run = 0;
    r.off_course_timer = 0;
    r.off_course_digit = 0;
    return;
  }
  if (racer(base, i).state > kLastGroundState || held) {
    r.off_course_run = 0;
  } else {
    r.off_course_run = 1;
    r.off_course_timer = add_wrapping(r.off_course_timer, update_ticks(base));
  }
  r.off_course_digit = countdown_digit(r.off_course_timer, kOffCourseLimit);
}
