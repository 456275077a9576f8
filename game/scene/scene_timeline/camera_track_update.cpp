// The camera track update: runs a track's pending commands, produces its point
// by mode, counts a running wait down, advances the segment position and, at
// a segment's end, walks a key spline on to its next key or stops the track.
#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/track_waits.h"

namespace {

using namespace velra::game::scene_timeline;
namespace engine = velra::game::engine;
using engine::load_vec4;
using engine::store_vec4;
using engine::Vec4;
using guest::flush_denormal;
using guest::r32;

constexpr uint32_t kPlayerHistoryAge = 192;      // ages 192 and up read as the zero point
constexpr uint32_t kDurationScale = 0x834262A0;  // f32
constexpr uint32_t kLiveRecords = 0x833B5340;    // 64-byte records, 32 per history group

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// One history sample (group, row, age) through the player's history reader.
Vec4 sample(PPCContext& ctx, uint8_t* base, uint32_t buffer, int32_t group, int32_t row,
            int32_t age) {
  ctx.r3 = buffer;
  ctx.r5 = guest::sign_extend(group);
  ctx.r6 = guest::sign_extend(age);
  ctx.r7 = guest::sign_extend(row);
  sub_82419088(ctx, base);
  return load_vec4(base, buffer);
}

// P(i): the sample of the track's group, or R x the sum of groups 0 and 1
// for a negative group.
Vec4 history_point(PPCContext& ctx, uint8_t* base, uint32_t buffer, int32_t group, int32_t row,
                   int32_t age) {
  if (group >= 0) return sample(ctx, base, buffer, group, row, age);
  const Vec4 a = sample(ctx, base, buffer, 0, row, age);
  const Vec4 b = sample(ctx, base, buffer, 1, row, age);
  const float r = f32(base, kR);
  Vec4 p;
  for (int l = 0; l < 4; ++l) p[l] = flush_denormal(r * flush_denormal(a[l] + b[l]));
  return p;
}

int32_t clamp_age(int32_t age) {
  return static_cast<uint32_t>(age) >= kPlayerHistoryAge ? static_cast<int32_t>(kPlayerHistoryAge)
                                                         : age;
}

// Mode 7: the history point at the window's start moved on by the mean
// velocity over the window, optionally through the inverse reference frame.
Vec4 predict(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t track, uint32_t buffer) {
  const CameraTrack& tr = camera_track(base, track);
  const int32_t raw_start = tr.history_start, raw_length = tr.history_length;
  const int32_t g = tr.history_group, r = tr.history_row;
  int32_t s = raw_start;
  int32_t e = static_cast<int32_t>(static_cast<uint32_t>(s) + static_cast<uint32_t>(raw_length));
  const float scale = f32(base, kDurationScale);
  if (!(scale == f32(base, kK1))) {
    const float half = f32(base, kR);
    s = guest::to_s32(static_cast<float>(s) / scale + half);
    e = guest::to_s32(static_cast<float>(e) / scale + half);
  }
  s = clamp_age(s);
  e = clamp_age(e);
  Vec4 sum;
  sum.fill(f32(base, kK0));
  int32_t length = 0;
  const Vec4 start = history_point(ctx, base, buffer, g, r, s);
  if (s < e) {
    length = e - s;
    Vec4 newer = start;
    for (int32_t i = s; i < e; ++i) {
      const Vec4 older = history_point(ctx, base, buffer, g, r, i + 1);
      for (int l = 0; l < 3; ++l)
        sum[l] = flush_denormal(sum[l] + flush_denormal(newer[l] - older[l]));
      newer = older;
    }
  }
  // An empty window has no velocity: the sums stay as they are rather than
  // being divided by a zero length.
  if (s != 0 && length != 0) {
    const float inv = f32(base, kK1) / static_cast<float>(length);
    for (int l = 0; l < 3; ++l) sum[l] = flush_denormal(sum[l] * inv);
  }
  Vec4 q = start;
  for (int l = 0; l < 3; ++l)
    q[l] = flush_denormal(guest::fma(static_cast<float>(s), sum[l], start[l]));
  if (raw_start == 0 && raw_length == 0 && g >= 0)
    q = load_vec4(base, kLiveRecords + 64 * static_cast<uint32_t>(g * 32 + r));
  const uint32_t frame = tr.frame_ref;
  if (frame == 0) return q;
  const engine::Mat4 inverse = engine::scene_inverse(ctx, base, engine::load_mat4(base, frame));
  return mirrored(base, slot, point_through_rows(inverse, q[0], q[1], q[2]));
}

// Step 2: the track's point by mode into `value`; false when the mode
// produces none.
bool evaluate(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t track, uint32_t buffer) {
  CameraTrack& tr = camera_track(base, track);
  const int32_t mode = tr.mode;
  if (mode < 1 || mode > 8) return false;
  sub_8241EAE8(ctx, base);
  const float f = static_cast<float>(ctx.f1);
  Vec4 v;
  switch (mode) {
    case 1:
      if (tr.start_ref != 0) {
        v = scaled_point(base, tr.start_ref, f);
      } else {
        v.fill(0.0f);
      }
      break;
    case 2: {
      const float t = segment_fraction(ctx, base, track, kCameraTrackTiming, tr.ease);
      const Vec4 a = scaled_point(base, tr.start_ref, f), b = scaled_point(base, tr.end_ref, f);
      for (int l = 0; l < 4; ++l)
        v[l] = flush_denormal(a[l] + flush_denormal(flush_denormal(b[l] - a[l]) * t));
      break;
    }
    case 3:
    case 4:
    case 5:
    case 6: {
      const float t = segment_fraction(ctx, base, track, kCameraTrackTiming,
                                       mode == 3 ? 0 : static_cast<int32_t>(tr.ease));
      ctx.r3 = buffer;
      ctx.r4 = slot;
      ctx.r5 = track;
      ctx.f1 = t;
      if (mode == 3) sub_8241F3E0(ctx, base);
      if (mode == 4) sub_8241F4B8(ctx, base);
      if (mode == 5) sub_8241F308(ctx, base);
      if (mode == 6) sub_8241F0E8(ctx, base);
      v = load_vec4(base, r32(ctx.r3));
      break;
    }
    case 7: v = predict(ctx, base, slot, track, buffer); break;
    default: {
      const uint32_t entry = tr.table + 12 * table_index(base, track, kCameraTrackTiming);
      v = {f32(base, entry), f32(base, entry + 4), f32(base, entry + 8), 0.0f};
      break;
    }
  }
  v[3] = f32(base, kK1);
  store_vec4(base, track + 64, v);
  return true;
}

// Loads the four keys from `k` into the cells of the next key-spline segment.
void load_segment_keys(uint8_t* base, uint32_t track, int32_t k) {
  CameraTrack& tr = camera_track(base, track);
  const float w = f32(base, kK1);
  const uint32_t cells[4] = {kCell1, kCell0, kCell3, kCell2};
  for (int i = 0; i < 4; ++i) {
    const uint32_t key = tr.keys + 12 * static_cast<uint32_t>(k + i);
    store_vec4(base, track + cells[i], {f32(base, key), f32(base, key + 4), f32(base, key + 8), w});
  }
  tr.prev_ref = track + kCell1;
  tr.start_ref = track + kCell0;
  tr.end_ref = track + kCell3;
  tr.next_ref = track + kCell2;
}

void end_segment(uint8_t* base, uint32_t track) {
  CameraTrack& tr = camera_track(base, track);
  if (tr.mode != 3) {
    tr.last_mode = static_cast<int32_t>(tr.mode);
    tr.mode = 0;
    return;
  }
  const int32_t k = tr.key_index;
  tr.key_index = static_cast<int32_t>(static_cast<uint32_t>(k) + 1);
  if (static_cast<int32_t>(static_cast<uint32_t>(k) + 3) < tr.key_count) {
    tr.phase = tr.phase - static_cast<float>(static_cast<int32_t>(tr.count));
    tr.substep = f32(base, kK0);
    load_segment_keys(base, track, k);
  } else {
    tr.mode = 0;
    tr.last_mode = 3;
  }
}

}  // namespace

// ---- Camera track update: r3 = SceneTrackSlot, r4 = its CameraTrack (slot
// +832 or +1024). Runs the pending commands while no wait holds them (each
// through the handler table at 0x82D79F24 by opcode, with r3 = slot and r4 =
// track; a command moves the stream on or sets a wait, and one that does not
// move it forward ends the commands of this update; 512 at most), writes
// `value` by mode (w = K1; the table mode reads entry truncate(phase) held to
// 0..count), counts the wait down, advances the phase and ends the
// segment: a key spline takes its next key while one is left, every other
// mode stops with `lastMode` = the finished mode. r3 = 1 when `value` was
// written.
PPC_FUNC_IMPL(__imp__sub_82421CF8) {
  const uint32_t slot = r32(ctx.r3), track = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t buffer = frame.local(0x50);
  run_track_commands(ctx, base, slot, track, kCameraTrackTiming.gate,
                     offsetof(CameraTrack, command), kCameraCommandTable, sub_8241F098);
  const bool wrote = evaluate(ctx, base, slot, track, buffer);
  count_down_wait(base, track, kCameraTrackTiming);
  advance_phase(base, track, kCameraTrackTiming);
  if (segment_ended(base, track, kCameraTrackTiming)) end_segment(base, track);
  ctx.r3 = wrote ? 1 : 0;
}
