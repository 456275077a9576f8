// Motion script banks: their relocation after loading, the lookup of a
// motion's script, the step from one command to the next and the
// conditional blocks that decide whether a command runs.
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/motion_scripts.h"
#include "velra_pch.h"

namespace cm = velra::game::character_motion;
namespace sp = cm::script_player;

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

namespace {

// Adds the bank address to a non-zero word; true when the word was non-zero.
bool relocate_word(uint8_t* base, uint32_t address, uint32_t bank) {
  const uint32_t word = load_u32(base, address);
  if (word == 0) return false;
  store_u32(base, address, word + bank);
  return true;
}

}  // namespace

// Placed before the bank relocation; does nothing.
PPC_FUNC_IMPL(__imp__sub_82518034) {}

// Relocates the freshly loaded script bank r3 in place: its two header words,
// every script of its list up to the list's 0 word and every word of its
// auxiliary array. The streaming manager runs it once per loaded bank.
PPC_FUNC_IMPL(__imp__sub_82518038) {
  const uint32_t bank = r32(ctx.r3);
  auto& header = guest::at<cm::MotionScriptBank>(base, bank);
  relocate_word(base, bank + offsetof(cm::MotionScriptBank, scriptList), bank);
  relocate_word(base, bank + offsetof(cm::MotionScriptBank, auxiliary), bank);
  const uint32_t list = header.scriptList;
  if (list != 0) {
    for (uint32_t entry = list; relocate_word(base, entry, bank); entry += 4) {
    }
  }
  const uint32_t auxiliary = header.auxiliary;
  if (auxiliary != 0 && relocate_word(base, auxiliary + 4, bank)) {
    const uint32_t array = load_u32(base, auxiliary + 4);
    const auto count = static_cast<int32_t>(load_u32(base, auxiliary));
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t word = array + 4 * static_cast<uint32_t>(i);
      store_u32(base, word, load_u32(base, word) + bank);
    }
  }
}

// Script of motion r4 (a signed halfword) of slot r3: r3 = its address, or 0
// when the motion has none. Motions from 0x2000 are in the shared second
// bank, the others in the bank of the slot's asset slot; numbers past 9999
// read entry 0. A bank that is not loaded (its word 0) has no scripts.
PPC_FUNC_IMPL(__imp__sub_82515F30) {
  const uint32_t slot = r32(ctx.r3);
  auto motion = static_cast<int32_t>(r32(ctx.r4));
  if (motion == static_cast<int32_t>(cm::kNoMotionNumber)) {
    ctx.r3 = cm::kNoMotionScript;
    return;
  }
  uint32_t bank;
  if (motion >= static_cast<int32_t>(cm::kSecondBankMotion)) {
    motion -= static_cast<int32_t>(cm::kSecondBankMotion);
    bank = cm::kSecondScriptBank(base);
  } else {
    const uint32_t asset_slot = load_u8(base, cm::character_state(slot) + cm::kAssetSlot);
    bank = load_u32(base, cm::first_script_bank_word(asset_slot));
  }
  if (motion > static_cast<int32_t>(cm::kLastMotionIndex)) motion = 0;
  const uint32_t list = bank == 0 ? 0 : load_u32(base, bank);
  if (list == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = load_u32(base, list + 4 * static_cast<uint32_t>(motion));
}

// Next command after the command at r3: r3 = its address, or 0 after the
// end command 255, after 254 and after a code the command-length table does
// not know (the first entry of a code counts).
PPC_FUNC_IMPL(__imp__sub_825178A8) {
  const uint32_t command = r32(ctx.r3);
  ctx.r3 = 0;
  if (command == 0) return;
  const auto code = static_cast<int16_t>(load_u16(base, command));
  for (uint32_t i = 0; i < cm::kCommandLengthEntries; ++i) {
    const uint32_t entry = cm::kCommandLengths + cm::kCommandLengthEntrySize * i;
    if (static_cast<int16_t>(load_u16(base, entry)) != code) continue;
    if (code == cm::kNoNext || code == cm::kEndScript) return;
    ctx.r3 = command + 2 + 2 * load_u8(base, entry + 2);
    return;
  }
}

// Conditional-block filter of slot r3 for the command at r4: r3 = 1 when the
// command is passed over, else 0. The block commands 240 to 247 update the
// block flags of the current motion player and, like the end command, always
// run; any other command is passed over while block A or block B skips.
PPC_FUNC_IMPL(__imp__sub_825176B8) {
  const uint32_t slot = r32(ctx.r3), command = r32(ctx.r4);
  const uint32_t player = cm::kCurrentPlayer(base);
  const auto code = static_cast<int16_t>(load_u16(base, command));
  const uint16_t operand = load_u16(base, cm::command_operand(command, 1));
  const auto set = [&](uint32_t field, uint8_t value) { store_u8(base, player + field, value); };
  const auto condition = [&] {
    ctx.r3 = slot;
    ctx.r4 = guest::sign_extend(static_cast<int16_t>(operand));
    sub_82517928(ctx, base);
    return r32(ctx.r3) != 0;
  };
  switch (code) {
    case cm::kOpenIf:
      if (condition()) {
        set(sp::kBlockASkip, 0);
        set(sp::kBlockATaken, 1);
      } else {
        set(sp::kBlockASkip, 1);
      }
      break;
    case cm::kOpenIfNot:
      if (condition()) {
        set(sp::kBlockASkip, 1);
      } else {
        set(sp::kBlockASkip, 0);
        set(sp::kBlockATaken, 1);
      }
      break;
    case cm::kCloseIf:
      set(sp::kBlockASkip, 0);
      set(sp::kBlockATaken, 0);
      break;
    case cm::kElse: set(sp::kBlockASkip, load_u8(base, player + sp::kBlockATaken)); break;
    case cm::kOpenIfSet:
      if (operand != 0) {
        set(sp::kBlockBSkip, 1);
      } else {
        set(sp::kBlockBSkip, 0);
        set(sp::kBlockBTaken, 1);
      }
      break;
    case cm::kOpenIfClear:
      if (operand == 0) {
        set(sp::kBlockBSkip, 1);
      } else {
        set(sp::kBlockBSkip, 0);
        set(sp::kBlockBTaken, 1);
      }
      break;
    case cm::kCloseIfSet:
      set(sp::kBlockBSkip, 0);
      set(sp::kBlockBTaken, 0);
      break;
    case cm::kElseSet: set(sp::kBlockBSkip, load_u8(base, player + sp::kBlockBTaken)); break;
    case cm::kEndScript: break;
    default: {
      const bool skip = load_u8(base, player + sp::kBlockASkip) != 0 ||
                        load_u8(base, player + sp::kBlockBSkip) != 0;
      ctx.r3 = skip ? 1 : 0;
      return;
    }
  }
  ctx.r3 = 0;
}

// Condition r4 (s16) of slot r3: r3 = 1 when it holds. 0 never, 1 always,
// 2 to 5 when the character's class is 0 to 3, 6 when the current motion
// player is in its resumed state; other codes never.
PPC_FUNC_IMPL(__imp__sub_82517928) {
  const uint32_t slot = r32(ctx.r3);
  const auto code = static_cast<int16_t>(r32(ctx.r4));
  const uint8_t id = load_u8(base, cm::character_state(slot) + cm::kCharacterId);
  const uint8_t character_class = load_u8(base, cm::kCharacterClasses + id);
  bool holds = false;
  if (code == 1) {
    holds = true;
  } else if (code >= 2 && code <= 5) {
    holds = character_class == code - 2;
  } else if (code == 6) {
    holds = load_u8(base, cm::kCurrentPlayer(base) + sp::kState) == sp::kResumed;
  }
  ctx.r3 = holds ? 1 : 0;
}
