// The pushing contest's resets: the match reset at the start of every match,
// the bout reset of both players and the camera request (also run once at
// program start), the player block reset and the clear of a block's joint
// base and frame displacement. Every float they clear takes the zero constant
// of the image, copied by bit pattern.
#include "minigames/pushing_contests/push_contest.h"
#include "velra_pch.h"

using namespace velra::game::push_contest;

namespace {

void store_zero_vec4(uint8_t* base, uint32_t address) {
  const uint32_t zero = guest::load_u32(base, kConstZero);
  for (uint32_t k = 0; k < 4; ++k) guest::store_u32(base, address + 4 * k, zero);
}

void store_zero(uint8_t* base, uint32_t address) {
  guest::store_u32(base, address, guest::load_u32(base, kConstZero));
}

}  // namespace

// Match reset (r3 = the contest record): bout counter and both bout counts to
// 0, the bout reset, and the display fade at rest (rate 0, level 0, maximum 20).
PPC_FUNC_IMPL(__imp__sub_82699EF0) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  s.bout_counter = 0;
  s.players[0].bouts_won = 0;
  s.players[1].bouts_won = 0;
  ctx.r3 = r;
  sub_82699F60(ctx, base);
  s.fade_rate = 0;
  s.fade_level = 0;
  s.fade_max = 20;
}

// Bout reset (r3 = the contest record): the platform's tilt rates, both
// player blocks with their action state, mode, stick directions and event
// histories, and the camera request.
PPC_FUNC_IMPL(__imp__sub_82699F60) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  store_zero(base, r + offsetof(PushContestState, tilt_rate_z));
  store_zero(base, r + offsetof(PushContestState, tilt_rate_x));
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = r + offsetof(PushContestState, players) + sizeof(PushContestPlayer) * i;
    sub_82699A58(ctx, base);
    s.players[i].action_state = 0;
    s.players[i].mode = 0;
    for (uint32_t k = 0; k < kHistoryLength; ++k) {
      s.x_history[i][k] = 0;
      s.y_history[i][k] = 0;
    }
    s.stick_x[i] = 0;
    s.stick_y[i] = 0;
  }
  store_zero_vec4(base, r + offsetof(PushContestState, camera_target));
  store_zero(base, r + offsetof(PushContestState, camera_params));
  store_zero(base, r + offsetof(PushContestState, camera_params) + 4);
  guest::store_u32(base, r + offsetof(PushContestState, camera_params) + 8,
                   guest::load_u32(base, kCameraParamDefault));
  for (auto& word : s.camera_words) word = 0;
  s.camera_mode = 0;
  guest::store_u32(base, r + offsetof(PushContestState, camera_mode_param),
                   guest::load_u32(base, kConstOne));
  s.camera_focus = 0;
}

// Player block reset (r3 = the block): every offset vector and radius cleared,
// the hit, window, brace and computer words 0, on the floor, no last move or
// group (88). The move id stays.
PPC_FUNC_IMPL(__imp__sub_82699A58) {
  const uint32_t p = guest::r32(ctx.r3);
  auto& player = guest::at<PushContestPlayer>(base, p);
  for (uint32_t offset :
       {offsetof(PushContestPlayer, reach_offset), offsetof(PushContestPlayer, body_offset),
        offsetof(PushContestPlayer, overlap_offset)})
    store_zero_vec4(base, p + static_cast<uint32_t>(offset));
  sub_82699C28(ctx, base);
  store_zero_vec4(base, p + offsetof(PushContestPlayer, previous_root));
  store_zero_vec4(base, p + offsetof(PushContestPlayer, push_direction));
  for (uint32_t offset :
       {offsetof(PushContestPlayer, reach_length), offsetof(PushContestPlayer, body_radius),
        offsetof(PushContestPlayer, overlap_radius), offsetof(PushContestPlayer, fall_height)})
    store_zero(base, p + static_cast<uint32_t>(offset));
  player.landed_hit = 0;
  player.was_hit = 0;
  player.attack_window = 0;
  player.word_44 = 0;
  player.braced = 0;
  player.word_180 = 0;
  player.cpu_plan = 0;
  player.cpu_countdown = 0;
  player.on_floor = 1;
  player.last_move = 88;
  player.last_group = 88;
}

// Clears the joint base (+112) and the frame's displacement (+128) of the
// player block r3.
PPC_FUNC_IMPL(__imp__sub_82699C28) {
  const uint32_t p = guest::r32(ctx.r3);
  store_zero_vec4(base, p + offsetof(PushContestPlayer, joint_base));
  store_zero_vec4(base, p + offsetof(PushContestPlayer, displacement));
}
