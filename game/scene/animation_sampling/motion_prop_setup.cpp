// Set-up, rebinding and draw of motion props (records in motion_props.h). A
// prop set up from an asset keeps that asset and is rebound by every update;
// a prop set up from an owner object, or the global prop rebound to one,
// keeps the owner's model.
#include <cstddef>

#include "core/engine/shader_state.h"
#include "scene/animation_sampling/motion_props.h"
#include "velra_pch.h"

namespace velra::game::motion_props {

namespace {

using guest::r32;

constexpr uint32_t kGlobalProp = 0x82E49BA0;
constexpr uint32_t kDrawFlags = 0x8398509C;
constexpr uint32_t kDrawModeOneBits = 0x0A;
constexpr uint32_t kChainNodeTag = 0x823BECC8;
constexpr uint32_t kChainNodeSize = 8;

// The base matrix passed by value in argument doublewords 4 to 11 (call
// slots 3 to 10), copied in order.
void store_base_matrix(const PPCContext& ctx, const uint8_t* base, MotionProp& p) {
  const engine::Mat4 m = engine::matrix_argument(ctx, base, 3);
  for (int k = 0; k < 16; ++k) p.base_matrix[k] = m.m[k / 4][k % 4];
}

void clear_height_and_toggles(uint8_t* base, uint32_t prop) {
  MotionProp& p = prop_at(base, prop);
  p.stored_height = guest::load_f32(base, kZero);
  p.toggle_frames = 0;
  p.toggle_count = 0;
}

uint32_t owner_model(PPCContext& ctx, uint8_t* base, uint32_t owner) {
  guest::call_virtual(ctx, base, owner, kSlotOwnerModel);
  return r32(ctx.r3);
}

}  // namespace

void bind_to_owner(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t owner,
                   uint32_t camera_record) {
  ctx.r4 = owner_model(ctx, base, owner);
  guest::call_virtual(ctx, base, prop, kSlotBindModel);
  finish_binding(ctx, base, prop, guest::load_u32(base, owner + 20), camera_record);
}

void draw_prop(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t mode,
               PPCFunc* scratch_allocator) {
  guest::call_virtual(ctx, base, prop, kSlotModelReady);
  if (r32(ctx.r3) == 0) return;
  const uint32_t preset = camera_preset(ctx, base, prop_at(base, prop).camera_kind);
  prop_at(base, prop).camera_record = preset_or_location(ctx, base, preset);

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t block = frame.local(0x50);
  guest::store_u32(base, block, 0);
  guest::store_u32(base, block + 4, 0);
  switch (mode) {
    case 0:
      prop_at(base, prop).draw_state = 1;
      prop_at(base, prop).draw_word = 0;
      break;
    case 1:
      guest::store_u32(base, kDrawFlags, guest::load_u32(base, kDrawFlags) | kDrawModeOneBits);
      prop_at(base, prop).draw_state = 2;
      prop_at(base, prop).draw_word = 0;
      break;
    case 2:
      prop_at(base, prop).draw_state = 2;
      prop_at(base, prop).draw_word = 0;
      break;
    case 3: {
      prop_at(base, prop).draw_state = 2;
      prop_at(base, prop).draw_word = 0;
      ctx.r3 = kChainNodeSize;
      scratch_allocator(ctx, base);
      const uint32_t node = r32(ctx.r3);
      if (node != 0) {
        guest::store_u32(base, node, kChainNodeTag);
        guest::store_u32(base, node + 4, 0);
        guest::store_u32(base, block, node);
        guest::store_u32(base, block + 4, node);
      }
      break;
    }
    default: break;
  }

  ctx.r3 = prop;
  ctx.r4 = block;
  ctx.r5 = prop + offsetof(MotionProp, world_matrix);
  sub_825B4B50(ctx, base);
  ctx.r3 = prop;
  ctx.r4 = block;
  sub_825B3F78(ctx, base);

  if (mode == 1) {
    guest::store_u32(base, kDrawFlags, guest::load_u32(base, kDrawFlags) & ~kDrawModeOneBits);
  }
  if (mode >= 1 && mode <= 3) {
    prop_at(base, prop).draw_state = 0;
    prop_at(base, prop).draw_word = 0;
  }
}

}  // namespace velra::game::motion_props

using namespace velra::game::motion_props;

// Set-up of the motion prop r3 from asset r4 (low 16 bits the id): base matrix
// in argument doublewords 4 to 11, then the words `character`, `part` and
// `asset_model_index`. The prop stands attached with camera kind 0; its model
// is bound to the asset's buffer and, once ready, takes the binding tail.
PPC_FUNC_IMPL(__imp__sub_825A5678) {
  const uint32_t prop = guest::r32(ctx.r3);
  const int32_t asset = static_cast<int32_t>(guest::r32(ctx.r4));
  {
    MotionProp& p = prop_at(base, prop);
    store_base_matrix(ctx, base, p);
    p.character = velra::game::engine::word_after_matrix(ctx, base, 3, 11);
    p.asset = asset;
    p.part = velra::game::engine::word_after_matrix(ctx, base, 3, 12);
    p.free_standing = 0;
    p.camera_kind = 0;
    p.asset_model_index = velra::game::engine::word_after_matrix(ctx, base, 3, 13);
  }
  const uint32_t preset = camera_preset(ctx, base, 0);
  ctx.r4 = asset_buffer(ctx, base, asset);
  guest::call_virtual(ctx, base, prop, kSlotBindModel);
  guest::call_virtual(ctx, base, prop, kSlotModelReady);
  if (guest::r32(ctx.r3) != 0) {
    guest::call_virtual(ctx, base, prop, kSlotAfterBind);
    finish_binding(ctx, base, prop, prop_at(base, prop).asset_model_index, preset);
  }
  clear_height_and_toggles(base, prop);
}

// Set-up of the motion prop r3 from the owner object r4, which already has a
// model: r5 = `free_standing`, base matrix in argument doublewords 4 to 11,
// `part` and `camera_kind` in argument words 13 and 14. The prop belongs to
// character 0 and to no asset.
PPC_FUNC_IMPL(__imp__sub_825A5530) {
  const uint32_t prop = guest::r32(ctx.r3), owner = guest::r32(ctx.r4);
  {
    MotionProp& p = prop_at(base, prop);
    p.character = 0;
    store_base_matrix(ctx, base, p);
    p.free_standing = guest::r32(ctx.r5);
    p.asset_model_index = 0;
    p.part = velra::game::engine::word_after_matrix(ctx, base, 3, 12);
    p.asset = -1;
    p.camera_kind = velra::game::engine::word_after_matrix(ctx, base, 3, 13);
  }
  const uint32_t preset = camera_preset(ctx, base, prop_at(base, prop).camera_kind);
  bind_to_owner(ctx, base, prop, owner, preset);
  clear_height_and_toggles(base, prop);
}

// Rebinds the global motion prop (0x82E49BA0) to the model of the owner
// object r4; nothing when r4 is 0. The prop no longer follows an asset.
PPC_FUNC_IMPL(__imp__sub_825A70C8) {
  const uint32_t owner = guest::r32(ctx.r4);
  if (owner == 0) return;
  prop_at(base, kGlobalProp).asset = -1;
  ctx.r4 = owner_model(ctx, base, owner);
  guest::call_virtual(ctx, base, kGlobalProp, kSlotBindModel);
  ctx.r3 = kSceneView;
  if (prop_at(base, kGlobalProp).camera_kind == 0) {
    sub_82546CD0(ctx, base);
  } else {
    sub_82546BA0(ctx, base);
  }
  finish_binding(ctx, base, kGlobalProp, guest::load_u32(base, owner + 20), guest::r32(ctx.r3));
}

// Draw of the motion prop r3 in draw mode r4 (0 to 3; other values draw
// without a mode's extra steps): nothing while the model is not usable;
// otherwise the camera record is refreshed and the prop is queued with its
// world matrix and as a full model. Mode 1 raises the draw flags 0x0A for the
// draw only; mode 3 hands the draw a one-node chain from the frame's scratch
// memory (none when no block is given); modes 1 to 3 end with draw state 0.
PPC_FUNC_IMPL(__imp__sub_825A6F18) {
  draw_prop(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4), sub_8275A6E0);
}
