// SwingRigScene's per-frame methods: the scene clock, the frame step (the
// ripple texture following the two characters, the floating element, the
// water surface's 40-frame counter and its wrapped phase) and the class's
// empty method. The clock, the counter and the phase stand still while the
// game is paused.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/line_and_swing_scenes/swing_rig.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;

// ---- Clock ----

constexpr uint32_t kKeyframePlayerRun = 0x82E50F90;  // the player's +16

void keep_player_running(PPCContext&, uint8_t* base, uint32_t) {
  guest::store_u32(base, kKeyframePlayerRun, 1);
}

constexpr ls::ClockEntry kSwingRigClockEntries[] = {{ls::kSwingClock}};
constexpr ls::SceneClock kSwingRigClock{.entries = kSwingRigClockEntries,
                                        .before = keep_player_running};

// ---- Frame step ----

constexpr uint32_t kRippleTexture = 80;  // the record embedded in the scene
constexpr uint32_t kRippleTextureStep = 0x82626900;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kFirstCharacterX = 0x833B7698, kFirstCharacterZ = 0x833B76A0;
constexpr uint32_t kSecondCharacterX = 0x833B7A98, kSecondCharacterZ = 0x833B7AA0;

constexpr uint32_t kFloatingElement = 65;
constexpr uint32_t kFloatingPosition = 0x83C8C090;

constexpr uint32_t kWaterFrame = 0x83986224;
constexpr uint32_t kWaterFrameCount = 40;
constexpr uint32_t kWaterFrameHeld = 1;  // the counter steps on even scene frames
constexpr uint32_t kWaterPhase = 0x8398622C;
constexpr uint32_t kWaterPhaseRate = 0x82B7CCB4;
constexpr uint32_t kWaterPhasePeriod = 0x82063DE0;

// The ripple texture follows the midpoint of the two characters.
void follow_characters(PPCContext& ctx, uint8_t* base, uint32_t object) {
  const float half = load_f32(base, kHalf);
  ctx.f1 = half * (load_f32(base, kFirstCharacterX) + load_f32(base, kSecondCharacterX));
  ctx.f2 = half * (load_f32(base, kFirstCharacterZ) + load_f32(base, kSecondCharacterZ));
  ctx.r3 = object + kRippleTexture;
  guest::call_indirect(ctx, base, kRippleTextureStep);
}

// Element 65 of the current element array stands at the floating position.
void floating_element(PPCContext& ctx, uint8_t* base, uint32_t) {
  const uint32_t element =
      load_u32(base, ls::kSharedObjectRecords) + sizeof(ls::ScenePropObject) * kFloatingElement;
  const engine::Vec4 p = engine::load_vec4(base, kFloatingPosition);
  const engine::Mat4 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {p[0], p[1], p[2], 1}}};
  guest::Frame frame(ctx, base, 0x70);
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint32_t{0});
  guest::call_virtual(ctx, base, element, ls::kPropSetMatrix);
}

// Unpaused, the phase advances by the frame's step at its rate and loses one
// period once it reaches it (one period a frame at most).
void water_phase(PPCContext&, uint8_t* base, uint32_t) {
  if (load_u32(base, ls::kTimingPause) != 0) return;
  float phase = guest::fma(load_f32(base, ls::kTimingStep), load_f32(base, kWaterPhaseRate),
                           load_f32(base, kWaterPhase));
  const float over = phase - load_f32(base, kWaterPhasePeriod);
  if (over >= 0.0f) phase = over;
  guest::store_f32(base, kWaterPhase, phase);
}

using namespace ls::steps;
constexpr ls::SceneStep kSwingRigFrame[] = {
    named(follow_characters),
    named(floating_element),
    cycle_counter_unless(kWaterFrame, kWaterFrameCount, kWaterFrameHeld),
    named(water_phase),
};

constexpr ls::ValueRow kSwingRigNothing{ls::ValueKind::kNothing};

}  // namespace

// Scene clock (r3 is not read): unpaused, the clock advances by the frame's
// step; the keyframe player is kept running every frame.
PPC_FUNC_IMPL(__imp__sub_8261C380) { ls::scene_clock(ctx, base, kSwingRigClock); }

// Frame step of the scene (r3): the ripple texture and the floating element
// every frame; unpaused, the water surface's frame counter (on even scene
// frames) and its phase.
PPC_FUNC_IMPL(__imp__sub_8261C3C0) { ls::scene_steps(ctx, base, kSwingRigFrame); }

// A method of the class that does nothing.
PPC_FUNC_IMPL(__imp__sub_8261C76C) { ls::value_method(ctx, base, kSwingRigNothing); }
