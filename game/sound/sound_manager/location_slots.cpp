// The two location slots' own machine: the frame step that releases the old
// location, loads the new one's two files, has its model created from the
// first and hands model, slot and buffers to the location's scene object;
// the readiness tests, the wait, the unload, the look-up and making a
// location the current one. Location l names the file pair at 0x82B20B90 +
// 4l {u16 model file, u16 second file}; slot s loads them into the buffer
// record at plan +0x110 + 12s {second file, third word, model file} and
// registers its model cell in the word 0x839478A0 + 4s. 255 is no location.
#include "scene/scene_stages/scene_slots.h"
#include "sound/sound_manager/asset_load_machine.h"
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;
using guest::sign_extend;

namespace {

constexpr uint8_t kNoLocation = 0xFF;
constexpr uint8_t kCurrentSlot = 0xFF;
constexpr uint32_t kLocationFiles = 0x82B20B90;
constexpr uint32_t kPlanLocationBuffers = 0x110;
constexpr uint8_t kMakeCurrentPriority = 30;
constexpr uint32_t kDataReady = 11;  // method +44 of the scene object's class

struct LocationFiles {
  uint16_t model, second;
};
LocationFiles location_files(const uint8_t* base, uint8_t location) {
  const uint32_t entry = kLocationFiles + 4 * uint32_t{location};
  return {guest::load_u16(base, entry), guest::load_u16(base, entry + 2)};
}

// The slot's buffer record: +0 second file, +4 third word, +8 model file.
uint32_t buffers(uint32_t slot) { return kBufferPlan + kPlanLocationBuffers + 12 * slot; }
uint32_t second_buffer(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, buffers(slot));
}
uint32_t third_word(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, buffers(slot) + 4);
}
uint32_t model_buffer(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, buffers(slot) + 8);
}
uint32_t registered(uint32_t slot) { return kLocationHolders + 4 * slot; }

LocationSlot& location_slot(uint8_t* base, uint32_t slot) {
  return asset_manager(base).locations[slot];
}

bool slot_ready(uint8_t* base, uint32_t slot) {
  if (slot >= kLocationSlotCount) return false;
  const LocationSlot& s = location_slot(base, slot);
  return s.state == kSlotIdle && s.current_location != kNoLocation;
}

void release_scene_object(PPCContext& ctx, uint8_t* base, uint8_t location, uint32_t slot) {
  ctx.r3 = velra::game::scene::kSceneStageBlock;
  ctx.r4 = location;
  ctx.r5 = slot;
  sub_825C2378(ctx, base);
}

void destroy_cell(PPCContext& ctx, uint8_t* base, LocationSlot& s) {
  if (s.holder == 0) return;
  release_holder(ctx, base, s.holder);
  s.holder = 0;
}

// Hands the loaded location to its scene object (items from 44 on use the
// row of item 0) and calls its data-ready method. No object: nothing.
void hand_to_scene_object(PPCContext& ctx, uint8_t* base, uint8_t location, uint32_t slot) {
  const uint32_t object = velra::game::scene::location_scene_object(base, location, slot);
  if (object == 0) return;
  guest::store_u32(base, object + 32, location);
  guest::store_u32(base, object + 36, slot);
  guest::store_u32(base, object + 40, guest::load_u32(base, registered(slot)));
  sub_825C3670(ctx, base);
  guest::store_u32(base, object + 12, model_buffer(base, slot));
  guest::store_u32(base, object + 16, second_buffer(base, slot));
  guest::store_u32(base, object + 20, third_word(base, slot));
  guest::call_virtual(ctx, base, object, kDataReady);
}

// One step of slot i; true while it still has work.
bool location_step(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  LocationSlot& s = location_slot(base, slot);
  if (s.state == kSlotIdle) return false;
  const uint8_t location = s.requested_location;
  const LocationFiles files = location_files(base, location);
  const uint32_t model = model_buffer(base, slot), second = second_buffer(base, slot);
  switch (s.state) {
    case 0:
      if (s.current_location != kNoLocation)
        release_scene_object(ctx, base, s.current_location, slot);
      s.current_location = kNoLocation;
      guest::store_u32(base, registered(slot), 0);
      creation_running(ctx, base, model);
      s.state = 1;
      return true;
    case 1:
    case 2: s.state = s.state + 1; return true;
    case 3:
      if (creation_running(ctx, base, model)) return true;
      if (s.holder != 0) {
        destroy_cell(ctx, base, s);
        return true;
      }
      s.state = 4;
      [[fallthrough]];
    case 4:
      if (files.model != kNoResource) {
        s.holder = new_holder(ctx, base);
        queue_load(ctx, base, files.model, model, s.priority);
      }
      if (files.second != kNoResource) queue_load(ctx, base, files.second, second, s.priority);
      s.state = 5;
      return true;
    case 5:
      if (files.model != kNoResource) {
        if (file_pending(ctx, base, files.model, model, s.priority)) return true;
        ctx.r3 = s.holder;
        ctx.r4 = model;
        sub_8266EE38(ctx, base);
        const auto entry = static_cast<int32_t>(ctx.r3);
        if (entry < 0) return true;  // the creation queue is full: again next frame
        s.ring_entry = entry;
      }
      s.state = 6;
      [[fallthrough]];
    case 6:
      if (file_pending(ctx, base, files.second, second, s.priority)) return true;
      s.state = 7;
      [[fallthrough]];
    case 7:
      if (files.model != kNoResource) {
        ctx.r3 = sign_extend(s.ring_entry);
        sub_8266EEA8(ctx, base);
        if (r32(ctx.r3) == 0) return true;
        s.ring_entry = -1;
      }
      guest::store_u32(base, registered(slot), s.holder);
      guest::store_u8(base, kSlotLocationIds + slot, location);
      hand_to_scene_object(ctx, base, location, slot);
      break;
    default: break;
  }
  s.current_location = location;
  s.state = kSlotIdle;
  return false;
}

}  // namespace

// Frame step of location slot r3 (2 and above: nothing); r3 = 1 while busy.
PPC_FUNC_IMPL(__imp__sub_82670AE8) {
  const uint32_t slot = r32(ctx.r3);
  ctx.r3 = slot < kLocationSlotCount && location_step(ctx, base, slot) ? 1 : 0;
}

// Location slot r3 is idle and holds a location: r3 = 1, else 0.
PPC_FUNC_IMPL(__imp__sub_82670F70) { ctx.r3 = slot_ready(base, r32(ctx.r3)) ? 1 : 0; }

// Waits, with the game's other tasks paused, until location slot r3 holds
// its location. A slot number outside 0 and 1 returns at once.
PPC_FUNC_IMPL(__imp__sub_82670FA8) {
  const uint32_t slot = r32(ctx.r3);
  if (slot >= kLocationSlotCount) return;
  wait_with_tasks_paused(ctx, base, [&] {
    ctx.r3 = slot;
    sub_82670F70(ctx, base);
    return r32(ctx.r3) != 0;
  });
}

// Unloads location slot r3 (2 and above: nothing): the scene object lets go
// of the location, a registered model is withdrawn a frame (tasks paused)
// before its cell goes, the slot's work is stopped and its buffers forgotten.
PPC_FUNC_IMPL(__imp__sub_82671110) {
  const uint32_t slot = r32(ctx.r3);
  if (slot >= kLocationSlotCount) return;
  LocationSlot& s = location_slot(base, slot);
  if (s.current_location != kNoLocation) release_scene_object(ctx, base, s.current_location, slot);
  if (guest::load_u32(base, registered(slot)) != 0) {
    guest::store_u32(base, registered(slot), 0);
    pause_tasks_one_frame(ctx, base);
    destroy_cell(ctx, base, s);
  }
  ctx.r3 = slot;
  ctx.r4 = 1;
  sub_82671068(ctx, base);
  destroy_cell(ctx, base, s);
  s.state = kSlotIdle;
  s.requested_location = kNoLocation;
  s.current_location = kNoLocation;
  forget_buffer(ctx, base, model_buffer(base, slot));
  forget_buffer(ctx, base, second_buffer(base, slot));
}

// The first location slot that is idle with current location r3, else -1.
PPC_FUNC_IMPL(__imp__sub_82671250) {
  const uint8_t location = static_cast<uint8_t>(ctx.r3);
  for (uint32_t slot = 0; slot < kLocationSlotCount; ++slot) {
    const LocationSlot& s = location_slot(base, slot);
    if (s.state == kSlotIdle && s.current_location == location) {
      ctx.r3 = slot;
      return;
    }
  }
  ctx.r3 = sign_extend(-1);
}

// Makes location r3 the current one: the slot that holds or loads it, else
// a slot it is requested into (priority 30), is waited for, gets the
// location as its location byte and becomes the current slot. A location
// that no slot takes, and 255 (none, which an empty slot would seem to
// hold for ever), change nothing.
PPC_FUNC_IMPL(__imp__sub_82671360) {
  const uint8_t location = static_cast<uint8_t>(ctx.r3);
  if (location == kNoLocation) return;
  ctx.r3 = location;
  sub_826712A0(ctx, base);
  auto slot = static_cast<int32_t>(ctx.r3);
  if (slot == -1) {
    ctx.r3 = kCurrentSlot;
    ctx.r4 = location;
    ctx.r5 = kMakeCurrentPriority;
    sub_82670E10(ctx, base);
    ctx.r3 = location;
    sub_826712A0(ctx, base);
    slot = static_cast<int32_t>(ctx.r3);
  }
  if (slot < 0 || static_cast<uint32_t>(slot) >= kLocationSlotCount) return;
  ctx.r3 = static_cast<uint32_t>(slot);
  sub_82670FA8(ctx, base);
  guest::store_u8(base, kSlotLocationIds + static_cast<uint32_t>(slot), location);
  guest::store_u8(base, kCurrentLocationSlot, static_cast<uint8_t>(slot));
}
