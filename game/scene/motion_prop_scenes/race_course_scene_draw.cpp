// The race course scene's heading update and prop draw: the view heading
// from the scene camera, the props hidden over heading ranges, and the
// closing draw of the active tracker items.
#include <array>

#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/motion_prop_scenes/race_course_scene.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {

namespace tl = velra::game::scene_timeline;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kState = 0x82E37830;
constexpr uint32_t kViewHeading = 0x839851A0;
constexpr uint32_t kKeyframePlayer = 0x82E3780C;
constexpr uint32_t kHeadingRanges = 0x82E376B8;  // {prop, lower, upper}
constexpr uint32_t kHeadingRangeCount = 27;
constexpr uint32_t kRangeLowShift = 0x823EB8E8;
constexpr uint32_t kTurn = 0x821E0854;
constexpr uint32_t kRangeHighShift = 0x82064320;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kUnit = 0x82063DE0;

void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

void heading_update(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  if (load_u32(base, 0x834E7D84) != 0) guest::call_indirect(ctx, base, 0x8264C480);
  store_u32(base, kKeyframePlayer + 16, 1);
  if (load_u32(base, 0x83985218) == 0) call(ctx, base, 0x825E2990, object);
  const uint32_t k = load_u32(base, 0x834D9988);
  if (load_u32(base, 0x834D9D00 + 288 * k + 72) != 0 && load_u32(base, kState + 88) != 0) {
    for (uint32_t i = 0; i < load_u32(base, kState + 88); ++i)
      store_u32(base, load_u32(base, kState + 84) + 32 * i + 28, 0);
  }
  ctx.r4 = object;
  call(ctx, base, 0x825E2098, kState);

  const auto eye = race_vector(base, 0x839BC290), point = race_vector(base, 0x83C5E080);
  std::array<float, 4> d{};
  for (int i = 0; i < 4; ++i) d[i] = tl::lane_sub(eye[i], point[i]);
  const float a = race_forward_angle(ctx, base, d);
  store_f32(base, kViewHeading, d[0] >= 0.0f ? a : -a);
}

// A prop is hidden while the view heading lies within one of its ranges; a
// range reaching past the half turn tests the heading shifted by a turn.
bool hidden_by_heading(const uint8_t* base, uint32_t i) {
  for (uint32_t e = 0; e < kHeadingRangeCount; ++e) {
    const uint32_t entry = kHeadingRanges + 12 * e;
    if (load_u32(base, entry) != i) continue;
    float h = load_f32(base, kViewHeading);
    const float lo = load_f32(base, entry + 4), hi = load_f32(base, entry + 8);
    if (lo < load_f32(base, kRangeLowShift) && h >= 0.0f)
      h = h - load_f32(base, kTurn);
    else if (hi > load_f32(base, kRangeHighShift) && h < 0.0f)
      h = h + load_f32(base, kTurn);
    if (lo <= h && h <= hi) return true;
  }
  return false;
}

void draw_opening(PPCContext& ctx, uint8_t* base, uint32_t object) {
  call(ctx, base, 0x825A4798, kKeyframePlayer);
  guest::call_virtual(ctx, base, object, kScenePropDraw);
  ctx.r4 = 0;
  call(ctx, base, 0x825E2F80, object);
}

void draw_water(PPCContext& ctx, uint8_t* base, uint32_t object) {
  call(ctx, base, 0x825E3800, object);
}

void draw_closing(PPCContext& ctx, uint8_t* base, uint32_t object) {
  call(ctx, base, 0x8253A5B0, 0);
  for (const uint32_t step : {0x825E4120u, 0x825E43F8u, 0x825E3D28u, 0x825E2840u})
    call(ctx, base, step, object);
}

constexpr PropDrawRow kRaceCoursePropDraw{
    .prop_count = 98,
    .exclusions = 0x82B80048,
    .exclusion_count = 41,
    .variants = 0x82B800EC,
    .variant_count = 3,
    .draw_clears_r5 = true,
    .after_props = draw_closing,
    .opening = draw_opening,
    .hidden = hidden_by_heading,
    .before_transform = draw_water,
};

// The closing command: an empty one whose callback returns at once.
constexpr QueueEntryRow kRaceCourseEmptyCommand{
    .list = 5, .word = 0, .callback = 0x827D8868, .then_draw_step = 0, .zero_argument = true};

// Tracker items in state 1 draw their records; the count is read afresh.
void tracker_items(PPCContext& ctx, uint8_t* base) {
  for (uint32_t j = 0; j < load_u32(base, kState + 76); ++j) {
    const uint32_t item = load_u32(base, kState + 72) + 512 * j;
    if (load_u32(base, item + 472) != 1) continue;
    ctx.r4 = load_u32(base, load_u32(base, 0x82B804C4) + 20);
    ctx.r6 = 0x82B806B4;
    ctx.r7 = 0;
    ctx.f1 = load_f32(base, kUnit);
    call(ctx, base, 0x825C4070, item + 160);
  }
}

}  // namespace

float race_forward_angle(PPCContext& ctx, uint8_t* base, const std::array<float, 4>& d) {
  const float zero = load_f32(base, kZero), unit = load_f32(base, kUnit);
  const std::array<float, 4> ref{zero, zero, unit, zero};
  const float c =
      tl::lane_mul(tl::lane_mul(tl::lane_dot3(d, ref), tl::lane_refined_rsqrt(tl::lane_dot3(d, d))),
                   tl::lane_refined_rsqrt(tl::lane_dot3(ref, ref)));
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, c);
  guest::call_indirect(ctx, base, 0x8242A518);
  return guest::v128_element(ctx.v[1], 0);
}

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Heading update: emitters, scenery, zone flags, tracker, view heading.
PPC_FUNC_IMPL(__imp__sub_825DF8D8) { heading_update(ctx, base); }
// The course's prop draw and the draws that follow it.
PPC_FUNC_IMPL(__imp__sub_825DFAF0) { prop_draw(ctx, base, kRaceCoursePropDraw); }
// Closing draw: the active tracker items, then the empty command.
PPC_FUNC_IMPL(__imp__sub_825E2840) {
  const uint32_t object = r32(ctx.r3);
  tracker_items(ctx, base);
  ctx.r3 = object;
  queue_entry(ctx, base, kRaceCourseEmptyCommand);
}
