// The serve action of a volleyball player (action state 1). It keeps the
// serve clock from the toss on, grades the serve press against the timing
// windows of the serve kind (the serve power), asks for the hit motion when
// the toss has run long enough, slows the game down for a smashed serve and
// commits the serve to the ball when the hand meets it.
#include <cstddef>

#include "hooked_calls.h"
#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/slow_motion.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

// One serve kind of the image's serve table; times are in frame-step units.
struct ServeKindEntry {
  uint8_t unused_0[2];
  be<uint16_t> hit_motion;  // +2
  uint8_t unused_4[2];
  be<uint16_t> contact_delay;  // +6
  be<uint16_t> window_base;    // +8
  be<uint16_t> deadline;       // +10: the press is late from here on
  uint8_t unused_12[4];
  be<uint16_t> early_hit;  // +16: the hit once the power is decided
  be<uint16_t> late_hit;   // +18: the hit in any case
};
static_assert(sizeof(ServeKindEntry) == 20);
static_assert(offsetof(ServeKindEntry, window_base) == 8 &&
              offsetof(ServeKindEntry, late_hit) == 18);
constexpr uint32_t kServeKinds = 0x82ADEDE4;

constexpr uint16_t kServeWait = 58;
constexpr uint16_t kFirstToss = 140, kSmashToss = 142;
constexpr uint16_t kFirstHit = 170, kLastHit = 172;
constexpr uint8_t kServePrepared = 1, kServeStruck = 2;
constexpr int8_t kLatePress = 4;
constexpr uint32_t kWindowCount = 4;
constexpr uint32_t kIdleListLength = 11;
constexpr uint32_t kKeptIdleEntry = 7;  // an idle motion at this entry is never replaced
constexpr uint8_t kServeContact = 2;
constexpr uint32_t kSmashThreshold = 0x821CE488;

bool tossing(uint16_t m) { return m >= kFirstToss && m <= kSmashToss; }
bool hitting(uint16_t m) { return m >= kFirstHit && m <= kLastHit; }

void start_motion(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t m) {
  ctx.r3 = character_address(p);
  ctx.r4 = m;
  ctx.f1 = guest::load_f32(base, kUnitFloat);
  sub_8268DAE8(ctx, base);
}

// The serve power of a press at clock t: the first of the four windows of
// the serve kind whose end (the window base plus the window's offset) t has
// not passed, else late.
int8_t press_power(PPCContext& ctx, uint8_t* base, uint32_t p, const ServeKindEntry& kind,
                   float t) {
  ctx.r3 = guest::at<VolleyServeBlock>(base, kServeBlock).variant;
  ctx.r4 = 0;
  ctx.r5 = p;
  sub_8268EB28(ctx, base);
  const uint32_t windows = guest::r32(ctx.r3);
  for (uint32_t k = 0; k < kWindowCount; ++k) {
    const int32_t end = kind.window_base.get() + guest::load_u16(base, windows + 4 * k);
    if (t <= static_cast<float>(end)) return static_cast<int8_t>(k);
  }
  return kLatePress;
}

// Whether request r, which is none of the serve's own motions, is dropped: it
// is while the current motion is the kept entry of the girl's idle list, or
// another entry of it that r would only restart.
bool idle_request_dropped(uint8_t* base, uint32_t p, uint16_t r) {
  const uint16_t current = character(base, p).action;
  for (uint32_t k = 0; k < kIdleListLength; ++k) {
    if (girl_motion(base, p, k) != current) continue;
    return k == kKeptIdleEntry || r == current;
  }
  return false;
}

// Hands the serve to the ball as the ball commit does for contact kind 2,
// unless a contact is already pending.
void commit_serve(uint8_t* base, uint32_t p) {
  VolleyBallState& b = ball(base);
  if (b.pending_code != 0xFF) return;
  const CharacterState& cs = character(base, p);
  const VolleyPlayerRecord& record = player_record(base, p);
  b.pending_state = cs.action_state;
  b.pending_action = cs.action;
  b.planned_T = record.target_time;
  guest::store_u32(base, ball_field(offsetof(VolleyBallState, pending_argument)),
                   guest::load_u32(base, kUnitFloat));
  b.pending_code = kServeContact;
  b.pending_player = static_cast<uint8_t>(p);
  b.commit_target = record.target;
}

}  // namespace

// The serve of player r3. The serve clock runs once it has left the rest
// value or a toss plays; a press flagged before the deadline is graded once,
// and reaching the deadline without one makes the serve late. Requests of
// the serve wait are dropped while the serve is prepared; a hit motion is
// retimed to meet the ball at the serve kind's contact time and ends any
// slow motion.
PPC_FUNC_IMPL(__imp__sub_8268B890) {
  const guest::CallsFrom calls(ctx, 0x8268B890);
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  auto& serve = guest::at<VolleyServeBlock>(base, kServeBlock);
  const auto& kind = guest::at<ServeKindEntry>(base, kServeKinds + 20u * serve.variant);
  if (cs.contact_made == 1) cs.contact_made = 2;

  const float rest = guest::load_f32(base, kNeutralFloat);
  float t = serve.set_timer;
  if (t != rest || tossing(cs.action)) {
    t = t + kFrameStep(base).get();
    serve.set_timer = t;
  }
  if (t != rest) {
    if (serve.script_lock == 0 && t >= static_cast<float>(kind.deadline.get())) {
      kServeChoice(base) = static_cast<uint8_t>(kLatePress);
      serve.script_lock = 1;
      serve.power_decided = 1;
    }
    if (serve.script_lock != 0 && serve.power_decided == 0) {
      kServeChoice(base) = static_cast<uint8_t>(press_power(ctx, base, p, kind, t));
      serve.power_decided = 1;
    }
    if (tossing(cs.action) &&
        ((t >= static_cast<float>(kind.early_hit.get()) && serve.power_decided != 0) ||
         t >= static_cast<float>(kind.late_hit.get()))) {
      cs.queued = kind.hit_motion;
    }
  }

  const uint16_t r = cs.queued;
  if (r != kNoAction) {
    if (r == kServeWait) {
      if (cs.action != kServeWait && serve.variant_queued != kServePrepared) {
        start_motion(ctx, base, p, r);
      }
    } else if (tossing(r)) {
      start_motion(ctx, base, p, r);
    } else if (hitting(r)) {
      const int32_t contact =
          action_timing(base, kind.hit_motion).contact_frames.get() + kind.contact_delay.get();
      const float left = static_cast<float>(contact) - t;
      start_motion(ctx, base, p, r);
      cs.queued = kNoAction;
      ctx.r3 = character_address(p);
      ctx.f1 = left;
      sub_8268E590(ctx, base);
      cancel_slow_motion(base);
    } else if (!idle_request_dropped(base, p, r)) {
      start_motion(ctx, base, p, r);
    }
    cs.queued = kNoAction;
  }

  if (cs.action == kSmashToss && cs.played.get() >= guest::load_f32(base, kSmashThreshold) &&
      slow_motion(base).active == 0) {
    start_slow_motion(base, static_cast<uint8_t>(p), kServeSmashRamp);
  }

  if (hitting(cs.action)) {
    ctx.r3 = p;
    sub_8268DF20(ctx, base);
    if (guest::r32(ctx.r3) != 0) {
      serve.variant_queued = kServeStruck;
      cs.contact_made = 1;
      commit_serve(base, p);
    }
  }
}
