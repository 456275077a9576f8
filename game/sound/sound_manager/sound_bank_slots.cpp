// Sound bank slots: each of the 16 slots holds one wave bank and one sound
// bank of the audio engine, made from two files loaded into the slot's two
// buffers. The id lookup that turns (group, key, second key) into the two
// file ids, the slot's frame step, its cancel and release, the key and slot
// queries and the wait for a loaded slot.
#include "ppc/records/section_lock.h"
#include "sound/sound_manager/asset_load_machine.h"
#include "sound/sound_manager/sound_bank_slots.h"

using namespace velra::game::sound_manager;
using guest::r32;
using guest::sign_extend;

namespace {

// Entries {u16 wave bank file, u16 sound bank file} of the id lookup.
constexpr uint32_t kGroup1Entry = 0x82B20CC0;
constexpr uint32_t kGroup2Entries = 0x82B20CC4;         // by key
constexpr uint32_t kGroup3Entries = 0x82B20CE4;         // by the key's character column
constexpr uint32_t kGroup3AltEntries = 0x82B20D08;      // the same while the flag is set
constexpr uint32_t kGroup4Entries = 0x82B20D30;         // 36 bytes per second key
constexpr uint32_t kGroup4AltEntries = 0x82B20E50;      //
constexpr uint32_t kGroup5Entries = 0x82B20F70;         // by key
constexpr uint32_t kGroup6List = 0x82B21020;            // {u16 key, entry}, key 0xFFFF ends
constexpr uint32_t kNoFilesEntry = 0x82B21538;          // every other group
constexpr uint32_t kAltEntriesObjectWord = 0x82E95C64;  // its byte +5 is the flag
constexpr uint32_t kGroup6ListLimit = 0x10000;          // records searched at most
constexpr uint32_t kCueEngineWord = 0x8398A3F8;         // the cue/wave-bank engine interface
constexpr uint32_t kCreateWaveBank = 6;                 // its slot: image, size, 0, 0, result
constexpr uint8_t kSettleSteps = 5;                     // state 3 lasts until the counter is 5

uint32_t entry_address(const uint8_t* base, uint32_t group, uint16_t key, uint16_t second) {
  auto alternative = [&] {
    const uint32_t object = guest::load_u32(base, kAltEntriesObjectWord);
    return object != 0 && guest::load_u8(base, object + 5) != 0;
  };
  auto column = [&] { return uint32_t{guest::load_u8(base, kCharacterCodeMap + key)}; };
  switch (group) {
    case 1: return kGroup1Entry;
    case 2: return kGroup2Entries + 4 * key;
    case 3: return (alternative() ? kGroup3AltEntries : kGroup3Entries) + 4 * column();
    case 4:
      return (alternative() ? kGroup4AltEntries : kGroup4Entries) + 36 * second + 4 * column();
    case 5: return kGroup5Entries + 4 * key;
    case 6: {
      uint32_t found = kNoFilesEntry;
      for (uint32_t i = 0, at = kGroup6List; i < kGroup6ListLimit; ++i, at += 6) {
        const uint16_t k = guest::load_u16(base, at);
        if (k == 0xFFFF) break;
        if (k == key) found = at + 2;
      }
      return found;
    }
    default: return kNoFilesEntry;
  }
}

SoundBankRecord* slot_record(uint8_t* base, uint32_t slot) {
  return slot < kSoundBankRecordCount ? &asset_manager(base).sound_banks[slot] : nullptr;
}

// The slot that (r3 group, r4 index) names, when it is one of the 16.
SoundBankRecord* named_slot(PPCContext& ctx, uint8_t* base, uint32_t* slot_out) {
  const uint32_t slot = sound_bank_slot(base, r32(ctx.r3) & 0xFF, r32(ctx.r4) & 0xFF);
  *slot_out = slot;
  return slot_record(base, slot);
}

// Unregisters and destroys the wave bank, destroys the sound bank, and
// clears both handles.
void destroy_banks(PPCContext& ctx, uint8_t* base, SoundBankRecord& r) {
  if (const uint32_t wave = r.sound_bank_a; wave != 0) {
    ctx.r3 = wave;
    sub_8266F858(ctx, base);
    ctx.r3 = wave;
    sub_8265EF88(ctx, base);
    r.sound_bank_a = 0;
  }
  if (const uint32_t sound = r.sound_bank_b; sound != 0) {
    ctx.r3 = sound;
    sub_8265F040(ctx, base);
    r.sound_bank_b = 0;
  }
}

void reset_slot(SoundBankRecord& r) {
  r.state = r.requested_group = r.current_group = kSlotIdle;
  r.requested_id = r.current_id = kNoResource;
  r.priority = 0;
  r.sound_bank_a = r.sound_bank_b = 0;
  r.frames = 0;
}

// The wave bank made from the loaded file under the engine's lock (the
// creation's fourth word is 0), entered into the first free registration
// word; 0 when the engine refused.
uint32_t create_wave_bank(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t size) {
  const uint32_t engine = sound_bank_engine(base);
  const uint32_t cue_engine = guest::load_u32(base, kCueEngineWord);
  if (engine == 0 || cue_engine == 0) return 0;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t result = frame.local(0x50);
  guest::store_u32(base, result, 0);
  uint32_t handle = 0;
  {
    guest::SectionLock locked(ctx, base, engine + kEngineLock);
    ctx.r4 = buffer;
    ctx.r5 = size;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = result;
    guest::call_virtual(ctx, base, cue_engine, kCreateWaveBank);
    handle = static_cast<int32_t>(r32(ctx.r3)) < 0 ? 0 : guest::load_u32(base, result);
  }
  if (handle != 0) {
    guest::SectionLock locked(ctx, base, engine + kEngineLock);
    for (uint32_t w = 0; w < kWaveBankRegistrationCount; ++w) {
      const uint32_t word = engine + kWaveBankRegistrations + 4 * w;
      if (guest::load_u32(base, word) == 0) {
        guest::store_u32(base, word, handle);
        break;
      }
    }
  }
  return handle;
}

void create_banks(PPCContext& ctx, uint8_t* base, SoundBankRecord& r, const FilePair& files) {
  if (files.id_a != kNoResource) {
    r.sound_bank_a =
        create_wave_bank(ctx, base, files.buffer_a, loaded_size(ctx, base, files.buffer_a));
  }
  if (files.id_b != kNoResource) {
    const uint32_t size = loaded_size(ctx, base, files.buffer_b);
    ctx.r3 = files.buffer_b;
    ctx.r4 = size;
    sub_8265EF00(ctx, base);
    r.sound_bank_b = r32(ctx.r3);
  }
  r.current_group = r.requested_group;
  r.current_id = r.requested_id;
  r.current_second_id = r.requested_second_id;
}

uint32_t bank_step(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  SoundBankRecord* record = slot_record(base, slot);
  if (record == nullptr || record->state == kSlotIdle) return 0;
  SoundBankRecord& r = *record;
  const SoundBankFiles ids =
      sound_bank_files(ctx, base, r.requested_group, r.requested_id, r.requested_second_id);
  const FilePair files{ids.wave_bank, wave_bank_buffer(base, slot), ids.sound_bank,
                       sound_bank_buffer(base, slot)};
  switch (r.state) {
    case 0:
      r.current_id = kNoResource;
      destroy_banks(ctx, base, r);
      queue_present_files(ctx, base, files, static_cast<int8_t>(r.byte1));  // +1: load priority
      r.state = 1;
      break;
    case 1:
      switch (present_files_progress(ctx, base, files)) {
        case PairProgress::lost: r.state = 0; break;
        case PairProgress::waiting: break;
        case PairProgress::loaded:
          create_banks(ctx, base, r, files);
          r.state = 3;
          break;
      }
      break;
    case 2:
      create_banks(ctx, base, r, files);
      r.state = 3;
      break;
    case 3:
      r.frames = static_cast<uint8_t>(r.frames + 1);
      if (r.frames >= kSettleSteps) r.state = kSlotIdle;
      break;
    default: r.state = kSlotIdle; break;  // no such state: nothing to do
  }
  return r.state != kSlotIdle ? 1 : 0;
}

}  // namespace

namespace velra::game::sound_manager {

SoundBankFiles sound_bank_files(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t key,
                                uint32_t second_key) {
  ctx.r3 = group;
  ctx.r4 = key;
  ctx.r5 = second_key;
  sub_8266FD80(ctx, base);
  const uint32_t entry = r32(ctx.r3);
  if (entry == 0) return {kNoResource, kNoResource};
  return {guest::load_u16(base, entry), guest::load_u16(base, entry + 2)};
}

uint32_t sound_bank_engine(const uint8_t* base) {
  const uint32_t system = guest::load_u32(base, kAudioSystemWord);
  return system != 0 ? guest::load_u32(base, system + kAudioEngineOffset) : 0;
}

}  // namespace velra::game::sound_manager

// r3 = address of the {wave bank file, sound bank file} entry of group r3
// for key r4 and second key r5 (u16 each).
PPC_FUNC_IMPL(__imp__sub_8266FD80) {
  ctx.r3 = entry_address(base, r32(ctx.r3), static_cast<uint16_t>(ctx.r4),
                         static_cast<uint16_t>(ctx.r5));
}

// Frame step of sound bank slot r3: 0 drops the old banks and queues the
// entry's files, 1 waits for them (queued again when displaced), 2 creates
// the banks and makes the request current, 3 settles for five steps.
// r3 = 1 while the slot is busy.
PPC_FUNC_IMPL(__imp__sub_8266F8F0) { ctx.r3 = bank_step(ctx, base, r32(ctx.r3)); }

// Cancels the slot of group r3, index r4 when busy: its loads stop and the
// record is reset. The bank handles are cleared without destroying the
// banks.
PPC_FUNC_IMPL(__imp__sub_82670138) {
  uint32_t slot = 0;
  SoundBankRecord* r = named_slot(ctx, base, &slot);
  if (r == nullptr || r->state == kSlotIdle) return;
  cancel_loads(ctx, base, sound_bank_buffer(base, slot));
  cancel_loads(ctx, base, wave_bank_buffer(base, slot));
  reset_slot(*r);
}

// Releases the slot of group r3, index r4: a busy slot's loads stop, its
// banks are destroyed, the record is reset and both buffers are forgotten.
PPC_FUNC_IMPL(__imp__sub_82670488) {
  uint32_t slot = 0;
  SoundBankRecord* r = named_slot(ctx, base, &slot);
  if (r == nullptr) return;
  const uint32_t wave_buffer = wave_bank_buffer(base, slot);
  const uint32_t sound_buffer = sound_bank_buffer(base, slot);
  if (r->state != kSlotIdle) {
    cancel_loads(ctx, base, sound_buffer);
    cancel_loads(ctx, base, wave_buffer);
  }
  destroy_banks(ctx, base, *r);
  reset_slot(*r);
  forget_buffer(ctx, base, sound_buffer);
  forget_buffer(ctx, base, wave_buffer);
}

// The current key (r5 = 0) or current second key (else) of the slot of
// group r3, index r4; -1 when its requested group is another.
PPC_FUNC_IMPL(__imp__sub_826701E0) {
  const uint32_t group = r32(ctx.r3) & 0xFF;
  const bool second = r32(ctx.r5) != 0;
  uint32_t slot = 0;
  const SoundBankRecord* r = named_slot(ctx, base, &slot);
  if (r == nullptr || r->requested_group != group) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  ctx.r3 = second ? r->current_second_id.get() : r->current_id.get();
}

// The index within group r3 of the slot that holds (idle) or loads (busy)
// key r4 with second key 0, else -1.
PPC_FUNC_IMPL(__imp__sub_826703A8) {
  const uint32_t group = r32(ctx.r3) & 0xFF;
  const uint16_t key = static_cast<uint16_t>(ctx.r4);
  ctx.r3 = sign_extend(-1);
  if (group >= kSoundBankGroupCount) return;
  const SoundBankGroupConfig c = sound_bank_group(base, group);
  for (uint32_t k = 0; k < c.count; ++k) {
    const SoundBankRecord* r = slot_record(base, c.first + k * c.step);
    if (r == nullptr) return;
    const bool idle = r->state == kSlotIdle;
    const uint8_t g = idle ? r->current_group : r->requested_group;
    const uint16_t id = idle ? r->current_id.get() : r->requested_id.get();
    const uint16_t second = idle ? r->current_second_id.get() : r->requested_second_id.get();
    if (g == group && id == key && second == 0) {
      ctx.r3 = k;
      return;
    }
  }
}

// Waits, with the game's other tasks paused, until the slot of group r3,
// index r4 is loaded. A slot that is idle without its bank, or no slot at
// all, has nothing on its way and is not waited for.
PPC_FUNC_IMPL(__imp__sub_82670090) {
  const uint32_t group = r32(ctx.r3) & 0xFF, index = r32(ctx.r4) & 0xFF;
  const SoundBankRecord* r = slot_record(base, sound_bank_slot(base, group, index));
  wait_with_tasks_paused(ctx, base, [&] {
    ctx.r3 = group;
    ctx.r4 = index;
    sub_82670020(ctx, base);
    return r32(ctx.r3) != 0 || r == nullptr || r->state == kSlotIdle;
  });
}
