// The scene a script needs: its descriptor, built from the script's scene
// record and parameters, and the loading of that scene's characters,
// locations, items and streaming block before the script's commands run.
// A look-ahead request starts the same loads for a later script without
// waiting for them.
#include "core/game_flow/game_flow.h"
#include "ui/front_end/routine_calls.h"
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::front_end;
using guest::r32;

namespace {

constexpr uint32_t kCodeProfiles = 0x82BE4B58;  // u8 profile per character code
constexpr uint32_t kItemRecords = 0x82BEB0F0;   // u32 item record address per id
constexpr uint32_t kProfileKinds = 0x823BD118;  // u32 per profile: the kind its scenes exclude
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kStartList = 0x82C3E400;  // the interpreter's fiber start list

// The asset streaming manager's block: state byte +0, the four 48-byte slot
// records from +0 (ready byte +10, bytes +13 and +14 copied to the
// characters), the streaming resource's bytes +344/+345, id +346, words +348
// and +352.
constexpr uint32_t kStreamingBlock = 0x839472D8;
constexpr uint32_t kStreamingDefaultId = 0x82B2AD92;
constexpr uint32_t kStreamingParameter = 0x833B89B0;
constexpr uint32_t kFreeCapacityNote = 0x8394720C;
constexpr uint32_t kModelSlotReady = 0x839472E2;  // + 48k
constexpr uint32_t kOwnSlotReady = 0x839473A2;    // + 16k
constexpr uint32_t kItemSlotReady = 0x839473E7;   // + 20k
constexpr uint32_t kCharacterSlotCopies = 0x833B8DD0;

constexpr uint32_t kLocationCodes = 0x833B851C;  // u8 per location entry
constexpr uint32_t kCurrentLocationEntry = 0x833B745F;
constexpr uint32_t kProfileOrder = 0x82BE4B74;  // nine bytes copied to the item layer
constexpr uint32_t kProfileOrderCopy = 0x834209EC;
constexpr uint32_t kModelClassWord = 0x82C3143C;

constexpr uint8_t kNone8 = 0xFF;
constexpr uint16_t kNone16 = 0xFFFF;
constexpr uint16_t kListedCode = 0xFFFE;

uint32_t event_mode(const uint8_t* base) { return guest::load_u32(base, kEventModeWord); }
uint32_t profile_of(const uint8_t* base, uint32_t code) {
  return guest::load_u8(base, kCodeProfiles + (code & 0xFF));
}
int32_t as_signed(uint32_t value) { return static_cast<int32_t>(value); }

// Whether a parameter item may be added for a character slot of the given
// code; every item passes in event mode 4.
bool parameter_item_passes(const uint8_t* base, const ScriptCharacterParams& entry, uint32_t code,
                           uint32_t item) {
  if (event_mode(base) == 4) return true;
  const uint32_t kind = entry.kind.get();
  const uint32_t record = guest::load_u32(base, kItemRecords + 4 * item);
  const uint32_t flags = guest::load_u16(base, record + 2);
  const uint32_t profile = profile_of(base, code);
  const uint32_t excluded =
      profile < 10 ? guest::load_u32(base, kProfileKinds + 4 * profile) : 0xFFFFu;
  if (kind >= 105 && kind <= 109 && (flags & 0x0031) != 0) return false;
  return !(kind == excluded && (flags & 0x0001) != 0);
}

// The character code of slot s: the record's, unless the parameters name one.
uint32_t slot_code(uint8_t* base, uint32_t params, uint32_t slot, uint32_t code) {
  if (params == 0) return code;
  const uint8_t forced = guest::at<ScriptParams>(base, params).characters[slot].code_override;
  return forced != kNone8 ? forced : code;
}

void build_descriptor(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t id,
                      uint32_t params) {
  auto& d = guest::at<SceneDescriptor>(base, address);
  d.script_id = static_cast<uint16_t>(id);
  for (auto& slot : d.characters) {
    slot.code = kNone8;
    slot.choice = kNone8;
    slot.asset = kNone16;
    slot.value = kNone8;
    slot.asset_slot = kNone8;
    slot.parameter = kNone16;
    slot.second_code = kNone8;
  }
  for (auto& location : d.locations) {
    location.code = kNone8;
    location.parameter = kNone16;
  }
  for (auto& item : d.items) item.item_id = kNone16;
  d.side_set = 0;
  for (auto& code : d.codes) code = kNone8;
  d.code_count = 0;
  d.group_id = kNone16;
  d.value_122 = kNone16;
  d.value_124 = kNone16;
  d.value_126 = 0;
  d.sound_handle = 0xFFFFFFFFu;

  if (id != kNone16) {
    const uint32_t entry = call_routine(ctx, base, sub_8266FD80, {6, id, 0});
    if (entry != 0 && guest::load_u16(base, entry) != kNone16) d.group_id = id;
  }

  uint32_t items = 0;
  uint32_t locations = 0;
  uint32_t at = guest::load_u32(base, kSceneRecordTable + 4 * id);
  auto word = [&](uint32_t k) { return static_cast<uint32_t>(guest::load_u16(base, at + 2 * k)); };
  auto low = [&](uint32_t k) { return word(k) & 0xFF; };
  // A script without a scene record (table word 0) has no entries.
  while (at != 0) {
    const uint32_t type = guest::load_u16(base, at);
    if (type == kNone16) break;
    at += 2;
    switch (type) {
      case 0: {  // a character slot
        const uint32_t s = low(0);
        if (s < 4) {
          const uint32_t code = slot_code(base, params, s, low(1));
          const uint32_t choice = call_routine(ctx, base, sub_824BE648, {low(2), s, code, params});
          const uint32_t asset = call_routine(ctx, base, sub_824BE7D0, {s, code, word(3), params});
          auto& slot = guest::at<SceneDescriptor>(base, address).characters[s];
          slot.code = static_cast<uint8_t>(code);
          slot.choice = static_cast<uint8_t>(choice);
          slot.asset = static_cast<uint16_t>(asset);
          slot.value = low(4) == 0xFE ? 0 : static_cast<uint8_t>(low(4));
          slot.parameter = static_cast<uint16_t>(word(5));
          auto& desc = guest::at<SceneDescriptor>(base, address);
          if (word(5) == kListedCode && desc.code_count < 4) {
            desc.codes[desc.code_count] = static_cast<uint8_t>(code);
            desc.code_count = desc.code_count + 1;
          }
        }
        at += 12;
        break;
      }
      case 1:  // the next location entry
        if (locations < 2) {
          uint32_t code = low(0);
          if (params != 0) {
            const uint8_t forced = guest::at<ScriptParams>(base, params).location_override;
            if (forced != kNone8) code = forced;
          }
          d.locations[locations].code = static_cast<uint8_t>(code);
          d.locations[locations].parameter = static_cast<uint16_t>(word(1));
          ++locations;
        }
        at += 4;
        break;
      case 2: break;
      case 3: at += 6; break;
      case 4:
        d.value_122 = static_cast<uint16_t>(word(0));
        at += 2;
        break;
      case 5:  // continues with another script's record
        at = guest::load_u32(base, kSceneRecordTable + 4 * word(0));
        break;
      case 6:
        d.value_124 = static_cast<uint16_t>(word(0));
        at += 2;
        break;
      case 7:
        d.sound_handle =
            call_routine(ctx, base, sub_82668040,
                         {guest::load_u32(base, kSoundManager), (word(0) << 16) + word(1)});
        at += 4;
        break;
      case 8:
        d.side_set = static_cast<uint8_t>(low(0));
        at += 2;
        break;
      case 9:
        if (low(0) < 4) d.characters[low(0)].asset_slot = static_cast<uint8_t>(low(1));
        at += 4;
        break;
      case 10: {  // a second code for a slot's model
        const uint32_t s = low(0);
        if (s < 4) {
          const uint32_t code = slot_code(base, params, s, low(1));
          guest::at<SceneDescriptor>(base, address).characters[s].second_code =
              static_cast<uint8_t>(code);
          const uint32_t asset = call_routine(ctx, base, sub_824BE7D0, {s, code, word(2), params});
          guest::at<SceneDescriptor>(base, address).characters[s].asset =
              static_cast<uint16_t>(asset);
        }
        at += 6;
        break;
      }
      case 11:  // an item entry
        if (items < 16) {
          d.items[items].item_id = static_cast<uint16_t>(word(0));
          d.items[items].value = static_cast<uint8_t>(low(1));
          ++items;
        }
        at += 4;
        break;
      default:  // types above 11 consume only their type word
        break;
    }
  }

  if (params == 0) return;
  const auto& p = guest::at<ScriptParams>(base, params);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t code = d.characters[k].code;
    if (code == kNone8) continue;
    for (const auto& item : p.characters[k].items) {
      const uint32_t id_k = item.get();
      if (id_k == kNone16 || items >= 16) continue;
      if (!parameter_item_passes(base, p.characters[k], code, id_k)) continue;
      d.items[items].item_id = static_cast<uint16_t>(id_k);
      d.items[items].value = static_cast<uint8_t>(code);
      ++items;
    }
  }
}

// Requests the item entries that no asset slot holds yet.
void request_items(PPCContext& ctx, uint8_t* base, uint32_t address) {
  for (uint32_t k = 0; k < 16; ++k) {
    const auto& item = guest::at<SceneDescriptor>(base, address).items[k];
    const uint32_t id = item.item_id.get();
    if (id == kNone16) continue;
    const uint32_t value = item.value;
    if (as_signed(call_routine(ctx, base, sub_8266F728, {id, value})) == -1) {
      call_routine(ctx, base, sub_8266F2C0, {255, id, 0, 0});
    }
  }
}

// Releases the streaming block's resource and sets it up again.
void reset_streaming_block(PPCContext& ctx, uint8_t* base) {
  call_routine(ctx, base, sub_8266E150);
  guest::store_u8(base, kStreamingBlock + 344, 0);
  guest::store_u8(base, kStreamingBlock + 345, 0);
  guest::store_u16(base, kStreamingBlock + 346, guest::load_u16(base, kStreamingDefaultId));
  guest::store_u32(base, kStreamingBlock + 348, 1);
  guest::store_u32(base, kStreamingBlock + 352, guest::load_u32(base, kStreamingParameter));
  guest::store_u8(base, kStreamingBlock, 1);
}

// The character's own event asset in event mode 4, unless event 7 is active.
void request_event_asset(PPCContext& ctx, uint8_t* base, uint32_t code) {
  if (event_mode(base) != 4) return;
  if (call_routine(ctx, base, sub_824FE498, {7}) != 0) return;
  if (code < 25) call_routine(ctx, base, sub_8266F7B0, {code});
}

int32_t location_entry(PPCContext& ctx, uint8_t* base, uint32_t code) {
  return as_signed(call_routine(ctx, base, sub_826712A0, {code}));
}

}  // namespace

// Builds a scene descriptor: r3 = the descriptor, r4 = script id (low 16
// bits), r5 = parameters or 0. Defaults first, then the scene record of the
// id entry by entry (type 5 continues in another script's record), then the
// parameters' item choices while fewer than 16 items are listed. Entries that
// name a character slot above 3 and a third location entry are passed over;
// a record address of 0 ends the record.
PPC_FUNC_IMPL(__imp__sub_824BF070) {
  build_descriptor(ctx, base, r32(ctx.r3), r32(ctx.r4) & 0xFFFF, r32(ctx.r5));
}

// Loads the running script's scene on the live thread: builds its descriptor
// at thread +160, requests its characters, group asset, locations and items,
// sets the streaming block up, waits (yielding the script fiber) while the
// manager loads, then sets up the four characters and the location, selects
// the side fibers and gives the item lists their scene items.
PPC_FUNC_IMPL(__imp__sub_824BFA58) {
  constexpr uint32_t t = kLiveScriptThread;
  constexpr uint32_t d = t + offsetof(ScriptThread, scene);
  const uint32_t script = script_thread(base, t).current_script.get();
  build_descriptor(ctx, base, d, script, t + offsetof(ScriptThread, params));
  auto desc = [&]() -> SceneDescriptor& { return guest::at<SceneDescriptor>(base, d); };
  auto sound_on = [&] { return (script_thread(base, t).option_bits.get() & 0x0001) != 0; };

  call_routine(ctx, base, sub_825043C8, {script, profile_of(base, desc().characters[0].code)});
  for (uint32_t k = 0; k < 4; ++k) {
    guest::store_u8(base, kModelSlotReady + 48 * k, 0);
    guest::store_u8(base, kOwnSlotReady + 16 * k, 0);
    guest::store_u8(base, kItemSlotReady + 20 * k, 0);
  }

  for (uint32_t k = 0; k < 4; ++k) {
    const SceneCharacterSlot slot = desc().characters[k];
    if (slot.code != kNone8 && slot.choice != kNone8 && slot.value != kNone8 &&
        slot.asset.get() != kNone16) {
      call_routine(ctx, base, sub_8266CC48, {slot.code, slot.choice});
      call_routine(ctx, base, sub_8266D3D0, {slot.code, slot.value});
      call_routine(ctx, base, sub_8266DED0, {slot.asset.get(), slot.code, 0});
      request_event_asset(ctx, base, slot.code);
      if (slot.asset_slot != kNone8) {
        call_routine(ctx, base, sub_8266B888, {k, slot.asset_slot, 0});
      }
    } else if (slot.second_code != kNone8) {
      call_routine(ctx, base, sub_8266DED0, {slot.asset.get(), slot.second_code, 0});
    }
  }

  if (sound_on()) {
    if (desc().group_id.get() != kNone16) {
      call_routine(ctx, base, sub_82670808, {desc().group_id.get()});
    } else if (desc().code_count >= 3) {
      call_routine(ctx, base, sub_82670570, {d + offsetof(SceneDescriptor, codes)});
    }
  }

  const SceneLocationEntry first = desc().locations[0];
  const SceneLocationEntry second = desc().locations[1];
  if (first.code != kNone8) {
    if (location_entry(ctx, base, first.code) == -1) {
      call_routine(ctx, base, sub_82670E10, {255, first.code, 0});
    }
    if (sound_on() && first.parameter.get() == kListedCode) {
      call_routine(ctx, base, sub_82670880, {first.code, 0});
    }
  }
  if (second.code != kNone8) {
    const int32_t other = location_entry(ctx, base, first.code) ^ 1;
    call_routine(ctx, base, sub_82670E10, {signed_arg(other), second.code, 0});
    if (sound_on() && second.parameter.get() == kListedCode &&
        call_routine(ctx, base, sub_826709A0, {second.code}) != 0) {
      const int32_t y = as_signed(call_routine(ctx, base, sub_826703A8, {5, first.code, 0}));
      if (y == -1) {
        call_routine(ctx, base, sub_82670880, {second.code, 0});
      } else {
        call_routine(ctx, base, sub_8266FEE0, {5, signed_arg(y ^ 1), second.code, 0, 1, 0});
      }
    }
  }

  request_items(ctx, base, d);
  if (!(guest::load_u32(base, kStreamingBlock + 348) == 1 &&
        guest::load_u8(base, kStreamingBlock + 344) == 255)) {
    reset_streaming_block(ctx, base);
  }
  if (guest::load_u8(base, kStreamingBlock) == 1) {
    call_routine(ctx, base, sub_8250B490, {kStartList});
    guest::store_u32(base, kFreeCapacityNote, call_routine(ctx, base, sub_8266EAD8));
    while (guest::load_u8(base, kStreamingBlock) == 1) flow::wait_one_frame(ctx, base, false);
    call_routine(ctx, base, sub_824B9598);
  }
  call_routine(ctx, base, sub_8266EA50, {0});

  for (uint32_t k = 0; k < 4; ++k) {
    const SceneCharacterSlot slot = desc().characters[k];
    if (slot.code == kNone8 || slot.choice == kNone8) continue;
    const uint32_t c = script_thread(base, t).order_map[k];
    if (c >= kCharacterCount) continue;
    call_routine(ctx, base, sub_8266CD40, {c, slot.code, slot.choice});
    call_routine(ctx, base, sub_8266D4A8, {c, slot.code, slot.value, 255});
    const uint32_t held = call_routine(ctx, base, sub_8266DE70, {slot.asset.get(), slot.code});
    auto& state = guest::at<CharacterState>(base, character_state_address(c));
    state.code = slot.code;
    state.unknown_2 = slot.choice;
    state.asset_id = slot.asset.get();
    state.asset_slot = static_cast<uint8_t>(held);
    auto& swap = script_thread(base, t).swaps[k];
    swap.old_model = slot.asset.get();
    swap.new_model = slot.asset.get();
    swap.old_asset_slot = static_cast<uint8_t>(k);
    swap.new_asset_slot = static_cast<uint8_t>(k);
  }

  call_routine(ctx, base, sub_824C0098);
  for (uint32_t k = 0; k < 4; ++k) {
    guest::store_u8(base, kCharacterSlotCopies + 4 * k,
                    guest::load_u8(base, kStreamingBlock + 48 * k + 13));
    guest::store_u8(base, kCharacterSlotCopies + 1 + 4 * k,
                    guest::load_u8(base, kStreamingBlock + 48 * k + 14));
  }

  if (first.code != kNone8) {
    if (location_entry(ctx, base, first.code) == -1) {
      call_routine(ctx, base, sub_82670E10, {255, first.code, 30});
    }
    const int32_t entry = location_entry(ctx, base, first.code);
    call_routine(ctx, base, sub_82670FA8, {signed_arg(entry)});
    // A location the group does not hold after the request names no entry.
    if (entry == 0 || entry == 1) {
      guest::store_u8(base, kLocationCodes + static_cast<uint32_t>(entry), first.code);
      guest::store_u8(base, kCurrentLocationEntry, static_cast<uint8_t>(entry));
    }
    if (sound_on()) call_routine(ctx, base, sub_82670918, {first.code});
    call_routine(ctx, base, sub_824C0108);
  }

  call_routine(ctx, base, sub_824B9598);
  call_routine(ctx, base, sub_824C04D0, {desc().side_set});

  if (event_mode(base) != 4) {
    guest::copy_guest(base, kProfileOrderCopy, kProfileOrder, 9);
    for (uint32_t p = 0; p < 9; ++p) call_routine(ctx, base, sub_825036D0, {p});
    for (uint32_t k = 0; k < 16; ++k) {
      const SceneItemEntry item = desc().items[k];
      if (item.item_id.get() == kNone16 || item.value == 0xFE || item.value == 0xFF) continue;
      const uint32_t profile = profile_of(base, item.value);
      const int32_t e =
          as_signed(call_routine(ctx, base, sub_82503728, {item.item_id.get(), profile}));
      // A full item list takes nothing: there is no entry to apply.
      if (e == -1) continue;
      call_routine(ctx, base, sub_82503940, {signed_arg(e), profile});
    }
  }

  for (uint32_t k = 0; k < 4; ++k) {
    const SceneCharacterSlot slot = desc().characters[k];
    if (slot.code == kNone8 || slot.choice == kNone8) continue;
    if (call_routine(ctx, base, sub_8253D070, {slot.asset.get()}) == 1) {
      guest::store_u32(base, kModelClassWord, 0);
      break;
    }
  }
}

// Look-ahead request: r3 = script id, r6 = parameters or 0 (r4 and r5 are
// not read). Requests the characters, the group-6 asset, the first location
// and the items of that script's scene and sets the streaming block up;
// nothing is waited for.
PPC_FUNC_IMPL(__imp__sub_824BF888) {
  const uint32_t id = r32(ctx.r3) & 0xFFFF;
  const uint32_t params = r32(ctx.r6);
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t d = frame.local(0x50);
  build_descriptor(ctx, base, d, id, params);
  auto desc = [&]() -> SceneDescriptor& { return guest::at<SceneDescriptor>(base, d); };
  call_routine(ctx, base, sub_825043C8, {id, profile_of(base, desc().characters[0].code)});
  for (uint32_t k = 0; k < 4; ++k) {
    const SceneCharacterSlot slot = desc().characters[k];
    if (slot.code == kNone8) continue;
    call_routine(ctx, base, sub_8266CC48, {slot.code, slot.choice});
    call_routine(ctx, base, sub_8266D3D0, {slot.code, slot.value});
    request_event_asset(ctx, base, slot.code);
  }
  if (desc().group_id.get() != kNone16) {
    call_routine(ctx, base, sub_82670750, {desc().group_id.get()});
  }
  const SceneLocationEntry first = desc().locations[0];
  if (first.code != kNone8) {
    if (location_entry(ctx, base, first.code) == -1) {
      call_routine(ctx, base, sub_82670E10, {255, first.code, 0});
    }
    if (first.parameter.get() == kListedCode) {
      call_routine(ctx, base, sub_82670880, {first.code, 0});
    }
  }
  request_items(ctx, base, d);
  if (!(guest::load_u8(base, kStreamingBlock + 344) == 255 &&
        guest::load_u32(base, kStreamingBlock + 348) != 0xFFFFFFFFu)) {
    reset_streaming_block(ctx, base);
  }
}
