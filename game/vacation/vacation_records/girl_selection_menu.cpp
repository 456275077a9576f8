// The input step of the girl-selection list (layer 1): a confirm selects the
// girl of the current entry and draws her companion and the opening word of
// the vacation that follows; from the second vacation on the alternate
// button selects her with the fixed companion; otherwise the cursor moves,
// skipping empty entries, and the new entry is highlighted with a move
// sound. Main thread, one frame per call.
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_menus/girl_profile.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kList = 0x833B94C0;     // the list of UI layer 1
constexpr uint32_t kEntries = 0x82AAE0E0;  // 8-byte entries, byte +4 the girl
constexpr uint32_t kEntryCount = 9;        // one entry per list row
constexpr uint8_t kEmptyEntry = 254;       // skipped by the cursor
constexpr uint32_t kConfirmWords = 0x82E71F50, kAlternateWords = 0x82E71F64;
constexpr uint32_t kConfirmButtons = 0x110, kAlternateButton = 0x80;
constexpr uint32_t kMoveSound = 4 * 24, kConfirmSound = 4 * 26, kAlternateSound = 4 * 25;
constexpr uint32_t kShownValue = 0x821CD814;
constexpr uint32_t kRest = 0x823E9434, kUnit = 0x82063DE0;
constexpr uint32_t kFixedCompanion = 6, kCompanionOfSix = 0;
constexpr uint32_t kMostDraws = 64;

// CharacterSelectState fields.
constexpr uint32_t kPreviousGirl = 1, kDisplayValues = 12, kCompanionMode = 48;
constexpr uint32_t kCompanion = 49, kOpeningWord = 52;
constexpr uint8_t kRandomCompanion = 2, kFixedCompanionMode = 3;

uint32_t list_position(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kList;
  sub_824C4B80(ctx, base);
  return r32(ctx.r3);
}

// The girl of list entry p; a position past the nine entries reads entry 0.
uint32_t entry_girl(uint8_t* base, uint32_t p) {
  return load_u8(base, kEntries + 8 * (p < kEntryCount ? p : 0) + 4);
}

uint32_t random_word(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return r32(ctx.r3);
}

void play(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  ctx.r3 = screens::kSoundManager(base).get();
  ctx.r4 = load_u32(base, screens::kMenuSoundTable(base).get() + offset);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kUnit);
  sub_82666EB0(ctx, base);
}

void select(PPCContext& ctx, uint8_t* base, uint64_t screen, uint32_t record, uint32_t sound) {
  ctx.r3 = screen;
  ctx.r4 = record;
  ctx.r5 = 1;
  sub_826D1618(ctx, base);
  play(ctx, base, sound);
}

void fixed_companion(uint8_t* base, uint32_t record, uint32_t girl) {
  store_u8(base, record + kCompanionMode, kFixedCompanionMode);
  store_u8(base, record + kCompanion,
           static_cast<uint8_t>(girl == kFixedCompanion ? kCompanionOfSix : kFixedCompanion));
}

void draw_opening_word(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t words) {
  const uint32_t r = random_word(ctx, base);
  store_u32(base, record + kOpeningWord, load_u32(base, words + 4 * (r & 3)));
}

bool list_step(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kList;
  ctx.r4 = screens::kMenuInputUsers;
  ctx.r5 = 1;
  sub_8259CF40(ctx, base);
  return r32(ctx.r3) != 0;
}

}  // namespace

// Girl-selection input step: r3 = screen context (passed to the selection
// step), r4 = CharacterSelectState. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D1800) {
  const uint64_t screen = ctx.r3;
  const uint32_t record = r32(ctx.r4);
  const uint32_t vacations = records::game_state(base).repeat_count;
  ctx.r3 = load_u8(base, screens::kMenuInputUsers);
  sub_824FFF20(ctx, base);
  const uint32_t buttons = load_u32(base, r32(ctx.r3) + 8);

  if (buttons & kConfirmButtons) {
    const uint32_t girl = entry_girl(base, list_position(ctx, base));
    select(ctx, base, screen, record, kConfirmSound);
    if (vacations != 0) {
      // The companion is any other girl, drawn until she differs; a generator
      // that keeps giving her ends on the girl after her.
      store_u8(base, record + kCompanionMode, kRandomCompanion);
      uint32_t k = girl, draws = 0;
      while (k == girl) {
        k = draws++ < kMostDraws ? (random_word(ctx, base) & 0x7FFFFFFF) % kGirls
                                 : (girl + 1) % kGirls;
        store_u8(base, record + kCompanion, static_cast<uint8_t>(k));
      }
    } else {
      fixed_companion(base, record, girl);
    }
    draw_opening_word(ctx, base, record, kConfirmWords);
  } else if (vacations != 0 && (buttons & kAlternateButton)) {
    const uint32_t girl = entry_girl(base, list_position(ctx, base));
    select(ctx, base, screen, record, kAlternateSound);
    fixed_companion(base, record, girl);
    draw_opening_word(ctx, base, record, kAlternateWords);
  } else {
    const uint32_t old = entry_girl(base, list_position(ctx, base));
    if (list_step(ctx, base)) {
      const uint32_t p = list_position(ctx, base);
      store_u8(base, record + kPreviousGirl, static_cast<uint8_t>(old));
      // Only the nine entries have a spring and a display value.
      if (p < kEntryCount) {
        const uint32_t spring = ui::kScreenSprings + 16 * p;
        const uint32_t rest = load_u32(base, kRest), shown = load_u32(base, kShownValue);
        store_u32(base, spring, rest);
        store_u32(base, spring + 4, rest);
        store_u32(base, spring + 8, shown);
        store_u32(base, spring + 12, load_u32(base, kUnit));
        store_u32(base, record + kDisplayValues + 4 * p, shown);
      }
      play(ctx, base, kMoveSound);
      if (entry_girl(base, p) == kEmptyEntry) list_step(ctx, base);
    }
  }
  ctx.r3 = 1;
}
