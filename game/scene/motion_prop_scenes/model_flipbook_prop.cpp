// The camera-target scene's flip-book prop: one moving prop that starts one
// of its motion clips at random whenever the running one has finished, and
// steps through a table of 51 props, one shown per frame at the prop's
// moving place.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/motion_prop_scenes/camera_target_scene.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_u32;

constexpr uint32_t O = kModelFlipbookProp;
constexpr uint32_t kPropClass = 0x823C05E0;
constexpr uint32_t kEmbeddedClass = 0x823C0544;
constexpr uint32_t kBaseConstructor = 0x825D9AD8;
constexpr uint32_t kClips = 0x82B81160;
constexpr uint32_t kClipParameters = 0x82B81168;
constexpr uint32_t kFrameTable = 0x82B81170;
constexpr uint32_t kFrames = 51;
constexpr uint32_t kTickWrap = 65535;
constexpr uint32_t kMotionFinished = 5;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kRandomWord = 0x8273FA10;  // the shared generator's raw draw

// Fields past the moving-prop base.
constexpr uint32_t kEmbedded = 0x70;
constexpr uint32_t kClipTable = 0xC0;
constexpr uint32_t kParameterTable = 0xC4;
constexpr uint32_t kClipCount = 0xC8;
constexpr uint32_t kClipChosen = 0xCC;
constexpr uint32_t kFrameTableWord = 0xD0;
constexpr uint32_t kFrameCount = 0xD4;
constexpr uint32_t kFrame = 0xD8;
constexpr uint32_t kTicksPerFrame = 0xDC;
constexpr uint32_t kStartFloat = 0xE0;
constexpr uint32_t kTicks = 0xE4;

// Slots of the prop's class.
constexpr uint32_t kStartPose = 0;
constexpr uint32_t kProgress = 4;
constexpr uint32_t kPosition = 9;
constexpr uint32_t kAngles = 10;
constexpr uint32_t kStartClip = 12;
constexpr uint32_t kAttach = 14;
constexpr uint32_t kState = 17;
constexpr uint32_t kAdvance = 19;
constexpr uint32_t kBlend = 20;
constexpr uint32_t kSettle = 23;
constexpr uint32_t kPublish = 24;

void start_clip(PPCContext& ctx, uint8_t* base, uint32_t k) {
  ctx.r4 = load_u32(base, load_u32(base, O + kClipTable) + 4 * k);
  ctx.r5 = load_u32(base, load_u32(base, O + kParameterTable) + 4 * k);
  guest::call_virtual(ctx, base, O, kStartClip);
}

// A slot that writes a four-float vector: r3 = where, r4 = the prop.
void vector_slot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t out) {
  ctx.r3 = out;
  ctx.r4 = O;
  guest::call_table_slot(ctx, base, load_u32(base, O), slot);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;
namespace engine = velra::game::engine;

// Constructor of the prop (works on its one static object).
PPC_FUNC_IMPL(__imp__sub_825DD098) {
  ctx.r3 = O;
  guest::call_indirect(ctx, base, kBaseConstructor);
  store_u32(base, O + kStartFloat, load_u32(base, 0x821CE7D4));
  store_u32(base, O, kPropClass);
  store_u32(base, O + kEmbedded + 4, 2);
  store_u32(base, O + kEmbedded, kEmbeddedClass);
  store_u32(base, O + kClipTable, kClips);
  store_u32(base, O + kParameterTable, kClipParameters);
  store_u32(base, O + kClipCount, 2);
  store_u32(base, O + kFrameTableWord, kFrameTable);
  store_u32(base, O + kFrameCount, kFrames);
  store_u32(base, O + kTicksPerFrame, 1);
  store_u32(base, O + kFrame, 0);
  guest::fill_guest(base, O + 0x80, 0, 64);
}

// Reset: a random clip of the prop's list, started from its start pose.
PPC_FUNC_IMPL(__imp__sub_825DD588) {
  guest::call_indirect(ctx, base, kRandomWord);
  const uint32_t k = checked_remainder(ctx, guest::r32(ctx.r3), load_u32(base, O + kClipCount));
  store_u32(base, O + kClipChosen, k);
  ctx.r4 = O + kEmbedded;
  guest::call_virtual(ctx, base, O, kAttach);
  start_clip(ctx, base, load_u32(base, O + kClipChosen));
  ctx.f1 = load_f32(base, O + kStartFloat);
  guest::call_virtual(ctx, base, O, kStartPose);
  ctx.r4 = 6;
  ctx.f1 = load_f32(base, 0x82064494);
  guest::call_virtual(ctx, base, O, kBlend);
  guest::call_virtual(ctx, base, O, kSettle);
  guest::call_virtual(ctx, base, O, kPublish);
}

// Frame update (r3 = the prop; its f1 is not used): the motion advances, the
// flip-book frame steps every ticks-per-frame ticks (0 counts as 1), and a
// finished motion whose progress is not above the threshold starts a random
// clip.
PPC_FUNC_IMPL(__imp__sub_825DD678) {
  ctx.f1 = load_f32(base, kOne);
  guest::call_virtual(ctx, base, O, kAdvance);
  const uint32_t ticks = (load_u32(base, O + kTicks) + 1) % kTickWrap;
  store_u32(base, O + kTicks, ticks);
  const uint32_t per_frame = std::max<uint32_t>(load_u32(base, O + kTicksPerFrame), 1);
  if (ticks % per_frame == 0) {
    store_u32(
        base, O + kFrame,
        checked_remainder(ctx, load_u32(base, O + kFrame) + 1, load_u32(base, O + kFrameCount)));
  }
  guest::call_virtual(ctx, base, O, kState);
  if (guest::r32(ctx.r3) != kMotionFinished) return;
  guest::call_virtual(ctx, base, O, kProgress);
  if (static_cast<float>(ctx.f1) > load_f32(base, 0x821CB0B8)) return;
  guest::call_indirect(ctx, base, kRandomWord);
  const uint32_t k = checked_remainder(ctx, guest::r32(ctx.r3), load_u32(base, O + kClipCount));
  store_u32(base, O + kClipChosen, k);
  start_clip(ctx, base, k);
}

// World matrix (r3 = the output): RotX(-ax) x RotY(ay) x RotZ(az) x T(p) of
// the prop's angles and position; r3 is returned.
PPC_FUNC_IMPL(__imp__sub_825DD160) {
  const uint32_t out = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t p = frame.local(0x50), a = frame.local(0x60), m = frame.local(0x70);
  vector_slot(ctx, base, kPosition, p);
  vector_slot(ctx, base, kAngles, a);
  const float position[3] = {load_f32(base, p), load_f32(base, p + 4), load_f32(base, p + 8)};
  const engine::Mat4 r = rotation_then_translation(
      ctx, base, m, -load_f32(base, a), load_f32(base, a + 4), load_f32(base, a + 8), position);
  engine::store_mat4(base, out, r);
  ctx.r3 = out;
}
