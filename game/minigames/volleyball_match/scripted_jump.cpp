// A volleyball player's scripted jump to a point: a start motion, then on the
// take-off motion a ballistic flight that lands on the point after the
// template's flight time, the air motion once the flight rises and the
// landing motion once it has landed. The script is the player's
// `JumpScriptRecord`; the flight itself is the per-player flight step's, which
// moves the player and reports the flight's phase in the `JumpFlightRecord`.
// The jump step (`CharacterState` +74) runs 1 waiting for the take-off, 2
// launched, 3 in the air, 4 landing, 0 idle.
#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kJumpTemplate = 0x82ADE1AC;  // 20 bytes: the record's +16 to +35
constexpr uint32_t kTemplateBytes = 20;
constexpr uint32_t kStartMotion = 0, kTakeOffMotion = 1, kAirMotion = 2, kLandingMotion = 3;

enum JumpStep : uint8_t { kIdle = 0, kWaiting = 1, kLaunched = 2, kInTheAir = 3, kLanding = 4 };
constexpr uint8_t kRising = 2;
constexpr uint8_t kLanded = 0;

uint32_t script_address(uint32_t p) { return kJumpScripts + sizeof(JumpScriptRecord) * p; }

JumpScriptRecord& script(uint8_t* base, uint32_t p) {
  return guest::at<JumpScriptRecord>(base, script_address(p));
}

JumpFlightRecord& flight(uint8_t* base, uint32_t p) {
  return guest::at<JumpFlightRecord>(base, kJumpFlights + sizeof(JumpFlightRecord) * p);
}

void start_motion(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t motion) {
  ctx.r3 = character_address(p);
  ctx.r4 = motion;
  ctx.f1 = guest::load_f32(base, kUnitFloat);
  sub_8268DAE8(ctx, base);
}

// The flight from the player's position that reaches the target after the
// flight time T under the gravity G.
void launch(uint8_t* base, uint32_t p) {
  const JumpScriptRecord& js = script(base, p);
  const CharacterState& cs = character(base, p);
  JumpFlightRecord& f = flight(base, p);
  const float t = js.flight_time, g = js.gravity;
  const float inv = guest::load_f32(base, kUnitFloat) / t;
  const float dx = js.target.x - cs.position.x;
  const float dy = js.target.y - cs.position.y;
  const float dz = js.target.z - cs.position.z;
  f.gravity = g;
  f.active = 1;
  f.phase = 1;
  f.frames = 0;
  f.velocity.x = dx * inv;
  f.velocity.y = (dy + guest::load_f32(base, kGravityFactor) * g * t * t) * inv;
  f.velocity.z = dz * inv;
}

void advance(PPCContext& ctx, uint8_t* base, uint32_t p) {
  JumpScriptRecord& js = script(base, p);
  CharacterState& cs = character(base, p);
  if (js.active == 0) return;
  switch (cs.jump_allowed) {
    case kWaiting: {
      const uint16_t take_off = js.motions[kTakeOffMotion];
      if (cs.action != take_off && take_off != kNoAction) return;
      start_motion(ctx, base, p, take_off);
      if (flight(base, p).active == 0) launch(base, p);
      cs.jump_allowed = kLaunched;
      return;
    }
    case kLaunched:
      if (flight(base, p).phase != kRising) return;
      start_motion(ctx, base, p, js.motions[kAirMotion]);
      cs.jump_allowed = kInTheAir;
      return;
    case kInTheAir:
      if (flight(base, p).phase != kLanded) return;
      start_motion(ctx, base, p, js.motions[kLandingMotion]);
      cs.jump_allowed = kLanding;
      return;
    case kLanding: {
      const uint16_t landing = js.motions[kLandingMotion];
      if (landing == kNoAction || cs.action == landing) return;
      js.active = 0;
      cs.jump_allowed = kIdle;
      return;
    }
    default: return;
  }
}

}  // namespace

// Starts player r3's jump to the point at r4 (three floats, copied as
// stored) from the jump template: the start motion at the standard rate and
// jump step 1. A jump that was running starts over.
PPC_FUNC_IMPL(__imp__sub_8268E1D0) {
  const guest::CallsFrom calls(ctx, 0x8268E1D0);
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t point = guest::r32(ctx.r4);
  const uint32_t record = script_address(p);
  JumpScriptRecord& js = script(base, p);
  js.active = 1;
  guest::copy_guest(base, record + offsetof(JumpScriptRecord, target), point, 12);
  guest::copy_guest(base, record + offsetof(JumpScriptRecord, motions), kJumpTemplate,
                    kTemplateBytes);
  start_motion(ctx, base, p, js.motions[kStartMotion]);
  character(base, p).jump_allowed = kWaiting;
}

// Advances player r3's jump by one step when its condition holds: the
// take-off once the motion chain reaches it (then the flight, unless one is
// already flying), the air motion once the flight rises, the landing motion
// once it has landed, and the end once the landing motion has been left.
PPC_FUNC_IMPL(__imp__sub_8268E290) {
  const guest::CallsFrom calls(ctx, 0x8268E290);
  advance(ctx, base, guest::r32(ctx.r3));
}
