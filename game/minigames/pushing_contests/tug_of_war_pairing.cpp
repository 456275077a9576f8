// The tug of war's pairing step: both characters hold one rope, so each
// player's class follows the motion about to come, and the rules below make
// one character answer what the other does by writing motion requests that
// the motion steps start in the same frame. The rules are rows over the two
// characters' motion kinds and flags; the request tables are game data.
#include <array>

#include "minigames/pushing_contests/tug_of_war_steps.h"

using namespace velra::game::tug_of_war;

namespace {

// A set of small values (kinds, phase flags) as bits; 0 in `other_phases`
// accepts any value.
constexpr uint16_t of(std::initializer_list<int> values) {
  uint16_t mask = 0;
  for (int v : values) mask = static_cast<uint16_t>(mask | (1u << v));
  return mask;
}
bool in(uint16_t mask, uint8_t value) { return value < 16 && (mask >> value & 1) != 0; }

enum class Target : uint8_t { kOther, kBoth };

// A pairing rule as player i sees the other player j.
struct PairingRule {
  uint16_t own_kinds;
  uint16_t own_phases;
  uint16_t own_previous_phases_not;  // previous phase flags that rule the row out
  uint16_t other_kinds;              // Kj whatever the window flag
  uint16_t other_kinds_open;         // Kj with the window flag set
  uint16_t other_kinds_closed;       // Kj with the window flag clear
  uint16_t other_phases;             // 0: any
  uint32_t table;                    // request table, indexed by the receiver's class
  Target target;
  bool clears_other_effort;
  bool ends_step;
};

constexpr std::array<PairingRule, 6> kPairingRules = {{
    {of({1}), of({0, 1}), 0, of({1}), 0, 0, of({0, 1}), 0x82AC02A2, Target::kBoth, false, true},
    {of({1}), of({1}), 0, of({0, 1, 3, 4}), of({2, 5}), 0, 0, 0x82AC02A8, Target::kOther, false,
     true},
    {of({1}), of({1}), 0, 0, 0, of({5}), 0, 0x82AC02D2, Target::kOther, false, true},
    {of({1}), of({1}), 0, 0, 0, of({2}), of({2}), 0x82AC02CC, Target::kOther, true, true},
    {of({2}), of({0, 1}), 0, of({1}), 0, 0, of({0, 1}), 0x82AC02AE, Target::kOther, false, true},
    {of({2}), of({1}), of({1}), of({0}), 0, 0, 0, 0x82AC02C6, Target::kOther, false, false},
}};

bool matches(const PairingRule& r, const TugOfWarSide& i, const TugOfWarSide& j) {
  if (!in(r.own_kinds, i.character.kind) || !in(r.own_phases, i.character.phase)) return false;
  if (in(r.own_previous_phases_not, i.player.previous_phase)) return false;
  const uint8_t kj = j.character.kind;
  const bool open = j.character.window != 0;
  const bool kind_ok =
      in(r.other_kinds, kj) || (open ? in(r.other_kinds_open, kj) : in(r.other_kinds_closed, kj));
  if (!kind_ok) return false;
  return r.other_phases == 0 || in(r.other_phases, j.character.phase);
}

// Whether player p's current motion is one whose follow-up decides the class.
bool takes_part(const TugOfWarSide& s) {
  const TugOfWarCharacter& c = s.character;
  switch (c.kind) {
    case 1: return c.phase == 2 && s.player.previous_phase != 2;
    case 3:
    case 4:
    case 6: return true;
    case 5: return c.window != 0;
    default: return false;
  }
}

void update_class(uint8_t* base, uint32_t p) {
  TugOfWarSide s = side(base, p);
  s.player.class_changed = 0;
  if (!takes_part(s)) return;
  const uint16_t next = motion_row(base, s.character.motion.get()).next.get();
  if (next == kNoMotion) return;
  const uint8_t cls = motion_row(base, next).motion_class;
  if (cls == 3 || cls == s.player.motion_class.get()) return;
  s.player.motion_class = cls;
  s.player.class_changed = 1;
}

}  // namespace

// Tug of war pairing step: class update of both players, then the first
// matching pairing rule.
PPC_FUNC_IMPL(__imp__sub_826A2EF0) {
  for (uint32_t p = 0; p < kPlayerCount; ++p) update_class(base, p);
  if (character(base, 0).kind == 6 || character(base, 1).kind == 6) return;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    const uint32_t j = i ^ 1;
    const TugOfWarSide own = side(base, i), other = side(base, j);
    for (const PairingRule& r : kPairingRules) {
      if (!matches(r, own, other)) continue;
      if (r.target == Target::kBoth) own.character.request = requested_motion(base, r.table, i);
      other.character.request = requested_motion(base, r.table, j);
      if (r.clears_other_effort) other.player.effort_frames = 0;
      if (r.ends_step) return;
      break;
    }
  }
}
