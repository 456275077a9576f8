// Step rules of the side selection screen's fades, one row per screen
// condition and selection mode.
#include "ui/screen_manager/side_select_fades.h"

#include "ui/screen_manager/screen_manager.h"
#include "ui/screen_manager/side_select_fields.h"

namespace velra::game::screens {
namespace {

// kRaise and kLower move a fade by one step and stop at the limit, so they take several frames;
// kRest drops it to the low limit at once.
enum class Op : uint8_t { kKeep, kRaise, kLower, kRest };

// How the joined players move their own position and item fades.
enum class Players : uint8_t {
  kNone,
  kChoosingTwoEach,  // mode 1, phase 1: two positions per player
  kChoosingOneEach,  // mode 2, phase 1
  kShowItems,        // mode 2, closing menu: positions out, items in
};

// The first six fields act on the record as a whole, with positions and items covering all four
// entries of their arrays. Rows that name a Players rule keep positions and items at kKeep, so
// there only the joined players' own steps move those fades.
struct FadeRule {
  Op screen, list, timer, phase_two, positions, items;
  Players players;
};

// The screen conditions in the order they are tested.
enum Condition { kReturning, kPhaseWait, kPhaseChoose, kPhaseCloseChanging, kPhaseClose, kOther };

using enum Op;
// The second index is the Condition value, so the six rows of each block must stay in the order of
// that enum, and a new condition needs a row in both blocks.
constexpr FadeRule kRules[2][6] = {
    // mode 1
    {{kLower, kLower, kLower, kLower, kKeep, kKeep, Players::kNone},
     {kRest, kRest, kKeep, kRest, kRest, kKeep, Players::kNone},
     {kRaise, kRaise, kRaise, kLower, kKeep, kKeep, Players::kChoosingTwoEach},
     {kLower, kLower, kLower, kKeep, kRaise, kKeep, Players::kNone},
     {kRaise, kLower, kRaise, kRaise, kRaise, kKeep, Players::kNone},
     {kRest, kRest, kRest, kRest, kRest, kKeep, Players::kNone}},
    // mode 2
    {{kLower, kLower, kLower, kLower, kKeep, kKeep, Players::kNone},
     {kRest, kRest, kKeep, kRest, kRest, kRest, Players::kNone},
     {kRaise, kRaise, kRaise, kLower, kKeep, kKeep, Players::kChoosingOneEach},
     {kLower, kLower, kLower, kKeep, kKeep, kKeep, Players::kNone},
     {kRaise, kLower, kRaise, kRaise, kKeep, kKeep, Players::kShowItems},
     {kRest, kRest, kRest, kRest, kKeep, kKeep, Players::kNone}},
};

struct Limits {
  float low, high, step;
};

// The sum is clamped before it is stored, so the fade never passes the high limit even when the
// step does not divide the range evenly.
void raise(guest::be<float>& x, const Limits& l) {
  const float v = x.get() + l.step;
  x = v > l.high ? l.high : v;
}
void lower(guest::be<float>& x, const Limits& l) {
  const float v = x.get() - l.step;
  x = v < l.low ? l.low : v;
}
void apply(Op op, guest::be<float>& x, const Limits& l) {
  switch (op) {
    case kRaise: raise(x, l); break;
    case kLower: lower(x, l); break;
    case kRest: x = l.low; break;
    case kKeep: break;
  }
}

// The returning state is tested before the phase and therefore fades the screen out from whatever
// phase it was in. The changing state matters only in phase 2, where it selects the row that
// lowers the screen fade instead of raising it.
Condition condition(int32_t manager_state, int32_t phase) {
  if (manager_state == kStateReturning) return kReturning;
  if (phase == 0) return kPhaseWait;
  if (phase == 1) return kPhaseChoose;
  if (phase == 2) return manager_state == kStateChanging ? kPhaseCloseChanging : kPhaseClose;
  return kOther;
}

// A player slot is joined when the pad slot of its menu input user is.
bool joined(const uint8_t* base, uint32_t k) {
  const uint8_t slot = guest::load_u8(base, menu_input_user(k));
  return guest::load_u32(base, kSlotJoined + 4u * slot) != 0;
}

// Runs after the row-wide operations and only for joined players; the fades of an empty slot stay
// as the row left them.
void step_player(uint8_t* base, uint32_t state, uint32_t k, Players rule, SideSelectFades& f,
                 const Limits& l) {
  const uint32_t player = side_select_player(state, k);
  const uint8_t placed = guest::load_u8(base, player + 2);
  const uint32_t progress = guest::load_u32(base, player + 8);
  switch (rule) {
    case Players::kChoosingTwoEach:
      // Players 0 and 2 fill positions 0 and 2, players 1 and 3 positions
      // 1 and 3; panels k and k + 2 exist only for k = 0 and 1.
      if (placed == 0 && progress == 0) {
        // While player 0 has nothing placed, position 0 rises, position 2 falls and the word at
        // +1356 is set to 9.
        raise(f.position[k], l);
        const uint32_t partner = k == 0 ? 2 : 3;
        guest::store_u32(base, state + (k == 0 ? 1356 : 1360), 9);
        lower(f.position[partner], l);
      } else if (placed != 0) {
        // From the first placed pick on, both positions of the side rise together: 0 and 2 for
        // player 0, 1 and 3 for player 1.
        const uint32_t first = k == 0 ? 0 : 1;
        raise(f.position[first], l);
        raise(f.position[first + 2], l);
      }
      break;
    case Players::kChoosingOneEach:
      // Position and item cross-fade in opposite directions. A progress of 1 matches neither
      // branch and leaves both fades where they are.
      if (progress == 0) {
        raise(f.position[k], l);
        lower(f.item[k], l);
      } else if (progress == 2 || progress == 3) {
        lower(f.position[k], l);
        raise(f.item[k], l);
      }
      break;
    case Players::kShowItems:
      lower(f.position[k], l);
      raise(f.item[k], l);
      break;
    case Players::kNone: break;
  }
}

}  // namespace

void step_side_select_fades(uint8_t* base, uint32_t state, int32_t mode) {
  SideSelectFades& f = side_select_fades(base);
  // The step is a fixed amount per call, so the speed of a fade depends on this running exactly
  // once per frame.
  const Limits l{fade_low(base), fade_high(base), guest::load_f32(base, kFadeStepValue)};
  const bool two = mode == 2;
  const FadeRule& rule = kRules[two ? 1 : 0][condition(
      manager(base).state.get(),
      static_cast<int32_t>(guest::load_u32(base, state + kSideSelectPhase)))];
  apply(rule.screen, f.screen, l);
  apply(rule.list, f.list, l);
  apply(rule.timer, f.timer, l);
  apply(rule.phase_two, f.phase_two, l);
  for (auto& p : f.position) apply(rule.positions, p, l);
  for (auto& i : f.item) apply(rule.items, i, l);
  if (rule.players != Players::kNone) {
    for (uint32_t k = 0; k < 4; ++k) {
      if (joined(base, k)) step_player(base, state, k, rule.players, f, l);
    }
  }
  // The copies come after the row-wide and the player steps, so the draw records hold this frame's
  // values. The phase_two fade is stepped but not copied here.
  guest::store_f32(base, state + 1080, f.list);
  guest::store_f32(base, state + 1264, f.timer);
  for (uint32_t k = 0; k < 4; ++k) {
    guest::store_f32(base, state + 1300 + 4 * k, f.position[k]);
    // In mode 1 the item words of the state are left untouched.
    if (two) guest::store_f32(base, state + 1316 + 4 * k, f.item[k]);
  }
}

void reset_side_select_fades(uint8_t* base, int32_t mode) {
  SideSelectFades& f = side_select_fades(base);
  const float low = fade_low(base);
  f.screen = low;
  f.list = low;
  f.timer = low;
  f.phase_two = low;
  for (auto& p : f.position) p = 0.0f;
  // The mode 1 rows keep the item fades as they are, so only mode 2 needs them cleared.
  if (mode == 2) {
    for (auto& i : f.item) i = 0.0f;
  }
}

}  // namespace velra::game::screens
