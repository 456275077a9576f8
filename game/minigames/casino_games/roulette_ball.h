// The roulette ball and the records its simulation reads: the ball's polar
// state (inside the casino block at 0x82E226A8), the wheel, the drawing
// output, the constant track table of the image and the float constants of
// the simulation. Main thread only, no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

using guest::be;

// The ball in polar coordinates about the wheel axis. Each of the three
// triples is {value, rate per frame, acceleration per frame squared}.
struct RouletteBall {
  be<float> theta;           // +0 angle, kept in [0, one turn)
  be<float> omega;           // +4
  be<float> alpha;           // +8
  be<float> r;               // +12 distance of the centre from the axis
  be<float> dr;              // +16
  be<float> ddr;             // +20
  be<float> h;               // +24 height of the centre
  be<float> dh;              // +28
  be<float> ddh;             // +32
  be<float> spin_axis[4];    // +36 unit axis, w written 0
  be<float> orientation[3];  // +52 rotation angles about X, Y and Z
  be<float> spin_rate;       // +64 radians per frame about the axis
  be<float> scratch;         // +68 cleared by every flight sub-step
  int8_t pocket_slot;        // +72 -1 while free, else the wheel slot it is caught in
  uint8_t rolling_sound;     // +73 1 while the rolling loop plays
  uint8_t in_flight;         // +74 0 kinematic ride, else the full simulation
  uint8_t pad75[0x68 - 75];
};
static_assert(offsetof(RouletteBall, r) == 12);
static_assert(offsetof(RouletteBall, h) == 24);
static_assert(offsetof(RouletteBall, spin_axis) == 36);
static_assert(offsetof(RouletteBall, orientation) == 52);
static_assert(offsetof(RouletteBall, spin_rate) == 64);
static_assert(offsetof(RouletteBall, pocket_slot) == 72);
static_assert(offsetof(RouletteBall, in_flight) == 74);
static_assert(sizeof(RouletteBall) == 0x68);

// The ball simulation's addresses, constants and shared helpers.
namespace ball_sim {

constexpr uint32_t kRouletteBall = 0x82E226A8;
constexpr uint32_t kBallSpinBlock = kRouletteBall + offsetof(RouletteBall, spin_axis);

inline RouletteBall& roulette_ball(uint8_t* base) {
  return guest::at<RouletteBall>(base, kRouletteBall);
}

// The wheel: +0 angle, +4 rate, +8 acceleration (f32 each).
constexpr uint32_t kRouletteWheel = 0x8398A438;
constexpr uint32_t kWheelAngle = kRouletteWheel;
constexpr uint32_t kWheelRate = kRouletteWheel + 4;

// The drawing output: +0 centre (x, y, z), +16 orientation in integer units.
constexpr uint32_t kRouletteRenderState = 0x83983F88;
constexpr uint32_t kRenderOrientation = kRouletteRenderState + 16;

// The track table of the image.
constexpr uint32_t kSoundPosition = 0x8228A050;   // 16-byte vector of the table's sounds
constexpr uint32_t kNoContact = 0x8228A068;       // contact time when nothing lies ahead
constexpr uint32_t kPocketNumbers = 0x8228A070;   // 38 bytes in wheel order
constexpr uint32_t kZoneBytes = 0x8228A09C;       // three per zone 0..6
constexpr uint32_t kInnerZoneBytes = 0x8228A0AF;  // zone 7
constexpr uint32_t kRingRadii = 0x8228A0B4;       // T[0]..T[6], descending
constexpr uint32_t kLaunchHeight = 0x8228A0D0;
constexpr uint32_t kSettleHeight = 0x8228A0E4;
constexpr uint32_t kFloorHeight = 0x8228A0E8;
constexpr int kRingCount = 7;
constexpr int kSettleRing = 5;
constexpr uint32_t kWheelSlots = 38;
constexpr uint8_t kNoPocket = 38;

// Profile points {r, h} of the cross-section.
constexpr uint32_t kProfilePoints = 0x82E22640;
constexpr uint32_t profile_point(uint32_t index) { return kProfilePoints + 8 * index; }
// The three feature bytes of ring zone `zone` (0 beyond T[0] .. 7 inside T[6]).
constexpr uint32_t zone_record(uint32_t zone) {
  return zone < 7 ? kZoneBytes + 3 * zone : kInnerZoneBytes;
}
// Feature k of a zone is a rounded corner when its type byte Z[2k] is 4 or 7.
constexpr bool is_corner_type(uint8_t type) { return type == 4 || type == 7; }

// Deflector sectors of the second ring, 96 bytes each: corners +0..+48,
// face apex +64, wedge apex +80.
constexpr uint32_t kDeflectorSectors = 0x82D6D080;
constexpr uint32_t kDeflectorSectorSize = 96;
constexpr uint32_t kFaceApex = 64, kWedgeApex = 80;
constexpr uint32_t kDeflectorSectorScale = 0x823EBEE0;
// Allowed offset of the ball from its pocket slot, lower and upper bound.
constexpr uint32_t kPocketWindowLow = 0x82E226A0;
constexpr uint32_t kPocketWindowHigh = 0x82E226A4;

// Float constants of the simulation.
constexpr uint32_t kUnitStep = 0x82063DE0;  // one frame; also the sounds' volume
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kFullTurn = 0x821E0854;     // f32
constexpr uint32_t kFullTurnF64 = 0x823EB7E8;  // f64
constexpr uint32_t kAngleUnits = 0x823EB94C;
constexpr uint32_t kLaunchRateScale = 0x823EC6D8;
constexpr uint32_t kPocketSlotScale = 0x823EBBC8;
constexpr uint32_t kBallRadius = 0x823EBBC0;
constexpr uint32_t kStandstill = 0x823EBBC4;  // contact time at zero normal speed
constexpr uint32_t kCornerRadius = 0x823EC398;

// The ball's sounds.
constexpr uint32_t kRollingSound = 489;
constexpr uint32_t kPocketSound = 485;
constexpr uint32_t kDeflectorSound = 482;
constexpr int32_t kVoiceStopLevel = 5;

// The shared pause byte: the ball and the wheel stand still while it is set.
constexpr uint32_t kBallPauseByte = 0x833B74B1;

// Advances the {value, rate, acceleration} triple at `triple` by dt: plain
// additions for the unit step, fused multiply-adds otherwise, the value
// always with the old rate; nothing for a zero step.
void integrate_triple(uint8_t* base, uint32_t triple, float dt);
// The angle reduced by the C runtime's fmod over one turn (f64) and raised by
// one turn (f32) when it comes out negative.
float wrap_turn(PPCContext& ctx, uint8_t* base, float angle);
// The C runtime's sine and cosine of an angle, rounded to single.
float crt_sin(PPCContext& ctx, uint8_t* base, float angle);
float crt_cos(PPCContext& ctx, uint8_t* base, float angle);
// Starts the ball's rolling loop at the table's sound position and marks it
// playing (ball +73).
void start_rolling_sound(PPCContext& ctx, uint8_t* base);

}  // namespace ball_sim
}  // namespace velra::game::casino_games
