// The slot hall's sounds, pad and dialogue window calls.
#include "minigames/casino_games/slot_hall_services.h"

#include "guest.h"
#include "sound/sound_manager/sound_records.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

namespace {
constexpr uint32_t kSoundIdTable = 0x839866A0;
constexpr uint32_t kMoneyCounter = 0x83AB38C0;
constexpr uint32_t kCounterFrames = 20;
}  // namespace

// The event id is passed on as given, while play_interface_sound looks its id up in a table first.
void play_slot_sound(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t variant) {
  ctx.r3 = guest::load_u32(base, sound_manager::kSoundManagerWord);
  ctx.r4 = event;
  ctx.r5 = variant;
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, sound_manager::kDefaultVolume);
  sub_82666DA0(ctx, base);
}

void play_interface_sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  ctx.r3 = guest::load_u32(base, sound_manager::kSoundManagerWord);
  // Two loads: the word at kSoundIdTable holds the table's address, and `offset` counts bytes from
  // there, so 0x13C reads the 32-bit id at index 79.
  ctx.r4 = guest::load_u32(base, guest::load_u32(base, kSoundIdTable) + offset);
  sub_82666EB0(ctx, base);
}

// Gives an address, not button bits: callers read the pressed word at +8 and the held word at +16.
// The record is picked anew on each call.
uint32_t slot_pad_record(const uint8_t* base) {
  namespace mg = velra::game::minigame;
  return guest::load_u32(base, mg::kSlotInputActive) != 0
             ? mg::cast_record_address(guest::load_u32(base, mg::kSlotInputIndex))
             : mg::kDefaultInputRecord;
}

void open_slot_dialogue(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::sign_extend(-1);
  ctx.r4 = 0;
  sub_8246FA50(ctx, base);
}

void reset_slot_dialogue(PPCContext& ctx, uint8_t* base) { sub_8246FCC8(ctx, base); }

// After this call the closing phases still wait for dialogue mode 5 or 6 before they end the
// visit.
void close_slot_dialogue(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::sign_extend(-1);
  ctx.r4 = 0;
  sub_8246FB08(ctx, base);
}

// run_count_step stores the counter's amount and money after this call, then runs sub_82470498 on
// it.
void start_slot_counter_change(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kMoneyCounter;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = kCounterFrames;
  sub_824704F8(ctx, base);
}

}  // namespace velra::game::casino_games
