// The water-slide location object's per-frame work: the update (camera
// effect, rider, draw state, splash emitter, texture cycle and the water
// surface's pass with its phase), the phase step of its draw parameter, the
// texture flipbook of its model, its flat scene quad and the water
// render-state hook.
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kWaterSlideEvent = 4;
constexpr uint32_t kSlideState = 0x8395794C;
constexpr uint32_t kSlideSubState = 0x83957950;
constexpr uint32_t kRiderAnimated = 0x83957D4D;
constexpr uint32_t kSlideRecord = 0x83957D80;
constexpr uint32_t kSceneSlot = 0x833B745F;
constexpr uint32_t kLocationCodes = 0x833B851C;
constexpr uint32_t kLocationObjects = 0x82B82CF8;
constexpr uint32_t kLocationCodeLimit = 44;
constexpr uint32_t kCameraEffectMode = 0x82BDCF74;
constexpr uint32_t kCameraEffect = 0x82538048;
constexpr uint32_t kCameraEffectSlot = 24;
constexpr uint32_t kPauseWord = 0x82E2DD3C;
constexpr uint32_t kRider = 0x82E3C100;
constexpr uint32_t kRiderAnimation = 0x825A57F8;
constexpr uint32_t kRiderPlacement = 0x826A9338;
constexpr uint32_t kRiderMatrix = 0x82E3C1A0;
constexpr uint32_t kDrawState = 0x83C4502C;
constexpr uint32_t kDrawStateSetup = 0x825A7298;
constexpr uint32_t kSplashEmitter = 0x825F83D0;
constexpr uint32_t kTextureCycle = 0x83985694;
constexpr uint32_t kTextureCycleLength = 40;
constexpr uint32_t kWaterSurface = 0x83C73630;
constexpr uint32_t kSurfacePass = 0x8262B080;
constexpr uint32_t kSurfaceStates = 0x8262AB40;
constexpr uint32_t kPhase = 0x839857D0;
constexpr uint32_t kPhaseCopy = 0x83C72C98;
constexpr uint32_t kPhaseStep = 0x82B7CCB4;
constexpr uint32_t kPhaseWrap = 0x82063DE0;

void call_r3(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

// The slide's camera effect: on in its running states (1 and 4 with sub-state
// 0, and 7) after the current location object's method 24, else off. True
// when method 24 ran.
bool slide_camera_effect(PPCContext& ctx, uint8_t* base) {
  const uint32_t state = load_u32(base, kSlideState);
  const uint32_t sub_state = load_u32(base, kSlideSubState);
  const bool on = ((state == 1 || state == 4) && sub_state == 0) || state == 7;
  if (on) {
    const uint32_t s = load_u8(base, kSceneSlot);
    const uint32_t c = load_u8(base, kLocationCodes + s);
    const uint32_t entry = c < kLocationCodeLimit ? s + 2 * c : s;
    const uint32_t location = load_u32(base, kLocationObjects + 4 * entry);
    ctx.r3 = location;
    guest::call_virtual(ctx, base, location, kCameraEffectSlot);
  }
  guest::store_u8(base, kCameraEffectMode, on ? 1 : 0);
  guest::call_indirect(ctx, base, kCameraEffect);
  return on;
}

// The rider's animation, or its placement on the slide copied into the
// placement matrix.
void slide_rider(PPCContext& ctx, uint8_t* base) {
  if (load_u8(base, kRiderAnimated) != 0) {
    call_r3(ctx, base, kRiderAnimation, kRider);
    return;
  }
  guest::Frame frame(ctx, base, 0x90);
  ctx.r4 = kSlideRecord;
  call_r3(ctx, base, kRiderPlacement, frame.local(0x50));
  guest::copy_guest(base, kRiderMatrix, guest::r32(ctx.r3), 64);
}

// The surface phase moves back by its step and wraps once below 0.
void advance_surface_phase(uint8_t* base) {
  float p = load_f32(base, kPhase) - load_f32(base, kPhaseStep);
  if (p < 0.0f) p += load_f32(base, kPhaseWrap);
  store_f32(base, kPhase, p);
  store_f32(base, kPhaseCopy, p);
}

// The two flipbooks of the model: a new frame's texture is bound only when
// the record advances; a record without frames shows frame 0.
constexpr TextureFrameAnimRow kWaterSlideFlipbook{.records = 0x82B7F0E4,
                                                  .count = 2,
                                                  .bind_on_advance_only = true,
                                                  .record_size = 28,
                                                  .no_frames_show_first = true};

void water_surface_states(PPCContext& ctx, uint8_t* base) {
  call_r3(ctx, base, kSurfaceStates, kWaterSurface);
}
constexpr RenderHookRow kWaterSurfaceHook{water_surface_states, kHookRenderStates};

constexpr uint32_t kSlotRegistryReset = 0x825C03E0;
constexpr uint32_t kSceneRegistry = 0x82E2DB50;
constexpr uint32_t kQuadVertices = 0x834BE1C0;
constexpr uint32_t kQuadTriangles = 0x834BE2A0;
constexpr uint32_t kQuadHeight = 0x82200960;

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Per-frame update: r3 = the object (only its draw parameter +76 is read).
// The event flag is read again after the location method, the rider's
// animation and the splash emitter, which may end the slide.
PPC_FUNC_IMPL(__imp__sub_825F4BD8) {
  const uint32_t object = guest::r32(ctx.r3);
  uint32_t active = load_u32(base, kEventActive);
  const auto slide_runs = [&] {
    return active != 0 && load_u32(base, kEventId) == kWaterSlideEvent;
  };
  if (slide_runs() && slide_camera_effect(ctx, base)) active = load_u32(base, kEventActive);
  if (slide_runs()) {
    const bool animated = load_u8(base, kRiderAnimated) != 0;
    slide_rider(ctx, base);
    if (animated) active = load_u32(base, kEventActive);
  }
  ctx.f1 = load_f32(base, object + 76);
  call_r3(ctx, base, kDrawStateSetup, kDrawState);
  if (slide_runs()) {
    guest::call_indirect(ctx, base, kSplashEmitter);
    active = load_u32(base, kEventActive);
  }
  if (load_u32(base, kPauseWord) != 0) return;
  store_u32(base, kTextureCycle, (load_u32(base, kTextureCycle) + 1) % kTextureCycleLength);
  if (slide_runs() && load_u32(base, kSlideState) != 1) {
    call_r3(ctx, base, kSurfacePass, kWaterSurface);
    advance_surface_phase(base);
  }
}

// Phase step: r3 = the object. The parameter alternates with the view mode;
// a view mode of 4 or more is left to the phase routine, which ignores it.
PPC_FUNC_IMPL(__imp__sub_825F4F60) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t mode = load_u32(base, 0x82E2DDD8);
  ctx.f1 = mode < 4 ? load_f32(base, (mode & 1) != 0 ? 0x823EBF30 : 0x82064320) : 0.0;
  ctx.r3 = object + 48;
  ctx.r4 = guest::sign_extend(-1);
  ctx.r5 = guest::sign_extend(-1);
  guest::call_indirect(ctx, base, 0x825AD290);
}

// Texture flipbook: r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825F8980) { texture_frame_anim(ctx, base, kWaterSlideFlipbook); }

// The flat scene quad: the slot registry reset, the unit quad at the height
// constant (corners (0,h,0), (0,h,1), (1,h,0), (1,h,1)) in two triangles,
// handed to the scene registry with its height.
PPC_FUNC_IMPL(__imp__sub_825F5228) {
  guest::call_indirect(ctx, base, kSlotRegistryReset);
  const float h = load_f32(base, kQuadHeight);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = kQuadVertices + 16 * i;
    store_f32(base, v, static_cast<float>(i >> 1));
    store_f32(base, v + 4, h);
    store_f32(base, v + 8, static_cast<float>(i & 1));
    guest::store_u8(base, v + 12, 1);
  }
  constexpr uint16_t kTriangles[2][3] = {{0, 1, 2}, {3, 2, 1}};
  for (uint32_t t = 0; t < 2; ++t) {
    const uint32_t tri = kQuadTriangles + 8 * t;
    for (uint32_t k = 0; k < 3; ++k) guest::store_u16(base, tri + 2 * k, kTriangles[t][k]);
    guest::store_u8(base, tri + 6, 3);
    guest::store_u8(base, tri + 7, 128);
  }
  ctx.r3 = kSceneRegistry;
  ctx.r4 = kQuadVertices;
  ctx.r5 = 3;
  ctx.r6 = kQuadTriangles;
  ctx.r7 = 1;
  guest::call_virtual(ctx, base, kSceneRegistry, 3);
  ctx.r3 = kSceneRegistry;
  ctx.f1 = h;
  guest::call_virtual(ctx, base, kSceneRegistry, 8);
}

// Water render-state hook: r3 = the hook, r4 = the render argument.
PPC_FUNC_IMPL(__imp__sub_825F58F0) { render_hook(ctx, base, kWaterSurfaceHook); }
