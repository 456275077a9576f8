// The sliding rider's pose: the course frame at the rider's course
// coordinates kept in the slide state, the ride's landing and start motions
// turned into the plain sliding motion once they end, and the rider's lean
// (steering input turned into the course's frame and eased toward) expressed
// as one or two of the four lean motions with their rates and blend weight,
// written as motion requests into the first character's state. Runs at the
// end of every ride step and every drop-scene frame.
#include <cmath>
#include <cstdint>

#include "minigames/water_slide/course_math.h"
#include "velra_pch.h"

using namespace velra::game::water_slide;
using namespace velra::game::water_slide::course;

namespace {

constexpr uint32_t kRider = 0x833B8520;  // `CharacterState` 0
constexpr uint32_t kRiderIndex = kRider + 4, kMotion = kRider + 52, kSecondMotion = kRider + 54;
constexpr uint32_t kMotionRequest = kRider + 56, kRequestKind = kRider + 57;
constexpr uint32_t kMotionEnded = kRider + 60;
constexpr uint32_t kFirstRate = kRider + 116, kSecondRate = kRider + 120, kBlend = kRider + 124;
constexpr uint32_t kStartedLength = 0x8342D1F8;  // u16 length of the motion just started

constexpr uint32_t kForwardLeanAxis = 0x8219AAB0;  // V1
constexpr uint32_t kSideLeanAxis = 0x8219AA90;     // V0
constexpr uint32_t kWeightToAngle = 0x8228B9A4;
constexpr uint32_t kLeanEasing = 0x8228A5C0;
constexpr uint32_t kStrengthLimit = 0x823EB870;  // double
constexpr uint32_t kAngleToWeight = 0x823EC0E8;
constexpr uint32_t kCentreFactor = 0x820BD90C;  // K: the course's centre row is Mr * K
constexpr uint32_t kFrameForward = kSlideFrameAddress + 0x50;
constexpr uint32_t kFrameAttitude = kSlideFrameAddress + 0x60;

constexpr uint16_t kNoMotion = 0xFFFF;
constexpr uint16_t kSliding = 11292;
constexpr uint16_t kLeanForward = 11302, kLeanBack = 11303;
constexpr uint16_t kLeanLeft = 11304, kLeanRight = 11305;  // -x and +x
constexpr uint16_t kLandingPose = 11323, kStartMotion = 11363;

float atan2_of(PPCContext& ctx, uint8_t* base, float y, float x) {
  ctx.f1 = y;
  ctx.f2 = x;
  sub_829ECD18(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The image's lane mask picks each lane of the cosine (where its bits are
// set) or of the sine, of the four-lane sine and cosine of `angle`.
Lanes direction_of(PPCContext& ctx, uint8_t* base, float angle) {
  guest::Frame frame(ctx, base, 0x90);
  set_vreg(ctx, 1, splat(angle));
  ctx.r3 = frame.local(0x50);
  ctx.r4 = frame.local(0x60);
  sub_8243FEC0(ctx, base);
  const Lanes sine = load(base, frame.local(0x50)), cosine = load(base, frame.local(0x60));
  const Lanes mask = load(base, kSlideLaneMaskA);
  return _mm_or_ps(_mm_and_ps(mask, cosine), _mm_andnot_ps(mask, sine));
}

Lanes negated_lanes(Lanes v, bool x, bool z) {
  return _mm_xor_ps(v, _mm_setr_ps(x ? -0.0f : 0.0f, 0.0f, z ? -0.0f : 0.0f, 0.0f));
}

// The lean vector the motion fields describe, at strength p.
Lanes previous_lean(PPCContext& ctx, uint8_t* base, float p) {
  const uint16_t first = guest::load_u16(base, kMotion);
  const uint16_t second = guest::load_u16(base, kSecondMotion);
  if (second == kNoMotion) {
    const Lanes forward = load(base, kForwardLeanAxis), side = load(base, kSideLeanAxis);
    switch (first) {
      case kLeanForward: return mul(forward, splat(p));
      case kLeanBack: return mul(negated_lanes(forward, true, true), splat(p));
      case kLeanLeft: return mul(negated_lanes(side, true, true), splat(p));
      case kLeanRight: return mul(side, splat(p));
      default: return _mm_setzero_ps();
    }
  }
  const float beta = guest::load_f32(base, kBlend) * image_float(base, kWeightToAngle);
  const Lanes d = direction_of(ctx, base, beta);
  return mul(negated_lanes(d, second != kLeanRight, first != kLeanForward), splat(p));
}

// Starts motion `id` of the rider (f1 as the caller left it): the motion's
// length times `strength`, or the zero value when it could not start.
float start_motion(PPCContext& ctx, uint8_t* base, uint16_t id, float strength, float zero) {
  ctx.r3 = guest::load_u8(base, kRiderIndex);
  ctx.r4 = id;
  sub_82517A20(ctx, base);
  if (guest::r32(ctx.r3) == 0) return zero;
  return static_cast<float>(guest::load_u16(base, kStartedLength)) * strength;
}

void plain_sliding(uint8_t* base, float zero) {
  guest::store_u16(base, kMotion, kSliding);
  guest::store_u8(base, kMotionRequest, 1);
  guest::store_f32(base, kBlend, zero);
  guest::store_u16(base, kSecondMotion, kNoMotion);
}

}  // namespace

// ---- Rider pose: f1, f2 = the steering direction's x and z; r3 is not read.
PPC_FUNC_IMPL(__imp__sub_826A69A8) {
  const float steer_x = static_cast<float>(ctx.f1), steer_z = static_cast<float>(ctx.f2);
  auto& state = guest::at<SlideState>(base, kSlideStateAddress);
  const float zero = image_float(base, 0x823E9434), one = image_float(base, 0x82063DE0);
  const Lanes lean = previous_lean(ctx, base, state.lean);
  const bool riding = state.on_slide != 0;
  const float x = state.lateral_x, s = state.course_s;
  Lanes tangent = _mm_setzero_ps();
  if (riding) {
    // Through the course routines' table entries, so that their hooks see
    // the calls.
    tangent = engine::lanes::of(course_along_tangent(ctx, base, x, s));
    store(base, kSlideStateAddress + 0x10, tangent);
    const Lanes lateral = engine::lanes::of(course_lateral_tangent(ctx, base, x, s));
    store(base, kSlideStateAddress, cross(tangent, lateral));
    const auto last_row = static_cast<int32_t>(guest::load_u32(base, kSlideCourseGridAddress + 8));
    const float centre = static_cast<float>(last_row) * image_float(base, kCentreFactor);
    store(base, kSlideStateAddress + 0x20, engine::lanes::of(course_point(ctx, base, centre, s)));
  }

  const uint16_t motion = guest::load_u16(base, kMotion);
  if ((motion == kLandingPose || motion == kStartMotion) && guest::load_u8(base, kMotionEnded) != 0)
    plain_sliding(base, zero);

  float strength = steer_z;
  if (riding) {
    const Lanes input = _mm_setr_ps(steer_x, zero, steer_z, zero);
    const float length_of_input = length(input);
    strength = length_of_input - one < 0.0f
                   ? length_of_input
                   : static_cast<float>(guest::load_f64(base, kStrengthLimit));
    // The input's heading taken into the course: the tangent's heading plus
    // the input's, less the heading of the frame's forward vector turned by
    // its attitude about Y.
    const float course_heading = atan2_of(ctx, base, lane(tangent, 0), lane(tangent, 2));
    const float input_heading = atan2_of(ctx, base, steer_x, steer_z);
    Mat4 turn;
    {
      guest::Frame frame(ctx, base, 0xA0);
      ctx.r3 = frame.local(0x50);
      ctx.f1 = guest::load_f32(base, kFrameAttitude + 4);
      sub_82417A58(ctx, base);
      turn = engine::lanes::load_mat4(base, frame.local(0x50));
    }
    const Lanes forward = load(base, kFrameForward);
    Lanes turned = mul(splat(lane(forward, 0)), engine::lanes::lanes_of(turn, 0));
    turned = add(turned, mul(splat(lane(forward, 1)), engine::lanes::lanes_of(turn, 1)));
    turned = add(turned, mul(splat(lane(forward, 2)), engine::lanes::lanes_of(turn, 2)));
    const float frame_heading = atan2_of(ctx, base, lane(turned, 0), lane(turned, 2));
    const float theta = (course_heading + input_heading) - frame_heading;
    const Lanes target = mul(direction_of(ctx, base, theta), splat(strength));
    const Lanes eased = add(lean, mul(sub(target, lean), splat(image_float(base, kLeanEasing))));

    const float ex = lane(eased, 0), ez = lane(eased, 2);
    if (ex != zero && ez != zero) {
      const uint16_t first = ez > zero ? kLeanForward : kLeanBack;
      const uint16_t second = ex > zero ? kLeanRight : kLeanLeft;
      strength = length(eased);
      const float phi = atan2_of(ctx, base, std::fabs(ex), std::fabs(ez));
      ctx.f1 = phi;
      const float second_rate = start_motion(ctx, base, second, strength, zero);
      const float first_rate = start_motion(ctx, base, first, strength, zero);
      guest::store_u16(base, kMotion, first);
      guest::store_f32(base, kFirstRate, first_rate);
      guest::store_u16(base, kSecondMotion, second);
      guest::store_f32(base, kSecondRate, second_rate);
      guest::store_u8(base, kRequestKind, 2);
      guest::store_f32(base, kBlend, phi * image_float(base, kAngleToWeight));
      guest::store_u8(base, kMotionRequest, 2);
    } else if (ex != zero || ez != zero) {
      const bool along_z = ez != zero;
      const float c = along_z ? ez : ex;
      const uint16_t id =
          along_z ? (c > zero ? kLeanForward : kLeanBack) : (c > zero ? kLeanRight : kLeanLeft);
      strength = std::fabs(c);
      const float rate = start_motion(ctx, base, id, strength, zero);
      guest::store_u16(base, kMotion, id);
      guest::store_f32(base, kBlend, zero);
      guest::store_u8(base, kMotionRequest, 1);
      guest::store_f32(base, kFirstRate, rate);
      guest::store_u16(base, kSecondMotion, kNoMotion);
    } else if (guest::load_u16(base, kMotion) != kSliding) {
      plain_sliding(base, zero);
    }
  }
  state.lean = strength;
}
