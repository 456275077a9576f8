// The command that prepares the next scene while the current one plays: it
// finds the script that comes next (the next call or wait command's script
// id ahead in the running script, else the first queued script), builds that
// script's scene descriptor into the look-ahead descriptor and requests the
// parts named by the accumulated preparation bits. It never waits.
#include "ui/front_end/routine_calls.h"
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

using namespace velra::game::front_end;
using guest::r32;

namespace {

constexpr uint32_t kCapacityA = 0x833B8D90;
constexpr uint32_t kCapacityB = 0x833B8D94;
constexpr uint32_t kGeneralSlotCount = 0x833B8D98;
constexpr uint32_t kGeneralSlots = 0x83947740;  // 20-byte records: +4 u16 id, +6 u8 variant

constexpr uint16_t kPrepareSlot0 = 0x0001;
constexpr uint16_t kPrepareSlot1 = 0x0002;
constexpr uint16_t kPrepareLocation = 0x0004;
constexpr uint16_t kPrepareGroup = 0x0008;
constexpr uint16_t kPrepareItems = 0x0010;
constexpr uint16_t kPreparedBits = 0x001F;

constexpr uint32_t kThreadCopyBytes = 396;
// The free slot list lives in the handler's frame; slots past its size are
// not offered.
constexpr uint32_t kFreeListCapacity = 64;

int32_t s32(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

void prepare_character(PPCContext& ctx, uint8_t* base, uint32_t d, uint32_t code_at,
                       uint32_t choice_at, uint32_t option_at, uint32_t item_at) {
  const uint32_t code = guest::load_u8(base, d + code_at);
  if (code != 0xFF) {
    call_routine(ctx, base, sub_8266CC48, {code, guest::load_u8(base, d + choice_at)});
    call_routine(ctx, base, sub_8266D3D0, {code, guest::load_u8(base, d + option_at)});
  }
  call_routine(ctx, base, sub_8266DED0, {guest::load_u16(base, d + item_at), code, 0});
}

}  // namespace

// Look-ahead preparation command: r3 = the thread. Operand 1 = request bits
// (0x01 character slot 0, 0x02 slot 1, 0x04 location, 0x08 group asset, 0x10
// items), ORed into the thread's preparation bits (+142), which stay set
// until a preparation has run.
PPC_FUNC_IMPL(__imp__sub_824BE040) {
  const uint32_t t = r32(ctx.r3);
  constexpr uint32_t live = kLiveScriptThread;
  auto& thread = script_thread(base, t);
  thread.preparation_bits = thread.preparation_bits.get() | operand_u16(base, t, 1);

  {
    auto& l = script_thread(base, live);
    uint32_t bits = l.preparation_bits.get();
    const int32_t a = s32(base, kCapacityA);
    if (a < 3) bits &= ~kPrepareSlot0;
    if (a < 4) bits &= ~kPrepareSlot1;
    if (s32(base, kCapacityB) <= 1) bits &= ~kPrepareLocation;
    if (s32(base, kGeneralSlotCount) <= 1) bits &= ~kPrepareItems;
    l.preparation_bits = static_cast<uint16_t>(bits);
  }
  if (script_thread(base, t).preparation_bits.get() == 0) {
    complete_command(base, t);
    return;
  }

  guest::Frame frame(ctx, base, 0x300);
  const uint32_t list = frame.local(0x50);
  const uint32_t scratch = frame.local(0x60);
  const uint32_t free_list = frame.local(0x60 + 400);
  const uint16_t opcodes[] = {2, 3, 4, 5, 6, 0xFFFF};
  for (uint32_t i = 0; i < 6; ++i) guest::store_u16(base, list + 2 * i, opcodes[i]);
  guest::copy_guest(base, scratch, t, kThreadCopyBytes);

  uint32_t id = 0xFFFF;
  uint32_t found = call_routine(ctx, base, sub_824BE9A8, {scratch, list});
  while (found != 0) {
    if (id != 0xFFFF) break;
    if (command_opcode(guest::load_u16(base, found)) - 2 <= 4)
      id = guest::load_u16(base, found + 2);
    found = call_routine(ctx, base, sub_824BE9A8, {scratch, list});
  }

  uint32_t params = 0;
  if (id == 0xFFFF) {
    if (guest::load_u16(base, kScriptQueueCount) == 0) {
      complete_command(base, t);
      return;
    }
    id = guest::load_u16(base, kScriptQueue);
    params = kScriptQueue + offsetof(ScriptQueueEntry, params);
  }
  constexpr uint32_t d = kLookAheadScene;
  call_routine(ctx, base, sub_824BF070, {d, id, params});

  const uint32_t bits = script_thread(base, t).preparation_bits.get();
  const bool sound_on = (script_thread(base, t).option_bits.get() & 0x0001) != 0;
  if (bits & kPrepareSlot0) prepare_character(ctx, base, d, 2, 3, 6, 4);
  if (bits & kPrepareSlot1) prepare_character(ctx, base, d, 12, 13, 16, 14);
  if (bits & kPrepareLocation) {
    const uint32_t code = guest::load_u8(base, d + 42);
    call_routine(ctx, base, sub_82671308, {code, 0});
    if (sound_on) call_routine(ctx, base, sub_82670880, {code, 0});
  }
  if (sound_on && (bits & kPrepareGroup)) {
    const uint32_t group = guest::load_u16(base, d + offsetof(SceneDescriptor, group_id));
    if (group != 0xFFFF) call_routine(ctx, base, sub_82670750, {group});
  }

  if (guest::load_u32(base, kEventModeWord) != 4) {
    // General slots that the running scene's items do not hold are free.
    const int32_t slots = s32(base, kGeneralSlotCount);
    const uint32_t running = t + offsetof(ScriptThread, scene) + offsetof(SceneDescriptor, items);
    uint32_t free_count = 0;
    for (int32_t s = 0; s < slots && free_count < kFreeListCapacity; ++s) {
      const uint32_t record = kGeneralSlots + 20 * static_cast<uint32_t>(s);
      const uint32_t held = guest::load_u16(base, record + 4);
      const uint32_t variant = guest::load_u8(base, record + 6);
      bool is_free = held == 0xFFFF;
      if (!is_free) {
        is_free = true;
        for (uint32_t j = 0; j < 16; ++j) {
          if (guest::load_u16(base, running + 4 * j) == held &&
              guest::load_u8(base, running + 4 * j + 2) == variant) {
            is_free = false;
            break;
          }
        }
      }
      if (is_free) guest::store_u32(base, free_list + 4 * free_count++, static_cast<uint32_t>(s));
    }
    uint32_t next = 0;
    for (uint32_t k = 0; k < 16; ++k) {
      const uint32_t item = d + offsetof(SceneDescriptor, items) + 4 * k;
      const uint32_t item_id = guest::load_u16(base, item);
      if (item_id == 0xFFFF) continue;
      if (next >= free_count) break;
      const uint32_t slot = guest::load_u32(base, free_list + 4 * next++);
      call_routine(ctx, base, sub_8266F2C0, {slot, item_id, guest::load_u8(base, item + 2), 0});
    }
  }

  auto& l = script_thread(base, live);
  l.preparation_bits = static_cast<uint16_t>(l.preparation_bits.get() & ~kPreparedBits);
  complete_command(base, t);
}
