// Orbit camera of the location scenes: the selection chain that lets each
// selector in turn choose preset and target (the last one that applies
// decides), and the placement that puts the eye on the preset's sphere
// around the target.
#include <initializer_list>

#include "platform/crt/crt.h"
#include "scene/animation_evaluators/orbit_camera.h"
#include "velra_pch.h"

namespace {

using velra::crt::math_unary;

using namespace velra::game::animation_evaluators;
namespace ms = velra::game::model_slots;
using guest::r32;

constexpr uint32_t kPresetSlotOffset = 80;  // the placement's frame: the preset word
constexpr uint32_t kTargetOffset = 112;     // and the target vector
constexpr uint32_t kPlacementFrame = 160;

// Camera record fields the placement writes.
constexpr uint32_t kEye = 16;
constexpr uint32_t kTarget = 28;
constexpr uint32_t kExtra = 40;
constexpr uint32_t kTail = 256;

}  // namespace

// Orbit selection chain: r3 unused, r4 = location code, r5 = view mode, r6 =
// preset slot, r7 = target. The default answers first; the cue (while the cue
// switch is 1), event 0, event 2, the pair events 3 and 5 and event 6 may then
// overwrite both outputs.
PPC_FUNC_IMPL(__imp__sub_825B38B8) {
  const uint32_t code = r32(ctx.r4), variant = r32(ctx.r5);
  const uint32_t slot = r32(ctx.r6), target = r32(ctx.r7);
  // A selector takes its arguments in r3 upward.
  const auto selector = [&](PPCFunc* routine, std::initializer_list<uint32_t> arguments) {
    uint64_t* const registers[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6};
    uint64_t* const* next = registers;
    for (const uint32_t value : arguments) **next++ = value;
    routine(ctx, base);
  };
  selector(sub_825B3110, {code, variant, slot, target});
  if (guest::load_u8(base, kCueSwitch) == 1) selector(sub_825B3208, {slot, target});
  selector(sub_825B33C0, {code, variant, slot, target});
  const bool event_active = guest::load_u32(base, kEventActive) != 0;
  if (event_active && guest::load_u32(base, kCurrentEvent) == 2) {
    selector(sub_825B3498, {variant, slot, target});
  }
  // Events 3 and 5: the pair of characters 0 and 1, framed from their middle.
  for (const uint32_t event : {3u, 5u}) {
    if (!event_active || guest::load_u32(base, kCurrentEvent) != event) continue;
    if (!takes_part(base, 0) || !takes_part(base, 1)) continue;
    guest::store_u32(base, slot, kPairEventPresets + sizeof(OrbitPreset) * capped_variant(variant));
    ms::store_vec4(base, target, pair_middle(base));
  }
  selector(sub_825B3680, {code, variant, slot, target});
}

// Orbit camera placement: r3 passed on, r4 = location code, r5 = view mode,
// r6 = the scene's camera record. Writes the target (+28), the eye at the
// preset's distance from it along the pitch and yaw direction (+16), and the
// preset's extra camera values (+40 to +48, +256).
PPC_FUNC_IMPL(__imp__sub_825B3A78) {
  const uint32_t camera = r32(ctx.r6);
  guest::Frame frame(ctx, base, kPlacementFrame);
  const uint32_t slot = frame.local(kPresetSlotOffset), target = frame.local(kTargetOffset);
  ctx.r6 = slot;
  ctx.r7 = target;
  sub_825B38B8(ctx, base);

  const uint32_t preset_address = guest::load_u32(base, slot);
  const auto& preset = guest::at<OrbitPreset>(base, preset_address);
  const float pitch = preset.pitch, yaw = preset.yaw;
  const float cos_pitch = math_unary(ctx, base, sub_829ECF20, pitch);
  const float cos_yaw = math_unary(ctx, base, sub_829ECF20, yaw);
  const float sin_pitch = math_unary(ctx, base, sub_829ECE48, pitch);
  const float sin_yaw = math_unary(ctx, base, sub_829ECE48, yaw);
  const Vec4 direction{ms::flush(cos_pitch * sin_yaw), sin_pitch, ms::flush(cos_pitch * cos_yaw),
                       -ms::image_float(base, kOrbitK0)};
  const Vec4 centre = ms::load_vec4(base, target);
  const Vec4 eye = ms::madd(ms::normalize3(direction), preset.distance, centre);

  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_f32(base, camera + kTarget + 4 * i, centre[i]);
    guest::store_f32(base, camera + kEye + 4 * i, eye[i]);
  }
  guest::copy_guest(base, camera + kExtra, preset_address + offsetof(OrbitPreset, camera_extra),
                    12);
  guest::copy_guest(base, camera + kTail, preset_address + offsetof(OrbitPreset, camera_tail), 4);
}
