// The reach plan of a computer player, run by its AI script's reach
// instruction: the reach search picks the action that meets the ball, a
// reach behind the player is swapped for its variant by the direction the
// ball travels, and the commit sets the contact point, the stand position,
// the action to queue now and the countdowns `delay10` and `delay12` that
// the script's countdown waits run down. Actions whose wait mode is 3 start
// at once when they have no spare frames and otherwise wait with their
// alternative action queued.
#include <cstddef>

#include "hooked_calls.h"
#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/court_side.h"
#include "minigames/volleyball/volleyball_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kElevationScale = 0x823EB94C;  // A4: radians to angle units
constexpr uint32_t kApproachTable = 0x82B1D630;   // s32 [class][band]
constexpr uint16_t kAcrossNet = 180;
constexpr uint16_t kFirstSectorWait = 191;  // + direction sector
constexpr uint16_t kApproachWait = 173;
constexpr uint32_t kStartAtOnce = 0;
constexpr uint32_t kWaitForSpare = 3;

void queue(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t a) {
  ctx.r3 = p;
  ctx.r4 = a;
  sub_82678FF0(ctx, base);
}

// Queues action a now, with no countdowns and no aim.
void start_at_once(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t a) {
  VolleyPlayerRecord& r = player_record(base, p);
  r.delay10 = 0;
  queue(ctx, base, p, a);
  r.delay12 = 0;
  r.aim_given = 0;
  r.committed = guest::load_f32(base, kUnitFloat);
}

// The variants of the class-0 reaches behind the player (sectors 3 to 5)
// for the ball travelling across the facing (travel sector 1) or obliquely
// (travel sector 2); 0 keeps the searched action.
struct TravelVariant {
  uint16_t searched;
  uint16_t across, oblique;
};
constexpr TravelVariant kTravelVariants[] = {
    {263, 343, 337}, {280, 343, 337}, {297, 343, 337}, {251, 342, 336}, {268, 342, 336},
    {285, 342, 336}, {267, 347, 338}, {250, 335, 0},   {284, 0, 341},
};

// The travel sector of the ball relative to the facing: 1 for d from
// 0x7000 to below 0xB000, 2 from 0x5000 to below 0x7000, else 0.
uint32_t travel_sector(uint32_t d) {
  if (d < 0x5000) return 0;
  if (d < 0x7000) return 2;
  if (d < 0xB000) return 1;
  return 0;
}

uint16_t travel_variant(uint16_t a, uint32_t sector) {
  if (sector == 0) return a;
  for (const TravelVariant& v : kTravelVariants) {
    if (v.searched != a) continue;
    const uint16_t variant = sector == 1 ? v.across : v.oblique;
    return variant != 0 ? variant : a;
  }
  return a;
}

}  // namespace

// Reach plan step of player r3.
PPC_FUNC_IMPL(__imp__sub_82678310) {
  const uint32_t p = guest::r32(ctx.r3);
  VolleyAiScript& script = ai_script(base, p);
  script.spare = 0;
  ctx.r3 = p;
  sub_82677B38(ctx, base);
  const auto a = static_cast<uint16_t>(ctx.r3);
  script.chosen = a;

  const VolleyBallState& b = ball(base);
  const float radians = velra::crt::math_atan2(ctx, base, b.velocity.z.get(), b.velocity.x.get());
  const int32_t v = guest::to_s32(radians * guest::load_f32(base, kElevationScale));
  const CharacterState& s = character(base, p);
  const uint32_t d = (static_cast<uint32_t>(v) - s.facing.get()) & 0xFFFF;
  script.chosen = travel_variant(a, travel_sector(d));

  guest::at<VolleyVec3>(base, kPositionSnapshots + 12 * p) = s.position;
  ctx.r3 = p;
  sub_82678110(ctx, base);
}

// Reach commit of player r3: the contact point is the chosen trajectory
// point; a point across the net while the flight ends on the player's side
// clears the countdowns (and queues action 180 when no reach was found).
PPC_FUNC_IMPL(__imp__sub_82678110) {
  const guest::CallsFrom calls(ctx, 0x82678110);
  const uint32_t p = guest::r32(ctx.r3);
  VolleyAiScript& script = ai_script(base, p);
  VolleyPlayerRecord& r = player_record(base, p);
  const int32_t i = guest::at<VolleyReachChoice>(base, kReachChoices + 16 * p).index;
  const uint32_t at =
      ball_field(offsetof(VolleyBallState, trajectory)) + 12 * static_cast<uint32_t>(i);
  const VolleyVec3 point = guest::at<VolleyVec3>(base, at);
  guest::at<VolleyMoveTarget>(base, kMoveTargets + 72 * p).contact = point;
  script.frames_left = static_cast<float>(i);
  const uint16_t a = script.chosen;

  const uint32_t team = p & 1;
  if (!on_team_side(base, point.z, team) && on_team_side(base, ball(base).target.z, team)) {
    r.delay10 = 0;
    r.delay12 = 0;
    if (r.rank == 0) {
      script.chosen = kAcrossNet;
      queue(ctx, base, p, kAcrossNet);
    }
    return;
  }

  ctx.r3 = p;
  sub_82679E30(ctx, base);
  const uint32_t mode = action_timing(base, a).wait_mode;
  if (mode == kStartAtOnce) {
    start_at_once(ctx, base, p, a);
  } else if (mode == kWaitForSpare) {
    const uint32_t entry = 5u * r.reach + r.band;
    const uint32_t w = guest::load_u32(base, kApproachTable + 4 * entry);
    script.alternative =
        w == 0 ? static_cast<uint16_t>(kFirstSectorWait + r.sector) : kApproachWait;
    ctx.r3 = p;
    sub_82677FE0(ctx, base);
  }
}

// Start of a wait-mode-3 action for player r3: at once with the script's aim
// when no frames are to spare, else the alternative action is queued and
// `delay10` counts the spare frames down.
PPC_FUNC_IMPL(__imp__sub_82677FE0) {
  const guest::CallsFrom calls(ctx, 0x82677FE0);
  const uint32_t p = guest::r32(ctx.r3);
  VolleyAiScript& script = ai_script(base, p);
  VolleyPlayerRecord& r = player_record(base, p);
  const uint16_t a = script.chosen;
  if (script.reach_found == 0) {
    start_at_once(ctx, base, p, a);
    return;
  }
  const uint8_t spare = script.spare;
  const uint16_t frames = action_timing(base, a).contact_frames;
  if (spare == 0) {
    queue(ctx, base, p, a);
    CharacterState& s = character(base, p);
    s.aim_point = script.aim_point;
    s.aim = 0;
    s.aim_frames = script.aim_frames;
    r.aim_given = 1;
  } else {
    queue(ctx, base, p, script.alternative);
  }
  r.delay10 = spare;
  r.committed = guest::load_f32(base, kUnitFloat);
  r.delay12 = frames;
}
