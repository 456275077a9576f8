// The camera-target scene's off-screen camera pass: once a frame the scene
// is drawn again, seen through camera track 6 of the scene-timeline player,
// into a 960 x 528 target of its own and resolved into the scene's render
// texture. Everything of the main view it changes (targets, viewport, clear
// record, published camera) is given back before it returns.
#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/filter_passes.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/motion_prop_scenes/camera_target_scene.h"
#include "scene/scene_stages/track_camera.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

namespace fx = effect_passes;
using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kColour = 0x83985190;
// Address of the depth surface. It has no created flag of its own: it is made together with the
// colour surface, when the word at kColour is still 0.
constexpr uint32_t kDepth = 0x83985194;
// Six words of guest memory that hold the main view's viewport during the pass. There is one such
// copy, so the pass cannot be nested inside itself.
constexpr uint32_t kSavedViewport = 0x834BDA80;
constexpr uint32_t kViewport = engine::kRenderContext + 16;  // six words
constexpr uint32_t kMainTarget = engine::kRenderContext + 0x500;
constexpr uint32_t kAlternateColour = 0x8398A404;
constexpr uint32_t kAlternateInUse = 0x8398A408;
constexpr uint32_t kCameraSlot = 0x839BC4B8;
constexpr uint32_t kCameraDriven = 0x82E2DD24;
constexpr uint32_t kPassObjects = 0x82B8123C;
constexpr uint32_t kPassObjectCount = 5;
constexpr uint32_t kPassTrack = 6;
constexpr uint32_t kTrackCount = 8;
constexpr uint32_t kWidth = 960, kHeight = 528;
constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kDepthFormat = 0x2D200196;
// 960 x 528 covers 12 x 33 = 396 tiles of 80 x 16, so depth starts right behind a colour surface
// placed at 0. A change of width or height has to change this too.
constexpr uint32_t kDepthEdram = 396;
constexpr uint32_t kClearAll = 31;
constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
constexpr uint32_t kPassLocals = filter_passes::kPassLocals;
constexpr uint32_t kEmitterDraw = 0x826291D8;  // the emitter's particle draw

uint32_t device(uint8_t* base) {
  return engine::render_context(base, engine::kRenderContext).device;
}

void bind(PPCContext& ctx, uint8_t* base, uint32_t colour, uint32_t depth) {
  filter_passes::set_render_target(ctx, base, 0, colour);
  filter_passes::set_depth_surface(ctx, base, depth);
}

void apply_viewport(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = device(base);
  ctx.r4 = kViewport;
  sub_82703060(ctx, base);
}

void draw_prop(PPCContext& ctx, uint8_t* base, uint32_t prop) {
  ctx.r3 = prop;
  ctx.r5 = 0;
  ctx.f1 = guest::load_f32(base, kK1);
  sub_825B4458(ctx, base);
}

// Both fields stay on the prop object after the draw, so a caller that needs another variant
// afterwards must set it again.
void set_draw(uint8_t* base, uint32_t prop, uint16_t variant) {
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_variant = variant;
  p.draw_word = 0;
}

// The flip-book prop's current frame names the prop drawn at its place.
void draw_flipbook_frame(PPCContext& ctx, uint8_t* base, uint32_t object,
                         const guest::Frame& frame) {
  const uint32_t table = load_u32(base, kModelFlipbookProp + 0xD0);
  // Two lookups: the word at +0xD8 picks a table entry, and that entry is the prop's index in the
  // scene. With 3 at +0xD8, j is the word at table + 12.
  const uint32_t j = load_u32(base, table + 4 * load_u32(base, kModelFlipbookProp + 0xD8));
  // The 64-byte matrix fills the scratch area exactly up to the pass's rectangle at +0x40; the
  // clear colour at +0x50 is still needed for the resolve.
  const uint32_t m = frame.local(kPassLocals);
  ctx.r3 = m;
  guest::call_indirect(ctx, base, kModelFlipbookPropMatrix);
  const uint32_t prop = scene_prop(base, object, j);
  engine::pass_matrix(ctx, base, engine::load_mat4(base, m), 1);
  // The matrix goes by value, which leaves the instance number, 0, to be passed in the stack slot.
  store_u32(base, frame.local(100), 0);
  guest::call_virtual(ctx, base, prop, kPropSetMatrix);
  set_draw(base, prop, 2);
  draw_prop(ctx, base, prop);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;
namespace scn = velra::game::scene;
namespace engine = velra::game::engine;
namespace filter_passes = velra::game::filter_passes;
namespace fx = velra::game::effect_passes;

PPC_FUNC_IMPL(__imp__sub_825DE218) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x140);
  const uint32_t rect = frame.local(kPassLocals + 0x40);
  const uint32_t colour = frame.local(kPassLocals + 0x50);

  if (load_u32(base, kColour) == 0) {
    filter_passes::create_surface(ctx, base, frame, kWidth, kHeight, kColourFormat, kColour, 0);
    filter_passes::create_surface(ctx, base, frame, kWidth, kHeight, kDepthFormat, kDepth,
                                  kDepthEdram, kDepthEdram);
  }
  // Must run before the viewport words are overwritten below, since the restore at the end copies
  // them back from here.
  guest::copy_guest(base, kSavedViewport, kViewport, 24);
  const uint32_t saved_slot = load_u32(base, kCameraSlot);
  bind(ctx, base, load_u32(base, kColour), load_u32(base, kDepth));
  // The first four entries are integers, the last two are floats loaded as raw words so that their
  // bits reach the viewport unchanged.
  const uint32_t viewport[6] = {0, 0, kWidth, kHeight, load_u32(base, kK0), load_u32(base, kK1)};
  for (uint32_t i = 0; i < 6; ++i) store_u32(base, kViewport + 4 * i, viewport[i]);
  apply_viewport(ctx, base);
  {
    // The block limits the lifetime of the saved record to the clear, the one step that needs the
    // changed clear colour.
    const fx::SavedClearRecord saved(base);
    engine::render_context(base, engine::kRenderContext).clear_colour = 0;
    engine::packed_colour_to_floats(base, 0, colour);
    fx::clear_own_rectangle(ctx, base, device(base), rect, kWidth, kHeight, kClearAll, colour);
  }

  // Without the scene player the pass keeps the camera already published. With it, the slot word
  // moves to track 6 only if that track is active, while the publish call runs either way.
  if (load_u32(base, kCameraDriven) != 0) {
    if (scn::track_active(base, kPassTrack)) store_u32(base, kCameraSlot, kPassTrack);
    scn::publish_track_camera(ctx, base, kPassTrack);
  }

  for (uint32_t k = 0; k < kPassObjectCount; ++k) {
    const uint32_t prop = scene_prop(base, object, load_u32(base, kPassObjects + 4 * k));
    set_draw(base, prop, 2);
    draw_prop(ctx, base, prop);
    // Puts the variant back to 1, because the prop object outlives this pass and would otherwise
    // keep 2.
    set_draw(base, prop, 1);
  }
  draw_flipbook_frame(ctx, base, object, frame);
  ctx.r3 = kCameraTargetEmitter;
  ctx.r4 = object;
  guest::call_indirect(ctx, base, kEmitterDraw);

  const uint32_t texture = load_u32(base, kCameraTargetTexture);
  // Has to happen while the pass's own target is still bound. With no texture the resolve is
  // skipped, but the restore below still runs.
  if (texture != 0) fx::resolve_with_clear_values_at(ctx, base, frame, colour, 0, texture);

  // The main view's targets are not saved beforehand; they are looked up again from the current
  // state. The alternate colour target is bound with no depth surface.
  if (load_u32(base, kAlternateInUse) == 0) {
    const uint32_t main = load_u32(base, kMainTarget);
    bind(ctx, base, load_u32(base, main + 0x100), load_u32(base, main + 0x118));
  } else {
    bind(ctx, base, load_u32(base, kAlternateColour), 0);
  }
  guest::copy_guest(base, kViewport, kSavedViewport, 24);
  apply_viewport(ctx, base);

  if (load_u32(base, kCameraDriven) != 0) {
    // The range test comes first so that track_active is asked only about slots 0 to 7.
    if (saved_slot < kTrackCount && scn::track_active(base, saved_slot)) {
      store_u32(base, kCameraSlot, saved_slot);
    }
    scn::publish_track_camera(ctx, base, saved_slot);
  }
}
