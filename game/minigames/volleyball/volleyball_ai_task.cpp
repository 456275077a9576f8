// The volleyball AI task (script task 5 while a match runs): its entry, the
// full set-up of the AI and ball records, the partial reset between rallies
// and the per-frame step that decides, in a fixed order, which player and
// team routines run in a frame. Owns the replay word 0x83947E34 and the
// frame counters of `VolleyStateClock`, which other routines read to time
// their decisions.
#include "core/game_flow/game_flow.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using guest::r32;

namespace {

uint32_t neutral_word(const uint8_t* base) { return guest::load_u32(base, kNeutralFloat); }

VolleyReplayQueue& replay_queue(uint8_t* base, uint32_t p) {
  return guest::at<VolleyReplayQueue>(base, kReplayQueues + sizeof(VolleyReplayQueue) * p);
}
bool present(const uint8_t* base, uint32_t p) { return guest::load_u8(base, kPlayerPresent + p); }

// Builds `VolleyActionTiming` from the frame marks of every timed motion.
void build_action_timing(PPCContext& ctx, uint8_t* base) {
  if (kTimingBuilt(base) != 0) return;
  for (uint32_t i = 0; i < kActionCount; ++i) {
    const uint32_t source = kActionTable + sizeof(VolleyActionTable) * i;
    const uint16_t motion = guest::at<VolleyActionTable>(base, source).motion;
    if (motion < kTimedMotion) continue;
    ctx.r3 = 0;
    ctx.r4 = motion;
    sub_82517A20(ctx, base);
    const auto& entry = guest::at<VolleyActionTable>(base, source);
    auto& timing =
        guest::at<VolleyActionTiming>(base, kActionTiming + sizeof(VolleyActionTiming) * i);
    timing.contact_frames = guest::load_u16(base, kMotionMarks[3]);
    timing.contact_mark = guest::load_u16(base, kMotionMarks[1]);
    timing.third_mark = guest::load_u16(base, kMotionMarks[0]);
    timing.fixed_length = guest::load_u16(base, kMotionMarks[2]);
    timing.contact = entry.contact;
    timing.wait_mode = entry.wait_mode;
  }
}

void reset_replay_queues(uint8_t* base) {
  for (uint32_t k = 0; k < kPlayerCount; ++k) {
    VolleyReplayQueue& q = replay_queue(base, k);
    q.next = guest::load_u32(base, kRecordedLists + 4 * k);
    q.current = -1;
    q.requested = -1;
    q.last = 0xFFFFFFFFu;
    q.stop = 0;
    q.wait = 0;
  }
}

void reset_ball_replay(uint8_t* base) {
  auto& r = guest::at<VolleyReplayRecord>(base, kReplayRecord);
  r.list = guest::load_u32(base, kBallReplayList);
  r.requested = -1;
  r.current = -1;
  r.last = -1;
  r.stop = 0;
  guest::store_u32(base, kReplayRecord + offsetof(VolleyReplayRecord, time), neutral_word(base));
}

// Every player's script starts again at the initial AI script.
void restart_ai_scripts(uint8_t* base) {
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    VolleyAiScript& s = ai_script(base, p);
    s.position = guest::load_u32(base, kAiScriptTable);
    s.opcode = 0;
  }
}

void reset_move_plans(uint8_t* base) {
  const uint32_t neutral = neutral_word(base);
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    const uint32_t address = kMovePlans + sizeof(VolleyMovePlan) * p;
    auto& m = guest::at<VolleyMovePlan>(base, address);
    for (uint32_t w = 0; w < 6; ++w) guest::store_u32(base, address + 4 * w, 0);
    m.walking = 255;
    m.walking_copy = 255;
    for (const size_t field :
         {offsetof(VolleyMovePlan, spare_32), offsetof(VolleyMovePlan, chase_threshold),
          offsetof(VolleyMovePlan, walk_start), offsetof(VolleyMovePlan, walk_stop)}) {
      guest::store_u32(base, address + static_cast<uint32_t>(field), neutral);
    }
    m.chase_countdown = 0;
    m.spare_42 = 0;
    m.mode = 0xFF;
    m.reply_kind = 0;
    m.positioning_kind = 0;
    m.spare_48 = 0;
    m.spare_49 = 0;
    m.moving = 0;
    m.cover = 0;
    m.slot_request = 255;
    m.pending_request = 255;
    m.slot_bits = 0;
    m.slot = 0;
    m.planned = 0;
    m.reaction_delay = 0;
    m.second_delay = 0;
    m.spare_68 = 0;
  }
}

void reset_player_slots(uint8_t* base) {
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    clear_history(guest::at<VolleyPlayerSlots>(base, kPlayerSlots + sizeof(VolleyPlayerSlots) * p));
  }
}

// Clears the team request bytes (+8, +9) and the tactic's first two words.
void clear_team_requests(uint8_t* base) {
  for (uint32_t t = 0; t < kTeamCount; ++t) {
    auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * t);
    team.request = 0;
    team.direction = 0;
  }
  auto& tactic = guest::at<VolleyTeamTactic>(base, kTeamTactic);
  tactic.active = 0;
  tactic.builds = 0;
}

void reset_state_clock(uint8_t* base) {
  auto& clock = guest::at<VolleyStateClock>(base, kStateClock);
  clock.side = 0;
  clock.side_frames = 0;
  for (VolleyPlayerClock& r : clock.players) {
    r.state = 0;
    r.state_frames = 0;
    r.action = kNoAction;
    r.motion_frames = 0;
  }
  clear_team_requests(base);
}

void reset_situation(uint8_t* base) {
  auto& s = guest::at<VolleySituation>(base, kSituation);
  s.code = 0;
  s.frame_code = 0;
  s.last_code = 0;
  guest::store_u32(base, kSituation + offsetof(VolleySituation, time), neutral_word(base));
  s.frames = 0;
}

// Plays the player's recorded commands until its list ends or a command
// stops the list for the frame. A command that neither moves on nor stops
// (an opcode the player does not know) would be run again without end, so
// it ends the list for this frame.
void play_recorded_commands(PPCContext& ctx, uint8_t* base, uint32_t p) {
  VolleyReplayQueue& q = replay_queue(base, p);
  if (q.requested.get() != -1) {
    q.current = q.requested.get();
    q.requested = -1;
    q.stop = 0;
  }
  if (q.current.get() == -1) return;
  for (;;) {
    const uint32_t command = q.next;
    if (guest::load_u32(base, command) == kRecordedListEnd) break;
    ctx.r3 = p;
    sub_8267FA40(ctx, base);
    if (q.stop.get() != 0) break;
    if (q.next.get() == command) break;
  }
}

// The home position step for team k: only the computer member of a side
// with a pad-driven player, else both members.
void home_positions(PPCContext& ctx, uint8_t* base, uint32_t k) {
  const auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * k);
  if (team.pad_member == 1) {
    if (character(base, k).control != 0) {
      ctx.r3 = k;
    } else if (character(base, k ^ 2).control != 0) {
      ctx.r3 = k ^ 2;
    } else {
      return;
    }
    sub_8267B730(ctx, base);
    return;
  }
  ctx.r3 = k;
  sub_8267B730(ctx, base);
  ctx.r3 = k ^ 2;
  sub_8267B730(ctx, base);
}

void normal_play(PPCContext& ctx, uint8_t* base) {
  sub_8267BF18(ctx, base);
  if (kBallSide(base) != guest::at<VolleyStateClock>(base, kStateClock).side) {
    clear_team_requests(base);
  }
  for (uint32_t t = 0; t < kTeamCount; ++t) {
    if (guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * t).request ==
        2) {
      ctx.r3 = t;
      sub_8267CF60(ctx, base);
    }
  }
  if (kPauseByte(base) != 1) {
    for (uint32_t k = 0; k < kTeamCount; ++k) home_positions(ctx, base, k);
  }
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    if (!present(base, i) || character(base, i).control != 0) continue;
    ctx.r3 = i;
    sub_8267FE18(ctx, base);
    ctx.r3 = i;
    sub_82676358(ctx, base);
  }
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    if (!present(base, i) || character(base, i).control == 0) continue;
    ctx.r3 = i;
    sub_8267D318(ctx, base);
    ctx.r3 = i;
    sub_82676358(ctx, base);
  }
}

void replay_play(PPCContext& ctx, uint8_t* base) {
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    if (!present(base, i)) continue;
    if (kPauseByte(base) != 1) play_recorded_commands(ctx, base, i);
    ctx.r3 = i;
    sub_82676358(ctx, base);
  }
}

// Counts from 1 on the frame of a change.
void advance_clocks(uint8_t* base) {
  auto& clock = guest::at<VolleyStateClock>(base, kStateClock);
  if (kBallSide(base) == clock.side) {
    clock.side_frames = clock.side_frames.get() + 1;
  } else {
    clock.side = kBallSide(base);
    clock.side_frames = 1;
  }
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    const CharacterState& c = character(base, i);
    VolleyPlayerClock& r = clock.players[i];
    if (c.action_state != r.state) {
      r.state = c.action_state;
      r.state_frames = 0;
    }
    r.state_frames = r.state_frames.get() + 1;
    if (c.action.get() != r.action.get()) {
      r.action = c.action.get();
      r.motion_frames = 0;
    }
    r.motion_frames = static_cast<uint16_t>(r.motion_frames.get() + 1);
  }
}

}  // namespace

// Task entry: the full set-up once, then one step and a one-frame wait per frame.
PPC_FUNC_IMPL(__imp__sub_82675AF0) {
  sub_82675B40(ctx, base);
  for (;;) {
    sub_82675FE0(ctx, base);
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
}

// Full set-up of the AI and ball records.
PPC_FUNC_IMPL(__imp__sub_82675B40) {
  build_action_timing(ctx, base);
  reset_replay_queues(base);
  reset_ball_replay(base);
  guest::fill_guest(base, kAiScripts, 0, sizeof(VolleyAiScript) * kPlayerCount);
  restart_ai_scripts(base);
  ctx.r3 = kAiScripts;
  sub_8267FD90(ctx, base);
  reset_move_plans(base);
  reset_player_slots(base);
  sub_8267A838(ctx, base);
  reset_state_clock(base);
  reset_situation(base);
}

// Partial reset between rallies: scripts, input histories, move plans and clocks.
PPC_FUNC_IMPL(__imp__sub_82675E60) {
  restart_ai_scripts(base);
  sub_8267FD90(ctx, base);
  reset_move_plans(base);
  reset_state_clock(base);
}

// Per-frame step of the AI.
PPC_FUNC_IMPL(__imp__sub_82675FE0) {
  const bool replay = kReplayMode(base) == 1;
  kReplayWord(base) = replay ? 1u : 0u;
  if (kMatchPhase(base) == 0 && kMatchModeFlag(base) != 0) sub_82675B40(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = i;
    sub_82681138(ctx, base);
  }
  if (replay) {
    replay_play(ctx, base);
  } else {
    normal_play(ctx, base);
  }
  advance_clocks(base);
}
