// Keyframe sets: groups of like objects that turn on circles about a common
// centre, each object handed every frame to the instance batch of one of the
// set's n items, the items taken in a cycle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::animation_sampling {

using guest::be;
namespace engine = velra::game::engine;

struct AnimationSet {
  be<uint32_t> tracks;  // first of track_count AnimationTrack entries
  be<uint32_t> track_count;
  be<uint32_t> item_words;    // n words, one per item, handed to the batch calls
  be<uint32_t> modulus;       // n, the number of items and the modulus of `subframe`
  be<uint32_t> integer_step;  // subframes advanced per call
  be<uint32_t> first_batch;   // index in `batches` of the batch of item 0
  be<uint32_t> started;       // 0 until the set is started
  be<uint32_t> batches;       // array of InstanceBatch records
};
static_assert(sizeof(AnimationSet) == 32);

struct AnimationTrack {
  be<uint32_t> records;  // record_count KeyframeRecords
  be<uint32_t> record_count;
  be<uint32_t> path;  // TrackPathDesc
};
static_assert(sizeof(AnimationTrack) == 12);

struct KeyframeRecord {
  be<float> phase;  // angle about the vertical axis, radians
  be<float> radius_blend;
  be<float> height_blend;
  be<float> blend;        // weight of the angular rate
  be<uint32_t> subframe;  // current item
};
static_assert(sizeof(KeyframeRecord) == 20);

struct TrackPathDesc {
  be<float> centre[4];
  uint8_t pad10[8];
  be<float> radius_min, radius_max;
  be<float> height_min, height_max;
  be<float> rate_min, rate_max;
};
static_assert(offsetof(TrackPathDesc, radius_min) == 24);
static_assert(offsetof(TrackPathDesc, rate_max) == 44);

// Instance batches: 200-byte records behind a class table.
constexpr uint32_t kInstanceBatchSize = 200;
constexpr uint32_t kBatchCapacity = 4;        // word: instance capacity
constexpr uint32_t kBatchStartSlot = 8 / 4;   // once, when the set is started
constexpr uint32_t kBatchEndSlot = 12 / 4;    // after the instances of a frame
constexpr uint32_t kBatchItemSlot = 20 / 4;   // r4 = the item word
constexpr uint32_t kBatchBeginSlot = 44 / 4;  // before the instances of a frame
constexpr uint32_t kBatchAddSlot = 52 / 4;    // r4 = world matrix, f1 = weight

// Items are two batches apart: item k is drawn by batch first_batch + 2k.
inline uint32_t item_batch(const AnimationSet& set, uint32_t item) {
  return set.batches + kInstanceBatchSize * (set.first_batch + 2 * item);
}

// Floats of the game image.
constexpr uint32_t kPhaseWrap = 0x82064320;    // a phase at or above it wraps
constexpr uint32_t kPhaseSpan = 0x821E0854;    // taken off when it wraps; the seeding range
constexpr uint32_t kRecordX = 0x823E9434;      // x of every record's local point
constexpr uint32_t kBatchWeight = 0x82063DE0;  // weight handed with every matrix
constexpr uint32_t kRateOffset = 0x820BD90C;   // added to the seeded rate blend

constexpr uint32_t kFrameTiming = 0x82E2DD10;
constexpr guest::Global<be<uint32_t>> kPauseWord{kFrameTiming + 44};
constexpr guest::Global<be<float>> kFrameDelta{kFrameTiming + 52};
constexpr guest::Global<be<uint32_t>> kViewModeWord{kFrameTiming + 200};

// The rotation about Y by `angle`, written at `out` by the curve core and
// read back.
inline engine::Mat4 rotation_y(PPCContext& ctx, uint8_t* base, uint32_t out, float angle) {
  ctx.r3 = out;
  ctx.f1 = angle;
  sub_82417A58(ctx, base);
  return engine::load_mat4(base, out);
}

// The matrix with diagonal (x, y, z, 1), and the translation by (x, y, z).
inline engine::Mat4 diagonal(float x, float y, float z) {
  engine::Mat4 m{};
  m.m[0][0] = x, m.m[1][1] = y, m.m[2][2] = z, m.m[3][3] = 1.0f;
  return m;
}
inline engine::Mat4 translation(float x, float y, float z) {
  engine::Mat4 m = diagonal(1.0f, 1.0f, 1.0f);
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
  return m;
}

}  // namespace velra::game::animation_sampling
