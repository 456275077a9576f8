// EffectSurfaceScene: the class with 30 props of its own and a surface
// effect (three off-screen textures disturbed by drops): its start-up, the
// effect clock and frame, a random drop each frame, the render hooks that
// draw the effect, and the draw with its two queued callbacks.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/scene_stages/scene_slots.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kSurfaceEffect = 0x83C63B00;
constexpr uint32_t kSurfaceProps = 0x82E38218;
constexpr uint32_t kSurfacePropCount = 30;
constexpr uint32_t kImageZero = 0x823E9434;  // A
constexpr uint32_t kImageUnit = 0x82063DE0;  // C
constexpr uint32_t kObjectResources = 40;

// ---- Start-up ----

constexpr uint32_t kEffectSetup = 0x82629760;  // r4 = the effect kind, r5 = 2
constexpr uint32_t kObjectEffectKind = 36;

void effect_setup(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = kSurfaceEffect;
  ctx.r4 = load_u32(base, object + kObjectEffectKind);
  ctx.r5 = 2;
  guest::call_indirect(ctx, base, kEffectSetup);
}

constexpr ls::SceneStep kSurfaceLoad[] = {
    ls::steps::load_props(kSurfaceProps, kSurfacePropCount),
    ls::steps::named(effect_setup),
};

// ---- Effect clock: the effect centre at (A, A) ----

constexpr ls::SceneClock kSurfaceClock{
    .entries = {},
    .effect_centre = true,
    .effect_record = kSurfaceEffect,
    .centre_x = kImageZero,
    .centre_z = kImageZero,
};

// ---- Random drop ----

constexpr uint32_t kRandomFloat = 0x8273F948;
constexpr uint32_t kQueueDrop = 0x8262AEB0;
constexpr uint32_t kDropHalf = 0x820BD90C;
constexpr uint32_t kDropSpan = 0x821E2778;
constexpr uint32_t kDropHeight = 0x821CE80C;
constexpr uint32_t kDropStrength = 0x821CE7D4;

float random_float(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, kRandomFloat);
  return static_cast<float>(ctx.f1);
}

// ---- Effect frame ----

constexpr uint32_t kEffectFrameIndex = 0x834BDC08;  // 0 to 19
constexpr uint32_t kEffectFrames = 20;
constexpr uint32_t kEffectTextureWord = 0x834BDC0C;
constexpr uint32_t kEffectTextureRing = 0x834BDC10;
constexpr uint32_t kEffectFrameCounter = 0x834BDC60;
constexpr uint32_t kEffectPhase = 0x83985234;
constexpr uint32_t kEffectPhaseStep = 0x83985238;
constexpr uint32_t kFlipbookFrame = 0x82E71D58;  // 0 to 14, -1 when finished
constexpr int32_t kFlipbookFrames = 15;
constexpr uint32_t kFlipbookTexture = 0x834419DC;
constexpr uint32_t kEffectFlags = 0x834A353C;
constexpr uint32_t kFlipbookRestart = 0x80;
constexpr uint32_t kParticleReset = 0x40;
constexpr uint32_t kParticleRecords = 0x83441A2C;
constexpr uint32_t kParticleRecordCount = 1024;
constexpr uint32_t kParticleRecordSize = 80;
constexpr uint32_t kEffectPass = 0x8262B080;
constexpr uint32_t kLightViewPass = 0x825E5F18;
constexpr uint32_t kSecondPass = 0x825E5120;
constexpr uint32_t kCameraPass = 0x825E5420;
constexpr uint32_t kRandomWord = 0x8273FA10;
constexpr uint32_t kParticleSetup = 0x82539858;
constexpr uint32_t kParticleRender = 0x8253A848;
constexpr uint32_t kEffectTextureRecord = 14;
constexpr uint32_t kFlipbookRecord = 18;

void call_with_object(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t object) {
  ctx.r3 = object;
  guest::call_indirect(ctx, base, target);
}

// ---- Render hook ----

constexpr uint32_t kEffectRender = 0x8262A0B0;
constexpr uint32_t kEffectRenderState = 0x8262AB40;
constexpr uint32_t kScreenTextureWord = 0x83985230;
constexpr uint32_t kEffectTextureArgumentRecord = 158;
constexpr uint32_t kHookFrame = 0x100;
constexpr uint32_t kParameterBlock = 0x60;  // 16-byte aligned, 132 bytes

engine::Vec4 splat3(const uint8_t* base, uint32_t address, float fourth) {
  const float v = load_f32(base, address);
  return {v, v, v, fourth};
}

void render_effect(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, kHookFrame);
  const uint32_t slot = guest::load_u8(base, velra::game::scene::kActiveSlotByte);
  const uint32_t scene = velra::game::scene::location_scene_object(
      base, static_cast<int32_t>(velra::game::scene::slot_location(base, slot)), slot);
  const float a = load_f32(base, kImageZero), c = load_f32(base, kImageUnit);
  const uint32_t p = frame.local(kParameterBlock);
  engine::store_vec4(base, p,
                     {load_f32(base, 0x82194838), load_f32(base, 0x821CE114),
                      load_f32(base, 0x821CE114), load_f32(base, 0x821CE47C)});
  engine::store_vec4(base, p + 16,
                     {load_f32(base, 0x821CE4B8), a, load_f32(base, kEffectPhase), a});
  engine::store_vec4(base, p + 32, {load_f32(base, 0x8228A5C0), load_f32(base, 0x82064468), a, a});
  engine::store_vec4(base, p + 48, velra::game::soft_body::normalized({c, c, c, a}));
  engine::store_vec4(base, p + 64, {c, c, c, a});
  engine::store_vec4(base, p + 80, splat3(base, 0x821CD7A4, a));
  engine::store_vec4(base, p + 96, splat3(base, 0x8228BBA8, a));
  engine::store_vec4(base, p + 112, splat3(base, 0x8228BBA8, a));
  store_u32(base, p + 128, load_u32(base, kScreenTextureWord));
  ctx.r3 = kSurfaceEffect;
  ctx.r4 = load_u32(base, kEffectTextureRing + 4 * load_u32(base, kEffectFrameIndex));
  ctx.r5 = ls::packed_resource_entry(base, load_u32(base, scene + kObjectResources),
                                     kEffectTextureArgumentRecord);
  ctx.r6 = p;
  ctx.r7 = 1;
  guest::call_indirect(ctx, base, kEffectRender);
}

void effect_render_state(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSurfaceEffect;
  guest::call_indirect(ctx, base, kEffectRenderState);
}

constexpr ls::RenderHookRow kSurfaceRenderHook{render_effect, ls::kHookRender};
constexpr ls::RenderHookRow kSurfaceRenderStateHook{effect_render_state, ls::kHookRenderStates};

}  // namespace

// Start-up: the 30 props of the class's own table, then the effect surface.
PPC_FUNC_IMPL(__imp__sub_825E45B8) { ls::scene_steps(ctx, base, kSurfaceLoad); }

// Effect clock: the surface effect's centre.
PPC_FUNC_IMPL(__imp__sub_825E4A28) { ls::scene_clock(ctx, base, kSurfaceClock); }

// One drop at a random point of the surface each frame (the surface takes
// at most four a frame).
PPC_FUNC_IMPL(__imp__sub_825E4A60) {
  const float a = random_float(ctx, base);
  const float b = random_float(ctx, base);
  const float half = load_f32(base, kDropHalf), span = load_f32(base, kDropSpan);
  const float x = (a - half) * span;
  const float z = (b - half) * span;
  engine::set_vreg(ctx, 1, {x, load_f32(base, kDropHeight), z, load_f32(base, kImageZero)});
  ctx.r3 = kSurfaceEffect;
  ctx.f1 = load_f32(base, kDropStrength);
  guest::call_indirect(ctx, base, kQueueDrop);
}

// Effect frame (r3 = the scene object): counters, the effect's own pass, the
// phase, the three off-screen passes, one random number drawn and dropped,
// the effect texture, the flip-book step and the particle render.
PPC_FUNC_IMPL(__imp__sub_825E4B18) {
  const uint32_t object = r32(ctx.r3);
  store_u32(base, kEffectFrameCounter, load_u32(base, kEffectFrameCounter) + 1);
  store_u32(base, kEffectFrameIndex, (load_u32(base, kEffectFrameIndex) + 1) % kEffectFrames);
  call_with_object(ctx, base, kEffectPass, kSurfaceEffect);
  float phase = load_f32(base, kEffectPhase) - load_f32(base, kEffectPhaseStep);
  if (phase < 0.0f) phase = phase + load_f32(base, kImageUnit);
  store_f32(base, kEffectPhase, phase);
  call_with_object(ctx, base, kLightViewPass, object);
  call_with_object(ctx, base, kSecondPass, object);
  call_with_object(ctx, base, kCameraPass, object);
  guest::call_indirect(ctx, base, kRandomWord);  // its value is not used

  const uint32_t resources = load_u32(base, object + kObjectResources);
  store_u32(base, kEffectTextureWord,
            ls::packed_resource_entry(base, resources, kEffectTextureRecord));
  const uint32_t flags = load_u32(base, kEffectFlags);
  int32_t frame = 0;
  if ((flags & kFlipbookRestart) == 0) frame = static_cast<int32_t>(load_u32(base, kFlipbookFrame));
  if (frame >= 0) {
    store_u32(base, kFlipbookTexture,
              ls::packed_resource_entry(base, resources, kFlipbookRecord + frame));
    const int32_t next = frame + 1 == kFlipbookFrames ? -1 : frame + 1;
    store_u32(base, kFlipbookFrame, static_cast<uint32_t>(next));
  }
  if ((flags & kParticleReset) != 0) {
    guest::call_indirect(ctx, base, kParticleSetup);
    for (uint32_t i = 0; i < kParticleRecordCount; ++i) {
      store_u32(base, kParticleRecords + kParticleRecordSize * i, 0);
    }
  }
  guest::call_indirect(ctx, base, kParticleRender);
}

// Render hook: the surface effect with this frame's textures and parameter
// block, then the next hook.
PPC_FUNC_IMPL(__imp__sub_825E5880) { ls::render_hook(ctx, base, kSurfaceRenderHook); }
// Render-state hook: the effect's render state, then the next hook.
PPC_FUNC_IMPL(__imp__sub_825E5C60) { ls::render_hook(ctx, base, kSurfaceRenderStateHook); }
