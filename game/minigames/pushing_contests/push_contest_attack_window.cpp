// The attack window of a contestant's move: opened by the contestant step at
// fixed motion frames and by a command of the character motion data.
#include "minigames/pushing_contests/push_contest_moves.h"
#include "velra_pch.h"

using namespace velra::game::push_contest;

// Opens the attack window: r3 = contest record, r4 = contestant, f1 = reach
// length, v1 = reach-point offset. In the attacking states 1 to 3 the start
// mode records that the window opened.
PPC_FUNC_IMPL(__imp__sub_8269DA70) {
  const uint32_t p = player_of(guest::r32(ctx.r3), guest::r32(ctx.r4));
  PushContestPlayer& player = guest::at<PushContestPlayer>(base, p);
  player.reach_length = static_cast<float>(ctx.f1);
  player.attack_window = 1;
  guest::store_v128(base, p + offsetof(PushContestPlayer, reach_offset), ctx.v[1]);
  if (keeps_mode(player.action_state)) player.mode = kModeWindowOpen;
}
