// Motion states of a racer: the entry handler the racer update runs when the
// motion state changes (per-state values cleared, the rider motion of the new
// state started, the craft set upright again after a fall, the speed reset),
// the two-step respawn sequence at the end of every racer update, and the
// race-start motions. The rider motions come from tables of the image, most
// of them indexed by the racer's rider motion column 0..7; a column outside
// that range (-1 = none) starts no motion from those tables.
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;

constexpr uint32_t kZero = 0x823E9434;        // float F0
constexpr uint32_t kStartFrame = 0x821CD504;  // float F1: frame of a new motion
constexpr int32_t kNoMotion = -1;

// Motion tables (s32 motion numbers, -1 none).
constexpr uint32_t kStartMotions = 0x82B5EF50;    // 10, by the race-start counter
constexpr uint32_t kFallRandom5 = 0x82B5EF9C;     // 3, selector 5
constexpr uint32_t kFallAfterMove = 0x82B5EFA8;   // 4 entries {move, 8 columns}
constexpr uint32_t kFallSelector01 = 0x82B5F038;  // 8 columns
constexpr uint32_t kFallSelector3 = 0x82B5F058;   // 8 columns
constexpr uint32_t kFallRandom4 = 0x82B5F078;     // 3, selector 4
constexpr uint32_t kFallOther = 0x82B5F0B0;       // 2 rows of 8 columns
constexpr uint32_t kSlowRandom = 0x82B5F0F0;      // 3 rows of 8 columns
constexpr uint32_t kSlow = 0x82B5F150;            // 8 columns
constexpr uint32_t kAfterMoveEntries = 4;
constexpr uint32_t kAfterMoveEntrySize = 36;
constexpr int32_t kColumns = 8;

constexpr uint32_t kStartCounter = 0x83DC8C88;  // 0..9, kept across races
constexpr int32_t kStartMotionCount = 10;

// Screen transition overlay of the local racer's respawn.
constexpr uint32_t kTransitionActive = 0x83986BF4;
constexpr uint32_t kTransitionLeft = 0x83961318;
constexpr uint32_t kTransitionLength = 0x83961320;
constexpr uint32_t kTransitionStyle = 0x83961328;
constexpr uint32_t kTransitionLengths = 0x82AB1184;

constexpr int32_t kStateSlow = 2;
constexpr int32_t kStateTurn = 3;
constexpr int32_t kStateFall = 11;
constexpr int32_t kStateRespawned = 13;
constexpr int32_t kStateAbsent = 14;

float f(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
int32_t word(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
bool own_motion(int32_t state) { return state >= 5 && state <= 8; }
bool valid_column(int32_t c) { return c >= 0 && c < kColumns; }

// The race generator's next number (0 to 2^31 - 1), taken unsigned so that a
// table row chosen from it never lies before its table.
uint32_t random_number(PPCContext& ctx, uint8_t* base) {
  sub_82644C18(ctx, base);
  return guest::r32(ctx.r3);
}

// Entry `c` of a table of eight columns, none for a column outside it.
int32_t column_entry(const uint8_t* base, uint32_t table, int32_t c) {
  return valid_column(c) ? word(base, table + 4 * static_cast<uint32_t>(c)) : kNoMotion;
}

// Starts motion m (-1: none) on racer k's craft with the start flag.
void start_motion(PPCContext& ctx, uint8_t* base, uint32_t k, int32_t m, uint32_t flag) {
  const uint32_t craft = race::craft_address(base, k);
  race::CraftPhysics& c = race::craft(base, craft);
  c.anim_frame = f(base, kStartFrame);
  c.anim_mode = static_cast<int32_t>(flag);
  if (m == kNoMotion) {
    c.anim_id = kNoMotion;
    return;
  }
  ctx.r3 = static_cast<uint32_t>(m);
  ctx.r4 = k;
  ctx.r5 = flag;
  ctx.r6 = craft;
  sub_82636B00(ctx, base);
}

// Places racer k's craft upright where it is, facing its current heading,
// through its command block; the craft step applies it at once.
void place_upright(PPCContext& ctx, uint8_t* base, uint32_t k) {
  const race::JetRig& g = race::rig(base, k);
  race::CraftCommand& cmd = race::command(base, k);
  const float zero = f(base, kZero);
  cmd.position = g.position;
  cmd.rotation = race::RaceVec4{zero, g.angles.y, zero, zero};
  cmd.place = 1;
  ctx.r3 = k;
  sub_82638B50(ctx, base);
}

// The rider motion of a turn (state 3): the random table while the craft's
// rig word +48 is -1.
void enter_turn(PPCContext& ctx, uint8_t* base, uint32_t k, int32_t c) {
  if (c == kNoMotion) return;
  int32_t m = kNoMotion;
  if (race::rig(base, k).weak_target == -1) {
    const uint32_t row = random_number(ctx, base) % 3;
    if (valid_column(c)) m = column_entry(base, kSlowRandom + 32 * row, c);
  } else {
    m = column_entry(base, kSlow, c);
  }
  start_motion(ctx, base, k, m, 0);
}

// The rider motion of a fall (state 11) for the selector of the rider state
// query. The craft is set upright first, except for selectors 0 and 1 when
// no motion of a move applies.
void enter_fall(PPCContext& ctx, uint8_t* base, race::JetRacer& r, uint32_t k, int32_t selector) {
  r.respawn_sent = 0;
  r.state12_frames = 0;
  r.hold_trick_flag = 0;
  r.hold_counters[0] = 0;
  r.hold_counters[1] = 0;
  r.boost_timer = 0;
  r.jump_kind = 0;
  r.jump_boost_flag = 0;
  r.respawn_kind = selector;
  const int32_t c = r.state_param;
  int32_t m = kNoMotion;
  uint32_t flag = 1;
  bool upright = true;
  if (own_motion(r.previous_state)) {
    if (selector == 3) {
      m = column_entry(base, kFallSelector3, c);
    } else {
      // The first entry listed for the recognised move; none without a column.
      for (uint32_t e = 0; e < kAfterMoveEntries; ++e) {
        const uint32_t entry = kFallAfterMove + kAfterMoveEntrySize * e;
        if (word(base, entry) == r.trick_index && valid_column(c)) {
          m = column_entry(base, entry + 4, c);
          break;
        }
      }
    }
  }
  if (m == kNoMotion) {
    switch (selector) {
      case 0:
      case 1:
        m = column_entry(base, kFallSelector01, c);
        flag = selector == 0 ? 1 : 0;
        upright = false;
        break;
      case 3: m = column_entry(base, kFallSelector3, c); break;
      case 4: m = word(base, kFallRandom4 + 4 * (random_number(ctx, base) % 3)); break;
      case 5: m = word(base, kFallRandom5 + 4 * (random_number(ctx, base) % 3)); break;
      default: {
        const uint32_t row = random_number(ctx, base) & 1;
        m = column_entry(base, kFallOther + 32 * row, c);
        break;
      }
    }
  }
  if (upright) place_upright(ctx, base, k);
  start_motion(ctx, base, k, m, flag);
  r.trick_index = -1;
}

}  // namespace

// Motion-state entry: r3 = the racer record, r4 = the motion state at the
// start of the update, r5 = the selector of the rider state query.
PPC_FUNC_IMPL(__imp__sub_82631210) {
  auto& r = guest::at<race::JetRacer>(base, guest::r32(ctx.r3));
  const auto old = static_cast<int32_t>(guest::r32(ctx.r4));
  const auto selector = static_cast<int32_t>(guest::r32(ctx.r5));
  const uint32_t k = static_cast<uint32_t>(r.index.get());
  const int32_t s = r.state;
  const float zero = f(base, kZero);
  if (old == 2 || old == 3) {
    r.turn_bias = zero;
    r.bias_flag = 0;
    r.hold_trick_flag = 0;
    r.hold_counters[0] = 0;
    r.hold_counters[1] = 0;
    if (!own_motion(s)) r.boost_timer = 0;
    r.respawn_kind = -1;
  }
  // The craft and rig records exist for the four racers only.
  if (k < race::kRacerCount) {
    if (s == kStateSlow) {
      start_motion(ctx, base, k, kNoMotion, 1);
    } else if (s == kStateTurn) {
      enter_turn(ctx, base, k, r.state_param);
    } else if (s == kStateFall) {
      enter_fall(ctx, base, r, k, selector);
    }
  }
  race::reset_racer_controls(r, zero);
}

// Respawn sequence, one step per update: r3 = the racer record.
PPC_FUNC_IMPL(__imp__sub_826310D0) {
  auto& r = guest::at<race::JetRacer>(base, guest::r32(ctx.r3));
  const uint32_t k = static_cast<uint32_t>(r.index.get());
  if (r.respawn_stage == 1) {
    if (r.index == race::kLocalRacer(base)) {
      const uint32_t style = guest::load_u32(base, kTransitionStyle);
      const uint32_t length = guest::load_u32(base, kTransitionLengths + 4 * style);
      guest::store_u32(base, kTransitionActive, 0);
      guest::store_u32(base, kTransitionLeft, length);
      guest::store_u32(base, kTransitionLength, length);
    }
    r.respawn_stage = 2;
  } else if (r.respawn_stage == 2 && k < race::kRacerCount) {
    r.state = kStateRespawned;
    guest::Frame frame(ctx, base, 0x70);
    const uint32_t triple = frame.local(0x50);
    ctx.r3 = triple;
    ctx.r4 = k;
    sub_826476A0(ctx, base);
    race::CraftCommand& cmd = race::command(base, k);
    guest::store_v128(base, race::kCraftCommands + 96 * k + offsetof(race::CraftCommand, position),
                      ctx.v[1]);
    cmd.rotation = guest::at<race::RaceVec4>(base, triple);
    cmd.place = 1;
    ctx.r3 = k;
    sub_82638B50(ctx, base);
    r.placed_flag = 1;
    start_motion(ctx, base, k, kNoMotion, 0);
    r.respawn_stage = 0;
  }
}

// Race start: every racer that takes part enters motion state 0 with the
// next of the ten start motions, in rotation across races.
PPC_FUNC_IMPL(__imp__sub_82630090) {
  for (uint32_t k = 0; k < race::kRacerCount; ++k) {
    race::JetRacer& r = race::racer(base, k);
    if (r.state == kStateAbsent) continue;
    r.state = 0;
    int32_t counter = word(base, kStartCounter);
    // The counter only ever holds 0 to 9; any other value starts over.
    if (counter < 0 || counter >= kStartMotionCount) counter = 0;
    start_motion(ctx, base, k, word(base, kStartMotions + 4 * static_cast<uint32_t>(counter)), 1);
    guest::store_u32(base, kStartCounter, static_cast<uint32_t>((counter + 1) % kStartMotionCount));
  }
}
