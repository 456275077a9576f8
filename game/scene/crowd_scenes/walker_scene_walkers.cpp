// One walker of the crowd per frame: its behaviour (walking a segment,
// resting with standing clips, reacting to the two reference positions,
// choosing the next point), its pose into the double-buffered bone buffers,
// its place on the segment at the ground height, its heading controller and
// world matrix, and its calls with the voices that follow it.
#include <cmath>

#include "core/engine/shader_state.h"
#include "platform/crt/crt.h"
#include "scene/crowd_scenes/walker_scene.h"
#include "velra_pch.h"

namespace {

namespace wk = velra::game::location_scenes::walker;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kWalkStep = 0x821CE4BC;      // distance per sub-step
constexpr uint32_t kFaceDistance = 0x82200B94;  // travelled beyond this: face the segment
constexpr uint32_t kStartleRadius = 0x821CE5A0;
constexpr uint32_t kFarRadius = 0x821CE354;
constexpr uint32_t kNearestBound = 0x823EB8BC;
constexpr uint32_t kEarlyStop = 0x821CE7D4;
constexpr uint32_t kGroundOffset = 0x8228BAEC;
constexpr uint32_t kGroundProbe = 0x82064494;
constexpr uint32_t kWrapVector = 0x82050330;
constexpr uint32_t kTurnHalf = 0x82064320;  // Kh
constexpr uint32_t kTurnFull = 0x821E0854;  // Kf

constexpr uint32_t kCrossFade = 0x825C0578;
constexpr uint32_t kAdvanceClip = 0x825C0658;
constexpr uint32_t kPlaySound = 0x82668FB8;
constexpr uint32_t kRotationY = 0x82417A58;
constexpr uint32_t kGroundService = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 44 / 4;

constexpr uint32_t kBehaviour = 0x82611488;
constexpr uint32_t kReaction = 0x82610E78;
constexpr uint32_t kNextPoint = 0x82611020;
constexpr uint32_t kSegmentSet = 0x82610BB8;
constexpr uint32_t kHeadingStep = 0x82610C38;
constexpr uint32_t kWorldMatrixOf = 0x82610978;
constexpr uint32_t kCalls = 0x82610520;

constexpr uint32_t kCall = 681;
constexpr uint32_t kStartledCall = 682;
constexpr uint32_t kSoundTable = 0x8398669C;
constexpr uint32_t kSoundManager = 0x83986698;
constexpr uint32_t kSoundEntries = 5992;

constexpr uint32_t kTimeline = 0x839BC0F0;

void call(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  guest::call_indirect(ctx, base, routine);
}

uint32_t random_word(PPCContext& ctx, uint8_t* base) {
  call(ctx, base, wk::kRandom);
  return r32(ctx.r3);
}

uint32_t clip(const uint8_t* base, uint32_t k) { return load_u32(base, wk::kClipTable + 4 * k); }

uint32_t bone_count(const uint8_t* base, uint32_t walker) {
  return load_u32(base, load_u32(base, walker + wk::kSkeleton) + 16);
}

uint32_t player(const uint8_t* base, uint32_t walker) {
  return load_u32(base, walker + wk::kSkeletonOwner);
}

// No clip request is waiting (mode negative or 255).
bool request_free(const uint8_t* base, uint32_t walker) {
  const int32_t mode = static_cast<int32_t>(load_u32(base, walker + wk::kRequestMode));
  return mode < 0 || mode == 255;
}

void request_clip(uint8_t* base, uint32_t walker, uint32_t k, uint32_t mode) {
  store_u32(base, walker + wk::kClipPointer, clip(base, k));
  const auto range = [&](uint32_t o) {
    return static_cast<uint32_t>(static_cast<int32_t>(
        static_cast<int16_t>(guest::load_u16(base, wk::kClipRanges + 4 * k + o))));
  };
  store_u32(base, walker + wk::kRequestFirst, range(0));
  store_u32(base, walker + wk::kRequestLast, range(2));
  store_u32(base, walker + wk::kRequestPlay, 1);
  store_u32(base, walker + wk::kRequestMode, mode);
}

void cross_fade(PPCContext& ctx, uint8_t* base, uint32_t walker, uint32_t k, uint32_t r7,
                uint32_t r9) {
  ctx.r3 = player(base, walker);
  ctx.r4 = clip(base, k);
  ctx.r5 = 1;
  ctx.r6 = wk::kClipRanges + 4 * k;
  ctx.r7 = r7;
  ctx.r8 = bone_count(base, walker);
  ctx.r9 = r9;
  ctx.r10 = 20;
  call(ctx, base, kCrossFade);
}

void set_heading_mode(uint8_t* base, uint32_t walker, uint32_t mode) {
  store_u32(base, walker + wk::kHeadingControl + wk::kTurnMode, mode);
}
void set_turn_frames(uint8_t* base, uint32_t walker, uint32_t frames) {
  store_u32(base, walker + wk::kHeadingControl + wk::kTurnLeft, frames);
  store_u32(base, walker + wk::kHeadingControl + wk::kTurnTotal, frames);
}

// A segment can be measured and walked: a path with points.
bool has_points(const uint8_t* base, uint32_t path) {
  return path != 0 && load_u32(base, path + 4) != 0;
}

// The follower's segment length from its two points (0 without points).
void measure(uint8_t* base, uint32_t f) {
  const uint32_t path = load_u32(base, f + wk::kFollowPath);
  if (!has_points(base, path)) {
    guest::copy_guest(base, f + wk::kFollowLength, wk::kZero, 4);
    return;
  }
  store_f32(base, f + wk::kFollowLength,
            wk::distance3(base, wk::path_point(base, path, load_u32(base, f + wk::kFollowTo)),
                          wk::path_point(base, path, load_u32(base, f + wk::kFollowFrom))));
}

void play_at(PPCContext& ctx, uint8_t* base, uint32_t sound, uint32_t walker) {
  ctx.r3 = sound;
  ctx.r5 = 1;
  ctx.r6 = guest::sign_extend(-1);
  ctx.f1 = load_f32(base, wk::kUnit);
  ctx.v[1] = guest::load_v128(base, walker + wk::kPosition);
  call(ctx, base, kPlaySound);
}

void restart_call_timer(PPCContext& ctx, uint8_t* base, uint32_t walker) {
  store_u32(base, walker + wk::kCallTimer, random_word(ctx, base) % 120 + 180);
}

// A timeline shot of scripted scene 43 in its first 150 frames holds the
// crowd still.
bool scripted_hold(const uint8_t* base) {
  if (!wk::scripted_scene(base, 43) || wk::scripted_clock_frame(base) > 149) return false;
  const uint32_t slot = load_u32(base, kTimeline + 968);
  if (slot >= 8) return false;
  const uint32_t track = load_u32(base, kTimeline + 928) + 4144 * slot;
  return load_u32(base, track + 3620) != 0 && load_u32(base, track + 3580) == 3;
}

float wrap_angle(const uint8_t* base, float a) {
  const float e1 = load_f32(base, kWrapVector + 4), e3 = load_f32(base, kWrapVector + 12);
  const float n = std::nearbyint(a * e3);
  return guest::fma(-n, e1, a);
}

}  // namespace

// Behaviour sub-step: r3 = walker (r4 = crowd, r5 = 2 are passed along).
// Nothing while paused.
PPC_FUNC_IMPL(__imp__sub_82611488) {
  const uint32_t walker = r32(ctx.r3);
  if (load_u32(base, wk::kPauseWord) != 0) return;
  const uint32_t f = walker + wk::kFollower;
  const auto reaction = [&](uint32_t far_test) {
    ctx.r3 = walker;
    ctx.r4 = wk::kCrowd;
    ctx.r5 = 2;
    ctx.r6 = far_test;
    call(ctx, base, kReaction);
    return r32(ctx.r3) != 0;
  };
  const auto depart = [&] {
    ctx.r3 = f;
    ctx.r4 = load_u32(base, f + wk::kFollowTo);
    ctx.r5 = wk::kNoPoint;
    call(ctx, base, kSegmentSet);
    store_u32(base, f + wk::kFollowRest, wk::kRestStart);
    set_turn_frames(base, walker, wk::kTurnFrames);
    set_heading_mode(base, walker, 2);
  };
  if (load_u32(base, f + wk::kFollowTo) != wk::kNoPoint) {
    float travelled = load_f32(base, f + wk::kFollowTravelled);
    if (travelled < load_f32(base, f + wk::kFollowLength)) {
      travelled += load_f32(base, kWalkStep);
      store_f32(base, f + wk::kFollowTravelled, travelled);
      if (request_free(base, walker)) request_clip(base, walker, wk::kWalkClip, 2);
      if (travelled > load_f32(base, kFaceDistance)) set_heading_mode(base, walker, 1);
    } else {
      store_u32(base, walker + wk::kStartled, 0);
      const uint32_t c = load_u32(base, f + wk::kFollowRest);
      if (c == 0) {
        const bool even = (random_word(ctx, base) & 1) == 0;
        if (reaction(even ? 1 : 0)) {
          depart();
        } else {
          set_heading_mode(base, walker, 0);
          store_u32(base, f + wk::kFollowRest, wk::kRestStart - 1);
        }
      } else {
        if (c == wk::kRestStart) {
          cross_fade(ctx, base, walker, 0, 0, 0);
          set_heading_mode(base, walker, 3);
          set_turn_frames(base, walker, wk::kTurnFrames);
        }
        if (c == 170) set_heading_mode(base, walker, 0);
        store_u32(base, f + wk::kFollowRest, c - 1);
        if (reaction(0)) {
          depart();
        } else {
          const bool even = (random_word(ctx, base) & 1) == 0;
          if (request_free(base, walker)) {
            if (even)
              request_clip(base, walker, 3, 3);
            else
              request_clip(base, walker, 0, 0);
          }
        }
      }
    }
  }
  if (load_u32(base, f + wk::kFollowTo) == wk::kNoPoint) {
    ctx.r3 = walker;
    ctx.r4 = load_u32(base, f + wk::kFollowFrom);
    ctx.r5 = wk::kCrowd;
    ctx.r6 = 2;
    call(ctx, base, kNextPoint);
    guest::copy_guest(base, f + wk::kFollowTravelled, wk::kZero, 4);
    measure(base, f);
    cross_fade(ctx, base, walker, wk::kWalkClip, 10, 2);
    if (load_u32(base, walker + wk::kStartled) != 0) {
      restart_call_timer(ctx, base, walker);
      play_at(ctx, base, kStartledCall, walker);
    }
  }
  ctx.r3 = player(base, walker);
  ctx.r4 = 1;
  call(ctx, base, kAdvanceClip);
}

// Reaction test: r3 = walker, r6 = far test. 1 when a reference is within
// the startle radius (the walker is startled) or, with the far test, beyond
// the far radius; 0 while scripted scene 43's opening shot holds the crowd.
PPC_FUNC_IMPL(__imp__sub_82610E78) {
  const uint32_t walker = r32(ctx.r3);
  const bool far_test = r32(ctx.r6) != 0;
  for (uint32_t k = 0; k < 2; ++k) {
    if (scripted_hold(base)) {
      ctx.r3 = 0;
      return;
    }
    const float d = wk::distance3(base, walker + wk::kPosition, wk::kCrowd + 16 * k);
    if (d < load_f32(base, kStartleRadius)) {
      store_u32(base, walker + wk::kStartled, 1);
      ctx.r3 = 1;
      return;
    }
    if (far_test && d > load_f32(base, kFarRadius)) {
      ctx.r3 = 1;
      return;
    }
  }
  ctx.r3 = 0;
}

// Next point: r3 = walker, r4 = from point. The neighbour of the from point
// farthest from the nearer reference becomes the to point; the point itself
// gives the next point of the path. A point without neighbours, or a path
// without points, keeps the walker at its point.
PPC_FUNC_IMPL(__imp__sub_82611020) {
  const uint32_t walker = r32(ctx.r3);
  const uint32_t from = r32(ctx.r4);
  const uint32_t f = walker + wk::kFollower;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t q = frame.local(0x50), reference = frame.local(0x60);
  guest::copy_guest(base, q, walker + wk::kPosition, 16);
  guest::copy_guest(base, q + 4, wk::kZero, 4);
  guest::fill_guest(base, reference, 0, 16);
  float nearest = load_f32(base, kNearestBound);
  for (uint32_t k = 0; k < 2; ++k) {
    const float d = wk::distance3(base, wk::kCrowd + 16 * k, q);
    if (d < nearest) {
      nearest = d;
      guest::copy_guest(base, reference, wk::kCrowd + 16 * k, 16);
    }
  }
  const uint32_t path = load_u32(base, f + wk::kFollowPath);
  uint32_t to = from;
  if (has_points(base, path)) {
    const uint32_t list = load_u32(base, load_u32(base, path + 8) + 4 * from);
    const uint32_t n = load_u32(base, load_u32(base, path + 12) + 4 * from);
    if (n != 0) {
      uint32_t best = 0;
      float farthest = load_f32(base, wk::kZero);
      for (uint32_t k = 0; k < n; ++k) {
        const float d = wk::distance3(
            base, wk::path_point(base, path, load_u32(base, list + 4 * k)), reference);
        if (d > farthest) {
          best = k;
          farthest = d;
          if (farthest > load_f32(base, kEarlyStop) && random_word(ctx, base) % 3 == 0) break;
        }
      }
      to = load_u32(base, list + 4 * (best % n));
      store_u32(base, f + wk::kFollowTo, to);
      if (to != from) return;
      to = (from + 1) % load_u32(base, path + 4);
    }
  }
  store_u32(base, f + wk::kFollowTo, to);
  store_u32(base, f + wk::kFollowFrom, from);
  if (path == 0) return;
  guest::copy_guest(base, f + wk::kFollowTravelled, wk::kZero, 4);
  measure(base, f);
}

// Per-frame step: r3 = walker, r4 = stage number, r5 = the walker model's
// word +20. Two behaviour sub-steps, the pose into the write buffers, the
// place on the segment at the ground height, the heading (unpaused), the
// world matrix and the calls.
PPC_FUNC_IMPL(__imp__sub_82611830) {
  const uint32_t walker = r32(ctx.r3);
  const uint32_t stage = r32(ctx.r4), model_word = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0xD0);
  for (int i = 0; i < 2; ++i) {
    ctx.r3 = walker;
    ctx.r4 = wk::kCrowd;
    ctx.r5 = 2;
    call(ctx, base, kBehaviour);
  }

  const uint32_t w = load_u32(base, walker + wk::kWriteBuffer);
  wk::pose_walker(ctx, base, walker, stage, w, model_word);
  store_u32(base, walker + wk::kWriteBuffer, w ^ 1);

  // The place on the segment; a walker without a segment keeps its place,
  // and a segment of zero length keeps it at the from point.
  const uint32_t f = walker + wk::kFollower;
  const uint32_t path = load_u32(base, f + wk::kFollowPath);
  const uint32_t to = load_u32(base, f + wk::kFollowTo);
  engine::Vec4 p = engine::load_vec4(base, walker + wk::kPosition);
  engine::Vec4 d{0.0f, 0.0f, 0.0f, 0.0f};
  if (has_points(base, path) && to != wk::kNoPoint) {
    const engine::Vec4 a =
        engine::load_vec4(base, wk::path_point(base, path, load_u32(base, f + wk::kFollowFrom)));
    const engine::Vec4 b = engine::load_vec4(base, wk::path_point(base, path, to));
    const float length = load_f32(base, f + wk::kFollowLength);
    const float t = length == 0.0f ? 0.0f : load_f32(base, f + wk::kFollowTravelled) / length;
    for (int k = 0; k < 4; ++k) {
      d[k] = b[k] - a[k];
      p[k] = guest::fma(t, d[k], a[k]);
    }
  }
  ctx.r3 = kGroundService;
  ctx.f1 = p[0];
  ctx.f2 = p[2];
  ctx.f3 = load_f32(base, kGroundProbe);
  ctx.r6 = 1;
  guest::call_table_slot(ctx, base, load_u32(base, kGroundService), kGroundHeightSlot);
  p[1] = static_cast<float>(ctx.f1) + load_f32(base, kGroundOffset);
  engine::store_vec4(base, walker + wk::kPosition, p);

  if (load_u32(base, wk::kPauseWord) == 0) {
    ctx.r3 = walker + wk::kHeadingControl;
    ctx.f1 = load_f32(base, walker + wk::kHeading);
    engine::set_vreg(ctx, 2, d);
    call(ctx, base, kHeadingStep);
    store_f32(base, walker + wk::kHeading, static_cast<float>(ctx.f1));
  }
  const uint32_t matrix = frame.local(0x60);
  ctx.r3 = matrix;
  ctx.r4 = walker;
  call(ctx, base, kWorldMatrixOf);
  guest::copy_guest(base, walker + wk::kWorldMatrix, matrix, 64);
  ctx.r3 = walker;
  call(ctx, base, kCalls);
}

// Heading controller: r3 = controller, f1 = heading, v2 = segment direction.
// Mode 1 faces the segment, modes 0 and 3 hold, any other turns over its
// frames from the start heading along the shorter way.
PPC_FUNC_IMPL(__imp__sub_82610C38) {
  const uint32_t c = r32(ctx.r3);
  const float heading = static_cast<float>(ctx.f1);
  const engine::Vec4 d = engine::vreg(ctx, 2);
  const uint32_t mode = load_u32(base, c + wk::kTurnMode);
  if (mode == 0 || mode == 3) return;
  if (mode == 1) {
    ctx.f1 = velra::crt::math_atan2(ctx, base, d[0], d[2]);
    return;
  }
  const uint32_t left_frames = load_u32(base, c + wk::kTurnLeft);
  const uint32_t total = load_u32(base, c + wk::kTurnTotal);
  if (left_frames == total) store_f32(base, c + wk::kTurnStart, wrap_angle(base, heading));
  const float target = wrap_angle(base, velra::crt::math_atan2(ctx, base, d[0], d[2]));
  const float start = load_f32(base, c + wk::kTurnStart);
  const float delta = target - start;
  const float left = static_cast<float>(static_cast<int32_t>(left_frames)) /
                     static_cast<float>(static_cast<int32_t>(total));
  const float w = load_f32(base, wk::kUnit) - left;
  const float k0 = load_f32(base, wk::kZero), kh = load_f32(base, kTurnHalf),
              kf = load_f32(base, kTurnFull);
  float result;
  if ((delta > k0 && delta < kh) || (delta < k0 && -delta < kh)) {
    result = guest::fma(w, target, start * left);
  } else if (delta > k0) {
    result = guest::fma(target - kf, w, left * start) + kf;
  } else {
    result = guest::fma(target + kf, w, left * start) - kf;
  }
  if (left_frames != 0) store_u32(base, c + wk::kTurnLeft, left_frames - 1);
  ctx.f1 = result;
}

// World matrix: r3 = 64-byte result, r4 = walker. The rotation about y by
// the heading with the position as its fourth row; r3 returns the result.
PPC_FUNC_IMPL(__imp__sub_82610978) {
  const uint32_t out = r32(ctx.r3), walker = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t rotation = frame.local(0x50);
  ctx.r3 = rotation;
  ctx.f1 = load_f32(base, walker + wk::kHeading);
  call(ctx, base, kRotationY);
  guest::copy_guest(base, out, rotation, 48);
  const engine::Vec4 p = engine::load_vec4(base, walker + wk::kPosition);
  engine::store_vec4(base, out + 48, {p[0], p[1], p[2], 1.0f});
  ctx.r3 = out;
}

// Calls and sound following: r3 = walker. The call timer counts down and
// plays call 681 at 0; every live voice of calls 681 and 682 then takes the
// walker's position and facing.
PPC_FUNC_IMPL(__imp__sub_82610520) {
  const uint32_t walker = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t timer = load_u32(base, walker + wk::kCallTimer) - 1;
  store_u32(base, walker + wk::kCallTimer, timer);
  if (timer == 0) {
    restart_call_timer(ctx, base, walker);
    play_at(ctx, base, kCall, walker);
  }
  const uint32_t rotation = frame.local(0x50);
  for (const uint32_t sound : {kCall, kStartledCall}) {
    ctx.r3 = rotation;
    ctx.f1 = load_f32(base, walker + wk::kHeading);
    call(ctx, base, kRotationY);
    const engine::Mat4 r = engine::load_mat4(base, rotation);
    const float c0 = load_f32(base, wk::kZero), c1 = load_f32(base, wk::kUnit);
    const engine::Vec4 facing = engine::transform_point(
        engine::row(r, 0), engine::row(r, 1), engine::row(r, 2), engine::row(r, 3), c0, c0, c1);
    const engine::Vec4 position = engine::load_vec4(base, walker + wk::kPosition);
    const uint32_t table = load_u32(base, kSoundTable);
    uint32_t cue = 0;
    for (uint32_t e = 0; e < kSoundEntries; ++e) {
      if (load_u32(base, table + 16 * e) == sound) {
        cue = table + load_u32(base, table + 16 * e + 4);
        break;
      }
    }
    const uint32_t head = load_u32(base, kSoundManager) + 36;
    for (uint32_t v = load_u32(base, head); v != head; v = load_u32(base, v)) {
      if (load_u32(base, v + 12) != cue) continue;
      const uint32_t emitters = v + 216;
      for (uint32_t e = load_u32(base, emitters); e != emitters; e = load_u32(base, e)) {
        engine::store_vec4(base, e + 16, position);
        engine::store_vec4(base, e + 32, facing);
      }
    }
  }
}
