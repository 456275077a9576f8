// The jointed-rig scene's draw methods: the full and the reduced draw, the
// prop pass with its hook entries, the props' draw variants, the flipbook
// entries of its model, and the ground point its render target follows.
#include <cmath>

#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/variant_lookup.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

namespace {

using guest::call_indirect;
using guest::load_f32;
using guest::load_u32;
using guest::load_u8;

constexpr uint32_t kPropCount = 154;
constexpr uint32_t kHookEntries = 0x82E4DF30;  // 23 entries {prop, test, when set, when clear}
constexpr uint32_t kHookEntryCount = 23;
constexpr uint32_t kVariants = 0x82E4DCE0;  // 49 DrawVariantEntry rows
constexpr uint32_t kVariantCount = 49;

constexpr ls::TextureFrameAnimRow kJointedRigFlipbook{
    .records = 0x82B78B40, .count = 16, .bind_on_advance_only = true};
constexpr ls::VariantLookupRow kJointedRigVariants{.table = kVariants, .count = kVariantCount};

// The prop's special-draw hooks, which run before its exclusion test.
void prop_hooks(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t i) {
  ls::prop_callback_entries(ctx, base, object, i, kHookEntries, kHookEntryCount);
}

constexpr ls::PropDrawRow kJointedRigPropPass{
    .prop_count = kPropCount,
    .exclusions = 0x82B784B0,
    .exclusion_count = 55,
    .variants = kVariants,
    .variant_count = kVariantCount,
    .miss_resets = true,
    .draw_clears_r5 = true,
    .props_only = true,
    .before_prop = prop_hooks,
};

// Records the draws read.
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kLocalCode = 0x82E2DDD0;
constexpr uint32_t kSequenceState = 0x833B4C68;
constexpr uint32_t kSequenceNumber = 0x833B4C6E;
constexpr uint32_t kInstanceSet = 0x82E4E0A0;
constexpr uint32_t kTimedTrack = 0x82E4E0C0;
constexpr uint32_t kAnimationHolder = 0x83C87240;
constexpr uint32_t kMatrixEnables[] = {0x8398A530, 0x8398A528};
constexpr uint32_t kPlacedMatrix = 0x8398A4E0;
constexpr uint32_t kMatrixProps = 0x82B78FD4;  // three prop indices
constexpr uint32_t kRigSequences[] = {0x82B79160, 0x82B79164};
constexpr uint32_t kModelObjects = 0x82E4E2B0;  // nine 336-byte model objects
constexpr uint32_t kModelObjectSize = 336;

// Routines the draws call, by address so each may be another module's.
constexpr uint32_t kPropPass = 0x82613B88;
constexpr uint32_t kFadingProps = 0x82615088;
constexpr uint32_t kFixedProps = 0x82613E88;
constexpr uint32_t kSetEntriesDraw = 0x825A4798;
constexpr uint32_t kLocalSetEntriesDraw = 0x825A4818;
constexpr uint32_t kViewModeTransform = 0x825A75D0;
constexpr uint32_t kHolderDraw = 0x825BA400;
constexpr uint32_t kEmitterDrawCommand = 0x826238A0;
constexpr uint32_t kSceneActive = 0x82611FA0;
constexpr uint32_t kTrackDrawStep = 0x825AE108;
constexpr uint32_t kCompositeCommand = 0x82615350;
constexpr uint32_t kScreenCommand = 0x82614710;
constexpr uint32_t kLocalCompositeCommand = 0x82615438;
constexpr uint32_t kReducedScreenCommand = 0x826147E8;
constexpr uint32_t kMatrixCommand = 0x825B4B50;
constexpr uint32_t kModelDraw = 0x825B3F78;
constexpr uint32_t kRigModelShown = 0x82618918;
constexpr uint32_t kModelObjectDraw = 0x825A6F18;
constexpr uint32_t kRigDraw = 0x8261BAB0;
constexpr uint32_t kPlacedShown = 0x8261BB20;
constexpr uint32_t kPlacedDraw = 0x8261BF80;

// Model objects drawn while a sequence runs, in test order.
struct SequenceModel {
  uint16_t sequence;
  uint32_t model;
};
constexpr SequenceModel kSequenceModels[] = {{39, 1},  {226, 2}, {230, 3}, {230, 4}, {108, 5},
                                             {121, 5}, {121, 6}, {209, 7}, {252, 8}};

void call_with(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t r3) {
  ctx.r3 = r3;
  call_indirect(ctx, base, routine);
}

void draw_model_object(PPCContext& ctx, uint8_t* base, uint32_t k) {
  ctx.r4 = 0;
  call_with(ctx, base, kModelObjectDraw, kModelObjects + kModelObjectSize * k);
}

bool sequence_runs(const uint8_t* base) { return load_u8(base, kSequenceState) == 1; }

// The instance set's entries, those of the local location where the reduced
// draw shows it; nothing in view mode 3.
void instance_set(PPCContext& ctx, uint8_t* base, bool local) {
  if (load_u32(base, kViewMode) == 3) return;
  call_with(ctx, base, local ? kLocalSetEntriesDraw : kSetEntriesDraw, kInstanceSet);
}

void scene_track_step(PPCContext& ctx, uint8_t* base) {
  call_indirect(ctx, base, kSceneActive);
  if (guest::r32(ctx.r3) == 0) call_with(ctx, base, kTrackDrawStep, kTimedTrack);
}

// The props placed at the shared matrix, while both its words enable it.
void matrix_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  for (const uint32_t word : kMatrixEnables) {
    if (load_u32(base, word) == 0) return;
  }
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t matrix = frame.local(0x50);
  const uint32_t list = frame.local(0x90);
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t prop = ls::scene_prop(base, object, load_u32(base, kMatrixProps + 4 * k));
    guest::copy_guest(base, matrix, kPlacedMatrix, 64);
    guest::store_u32(base, list, 0);
    guest::store_u32(base, list + 4, 0);
    ctx.r4 = list;
    ctx.r5 = matrix;
    call_with(ctx, base, kMatrixCommand, prop);
    ctx.r4 = list;
    call_with(ctx, base, kModelDraw, prop);
  }
}

void full_draw_steps(PPCContext& ctx, uint8_t* base, uint32_t object) {
  call_with(ctx, base, kPropPass, object);
  call_with(ctx, base, kFadingProps, object);
  instance_set(ctx, base, false);
  call_with(ctx, base, kFixedProps, object);
  call_with(ctx, base, kViewModeTransform, ls::kViewModeDrawState);
  ctx.r4 = 0;
  ctx.r5 = 0;
  call_with(ctx, base, kHolderDraw, kAnimationHolder);
  call_with(ctx, base, kEmitterDrawCommand, object);
  scene_track_step(ctx, base);
  call_with(ctx, base, kCompositeCommand, object);
  call_with(ctx, base, kScreenCommand, object);
  matrix_props(ctx, base, object);
  call_indirect(ctx, base, kRigModelShown);
  if (guest::r32(ctx.r3) != 0) draw_model_object(ctx, base, 0);
  for (const SequenceModel& m : kSequenceModels) {
    if (sequence_runs(base) && guest::load_u16(base, kSequenceNumber) == m.sequence)
      draw_model_object(ctx, base, m.model);
  }
  if (sequence_runs(base)) {
    const uint32_t sequence = guest::load_u16(base, kSequenceNumber);
    if (sequence == load_u32(base, kRigSequences[0]) ||
        sequence == load_u32(base, kRigSequences[1]))
      call_with(ctx, base, kRigDraw, 0);
  }
  call_indirect(ctx, base, kPlacedShown);
  if (guest::r32(ctx.r3) != 0) call_with(ctx, base, kPlacedDraw, 0);
}

void reduced_draw_steps(PPCContext& ctx, uint8_t* base, uint32_t object) {
  call_with(ctx, base, kPropPass, object);
  call_with(ctx, base, kFadingProps, object);
  instance_set(ctx, base, load_u32(base, object + 32) == load_u32(base, kLocalCode));
  call_with(ctx, base, kFixedProps, object);
  scene_track_step(ctx, base);
  call_with(ctx, base, kLocalCompositeCommand, object);
  call_with(ctx, base, kReducedScreenCommand, object);
}

// Both draws open with the scene object's own prop-draw method; the props
// themselves are the prop pass's.
constexpr ls::PropDrawRow kJointedRigFullDraw{
    .prop_count = 0, .after_props = full_draw_steps, .view_mode_transform = false};
constexpr ls::PropDrawRow kJointedRigReducedDraw{
    .prop_count = 0, .after_props = reduced_draw_steps, .view_mode_transform = false};

// Ground point of the render target.
constexpr uint32_t kGameMode = 0x833B851B;
constexpr uint32_t kGroundScale = 0x820BD90C;
constexpr uint32_t kScenePoint30 = 0x833B7698;
constexpr uint32_t kScenePoint94 = 0x833B7A98;
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kNearCandidates[] = {0x833B5700, 0x833B5F00};  // A, then B
constexpr uint32_t kCameraReference = 0x839BC290;
constexpr uint32_t kRenderTargetPlace = 0x82626900;
constexpr uint32_t kRenderTargetOffset = 80;

// The distance to the camera reference as the guest computes it: one Newton
// step on the reciprocal square root, 0 at the reference itself.
float reference_distance(const uint8_t* base, uint32_t point) {
  float d2 = 0.0f;
  for (uint32_t k = 0; k < 3; ++k) {
    const float d = load_f32(base, point + 4 * k) - load_f32(base, kCameraReference + 4 * k);
    d2 = d2 + d * d;
  }
  if (d2 == 0.0f) return 0.0f;
  const float r0 = 1.0f / std::sqrt(d2);
  const float r1 = r0 - (r0 * r0 * 0.5f * d2 - 0.5f) * r0;
  return d2 * r1;
}

}  // namespace

// Full draw (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_82612BD0) { ls::prop_draw(ctx, base, kJointedRigFullDraw); }

// Reduced draw (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_82612F80) { ls::prop_draw(ctx, base, kJointedRigReducedDraw); }

// Prop pass (r3 = the scene object): every prop's hooks, then its draw
// unless the exclusion list names it.
PPC_FUNC_IMPL(__imp__sub_82613B88) { ls::prop_draw(ctx, base, kJointedRigPropPass); }

// A prop's draw variant and word from the scene's table (r3 = the prop).
PPC_FUNC_IMPL(__imp__sub_82613628) { ls::variant_lookup(ctx, base, kJointedRigVariants); }

// The flipbook entries of the scene's model (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_82614EA0) { ls::texture_frame_anim(ctx, base, kJointedRigFlipbook); }

// Places the scene's render target (r3 = the scene object) on the ground
// point: the scaled sum of scene points 30 and 94, or during event 6 the
// nearer of two placed points to the camera reference (the second on a tie).
// Nothing while a sequence runs or in game mode 2.
PPC_FUNC_IMPL(__imp__sub_82621080) {
  const uint32_t object = guest::r32(ctx.r3);
  if (load_u8(base, kSequenceState) == 1 || load_u8(base, kGameMode) == 2) return;
  const float scale = load_f32(base, kGroundScale);
  float x = scale * (load_f32(base, kScenePoint30) + load_f32(base, kScenePoint94));
  float z = scale * (load_f32(base, kScenePoint30 + 8) + load_f32(base, kScenePoint94 + 8));
  if (load_u32(base, kEventActive) != 0 && load_u32(base, kEventId) == 6) {
    const uint32_t a = kNearCandidates[0], b = kNearCandidates[1];
    const uint32_t nearer = reference_distance(base, b) > reference_distance(base, a) ? a : b;
    x = load_f32(base, nearer);
    z = load_f32(base, nearer + 8);
  }
  ctx.r3 = object + kRenderTargetOffset;
  ctx.f1 = x;
  ctx.f2 = z;
  call_indirect(ctx, base, kRenderTargetPlace);
}
