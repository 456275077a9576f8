// The rally reset and the player-action task. Before every serve the rally
// reset puts players, ball and rally bookkeeping back into their starting
// state: the ball's rally fields, the rally log (every entry empty), the
// score block's per-rally bytes, the team records' rally bytes with the
// server of the serving side, and the four players on their serve spots. The
// player reset clears the per-player records of the action code and ends any
// slow motion. The player-action task (script fiber of slot 6) sets up the
// voice reaction records, the ball script runner and the whole ball block
// once, then runs the player and phase update once a frame.
#include "core/game_flow/game_flow.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/slow_motion_reset.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
namespace flow = velra::game::flow;

namespace {

constexpr uint32_t kUnit = kUnitFloat;             // K_A
constexpr uint32_t kRest = kNeutralFloat;          // K_B
constexpr uint32_t kServeLevelStart = 0x821CE7D4;  // K3: serve level and rate, log times
constexpr uint32_t kBallGravity = 0x823EB908;      // K_C
constexpr uint32_t kBallDamping = 0x821CE114;      // K_D
constexpr uint16_t kRestingPoseKey = 0x2000;

// Ball bytes and words outside the named fields of the ball record.
constexpr Global<uint8_t> kSoundEnable{0x83950563};
constexpr Global<be<float>> kBallScale{0x83950574};

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void fill(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t bytes) {
  ctx.r3 = at;
  ctx.r4 = 0;
  ctx.r5 = bytes;
  sub_829F0480(ctx, base);
}

VolleyServeBlock& serve(uint8_t* base) { return guest::at<VolleyServeBlock>(base, kServeBlock); }

void clear_rally_log(uint8_t* base) {
  const float start = image(base, kServeLevelStart);
  for (uint32_t k = 0; k < 8; ++k) {
    auto& e =
        guest::at<VolleyContactHistory>(base, kContactHistory + sizeof(VolleyContactHistory) * k);
    e.player = 0xFF;
    e.action = kEmptyContact;
    e.byte_2 = 0;
    e.byte_3 = 0;
    e.flag = 1;
    e.ball_t = start;
    e.roll.motion = kNoAction;
    e.roll.base_chance = 0;
    e.roll.roll = 0;
  }
  kContactHistoryIndex(base) = 0;
}

void clear_rally_bytes(uint8_t* base) {
  guest::store_u8(base, kRallyBytes, 0xFF);
  guest::store_u8(base, kRallyBytes + 1, 0);
  guest::store_u16(base, kRallyBytes + 2, 0);
}

}  // namespace

// ---- Rally reset: the ball's and the players' state for the next serve.
// Only the serving side's team record names a server for the rally (its
// next server); the other side's stays 0xFF.
PPC_FUNC_IMPL(__imp__sub_82689720) {
  kSideChangeFlag(base) = 0;
  velra::game::flow::kSpeedModifier(base) = image(base, kUnit);
  sub_82675E60(ctx, base);
  sub_8268B260(ctx, base);
  sub_8267A838(ctx, base);

  guest::store_u8(base, kPointWon + 1, 0);
  guest::store_u8(base, kPointWon, 0);
  clear_rally_bytes(base);
  kRallyContacts(base) = 0;
  for (uint32_t t = 0; t < kTeamCount; ++t) {
    VolleyTeamRecord& team = team_record(base, t);
    team.taker = 0xFF;
    team.touches = 0;
    team.action_flag = 0;
  }
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    VolleyTeamRecord& team = team_record(base, i);
    if ((i & 1) == kServingTeam(base) && team.server == i) team.taker = static_cast<uint8_t>(i);
    ctx.r3 = i;
    sub_8267BAE0(ctx, base);
  }

  const float start = image(base, kServeLevelStart);
  guest::store_f32(base, kServeLevel, start);
  guest::store_f32(base, kServeRate, start);
  serve(base).variant_queued = 0;
  guest::at<VolleyAttackRecord>(base, kAttackRecord).stage = 0;
  VolleyBallState& b = ball(base);
  const float rest = image(base, kRest);
  b.target = {rest, rest, rest};
  b.contact_code = 0xFF;
  b.pending_code = 0xFF;
  b.rally_mode = 0;
  kBallScale(base) = image(base, kUnit);
  b.contact_state = 0;
  b.crossing_class = 0;
  kSoundEnable(base) = 1;
  b.serve_mark = 1;
  clear_rally_log(base);
  kBallSide(base) = kServingTeam(base);
}

// ---- Player reset: no slow motion, the four players' action records
// cleared (each `VolleyPlayerRecord` zero but its queued-motion rate), their
// character records reset, pick and jump records idle, snapshots at rest and
// the serve's press undecided.
PPC_FUNC_IMPL(__imp__sub_8268B260) {
  const float unit = image(base, kUnit), rest = image(base, kRest);
  clear_slow_motion(base);
  velra::game::flow::kSpeedModifier(base) = unit;

  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    fill(ctx, base, kPlayerRecords + sizeof(VolleyPlayerRecord) * i, sizeof(VolleyPlayerRecord));
    player_record(base, i).committed = unit;
    ctx.r3 = i;
    sub_824FEC88(ctx, base);
  }
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    guest::at<VolleyPickRecord>(base, kPickRecords + sizeof(VolleyPickRecord) * i).word_88 = -1;
    guest::at<JumpScriptRecord>(base, kJumpScripts + sizeof(JumpScriptRecord) * i).active = 0;
  }
  sub_826908E0(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    auto& snapshot = guest::at<PlayerSnapshot>(base, kPlayerSnapshots + sizeof(PlayerSnapshot) * i);
    snapshot.motion = 0;
    snapshot.pose_key = kRestingPoseKey;
    snapshot.action_state = 0;
    snapshot.jump_step = 0;
  }
  VolleyServeBlock& s = serve(base);
  s.script_lock = 0;
  s.power_decided = 0;
  s.set_timer = rest;
}

// ---- Player-action task set-up: voice reactions idle, the player reset,
// the ball script runner on the first ball script with nothing running, and
// the ball block cleared to its defaults.
PPC_FUNC_IMPL(__imp__sub_8268B088) {
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    auto& voice =
        guest::at<VoiceReactionRecord>(base, kVoiceReactions + sizeof(VoiceReactionRecord) * i);
    voice.state = 0xFF;
    voice.called = 0;
    voice.lead_used = 0;
    voice.trail_used = 0;
    voice.delayed_voice = 0xFFFFFFFF;
    voice.delayed_variant = 0xFFFF;
    voice.delay = 0;
    voice.timer = 0;
    voice.call_lock = 0;
  }
  sub_8268B260(ctx, base);

  const float unit = image(base, kUnit), rest = image(base, kRest);
  auto& runner = guest::at<VolleyReplayRecord>(base, kReplayRecord);
  runner.time = rest;
  runner.list = guest::load_u32(base, kBallReplayList);
  runner.requested = -1;
  runner.current = -1;
  runner.last = -1;
  runner.stop = 0;

  fill(ctx, base, kBallState, sizeof(VolleyBallState));
  VolleyBallState& b = ball(base);
  b.launch_speed = rest;
  b.speed = rest;
  b.previous_speed = rest;
  b.contact_action = kNoAction;
  b.pending_code = 0xFF;
  b.ball_state = 0;
  b.gravity = image(base, kBallGravity);
  b.rally_mode = 0;
  b.damping = image(base, kBallDamping);
  b.contact_state = 0;
  b.contact_argument = unit;
  b.contact_flag = 0;
  kSoundEnable(base) = 0;
  kBallScale(base) = unit;
  b.serve_mark = 1;
}

// ---- Fiber entry of slot 6: the set-up once, then the player and phase
// update and a one-frame wait, forever.
PPC_FUNC_IMPL(__imp__sub_8268B038) {
  sub_8268B088(ctx, base);
  for (;;) {
    sub_8268B3D8(ctx, base);
    flow::wait_one_frame(ctx, base, false);
  }
}
