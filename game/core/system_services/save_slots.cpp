// The four player save slots, the eight-entry save request queue and the
// play-time clock.
//
// Globals owned here: the slots at 0x8398A588 (50,192 bytes each), the queue
// at 0x839BB5D0 with its head 0x839BB5F0 (the save service moves the head),
// the save- and load-pending flags 0x832BD5D0 / 0x832BD5DC.

#include "core/system_services/system_services.h"
#include "velra_pch.h"

using namespace velra::game::services;

namespace {

constexpr uint32_t kSaveContexts = 0x82E1D368;
constexpr uint32_t kSaveContextSize = 1296;
constexpr uint32_t kLoginRecordPointer = 0x82E27BD8;  // +7040: identity of the signed-in player

uint32_t tick_count(PPCContext& ctx, uint8_t* base) {
  sub_82782080(ctx, base);
  return r32(ctx.r3);
}

// 1 stored, 0 already queued, -1 full. The head does not move.
int32_t enqueue(uint8_t* base, uint32_t code) {
  const uint32_t head = guest::load_u32(base, kSaveQueueHead);
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t slot = kSaveQueue + 4 * ((head + i) % 8);
    const uint32_t entry = guest::load_u32(base, slot);
    if (entry == 0) {
      guest::store_u32(base, slot, code);
      return 1;
    }
    if (entry == code) return 0;
  }
  return -1;
}

void end_save_context(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t kind) {
  ctx.r3 = player;
  ctx.r4 = kind;
  sub_824150B0(ctx, base);
}

// Reads the player's name from the platform and keeps it as UTF-16 at +8.
void take_player_name(PPCContext& ctx, uint8_t* base, uint32_t player) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t narrow = frame.local(80);
  ctx.r3 = player;
  ctx.r4 = narrow;
  ctx.r5 = 16;
  sub_82781BF8(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = narrow;
  ctx.r6 = 0xFFFFFFFFu;
  ctx.r7 = user_slot_address(player) + 8;
  ctx.r8 = 16;
  sub_82782090(ctx, base);
}

}  // namespace

// Enqueue a save request (code r4 plus the save bit).
PPC_FUNC_IMPL(__imp__sub_82415DA8) {
  ctx.r3 = guest::sign_extend(enqueue(base, r32(ctx.r4) | kRequestSave));
}

// Enqueue a load request (code r4 plus the load bit).
PPC_FUNC_IMPL(__imp__sub_82415E18) {
  ctx.r3 = guest::sign_extend(enqueue(base, r32(ctx.r4) | kRequestLoad));
}

// Resets slot r3: no owner, the empty second name and default save data.
PPC_FUNC_IMPL(__imp__sub_82415B20) {
  const uint32_t address = r32(ctx.r3);
  auto& slot = guest::at<UserSaveSlot>(base, address);
  slot.owner = 0;
  ctx.r3 = address + 40;
  ctx.r4 = 16;
  ctx.r5 = kEmptyWideText;
  sub_829EBD18(ctx, base);
  auto& again = guest::at<UserSaveSlot>(base, address);
  again.byte72 = 0;
  again.byte73 = 0;
  ctx.r3 = address + 80;
  sub_824101B0(ctx, base);
}

// Activates player r3's slot and queues the loads of both save files.
PPC_FUNC_IMPL(__imp__sub_82415B78) {
  const uint32_t player = r32(ctx.r3);
  if (user_slot(base, player).slot_active) {
    ctx.r3 = 0;
    return;
  }
  user_slot(base, player).slot_state = 1;
  ctx.r3 = user_slot_address(player);
  sub_82415B20(ctx, base);
  auto& slot = user_slot(base, player);
  slot.data_loaded = 0;
  slot.slot_active = 0;
  slot.byte50191 = 0;
  const uint32_t now = tick_count(ctx, base);
  user_slot(base, player).play_time_stamp = now;
  sub_8265F988(ctx, base);
  enqueue(base, player | kRequestLoad);
  enqueue(base, (player + kRequestKind1) | kRequestLoad);
  guest::store_u32(base, kLoadPending, 1);
  ctx.r3 = 1;
}

// Makes player r3 current: ends the old contexts when the player changes and
// activates the slot.
PPC_FUNC_IMPL(__imp__sub_82415C48) {
  const uint32_t player = r32(ctx.r3);
  if (guest::load_u32(base, kCurrentPlayer) != player) {
    guest::store_u32(base, kCurrentPlayer, player);
    end_save_context(ctx, base, player, 0);
    end_save_context(ctx, base, player, 1);
    user_slot(base, player).slot_active = 0;
  }
  guest::store_u32(base, kSaveDataPointer, user_slot_address(player) + 80);
  ctx.r3 = player;
  sub_82415B78(ctx, base);
}

// Restarts player r3's slot unless it is current, loaded and still owned by
// the signed-in player.
PPC_FUNC_IMPL(__imp__sub_82415CE0) {
  const uint32_t player = r32(ctx.r3);
  if (guest::load_u32(base, kCurrentPlayer) == player && user_slot(base, player).data_loaded) {
    const uint32_t login = guest::load_u32(base, kLoginRecordPointer);
    if (user_slot(base, player).owner == guest::load_u64(base, login + 7040)) {
      ctx.r3 = 0;
      return;
    }
    end_save_context(ctx, base, player, 0);
  }
  ctx.r3 = user_slot_address(player);
  sub_82415B20(ctx, base);
  auto& slot = user_slot(base, player);
  slot.data_loaded = slot.slot_active = slot.slot_state = slot.byte50191 = 0;
  ctx.r3 = player;
  sub_82415C48(ctx, base);
}

// Fresh save data for the request player, saved at once to the main file.
PPC_FUNC_IMPL(__imp__sub_82417080) {
  const uint32_t player = guest::load_u32(base, kRequestPlayer);
  ctx.r3 = user_slot_address(player);
  sub_82415B20(ctx, base);
  auto& slot = user_slot(base, player);
  slot.data_loaded = 1;
  slot.slot_active = 1;
  slot.byte50191 = 0;
  const uint32_t now = tick_count(ctx, base);
  user_slot(base, player).play_time_stamp = now;
  take_player_name(ctx, base, player);
  enqueue(base, (player + kRequestMainFileOnly) | kRequestSave);
  guest::store_u32(base, kSavePending, 1);
  ctx.r3 = 0;
}

// Adds the play time since the last stamp to the current save data and queues
// a save of player r3; -1 when the slot holds no data (no play time is added
// then, and only a held slot's save is queued, to be refused).
PPC_FUNC_IMPL(__imp__sub_82417150) {
  const uint32_t player = r32(ctx.r3);
  if (!user_slot(base, player).data_loaded) {
    // A slot held by a main file that neither loaded nor could be kept still
    // hands the save to the service, which refuses it with the failed-save
    // notice: the player is told at each save that progress is not kept.
    if (main_save_held(base, player)) enqueue(base, player | kRequestSave);
    ctx.r3 = static_cast<uint64_t>(-1);
    return;
  }
  const uint32_t now = tick_count(ctx, base);
  auto& slot = user_slot(base, player);
  const uint32_t elapsed = now - slot.play_time_stamp;
  slot.play_time_stamp = now;
  const uint32_t record = guest::load_u32(base, kSaveDataPointer);
  if (record != 0) {
    auto& data = guest::at<SaveDataRecord>(base, record);
    const uint64_t total = uint64_t{data.play_time} + elapsed;
    data.play_time = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
  }
  enqueue(base, player | kRequestSave);
  guest::store_u32(base, kSavePending, 1);
  ctx.r3 = 0;
}

// Copies save data r4 into r3 field by field; the four bytes at +26308 stay.
PPC_FUNC_IMPL(__imp__sub_82416DD8) {
  const uint32_t dest = r32(ctx.r3);
  const uint32_t src = r32(ctx.r4);
  auto copy = [&](uint32_t offset, uint32_t size) {
    copy_guest(base, dest + offset, src + offset, size);
  };
  copy(0, 28);
  copy(28, 16);
  ctx.r3 = dest + 44;
  ctx.r4 = src + 44;
  sub_82416FD8(ctx, base);
  ctx.r3 = dest + 4045;
  ctx.r4 = src + 4045;
  sub_82416FD8(ctx, base);
  copy(8046, 32);
  copy(8078, 3);
  copy(8081, 34);
  copy(8115, 1);
  copy(8116, 18192);
  copy(26312, kGameStateSize);
  copy(40128, kSecondBlockSize);
  ctx.r3 = dest;
}

// Copies entry list r4 into r3; an empty source empties the destination.
PPC_FUNC_IMPL(__imp__sub_82416FD8) {
  const uint32_t dest = r32(ctx.r3);
  const uint32_t src = r32(ctx.r4);
  if (dest == src) return;
  const uint8_t count = guest::load_u8(base, src + kEntryListBytes);
  if (count != 0) {
    copy_guest(base, dest, src, 16u * count);
    guest::store_u8(base, dest + kEntryListBytes, count);
  } else {
    ctx.r3 = dest;
    sub_82410AF8(ctx, base);
  }
}

// ---- Ending a save context (the rest of the save contexts' work is still to come) ----

// Ends save context r3: idle, no warning, its content context closed when
// open; 1 when it was open.
PPC_FUNC_IMPL(__imp__sub_82414168) {
  const uint32_t context = r32(ctx.r3);
  guest::store_u32(base, context + 1288, 6);
  guest::store_u8(base, context + 1284, 0);
  if (guest::load_u32(base, context) != 0) {
    ctx.r3 = context;
    sub_8273FE48(ctx, base);
    ctx.r3 = 1;
  } else {
    ctx.r3 = 0;
  }
}

// Ends the save context of player r3 and kind r4.
PPC_FUNC_IMPL(__imp__sub_824150B0) {
  ctx.r3 = kSaveContexts + (4 * r32(ctx.r4) + r32(ctx.r3)) * kSaveContextSize;
  sub_82414168(ctx, base);
}
