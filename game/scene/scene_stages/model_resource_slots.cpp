// Resource entries and slots of the loaded location model of a location
// scene object: data word +40 -> model object M -> header H; the part groups
// through T1 = H + (H+36), the resource table through T2 = H + (H+20).
#include "scene/scene_stages/location_scene_objects.h"
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kObjectData = 40;
constexpr uint32_t kPartTableOffset = 36;      // H+36: T1 - H
constexpr uint32_t kResourceTableOffset = 20;  // H+20: T2 - H
constexpr uint32_t kGroupCount = 32;           // T1
constexpr uint32_t kGroupArray = 44;           // T1: addresses of the part groups
constexpr uint32_t kPartCount = 20;            // group
constexpr uint32_t kPartArray = 32;            // group: addresses of the parts
constexpr uint32_t kSlotCount = 24;            // part
constexpr uint32_t kSlotArrayOffset = 28;      // part: slot array - part, 0 = none
constexpr uint32_t kSlotBytes = 64;
constexpr uint32_t kSlotResource = 12;
constexpr uint32_t kSlotSizeRecord = 48;

// The model header of the object's loaded data, 0 when nothing is loaded.
uint32_t model_header(const uint8_t* base, uint32_t object) {
  const uint32_t data = guest::load_u32(base, object + kObjectData);
  if (data == 0) return 0;
  return guest::load_u32(base, guest::load_u32(base, data));
}

// Slot c of part b of group a, 0 when an index is out of range or the part
// has no slot array.
uint32_t model_slot(const uint8_t* base, uint32_t object, uint32_t a, uint32_t b, uint32_t c) {
  const uint32_t header = model_header(base, object);
  if (header == 0) return 0;
  const uint32_t t1 = header + guest::load_u32(base, header + kPartTableOffset);
  if (a >= guest::load_u32(base, t1 + kGroupCount)) return 0;
  const uint32_t group = guest::load_u32(base, guest::load_u32(base, t1 + kGroupArray) + 4 * a);
  if (b >= guest::load_u32(base, group + kPartCount)) return 0;
  const uint32_t part = guest::load_u32(base, guest::load_u32(base, group + kPartArray) + 4 * b);
  const uint32_t offset = guest::load_u32(base, part + kSlotArrayOffset);
  if (offset == 0 || c >= guest::load_u32(base, part + kSlotCount)) return 0;
  return part + offset + kSlotBytes * c;
}

}  // namespace

uint32_t velra::game::scene::model_material_slot(const uint8_t* base, uint32_t object,
                                                 uint32_t mesh, uint32_t part, uint32_t slot) {
  return model_slot(base, object, mesh, part, slot);
}

// r3 = scene object, r4 = resource index j: r3 = the address of resource j's
// data (H + 12 + word +20 of its entry), 0 when no data is loaded.
PPC_FUNC_IMPL(__imp__sub_825C7EA0) {
  const uint32_t header = model_header(base, r32(ctx.r3));
  if (header == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t t2 = header + guest::load_u32(base, header + kResourceTableOffset);
  const uint32_t entry = header + 16 * (guest::load_u32(base, t2 + 24) + r32(ctx.r4));
  ctx.r3 = header + 12 + guest::load_u32(base, entry + 20);
}

// r3 = scene object, r4 = address, r5/r6/r7 = group, part, slot: stores the
// address as the slot's resource.
PPC_FUNC_IMPL(__imp__sub_825C7EE8) {
  const uint32_t slot = model_slot(base, r32(ctx.r3), r32(ctx.r5), r32(ctx.r6), r32(ctx.r7));
  if (slot != 0) guest::store_u32(base, slot + kSlotResource, r32(ctx.r4));
}

// r3 = scene object, r4/r5 = width and height, r6/r7/r8 = group, part, slot:
// fills the slot's size record from the width and height.
PPC_FUNC_IMPL(__imp__sub_825C7F78) {
  const uint32_t slot = model_slot(base, r32(ctx.r3), r32(ctx.r6), r32(ctx.r7), r32(ctx.r8));
  if (slot == 0) return;
  ctx.r3 = slot + kSlotSizeRecord;
  sub_825B3C30(ctx, base);
}
