// Starting, choosing and chaining the pushing contest's moves, and the pose a
// winner strikes at the end of a match. A move start writes the motion change
// request into the contestant's character record; the busy byte it sets keeps
// both the cancel window and the chaining closed until the character motion
// update has taken the new motion (the contest never clears it itself).
#include <array>

#include "minigames/pushing_contests/push_contest_moves.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;
using guest::load_f32;
using guest::load_u16;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u8;

constexpr int32_t kPoseMove = 86;
constexpr uint16_t kPoseEnd = 0xFFFF;
constexpr uint32_t kPosesPerGirl = 6;

// The closing poses of each girl; a row ends at the first 0xFFFF.
constexpr std::array<std::array<uint16_t, kPosesPerGirl>, kGirlCount> kPoses{{
    {1216, 207, 1215, 1217, kPoseEnd, kPoseEnd},
    {1214, 1216, 1217, 1218, kPoseEnd, kPoseEnd},
    {1210, 1211, 1212, 1213, kPoseEnd, kPoseEnd},
    {1215, 1219, 1218, 208, kPoseEnd, kPoseEnd},
    {1210, 1212, 208, 209, kPoseEnd, kPoseEnd},
    {1212, 1213, 1214, 208, kPoseEnd, kPoseEnd},
    {1212, 206, 1213, 1214, kPoseEnd, kPoseEnd},
    {1208, 1209, 1210, 1211, kPoseEnd, kPoseEnd},
    {1205, 1201, 1209, 1210, kPoseEnd, kPoseEnd},
}};

// A random integer in [0, n) from the shared generator.
uint32_t random_below(PPCContext& ctx, uint8_t* base, uint32_t n) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t bound = frame.local(0x50);
  guest::store_u32(base, bound, n);
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);
  return r32(ctx.r3);
}

void set_blend(uint8_t* base, uint32_t character) {
  const float unit = load_f32(base, kConstOne);
  store_f32(base, character + kCharacterBlendA, unit);
  store_f32(base, character + kCharacterBlendB, unit);
}

uint32_t request_byte(const uint8_t* base, uint32_t character) {
  return kMotionRequests + load_u8(base, character + kCharacterMotionSlot);
}

}  // namespace

// Starts a move: r3 = contest record, r4 = contestant, r5 = move id, r6 =
// non-zero when a decision starts it (0 for chaining and resets). A new
// motion always sends the move's request byte; re-starting the motion that
// already plays sends it only for a decision taken while not idle.
PPC_FUNC_IMPL(__imp__sub_8269DAD0) {
  const uint32_t i = r32(ctx.r4);
  const auto m = static_cast<int32_t>(r32(ctx.r5));
  const bool decided = r32(ctx.r6) != 0;
  PushContestPlayer& player = player_at(base, r32(ctx.r3), i);
  const PushContestMove& e = move_entry(base, m);
  const uint32_t character = character_address(i);

  const int32_t old_state = player.action_state;
  const bool same = e.motion == load_u16(base, character + kCharacterMotion);
  player.move_id = m;
  player.action_state = e.state;
  set_blend(base, character);
  store_u8(base, character + kCharacterBusy, 1);
  store_u8(base, character + kCharacterEnded, 0);
  store_u16(base, character + kCharacterMotion, static_cast<uint16_t>(e.motion));
  if (static_cast<uint32_t>(static_cast<int32_t>(e.group)) < kScannedMoves) {
    player.last_move = m;
    player.last_group = e.group;
  }
  int32_t request = 0;
  if (((decided && old_state != kActionIdle) || !same) && e.request > 0) request = e.request;
  store_u8(base, request_byte(base, character), static_cast<uint8_t>(request));
  player.attack_window = 0;
  const int32_t state = player.action_state;
  player.mode = !keeps_mode(state) ? kModeNone : decided ? kModeDecided : kModeChained;
}

// A random member of a group: r3 = contest record, r4 = contestant, r5 =
// group, r6 = move id to leave out (88 none). Neither contestant's last move
// of the group is drawn again; a group with no member left gives its own id.
// The candidate list holds ten ids: members past the tenth are not drawn.
PPC_FUNC_IMPL(__imp__sub_8269DE38) {
  const uint32_t record = r32(ctx.r3), i = r32(ctx.r4);
  const auto group = static_cast<int32_t>(r32(ctx.r5));
  const auto excluded = static_cast<int32_t>(r32(ctx.r6));
  const PushContestPlayer& own = player_at(base, record, i);
  const PushContestPlayer& other = player_at(base, record, 1 - i);
  const auto last_of_group = [group](const PushContestPlayer& p, int32_t k) {
    return p.last_group == group && p.last_move == k;
  };

  std::array<int32_t, kMaxCandidates> candidates{};
  uint32_t count = 0;
  for (int32_t k = 0; k < static_cast<int32_t>(kScannedMoves) && count < kMaxCandidates; ++k) {
    if (move_entry(base, k).group != group || last_of_group(own, k) || last_of_group(other, k) ||
        k == excluded)
      continue;
    candidates[count++] = k;
  }
  int32_t result = group;
  if (count == 1) {
    result = candidates[0];
  } else if (count > 1) {
    const uint32_t n = random_below(ctx, base, count);
    result = candidates[n < count ? n : count - 1];
  }
  ctx.r3 = guest::sign_extend(result);
}

// May a move of kind r5 start now for contestant r4: idle always; a side
// step for any other kind at once; otherwise only once the motion update has
// taken the current move and its cancel frame has been reached (a cancel
// frame of 0 or less never cuts the move short).
PPC_FUNC_IMPL(__imp__sub_8269E078) {
  const uint32_t i = r32(ctx.r4);
  const auto kind = static_cast<int32_t>(r32(ctx.r5));
  const PushContestPlayer& player = player_at(base, r32(ctx.r3), i);
  const int32_t state = player.action_state;
  bool may = state == kActionIdle || (state == kActionSideStep && kind != kActionSideStep);
  if (!may && load_u8(base, character_address(i) + kCharacterBusy) == 0) {
    const int32_t cancel = move_entry(base, player.move_id).cancel_frame;
    may = cancel > 0 && elapsed_frames(base, i) >= cancel;
  }
  ctx.r3 = may ? 1 : 0;
}

// Chains contestant r4 to its move's follow-on once the motion has ended: a
// group follow-on starts a random member, anything else the move itself.
PPC_FUNC_IMPL(__imp__sub_8269E878) {
  const uint32_t record = r32(ctx.r3), i = r32(ctx.r4);
  if (load_u8(base, character_address(i) + kCharacterBusy) != 0) return;
  const int32_t length = load_u16(base, kMotionClock + kMotionClockSize * i + kMotionLength);
  if (elapsed_frames(base, i) < length) return;
  PushContestPlayer& player = player_at(base, record, i);
  int32_t next = move_entry(base, player.move_id).follow_on;
  if (static_cast<uint32_t>(next) < kScannedMoves) {
    ctx.r3 = record;
    ctx.r4 = i;
    ctx.r5 = guest::sign_extend(next);
    ctx.r6 = kNoMove;
    sub_8269DE38(ctx, base);
    next = static_cast<int32_t>(r32(ctx.r3));
  }
  ctx.r3 = record;
  ctx.r4 = i;
  ctx.r5 = guest::sign_extend(next);
  ctx.r6 = 0;
  sub_8269DAD0(ctx, base);
  player.braced = 0;
}

// The winner's closing pose for contestant r4: an idle pose move and one of
// the girl's closing motions, drawn at random. A character that is no girl
// keeps the motion it has.
PPC_FUNC_IMPL(__imp__sub_8269DC08) {
  const uint32_t i = r32(ctx.r4);
  PushContestPlayer& player = player_at(base, r32(ctx.r3), i);
  player.action_state = kActionIdle;
  player.move_id = kPoseMove;
  player.attack_window = 0;
  player.mode = kModeNone;
  const uint32_t character = character_address(i);
  store_u8(base, character + kCharacterBusy, 1);
  store_u8(base, request_byte(base, character), 0);
  set_blend(base, character);
  store_u8(base, character + kCharacterEnded, 0);
  store_u8(base, character + kCharacterPosed, 1);

  const uint32_t girl = load_u8(base, kGirlIndexTable + load_u8(base, character + kCharacterCode));
  if (girl >= kGirlCount) return;
  const auto& poses = kPoses[girl];
  uint32_t count = 0;
  while (count < kPosesPerGirl && poses[count] != kPoseEnd) ++count;
  const uint32_t n = random_below(ctx, base, count);
  store_u16(base, character + kCharacterMotion, poses[n < count ? n : count - 1]);
}
