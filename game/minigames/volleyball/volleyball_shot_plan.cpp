// The shot plan commit and the receive sequence of the volleyball players'
// scripts. The commit takes the reach test's plan of the player's next
// contact and writes it into the player's records: the waiting, direction
// and approach actions, the two countdowns that time them, the contact
// window, the movement target and the planned contact point in the ball
// record; then it starts the first action or a turn toward the ball. The
// receive sequence runs over several frames: the receive stance, a wait for
// the stance level, a watch of the opponents and the ball until it is time
// to move, and one of three receive actions by the ball's offset to the side.
#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kFrameRound = 0x820BD90C;    // KR: added before whole frames are taken
constexpr uint32_t kWindowLead = 0x821CE4A4;    // KP
constexpr uint32_t kWindowWidth = 0x82200B4C;   // KW
constexpr uint32_t kRightReceive = 0x8228BBA8;  // KA
constexpr uint32_t kLeftReceive = 0x820B8E8C;   // KB
constexpr uint32_t kPlanPlayer = kAttackRecord + offsetof(VolleyAttackRecord, attacker);

constexpr uint32_t kPlanFrameSize = 0x90;
constexpr uint32_t kPlanOffset = 0x50;
constexpr uint32_t kPointFrameSize = 0x70;
constexpr uint32_t kPointOffset = 0x50;

constexpr uint16_t kReceiveStance = 583;
constexpr uint16_t kReceiveCentre = 584, kReceiveLeft = 585, kReceiveRight = 586;
constexpr uint32_t kLongestWatch = 150;

float image(uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Whole frames of a plan time: the low 16 bits of its 64-bit conversion.
uint16_t whole_frames(float frames) { return static_cast<uint16_t>(guest::to_s64(frames)); }

enum : uint32_t { kStance, kLevel, kWatch, kReceive, kDone };

// Waits in the watch state: false while the player keeps waiting.
bool watch_ends(PPCContext& ctx, uint8_t* base, uint32_t p, VolleyPlayerRecord& r) {
  const uint32_t team = p & 1;
  int32_t opponent = -1;
  for (const uint32_t q : {team ^ 1, (team ^ 1) | 2}) {
    ctx.r3 = q;
    sub_8267C418(ctx, base);
    if (guest::r32(ctx.r3) != 0) {
      opponent = static_cast<int32_t>(q);
      break;
    }
  }
  r.receive_frames = r.receive_frames + 1;
  const VolleyBallState& b = ball(base);
  const uint32_t far = b.pos.z.get() > image(base, kNeutralFloat) ? 1 : 0;
  if (r.receive_frames > kLongestWatch || character(base, p).wait_done != 0 ||
      team == (kSideWord(base).get() ^ far) || b.rally_mode == 2) {
    return true;
  }
  if (opponent < 0 || static_cast<uint32_t>(opponent) == b.contact_player) return false;
  ctx.r3 = p;
  sub_8267BCF0(ctx, base);
  return static_cast<float>(ctx.f1) < image(base, kFrameRound);
}

// Queues the receive action for the ball's offset to the player's side.
void receive(PPCContext& ctx, uint8_t* base, uint32_t p, VolleyPlayerRecord& r) {
  float x;
  {
    guest::Frame frame(ctx, base, kPointFrameSize);
    const uint32_t point = frame.local(kPointOffset);
    ctx.r3 = p;
    ctx.r4 = point;
    sub_8267BBC0(ctx, base);
    x = guest::r32(ctx.r3) != 0 ? guest::load_f32(base, point) : ball(base).pos.x.get();
  }
  CharacterState& cs = character(base, p);
  float dx = x - cs.position.x.get();
  if ((kSideWord(base).get() ^ (p & 1)) != 0) dx = -dx;
  uint16_t a = kReceiveCentre;
  if (dx > image(base, kRightReceive)) {
    a = kReceiveRight;
  } else if (dx < image(base, kLeftReceive)) {
    a = kReceiveLeft;
  }
  queue_action(ctx, base, p, a);
  r.receive_done = 0;
  r.receive_state = kDone;
  guest::at<VolleyVec3>(base, kPositionSnapshots + sizeof(VolleyVec3) * p) = cs.position;
}

}  // namespace

// Commits the reach test's plan for player r3 (r4 and f1 are handed on as
// the point and time to test); r3 = 1 when a plan was committed, 0 when the
// test found none, with nothing written.
PPC_FUNC_IMPL(__imp__sub_82678990) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t point = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, kPlanFrameSize);
  const guest::CallsFrom calls(ctx, 0x82678990);
  const uint32_t plan_address = frame.local(kPlanOffset);
  ctx.r3 = p;
  ctx.r4 = plan_address;
  ctx.r5 = point;
  sub_8267B0F0(ctx, base);
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  const VolleyReachResult& plan = guest::at<VolleyReachResult>(base, plan_address);
  const float round = image(base, kFrameRound);
  const uint16_t d10 = whole_frames(plan.spare.get() + round);
  const uint16_t d12 = whole_frames(plan.walk.get() + round);
  const uint16_t n = whole_frames(plan.fixed);

  VolleyPlayerRecord& r = player_record(base, p);
  const uint32_t k0 = guest::load_u32(base, kNeutralFloat);
  const uint32_t record = player_record_address(p);
  r.stage = 1;
  r.role = plan.kind;
  guest::store_u32(base, record + offsetof(VolleyPlayerRecord, plan_36), k0);
  guest::store_u32(base, record + offsetof(VolleyPlayerRecord, plan_52), k0);
  r.decided = 0;
  r.delay10 = d10;
  r.delay12 = d12;

  VolleyAiScript& s = ai_script(base, p);
  s.chosen = plan.approach;
  s.alternative = plan.action;
  s.second_alternative = plan.direction_action;

  ball(base).plan_contact = plan.point;
  guest::store_u8(base, kPlanPlayer, static_cast<uint8_t>(p));

  const int32_t a = d10 + d12 - 1;
  const float opens =
      static_cast<float>(a + n) - image(base, kWindowLead) - image(base, kUnitFloat);
  r.window.x = static_cast<float>(a);
  r.window.y = opens;
  r.window.z = opens + image(base, kWindowWidth);

  VolleyMoveTarget& target = move_target(base, p);
  const uint32_t target_address = move_target_address(p);
  const CharacterState& cs = character(base, p);
  target.from.x = cs.position.x;
  guest::store_u32(base, target_address + offsetof(VolleyMoveTarget, from) + 4, k0);
  target.from.z = cs.position.z;
  target.contact.x = plan.point.x;
  guest::store_u32(base, target_address + offsetof(VolleyMoveTarget, contact) + 4, k0);
  target.contact.z = plan.point.z;
  guest::store_u32(base, target_address + offsetof(VolleyMoveTarget, plan_68), k0);

  if (d10 != 0) {
    queue_action(ctx, base, p, plan.action);
  } else if (d12 == 0) {
    queue_action(ctx, base, p, plan.approach);
  } else {
    queue_ball_turn(ctx, base, p);
  }
  ctx.r3 = 1;
}

// One frame of player r3's receive sequence; r3 = 1 while it runs, 0 once
// it has finished.
PPC_FUNC_IMPL(__imp__sub_82678BF0) {
  const guest::CallsFrom calls(ctx, 0x82678BF0);
  const uint32_t p = guest::r32(ctx.r3);
  VolleyPlayerRecord& r = player_record(base, p);
  uint32_t state = r.receive_state;
  if (state > kReceive) {
    ctx.r3 = 0;
    return;
  }
  if (state == kStance) {
    queue_action(ctx, base, p, kReceiveStance);
    r.receive_state = kLevel;
    ctx.r3 = 1;
    return;
  }
  if (state == kLevel) {
    if (character(base, p).stance == 0) {
      ctx.r3 = 1;
      return;
    }
    r.receive_frames = 0;
    r.receive_state = state = kWatch;
  }
  if (state == kWatch) {
    if (!watch_ends(ctx, base, p, r)) {
      ctx.r3 = 1;
      return;
    }
    r.receive_state = kReceive;
  }
  receive(ctx, base, p, r);
  ctx.r3 = 0;
}
