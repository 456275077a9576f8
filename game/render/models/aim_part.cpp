// Aim parts: a mesh hung on a bone that turns toward the line between two
// points of the character. Seen in the bone's frame it turns about its
// vertical axis (rotation B) toward the line's direction in the x-z plane,
// within a yaw limit around a yaw offset, then about rotation C toward the
// line's height, within pitch bounds, and is drawn with its final rotations.
#include <cstdint>

#include "core/system_services/system_services.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;
using velra::game::services::kCurrentMatrix;

namespace {

struct Direction {
  float x, y, z;
};

// d by the 3x3 part of the current matrix, through a frame vector.
Direction direction_in_current(PPCContext& ctx, uint8_t* base, const Direction& d) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t out = frame.local(80);
  ctx.f1 = d.x;
  ctx.f2 = d.y;
  ctx.f3 = d.z;
  ctx.r7 = out;
  sub_8262C7E0(ctx, base);
  return {guest::load_f32(base, out), guest::load_f32(base, out + 4),
          guest::load_f32(base, out + 8)};
}

uint32_t direction_entry(PPCContext& ctx, uint8_t* base, uint8_t character, uint8_t selector) {
  ctx.r3 = character;
  ctx.r4 = selector;
  sub_82483D28(ctx, base);
  return r32(ctx.r3);
}

// An angle's low 16 bits as -0x7FFF..0x8000.
int32_t wrap_angle(int32_t a) {
  const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(a) & 0xFFFF);
  return low > 0x8000 ? low - 0x10000 : low;
}

// A save of the current matrix on the matrix stack. When the stack is full
// the matrix is kept here instead and put back without a restore from the
// stack, whose entries belong to the callers.
struct SavedCurrent {
  bool pushed = false;
  uint8_t matrix[64] = {};
};

SavedCurrent push_current(PPCContext& ctx, uint8_t* base) {
  SavedCurrent saved;
  sub_8262CC10(ctx, base);
  saved.pushed = static_cast<int32_t>(r32(ctx.r3)) >= 0;
  if (!saved.pushed) guest::copy_from_guest(base, kCurrentMatrix, saved.matrix, 64);
  return saved;
}

void pop_current(PPCContext& ctx, uint8_t* base, const SavedCurrent& saved) {
  if (saved.pushed) {
    sub_8262CC70(ctx, base);
  } else {
    guest::copy_to_guest(base, kCurrentMatrix, saved.matrix, 64);
  }
}

void rotate_current(PPCContext& ctx, uint8_t* base, PPCFunc* rotation, int32_t angle) {
  ctx.r3 = kCurrentMatrix;
  ctx.r4 = guest::sign_extend(angle);
  rotation(ctx, base);
}

}  // namespace

// Aim part: r4 = `AimPart` (r3 is not read). Leaves the current matrix as it
// found it; a save that finds the matrix stack full keeps the matrix aside,
// so the callers' entries stay untouched.
PPC_FUNC_IMPL(__imp__sub_82482220) {
  const auto& part = guest::at<AimPart>(base, r32(ctx.r4));
  const uint32_t d = part.descriptor;
  const uint32_t slot = part.owner;
  const uint32_t model_index = part.model_index;
  const auto& desc = guest::at<AimPartDesc>(base, d);
  const uint8_t character = guest::load_u8(base, slot + kSlotCharacter);
  const SavedCurrent saved = push_current(ctx, base);

  guest::copy_guest(base, kCurrentMatrix, inverse_bone_matrix_address(base, slot, desc.bone), 64);
  const uint32_t p1 = direction_entry(ctx, base, character, desc.first_point);
  const uint32_t p2 = direction_entry(ctx, base, character, desc.second_point);
  const Direction line{guest::load_f32(base, p2) - guest::load_f32(base, p1),
                       guest::load_f32(base, p2 + 4) - guest::load_f32(base, p1 + 4),
                       guest::load_f32(base, p2 + 8) - guest::load_f32(base, p1 + 8)};
  const Direction local = direction_in_current(ctx, base, line);

  guest::copy_guest(base, kCurrentMatrix, bone_matrix_address(base, slot, desc.bone), 64);
  ctx.r3 = kCurrentMatrix;
  ctx.r4 = d + offsetof(AimPartDesc, offset);
  sub_8262C490(ctx, base);

  const float lift = desc.lift;
  const float height = local.y + lift;
  if (height > guest::load_f32(base, kLayerZero)) {
    const int32_t offset = desc.yaw_offset, limit = desc.yaw_limit;
    const int32_t yaw = atan2_turns(ctx, base, local.z, local.x);
    int32_t v = wrap_angle(-static_cast<int32_t>(static_cast<uint32_t>(yaw) + offset));
    if (v > limit) {
      v = limit;
    } else if (v < -limit) {
      v = -limit;
    }
    const int32_t turn = static_cast<int32_t>(static_cast<uint32_t>(v) + offset);
    rotate_current(ctx, base, sub_8262C540, turn);

    // The line again, in the frame of the turned part.
    const SavedCurrent saved_turn = push_current(ctx, base);
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = 0;
    ctx.r5 = kCurrentMatrix;
    sub_8278DDC0(ctx, base);
    const Direction turned = direction_in_current(ctx, base, line);
    pop_current(ctx, base, saved_turn);

    int32_t pitch = atan2_turns(ctx, base, turned.y + lift, turned.x);
    const int32_t lower = desc.pitch_lower, upper = desc.pitch_upper;
    if (pitch < lower) pitch = lower;
    if (pitch > upper) pitch = upper;
    rotate_current(ctx, base, sub_8262C5A0, pitch);
    rotate_current(ctx, base, sub_8262C540, static_cast<int32_t>(0u - static_cast<uint32_t>(turn)));
  }
  rotate_current(ctx, base, sub_8262C5A0, desc.angles[2]);
  rotate_current(ctx, base, sub_8262C540, desc.angles[1]);
  rotate_current(ctx, base, sub_8262C4E0, desc.angles[0]);

  draw_mesh_at_matrix(ctx, base, guest::load_u32(base, slot + 0xD7F8 + 4 * model_index), desc.mesh,
                      kCurrentMatrix, guest::load_u32(base, slot + 0xD824));
  pop_current(ctx, base, saved);
}
