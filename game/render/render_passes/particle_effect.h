// The scene particle effect: two pools of 100 `EffectParticle` records (the
// joint-anchored pool and the coloured pool), the words that switch the
// effect, and the small vector helpers their per-frame steps share. The
// trail particle jet of a location scene keeps its own pool of
// `TrailParticle` records.
#pragma once

#include <cstdint>

#include "core/engine/matrix_lanes.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::render_passes {

using guest::be;

// One particle of either pool (112 bytes).
struct EffectParticle {
  be<float> position[4];      // +0
  be<float> local_offset[4];  // +16: offset from the joint (companions only)
  be<float> velocity[4];      // +32: added to the position once a frame
  be<float> acceleration[4];  // +48: added to the velocity once a frame
  be<uint32_t> active;        // +64: 0 free
  be<uint32_t> colour;        // +68: 0x00RRGGBB (coloured pool)
  be<float> fade;             // +72
  be<float> half_size;        // +76: half-size of the sprite
  be<int32_t> life;           // +80: frames left
  be<int32_t> start_life;     // +84
  be<int32_t> type;           // +88: 1-4 (the mode at emission); 2 companions
  be<int32_t> side;           // +92: 0 or 1
  be<int32_t> joint;          // +96: 5 for side 0, 11 for side 1
  uint8_t unused[12];
};
static_assert(sizeof(EffectParticle) == 112);
static_assert(offsetof(EffectParticle, active) == 64 && offsetof(EffectParticle, life) == 80 &&
              offsetof(EffectParticle, joint) == 96);

// One particle of the trail jet (96 bytes): the position and the three
// before it, the velocity, and its counters.
struct TrailParticle {
  be<float> trail[4][4];    // +0: current position, then one, two, three advances ago
  be<float> velocity[4];    // +64
  be<uint32_t> moved;       // +80: 1 when it moved in the last advance
  be<uint32_t> delay;       // +84: advances to wait before it flies
  be<uint32_t> life;        // +88: advances left
  be<uint32_t> start_life;  // +92
};
static_assert(sizeof(TrailParticle) == 96);
static_assert(offsetof(TrailParticle, velocity) == 64 && offsetof(TrailParticle, life) == 88);

constexpr uint32_t kPoolRecords = 100;
constexpr uint32_t kJointPool = 0x834656B0;     // the joint-anchored pool
constexpr uint32_t kColouredPool = 0x83468280;  // the coloured pool
constexpr uint32_t kJointLiveCount = 0x83468270;
constexpr uint32_t kColouredLiveCount = 0x8346827C;
constexpr uint32_t kEmissionMode = 0x83468278;      // 1, 3 or 4; the type of new particles
constexpr uint32_t kEffectEnable = 0x834656A8;      // nonzero: emit
constexpr uint32_t kCompanionRequest = 0x834656A0;  // nonzero: every emission adds a companion
constexpr uint32_t kJointSelector = 0x83459B1C;     // 0 joint 5, 1 joint 11, 2 either
constexpr uint32_t kTrailTexture = 0x83459B18;

constexpr uint32_t kJetPool = 0x83459B20;
constexpr uint32_t kJetRecords = 500;
constexpr uint32_t kJetCount = 0x83459B14;

constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kGameModeWord = 0x834A390C;
constexpr uint32_t kSceneFrame = 0x833B4C84;
constexpr uint32_t kActorJointMatrices = 0x833B5310;  // 32 matrices of 64 bytes an actor
constexpr uint32_t kJointSideOffsets = 0x82B8CCE0;    // two vec4, side 0 and side 1

// Image constants shared by the pools.
constexpr uint32_t kFill = 0x823E9434;    // lanes without data
constexpr uint32_t kCentre = 0x820BD90C;  // subtracted from a uniform draw
constexpr uint32_t kFull = 0x82063DE0;    // full fade

// A float constant of the game image.
inline float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

inline EffectParticle& particle(uint8_t* base, uint32_t pool, uint32_t index) {
  return guest::at<EffectParticle>(base, pool + 112 * index);
}

// The pools move only while the game runs: not paused, and not in game
// mode 1.
inline bool effect_runs(const uint8_t* base) {
  return guest::load_u8(base, kPauseByte) == 0 && guest::load_u32(base, kGameModeWord) != 1;
}
// The scene frame truncated to an integer (NaN and overflow saturate).
inline int32_t scene_frame(const uint8_t* base) {
  return guest::to_s32(guest::load_f32(base, kSceneFrame));
}
// The side index of a side word: the side table holds sides 0 and 1, and
// any side but 1 uses side 0.
inline uint32_t side_index(int32_t side) { return side == 1 ? 1 : 0; }
inline int32_t side_joint(uint32_t side) { return side == 1 ? 11 : 5; }

// Four floats in single precision, lane by lane.
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  Vec4 operator+(const Vec4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
};
inline Vec4 scaled(const Vec4& v, float k) { return {v.x * k, v.y * k, v.z * k, v.w * k}; }
inline Vec4 load_vec4(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, address + 12)};
}
inline Vec4 load_vec4(const be<float> (&v)[4]) { return {v[0], v[1], v[2], v[3]}; }
inline void store_vec4(be<float> (&v)[4], const Vec4& value) {
  v[0] = value.x, v[1] = value.y, v[2] = value.z, v[3] = value.w;
}
inline Vec4 vector_register(const PPCContext& ctx, int n) {
  const guest::v128& v = ctx.v[n];
  return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2),
          guest::v128_element(v, 3)};
}
inline void set_vector_register(PPCContext& ctx, int n, const Vec4& value) {
  guest::v128& v = ctx.v[n];
  guest::v128_set_element(v, 0, value.x);
  guest::v128_set_element(v, 1, value.y);
  guest::v128_set_element(v, 2, value.z);
  guest::v128_set_element(v, 3, value.w);
}
// p.x x row0 + p.y x row1 + p.z x row2 + row3 of the 4x4 matrix at an address.
inline Vec4 transform_point(const uint8_t* base, uint32_t matrix, const Vec4& p) {
  return scaled(load_vec4(base, matrix), p.x) + scaled(load_vec4(base, matrix + 16), p.y) +
         scaled(load_vec4(base, matrix + 32), p.z) + load_vec4(base, matrix + 48);
}
inline uint32_t joint_matrix(uint32_t actor, int32_t joint) {
  return kActorJointMatrices + (32 * actor + static_cast<uint32_t>(joint)) * 64;
}
// The joint's world position: row 3 of its matrix.
inline Vec4 joint_position(const uint8_t* base, uint32_t actor, int32_t joint) {
  return load_vec4(base, joint_matrix(actor, joint) + 48);
}

// An advance that finds no life left frees the record.
inline bool expired(EffectParticle& p) {
  if (p.life != 0) return false;
  p.active = 0;
  return true;
}
// A record's four big-endian floats as four host lanes, and back.
inline __m128 load_lanes(const be<float> (&v)[4]) {
  const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
  return _mm_castsi128_ps(engine::lanes::swap_words(raw));
}
inline void store_lanes(be<float> (&v)[4], __m128 value) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(v),
                   engine::lanes::swap_words(_mm_castps_si128(value)));
}
// One frame of free motion: the move uses the velocity before this frame's
// acceleration (lane by lane, as Vec4's sum).
inline void drift(EffectParticle& p) {
  const __m128 velocity = load_lanes(p.velocity);
  store_lanes(p.position, _mm_add_ps(load_lanes(p.position), velocity));
  store_lanes(p.velocity, _mm_add_ps(velocity, load_lanes(p.acceleration)));
}

// A uniform draw in [0, 1) and a coin toss (bit 0 of a raw draw) from the
// engine's shared generator.
inline float uniform_draw(PPCContext& ctx, uint8_t* base) {
  sub_8273F948(ctx, base);
  return static_cast<float>(ctx.f1);
}
inline uint32_t coin_toss(PPCContext& ctx, uint8_t* base) {
  sub_8273FA10(ctx, base);
  return static_cast<uint32_t>(ctx.r3) & 1;
}

}  // namespace velra::game::render_passes
