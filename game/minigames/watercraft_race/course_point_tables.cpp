// The course's two point tables, built once at race set-up: the buoys (one
// per buoy entry of the course, at most 160, each a gate on the water across
// the course direction of its cell) and the sample points (evenly spaced
// along the course's sample stretches, at most 512). Both are filed in one
// list per flat segment, in the order they are built, so that the race walks
// only the points of the segments around a racer. The lists hold 64
// segments: a point of a segment outside them is in no list.
#include <algorithm>

#include "minigames/watercraft_race/course_geometry.h"
#include "render/model_slots/model_slot_math.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace ms = velra::game::model_slots;
namespace course = velra::game::watercraft::course;
using namespace velra::game::watercraft;
using engine::Vec4;

constexpr uint32_t kBuoyHeight = 0x821CE5A8;  // buoy centre above the water
constexpr uint32_t kBuoyW = 0x82064468;       // fourth component of a buoy's position
constexpr uint32_t kSampleW = 0x8228BBA8;     // fourth component of a sample's position
constexpr uint32_t kEntryHeading = 16;        // f32 of a buoy entry, written here

// One stretch of sample points: distances along the course (as the course
// distances of the gates measure it), sideways fraction and spacing.
struct SampleRange {
  be<float> start;    // +0
  be<float> end;      // +4
  be<float> offset;   // +8
  be<float> spacing;  // +12: in units of the course's sample distance unit
};
static_assert(sizeof(SampleRange) == 16);

// Appends `record` to list `segment` (kept by its head and the tail table);
// a segment outside the 64 lists leaves it in none. The record's link ends
// the list either way.
void append(uint8_t* base, uint32_t heads, uint32_t (&tails)[kCourseSlots], int32_t segment,
            uint32_t record) {
  if (segment >= 0 && segment < static_cast<int32_t>(kCourseSlots)) {
    const uint32_t head = heads + 4 * static_cast<uint32_t>(segment);
    if (guest::load_u32(base, head) == 0) {
      guest::store_u32(base, head, record);
    } else {
      guest::store_u32(base, tails[segment], record);
    }
    tails[segment] = record;
  }
  guest::store_u32(base, record, 0);
}

// The gate (g, j) the course search wrote, 0 when the course has no such
// gate (a course without groups, an empty last group).
uint32_t found_gate(uint8_t* base, int32_t g, int32_t j) {
  if (g < 0 || g >= course_layout(base).group_count) return 0;
  if (j < 0 || j >= course_group(base, g).gate_count) return 0;
  return course_gate_address(base, g, j);
}

}  // namespace

// r3 = buoy record, r4 = buoy index (not used), r5 = buoy entry, f1 = water
// level: the buoy stands on the water at the entry's point, its plane across
// the course direction of the segment that holds it (the course's last gate
// when none does; no direction on a course without gates) and through its own
// position; it keeps the entry's point, heading and side word.
PPC_FUNC_IMPL(__imp__sub_82646AA0) {
  const uint32_t buoy = guest::r32(ctx.r3);
  const uint32_t entry = guest::r32(ctx.r5);
  const auto water = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 0x90);
  guest::fill_guest(base, buoy, 0, sizeof(CourseBuoy));
  const Vec4 point = engine::load_vec4(base, entry);
  Vec4 position = point;
  position[1] = ms::flush(course::k(base, kBuoyHeight) + water);
  position[3] = course::k(base, kBuoyW);
  engine::store_vec4(base, buoy + offsetof(CourseBuoy, position), position);
  Vec4 rest = point;
  rest[3] = course::k(base, course::kZero);
  engine::store_vec4(base, buoy + offsetof(CourseBuoy, rest_position), rest);
  guest::store_u32(base, buoy + offsetof(CourseBuoy, heading),
                   guest::load_u32(base, entry + kEntryHeading));

  const uint32_t group_word = frame.local(0x50), index_word = frame.local(0x54);
  ctx.r3 = group_word;
  ctx.r4 = index_word;
  engine::set_vreg(ctx, 1, position);
  sub_8263A238(ctx, base);
  const uint32_t gate = found_gate(base, static_cast<int32_t>(guest::load_u32(base, group_word)),
                                   static_cast<int32_t>(guest::load_u32(base, index_word)));
  Vec4 plane{0.0f, 0.0f, 0.0f, 0.0f};
  if (gate != 0) plane = engine::load_vec4(base, gate + offsetof(CourseGate, gate_plane));
  plane[3] = -ms::dot3(plane, position);
  engine::store_vec4(base, buoy + offsetof(CourseBuoy, plane), plane);
  guest::store_u32(base, buoy + offsetof(CourseBuoy, side), guest::load_u32(base, entry + 12));
}

// r3 = `RaceStatusBlock`: writes every buoy entry's course heading, builds
// the buoys of the first 160 entries (their count at +64) and files each in
// the list of the segment that holds it, while that segment is one of the
// block's usable segments (+76).
PPC_FUNC_IMPL(__imp__sub_82647878) {
  const uint32_t status = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x160);
  for (int32_t e = 0; e < course_layout(base).buoy_count; ++e) {
    const uint32_t entry = course_layout(base).buoy_entries + 32 * static_cast<uint32_t>(e);
    engine::set_vreg(ctx, 1, engine::load_vec4(base, entry));
    sub_826396C8(ctx, base);
    guest::store_f32(base, entry + kEntryHeading, static_cast<float>(ctx.f1));
  }
  const int32_t count =
      std::min<int32_t>(course_layout(base).buoy_count, static_cast<int32_t>(kBuoyLimit));
  race_status(base, status).buoy_count = count;
  const float water = course::k(base, course::kWaterLevel);
  for (int32_t b = 0; b < count; ++b) {
    ctx.r3 = kCourseBuoys + sizeof(CourseBuoy) * static_cast<uint32_t>(b);
    ctx.r4 = guest::sign_extend(b);
    ctx.r5 = course_layout(base).buoy_entries + 32 * static_cast<uint32_t>(b);
    ctx.f1 = water;
    sub_82646AA0(ctx, base);
  }

  uint32_t tails[kCourseSlots] = {};
  guest::fill_guest(base, kBuoyLists, 0, 4 * kBuoyListCount);
  const auto built = [&] {
    return std::min<int32_t>(race_status(base, status).buoy_count,
                             static_cast<int32_t>(kBuoyLimit));
  };
  for (int32_t b = 0; b < built(); ++b) {
    const uint32_t buoy = kCourseBuoys + sizeof(CourseBuoy) * static_cast<uint32_t>(b);
    engine::set_vreg(ctx, 1, engine::load_vec4(base, buoy + offsetof(CourseBuoy, position)));
    sub_8263A308(ctx, base);
    const auto segment = static_cast<int32_t>(guest::r32(ctx.r3));
    if (segment < 0 || segment > race_status(base, status).segment_limit - 1) continue;
    append(base, kBuoyLists, tails, segment, buoy);
  }
}

// r3 = `RaceStatusBlock`: builds the sample points of the course's ranges in
// order, one per spacing step from a range's start up to its end (one only
// when the step is not positive), each on the water at its point of the
// course path, until 512 are built; their count goes to +60. A sample's
// segment is the last listed gate whose course distance it has reached.
PPC_FUNC_IMPL(__imp__sub_826479F0) {
  const uint32_t status = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x160);
  const float unit = course::k(base, course::kOne) / course_track(base).total_length;
  const float water = course::k(base, course::kWaterLevel);
  const float zero = course::k(base, course::kZero);
  uint32_t tails[kCourseSlots] = {};
  guest::fill_guest(base, kSampleLists, 0, 4 * kCourseSlots);
  uint32_t n = 0;
  for (int32_t r = 0; r < course_layout(base).range_count && n < kSampleLimit; ++r) {
    const SampleRange& range =
        guest::at<SampleRange>(base, course_layout(base).ranges + 16 * static_cast<uint32_t>(r));
    const float step = range.spacing * unit;
    for (float d = range.start; d <= range.end; d = d + step) {
      if (n >= kSampleLimit) break;
      const uint32_t sample = kCourseSamples + sizeof(JetCourseSample) * n;
      guest::fill_guest(base, sample, 0, sizeof(JetCourseSample));
      const CourseTrack& track = course_track(base);
      const int32_t listed =
          std::min<int32_t>(track.gate_count, static_cast<int32_t>(kCourseSlots));
      int32_t segment = listed - 1;
      for (int32_t i = 0; i < listed - 1; ++i) {
        if (track.gate_distance[i + 1] > d) {
          segment = i;
          break;
        }
      }
      ctx.r3 = kCourseTrack;
      ctx.r4 = guest::sign_extend(segment);
      ctx.f1 = segment >= 0 ? d - track.gate_distance[segment] : d;
      ctx.f2 = range.offset;
      sub_826393C0(ctx, base);
      Vec4 position = engine::vreg(ctx, 1);
      position[1] = water;
      position[3] = course::k(base, kSampleW);
      engine::store_vec4(base, sample + offsetof(JetCourseSample, position), position);
      engine::store_vec4(base, sample + offsetof(JetCourseSample, velocity), {0, 0, 0, 0});
      position[3] = zero;
      engine::store_vec4(base, sample + offsetof(JetCourseSample, anchor), position);
      append(base, kSampleLists, tails, segment, sample);
      ++n;
      // A step that does not advance would build the same point up to the
      // limit: such a range gives its start only.
      if (!(step > 0.0f)) break;
    }
  }
  race_status(base, status).sample_count = static_cast<int32_t>(n);
}
