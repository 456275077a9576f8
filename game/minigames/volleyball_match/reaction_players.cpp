// The players of the reaction after a point (volley phase 6) and of the
// set-end reaction (phase 7). The reaction set-up marks the reacting player,
// draws the set-end actor and clears the movement records; every frame of the
// phase the reacting player (phase 6) or the actor (phase 7) starts her
// reaction once, takes an entry of her girl's motion lists, stands at least a
// fixed distance from the net facing it, and reports through
// `ReactionRecord` when her motion has ended. Runs on the match task's fiber.
#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/repeat_free_pick.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kReactionMotions = 0x82AC4C2C;   // u16 per girl: reaction kinds 1 and 2
constexpr uint32_t kSetEndMotions = 0x82AC436C;     // u16 per girl: reaction kind 3
constexpr uint32_t kNetDistanceMinus = 0x823EBA74;  // phase 6 bound on the negative side
constexpr uint32_t kNetDistancePlus = 0x821CE5A0;   // phase 6 bound on the positive side
constexpr uint32_t kResultDistanceMinus = 0x823EC290;
constexpr uint32_t kResultDistancePlus = 0x823EC28C;
constexpr uint32_t kSetEndClearedBytes = 0x83952A78;  // two bytes cleared every set-end frame
constexpr uint32_t kFacingPlus = 0x00004000, kFacingMinus = 0xFFFFC000;
constexpr uint32_t kMoveTargetBytes = 288;
constexpr uint32_t kUnmarkedColumn = 2;
constexpr uint32_t kWonColumn = 5, kLostColumn = 6;
constexpr uint8_t kResultReactionRuns = 2;
constexpr uint32_t kLongestList = 0xFFFF;  // u16 indices

ReactionRecord& reaction(uint8_t* base) { return guest::at<ReactionRecord>(base, kReactionRecord); }

// Keeps z at least the bound `minus` or `plus` away from the net on its side
// (z at the neutral value counts as the plus side) and faces the net.
void face_net(uint8_t* base, CharacterState& cs, uint32_t minus, uint32_t plus) {
  const float net = guest::load_f32(base, kNeutralFloat);
  float z = cs.position.z;
  if (z < net) {
    const float bound = guest::load_f32(base, minus);
    if (z > bound) z = bound;
  } else {
    const float bound = guest::load_f32(base, plus);
    if (z < bound) z = bound;
  }
  cs.position.z = z;
  cs.facing = z < net ? kFacingMinus : kFacingPlus;
}

// Takes entry k of `list` as the player's motion entry at the standard rate.
void take_entry(uint8_t* base, CharacterState& cs, uint32_t list, uint32_t k) {
  const uint16_t id = guest::load_u16(base, list + 2 * k);
  cs.action_48 = guest::load_f32(base, kUnitFloat);
  cs.motion_live = 1;
  cs.placed = 1;
  cs.action_52 = second_id(base, id);
}

void advance_motion_time(uint8_t* base, CharacterState& cs) {
  cs.played = cs.played.get() + kFrameStep(base).get();
}

}  // namespace

// Clears the four players' movement records: the approach records, the path
// records and the jump flights.
PPC_FUNC_IMPL(__imp__sub_826908E0) {
  guest::fill_guest(base, kMoveTargets, 0, kMoveTargetBytes);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    auto& path = guest::at<PathRecord>(base, kPathRecords + sizeof(PathRecord) * i);
    path.active = 0;
    path.steps = 0;
    path.next = 0;
    auto& flight = guest::at<JumpFlightRecord>(base, kJumpFlights + sizeof(JumpFlightRecord) * i);
    flight.active = 0;
    flight.phase = 0;
    flight.frames = 0;
  }
}

// Reaction set-up of the phase 6 and 7 enter routines.
PPC_FUNC_IMPL(__imp__sub_82691F38) {
  const uint8_t reacting = kReactingPlayer(base);
  ReactionRecord& r = reaction(base);
  r.reaction_done = 0;
  r.reacting = reacting;
  r.set_end_ran = 0;
  r.set_end_actor = random_below(ctx, base, kPlayerCount);
  for (uint32_t k = 0; k < kPlayerCount; ++k) character(base, k).reaction_actor = k == reacting;
  sub_826908E0(ctx, base);
}

// Set-end frame of player r3: while the result reaction step is 2, the actor
// takes a win entry (her team is the side team) or a loss entry of her girl's
// lists.
PPC_FUNC_IMPL(__imp__sub_82691CC0) {
  const uint32_t i = guest::r32(ctx.r3);
  CharacterState& cs = character(base, i);
  ReactionRecord& r = reaction(base);
  cs.motion_started = 0;
  guest::store_u8(base, kSetEndClearedBytes, 0);
  guest::store_u8(base, kSetEndClearedBytes + 1, 0);
  if (cs.wait_done == 1 && i == r.set_end_actor) r.reaction_done = 1;
  if (kResultReactionStep(base) == kResultReactionRuns) {
    r.reaction_done = 0;
    guest::store_u8(base, pick_record_address(i) + kPickFlag, 1);
    r.set_end_ran = 1;
    if (i == r.set_end_actor) {
      const uint32_t column = (i & 1) == kPhaseFourTeam(base) ? kWonColumn : kLostColumn;
      const uint32_t list = girl_list(base, girl_of(base, cs), column);
      const uint32_t n = count_list(base, list, 2, kLongestList);
      // An empty list has no entry to take: the actor keeps her motion.
      if (n != 0) take_entry(base, cs, list, random_below(ctx, base, n));
      cs.reaction_actor = 1;
      face_net(base, cs, kResultDistanceMinus, kResultDistancePlus);
    } else {
      cs.reaction_actor = 0;
    }
  }
  advance_motion_time(base, cs);
}

// Reaction frame of player r3 after a point: in her first frame of the phase
// the reacting player starts the motion of the reaction kind and takes an
// entry of the list column that goes with it.
PPC_FUNC_IMPL(__imp__sub_82691FE0) {
  const guest::CallsFrom calls(ctx, 0x82691FE0);
  const uint32_t i = guest::r32(ctx.r3);
  CharacterState& cs = character(base, i);
  ReactionRecord& r = reaction(base);
  const uint8_t reacting = kReactingPlayer(base);
  cs.motion_started = 0;
  if (cs.wait_done == 1 && i == reacting) r.reaction_done = 1;
  const uint32_t flag = kReactionFlags + i;
  if (guest::load_u8(base, flag) == 0) {
    guest::store_u8(base, flag, 1);
    r.reaction_done = 0;
    if (i == reacting) {
      const float rate = guest::load_f32(base, kUnitFloat);
      const uint8_t girl = girl_of(base, cs);
      uint32_t column = kUnmarkedColumn;
      uint32_t motions = 0;
      switch (kReactionKind(base)) {
        case 1: motions = kReactionMotions, column = 3; break;
        case 2: motions = kReactionMotions, column = 4; break;
        case 3: motions = kSetEndMotions; break;
        default: break;
      }
      if (motions != 0) {
        ctx.r3 = character_address(i);
        ctx.r4 = guest::load_u16(base, motions + 2u * girl);
        ctx.f1 = rate;
        sub_8268DAE8(ctx, base);
      }
      const uint32_t list = girl_list(base, girl, column);
      const uint32_t marks = column == kUnmarkedColumn ? kReactionMarks : kCheerMarks;
      const uint32_t n = count_list(base, list, 2, mark_room(marks));
      // An empty list has no entry to take: the reaction motion alone plays.
      if (n != 0) {
        const uint32_t k =
            pick_repeat_free(ctx, base, pick_record_address(i) + marks, n,
                             column == kUnmarkedColumn ? PickMarks::kNone : PickMarks::kOnce);
        take_entry(base, cs, list, k);
      }
      face_net(base, cs, kNetDistanceMinus, kNetDistancePlus);
    }
  }
  advance_motion_time(base, cs);
}
