// One point of the match: serve preparation (phase 2), the rally (phase 3)
// and the decided point (phase 4), with the tests phase 4 asks: whether the
// set is over, whether a player asks for a replay, and which rally contact of
// the side byte's team decided the point. The score block, the serve stage
// and the rally log are written by the serve and rally code; these routines
// score the point, pass the serve and pick the next phase.
#include "core/match_replay/match_replay.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/match_messages.h"
#include "minigames/volleyball_match/rally_log_walk.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::volleyball;
namespace minigame = velra::game::minigame;

namespace {

constexpr uint32_t kSetPointMessage = 257;
constexpr uint32_t kSetWonMessage = 258;
constexpr uint32_t kTieMessage = 259;
constexpr uint32_t kServeFrames = 600;
constexpr int32_t kPointFrames = 30;
constexpr int32_t kSetEndFrames = 60;
constexpr uint8_t kMaxSetWins = 99;
constexpr uint32_t kReplayButton = 0x4000;

// Stages of the serve code's stage byte.
constexpr uint8_t kServePrepared = 1;
constexpr uint8_t kServeStruck = 2;
constexpr uint8_t kServeInRally = 3;

// Level step of serve preparation: floors K1 (rate K2) and K3.
constexpr uint32_t kLevelFloor = 0x82289470, kLevelFloorRate = 0x82200960;
constexpr uint32_t kLevelSecondFloor = 0x821CE7D4;

constexpr guest::Global<uint8_t> kBallSoundEnable{0x83950563};

bool paused(const uint8_t* base) { return guest::load_u8(base, kPauseByte.address) == 1; }

int8_t score(const uint8_t* base, uint32_t team) {
  return static_cast<int8_t>(guest::load_u8(base, kScores + team));
}

uint8_t& serve_stage(uint8_t* base) {
  return guest::at<VolleyServeBlock>(base, kServeBlock).variant_queued;
}

// Pad word after a point: 1 when the pause menu byte is 1.
void set_pad_mode_after_point(uint8_t* base) {
  minigame::kPadMode(base) = minigame::kPauseMenuState(base) == 1 ? 1u : 0u;
}

bool set_over(PPCContext& ctx, uint8_t* base) {
  sub_82689C40(ctx, base);
  return r32(ctx.r3) != 0;
}

bool replay_requested(PPCContext& ctx, uint8_t* base) {
  sub_8268AB68(ctx, base);
  return r32(ctx.r3) != 0;
}

}  // namespace

// ---- Set-end test: r3 = 1 when a team reached the target two points ahead,
// or a team reached the cap; else 0 (signed byte scores).
PPC_FUNC_IMPL(__imp__sub_82689C40) {
  const int s0 = score(base, 0), s1 = score(base, 1);
  const int target = kTargetScore(base), cap = kScoreCap(base);
  bool over = true;
  if (!(s0 >= target && s0 - s1 > 1) && s0 < cap) {
    over = (s1 >= target && s1 - s0 > 1) || s1 >= cap;
  }
  ctx.r3 = over ? 1 : 0;
}

// ---- Replay-request test: r3 = 1 when a bound player slot holds the replay
// button (0x4000 in word +0 of its cast record), else 0.
PPC_FUNC_IMPL(__imp__sub_8268AB68) {
  uint32_t requested = 0;
  for (uint32_t a = 0; a < minigame::kSlotCount && requested == 0; ++a) {
    if (guest::load_u32(base, minigame::kSlotInputActive + 4 * a) == 0) continue;
    const uint32_t record =
        minigame::cast_record_address(guest::load_u32(base, minigame::kSlotInputIndex + 4 * a));
    if ((guest::load_u32(base, record) & kReplayButton) != 0) requested = 1;
  }
  ctx.r3 = requested;
}

// ---- Deciding contact: r3 = the newest rally record of the side byte's team
// reached over the other team's records that do not count against it (kind 8,
// or kind 3 or 6 without the flag at +4); else 0.
PPC_FUNC_IMPL(__imp__sub_8268A520) {
  constexpr RallyKindRow kDeciding{kAnyContactKind, 0, 0};
  ctx.r3 = walk_rally_log(base, kPhaseFourTeam(base), kDeciding, kNotAgainstRow);
}

// ---- Phase 2 enter: resets every player's display and the rally, and
// announces a set point (257) or a tie near the end of the set (259).
PPC_FUNC_IMPL(__imp__sub_82688448) {
  minigame::kPadMode(base) = 1;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    guest::store_u8(base, character_address(i) + 10, 1);
    ctx.r3 = i;
    sub_824735E0(ctx, base);
  }
  kPhaseFrames(base) = static_cast<int32_t>(kServeFrames);
  sub_82689720(ctx, base);
  velra::game::replay::kFrameCount(base) = 0;

  const int s0 = score(base, 0), s1 = score(base, 1);
  const int target = kTargetScore(base), cap = kScoreCap(base);
  const int near_end = target - 1;
  if (s0 >= near_end || s1 >= near_end) {
    show_set_message(ctx, base, s0 == s1 && s0 < cap - 1 ? kTieMessage : kSetPointMessage);
  }
  kBallSoundEnable(base) = 1;
}

// ---- Phase 2 per-frame: steps the serve level, counts down, and hands over
// to the rally once the serve is prepared, clearing the message lines.
PPC_FUNC_IMPL(__imp__sub_826885F8) {
  if (paused(base)) return;
  float level = guest::load_f32(base, kServeLevel) + guest::load_f32(base, kServeRate);
  guest::store_f32(base, kServeLevel, level);
  const float floor = guest::load_f32(base, kLevelFloor);
  const float second = guest::load_f32(base, kLevelSecondFloor);
  if (level < floor) {
    guest::store_f32(base, kServeLevel, floor);
    guest::store_f32(base, kServeRate, guest::load_f32(base, kLevelFloorRate));
  } else if (level < second) {
    guest::store_f32(base, kServeLevel, second);
    guest::store_f32(base, kServeRate, second);
  }
  if (kPhaseFrames(base) != 0) kPhaseFrames(base) = kPhaseFrames(base) - 1;
  if (serve_stage(base) == kServePrepared) {
    kRequestedPhase(base) = 3;
    for (uint32_t n = 0; n < 4; ++n) {
      guest::at<VolleyHudMessage>(base, kHudMessages + sizeof(VolleyHudMessage) * n).timer = 0;
    }
  }
}

// ---- Phase 2 leave: phase 3 counts the rally's frames from 0.
PPC_FUNC_IMPL(__imp__sub_826886B8) { kPhaseFrames(base) = 0; }

// ---- Phase 3 per-frame: counts rally frames; once a point-won byte is set
// (team 0's decides when both are), adds it to that team's score, passes the
// serve and turns the server of a side that lost the serve to its other
// player, then asks for phase 4. A struck serve becomes part of the rally.
PPC_FUNC_IMPL(__imp__sub_826886D0) {
  if (paused(base)) return;
  kPhaseFrames(base) = kPhaseFrames(base) + 1;
  const uint8_t won0 = guest::load_u8(base, kPointWon), won1 = guest::load_u8(base, kPointWon + 1);
  if (won0 != 0 || won1 != 0) {
    const uint32_t w = won0 != 0 ? 0 : 1;
    guest::store_u8(base, kScores + w,
                    guest::load_u8(base, kScores + w) + guest::load_u8(base, kPointWon + w));
    const uint32_t s = kServingTeam(base);
    if (w != s) {
      // The serving side byte is 0 or 1; any other value has no team record.
      if (s < kTeamCount) {
        auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * s);
        team.server ^= 2;
      }
    }
    kServingTeam(base) = static_cast<uint8_t>(w);
    kBallSide(base) = static_cast<uint8_t>(w);
    kOneTouch(base) = kRallyContacts(base) == 1 ? 1 : 0;
    kRequestedPhase(base) = 4;
    set_pad_mode_after_point(base);
  }
  if (serve_stage(base) == kServeStruck) serve_stage(base) = kServeInRally;
}

// ---- Phase 4 enter: 30 frames for the point; at the end of the set the side
// byte's set wins count up (to at most 99), the set message shows and the
// phase lasts 60 frames. Otherwise the players' reaction is chosen.
PPC_FUNC_IMPL(__imp__sub_826887C8) {
  kPhaseFrames(base) = kPointFrames;
  if (!set_over(ctx, base)) {
    sub_8268A5B8(ctx, base);
    return;
  }
  const uint32_t e = kPhaseFourTeam(base);
  if (e < kTeamCount) {  // a side byte past the two counters counts nothing
    const auto wins = static_cast<uint8_t>(guest::load_u8(base, kSetWins + e) + 1);
    guest::store_u8(base, kSetWins + e, wins >= 100 ? kMaxSetWins : wins);
  }
  show_set_message(ctx, base, kSetWonMessage);
  kPhaseFrames(base) = kSetEndFrames;
}

// ---- Phase 4 per-frame: once the countdown has run out, stops the voices,
// closes the message window and picks the next phase: a replay request (5),
// the set end (7), a chosen reaction (6), a replay of a spike-like decider
// (kinds 5 to 7 give 5), else the next serve (2).
PPC_FUNC_IMPL(__imp__sub_826888F0) {
  if (paused(base)) return;
  const bool over = set_over(ctx, base);
  bool replay = false;
  uint8_t reaction = 0;
  if (!over) {
    replay = replay_requested(ctx, base);
    if (!replay) reaction = kReactionKind(base);
  }
  if (kPhaseFrames(base) > 0) {
    kPhaseFrames(base) = kPhaseFrames(base) - 1;
    return;
  }
  if (!over && !replay && reaction != 0) kPhaseFrames(base) = 0;

  ctx.r3 = 10;
  ctx.r4 = 0;
  sub_82669290(ctx, base);
  ctx.r3 = 5;
  sub_824C4368(ctx, base);

  sub_8268A520(ctx, base);
  const uint32_t decider = r32(ctx.r3);
  const uint8_t kind = decider != 0 ? guest::load_u8(base, decider + 1) : kEmptyContact;

  uint32_t next = 2;
  if (replay_requested(ctx, base)) {
    next = 5;
  } else if (set_over(ctx, base)) {
    next = 7;
  } else if (kReactionKind(base) != 0) {
    next = 6;
  } else if (kind == 5 || kind == 6 || kind == 7) {
    next = 5;
  }
  kRequestedPhase(base) = next;
  ctx.r3 = 10;
  ctx.r4 = 0;
  sub_8268AEB0(ctx, base);
}

// ---- Phase 4 leave: stops every running display entry.
PPC_FUNC_IMPL(__imp__sub_82688A18) {
  ctx.r3 = 0xFF;
  sub_824F02D8(ctx, base);
}
