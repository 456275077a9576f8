// Sound bank groups: the 16 SoundBankRecord records of the asset streaming
// manager (block +0x184) shared out among nine groups by the configuration
// at 0x82B2151C ({first record, number of records, records per entry}); the
// record choice, requests, tests and the unregistering of a bank object from
// the audio engine. Group 5 keeps the current location's bank in record 11,
// group 6 the bank a flag names while loading into its other entry.
#include "platform/kernel/kernel_exports.h"
#include "sound/sound_manager/sound_bank_slots.h"

using namespace velra::game::sound_manager;
using guest::r32;
using guest::sign_extend;

namespace {

constexpr uint32_t kGroupConfig = 0x82B2151C;  // 9 x 3 bytes
constexpr uint8_t kLocationGroup = 5;
constexpr uint8_t kHeldBankGroup = 6;
constexpr uint32_t kHeldBankFlag = 0x833B4C68;
constexpr uint32_t kHeldBankId = 0x833B4C6E;
constexpr uint32_t kNoVoiceResult = 0x80004005;

SoundBankRecord& bank(uint8_t* base, uint32_t k) { return asset_manager(base).sound_banks[k]; }

int32_t find_in_group(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t id) {
  ctx.r3 = group;
  ctx.r4 = id;
  ctx.r5 = 0;
  sub_826703A8(ctx, base);
  return static_cast<int32_t>(ctx.r3);
}

}  // namespace

namespace velra::game::sound_manager {

// A step of 0 would divide by zero and never advance: it counts as 1.
SoundBankGroupConfig sound_bank_group(const uint8_t* base, uint32_t group) {
  const uint32_t at = kGroupConfig + 3 * group;
  const uint32_t step = guest::load_u8(base, at + 2);
  return {guest::load_u8(base, at), guest::load_u8(base, at + 1), step == 0 ? 1u : step};
}

uint32_t sound_bank_slot(const uint8_t* base, uint32_t group, uint32_t index) {
  if (group >= kSoundBankGroupCount) return 0;
  const SoundBankGroupConfig c = sound_bank_group(base, group);
  if (index != 0xFF) return index < c.count / c.step ? c.first + index * c.step : c.first;
  const AssetStreamManager& m =
      guest::at<AssetStreamManager>(const_cast<uint8_t*>(base), kAssetStreamManager);
  if (group != kLocationGroup) {
    for (uint32_t k = c.first; k < c.first + c.count && k < kSoundBankRecordCount; k += c.step) {
      const SoundBankRecord& r = m.sound_banks[k];
      if (r.state == kSlotIdle && r.requested_group == 0xFF && r.requested_id == 0xFFFF) return k;
    }
    return c.first;
  }
  if (plan_word(base, kPlanGroup5Record10) == 1) return 10;
  const uint8_t slot = guest::load_u8(base, kCurrentLocationSlot);
  const uint8_t location = guest::load_u8(base, kSlotLocationIds + slot);
  const SoundBankRecord& r = m.sound_banks[11];
  return r.current_group == kLocationGroup && r.current_id == location ? 10 : 11;
}

}  // namespace velra::game::sound_manager

// Chooses the record of entry r4 (0xFF: a free one) of group r3 (above 8:
// record 0). r3 = the record index.
PPC_FUNC_IMPL(__imp__sub_8266FBF8) {
  ctx.r3 = sound_bank_slot(base, r32(ctx.r3), r32(ctx.r4) & 0xFF) & 0xFF;
}

// Requests bank r5 with second id r6 as entry r4 (0xFF: choose) of group r3
// with priority r7. A bank without a file is current at once; the same bank
// already held is kept; a busy record is cancelled first. r3 = 1, 0 for
// group 0xFF, id 0xFFFF or a record index of 16 and above.
PPC_FUNC_IMPL(__imp__sub_8266FEE0) {
  const uint8_t group = static_cast<uint8_t>(ctx.r3), entry = static_cast<uint8_t>(ctx.r4);
  const uint16_t id = static_cast<uint16_t>(ctx.r5), second = static_cast<uint16_t>(ctx.r6);
  const auto priority = static_cast<int8_t>(ctx.r7);
  if (group == 0xFF) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t k = sound_bank_slot(base, group, entry);
  if (id == 0xFFFF || k >= kSoundBankRecordCount) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = group;
  ctx.r4 = id;
  ctx.r5 = second;
  sub_8266FD80(ctx, base);
  const uint32_t file = r32(ctx.r3);
  SoundBankRecord& r = bank(base, k);
  ctx.r3 = 1;
  if (file == 0 || guest::load_u16(base, file) == 0xFFFF) {
    r.requested_group = r.current_group = group;
    r.requested_id = r.current_id = id;
    r.requested_second_id = r.current_second_id = second;
    r.state = kSlotIdle;
    return;
  }
  if (r.state == kSlotIdle && r.current_group == group && r.current_id == id &&
      r.current_second_id == second) {
    return;
  }
  if (r.state != kSlotIdle) {  // the cancel names the slot as the request does
    ctx.r3 = group;
    ctx.r4 = entry;
    sub_82670138(ctx, base);
  }
  r.requested_group = group;
  r.requested_id = id;
  r.requested_second_id = second;
  r.priority = priority;
  r.state = 0;
  r.byte1 = 0;
  set_work_pending(base);
  ctx.r3 = 1;
}

// Entry r4 of group r3 is idle with a current bank: r3 = 1, else 0.
PPC_FUNC_IMPL(__imp__sub_82670020) {
  const uint32_t k = sound_bank_slot(base, r32(ctx.r3) & 0xFF, r32(ctx.r4) & 0xFF);
  bool ready = false;
  if (k < kSoundBankRecordCount) {
    const SoundBankRecord& r = bank(base, k);
    ready = r.state == kSlotIdle && r.current_group != 0xFF && r.current_id != 0xFFFF;
  }
  ctx.r3 = ready ? 1 : 0;
}

// The bank id requested for entry r4 of group 3, else -1.
PPC_FUNC_IMPL(__imp__sub_82670278) {
  const uint32_t k = sound_bank_slot(base, 3, r32(ctx.r4) & 0xFF);
  ctx.r3 = k < kSoundBankRecordCount && bank(base, k).requested_group == 3
               ? bank(base, k).requested_id.get()
               : sign_extend(-1);
}

// The entry of group 5 whose record is idle with bank r4 (second id 0), else
// -1.
PPC_FUNC_IMPL(__imp__sub_82670308) {
  const uint16_t id = static_cast<uint16_t>(ctx.r4);
  const SoundBankGroupConfig c = sound_bank_group(base, kLocationGroup);
  for (uint32_t j = 0; j < c.count; ++j) {
    const uint32_t k = c.first + j * c.step;
    if (k >= kSoundBankRecordCount) break;
    const SoundBankRecord& r = bank(base, k);
    if (r.state == kSlotIdle && r.current_group == kLocationGroup && r.current_id == id &&
        r.current_second_id == 0) {
      ctx.r3 = j;
      return;
    }
  }
  ctx.r3 = sign_extend(-1);
}

// Requests bank r3 in group 6: the entry that holds it already, else the
// entry that does not hold the flagged bank (while only one entry may be
// used, the flagged bank's entry is returned as it is).
PPC_FUNC_IMPL(__imp__sub_82670750) {
  const uint16_t id = static_cast<uint16_t>(ctx.r3);
  if (const int32_t held = find_in_group(ctx, base, kHeldBankGroup, id); held != -1) {
    ctx.r3 = sign_extend(held);
    return;
  }
  uint32_t entry = 0;
  if (guest::load_u8(base, kHeldBankFlag) == 1) {
    const int32_t flagged =
        find_in_group(ctx, base, kHeldBankGroup, guest::load_u16(base, kHeldBankId));
    if (flagged != -1) {
      if (plan_word(base, kPlanGroup6Count) < 2) {
        ctx.r3 = sign_extend(flagged);
        return;
      }
      entry = static_cast<uint32_t>(flagged) ^ 1;
    }
  }
  ctx.r3 = kHeldBankGroup;
  ctx.r4 = entry;
  ctx.r5 = id;
  ctx.r6 = 0;
  ctx.r7 = 1;
  sub_8266FEE0(ctx, base);
}

// Unregisters bank object r3 from the audio engine object: under the
// engine's lock the first of its 32 registration words equal to r3 is
// cleared (r3 = 0); none equal: r3 = 0x80004005.
PPC_FUNC_IMPL(__imp__sub_8266F858) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t engine = sound_bank_engine(base);
  if (engine == 0) {
    ctx.r3 = kNoVoiceResult;
    return;
  }
  ctx.r3 = engine + kEngineLock;
  RtlEnterCriticalSection(ctx, base);
  uint32_t result = kNoVoiceResult;
  for (uint32_t w = 0; w < kWaveBankRegistrationCount; ++w) {
    const uint32_t word = engine + kWaveBankRegistrations + 4 * w;
    if (guest::load_u32(base, word) == object) {
      guest::store_u32(base, word, 0);
      result = 0;
      break;
    }
  }
  ctx.r3 = engine + kEngineLock;
  RtlLeaveCriticalSection(ctx, base);
  ctx.r3 = result;
}
