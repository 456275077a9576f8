// The player's input in the slot hall: a coin into the selected machine, and
// the choice of a machine with its confirm and leave requests, whose leave
// flow closes the dialogue window and ends the hall visit.
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_resets.h"
#include "minigames/casino_games/slot_hall_services.h"
#include "minigames/casino_games/slot_machine.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;
namespace ut = velra::game::ui_text;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u8;

constexpr uint32_t kCoinButtons = 0x10 | 0x100;  // in the held word +16
constexpr uint32_t kConfirmButtons = 0x10 | 0x100 | 0x40;
constexpr uint32_t kLeaveButtons = 0x20 | 0x200;
constexpr uint8_t kMaxCoins = 3;

constexpr uint32_t kPadIgnored = 0x83DC88BC;  // while non-zero the choice reads no pad
constexpr uint32_t kChoiceInput = 0x82E2D948;
constexpr uint32_t kRepeatFrames = 5, kRepeatDelay = 20;
constexpr uint32_t kHelpText = 0x82E5F9F0;
constexpr uint32_t kDialogueMode = 0x833BC450;

constexpr uint32_t kMoveSound = 0x134, kConfirmSound = 0x13C, kLeaveSound = 0x8;

// Hall states of the visit.
constexpr int32_t kHallLeft = 3;

int32_t credits(const uint8_t* base) {
  return static_cast<int32_t>(load_u32(base, cg::kCasinoTableMoney));
}
int32_t chip_value(const uint8_t* base) {
  return static_cast<int32_t>(load_u32(base, cg::kCasinoChipValue));
}

bool repeat_test(PPCContext& ctx, uint8_t* base, bool left) {
  ctx.r3 = kChoiceInput;
  ctx.r4 = kRepeatFrames;
  ctx.r5 = kRepeatDelay;
  if (left)
    sub_8258EEF0(ctx, base);
  else
    sub_8258EFA0(ctx, base);
  return r32(ctx.r3) == 1;
}

}  // namespace

// Coin insert, r3 = hall: with a coin button held, a chip value's worth of
// credits and fewer than three coins in, a coin goes into the selected
// machine: its coins and stake rise, the credits fall and the coin sound
// plays (r5 = the stake before the coin). r3 = 1 when a coin went in.
PPC_FUNC_IMPL(__imp__sub_82456170) {
  auto& hall = cg::slot_hall(base, r32(ctx.r3));
  const uint32_t k = hall.machine;
  const uint32_t held = load_u32(base, cg::slot_pad_record(base) + 16);
  const int32_t chip = chip_value(base);
  if ((held & kCoinButtons) == 0 || chip > credits(base) || k >= cg::kSlotMachineCount ||
      hall.coins[k] >= kMaxCoins) {
    ctx.r3 = 0;
    return;
  }
  hall.coins[k] = static_cast<uint8_t>(hall.coins[k] + 1);
  const int32_t stake = hall.stakes[k];
  hall.stakes[k] = static_cast<int32_t>(static_cast<uint32_t>(stake) + static_cast<uint32_t>(chip));
  guest::store_u32(base, cg::kCasinoTableMoney,
                   static_cast<uint32_t>(credits(base)) - static_cast<uint32_t>(chip));
  cg::play_slot_sound(ctx, base, cg::kSlotCoinSound, static_cast<uint32_t>(stake));
  ctx.r3 = 1;
}

// Machine choice, r3 = hall: after a confirmed machine the help line is put
// up once; then the pad moves the selection over the nine machines, confirms
// it (r3 = 1) or asks to leave, and the leave flow closes the dialogue
// window and, once it has closed, ends the visit (hall state 3).
PPC_FUNC_IMPL(__imp__sub_82456670) {
  const uint32_t address = r32(ctx.r3);
  auto& hall = cg::slot_hall(base, address);
  uint32_t result = 0;
  if (load_u8(base, cg::kSlotSpunByte) != 0) {
    cg::open_slot_dialogue(ctx, base);
    cg::reset_slot_dialogue(ctx, base);
    ctx.r3 = load_u32(base, kHelpText + 4 * ut::language_column(base, ut::kCurrentLanguage));
    sub_8246FB60(ctx, base);
    hall.requested_view = 0;
    store_u8(base, kPadIgnored, 0);
    store_u8(base, cg::kSlotSpunByte, 0);
  }
  if (load_u8(base, kPadIgnored) == 0) {
    if (repeat_test(ctx, base, true) && hall.machine < cg::kSlotMachineCount - 1) {
      hall.machine = static_cast<uint8_t>(hall.machine + 1);
      cg::play_interface_sound(ctx, base, kMoveSound);
    }
    if (repeat_test(ctx, base, false) && hall.machine != 0) {
      hall.machine = static_cast<uint8_t>(hall.machine - 1);
      cg::play_interface_sound(ctx, base, kMoveSound);
    }
    const uint32_t pressed = load_u32(base, cg::slot_pad_record(base) + 8);
    if (pressed & kConfirmButtons) {
      result = 1;
      hall.requested_view = 1;
      hall.view_changed = 1;
      store_u8(base, cg::kSlotSpunByte, 1);
      cg::play_interface_sound(ctx, base, kConfirmSound);
    }
    if (pressed & kLeaveButtons) {
      store_u8(base, cg::kSlotPhase, static_cast<uint8_t>(cg::kSlotPhaseClosing));
      cg::play_interface_sound(ctx, base, kLeaveSound);
    }
  }
  switch (static_cast<int8_t>(load_u8(base, cg::kSlotPhase))) {
    case cg::kSlotPhaseClosing: cg::reset_slot_dialogue(ctx, base); [[fallthrough]];
    case cg::kSlotPhaseClose:
      cg::close_slot_dialogue(ctx, base);
      store_u8(base, cg::kSlotPhase, static_cast<uint8_t>(cg::kSlotPhaseWaitClosed));
      break;
    case cg::kSlotPhaseWaitClosed:
      if (const uint32_t mode = load_u32(base, kDialogueMode); mode == 5 || mode == 6) {
        cg::roulette::free_step_slots(base);
        store_u8(base, cg::kSlotPhase, 0);
        store_u8(base, cg::kSlotRoundByte, 0);
        store_u8(base, cg::kSlotRoundEndByte, 3);
        hall.result = kHallLeft;
      }
      break;
    default: break;
  }
  ctx.r3 = result;
}
