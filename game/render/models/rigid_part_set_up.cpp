// Set-up of a rigid part from its descriptor when a slot is built (and again
// when a variant applies another descriptor): the part starts carried, with
// its carry flags derived from the copied offset and angles and the location
// it belongs to.
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

// Rigid part set-up: r3 = the RigidPart, r4 = its descriptor. Copies the kind,
// bone, publish flag, mesh word, carry angles, physics floats and carry
// offset; the carry-offset flag is set when a carry offset float differs from
// the image's zero (a NaN differs), the carry-rotation flag when a carry
// angle is non-zero. Kind 4 takes its trigger words from the descriptor (the
// others get no trigger and trigger state 1); only kind 5 takes its second
// extent. The part starts carried, not sinking and not held.
PPC_FUNC_IMPL(__imp__sub_824804E8) {
  using namespace velra::game::model_slots;
  const uint32_t e = guest::r32(ctx.r3), d = guest::r32(ctx.r4);
  RigidPart& part = guest::at<RigidPart>(base, e);
  const float k0 = guest::load_f32(base, kLayerZero);

  part.kind = guest::load_u8(base, d);
  part.state = kRigidCarried;
  part.bone = guest::load_u8(base, d + 1);
  part.publish = guest::load_u8(base, d + 2);
  part.descriptor_byte = guest::load_u8(base, d + 3);
  for (uint32_t i = 0; i < 3; ++i) part.carry_angles[i] = guest::load_u16(base, d + 44 + 2 * i);
  // d+4 .. d+24 to +36 .. +56, the carry offset d+28 .. d+36 to +64 .. +72.
  guest::copy_guest(base, e + offsetof(RigidPart, descriptor_floats), d + 4, 24);
  guest::copy_guest(base, e + offsetof(RigidPart, carry_offset_xyz), d + 28, 12);

  bool offset = false;
  for (uint32_t i = 0; i < 3 && !offset; ++i) offset = !(float{part.carry_offset_xyz[i]} == k0);
  part.carry_offset = offset ? 1 : 0;
  bool rotation = false;
  for (uint32_t i = 0; i < 3 && !rotation; ++i) rotation = part.carry_angles[i] != 0;
  part.carry_rotation = rotation ? 1 : 0;

  part.location = current_location(base);
  part.hold = 0;
  part.mesh = guest::load_u16(base, d + 50);
  part.sinking = 0;
  const bool triggered = part.kind == kRigidTriggered;
  part.trigger_value = triggered ? guest::load_u16(base, d + 52) : kNoTrigger;
  part.trigger_state = triggered ? guest::load_u16(base, d + 54) : uint16_t{1};
  if (part.kind == kRigidExtended) {
    guest::copy_guest(base, e + offsetof(RigidPart, second_extent), d + 56, 4);
  } else {
    guest::store_u32(base, e + offsetof(RigidPart, second_extent),
                     guest::load_u32(base, kLayerZero));
  }
}
