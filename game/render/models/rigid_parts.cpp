// Rigid parts of a model slot: the per-frame step that carries a part on its
// bone or hands it to the loose physics, and the reset form the slot update
// uses while the slot's reset bit is set. Both leave the part's world matrix
// (+144), its position (+112) and its orientation angles (+18) for the
// dispatcher's draw, and may publish the world matrix as the slot's local
// matrix 128.
#include "core/system_services/system_services.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

namespace velra::game::model_slots {
namespace {

using services::kBaseMatrix;
using services::kCurrentMatrix;

constexpr uint32_t kMatrixBytes = 64;
constexpr uint32_t kSlotLoose = 0xD835;  // 0 after a carried part's step, 1 after a loose one's
constexpr uint32_t kSlotStage = 0xD844;  // compared with a part's trigger value
constexpr uint16_t kSlotCarryAll = 0x0080;
// The trigger: a trigger value equal to the slot's stage byte (a value of
// 0xFFFF or above 255 never is) sets the state from the trigger state.
void fire_trigger(const uint8_t* base, RigidPart& part, uint32_t slot) {
  const uint32_t value = part.trigger_value;
  if (value != kNoTrigger && value == guest::load_u8(base, slot + kSlotStage)) {
    part.state = static_cast<uint8_t>(uint16_t{part.trigger_state} & 0xFF);
  }
}

// Pre-multiplies the current matrix by rotations C, B and A (in this order)
// of the three halfword angles at `angles`.
void rotate_current(PPCContext& ctx, uint8_t* base, const be<uint16_t> (&angles)[3]) {
  PPCFunc* const rotations[3] = {sub_8262C4E0, sub_8262C540, sub_8262C5A0};
  for (int i = 2; i >= 0; --i) {
    ctx.r3 = kCurrentMatrix;
    ctx.r4 = uint16_t{angles[i]};
    rotations[i](ctx, base);
  }
}

void translate_current(PPCContext& ctx, uint8_t* base, uint32_t xyz) {
  ctx.r3 = kCurrentMatrix;
  ctx.r4 = xyz;
  sub_8262C490(ctx, base);
}

void publish(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot + offsetof(ModelSlot, bones);
  sub_82471C30(ctx, base);
}

uint32_t address_of(uint32_t record, const RigidPart& part, const void* member) {
  return record + static_cast<uint32_t>(static_cast<const uint8_t*>(member) -
                                        reinterpret_cast<const uint8_t*>(&part));
}

}  // namespace
}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;

// Rigid part frame step: r4 = the RigidPart (r3, the slot's character, is not
// read). Fires the trigger, builds the part's orientation matrix from its
// stored position and angles, then by state: a carried part follows its bone
// (with its carry offset and rotation) and records where it is carried; a
// loose part runs the loose physics while its slot simulates in the part's
// location and nothing holds it, and is switched off otherwise; any other
// state keeps the orientation matrix. A part left active writes back its
// angles, position and world matrix (publishing them first when asked); the
// sinking flag is written back always. The current matrix keeps the step's
// final matrix.
PPC_FUNC_IMPL(__imp__sub_82480800) {
  const uint32_t e = guest::r32(ctx.r4);
  RigidPart& part = guest::at<RigidPart>(base, e);
  const uint32_t slot = part.owner;
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t work = frame.local(0x50);
  const uint32_t angles = frame.local(0x90);

  fire_trigger(base, part, slot);

  guest::copy_guest(base, kCurrentMatrix, kBaseMatrix, kMatrixBytes);
  translate_current(ctx, base, address_of(e, part, part.position));
  rotate_current(ctx, base, part.angles);
  guest::copy_guest(base, work, kCurrentMatrix, kMatrixBytes);

  const float c = guest::load_f32(base, kLayerCorrection);
  const float factor = guest::load_f32(base, slot + offsetof(ModelSlot, step_factor)) *
                       guest::load_f32(base, slot + offsetof(ModelSlot, sag_scale));
  const float g = c * (part.gravity * factor);
  uint8_t sinking = part.sinking;
  const bool simulating = guest::load_u32(base, slot + kSlotFreeze) == 0;

  switch (part.state) {
    case kRigidCarried: {
      guest::store_u8(base, slot + kSlotLoose, 0);
      guest::copy_guest(base, kCurrentMatrix, bone_matrix_address(base, slot, part.bone),
                        kMatrixBytes);
      if (part.carry_offset != 0) {
        translate_current(ctx, base, address_of(e, part, part.carry_offset_xyz));
      }
      if (part.carry_rotation != 0) rotate_current(ctx, base, part.carry_angles);
      guest::copy_guest(base, work, kCurrentMatrix, kMatrixBytes);
      if (!simulating) break;
      if (part.kind == 1 || part.kind == kRigidTriggered || part.kind == kRigidExtended) {
        guest::copy_guest(base, address_of(e, part, part.carried_position), kCurrentMatrix + 48,
                          16);
      } else if (part.kind == kRigidFollower) {
        // The first part has none before it (the bytes in front of the array
        // belong to the chain records): it counts as following a carried part.
        const bool first = e == slot + offsetof(ModelSlot, rigid_parts);
        if (!first && guest::at<RigidPart>(base, e - sizeof(RigidPart)).state != kRigidCarried) {
          part.state = kRigidInactive;
        }
      }
      break;
    }
    case kRigidLanded:
    case kRigidFalling:
      guest::store_u8(base, slot + kSlotLoose, 1);
      if (simulating && part.location == current_location(base) && part.hold == 0) {
        loose_rigid_part_step(ctx, base, e, work, sinking, g);
        guest::copy_guest(base, kCurrentMatrix, work, kMatrixBytes);
      } else {
        part.state = kRigidInactive;
      }
      break;
    default: break;
  }

  part.sinking = sinking;
  if (part.state == kRigidInactive) return;
  if (part.publish != 0) publish(ctx, base, slot);
  guest::copy_guest(base, work, kCurrentMatrix, kMatrixBytes);
  ctx.r3 = work;
  ctx.r4 = angles;
  sub_8262CAA0(ctx, base);
  for (uint32_t i = 0; i < 3; ++i) {
    part.angles[i] = static_cast<uint16_t>(guest::load_u32(base, angles + 4 * i));
  }
  guest::copy_guest(base, address_of(e, part, part.position), kCurrentMatrix + 48, 16);
  guest::copy_guest(base, address_of(e, part, part.world), kCurrentMatrix, kMatrixBytes);
}

// Rigid part reset form: r3 = the RigidPart. The part is carried again (every
// part when the slot's flag 0x0080 is set, otherwise only a part that was
// carried, state 1 or 6; the others are switched off), its motion is cleared
// and the trigger is fired. An active part of a stepped kind is put on its
// bone with its carry offset and rotation whatever its flags say, recording
// where it is carried and its world matrix (published when asked). The
// position and orientation angles are left as they are.
PPC_FUNC_IMPL(__imp__sub_82480648) {
  const uint32_t e = guest::r32(ctx.r3);
  RigidPart& part = guest::at<RigidPart>(base, e);
  const uint32_t slot = part.owner;

  if (guest::load_u16(base, slot) & kSlotCarryAll) {
    part.state = kRigidCarried;
  } else {
    const bool carried = part.state == kRigidCarried || part.state == kRigidCarriedReset;
    part.state = carried ? kRigidCarried : kRigidInactive;
  }
  const uint32_t k0 = guest::load_u32(base, kLayerZero);
  for (uint32_t i = 0; i < 3; ++i) {
    part.angles[i] = 0;
    part.spin[i] = 0;
    guest::store_u32(base, address_of(e, part, &part.velocity[i]), k0);
  }
  part.sinking = 0;

  fire_trigger(base, part, slot);

  if (part.state == kRigidInactive || part.kind == kRigidNotStepped) return;
  guest::copy_guest(base, kCurrentMatrix, bone_matrix_address(base, slot, part.bone), kMatrixBytes);
  translate_current(ctx, base, address_of(e, part, part.carry_offset_xyz));
  guest::copy_guest(base, address_of(e, part, part.carried_position), kCurrentMatrix + 48, 16);
  rotate_current(ctx, base, part.carry_angles);
  guest::copy_guest(base, address_of(e, part, part.world), kCurrentMatrix, kMatrixBytes);
  if (part.publish != 0) publish(ctx, base, slot);
}
