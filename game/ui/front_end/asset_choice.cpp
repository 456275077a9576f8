// The asset choice and the worn item of a scene's characters: from the
// script parameters' per-character overrides, from what the character wears,
// or from a default. Plain routines with arguments and a result; they keep no
// state of their own.
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

using namespace velra::game::front_end;
using guest::r32;

namespace {

constexpr uint32_t kCodeProfiles = 0x82BE4B58;  // u8 profile per character code
constexpr uint32_t kCodeMasks = 0x82BE4B80;     // u32 mask per character code
constexpr uint32_t kItemRecords = 0x82BEB0F0;   // u32 item record address per id
constexpr uint32_t kWornItemOverride = 0x833B7458;

uint32_t event_mode(const uint8_t* base) { return guest::load_u32(base, kEventModeWord); }

// The parameter entry of character slot s.
uint32_t parameter_entry(uint32_t params, uint32_t slot) {
  return params + offsetof(ScriptParams, characters) + 12 * (slot & 0xFF);
}

uint32_t profile_of(const uint8_t* base, uint32_t code) {
  return guest::load_u8(base, kCodeProfiles + (code & 0xFF));
}

uint32_t code_asset_choice(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t code) {
  ctx.r3 = slot;
  ctx.r4 = code;
  ctx.r5 = 0;
  sub_8266E238(ctx, base);
  return r32(ctx.r3);
}

uint32_t items_asset_choice(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t list,
                            uint32_t count, uint32_t single) {
  ctx.r3 = code;
  ctx.r4 = list;
  ctx.r5 = count;
  ctx.r6 = single;
  sub_8266E2E0(ctx, base);
  return r32(ctx.r3);
}

uint32_t worn_kind_two(PPCContext& ctx, uint8_t* base, uint32_t profile) {
  ctx.r3 = profile;
  sub_82504A78(ctx, base);
  return r32(ctx.r3) & 0xFFFF;
}

uint32_t worn_or_default(PPCContext& ctx, uint8_t* base, uint32_t profile) {
  ctx.r3 = profile;
  sub_82503680(ctx, base);
  return r32(ctx.r3) & 0xFFFF;
}

bool item_allowed(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t item) {
  ctx.r3 = code;
  ctx.r4 = item;
  sub_824BE928(ctx, base);
  return r32(ctx.r3) == 1;
}

}  // namespace

// Asset choice: r3 = selector (bit 0x80 marks a literal choice in its low
// seven bits, used only without parameters), r4 = character slot, r5 =
// character code, r6 = parameters or 0. The slot's asset choice override wins;
// then the listed worn items; then, in event mode 4, the code's own choice;
// otherwise the choice of the item id override (0xFFFF = none).
PPC_FUNC_IMPL(__imp__sub_824BE648) {
  const uint32_t selector = r32(ctx.r3);
  const uint32_t slot = r32(ctx.r4);
  const uint32_t code = r32(ctx.r5);
  const uint32_t params = r32(ctx.r6);
  if (params == 0) {
    if (selector & 0x80) {
      ctx.r3 = selector & 0x7F;
      return;
    }
    ctx.r3 = code_asset_choice(ctx, base, slot, code);
    return;
  }
  const auto& entry = guest::at<ScriptCharacterParams>(base, parameter_entry(params, slot));
  if (entry.value != 0xFF) {
    ctx.r3 = entry.value;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x50);
  uint32_t count = 0;
  for (const auto& item : entry.items) {
    if (item.get() == 0xFFFF) continue;
    guest::store_u32(base, list + 4 * count, item.get());
    ++count;
  }
  if (count != 0) {
    ctx.r3 = items_asset_choice(ctx, base, code, list, count, 0);
  } else if (event_mode(base) == 4) {
    ctx.r3 = code_asset_choice(ctx, base, slot, code);
  } else {
    ctx.r3 = items_asset_choice(ctx, base, code, 0, 0, entry.kind.get());
  }
}

// Worn item: r3 = character slot, r4 = character code, r5 = default item id,
// r6 = parameters or 0; r3 = the item id (u16). The slot's item id override
// wins; ids 0xFFFE and 0xFFFC ask for the profile's worn or default item; an
// id the code may not use falls back to that as well.
PPC_FUNC_IMPL(__imp__sub_824BE7D0) {
  const uint32_t slot = r32(ctx.r3) & 0xFF;
  const uint32_t code = r32(ctx.r4);
  uint32_t item = r32(ctx.r5) & 0xFFFF;
  const uint32_t params = r32(ctx.r6);
  const uint32_t profile = profile_of(base, code);
  bool overridden = false;
  if (params != 0) {
    const uint32_t id = guest::load_u16(base, parameter_entry(params, slot) + 2);
    if (id != 0xFFFF) {
      item = id;
      overridden = true;
    }
  }
  if (!overridden) {
    const uint32_t mode = event_mode(base);
    if (mode == 4 && guest::load_u32(base, kWornItemOverride) == 0) {
      item = worn_kind_two(ctx, base, profile);
    }
    if (item == 0xFFFF) {
      if (mode == 1) {
        const uint32_t held =
            guest::at<CharacterState>(base, character_state_address(slot)).asset_id.get();
        ctx.r3 = item_allowed(ctx, base, code, held) ? held : worn_or_default(ctx, base, profile);
        return;
      }
      item = worn_kind_two(ctx, base, mode == 4 ? profile : slot);
      ctx.r3 = item_allowed(ctx, base, code, item) ? item : worn_or_default(ctx, base, profile);
      return;
    }
  }
  if (item == 0xFFFE || item == 0xFFFC) {
    ctx.r3 = worn_or_default(ctx, base, profile);
    return;
  }
  ctx.r3 = item_allowed(ctx, base, code, item) ? item : worn_or_default(ctx, base, profile);
}

// Item test: r3 = character code, r4 = item id; r3 = 1 when the item is of
// type 2 and its code mask (+16) shares a bit with the code's mask (codes
// 0xFE and 0xFF have masks outside the 16-bit field), else 0.
PPC_FUNC_IMPL(__imp__sub_824BE928) {
  const uint32_t code = r32(ctx.r3) & 0xFF;
  const uint32_t item = r32(ctx.r4) & 0xFFFF;
  if (item == 0xFFFF) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t record = guest::load_u32(base, kItemRecords + 4 * item);
  if (guest::load_u16(base, record) != 2) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t mask = code == 0xFE   ? 0x40000000u
                        : code == 0xFF ? 0x80000000u
                                       : guest::load_u32(base, kCodeMasks + 4 * code);
  ctx.r3 = (mask & guest::load_u16(base, record + 16)) != 0 ? 1 : 0;
}
