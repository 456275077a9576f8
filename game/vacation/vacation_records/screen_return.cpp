// The returns to the vacation's main screen: after a scene, with the place
// choice pop-up, and after a minigame (which also pays the minigame's money,
// counts the place visits of the place minigame and runs the vacation-mode
// step), and the preparation of the girl a scene shows. Script fibers on the
// main thread; the waits give the thread back each frame.
#include <algorithm>
#include <limits>

#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_title.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

using guest::r32;
using guest::sign_extend;

constexpr uint32_t kMenuOpen = 0x82E2D88C;     // the vacation screen state is open
constexpr uint32_t kPlaceValues = 0x82E5400A;  // two u16, both 11 at night
constexpr uint32_t kNightPlace = 11;
constexpr uint32_t kNight = 3;
constexpr uint32_t kMinigame = 0x833B7454;
constexpr uint32_t kPlaceMinigame = 1;             // counts place visits, pays nothing
constexpr uint32_t kMinigameReturns = 0x82BF5FD8;  // 16 bytes per minigame, +8 return routine
constexpr uint32_t kMinigameMoney = 0x839528EC;    // two words
constexpr uint32_t kVisitGate = 0x834E6CB0, kVisitMode = 0x834D9D04, kAllPlaces = 0x834D86B0;
constexpr uint8_t kMostVisits = 2;
constexpr uint32_t kPlaceChoicePopup = 0x8259C0E0;
constexpr uint32_t kStreamingIdlePopup = 0x826E4558;
constexpr uint32_t kPlaceFiberSlot = 5;
constexpr uint32_t kPlaceFiberEntry = 0x8259B730;
constexpr uint32_t kMenuSettingsMode = 8;

int32_t time_slot(uint8_t* base) { return items::kTimeSlot(base); }
// Time of day as the truncating remainder (negative before a vacation).
int32_t part_of_day(uint8_t* base) { return time_slot(base) % 4; }

void call(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint64_t r3 = 0, uint64_t r4 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  f(ctx, base);
}

// The asset-group entry other than the scene's own: 1 minus its entry as a
// signed byte in the vacation mode, else 2 (which the requests read as 0).
uint64_t other_entry(uint8_t* base) {
  if (items::kGameMode(base).get() != items::kVacationMode) return 2;
  const auto entry = static_cast<int8_t>(1 - vacation::scene_state(base).asset_slot);
  return sign_extend(entry);
}

// The scene code of the current place for the part of the day.
uint32_t place_code(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = sign_extend(vacation::visit_state(base).place);
  ctx.r4 = sign_extend(part_of_day(base));
  ctx.r5 = 255;
  sub_826B8978(ctx, base);
  return r32(ctx.r3);
}

// A pop-up on the screen manager's stack while it holds fewer than four.
void push_popup(PPCContext& ctx, uint8_t* base, uint32_t handler) {
  call(ctx, base, sub_825A17F0, handler, 0);
}

void start_place_fiber(PPCContext& ctx, uint8_t* base) {
  call(ctx, base, sub_8258CD58, kPlaceFiberSlot, kPlaceFiberEntry);
}

// The two money words of the minigame, summed in 64 bits and held within
// the signed 32-bit range that the money routine takes: two large payouts
// must not wrap round to a loss.
int32_t minigame_payout(const uint8_t* base) {
  const int64_t sum =
      static_cast<int64_t>(static_cast<int32_t>(guest::load_u32(base, kMinigameMoney))) +
      static_cast<int32_t>(guest::load_u32(base, kMinigameMoney + 4));
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The place minigame's visit counters: all three up to at most 2 when it
// visited every place (255 wraps to 0 first), else the counter of the part
// of the day without a cap (part 3 counts as 0, as does a negative part).
void count_visits(uint8_t* base) {
  if (guest::load_u32(base, kVisitGate) != 0 || guest::load_u32(base, kVisitMode) != 3) return;
  uint8_t* counters = records::game_state(base).visit_counters;
  if (guest::load_u32(base, kAllPlaces) == 1) {
    for (uint32_t k = 0; k < 3; ++k)
      counters[k] = std::min(static_cast<uint8_t>(counters[k] + 1), kMostVisits);
    return;
  }
  const int32_t part = part_of_day(base);
  const uint32_t k = part < 0 ? 0 : static_cast<uint32_t>(part % 3);
  counters[k] = static_cast<uint8_t>(counters[k] + 1);
}

}  // namespace

// Prepares the girl the scene shows (the stand-by girl when the slot's event
// at this screen is 0, else the current girl) and waits until her assets and
// the sound slot's resource 0 are loaded.
PPC_FUNC_IMPL(__imp__sub_826CEB08) {
  if (guest::load_u32(base, kMenuOpen) == 0) call(ctx, base, sub_8259ABB0, 0);
  call(ctx, base, sub_826CC098, static_cast<uint8_t>(time_slot(base)),
       guest::load_u8(base, screens::kScreenManager));
  const bool event_zero = r32(ctx.r3) == 0;
  if (event_zero) {
    sub_826CA9F0(ctx, base);
  } else {
    sub_826CA8B0(ctx, base);
  }
  const uint32_t girl = r32(ctx.r3) & 0xFF;
  call(ctx, base, sub_826B8060, girl);
  call(ctx, base, sub_8266DFC0, 0, 0);
  for (;;) {
    call(ctx, base, sub_826B80F8, girl);
    if (r32(ctx.r3) != 0) {
      call(ctx, base, sub_8266E1F0, 0);
      if (r32(ctx.r3) != 0) break;
    }
    call(ctx, base, sub_826CC548, 1);
  }
  sub_8259AE90(ctx, base);
}

// The place choice: the scene's asset slot, place 11 at night, the place's
// scene requested into the other asset-group entry, and the place choice
// pop-up.
PPC_FUNC_IMPL(__imp__sub_826CF170) {
  sub_826CF280(ctx, base);
  if (part_of_day(base) == static_cast<int32_t>(kNight)) {
    vacation::visit_state(base).place = static_cast<int8_t>(kNightPlace);
    guest::store_u16(base, kPlaceValues, kNightPlace);
    guest::store_u16(base, kPlaceValues + 2, kNightPlace);
  }
  const uint32_t code = place_code(ctx, base);
  call(ctx, base, sub_8259BA60, code, other_entry(base));
  push_popup(ctx, base, kPlaceChoicePopup);
}

// Back to the main screen after a scene: the place fiber, the title, the
// place choice, the screen's resources, the scene's girl and the place's
// scene (the switch installs its entry callback).
PPC_FUNC_IMPL(__imp__sub_826CEE40) {
  start_place_fiber(ctx, base);
  call(ctx, base, sub_82507FC8, kMenuSettingsMode);
  vacation::draw_vacation_title(ctx, base, false);
  sub_826CF170(ctx, base);
  sub_826CEBC0(ctx, base);
  sub_826CEB08(ctx, base);
  sub_826B6628(ctx, base);
  vacation::request_location_scene(ctx, base, place_code(ctx, base));
  sub_8259FE68(ctx, base);
}

// Callback through which the minigame return starts. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826CF798) {
  sub_826CF7C0(ctx, base);
  ctx.r3 = 1;
}

// Back to the main screen after a minigame: its own return routine, the
// payout (nothing for the place minigame, which counts visits instead), the
// vacation-mode step, the place choice and the screen's resources.
PPC_FUNC_IMPL(__imp__sub_826CF7C0) {
  const uint32_t minigame = guest::load_u32(base, kMinigame);
  guest::call_indirect(ctx, base, guest::load_u32(base, kMinigameReturns + 16 * minigame + 8));
  sub_824FE430(ctx, base);
  call(ctx, base, sub_82507FC8, kMenuSettingsMode);
  vacation::draw_vacation_title(ctx, base, false);

  const bool place_game = minigame == kPlaceMinigame;
  call(ctx, base, sub_826CAAA8, place_game ? 0 : sign_extend(minigame_payout(base)));
  if (place_game) count_visits(base);

  sub_826BB318(ctx, base);
  ctx.r3 = 1;
  ctx.r4 = sign_extend(-1);
  ctx.r5 = 1;
  ctx.r6 = 0;
  sub_826CB1A0(ctx, base);

  start_place_fiber(ctx, base);
  sub_826CF170(ctx, base);
  if (place_game) {
    call(ctx, base, sub_8266BE40, 0, 0);
    push_popup(ctx, base, kStreamingIdlePopup);
  }
  sub_8259FE68(ctx, base);
  sub_826CEBC0(ctx, base);
}
