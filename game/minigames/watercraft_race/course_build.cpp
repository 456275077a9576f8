// The course build at race start: the chosen course's layout is copied into
// place, every gate gets its gate plane and then (once every gate plane
// exists, since a segment's side planes use its successor's) its side planes,
// the flat gate list receives its segment lengths and normalised distances,
// every segment its bounding sphere, and every gate its turn test.
#include <algorithm>
#include <cmath>

#include "minigames/watercraft_race/course_geometry.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace ms = velra::game::model_slots;
using namespace velra::game::watercraft;
using engine::Vec4;

constexpr uint32_t kShortestTotal = 0x823EB93C;  // smallest total length that is normalised

// Runs `step` for every gate of every group in order; both counts are read
// again at every test.
template <typename Step>
void for_each_gate(uint8_t* base, Step step) {
  for (int32_t g = 0; g < course_layout(base).group_count; ++g) {
    for (int32_t i = 0; i < course_group(base, g).gate_count; ++i) step(g, i);
  }
}

}  // namespace

// The course build: layout of the course number (kept within 0..18, the
// number itself unchanged), both plane passes, the gate list, the segment
// spheres and the turn test of every gate.
PPC_FUNC_IMPL(__imp__sub_82638F30) {
  guest::Frame frame(ctx, base, 0x70);
  const int32_t course = course_track(base).course;
  const int32_t entry = std::clamp<int32_t>(course, 0, kLastCourse);
  guest::copy_guest(base, kCourseLayout, guest::load_u32(base, kCourseLayoutTable + 4 * entry),
                    sizeof(CourseLayout));
  const auto call = [&](void (*routine)(PPCContext&, uint8_t*), int32_t g, int32_t i) {
    ctx.r3 = kCourseLayout;
    ctx.r4 = guest::sign_extend(g);
    ctx.r5 = guest::sign_extend(i);
    routine(ctx, base);
  };
  for_each_gate(base, [&](int32_t g, int32_t i) { call(sub_82639C88, g, i); });
  for_each_gate(base, [&](int32_t g, int32_t i) { call(sub_82639D68, g, i); });
  ctx.r3 = kCourseTrack;
  ctx.r4 = kCourseLayout;
  sub_826390D8(ctx, base);
  ctx.r3 = kCourseTrack;
  sub_82639740(ctx, base);
  const uint32_t flags = frame.local(0x50);
  guest::store_u32(base, flags, 0);
  for_each_gate(base, [&](int32_t g, int32_t i) {
    ctx.r3 = course_gate_address(base, g, i);
    ctx.r4 = guest::sign_extend(g);
    ctx.r5 = guest::sign_extend(i);
    ctx.r6 = flags;
    sub_8263A618(ctx, base);
  });
}

// r3 = the track record: lists the first 64 gates in gate order (unused slots
// 0), measures every listed gate's segment to its successor, and stores the
// total length and the normalised distances and lengths. A total not above
// the image's shortest length is not normalised: every share is zero-scaled.
PPC_FUNC_IMPL(__imp__sub_826390D8) {
  const uint32_t track_address = guest::r32(ctx.r3);
  CourseTrack& track = course_track(base, track_address);
  uint32_t n = 0;
  for (int32_t g = 0; g < course_layout(base).group_count && n < kCourseSlots; ++g) {
    for (int32_t i = 0; i < course_group(base, g).gate_count && n < kCourseSlots; ++i) {
      track.gate_addresses[n++] = course_gate_address(base, g, i);
    }
  }
  for (uint32_t s = n; s < kCourseSlots; ++s) track.gate_addresses[s] = 0;
  track.gate_count = static_cast<int32_t>(n);

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t group_word = frame.local(0x50), index_word = frame.local(0x54);
  float total = course::k(base, course::kZero);
  for (uint32_t f = 0; f < n; ++f) {
    ctx.r3 = f;
    ctx.r4 = group_word;
    ctx.r5 = index_word;
    sub_8263A090(ctx, base);
    const auto g = static_cast<int32_t>(guest::load_u32(base, group_word));
    const auto i = static_cast<int32_t>(guest::load_u32(base, index_word));
    const Vec4 from = course::gate_point(base, course_gate_address(base, g, i));
    const uint32_t next = course::successor(ctx, base, g, i, frame.local(0x58), frame.local(0x5C));
    const float length = ms::length3(ms::sub(course::gate_point(base, next), from));
    track.segment_length[f] = length;
    total = ms::flush(total + length);
  }
  const float one = course::k(base, course::kOne);
  const float normaliser = course::k(base, kShortestTotal) < total ? ms::flush(one / total)
                                                                   : course::k(base, course::kZero);
  float cum = course::k(base, course::kZero);
  for (uint32_t f = 0; f < n; ++f) {
    const float length = track.segment_length[f];
    track.gate_distance[f] = ms::flush(cum * normaliser);
    track.segment_share[f] = ms::flush(length * normaliser);
    cum = ms::flush(cum + length);
  }
  track.total_length = total;
}

// r3 = flat gate number, r4 and r5 = words for its group and index: r3 = 1
// with both stored when the number names a gate, else 0 with both 0 (a
// negative number names none).
PPC_FUNC_IMPL(__imp__sub_8263A090) {
  const auto f = static_cast<int32_t>(guest::r32(ctx.r3));
  const uint32_t group_word = guest::r32(ctx.r4), index_word = guest::r32(ctx.r5);
  guest::store_u32(base, group_word, 0);
  guest::store_u32(base, index_word, 0);
  ctx.r3 = 0;
  if (f < 0) return;
  int32_t before = 0;
  for (int32_t g = 0; g < course_layout(base).group_count; ++g) {
    const int32_t count = course_group(base, g).gate_count;
    if (f < before + count) {
      guest::store_u32(base, group_word, static_cast<uint32_t>(g));
      guest::store_u32(base, index_word, static_cast<uint32_t>(f - before));
      ctx.r3 = 1;
      return;
    }
    before += count;
  }
}

// r3 = the track record: the bounding sphere of every listed segment, centred
// between its two gates and reaching the four gate ends plus a margin.
PPC_FUNC_IMPL(__imp__sub_82639740) {
  const CourseTrack& track = course_track(base, guest::r32(ctx.r3));
  const int32_t listed = track.gate_count;
  const int32_t n = std::min<int32_t>(listed, kCourseSlots);
  const float zero = course::k(base, course::kZero);
  const float half = course::k(base, course::kHalf);
  for (int32_t f = 0; f < n; ++f) {
    const uint32_t a = track.gate_addresses[f];
    const uint32_t b = track.gate_addresses[(f + 1) % listed];
    const Vec4 pa = engine::load_vec4(base, a + offsetof(CourseGate, position));
    const Vec4 pb = engine::load_vec4(base, b + offsetof(CourseGate, position));
    const Vec4 centre = ms::scale(ms::add(pa, pb), half);
    const uint32_t sphere = kCourseSpheres + sizeof(CourseSegmentSphere) * f;
    engine::store_vec4(base, sphere, centre);
    float reach = course::k(base, course::kOne);
    for (const uint32_t gate : {a, b}) {
      Vec4 h = engine::load_vec4(base, gate + offsetof(CourseGate, gate_plane));
      h[1] = zero;
      h = ms::normalize3(h);
      const Vec4 across = ms::scale({-h[2], zero, h[0], zero}, course_gate(base, gate).width);
      const Vec4 pos = engine::load_vec4(base, gate + offsetof(CourseGate, position));
      for (const Vec4& end : {ms::add(pos, across), ms::sub(pos, across)}) {
        const Vec4 d = ms::sub(end, centre);
        const float squared = ms::dot3(d, d);
        if (squared > reach) reach = squared;
      }
    }
    guest::store_f32(base, sphere + 12, ms::flush(ms::flush(std::sqrt(reach)) + half));
  }
}
