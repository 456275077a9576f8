// CreatureLocation's per-frame methods: the update (instance feed, effect
// point, draw state, flipbooks, drifting parameters, the scene-111 model, the
// creatures, the texture cycle) and the phase step with the scene-217 model.
#include "core/engine/shader_state.h"
#include "scene/crowd_scenes/creature_location.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/scene_utilities.h"
#include "scene/scene_timeline/camera_math.h"
#include "velra_pch.h"

namespace velra::game::location_scenes::creature_location {

namespace {

using engine::Vec4;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kInstanceDeform = 0x824AF538;
constexpr uint32_t kInstanceUpload = 0x824AF888;
constexpr uint32_t kInstanceWarmUp = 0x824AF6F0;
constexpr uint32_t kEffectPoint = 0x82607D30;
constexpr uint32_t kEffectUpdate = 0x82626900;
constexpr uint32_t kFlipbookStep = 0x82608F88;
constexpr uint32_t kCreaturesFrame = 0x8260C218;
constexpr uint32_t kModelStep = 0x825A57F8;
constexpr uint32_t kScene217Test = 0x8260C4E0;
constexpr uint32_t kScene217Frame = 0x8260C7D8;
constexpr uint32_t kGlobalObject = 0x82E2DA60;
constexpr uint32_t kInstanceSetMark = 0x82E49820;
constexpr uint32_t kScene217Asset = 788;
constexpr uint32_t kWarmUpSteps = 50;

// Effect point inputs.
constexpr uint32_t kPointXA = 0x833B7698;
constexpr uint32_t kPointXB = 0x833B7A98;
constexpr uint32_t kPointZA = 0x834201E8;
constexpr uint32_t kPointZB = 0x833B7AA0;
constexpr uint32_t kPointScale = 0x820BD90C;
constexpr uint32_t kCameraPosition = 0x839BC290;
constexpr uint32_t kSecondTrackedPoint = 0x833B5F00;

void instance_call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t handle) {
  ctx.r3 = handle;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, target);
}

float distance(const uint8_t* base, uint32_t point, const Vec4& camera) {
  const Vec4 p = load_vector(base, point);
  return scene_timeline::lane_length3(
      {p[0] - camera[0], p[1] - camera[1], p[2] - camera[2], p[3] - camera[3]});
}

// Unpaused, each drifting parameter's phase wraps below 1 and its age grows;
// at the end of its lifetime it takes new random values. Then the model of
// scripted scene 111.
void drift_and_scene111(PPCContext& ctx, uint8_t* base, uint32_t) {
  drift_records(ctx, base, kDrifts, kDriftCount);
  if (scene_number_plays(base, 111)) {
    ctx.r3 = kScene111Model;
    guest::call_indirect(ctx, base, kModelStep);
  }
}

constexpr SceneStep kUpdateSteps[] = {
    steps::instance_feed(kSharedParameters, kInstanceParameters),
    steps::call(kEffectPoint),
    steps::draw_state(),
    steps::call(kFlipbookStep),
    steps::named(drift_and_scene111),
    steps::call(kCreaturesFrame),
    steps::cycle_counter(kTextureCycleStep, 10),
};

constexpr TextureFrameAnimRow kFlipbookRow{
    .records = kFlipbooks, .count = kFlipbookCount, .bind_on_advance_only = true};

constexpr ClockEntry kPhaseClock[] = {{.time = kCompositePhase, .gate = kCompositePhaseOn}};
constexpr SceneClock kPhaseClockRow{.entries = kPhaseClock};

// The point of the off-screen effect: the scaled sums of the inputs, during
// event 6 the tracked point nearer to the camera, during event 0 the origin.
void effect_point(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (scene_plays(base)) return;
  const float c = load_f32(base, kPointScale);
  float x = (load_f32(base, kPointXA) + load_f32(base, kPointXB)) * c;
  float z = (load_f32(base, kPointZA) + load_f32(base, kPointZB)) * c;
  if (load_u32(base, kEventActive) != 0) {
    const uint32_t id = load_u32(base, kEventId);
    if (id == 6) {
      const Vec4 camera = load_vector(base, kCameraPosition);
      const bool first =
          distance(base, kSecondTrackedPoint, camera) > distance(base, kTrackedPoint, camera);
      const uint32_t point = first ? kTrackedPoint : kSecondTrackedPoint;
      x = load_f32(base, point);
      z = load_f32(base, point + 8);
    } else if (id == 0) {
      x = z = load_f32(base, kZero);
    }
  }
  ctx.r3 = object + kObjectEffect;
  ctx.f1 = x;
  ctx.f2 = z;
  guest::call_indirect(ctx, base, kEffectUpdate);
}

// The scene-217 model's frame: its animation, its instance bound and placed,
// a warm-up of 50 steps once on frame 1, then its deformation and upload.
void scene217_frame(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kScene217Model;
  guest::call_indirect(ctx, base, kModelStep);
  int32_t handle = -1;
  if (!bind_scene217_instance(ctx, base, handle)) return;
  const uint32_t h = static_cast<uint32_t>(handle);
  if (guest::to_s32(load_f32(base, kSceneClock)) == 1 && load_u32(base, kScene217WarmedUp) == 0) {
    for (uint32_t k = 0; k < kWarmUpSteps; ++k) instance_call(ctx, base, kInstanceWarmUp, h);
    store_u32(base, kScene217WarmedUp, 1);
  }
  instance_call(ctx, base, kInstanceDeform, h);
  instance_call(ctx, base, kInstanceUpload, h);
  store_u32(base, kScene217Companion, load_u32(base, kScene217Companion) ^ 1u);
}

// The instance set marked, the global object's slot-6 step, the composite's
// phase by the frame delta, and the scene-217 model while that scene plays.
void phase_step(PPCContext& ctx, uint8_t* base) {
  store_u32(base, kInstanceSetMark, 1);
  guest::call_virtual(ctx, base, kGlobalObject, 6);
  scene_clock(ctx, base, kPhaseClockRow);
  ctx.r3 = 0;
  guest::call_indirect(ctx, base, kScene217Test);
  if (guest::r32(ctx.r3) != 0) {
    guest::call_indirect(ctx, base, kScene217Frame);
  } else {
    store_u32(base, kScene217WarmedUp, 0);
  }
}

}  // namespace

bool bind_scene217_instance(PPCContext& ctx, uint8_t* base, int32_t& handle) {
  return bind_scene_model_instance(
      ctx, base,
      {.model = kScene217Model, .asset = kScene217Asset, .companion = kScene217Companion}, handle);
}

}  // namespace velra::game::location_scenes::creature_location

using namespace velra::game::location_scenes;
using namespace velra::game::location_scenes::creature_location;

PPC_FUNC_IMPL(__imp__sub_82606C40) { scene_steps(ctx, base, kUpdateSteps); }
PPC_FUNC_IMPL(__imp__sub_82607D30) { effect_point(ctx, base, guest::r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_82608F88) { texture_frame_anim(ctx, base, kFlipbookRow); }
PPC_FUNC_IMPL(__imp__sub_82606B98) { phase_step(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_8260C7D8) { scene217_frame(ctx, base); }
