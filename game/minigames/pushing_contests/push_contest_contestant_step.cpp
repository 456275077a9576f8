// One contestant's step of the pushing contest, run for contestant 0 and then
// 1 right after the platform step: it keeps the character standing on the
// tilted platform, refreshes how far the contestant reaches out, lets the
// contestant who is out drop off the floor, and opens and closes the attack
// window of the attacking moves at fixed motion frames.
#include "minigames/pushing_contests/push_contest_platform.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;
using guest::load_f32;
using guest::r32;

constexpr uint32_t kFloorOffset = 0x821CB088;
constexpr uint32_t kReachLength = 0x821CD694;

// The attack window of the attacking moves by motion frame.
struct AttackTiming {
  int32_t first_move, last_move;
  int32_t opens, closes;
  bool reaches;  // the window reaches out by the reach length, else by zero
};
constexpr AttackTiming kAttackTimings[] = {
    {4, 6, 6, 9, true},
    {13, 15, 11, 14, true},
    {22, 24, 5, 13, false},
};

// Height of joint `joint` of contestant i above the tilted floor plane
// through the centre's zero height.
float joint_clearance(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t i, uint32_t joint) {
  const std::array<float, 4> position = joint_position(base, record, i, joint);
  guest::v128 point{};
  for (int k = 0; k < 4; ++k) guest::v128_set_element(point, k, position[k]);
  ctx.r3 = record;
  ctx.v[1] = point;
  sub_8269C220(ctx, base);
  return guest::v128_element(point, 1) - static_cast<float>(ctx.f1);
}

}  // namespace

// r3 = contest record, r4 = contestant. Only a character taking part steps.
PPC_FUNC_IMPL(__imp__sub_8269BF60) {
  const uint32_t record = r32(ctx.r3), i = r32(ctx.r4);
  const uint32_t character = character_address(i);
  if (guest::load_u8(base, character + kCharacterParticipant) == 0) return;
  auto& r = guest::at<PushContestState>(base, record);
  PushContestPlayer& player = r.players[i];

  if (player.on_floor != 0) {
    const float x = load_f32(base, character + kCharacterX);
    const float z = load_f32(base, character + kCharacterZ);
    const float y = r.platform_centre.y + floor_height(r, x, z);
    guest::store_f32(base, character + kCharacterY, y + load_f32(base, kFloorOffset));
  }

  ctx.r3 = record;
  ctx.r4 = i;
  ctx.r5 = i;
  ctx.r6 = 0;
  sub_8269ED40(ctx, base);

  if (r.out == static_cast<int32_t>(i + 1)) {
    const float a = joint_clearance(ctx, base, record, i, kSupportJointA);
    const float b = joint_clearance(ctx, base, record, i, kSupportJointB);
    const float lowest = a < b ? a : b;
    if (lowest > load_f32(base, kConstZero) || player.fall_height > load_f32(base, kConstOne))
      player.on_floor = 0;
  }

  const int32_t move = player.move_id;
  const int32_t frame = elapsed_frames(base, i);
  for (const AttackTiming& t : kAttackTimings) {
    if (move < t.first_move || move > t.last_move) continue;
    if (frame == t.opens) {
      ctx.r3 = record;
      ctx.r4 = i;
      ctx.f1 = load_f32(base, t.reaches ? kReachLength : kConstZero);
      ctx.v[1] = guest::v128{};
      sub_8269DA70(ctx, base);
    } else if (frame == t.closes) {
      player.attack_window = 0;
      if (keeps_mode(player.action_state)) player.mode = kModeWindowClosed;
    }
  }
}
