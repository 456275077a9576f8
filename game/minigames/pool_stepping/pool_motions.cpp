// Hop resolution and character motions of the pool stepping minigame. Every
// hop, fall, arrival and idle pose is a motion drawn at random by kind from
// the motion table; the hop resolution decides from the side's position, the
// hop length and the course whether the character lands on a float, falls
// into the water or reaches the goal. Works for both sides on the minigame's
// fiber.
#include "minigames/pool_stepping/pool_rules.h"
#include "velra_pch.h"

using namespace velra::game::pool_stepping;

namespace {

using guest::load_f32;
using guest::r32;

enum MotionKind : int32_t {
  kStartShort = 0,
  kStartLong = 1,
  kFloatShort = 2,
  kFloatLong = 3,
  kGoalShort = 4,
  kGoalLong = 5,
  kOverGoal = 6,
  kStartShortFall = 7,
  kStartLongFall = 8,
  kFloatShortFall = 9,
  kFloatLongFall = 10,
  kLastShortFall = 11,
  kLastLongFall = 12,
  kWait = 13,
  kIdleAtStart = 22,
  kIdleOnFloat = 23,
  kPreStartPose = 24,
};

constexpr int32_t kWaitFrames = 15;  // a wait motion without frames of its own
constexpr int32_t kGlideFrames = 5;
constexpr int32_t kEndingLead = 5;  // the motion layer marks a motion 5 frames before its end
constexpr uint16_t kNoEndingMark[] = {0x220D, 0x220E, 0x2225};

constexpr uint32_t kEdgeHeight = 0x823EBE94;
constexpr uint32_t kFloatHeight = 0x823EBE98;
constexpr uint32_t kGlideStep = 0x8228A5C0;

constexpr uint32_t kSplashCount = 0x8398548C;
constexpr uint32_t kSplashSlots = 0x83985490;
constexpr uint32_t kSplashLimit = 16;
constexpr uint32_t kSplashProbe = 0x833B5580;
constexpr uint32_t kSplashProbeHigh = 0x833B5400;
constexpr uint32_t kWaterLevel = 0x821E083C;
constexpr uint32_t kSplashStrength = 0x823EC5C0;

bool allowed(const PoolMotionEntry& e, int32_t kind, int32_t avoid) {
  if (e.kind != kind) return false;
  return avoid == 0 || (e.variant != 0 && e.variant != avoid);
}

// The random pick of an entry of `kind` (see sub_82693588), -1 when none.
int32_t pick_motion(PPCContext& ctx, uint8_t* base, uint32_t side, int32_t kind, int32_t avoid) {
  ctx.r3 = side;
  ctx.r4 = static_cast<uint32_t>(kind);
  ctx.r5 = static_cast<uint32_t>(avoid);
  sub_82693588(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

// The entry's code and frames, or the side's current code and no frames when
// the pick found no entry.
struct Pick {
  int32_t index;
  uint16_t code;
  int32_t frames;
  int32_t variant;
};
Pick pick(PPCContext& ctx, uint8_t* base, uint32_t side, int32_t kind, int32_t avoid) {
  const int32_t i = pick_motion(ctx, base, side, kind, avoid);
  if (i < 0) return {i, side_at(base, side).code, 0, 0};
  const PoolMotionEntry& e = motion_entry(base, i);
  return {i, e.code, e.frames, e.variant};
}

bool uses_start_glide(int32_t kind) {
  return kind == kStartShort || kind == kStartLong || kind == kStartShortFall;
}

}  // namespace

// Random motion pick: r3 = side, r4 = kind, r5 = variant to avoid (0 none).
// Result r3 = the index of an allowed entry drawn at random, not the side's
// current code unless no allowed entry has another; -1 when the kind has no
// allowed entry.
PPC_FUNC_IMPL(__imp__sub_82693588) {
  const uint32_t side = r32(ctx.r3);
  const auto kind = static_cast<int32_t>(r32(ctx.r4));
  const auto avoid = static_cast<int32_t>(r32(ctx.r5));
  const uint16_t current = side_at(base, side).code;
  uint32_t count = 0, others = 0;
  for (uint32_t i = 0; i < kMotionEntries; ++i) {
    const PoolMotionEntry& e = motion_entry(base, static_cast<int32_t>(i));
    if (!allowed(e, kind, avoid)) continue;
    ++count;
    if (e.code != current) ++others;
  }
  if (count == 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  for (;;) {
    const uint32_t k = random_below(ctx, base, count);
    uint32_t seen = 0;
    int32_t found = -1;
    for (uint32_t i = 0; i < kMotionEntries; ++i) {
      if (!allowed(motion_entry(base, static_cast<int32_t>(i)), kind, avoid)) continue;
      if (seen++ == k) {
        found = static_cast<int32_t>(i);
        break;
      }
    }
    // A draw past the allowed entries (a generator out of range) takes none.
    if (found < 0) {
      ctx.r3 = guest::sign_extend(-1);
      return;
    }
    // Redraw a repeat of the current code while another entry can be had.
    if (count == 1 || others == 0 || motion_entry(base, found).code != current) {
      ctx.r3 = static_cast<uint32_t>(found);
      return;
    }
  }
}

// Wait motion of a refused press: r3 = side.
PPC_FUNC_IMPL(__imp__sub_826951E0) {
  const uint32_t side = r32(ctx.r3);
  const Pick p = pick(ctx, base, side, kWait, 0);
  if (p.index < 0) return;
  side_at(base, side).countdown = p.frames != 0 ? p.frames : kWaitFrames;
  start_side_motion(ctx, base, side, p.code);
}

// Pre-start pose: r3 = side.
PPC_FUNC_IMPL(__imp__sub_82695018) {
  const uint32_t side = r32(ctx.r3);
  const Pick p = pick(ctx, base, side, kPreStartPose, 0);
  if (p.index < 0) return;
  side_at(base, side).countdown = p.frames;
  start_side_motion(ctx, base, side, p.code);
}

// Hop resolution: r3 = side, r4 = course, r5 = N. The window (+72) selects a
// long hop of two positions (nonzero) or a short one. Sets the results, the
// motion countdown and the pending hop code; result r3 = the chosen code.
// When the table has no motion for the case the results stand and the side
// keeps its current motion.
PPC_FUNC_IMPL(__imp__sub_826937C0) {
  const uint32_t side_address = r32(ctx.r3);
  const uint32_t course = r32(ctx.r4);
  const auto goal = static_cast<int32_t>(r32(ctx.r5));
  PoolSideRecord& side = side_at(base, side_address);
  const bool long_hop = side.window != 0;
  side.cancelled = 0;
  const int32_t from = side.position;
  const int32_t target = from + (long_hop ? 2 : 1);
  const bool from_float = from > 0;
  Pick p{};
  if (target < goal) {
    if (has_float(base, course, target)) {
      if (from_float && long_hop) {
        side.pending_result = kOnCourse;
        const int32_t last = side.variant;
        p = pick(ctx, base, side_address, kFloatLong, last);
        side.previous_variant = last;
        side.variant = p.variant;
      } else if (from_float) {
        side.result = kOnCourse;
        p = pick(ctx, base, side_address, kFloatShort, side.previous_variant);
        side.cancelled = side.played.get();
        side.variant = p.variant;
      } else {
        p = pick(ctx, base, side_address, long_hop ? kStartLong : kStartShort, 0);
        side.variant = 0;
        side.cancelled = long_hop ? 0 : side.played.get();
      }
    } else {
      side.splash_done = 0;
      const bool last_gap = target == goal - 1;
      if (!long_hop) {
        side.result = kFallenIn;
        p = pick(ctx, base, side_address,
                 last_gap ? kLastShortFall : (from_float ? kFloatShortFall : kStartShortFall), 0);
      } else {
        side.pending_result = kFallenIn;
        if (!from_float) {
          p = pick(ctx, base, side_address, kStartLongFall, 0);
          side.previous_variant = 0;
        } else {
          const int32_t last = side.variant;
          p = pick(ctx, base, side_address, last_gap ? kLastLongFall : kFloatLongFall, 0);
          side.previous_variant = last;
        }
      }
    }
  } else if (long_hop) {
    side.pending_result = kAtGoal;
    p = pick(ctx, base, side_address, from == goal - 1 ? kOverGoal : kGoalLong, 0);
  } else {
    side.result = kAtGoal;
    p = pick(ctx, base, side_address, kGoalShort, 0);
    side.cancelled = side.played.get();
  }
  if (p.index < 0) {
    ctx.r3 = side.code.get();
    return;
  }
  side.countdown = p.frames;
  if ((side.slot == kRivalSlot && side.cancelled != 0) || side.result == kAtGoal) {
    side.cancelled = 0;
  }
  side.countdown = side.countdown - side.cancelled;
  side.pending_code = p.code;
  ctx.r3 = p.code;
}

// Starts the pending hop motion: r3 = side, r4 = course. A hop that did not
// replace a long one glides onto its target.
PPC_FUNC_IMPL(__imp__sub_826947F8) {
  const uint32_t side_address = r32(ctx.r3);
  const uint32_t course = r32(ctx.r4);
  PoolSideRecord& side = side_at(base, side_address);
  const uint16_t code = side.pending_code;
  start_side_motion(ctx, base, side_address, code);
  side.pending_code = kNoPendingHop;
  if (side.cancelled == 0) {
    ctx.r3 = side_address;
    ctx.r4 = course;
    sub_826945A0(ctx, base);
  }
}

// Idle motion when a motion is about to end: r3 = side, r4 = course. None at
// the goal or after a fall; at the start edge (or with no motion yet) an idle
// of the start edge, else an idle on the float. Result r3 = the code started.
PPC_FUNC_IMPL(__imp__sub_82694A70) {
  const uint32_t side_address = r32(ctx.r3);
  const uint32_t course = r32(ctx.r4);
  PoolSideRecord& side = side_at(base, side_address);
  int32_t kind;
  if (side.result == kAtGoal) {
    ctx.r3 = 0;
    return;
  }
  if (side.code == 0 || side.position == 0) {
    kind = kIdleAtStart;
  } else if (side.result == kFallenIn) {
    ctx.r3 = 0;
    return;
  } else {
    kind = kIdleOnFloat;
  }
  const Pick p = pick(ctx, base, side_address, kind, 0);
  if (p.index < 0 || p.code == 0) {
    ctx.r3 = 0;
    return;
  }
  side.variant = p.variant;
  start_side_motion(ctx, base, side_address, p.code);
  ctx.r3 = side_address;
  ctx.r4 = course;
  sub_826945A0(ctx, base);
  ctx.r3 = p.code;
}

// Glide set-up: r3 = side, r4 = course. The character moves onto the point of
// its position over five frames; moves from the start edge stay at the edge's
// height. Open water has no glide.
PPC_FUNC_IMPL(__imp__sub_826945A0) {
  const uint32_t side_address = r32(ctx.r3);
  const uint32_t course = r32(ctx.r4);
  PoolSideRecord& side = side_at(base, side_address);
  if (side.position > 0 && !has_float(base, course, side.position)) {
    side.glide_frames = 0;
    return;
  }
  const int32_t entry = motion_index_of_code(base, side.code);
  if (entry < 0) return;
  const int32_t kind = motion_entry(base, entry).kind;
  CharacterState& c = character_at(base, side.character);
  const auto& target = guest::at<PoolCoursePosition>(base, position_record(course, side.position));
  const float edge = load_f32(base, kEdgeHeight);
  const float s = load_f32(base, kGlideStep);
  const bool flat = uses_start_glide(kind);
  float h = edge;
  if (flat) {
    c.position[1] = edge;
  } else {
    const float on_float = load_f32(base, kFloatHeight);
    if (target.point[1] == on_float) h = on_float;
  }
  side.glide[0] = (target.point[0] - c.position[0]) * s;
  side.glide[2] = (target.point[2] - c.position[2]) * s;
  side.glide[1] = flat ? 0.0f : (h - c.position[1]) * s;
  side.glide_frames = kGlideFrames;
}

// Per-frame character update: r3 = side, r4 = course. Splash after a fall,
// the glide, the frame count; when the motion layer marks the motion's end the
// next idle motion starts and r3 = 1, else 0.
PPC_FUNC_IMPL(__imp__sub_826948A0) {
  const uint32_t side_address = r32(ctx.r3);
  const uint32_t course = r32(ctx.r4);
  PoolSideRecord& side = side_at(base, side_address);
  CharacterState& c = character_at(base, side.character);
  if (side.result == kFallenIn && side.splash_done == 0) {
    const float level = load_f32(base, kWaterLevel);
    uint32_t probe = kSplashProbe;
    if (load_f32(base, probe + 4) > level) probe = kSplashProbeHigh;
    const uint32_t count = guest::load_u32(base, kSplashCount);
    if (!(load_f32(base, probe + 4) > level) && count < kSplashLimit) {
      const uint32_t slot = kSplashSlots + 32 * count;
      guest::store_f32(base, slot + 0, c.position[0]);
      guest::store_f32(base, slot + 4, level);
      guest::store_f32(base, slot + 8, c.position[2]);
      guest::store_f32(base, slot + 16, load_f32(base, kSplashStrength));
      guest::store_u32(base, kSplashCount, count + 1);
    }
    side.splash_done = 1;
  }
  if (side.glide_frames != 0) {
    side.glide_frames = side.glide_frames - 1;
    for (int i = 0; i < 3; ++i) c.position[i] = c.position[i] + side.glide[i];
  }
  side.played = side.played + 1;
  if (side.played == side.motion_length - kEndingLead) {
    bool marked = true;
    for (uint16_t code : kNoEndingMark) marked = marked && side.code != code;
    if (marked) c.ending = 1;
  }
  if (c.ending != 0) {
    ctx.r3 = side_address;
    ctx.r4 = course;
    sub_82694A70(ctx, base);
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = 0;
}
