// Shot start of the match camera: the slot reset, the player and side (from
// the request queue or drawn), the follow frame at that player, the shot set
// and entry, and the start values of the framing and the field of view.
#include "core/engine/shader_state.h"
#include "ppc/ppc_memory.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/match_camera.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::game::scene_timeline::match_camera {

namespace {

constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterX = 0x0C, kCharacterZ = 0x14, kCharacterFacing = 0x18;
constexpr uint32_t kViewMode = 0x833B4C68;  // byte, 1 = view mode
constexpr uint32_t kWideStart = 0x83DC5398;
constexpr uint32_t kRandomDrawCount = 0x2D40C;  // words of the player record
constexpr uint32_t kOffsetDrawCount = 0x2D414;
constexpr uint32_t kDivideByZeroTrap = 6;
constexpr uint32_t kIntScale = 0x823EC238;  // f32, 31-bit integer to fraction

// Words the start presets after the reset, in order: {offset, value} with a
// value of kFlipBits or kRestBits or kUnitBits standing for that constant.
constexpr uint32_t kRestBits = 0xFFFFFFF0, kUnitBits = 0xFFFFFFF1, kFlipBits = 0xFFFFFFF2;
struct Preset {
  uint32_t offset, value;
};
constexpr Preset kPresetsBefore[] = {
    {0xDF8, 1},         {0xDF4, 1}, {0xE3C, 0}, {0xE40, 1},         {0xE30, 0},
    {0xE34, 0},         {0xD84, 0}, {0xD8C, 1}, {0x794, kFlipBits}, {0x798, kUnitBits},
    {0x3C8, kFlipBits}, {0x3E8, 0}, {0x3D0, 0}, {0x3B0, 0},         {0x488, kFlipBits},
    {0x4A8, 0},         {0x490, 0}, {0x470, 0}, {0x3B4, 0},         {0x474, 0},
    {0x528, kFlipBits}, {0x534, 0}, {0x530, 0}, {0x514, 0},         {0x5B4, kFlipBits},
    {0x5C0, 0},         {0x5BC, 0}, {0x5A0, 0},
};

// The framing offsets of the sets 0..3: pair goal, team goal, pair select.
struct Framing {
  uint32_t pair, team, select;
};
constexpr Framing kFraming[4] = {{0x821CD704, 0x821E3040, 0},
                                 {0x821CD704, 0x821CD7A4, 1},
                                 {0x82064468, 0x821E3040, 0},
                                 {0x82064468, 0x821CD7A4, 1}};

uint32_t preset_value(const uint8_t* base, uint32_t value) {
  if (value == kRestBits) return guest::load_u32(base, kZero);
  if (value == kUnitBits) return guest::load_u32(base, kUnit);
  if (value == kFlipBits) return guest::load_u32(base, kFlip);
  return value;
}

// a - (a / b) b, the guest's divide trapping on a zero divisor (quotient 0).
int32_t remainder_of(PPCContext& ctx, int32_t a, int32_t b) {
  if (b == 0) guest::trap(ctx, kDivideByZeroTrap);
  return static_cast<int32_t>(static_cast<uint32_t>(a) -
                              static_cast<uint32_t>(guest::divw(a, b)) * static_cast<uint32_t>(b));
}

}  // namespace

void start_shot(PPCContext& ctx, uint8_t* base, MatchStep& s) {
  const uint32_t slot = s.slot;
  auto word = [&](uint32_t offset) { return guest::load_u32(base, slot + offset); };
  auto put = [&](uint32_t offset, uint32_t v) { guest::store_u32(base, slot + offset, v); };
  ctx.r3 = slot;
  sub_8241ABD8(ctx, base);
  for (const Preset& p : kPresetsBefore) {
    put(p.offset, preset_value(base, p.value));
    if (p.offset == 0xD8C) guest::store_u8(base, slot + kEndRequest, 0);
  }
  engine::Mat4 identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  engine::store_mat4(base, slot + kFollowFrame, identity);
  put(kFollowFrameRef, slot + kFollowFrame);
  put(kEyeTrackFrame, slot + kFollowFrame);
  put(0xD94, 0);
  put(0x780, guest::load_u32(base, kZero));
  put(kFrameBuilt, 0);
  guest::store_u8(base, slot + 0x7A9, 0);
  guest::store_u8(base, slot + kSide, 0);

  // Player and side: drawn with an empty queue, else the head request's. A
  // request's player is taken by its low two bits, so it names one of the
  // four players.
  const int8_t last = static_cast<int8_t>(guest::load_u8(base, slot + kQueueLast));
  uint32_t p;
  if (last < 0) {
    guest::store_u8(base, slot + kSide, draw(ctx, base, kRandomDrawCount) & 1);
    p = draw(ctx, base, kRandomDrawCount) & 3;
  } else {
    const ShotRequest& head = guest::at<ShotRequest>(base, slot + kQueue);
    guest::store_u8(base, slot + kSide, head.side);
    p = head.player & 3u;
  }
  put(kFollowedPlayer, p);

  // Stand point and the follow frame turned a quarter turn from the facing.
  const uint32_t character = kCharacterStates + kCharacterStateSize * p;
  const uint32_t quarter = (p == 0 || p == 2) ? 0x4000u : 0xC000u;
  const int32_t facing =
      static_cast<int32_t>(guest::load_u32(base, character + kCharacterFacing) + quarter);
  const float x = guest::load_f32(base, character + kCharacterX);
  const float z = guest::load_f32(base, character + kCharacterZ);
  guest::store_f32(base, s.sp + kLocalQueryA, z);
  guest::store_u32(base, s.sp + kLocalQueryB, guest::load_u32(base, kZero));
  guest::store_f32(base, s.sp + kLocalQueryC, x);
  const float y =
      ground_height(ctx, base, x, z, s.sp + kLocalQueryA, s.sp + kLocalQueryB, s.sp + kLocalQueryC);
  guest::store_f32(base, slot + kFollowPosition, x);
  guest::store_f32(base, slot + kFollowPosition + 4, y);
  guest::store_f32(base, slot + kFollowPosition + 8, z);
  put(kFollowPosition + 12, guest::load_u32(base, kZero));
  put(kFollowFacing, static_cast<uint32_t>(facing));
  build_follow_frame(ctx, base, s, facing, x, y, z, slot + kFollowFrame);
  put(kFollowFrameRef, slot + kFollowFrame);
  put(kEyeTrackFrame, slot + kFollowFrame);
  put(kFrameBuilt, 1);
  put(kShotValue, guest::load_u32(base, kUnit));

  // Shot set.
  const int32_t requested = static_cast<int32_t>(word(kRequestedSet));
  uint32_t set;
  if (requested < 0) {
    put(kSetInForce, static_cast<uint32_t>(requested));
    set = guest::load_u8(base, kViewMode) == 1 ? kShotSets + 8 : kShotSets;
  } else if (requested < 3) {
    put(kSetInForce, static_cast<uint32_t>(requested));
    set = kFixedShotSets + 8 * static_cast<uint32_t>(requested);
  } else {
    const int32_t r = static_cast<int32_t>(draw(ctx, base, kRandomDrawCount));
    const int32_t n = remainder_of(ctx, r, 2);
    put(kSetInForce, static_cast<uint32_t>(n));
    set = kFixedShotSets + 8 * static_cast<uint32_t>(n);
  }

  // Shot number: drawn, or the head request's reduced into the set (a
  // negative remainder is brought up by the count).
  const ShotSet& shots = guest::at<ShotSet>(base, set);
  const int32_t count = shots.count;
  const int32_t r = static_cast<int32_t>(draw(ctx, base, kRandomDrawCount));
  int32_t k;
  if (count < 8) {
    k = remainder_of(ctx, r, count);
  } else {
    const bool automatic = set == kShotSets || set == kShotSets + 8;
    k = 7 + remainder_of(ctx, r, automatic ? count - 14 : count - 7);
  }
  if (last >= 0) {
    guest::store_u8(base, slot + kQueueLast, static_cast<uint8_t>(last - 1));
    const int32_t q = guest::at<ShotRequest>(base, slot + kQueue).shot;
    k = remainder_of(ctx, q, count);
    if (k < 0) k += count;
    for (uint32_t i = 0; i < 15; ++i)
      guest::store_u64(base, slot + kQueue + 8 * i,
                       guest::load_u64(base, slot + kQueue + 8 * i + 8));
  }

  // Shot entry.
  put(kShotNumber, static_cast<uint32_t>(k));
  put(kEyeTrackTime, guest::load_u32(base, kZero));
  put(0x48C, guest::load_u32(base, kUnit));
  put(0x490, 0);
  const uint32_t entry = shots.entries + 16 * static_cast<uint32_t>(k);
  put(kEyeTrackCommands, guest::load_u32(base, entry));
  put(kFollowFlag, guest::load_u32(base, entry + 8) & 1);
  put(kSightFraction, guest::load_u32(base, entry + 12));
  put(0x530, 0);
  put(0x528, guest::load_u32(base, kZero));
  put(0x52C, guest::load_u32(base, kUnit));
  put(kRollCommands, guest::load_u32(base, entry + 4));
  put(kWantedRoll, guest::load_u32(base, kZero));
  put(kRoll, guest::load_u32(base, kZero));

  // Field of view, framing offsets and the shot's random float.
  const uint32_t view =
      guest::load_u32(base, guest::load_u32(base, kWideStart) == 0 ? 0x823EC698 : 0x823EC69C);
  put(kWantedView, view);
  put(kFieldOfView, view);
  for (const uint32_t offset : {kTeamOffset, kTeamGoal, kPairOffset, kPairGoal})
    put(offset, guest::load_u32(base, kZero));
  const uint32_t n = word(kSetInForce);
  if (n < 4) {
    const Framing& f = kFraming[n];
    put(kTeamGoal, guest::load_u32(base, f.team));
    put(kTeamOffset, guest::load_u32(base, f.team));
    put(kPairGoal, guest::load_u32(base, f.pair));
    put(kPairOffset, guest::load_u32(base, f.pair));
    put(kPairSelect, f.select);
  }
  const int32_t rf = static_cast<int32_t>(draw(ctx, base, kOffsetDrawCount));
  const float fraction = guest::load_f32(base, kIntScale) * static_cast<float>(rf);
  guest::store_f32(
      base, slot + kShotRandom,
      guest::fma(fraction, guest::load_f32(base, 0x821CE4B8), guest::load_f32(base, 0x821CE348)));
  if (static_cast<int32_t>(word(kMode)) == kMatchMode) put(kShotStarts, word(kShotStarts) + 1);
}

}  // namespace velra::game::scene_timeline::match_camera
