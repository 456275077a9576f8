// The race start-up, run by the race (re)start sequence of the race loop
// fiber: the course number and water level, the course of a vacation-mode
// race, the start-up proper (participants, characters, sounds, the intro,
// racers, physics commands, course, fibers and HUD window) and the reset of
// the race records at its end. The start-up yields while the asset streaming
// and the intro wait, so it spans several updates.
#include <algorithm>

#include "core/game_flow/game_flow.h"
#include "minigames/watercraft_race/race_flow.h"
#include "minigames/watercraft_race/race_startup.h"
#include "velra_pch.h"
#include "ui/photo_mode/minigame_session.h"
#include "ui/window_manager/window_manager.h"

namespace velra::game::watercraft {
namespace {

constexpr uint32_t kRandomGenerator = 0x83CA45E8;
constexpr uint32_t kRandomSeed = 12345;
constexpr Global<be<uint32_t>> kSoundDefaults{0x8398A414};
constexpr Global<uint8_t> kStreamingBusy{0x839472D8};
constexpr Global<be<uint32_t>> kStreamingProgress{0x8394720C};
constexpr Global<be<uint32_t>> kCurrentEvent{0x833B7454};
constexpr Global<uint8_t> kMinigameByte{0x83420500};
constexpr Global<be<uint32_t>> kOverrideWord{0x833B7458};
constexpr uint32_t kItemIdFallback = 0x823BD13C;         // word per character number
constexpr uint32_t kCostumeBytes = 0x833B8DD0;           // byte per participant, stride 4
constexpr Global<be<uint32_t>> kEntryTable{0x82B4857C};  // 12-byte entries
constexpr Global<be<uint32_t>> kEntryCount{0x82B48580};
constexpr Global<be<uint32_t>> kEntryUsed{0x82B48584};
constexpr uint32_t kOrderTable = 0x834D8ABC;  // two words per racer
constexpr Global<uint8_t> kCraftSlotsByte{0x83983F32};
constexpr uint32_t kRacerBlocks = 0x83CA3BD0;  // 640 bytes per racer
constexpr uint32_t kRacerBlockSize = 640;
constexpr uint32_t kVibrationState = 0x834D998C;  // 44 bytes
constexpr Global<be<uint32_t>> kTextChannel0State{0x833BC7B0};
constexpr Global<be<uint32_t>> kTextChannel0Text{0x833BC728};
constexpr uint32_t kRouteControlFlags = 0x83CA0078;  // four words
constexpr Global<be<int32_t>> kWaterLocalRacer{0x834F7EBC};
constexpr uint32_t kWaterRacerNumbers = 0x834F7ED4;  // stride 160
constexpr Global<be<uint32_t>> kWaterRacerWord{0x834F7EB4};

int32_t s32(uint64_t r) { return static_cast<int32_t>(static_cast<uint32_t>(r)); }

void yield_update(PPCContext& ctx, uint8_t* base) { flow::wait_one_frame(ctx, base, false); }

void copy_word(uint8_t* base, uint32_t to, uint32_t from) {
  guest::store_u32(base, to, guest::load_u32(base, from));
}

int32_t local_racer_index(uint8_t* base) {
  return std::clamp<int32_t>(kLocalRacer(base), 0, static_cast<int32_t>(kRacerCount - 1));
}

uint32_t placement(int32_t course) {
  return kCoursePlacements + kCoursePlacementSize * course_row(course);
}

// The character records of the four participants before the race.
void reset_characters(PPCContext& ctx, uint8_t* base) {
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    ctx.r3 = k;
    sub_824FEC88(ctx, base);
    const uint32_t cs = character_state(k);
    copy_word(base, cs + 44, minigame::kConstOne);
    copy_word(base, cs + 48, minigame::kConstOne);
    guest::store_u8(base, cs + 58, 0);
    for (const uint32_t off : {32u, 36u, 40u, 132u, 136u, 140u})
      copy_word(base, cs + off, minigame::kConstZero);
    guest::store_u8(base, cs + 144, 1);
    guest::store_u8(base, cs + 145, 1);
  }
}

// The item id of a character without one: the item query's answer, or the
// character's fallback id when there is none or the override word is set.
uint16_t character_item(PPCContext& ctx, uint8_t* base, uint8_t number) {
  const uint16_t fallback =
      static_cast<uint16_t>(guest::load_u32(base, kItemIdFallback + 4 * number) & 0xFFFF);
  if (kOverrideWord(base) != 0) return fallback;
  ctx.r3 = number;
  sub_82504A78(ctx, base);
  const int32_t id = s32(ctx.r3);
  return id == -1 ? fallback : static_cast<uint16_t>(id);
}

void set_up_participants(PPCContext& ctx, uint8_t* base) {
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    const uint32_t cs = character_state(k);
    guest::store_u8(base, cs + 10, 0);
    const uint8_t code = guest::load_u8(base, cs + 1);
    if (guest::load_u32(base, kRacerPresent + 4 * k) == 0 || !riding_character(code)) continue;
    if (guest::load_u16(base, cs + 6) == 0) {
      const uint8_t number = guest::load_u8(base, kCharacterNumberTable + code);
      guest::store_u16(base, cs + 6, character_item(ctx, base, number));
    }
    const uint8_t costume = guest::load_u8(base, kCostumeBytes + 4 * k);
    ctx.r3 = k;
    ctx.r4 = costume;
    ctx.r5 = 0;
    ctx.r6 = costume == 5 ? 4 : (costume == 12 ? 2 : 255);
    sub_824FEE70(ctx, base);
    guest::store_u8(base, cs + 3, static_cast<uint8_t>(k));
    guest::store_u8(base, cs + 5, static_cast<uint8_t>(k));
    guest::store_u32(base, cs + 24, 0xFFFFC000u);
    guest::store_u16(base, cs + 52, 999);
    guest::store_u8(base, cs + 56, 1);
    guest::store_u8(base, cs + 93, 1);
  }
}

void load_racer_sounds(PPCContext& ctx, uint8_t* base) {
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    if (guest::load_u32(base, kRacerPresent + 4 * k) == 0) continue;
    const JetRacer& r = racer(base, k);
    ctx.r3 = k;
    ctx.r4 = static_cast<uint32_t>(7 * r.craft_spec.get() + r.setup_20.get()) & 0xFF;
    ctx.r5 = 0;
    sub_8266B888(ctx, base);
  }
}

void run_intro(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 1;
  sub_824FEF70(ctx, base);
  for (;;) {
    sub_824FF258(ctx, base);
    if (guest::r32(ctx.r3) != 0) break;
    yield_update(ctx, base);
  }
  sub_824FF338(ctx, base);
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
}

void start_race_fibers(PPCContext& ctx, uint8_t* base) {
  if (kFixedCastByte(base) != 1) {
    ctx.r3 = kRaceStartList;
    sub_8250B438(ctx, base);
    return;
  }
  for (uint32_t n = 0; n < kStartListLimit; ++n) {
    const uint32_t e = kRaceStartList + 8 * n;
    const uint8_t slot = guest::load_u8(base, e);
    if (slot == 0xFF) break;
    const uint32_t entry = guest::load_u32(base, e + 4);
    if (slot >= kFiberSlotCount || entry == 0 || entry == kUnmanagedFiberEntry) continue;
    ctx.r3 = slot;
    ctx.r4 = entry;
    sub_8258CD58(ctx, base);
  }
}

// Hands the HUD block to the window of the HUD slot and opens it. A slot
// bound to no window (or to none of the table's windows) gets no block.
void open_hud_window(PPCContext& ctx, uint8_t* base) {
  const uint32_t id = ui::slot_window(base, kRaceHudWindowSlot);
  if (id != ui::kNoWindow) guest::store_u32(base, ui::callbacks_address(id) + 12, kRaceHudBlock);
  ctx.r3 = kRaceHudWindowSlot;
  sub_824C4258(ctx, base);
}

}  // namespace

void prepare_participants(PPCContext& ctx, uint8_t* base) {
  if (kFixedCastByte(base) == 1 || kPlayMode(base) == 0) {
    for (uint32_t k = 0; k < kRacerCount; ++k) guest::store_u32(base, kRacerPresent + 4 * k, 1);
  }
  ctx.r3 = kCurrentEvent(base) & 0xFF;
  sub_824FED98(ctx, base);
  kMinigameByte(base) = 10;
  reset_characters(ctx, base);
  if (kFixedCastByte(base) == 1) {
    for (uint32_t k = 0; k < kRacerCount; ++k) guest::store_u8(base, character_state(k) + 93, 0);
  } else {
    set_up_participants(ctx, base);
    load_racer_sounds(ctx, base);
  }
}

void set_up_race(PPCContext& ctx, uint8_t* base) {
  sub_82523298(ctx, base);
  kLocalRacer(base) = std::clamp<int32_t>(s32(ctx.r3), 0, static_cast<int32_t>(kRacerCount - 1));
  ctx.r3 = kEntryTable(base);
  ctx.r4 = 0;
  ctx.r5 = 12 * kEntryCount(base);
  sub_829F0480(ctx, base);
  kEntryUsed(base) = 0;

  ctx.r3 = kPhysicsParams;
  sub_82651000(ctx, base);
  sub_82638C00(ctx, base);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    ctx.r3 = racer_address(k);
    ctx.r4 = k;
    ctx.r5 = k;
    sub_82630310(ctx, base);
  }
  kRacersSetUp(base) = 1;
  sub_82632250(ctx, base);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    ctx.r3 = craft_address(base, k) + offsetof(CraftPhysics, command_copy);
    ctx.r4 = kCraftCommands + sizeof(CraftCommand) * k;
    ctx.r5 = sizeof(CraftCommand);
    sub_829EFE60(ctx, base);
  }
  sub_82642F28(ctx, base);
  sub_82642D08(ctx, base);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    guest::store_u32(base, kOrderTable + 8 * k, k);
    guest::store_u32(base, kOrderTable + 8 * k + 4, k);
  }
  kCraftSlotsByte(base) = 1;
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    guest::fill_guest(base, kRacerBlocks + kRacerBlockSize * k, 0, kRacerBlockSize);
    guest::store_u32(base, kRacerBlocks + kRacerBlockSize * k + 48, k);
  }

  sub_82638F30(ctx, base);
  kRaceActive(base) = 1;
  sub_82645260(ctx, base);
  sub_82640500(ctx, base);
  start_race_fibers(ctx, base);
  open_hud_window(ctx, base);
  sub_82649218(ctx, base);
  guest::fill_guest(base, kVibrationState, 0, 44);
  for (const uint32_t off : {0u, 8u, 12u})
    guest::store_u32(base, kVibrationState + off, 0xFFFFFFFFu);
  kTextChannel0State(base) = 4;
  kTextChannel0Text(base) = 0;
}

}  // namespace velra::game::watercraft

using namespace velra::game;
using namespace velra::game::watercraft;

// Course number and water level of this race. The per-course tables are
// read at the course number kept within 0..18; the stored number stays.
PPC_FUNC_IMPL(__imp__sub_826403F0) {
  const int32_t mode = kPlayMode(base);
  int32_t course;
  if (mode == 3) {
    sub_82641DF8(ctx, base);
    course = s32(ctx.r3);
    kCourseIndex(base) = course;
  } else {
    course = kCourseIndex(base);
  }
  uint32_t selector;
  if (course == 1 && mode == 3) {
    // The time slot as a signed byte: a negative remainder gives level 0.
    const int32_t r = static_cast<int8_t>(kTimeSlotByte(base)) % 4;
    selector = r < 0 ? 0 : (r == 3 ? 2 : static_cast<uint32_t>(r));
  } else {
    selector = guest::load_u8(base, kWaterSelectors + 4 * course_row(course));
  }
  copy_word(base, kWaterLevel.address, kWaterLevels + 4 * (selector & 3));
  copy_word(base, kCourseScale, placement(course));
  copy_word(base, kCourseScale + 4, placement(course) + 4);
}

// r3 = the course of a vacation-mode race: course 1 when the time slot's
// table entry answers 5, else the choice table's entry for the time slot
// (read unsigned, the fourth slot counting as the third) and its level class.
PPC_FUNC_IMPL(__imp__sub_82641DF8) {
  const uint8_t slot = kTimeSlotByte(base);
  ctx.r3 = slot;
  ctx.r4 = 1;
  sub_826CC098(ctx, base);
  if (s32(ctx.r3) == kSpecialTimeSlotAnswer) {
    ctx.r3 = 1;
    return;
  }
  uint32_t t = slot % 4u;
  if (t == 3) t = 2;
  const uint8_t level = guest::load_u8(base, kLevelBytes + t);
  const uint32_t m = level <= 1 ? 0 : (level <= 3 ? 1 : (level <= 5 ? 2 : 3));
  ctx.r3 = guest::load_u8(base, kCourseChoiceTable + 4 * t + m);
}

// The start-up proper; yields while the asset streaming is busy and while
// the intro goes on.
PPC_FUNC_IMPL(__imp__sub_82642510) {
  kRaceReady(base) = 0;
  ctx.r3 = kRandomGenerator;
  ctx.r4 = kRandomSeed;
  sub_824707C0(ctx, base);
  const uint32_t defaults = kSoundDefaults(base);
  copy_word(base, defaults + 4, minigame::kConstZero);
  guest::store_u32(base, defaults + 12, 0);
  while (kStreamingBusy(base) == 1) yield_update(ctx, base);
  prepare_participants(ctx, base);
  sub_8266EAD8(ctx, base);
  kStreamingProgress(base) = guest::r32(ctx.r3);
  sub_8266EC30(ctx, base);
  if (!(static_cast<float>(ctx.f1) == guest::load_f32(base, minigame::kConstOne)))
    minigame::draw_loading_text(ctx, base);
  run_intro(ctx, base);
  set_up_race(ctx, base);
}

// The race records at the end of the start-up: laps, the computer-drive and
// route words, the race control flags, the water's racer words, the start
// placement, and every racer's `RaceSlot`: present racers wait in the intro
// with the countdown full, absent ones sit in state 13; both start with the
// previous state 13.
PPC_FUNC_IMPL(__imp__sub_82640500) {
  const int32_t mode = kPlayMode(base);
  kRaceLaps(base) = static_cast<int32_t>(guest::load_u32(base, placement(kCourseIndex(base)) + 8));
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    guest::store_u32(base, kRouteControlFlags + 4 * k, 0);
  }
  guest::fill_guest(base, kRaceControl, 0, offsetof(RaceControl, unused_20));
  for (uint32_t k = 0; k < kRacerCount; ++k) guest::store_u32(base, kFollowRequest + 4 * k, 0);
  kWaterLocalRacer(base) = local_racer_index(base);
  if (kFixedCastByte(base) != 1) {
    for (uint32_t k = 0; k < kRacerCount; ++k)
      guest::store_u32(base, kWaterRacerNumbers + 160 * k, k);
    kWaterRacerWord(base) = 0;
  }
  sub_82658F08(ctx, base);
  sub_82642BD8(ctx, base);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    const uint32_t present =
        guest::load_u32(base, (mode == 4 ? kCastSlotActive : kRacerPresent) + 4 * k);
    guest::fill_guest(base, kRaceSlots + sizeof(RaceSlot) * k, 0, sizeof(RaceSlot));
    RaceSlot& slot = race_slot(base, k);
    slot.taking_part = present;
    slot.index = k;
    slot.previous_state = 13;
    if (present != 0) {
      slot.mode = 0;
      slot.countdown = 267;
      slot.countdown_digit = 3;
    } else {
      slot.mode = 13;
    }
  }
  sub_82630090(ctx, base);
  if (mode == 4) {
    const uint32_t session = kSessionRecord(base);
    const uint8_t code = guest::load_u8(base, character_state(local_racer_index(base)) + 1);
    ctx.r3 = guest::load_u32(base, session + kSessionHostWord) != 0 ? 5 : 8;
    ctx.r4 = guest::load_u8(base, kCharacterNumberTable + code);
    sub_8252BFB0(ctx, base);
  }
}
