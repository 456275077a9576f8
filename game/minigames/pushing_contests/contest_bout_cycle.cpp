// The pushing contest's bout cycle: the ready state (2) puts both
// contestants back in their stance and waits a random time for the start
// signal, the bout state (3) runs the bout until one contestant is out, and
// the bout result state (4) credits the winner, shows the result for 50
// frames and starts the next bout or, at three wins, the match result.
#include "minigames/pushing_contests/contest_states.h"
#include "velra_pch.h"

using namespace velra::game::push_contest;

namespace {

constexpr int32_t kReadyFrames = 60;
constexpr int32_t kReadyCameraFrames = 40;
constexpr int32_t kReadySoundLead = 18;
constexpr uint32_t kReadyBound = 0x821CB0F8;  // word: bound of the random wait
constexpr uint32_t kReadyGroup = 0;
constexpr uint32_t kReadyCalls = 0x82B36E7C;  // per-girl sound events
constexpr uint32_t kStartCalls = 0x82B36EA0;
constexpr int32_t kResultFrames = 50;
constexpr int32_t kWinsForMatch = 3;
constexpr uint32_t kMoveTableRow = 48;
// Music pick of the next bout.
constexpr uint32_t kMusicPick = 0x83961328;
constexpr uint32_t kMusicTable = 0x82AB1184;
constexpr uint32_t kMusicWords[] = {0x83961318, 0x83961320};
constexpr uint32_t kMusicReset = 0x83986BF4;
// Scene camera track slot words cleared before a bout.
constexpr uint32_t kTrackWords[] = {3536, 3548, 3552};

// The result camera's turn toward the loser and its side factor.
struct ResultAngle {
  float theta, k;
};
ResultAngle result_angle(const uint8_t* base, int32_t out) {
  const int32_t facing =
      static_cast<int32_t>(guest::load_u32(base, character_state(loser_of(out)) + 24));
  const float theta = guest::fma(static_cast<float>(facing), constant(base, 0x823EB9AC),
                                 constant(base, 0x8228B9A4));
  return {theta, constant(base, out == 2 ? kConstOne : 0x8228B9B0)};
}
float result_height(const uint8_t* base, const ResultAngle& a) {
  return a.theta + constant(base, 0x821CB134) * a.k * constant(base, 0x823EB8F8);
}

}  // namespace

// Enter of state 2.
PPC_FUNC_IMPL(__imp__sub_8269AA00) { sub_8269AA10(ctx, base); }

// Bout preparation: the bout fields reset after a bout, both contestants
// shown with their stance radii, the random wait x and the camera mark,
// the camera track in the contest's mode, both contestants on their marks in
// a stance move, the ready camera, the opponent's call and the fade in.
PPC_FUNC_IMPL(__imp__sub_8269AA10) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  if (s.new_bout != 0) {
    ctx.r3 = r;
    sub_82699F60(ctx, base);
    ctx.r3 = r;
    sub_8269F488(ctx, base);
  }
  kLauncherModeCopy(base) = 1;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    guest::store_u8(base, character_state(i) + 10, 1);
    s.players[i].body_radius = constant(base, 0x821CD7C4);
    s.players[i].overlap_radius = constant(base, 0x821CD7C4);
  }
  ctx.r3 = kReadyBound;
  sub_8273FB98(ctx, base);
  const int32_t x = static_cast<int32_t>(guest::r32(ctx.r3));
  s.phase_frames = x + kReadyFrames;
  s.camera_mark = x + kReadyCameraFrames;
  if (const uint32_t slot = active_current_track(base); slot != 0)
    for (uint32_t word : kTrackWords) guest::store_u32(base, slot + word, 0);
  set_contest_track_mode(base);
  place_on_marks(ctx, base, r);
  for (uint32_t i = 0; i < kPlayerCount; ++i)
    start_move(ctx, base, r, i, random_move(ctx, base, r, i, kReadyGroup, kNoMove));
  const float zero = constant(base, kConstZero);
  set_camera_target(s, constant(base, 0x823EB8F8), zero, zero, constant(base, 0x822895E4));
  guest::store_u8(base, kRequestBytes, 0);
  guest::store_u8(base, kRequestBytes + 1, 0);
  s.camera_mode = 1;
  s.camera_params[2] = constant(base, 0x82194838);
  s.camera_focus = 0;
  s.camera_mode_param = constant(base, kConstOne);
  play_opponent_call(ctx, base, kReadyCalls);
  kCueWord(base) = 1;
  s.fade_rate = 1;
}

// Update of state 2.
PPC_FUNC_IMPL(__imp__sub_8269AC80) { display_then(ctx, base, sub_8269ACC0); }

// The count to the start signal; it stands still while the mode byte is 1.
// The camera changes when the count reaches the mark.
PPC_FUNC_IMPL(__imp__sub_8269ACC0) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  const uint32_t lead = static_cast<uint32_t>(s.camera_mark.get() + kReadySoundLead);
  step_platform(ctx, base, r, static_cast<uint32_t>(s.phase_frames.get()) < lead ? 1 : 0);
  if (kModeByte(base) != 1) {
    if (s.phase_frames <= 0) {
      s.next_state = kStateBout;
    } else {
      s.phase_frames = s.phase_frames - 1;
      if (s.phase_frames.get() == s.camera_mark.get()) {
        const float zero = constant(base, kConstZero);
        change_camera(s, {constant(base, 0x823EBF1C), zero, zero, constant(base, 0x821CB128),
                          constant(base, kMarkDistance), 2, constant(base, kConstOne), 0});
      }
    }
  }
  chain_moves(ctx, base, r);
}

// Exit of state 2: the opponent's start call.
PPC_FUNC_IMPL(__imp__sub_8269ADF8) { play_opponent_call(ctx, base, kStartCalls); }

// Enter of state 3: the bout's frame count from 0, the bout camera word and
// the start cue.
PPC_FUNC_IMPL(__imp__sub_8269AE50) {
  auto& s = guest::at<PushContestState>(base, guest::r32(ctx.r3));
  s.phase_frames = 0;
  s.camera_words[0] = 1;
  const float zero = constant(base, kConstZero);
  set_camera_target(s, zero, zero, zero, zero);
  kCueWord(base) = 2;
}

// Update of state 3.
PPC_FUNC_IMPL(__imp__sub_8269AEC8) { display_then(ctx, base, sub_8269AF08); }

// One frame of the bout. A contestant that is not out and whose motion is
// outside its move's frame window commits its gathered displacement to its
// position after the ring clamp; then the platform, the contestants, the
// facings, the contact step, the computer opponent and the human move
// choice, the bout result when somebody is out, and move chaining.
PPC_FUNC_IMPL(__imp__sub_8269AF08) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    if (s.out.get() == static_cast<int32_t>(i + 1)) continue;
    auto& p = s.players[i];
    const uint32_t move = static_cast<uint32_t>(p.move_id.get());
    const int32_t n = static_cast<int32_t>(frames_played(base, i));
    if (move < kMoveCount) {
      const uint32_t e = kMoveTable + kMoveTableRow * move;
      const int32_t from = static_cast<int32_t>(guest::load_u32(base, e + 40));
      const int32_t to = static_cast<int32_t>(guest::load_u32(base, e + 44));
      if (from <= n && n < to) continue;
    }
    const uint32_t block = player_block(r, i);
    ctx.r3 = block;
    sub_82699C28(ctx, base);
    ctx.r3 = r;
    ctx.r4 = i;
    sub_8269D430(ctx, base);
    const uint32_t cs = character_state(i);
    guest::store_f32(base, cs + 12, guest::load_f32(base, cs + 12) + p.displacement.x);
    guest::store_f32(base, cs + 20, guest::load_f32(base, cs + 20) + p.displacement.z);
    const float zero = constant(base, kConstZero);
    p.displacement = {zero, zero, zero, zero};
  }
  step_platform(ctx, base, r, 1);
  s.phase_frames = s.phase_frames + 1;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = r;
    ctx.r4 = i;
    sub_8269E560(ctx, base);
  }
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    const uint32_t block = player_block(r, i);
    ctx.r3 = r;
    ctx.r4 = guest::load_u32(base, character_state(i) + 24);
    ctx.r5 = guest::sign_extend(s.players[i].target_heading);
    ctx.r6 = block + offsetof(PushContestPlayer, turn_step);
    sub_8269E7F0(ctx, base);
    guest::store_u32(base, character_state(i) + 24, guest::r32(ctx.r3));
  }
  ctx.r3 = r;
  sub_8269C4C8(ctx, base);
  ctx.r3 = r;
  sub_8269E930(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = r;
    ctx.r4 = i;
    sub_8269E118(ctx, base);
  }
  if (s.out != 0) s.next_state = kStateBoutResult;
  chain_moves(ctx, base, r);
  if (s.phase_frames > 0) s.fade_rate = -1;
}

// Enter of state 4: the 50-frame result, the winner's bout credited, the
// camera toward the loser with the winner in focus, and the fade in.
PPC_FUNC_IMPL(__imp__sub_8269B110) {
  auto& s = guest::at<PushContestState>(base, guest::r32(ctx.r3));
  const int32_t out = s.out;
  const int32_t w = winner_of(out);
  s.camera_words[0] = 0;
  s.phase_frames = kResultFrames;
  kLauncherModeCopy(base) = kModeByte(base) == 1 ? 1 : 0;
  s.players[w].bouts_won = s.players[w].bouts_won + 1;
  const ResultAngle a = result_angle(base, out);
  set_camera_target(s, constant(base, 0x823EB8F8), result_height(base, a),
                    constant(base, kConstZero), constant(base, 0x821CB16C));
  s.camera_params[2] = constant(base, kMarkDistance);
  s.camera_mode = 1;
  s.camera_mode_param = a.k;
  s.camera_focus = 3 - out;
  s.fade_rate = 1;
}

// Update of state 4.
PPC_FUNC_IMPL(__imp__sub_8269B268) { display_then(ctx, base, sub_8269B2A8); }

// The result count. At its end a winner short of three bouts starts the next
// bout (new music, the bout fields to be reset, state 2, one more bout
// counted); three bouts show the transition and request the match result.
// On its first frame the camera turns to the result.
PPC_FUNC_IMPL(__imp__sub_8269B2A8) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  step_platform(ctx, base, r, 1);
  const int32_t out = s.out;
  if (s.phase_frames <= 0) {
    if (s.players[winner_of(out)].bouts_won < kWinsForMatch) {
      sub_826B2978(ctx, base);
      const uint32_t pick = guest::load_u32(base, kMusicPick);
      const uint32_t music = guest::load_u32(base, kMusicTable + 4 * pick);
      for (uint32_t word : kMusicWords) guest::store_u32(base, word, music);
      guest::store_u32(base, kMusicReset, 0);
      s.new_bout = 1;
      s.next_state = kStateReady;
      s.bout_counter = s.bout_counter + 1;
    } else {
      start_transition_item(ctx, base);
      s.next_state = kStateMatchResult;
    }
  } else {
    const int32_t old = s.phase_frames;
    s.phase_frames = old - 1;
    if (old == kResultFrames) {
      const float height = result_height(base, result_angle(base, out));
      const bool four = s.outcome_four == 1;
      if (s.outcome_four == 0 || four) {
        set_camera_target(s, constant(base, 0x823EB8F8), height, constant(base, kConstZero),
                          constant(base, four ? 0x821CB160 : 0x82289314));
        s.camera_mode_param = constant(base, four ? 0x821CD7C0 : 0x82064468);
      }
      s.camera_params[2] = constant(base, kMarkDistance);
      s.camera_mode = 2;
      s.camera_focus = 3 - out;
    }
  }
  chain_moves(ctx, base, r);
}

// Exit of state 4: the loser leaves the participants. An out word other than
// 1 or 2 names no loser and clears nothing.
PPC_FUNC_IMPL(__imp__sub_8269B588) {
  const int32_t out = guest::at<PushContestState>(base, guest::r32(ctx.r3)).out;
  if (out == 1 || out == 2) guest::store_u8(base, character_state(loser_of(out)) + 10, 0);
}
