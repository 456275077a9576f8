// The slide's camera, asked for by the game's camera routine while the ride
// is under way: an eye behind and above the rider (a course sample K
// stations back, shifted across the course by the pad's first axis and
// lifted along the surface normal by the eye height and the second axis) and
// a target ahead of the rider toward the course's start row.
#include <cstdint>

#include "minigames/water_slide/course_math.h"
#include "velra_pch.h"

using namespace velra::game::water_slide;
using namespace velra::game::water_slide::course;

namespace {

constexpr uint32_t kRider = 0x833B8520;           // `CharacterState` 0: position at +12
constexpr uint32_t kStartThreshold = 0x821CB0B8;  // S0
constexpr uint32_t kLookAhead = 0x821CE4C4;       // LA
constexpr uint32_t kTargetDistance = 0x821CE610;  // DT
constexpr uint32_t kEyeHeight = 0x821CE85C;       // H
constexpr uint32_t kShiftAbove = 0x82064494;      // TA
constexpr uint32_t kShiftBelow = 0x821CD7CC;      // TB
constexpr uint32_t kCourseFactor = 0x820BD90C;    // K
constexpr uint32_t kPadActive = 0x83426238, kPadIndex = 0x83426248;
constexpr uint32_t kPadRecords = 0x834A3508, kPadRecordSize = 44, kNeutralPad = 0x839848D8;

Lanes lanes_of(const engine::Vec4& v) { return engine::lanes::of(v); }

}  // namespace

// ---- Camera: r3 = eye point, r4 = target point (16 bytes each); r3 = 1 when
// both were written, 0 (nothing written) before the rider passes S0.
PPC_FUNC_IMPL(__imp__sub_826A9B60) {
  const uint32_t eye_out = guest::r32(ctx.r3), target_out = guest::r32(ctx.r4);
  const auto& state = guest::at<SlideState>(base, kSlideStateAddress);
  const float s = state.course_s, x = state.lateral_x;
  if (!(s > image_float(base, kStartThreshold))) {
    ctx.r3 = 0;
    return;
  }
  const float k = image_float(base, kCourseFactor), look_ahead = image_float(base, kLookAhead);
  const float last_row =
      static_cast<float>(static_cast<int32_t>(guest::load_u32(base, 0x82E53AFC)));
  const Lanes rider =
      _mm_setr_ps(guest::load_f32(base, kRider + 12), guest::load_f32(base, kRider + 16),
                  guest::load_f32(base, kRider + 20), 0.0f);

  const Lanes ahead = lanes_of(course_point(ctx, base, last_row * k, s + look_ahead));
  store(base, target_out,
        add(rider, mul(normalised(sub(ahead, rider)), splat(image_float(base, kTargetDistance)))));

  const uint32_t pad = guest::load_u32(base, kPadActive) != 0
                           ? kPadRecords + kPadRecordSize * guest::load_u32(base, kPadIndex)
                           : kNeutralPad;
  const float a = guest::load_f32(base, pad + 28), b = guest::load_f32(base, pad + 32);
  float sample_x = x;
  if (a > image_float(base, kShiftAbove)) {
    sample_x = x - (k * a) * (last_row - x);
  } else if (a < image_float(base, kShiftBelow)) {
    sample_x = x - (k * a) * x;
  }
  const float sample_s = s - k;
  const Lanes behind = lanes_of(course_point(ctx, base, sample_x, sample_s));
  const Lanes up = lanes_of(course_normal(ctx, base, sample_x, sample_s));
  const float zero = image_float(base, 0x823E9434), height = image_float(base, kEyeHeight);
  const float h = height + (b > zero ? b * height : zero);
  const Lanes eye = add(add(rider, mul(normalised(sub(behind, rider)), splat(look_ahead))),
                        mul(normalised(up), splat(h)));
  store(base, eye_out, eye);
  ctx.r3 = 1;
}
