// Phase 0 of the flag sprint: the enter routine prepares both characters as
// participants, picks the course from the player's location and starts the
// intro; the update waits for the intro, then starts the character motion
// task, loads the course's scene, computes the course heading and the origin
// near the flag from the image's course tables, draws the computer runner's
// profile and requests the start line.
#include <cmath>

#include "minigames/flag_sprint/sprint_records.h"
#include "minigames/flag_sprint/start_phases.h"
#include "ui/text_messages/display_items.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::flag_sprint;

namespace {

using guest::r32;

constexpr uint32_t kFlagSprintMinigame = 6;

uint32_t course_of_location(uint32_t location) {
  if (location == kLocationCourse2) return 2;
  if (location == kLocationCourse1) return 1;
  return 0;  // 15, and any location the sprint does not know
}

uint32_t asset_of_course(uint32_t course) {
  if (course == 1) return kLocationCourse1;
  if (course == 2) return kLocationCourse2;
  return kLocationCourse0;
}

struct Vec4f {
  float v[4];
};

Vec4f load_vec4(const uint8_t* base, uint32_t address) {
  Vec4f out{};
  for (int k = 0; k < 4; ++k) out.v[k] = guest::load_f32(base, address + 4 * k);
  return out;
}

float dot3(const Vec4f& a, const Vec4f& b) {
  const float xy = a.v[0] * b.v[0] + a.v[1] * b.v[1];
  return xy + a.v[2] * b.v[2];
}

// Reciprocal square root: the estimate refined by one Newton step.
float refined_rsqrt(float x) {
  const float y0 = 1.0f / std::sqrt(x);
  const float y0y0 = y0 * y0;
  const float t = 0.5f - (0.5f * x) * y0y0;
  return y0 + y0 * t;
}

// The heading of the course's direction against the x axis, from the arc
// cosine of the scene camera code.
float course_heading(PPCContext& ctx, uint8_t* base, const Vec4f& start, const Vec4f& end) {
  const float zero = guest::load_f32(base, kZero);
  Vec4f d{};
  for (int k = 0; k < 4; ++k) d.v[k] = end.v[k] - start.v[k];
  d.v[1] = zero;
  const Vec4f u{{guest::load_f32(base, kFrameStep), zero, zero, zero}};
  const float rd = refined_rsqrt(dot3(d, d));
  const float ru = refined_rsqrt(dot3(u, u));
  const float cosine = (dot3(u, d) * ru) * rd;
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, cosine);
  sub_8242A518(ctx, base);
  const float a = guest::v128_element(ctx.v[1], 0);
  return d.v[2] >= 0.0f ? -a : a;
}

// The point at the flag offset along the course heading from the flag.
void set_course_origin(PPCContext& ctx, uint8_t* base, FlagSprintState& s, const Vec4f& end) {
  const float zero = guest::load_f32(base, kZero);
  const float w[3] = {guest::load_f32(base, kFlagOffset), zero, zero};
  Vec4f origin{};
  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t matrix = frame.local(0x50);
    ctx.r3 = matrix;
    ctx.f1 = s.course_heading.get();
    sub_82417A58(ctx, base);
    for (int k = 0; k < 4; ++k) {
      const auto row = [&](int r) { return guest::load_f32(base, matrix + 16 * r + 4 * k); };
      float t = w[0] * row(0);
      t = t + w[1] * row(1);
      t = t + w[2] * row(2);
      t = t + row(3);
      origin.v[k] = t + end.v[k];
    }
  }
  for (int k = 0; k < 4; ++k) s.course_origin[k] = origin.v[k];
}

// The computer profile whose running weight sum first reaches a random
// number in [0, 1); 0 when no sum reaches it.
uint32_t draw_computer_profile(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  const float r = static_cast<float>(ctx.f1);
  float sum = guest::load_f32(base, kZero);
  for (uint32_t i = 0; i < kProfileCount; ++i) {
    sum = sum + guest::load_f32(base, kProfileWeights + 4 * i);
    if (r <= sum) return i;
  }
  return 0;
}

}  // namespace

float velra::game::flag_sprint::heading_toward(PPCContext& ctx, uint8_t* base,
                                               const float (&from)[4], const float (&to)[4]) {
  Vec4f a{}, b{};
  for (int k = 0; k < 4; ++k) {
    a.v[k] = from[k];
    b.v[k] = to[k];
  }
  return course_heading(ctx, base, a, b);
}

void velra::game::flag_sprint::start_intro_text(PPCContext& ctx, uint8_t* base, int16_t fade_in,
                                                uint8_t fade_mode) {
  ctx.r6 = 0;
  velra::game::ui_text::start_text_item(ctx, base, fade_in, fade_mode);
}

// Phase 0 enter: r3 = the state block.
PPC_FUNC_IMPL(__imp__sub_826AD028) {
  const uint32_t state = r32(ctx.r3);
  FlagSprintState& s = sprint_state(base, state);
  ctx.r3 = state;
  sub_826AC9D0(ctx, base);
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    ctx.r3 = i;
    sub_824FEC88(ctx, base);
    character(base, i).mirror = 0;
  }
  kSceneWordA(base) = 0;
  kSceneLoadedByte(base) = 0;
  uint32_t location = kLocationCode(base);
  s.course = course_of_location(location);
  if (location != kLocationCourse1 && location != kLocationCourse2) location = kLocationCourse0;
  ctx.r3 = kFlagSprintMinigame;
  sub_824FED98(ctx, base);
  for (uint32_t i = 0; i < kRunnerCount; ++i) {
    ctx.r3 = i;
    ctx.r4 = 0xFF;
    ctx.r5 = 1;
    ctx.r6 = 0xFF;
    sub_824FEE70(ctx, base);
  }
  kLocationByte(base) = static_cast<uint8_t>(location);
  ctx.r3 = 1;
  sub_824FEF70(ctx, base);
  start_intro_text(ctx, base, 3, 18);
  kUiRequest(base) = -1;
}

// Phase 0 update: r3 = the state block. Repeats every frame until the intro
// may end; the set-up below it runs once.
PPC_FUNC_IMPL(__imp__sub_826AD190) {
  const uint32_t state = r32(ctx.r3);
  FlagSprintState& s = sprint_state(base, state);
  sub_824FF258(ctx, base);
  if (r32(ctx.r3) == 0) return;
  sub_824FF338(ctx, base);
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
  ctx.r3 = kMotionFiberSlot;
  ctx.r4 = kMotionTaskEntry;
  sub_8258CD58(ctx, base);

  CharacterState& player = character(base, 0);
  player.in_minigame = 1;
  player.participant_a = 0;
  player.participant_b = 0;
  CharacterState& rival = character(base, 1);
  rival.in_minigame = 1;
  rival.participant_a = 1;
  rival.participant_b = 1;

  ctx.r3 = asset_of_course(s.course);
  sub_826712A0(ctx, base);
  const uint32_t slot = r32(ctx.r3);
  kSceneLoadedByte(base) = 1;
  kSceneAssetByte(base) = static_cast<uint8_t>(slot);
  kSceneWordA(base) = 1;
  kSceneWordB(base) = 1;
  if (kHoldByte(base) != 1) sub_825C03E0(ctx, base);

  // Out-of-range course words never index past the three table rows.
  const uint32_t course = s.course.get() < kCourseCount ? s.course.get() : 0;
  const Vec4f start = load_vec4(base, kCourseStarts + 16 * course);
  const Vec4f end = load_vec4(base, kCourseEnds + 16 * course);
  s.course_heading = course_heading(ctx, base, start, end);
  set_course_origin(ctx, base, s, end);

  s.camera_enabled = 0;
  s.player_side = 1;
  s.computer_profile = 0;
  s.computer_profile = draw_computer_profile(ctx, base);

  RunnerRecord& computer = runner(base, s.runner_table, 1);
  computer.computer_flag = 1;
  computer.dive_distance = guest::load_f32(base, kZero);
  computer.press_countdown = 0;
  computer.dive_armed = 0;
  computer.profile_pointer = kProfileTable + 36 * s.computer_profile.get();
  s.next_phase = 1;
}
