// The depth-of-field parameter update: the current parameter block moves
// toward the target block that script commands set, and the focus depth
// follows a chosen point of the scene.
#include "render/effect_passes/depth_of_field.h"

namespace {

using namespace velra::game::effect_passes;

constexpr uint32_t kMidpointFactor = 0x820BD90C;
constexpr uint32_t kFocusModes = 13;

struct Point {
  float x, y, z;
};

Point load_point(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8)};
}

Point character(const uint8_t* base, uint32_t i) {
  return load_point(base, kCharacterRecords + kCharacterRecordSize * i + kCharacterPosition);
}

Point midpoint(const uint8_t* base, const Point& a, const Point& b) {
  const float h = guest::load_f32(base, kMidpointFactor);
  return {(a.x + b.x) * h, (a.y + b.y) * h, (a.z + b.z) * h};
}

// View-space depth: the z lane of ((z x row2 + row3) + y x row1) + x x row0,
// each step rounded to single.
float view_depth(const uint8_t* base, const Point& q) {
  auto v = [&](uint32_t row) { return guest::load_f32(base, kCameraView + 16 * row + 8); };
  float depth = q.z * v(2);
  depth = depth + v(3);
  depth = depth + q.y * v(1);
  depth = depth + q.x * v(0);
  return depth;
}

// The focus depth of mode 0-12 (the caller handles other modes).
float focus_key(uint8_t* base, uint32_t mode) {
  const Point c[4] = {character(base, 0), character(base, 1), character(base, 2),
                      character(base, 3)};
  Point q;
  switch (mode) {
    case 0: q = c[0]; break;
    case 1: q = c[1]; break;
    case 2: q = midpoint(base, c[1], c[0]); break;
    case 3: return target_params(base).focus_depth;
    case 4: q = load_point(base, kCameraPoint); break;
    case 5: q = c[2]; break;
    case 6: q = c[3]; break;
    case 7: q = midpoint(base, c[2], c[1]); break;
    case 8: q = midpoint(base, c[3], c[1]); break;
    case 9: q = midpoint(base, c[0], c[2]); break;
    case 10: q = midpoint(base, c[2], c[1]); break;
    case 11: q = midpoint(base, c[3], c[2]); break;
    default: q = midpoint(base, c[0], c[3]); break;  // 12
  }
  return view_depth(base, q);
}

}  // namespace

// Depth-of-field parameter update, run every frame of a scene and after each
// change of the enable byte. The target block's focus mode picks the focus
// point whose view depth the focus follows. With no transition running (the
// counter not above K0) the target takes that depth and the current enable
// byte and is copied whole into the current block; during a transition every
// value moves K1 / counter of its remaining distance toward the target (the
// current mode and last word stay) and the counter drops by K1, not below K0.
// The enable byte is only ever changed by its writers, never here.
PPC_FUNC_IMPL(__imp__sub_82538048) {
  auto& current = current_params(base);
  auto& target = target_params(base);
  DepthOfFieldParams step = current;
  const float zero = guest::load_f32(base, kK0), one = guest::load_f32(base, kK1);
  const uint32_t mode = target.focus_mode;
  const float key = mode < kFocusModes ? focus_key(base, mode) : zero;
  float remaining = guest::load_f32(base, kDepthOfFieldTransition);
  if (!(remaining > zero)) {
    target.focus_depth = key;
    target.enable = current.enable;
    current = target;
    return;
  }
  const float fraction = one / remaining;
  step.focus_depth = step.focus_depth + fraction * (key - current.focus_depth);
  for (uint32_t i = 0; i < 6; ++i)
    step.values[i] = step.values[i] + fraction * (target.values[i] - current.values[i]);
  current = step;
  remaining = remaining - one;
  if (remaining < zero) remaining = zero;
  guest::store_f32(base, kDepthOfFieldTransition, remaining);
}
