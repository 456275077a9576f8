// The poolside scene's offscreen effect: its twenty resources and shaders,
// and the render hook that fills its parameter block and renders it.
#include <cmath>

#include "core/engine/shader_state.h"
#include "ppc/guest.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/motion_prop_scenes/camera_target_scene.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;

// Creates the effect's resources, fills its parameter block and hands both to the draw routine,
// with the frame counter choosing which resource word is used. The counter and the phase are moved
// on by the scene's per-frame effect step; the code here just reads them. A separate method places
// one scene element from a driving record and forwards that record's request to the same effect
// record that the draw uses.
constexpr uint32_t kEffectRecord = 0x83C653D0;
constexpr uint32_t kFrameCounter = 0x8398523C;
constexpr uint32_t kResources = 0x834BDD68;
constexpr uint32_t kParameters = 0x83C64BC0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82064468;

void create_shaders(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kEffectRecord;
  ctx.f1 = ctx.f2 = load_f32(base, 0x823BD028);
  ctx.f3 = load_f32(base, 0x821E083C);
  ctx.f4 = load_f32(base, 0x8228AD4C);
  ctx.f5 = load_f32(base, 0x821CE7D4);
  guest::call_indirect(ctx, base, 0x826299E8);
}

constexpr FrameTexturesRow kEffectResources{kFrameCounter,  kResources, 0x82B7F608, 20,
                                            create_shaders, true};

void store_row(uint8_t* base, uint32_t offset, const float (&v)[4]) {
  for (uint32_t k = 0; k < 4; ++k) store_f32(base, kParameters + offset + 4 * k, v[k]);
}

void fill_parameters(uint8_t* base) {
  auto f = [base](uint32_t a) { return load_f32(base, a); };
  store_row(base, 0x00, {f(0x821CD814), f(0x821CE4D0), f(0x821CB0C0), f(0x821CE47C)});
  // The third value is the phase that effect_step winds down. It lands at kParameters + 0x18 =
  // 0x83C64BD8, the word effect_step also writes directly as kPhaseCopy.
  store_row(base, 0x10, {f(0x821CE4BC), f(kZero), f(0x83985488), f(kZero)});
  store_row(base, 0x20, {f(0x8228A5C0), f(kOne), f(kZero), f(kZero)});
  const float x = f(0x823EC780), y = f(0x823EC784), z = f(0x82200DFC), w = f(kZero);
  const float d = x * x + y * y + z * z;
  // Stays zero for a zero vector, so the row becomes zeros instead of the result of a division by
  // zero.
  float n = 0.0f;
  if (d != 0.0f) {
    // One Newton step sharpens the reciprocal square root: for d = 4, an estimate of 0.49 becomes
    // 0.49 + 0.49 * 0.0198 = 0.4997, closer to the exact 0.5.
    const float e = 1.0f / std::sqrt(d);
    n = e + e * (0.5f - 0.5f * d * e * e);
  }
  store_row(base, 0x30, {n * x, n * y, n * z, n * w});
  store_row(base, 0x40, {f(kOne), f(kOne), f(kOne), f(kZero)});
  // The rows end at 0x50, so 0x50 to 0x7F keep what they held.
  guest::store_u32(base, kParameters + 0x80, load_u32(base, 0x83985484));
}

void render_effect(PPCContext& ctx, uint8_t* base) {
  fill_parameters(base);
  ctx.r3 = kEffectRecord;
  // The counter is a word index: 3 reads kResources + 12. effect_step wraps it below 5.
  ctx.r4 = load_u32(base, kResources + 4 * load_u32(base, kFrameCounter));
  ctx.r5 = load_u32(base, 0x83985480);
  ctx.r6 = kParameters;
  guest::call_indirect(ctx, base, 0x8262A0B0);
  ctx.r3 = 0x83DC4EE8;
  ctx.r4 = 48;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, 0x8273C920);
}

constexpr RenderHookRow kEffectHook{render_effect, kHookRender};

constexpr uint32_t kDriver = 0x83CAF200;

// Element 3 placed by the driving record's angles and position; a pending
// request goes on to the effect record once.
void place_driven_element(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = guest::r32(ctx.r3);
  if (load_u32(base, 0x82E2DD3C) != 0 || load_u32(base, kDriver) == 0 ||
      load_u32(base, kDriver + 0x30) == 0)
    return;
  guest::Frame frame(ctx, base, 0xA0);
  const float p[3] = {load_f32(base, kDriver + 0x40), load_f32(base, kDriver + 0x44),
                      load_f32(base, kDriver + 0x48)};
  const engine::Mat4 m =
      rotation_then_translation(ctx, base, frame.local(0x60), load_f32(base, kDriver + 0x50),
                                load_f32(base, kDriver + 0x54), load_f32(base, kDriver + 0x58), p);
  engine::pass_matrix(ctx, base, m, 1);
  // 120 is 3 * 40, the fourth 40-byte element. The matrix has to be passed before this call.
  guest::call_virtual(ctx, base, load_u32(base, object + 4) + 120, 8);
  // Tested after the placement, so a request raised while the early return applies stays pending.
  // Clearing the word below is what stops it from being sent again on the next call.
  if (load_u32(base, kDriver + 0x68) == 0) return;
  ctx.r3 = kEffectRecord;
  for (uint32_t k = 0; k < 4; ++k)
    guest::v128_set_element(ctx.v[1], k, load_f32(base, kDriver + 0x40 + 4 * k));
  ctx.f1 = load_f32(base, kDriver + 0x6C);
  guest::call_indirect(ctx, base, 0x8262AEB0);
  guest::store_u32(base, kDriver + 0x68, 0);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825E8CD8) { frame_textures(ctx, base, kEffectResources); }
PPC_FUNC_IMPL(__imp__sub_825E86D8) { render_hook(ctx, base, kEffectHook); }
PPC_FUNC_IMPL(__imp__sub_825EB2F0) { place_driven_element(ctx, base); }
