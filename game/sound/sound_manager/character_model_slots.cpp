// The asset streaming manager's four character model slots (48-byte records
// at 0x839472E0). A slot is asked for a model kind and variant; the kind's
// descriptor names pair A (the model proper) and an optional pair B loaded
// behind it in the same two buffers. The frame step releases what changed,
// queues the files, has the models created through the creation queue,
// registers them and sets up their deformation. Model instances s and s + 4
// belong to slot s.
#include <algorithm>

#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kModelDescriptors = 0x82B2AC04;  // per kind: array of {A0, A1, B0, B1}
constexpr uint32_t kModelRooms = 0x82B2ACC8;        // per kind: rooms of A0, A1 under pair B
constexpr uint32_t kPairARegistered = 0x834262C4;
constexpr uint32_t kPairBRegistered = 0x834262D4;
constexpr uint32_t kModelReady = 0x833B8510;
constexpr uint32_t kLargeRoom = 0xF00000, kSmallRoom = 0x240000;
constexpr uint8_t kReloadA = 1, kReloadB = 2;
constexpr uint8_t kDecide = 0, kFinish = 11;

// The slot's words in the buffer plan.
struct SlotBuffers {
  uint32_t at;
  uint32_t small() const { return at + 8; }
  uint32_t large() const { return at + 16; }
  uint32_t b0() const { return at + 20; }
  uint32_t b1() const { return at + 24; }
};
SlotBuffers buffers_of(uint32_t slot) { return {kBufferPlan + 16 + 64 * slot}; }

struct Descriptor {
  uint32_t at = 0;  // 0: the kind has no descriptors
  uint16_t a0 = kNoResource, a1 = kNoResource, b0 = kNoResource, b1 = kNoResource;
  bool has_b() const { return b0 != kNoResource && b1 != kNoResource; }
};

Descriptor read_descriptor(const uint8_t* base, uint32_t at) {
  Descriptor d;
  d.at = at;
  if (at != 0) {
    d.a0 = guest::load_u16(base, at);
    d.a1 = guest::load_u16(base, at + 2);
    d.b0 = guest::load_u16(base, at + 4);
    d.b1 = guest::load_u16(base, at + 6);
  }
  return d;
}

uint32_t descriptor_address(const uint8_t* base, uint8_t kind, uint8_t variant) {
  const uint32_t array = guest::load_u32(base, kModelDescriptors + 8 * kind);
  return array == 0 ? 0 : array + 8 * variant;
}

uint32_t word(const uint8_t* base, uint32_t at) { return guest::load_u32(base, at); }

void reset_instances(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot + 4;
  sub_824AEF68(ctx, base);
  ctx.r3 = slot;
  sub_824AEF68(ctx, base);
}

void queue_sized(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer, int8_t priority,
                 uint32_t room) {
  ctx.r3 = id;
  ctx.r4 = buffer;
  ctx.r5 = guest::sign_extend(priority);
  ctx.r6 = room;
  sub_82669FF8(ctx, base);
}

bool loaded(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint16_t id) {
  return static_cast<uint32_t>(loaded_id(ctx, base, buffer)) == id;
}

bool collected(PPCContext& ctx, uint8_t* base, int32_t index) {
  ctx.r3 = guest::sign_extend(index);
  sub_8266EEA8(ctx, base);
  return r32(ctx.r3) != 0;
}

// State 0: which pairs change, what the old ones leave behind, the rooms.
void decide(PPCContext& ctx, uint8_t* base, uint32_t slot, CharacterSlot& s, const Descriptor& d) {
  const SlotBuffers x = buffers_of(slot);
  const Descriptor old = read_descriptor(base, s.descriptor);
  uint8_t flags = kReloadA | kReloadB;
  if (old.at != 0 && old.a0 == d.a0 && old.a1 == d.a1) flags &= ~kReloadA;
  if ((d.b0 == kNoResource && d.b1 == kNoResource) ||
      (old.at != 0 && old.b0 == d.b0 && old.b1 == d.b1)) {
    flags &= ~kReloadB;
  }
  s.reload = flags;
  // A kind without descriptors has nothing to load.
  if (flags == 0 || d.at == 0) {
    s.state = kFinish;
    return;
  }
  s.load_mask = d.has_b() ? flags : 0;
  s.current_asset = s.current_variant = kSlotIdle;
  guest::store_u8(base, kModelReady + slot, 0);
  reset_instances(ctx, base, slot);
  if (flags & kReloadA) {
    guest::store_u32(base, kPairARegistered + 4 * slot, 0);
    creation_running(ctx, base, word(base, x.large()));
  }
  if ((flags & kReloadB) || d.b0 == kNoResource) {
    guest::store_u32(base, kPairBRegistered + 4 * slot, 0);
    if (word(base, x.b0()) != 0) creation_running(ctx, base, word(base, x.b0()));
  }
  // Pair A stays in front of pair B's data whenever the kind has a pair B,
  // also when only pair A is reloaded under a kept pair B.
  if ((flags & kReloadB) || d.has_b()) {
    const uint32_t kind = s.requested_asset;
    s.room_a = std::min(word(base, kModelRooms + 8 * kind), kLargeRoom);
    s.room_b = std::min(word(base, kModelRooms + 8 * kind + 4), kSmallRoom);
  } else {
    s.room_a = kLargeRoom;
    s.room_b = kSmallRoom;
  }
  s.descriptor = d.at;
  s.state = 1;
}

// States 2 to 10; false while the slot waits in its state.
bool advance(PPCContext& ctx, uint8_t* base, uint32_t slot, CharacterSlot& s, const Descriptor& d) {
  const SlotBuffers x = buffers_of(slot);
  const bool a = (s.reload & kReloadA) != 0, b = (s.reload & kReloadB) != 0;
  const int8_t priority = static_cast<int8_t>(s.byte1);
  switch (s.state) {
    case 2:
      if (a) {
        if (creation_running(ctx, base, word(base, x.large()))) return false;
        if (s.cell_a != 0) {
          release_holder(ctx, base, s.cell_a);
          s.cell_a = 0;
          return false;
        }
      }
      s.state = 3;
      [[fallthrough]];
    case 3:
      if (b || d.b0 == kNoResource) {
        const uint32_t b0 = word(base, x.b0());
        if (b0 != 0 && creation_running(ctx, base, b0)) return false;
        if (s.cell_b != 0) {
          release_holder(ctx, base, s.cell_b);
          s.cell_b = 0;
          return false;
        }
        guest::store_u32(base, x.b0(), 0);
        guest::store_u32(base, x.b1(), 0);
      }
      s.state = 4;
      [[fallthrough]];
    case 4:
      if (a) {
        s.cell_a = new_holder(ctx, base);
        queue_sized(ctx, base, d.a0, word(base, x.large()), priority, s.room_a);
        queue_sized(ctx, base, d.a1, word(base, x.small()), priority, s.room_b);
      }
      if (b) {
        guest::store_u32(base, x.b0(), word(base, x.large()) + s.room_a);
        guest::store_u32(base, x.b1(), word(base, x.small()) + s.room_b);
        s.cell_b = new_holder(ctx, base);
        queue_sized(ctx, base, d.b0, word(base, x.b0()), priority, kLargeRoom - s.room_a);
        queue_sized(ctx, base, d.b1, word(base, x.b1()), priority, kSmallRoom - s.room_b);
      }
      s.state = 5;
      [[fallthrough]];
    case 5:
      if (a) {
        if (!loaded(ctx, base, word(base, x.large()), d.a0)) return false;
        ctx.r3 = s.cell_a;
        ctx.r4 = word(base, x.large());
        sub_8266EE38(ctx, base);
        if (static_cast<int32_t>(ctx.r3) < 0) return false;
        s.create_a = static_cast<int32_t>(ctx.r3);
      }
      s.state = 6;
      [[fallthrough]];
    case 6:
      if (b) {
        if (!loaded(ctx, base, word(base, x.b0()), d.b0)) return false;
        ctx.r3 = s.cell_b;
        ctx.r4 = word(base, x.b0());
        sub_8266EE38(ctx, base);
        if (static_cast<int32_t>(ctx.r3) < 0) return false;
        s.create_b = static_cast<int32_t>(ctx.r3);
      }
      s.state = 7;
      [[fallthrough]];
    case 7:
      if (a) {
        if (!collected(ctx, base, s.create_a)) return false;
        s.create_a = -1;
      }
      s.state = 8;
      [[fallthrough]];
    case 8:
      if (b) {
        if (!collected(ctx, base, s.create_b)) return false;
        s.create_b = -1;
      }
      s.state = 9;
      [[fallthrough]];
    case 9: {
      if (a && !loaded(ctx, base, word(base, x.small()), d.a1)) return false;
      if (b && !loaded(ctx, base, word(base, x.b1()), d.b1)) return false;
      const uint32_t cells[] = {s.cell_a, s.cell_b};
      const uint32_t words[] = {kPairARegistered + 4 * slot, kPairBRegistered + 4 * slot};
      for (int i = 0; i < 2; ++i) {
        if (cells[i] == 0) continue;
        guest::store_u32(base, words[i], cells[i]);
        ctx.r3 = words[i];
        sub_824AFEA8(ctx, base);
      }
      const uint32_t mask = s.load_mask;
      ctx.r3 = slot;
      ctx.r4 = mask;
      sub_8248DE10(ctx, base);
      for (uint32_t part = 0; part < 2; ++part) {
        ctx.r3 = slot;
        ctx.r4 = mask;
        ctx.r5 = part;
        sub_8248E240(ctx, base);
      }
      ctx.r3 = slot;
      ctx.r4 = mask;
      sub_8248DF68(ctx, base);
      s.state = 10;
      [[fallthrough]];
    }
    case 10:
      guest::store_u8(base, kModelReady + slot, 1);
      s.state = kFinish;
      return true;
    default: return true;
  }
}

CharacterSlot& model_slot(uint8_t* base, uint32_t slot) {
  return asset_manager(base).characters[slot];
}

}  // namespace

// Frame step of character model slot r3. r3 = 1 while the slot is busy.
PPC_FUNC_IMPL(__imp__sub_8266BFB0) {
  const uint32_t slot = r32(ctx.r3);
  if (slot >= kCharacterSlotCount) {
    ctx.r3 = 0;
    return;
  }
  CharacterSlot& s = model_slot(base, slot);
  if (s.state == kSlotIdle) {
    ctx.r3 = 0;
    return;
  }
  const Descriptor d =
      read_descriptor(base, descriptor_address(base, s.requested_asset, s.requested_variant));
  if (s.state == kDecide) {
    decide(ctx, base, slot, s, d);  // 11 when nothing changes: finished next frame
  } else if (s.state == 1) {
    s.state = 2;
  } else {
    // Later states read the descriptor the slot started with.
    if (s.state < kFinish) advance(ctx, base, slot, s, read_descriptor(base, s.descriptor));
    if (s.state >= kFinish) {
      s.current_asset = s.requested_asset;
      s.current_variant = s.requested_variant;
      s.state = kSlotIdle;
    }
  }
  ctx.r3 = s.state != kSlotIdle ? 1 : 0;
}

// Requests model kind r4, variant r5 in character model slot r3 (255:
// chosen). r3 = 1 when the slot holds or will load them; 0 for kind or
// variant 255 or a slot above 3.
PPC_FUNC_IMPL(__imp__sub_8266C618) {
  uint32_t slot = r32(ctx.r3) & 0xFF;
  const uint8_t kind = static_cast<uint8_t>(ctx.r4), variant = static_cast<uint8_t>(ctx.r5);
  if (slot == 0xFF) {
    const int32_t n = static_cast<int32_t>(plan_word(base, kPlanCharacterCount));
    const uint32_t offered = n <= 0 ? 0 : std::min(static_cast<uint32_t>(n), kCharacterSlotCount);
    slot = 0;
    for (uint32_t i = 0; i < offered; ++i) {
      const CharacterSlot& c = model_slot(base, i);
      const bool empty = c.state == kSlotIdle && c.requested_asset == kSlotIdle &&
                         c.requested_variant == kSlotIdle;
      if (empty || c.held == 0) {
        slot = i;
        break;
      }
    }
  }
  if (kind == 0xFF || variant == 0xFF || slot >= kCharacterSlotCount) {
    ctx.r3 = 0;
    return;
  }
  CharacterSlot& s = model_slot(base, slot);
  if (s.requested_asset == kind && s.requested_variant == variant) {
    ctx.r3 = 1;
    return;
  }
  if (s.state != kSlotIdle) {
    ctx.r3 = slot;
    ctx.r4 = 0;
    sub_8266C908(ctx, base);
  }
  s.state = 0;
  s.byte1 = 0;
  s.requested_asset = kind;
  s.requested_variant = variant;
  s.held = 1;
  set_work_pending(base);
  ctx.r3 = 1;
}

// Releases character model slot r3 (r4: wait for creations from its
// buffers): its queued loads and creation requests are dropped and the
// record reset; cells, registrations and buffers stay.
PPC_FUNC_IMPL(__imp__sub_8266C908) {
  const uint32_t slot = r32(ctx.r3);
  const bool wait = (r32(ctx.r4) & 0xFF) != 0;
  if (slot >= kCharacterSlotCount) return;
  CharacterSlot& s = model_slot(base, slot);
  if (s.state == kSlotIdle) return;
  const SlotBuffers x = buffers_of(slot);
  cancel_loads(ctx, base, word(base, x.large()));
  cancel_loads(ctx, base, word(base, x.small()));
  if (word(base, x.b0()) != 0) cancel_loads(ctx, base, word(base, x.b0()));
  if (word(base, x.b1()) != 0) cancel_loads(ctx, base, word(base, x.b1()));
  clear_ring_entry(ctx, base, s.create_a);
  clear_ring_entry(ctx, base, s.create_b);
  s.state = kSlotIdle;
  s.byte1 = 0;
  s.held = 0;
  s.requested_asset = s.requested_variant = s.current_asset = s.current_variant = kSlotIdle;
  s.descriptor = 0;
  if (!wait) return;
  // A creation ends within the frame update that runs it; the checks below
  // run on the same thread, so one pass finds none running. Bounded all the
  // same.
  for (int pass = 0; pass < 16; ++pass) {
    ctx.r3 = slot;
    sub_8266CBD8(ctx, base);
    if (r32(ctx.r3) != 0) break;
  }
}

// r3 = 1 when no model is being created from character model slot r3's
// buffers (queued and done requests of them are dropped), else 0.
PPC_FUNC_IMPL(__imp__sub_8266CBD8) {
  const uint32_t slot = r32(ctx.r3);
  if (slot >= kCharacterSlotCount) {
    ctx.r3 = 1;
    return;
  }
  const SlotBuffers x = buffers_of(slot);
  const uint32_t b0 = word(base, x.b0());
  if (b0 != 0 && creation_running(ctx, base, b0)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = creation_running(ctx, base, word(base, x.large())) ? 0 : 1;
}

// Unloads character model slot r3 completely (in a script task: it waits
// frames): unregisters and destroys both models, releases the slot, resets
// its instances and forgets its buffers.
PPC_FUNC_IMPL(__imp__sub_8266CA00) {
  const uint32_t slot = r32(ctx.r3);
  if (slot >= kCharacterSlotCount) return;
  CharacterSlot& s = model_slot(base, slot);
  guest::store_u8(base, kModelReady + slot, 0);
  const uint32_t registered[] = {kPairARegistered + 4 * slot, kPairBRegistered + 4 * slot};
  be<uint32_t>* cells[] = {&s.cell_a, &s.cell_b};
  for (int i = 0; i < 2; ++i) {
    if (word(base, registered[i]) == 0) continue;
    guest::store_u32(base, registered[i], 0);
    pause_tasks_one_frame(ctx, base);
    if (*cells[i] != 0) release_holder(ctx, base, *cells[i]);
    *cells[i] = 0;
  }
  ctx.r3 = slot;
  ctx.r4 = 1;
  sub_8266C908(ctx, base);
  for (be<uint32_t>* cell : cells) {
    if (*cell != 0) release_holder(ctx, base, *cell);
    *cell = 0;
  }
  reset_instances(ctx, base, slot);
  s.byte1 = 0;
  s.held = 0;
  s.descriptor = 0;
  s.state = kSlotIdle;
  s.requested_asset = s.requested_variant = s.current_asset = s.current_variant = kSlotIdle;
  const SlotBuffers x = buffers_of(slot);
  forget_buffer(ctx, base, word(base, x.large()));
  forget_buffer(ctx, base, word(base, x.small()));
}
