// The side walls: a rider on the course whose lateral offset from the middle
// reaches the dead zone rubs the wall, spins about the vertical axis and keeps
// the looping wall sound going in channel 1 of bank 0; without contact a
// strong forward lean turns her attitude back toward straight. The stage also
// stores the course tangent at the rider into the frame.
#include "minigames/water_slide/slide_ride.h"

namespace velra::game::water_slide {

namespace {

constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kDeadZone = 0x821CE85C;  // W0
constexpr uint32_t kSpinGain = 0x821CE7D4;
constexpr uint32_t kStraightenHigh = 0x822006C8;
constexpr uint32_t kStraightenLow = 0x823EC708;
constexpr uint32_t kReflectHigh = 0x82E71B24;
constexpr uint32_t kReflectLow = 0x823EC704;
constexpr uint32_t kSign = 0x8228B9B0;

constexpr uint32_t kWallChannel = 0x8397A5D8;  // bank 0, channel 1
constexpr uint16_t kIdleSequence = 130;
constexpr uint32_t kWallSequence = 191;

// Resets the wall channel to idle, unless it is idle already.
void stop_wall_sound(uint8_t* base) {
  if (guest::load_u16(base, kWallChannel + 28) == kIdleSequence) return;
  const uint32_t zero = guest::load_u32(base, kSlideZero.address);
  guest::store_u32(base, kWallChannel + 0, 0);
  guest::store_u32(base, kWallChannel + 4, zero);
  guest::store_u32(base, kWallChannel + 8, zero);
  guest::store_u32(base, kWallChannel + 12, zero);
  guest::store_u8(base, kWallChannel + 16, 0);
  guest::store_u32(base, kWallChannel + 20, guest::load_u32(base, kSlideUnit.address));
  guest::store_u32(base, kWallChannel + 24, 0);
  guest::store_u16(base, kWallChannel + 28, kIdleSequence);
  guest::store_u16(base, kWallChannel + 32, 0);
  guest::store_u16(base, kWallChannel + 34, 0);
  guest::store_u8(base, kWallChannel + 36, 0);
  guest::store_u8(base, kWallChannel + 37, 0);
}

// Turns the attitude's y angle back toward straight by at most one unit.
void straighten(RideStep& step, SlideVec4& attitude) {
  uint8_t* base = step.base;
  const float unit = kf(base, kSlideUnit.address);
  float a = slide_wrap(base, -slide_atan2(step.ctx, base, attitude.x, attitude.z));
  float sign;
  if (a > kf(base, kStraightenHigh)) {
    a = kf(base, kReflectHigh) - a;
    sign = kf(base, kSign);
  } else if (a < kf(base, kStraightenLow)) {
    a = kf(base, kReflectLow) - a;
    sign = kf(base, kSign);
  } else {
    sign = unit;
  }
  const float turn = a > unit ? sign : sign * std::max(a, kf(base, kSign));
  attitude.y = attitude.y + turn;
}

}  // namespace

void ride_wall_contact(RideStep& step) {
  PPCContext& ctx = step.ctx;
  uint8_t* base = step.base;
  SlideState& state = step.state;
  const float x = state.lateral_x;
  const float s = state.course_s;
  const float o = x * step.inv_rows - kf(base, kHalf);
  if (state.on_slide == 0) {
    stop_wall_sound(base);
    return;
  }
  bool wall = false;
  const bool sub4 = step.sub_state() == kSlideZoneBSlow;
  const bool in_zone = slide_in_zone_b(base, s) || (!sub4 && slide_in_zone_a(base, s));
  if (!in_zone) {
    SlideVec4& attitude = state.frame.attitude;
    const float dead = kf(base, kDeadZone);
    if (!sub4 && std::fabs(o) >= dead) {
      wall = true;
      const float e = o >= kf(base, kSlideZero.address) ? o - dead : o + dead;
      attitude.y = attitude.y + e * kf(base, kSpinGain) * kSlideWallSpinGain(base) * step.dt;
    } else if (state.forward_lean > kSlideForwardLeanMax(base) * kf(base, kHalf)) {
      straighten(step, attitude);
    }
  }
  put(state.frame.heading, course_along_tangent(ctx, base, x, s));
  if (!wall) {
    stop_wall_sound(base);
    return;
  }
  if (guest::load_u16(base, kWallChannel + 28) == kIdleSequence)
    start_slide_sequence(ctx, base, kWallSequence, 1);
}

}  // namespace velra::game::water_slide
