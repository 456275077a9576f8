// Resets the roulette's opening, preparation and leaving share: the round
// bytes of the casino block, the step list of the presentation steps, the
// table camera, the bet cursor and the girls' seat states. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "ppc/ppc_context.h"
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/roulette_record.h"
#include "scene/scene_camera/minigame_cameras.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::game::casino_games::roulette {

// ---- Round bytes 0x82E2272C..0x82E22739 (CasinoBlock step bytes) ----
constexpr uint32_t kRoundBytes = kCasinoBlockAddress + offsetof(CasinoBlock, step_bytes);
constexpr uint32_t kRoundByteCount = 14;
constexpr uint32_t kStepByte = kRoundBytes + 0;         // 0x82E2272C shared step byte
constexpr uint32_t kBettingStepByte = kRoundBytes + 5;  // 0x82E22731
constexpr uint32_t kLeaveStepByte = kRoundBytes + 6;    // 0x82E22732 1 idle, 10..12 leaving
constexpr uint32_t kPrepareStepByte = kRoundBytes + 9;  // 0x82E22735
constexpr uint32_t kFullSpotSound =
    kCasinoBlockAddress + offsetof(CasinoBlock, full_spot_sound);  // 0x82E22729
constexpr uint8_t kLeaveIdle = 1;

// Every round byte 0 except the betting step and the leave step, which rest at 1.
inline void reset_round_bytes(uint8_t* base) {
  guest::fill_guest(base, kRoundBytes, 0, kRoundByteCount);
  guest::store_u8(base, kBettingStepByte, 1);
  guest::store_u8(base, kLeaveStepByte, kLeaveIdle);
}

// ---- StepList 0x83AB3850 ----
constexpr uint32_t kStepSlots = 8;
constexpr uint32_t kStepDone = 0;       // u32 per slot
constexpr uint32_t kStepNumbers = 32;   // u8 per slot, 255 = free
constexpr uint32_t kStepCurrent = 40;   // u8
constexpr uint32_t kStepCounters = 44;  // u32 per slot
constexpr uint32_t kStepWord76 = 76;    // u32
constexpr uint32_t kStepBytes80 = 80;   // u8 per slot
constexpr uint32_t kStepCallback = 88;  // u32
constexpr uint8_t kFreeStep = 255;

// Every slot free: its number 255, its frame counter and its byte +80 0.
inline void free_step_slots(uint8_t* base) {
  for (uint32_t j = 0; j < kStepSlots; ++j) {
    guest::store_u8(base, kStepList + kStepNumbers + j, kFreeStep);
    guest::store_u32(base, kStepList + kStepCounters + 4 * j, 0);
    guest::store_u8(base, kStepList + kStepBytes80 + j, 0);
  }
}

// The full reset of a table opening: every slot free and done, no current slot.
inline void reset_step_list(uint8_t* base) {
  for (uint32_t j = 0; j < kStepSlots; ++j)
    guest::store_u32(base, kStepList + kStepDone + 4 * j, 1);
  free_step_slots(base);
  guest::store_u8(base, kStepList + kStepCurrent, kFreeStep);
  guest::store_u32(base, kStepList + kStepWord76, 0);
}

// ---- Table camera ----
constexpr int32_t kTableCameraKind = 15;

// The current camera slot, when it runs, drops its event list.
inline void detach_table_camera_events(uint8_t* base) {
  using scene_timeline::SceneTrackSlot;
  if (const uint32_t slot = scene_camera::minigame::current_camera_slot(base); slot != 0) {
    auto& s = guest::at<SceneTrackSlot>(base, slot);
    s.next_event = 0;
    s.event_list = 0;
    s.events_consumed = 0;
  }
}

// The current camera slot drops its event list and is asked for the table
// camera with an empty parameter block. The slot is looked up again for the
// second half, as the event clear may not leave it current.
inline void reset_table_camera(uint8_t* base) {
  detach_table_camera_events(base);
  if (const uint32_t slot = scene_camera::minigame::current_camera_slot(base); slot != 0)
    scene_camera::minigame::request_kind(base, slot, kTableCameraKind, {});
}

// ---- Bet cursor 0x833539A0 ----
constexpr uint32_t kCursorTarget = kBetCursor + 16;
constexpr uint32_t kCursorWord32 = kBetCursor + 32;  // u16
constexpr uint32_t kCursorSpot = kBetCursor + 34;    // u16 target spot
constexpr uint32_t kCursorVisible = kBetCursor + 44;

// The cursor's target spot and +32 cleared; its target and position moved to
// the start vector of the image (the fourth lane of each is kept).
inline void reset_bet_cursor(uint8_t* base) {
  guest::store_u16(base, kCursorSpot, 0);
  guest::store_u16(base, kCursorWord32, 0);
  for (uint32_t lane = 0; lane < 3; ++lane) {
    const uint32_t v = guest::load_u32(base, kCursorStart + 4 * lane);
    guest::store_u32(base, kCursorTarget + 4 * lane, v);
    guest::store_u32(base, kBetCursor + 4 * lane, v);
  }
}

// ---- Girls' table parameters ----
constexpr uint32_t kGirlSeatState = 7;    // u8
constexpr uint32_t kGirlCyclePeriod = 8;  // u16
constexpr uint8_t kSeatStateReady = 3;
// Rows of girl codes 0..7 are reset; row 8 keeps the image's values.
constexpr uint32_t kResetGirlRows = 8;

inline void ready_girl_seats(uint8_t* base) {
  for (uint32_t code = 0; code < kResetGirlRows; ++code)
    guest::store_u8(base, kRouletteGirlParams + kRouletteGirlParamsSize * code + kGirlSeatState,
                    kSeatStateReady);
}

// ---- Casino words ----
constexpr uint32_t kTableMoney = kCasinoTableMoney;
constexpr uint32_t kEmptyText = 0x822A761C;

// ---- The 2D item the table rebuilds (template 0x833BC6C0) ----
constexpr uint32_t kItemTemplate = 0x833BC6C0;
constexpr uint32_t kItemOwner = 0x833BC720;
constexpr uint32_t kItem = 0x833BC7C8;

// Writes the template (`byte17` is 2 at the table's set-up, 0 at a round
// end) and builds the item from it. (roulette_session.cpp)
void build_table_item(PPCContext& ctx, uint8_t* base, uint8_t byte17);

// ---- Leaving the table ----
constexpr uint32_t kPlayActivity = 8;
// The table money goes back to the playing girl's purse (clamped by the
// setter) and the play time is booked, unless the game flow plays without
// money. (roulette_session.cpp)
void return_table_money(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::casino_games::roulette
