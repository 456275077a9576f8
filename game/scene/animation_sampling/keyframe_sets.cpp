// Per-frame advance of a keyframe set: every object moves on by its angular
// rate and to its next item, then each item's batch collects the world
// matrices of the objects that fall on it this frame.
#include "scene/animation_sampling/keyframe_sets.h"
#include "velra_pch.h"

namespace {

namespace as = velra::game::animation_sampling;
namespace engine = velra::game::engine;
using as::AnimationSet;
using as::AnimationTrack;
using as::KeyframeRecord;
using as::TrackPathDesc;
using guest::load_f32;
using guest::r32;

// a + (c - a) b, one fused step; not clamped, so a weight outside 0..1
// extrapolates.
float blend(float a, float c, float b) { return guest::fma(c - a, b, a); }

// A phase at or above the wrap threshold loses one span (once per call).
float wrap_phase(const uint8_t* base, float p) {
  if (p - load_f32(base, as::kPhaseWrap) >= 0) p = p - load_f32(base, as::kPhaseSpan);
  return p;
}

float record_rate(const KeyframeRecord& record, const TrackPathDesc& path) {
  return blend(path.rate_min, path.rate_max, record.blend);
}

// Calls slot `slot` of every item's batch, items in order.
void call_item_batches(PPCContext& ctx, uint8_t* base, const AnimationSet& set, uint32_t n,
                       uint32_t slot) {
  for (uint32_t k = 0; k < n; ++k) guest::call_virtual(ctx, base, as::item_batch(set, k), slot);
}

}  // namespace

// r3 = AnimationSet. Once started: advances every record (unless the game is
// paused), then runs the frame of every item's batch: begin, one matrix per
// record on the batch of its current item, end. A set without items has no
// batch to take its records and is left alone.
PPC_FUNC_IMPL(__imp__sub_825A4550) {
  const auto& set = guest::at<AnimationSet>(base, r32(ctx.r3));
  if (set.started == 0) return;
  const uint32_t n = set.modulus;
  if (n == 0) return;
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t scratch = frame.local(0x50);

  for (uint32_t t = 0; t < set.track_count; ++t) {
    const auto& track = guest::at<AnimationTrack>(base, set.tracks + 12 * t);
    const auto& path = guest::at<TrackPathDesc>(base, track.path);
    for (uint32_t j = 0; j < track.record_count; ++j) {
      if (as::kPauseWord(base) != 0) continue;
      auto& record = guest::at<KeyframeRecord>(base, track.records + 20 * j);
      record.subframe = (record.subframe + set.integer_step) % n;
      const float p = guest::fma(record_rate(record, path), as::kFrameDelta(base), record.phase);
      record.phase = wrap_phase(base, p);
    }
  }

  call_item_batches(ctx, base, set, n, as::kBatchBeginSlot);
  for (uint32_t t = 0; t < set.track_count; ++t) {
    const uint32_t track_address = set.tracks + 12 * t;
    const auto& track = guest::at<AnimationTrack>(base, track_address);
    for (uint32_t j = 0; j < track.record_count; ++j) {
      const uint32_t s = guest::at<KeyframeRecord>(base, track.records + 20 * j).subframe;
      ctx.r3 = scratch;
      ctx.r4 = track_address;
      ctx.r5 = j;
      sub_825A3DA0(ctx, base);
      ctx.r4 = scratch;
      ctx.f1 = load_f32(base, as::kBatchWeight);
      guest::call_virtual(ctx, base, as::item_batch(set, s), as::kBatchAddSlot);
    }
  }
  call_item_batches(ctx, base, set, n, as::kBatchEndSlot);
}

// World matrix of record r5 of track r4, written to r3 (returned in r3): the
// record's point at its radius and height, turned by its phase, faces along
// its direction of travel (from the point towards the point one rate step on)
// and is moved by the path's centre. The record is not changed.
PPC_FUNC_IMPL(__imp__sub_825A3DA0) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t out = r32(ctx.r3);
  const auto& track = guest::at<AnimationTrack>(base, r32(ctx.r4));
  const auto& record = guest::at<KeyframeRecord>(base, track.records + 20 * r32(ctx.r5));
  const auto& path = guest::at<TrackPathDesc>(base, track.path);

  const engine::Mat4 r = as::rotation_y(ctx, base, out, record.phase);
  const float radius = blend(path.radius_min, path.radius_max, record.radius_blend);
  const float height = blend(path.height_min, path.height_max, record.height_blend);
  const float x0 = load_f32(base, as::kRecordX);
  const auto rows = [&](float z) {
    return engine::transform_point(engine::row(r, 0), engine::row(r, 1), engine::row(r, 2),
                                   engine::row(r, 3), x0, height, z);
  };
  const engine::Vec4 p = rows(radius);
  // The second point takes the next phase itself as its depth, turned by the
  // current rotation: the direction the game's objects face.
  const float next = wrap_phase(base, record.phase + record_rate(record, path));
  const engine::Vec4 q = rows(next);

  ctx.f1 = p[2] - q[2];
  ctx.f2 = q[0] - p[0];
  sub_829ECD18(ctx, base);
  const float heading = static_cast<float>(ctx.f1);

  const engine::Mat4 facing = as::rotation_y(ctx, base, out, heading);
  const engine::Mat4 world =
      engine::multiply(engine::multiply(facing, as::translation(p[0], p[1], p[2])),
                       as::translation(path.centre[0], path.centre[1], path.centre[2]));
  engine::store_mat4(base, out, world);
  ctx.r3 = out;
}
